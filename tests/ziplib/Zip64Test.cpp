// Guards Zip64 both ways with a sparse file just over 4 GiB (quick to make and to deflate):
// our archive, plain and AES-encrypted, tests clean with the peers, theirs extracts with ours,
// and small archives keep the classic format.
#include "AesArchive.h"
#include "ZipLibTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qib::ziplibtest;

namespace {

constexpr uint64_t kBigSize = (4ull << 30) + 4096;

// src/riesig.img (sparse, "Ende" at its end) and src/zuletzt.txt.
void writeSources(const std::string& src) {
    fs::create_directories(src);
    const int fd = open((src + "/riesig.img").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kBigSize)), 0);
    ASSERT_EQ(pwrite(fd, "Ende", 4, static_cast<off_t>(kBigSize - 4)), 4);
    close(fd);
    writeFile(src + "/zuletzt.txt", "nach der grossen Datei: Offset ueber 4 GiB");
}

TEST(Zip64Test, SparseFileOverFourGibibyteBothWays) {
    for (const char* tool : {"zip", "unzip", "7z", "python3"})
        if (!haveTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    TempFolder temp;
    const std::string src = temp / "src";
    writeSources(src);

    CallbackLog log;
    AddOptions options;
    options.level = 1;
    options.rootDir = src;
    const std::string ours = temp / "ours.zip";
    ASSERT_EQ(zipAdd(ours, {src + "/*.*"}, options, log), 2) << log.dump();
    std::string out;
    EXPECT_EQ(runCommand("unzip -tq " + shellQuoted(ours), &out), 0) << out;
    EXPECT_EQ(runCommand("7z t -bd " + shellQuoted(ours), &out), 0) << out;
    EXPECT_EQ(runCommand("python3 -c 'import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); assert "
                         "z.testzip() is None;"
                         " assert z.getinfo(\"riesig.img\").file_size==" +
                             std::to_string(kBigSize) + "' " + shellQuoted(ours),
                         &out),
              0)
        << out;
    ExtractOptions test;
    test.test = true;
    EXPECT_EQ(unzExtract(ours, "", test, log), 2) << log.dump();

    const std::string theirs = temp / "infozip.zip";
    ASSERT_EQ(runCommand("cd " + shellQuoted(src) + " && zip -q -1 " + shellQuoted(theirs) +
                             " riesig.img zuletzt.txt",
                         &out),
              0)
        << out;
    log.calls.clear();
    EXPECT_EQ(unzExtract(theirs, "", test, log), 2) << log.dump();

    // A small archive keeps the classic format: no Zip64 end record.
    const std::string small = temp / "klein.zip";
    ASSERT_EQ(zipAdd(small, {src + "/zuletzt.txt"}, options, log), 1);
    EXPECT_EQ(readFile(small).find(std::string("PK\x06\x06", 4)), std::string::npos);
}

TEST(Zip64Test, AesEncryptedSparseFileOverFourGibibyte) {
    for (const char* tool : {"7z", "bsdtar"})
        if (!haveTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    TempFolder temp;
    const std::string src = temp / "src";
    writeSources(src);

    CallbackLog log;
    const AddOptions options = aesOptions(src, "gross-und-geheim", 1);
    const std::string ours = temp / "ours-aes.zip";
    ASSERT_EQ(zipAdd(ours, {src + "/*.*"}, options, log), 2) << log.dump();
    std::string out;
    EXPECT_EQ(runCommand("7z t -bd -pgross-und-geheim " + shellQuoted(ours), &out), 0) << out;
    // The file's last bytes and bsdtar's exit status, which covers the authentication code.
    EXPECT_EQ(runCommand("(bsdtar -x -O -f " + shellQuoted(ours) +
                             " --passphrase gross-und-geheim riesig.img;"
                             " echo \" $?\") | tail -c 7",
                         &out),
              0);
    EXPECT_EQ(out, "Ende 0\n");
    ExtractOptions test;
    test.test = true;
    test.password = "gross-und-geheim";
    EXPECT_EQ(unzExtract(ours, "", test, log), 2) << log.dump();
}

} // namespace
