// Guards compatibility with the peers users open backups with: archives of the zip library
// test clean with Info-ZIP unzip, 7-Zip and Python's zipfile, and their archives (deflated,
// stored, with data descriptors, encrypted, UTF-8 names, many entries) extract with ours.
#include "ZipLibTestSupport.h"

#include <gtest/gtest.h>

using namespace qib::ziplibtest;

namespace {

// The password for our encrypted archives and for the peer cases. The peer commands below also
// spell it out literally, so changing it here means changing those command strings too.
const char* const kPassword = "Geheim-123";

// Each test starts from one source tree of seven files and checks the peers against our archives
// or our reader against theirs. Every test runs several of the four tools, so SetUp skips the
// whole test if any one of them is missing.
class InteropTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string src = temp / "src";
    CallbackLog log;

    void SetUp() override {
        // GTEST_SKIP in SetUp ends the setup and marks the test skipped, so the test body never
        // runs without its tools.
        for (const char* tool : {"zip", "unzip", "7z", "python3"})
            if (!haveTool(tool))
                GTEST_SKIP() << tool << " is not installed";
        // Seven files in all, counting gross.log below; that is the 7 which addOurs' callers and
        // expectExtractsLikeSource expect, so adding a file here means changing those counts.
        writeFile(src + "/text.txt", sampleText(200000, 1));
        writeFile(src + "/noise.bin", randomBytes(70000, 2));
        // An empty file checks zero-length entries in both directions.
        writeFile(src + "/leer.txt", "");
        // The first test asks Python for exactly these two non-ASCII names, so they must stay in
        // step with that check.
        writeFile(src + "/Grüße aus Köln.txt", "UTF-8 im Namen");
        writeFile(src + "/日本語.txt", "nicht nur Latin-1");
        writeFile(src + "/unter/ordner.txt", sampleText(5000, 3));
        // Streamed in parts: deflated text, a noise part kept in stored blocks, text again.
        writeFile(src + "/gross.log",
                  sampleText(9u << 20, 4) + randomBytes(5u << 20, 5) + sampleText(3u << 20, 6));
    }

    // Recursion takes in unter/ordner.txt. With rootDir set to src the names are relative to src,
    // which is what the Python name check and the tree comparisons expect.
    int32_t addOurs(const std::string& archive, bool encrypt, int level = 6) {
        AddOptions options;
        options.level = level;
        options.recurse = true;
        options.rootDir = src;
        options.encrypt = encrypt;
        options.password = encrypt ? kPassword : "";
        return zipAdd(archive, {src + "/*.*"}, options, log);
    }

    // Extracts with ours and compares with the source folder.
    void expectExtractsLikeSource(const std::string& archive, const std::string& password = "") {
        // Each archive extracts into its own folder named after its stem, so results from earlier
        // cases never mix into the comparison.
        const std::string out = temp / ("aus-" + fs::path(archive).stem().string());
        ExtractOptions options;
        options.password = password;
        log.calls.clear();
        // Seven extracted files, as written by SetUp.
        EXPECT_EQ(unzExtract(archive, out, options, log), 7) << log.dump();
        EXPECT_EQ(treeContents(out), treeContents(src));
    }
};

TEST_F(InteropTest, OurArchivesTestCleanWithPeers) {
    // Level 9 deflates small files, whole files and the parts of large ones each its own way.
    for (const auto& [encrypt, level] :
         {std::pair{false, 6}, std::pair{true, 6}, std::pair{false, 9}}) {
        // Each case gets a distinct name such as ours6, ours-enc6 or ours9, so both its archive
        // and the peer's unpack folder are separate.
        SCOPED_TRACE((encrypt ? "encrypted, level " : "plain, level ") + std::to_string(level));
        const std::string name =
            "ours" + std::string(encrypt ? "-enc" : "") + std::to_string(level);
        const std::string archive = temp / (name + ".zip");
        ASSERT_EQ(addOurs(archive, encrypt, level), 7) << log.dump();
        const std::string pw = encrypt ? kPassword : "";
        std::string out;
        // -P is added only for encrypted archives. A pass needs both exit code 0 and unzip's
        // summary line.
        EXPECT_EQ(runCommand("unzip -t " + std::string(encrypt ? "-P " + pw + " " : "") +
                                 shellQuoted(archive),
                             &out),
                  0)
            << out;
        EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
        EXPECT_EQ(runCommand("7z t -bd " + std::string(encrypt ? "-p" + pw + " " : "") +
                                 shellQuoted(archive),
                             &out),
                  0)
            << out;
        EXPECT_NE(out.find("Everything is Ok"), std::string::npos) << out;
        // The password argument is always passed, as "x" when there is none, so sys.argv[2]
        // exists. Besides testzip, the script checks that the UTF-8 and subfolder names come
        // through as stored.
        EXPECT_EQ(
            runCommand("python3 -c 'import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                       "z.setpassword(sys.argv[2].encode());"
                       " assert z.testzip() is None; n=z.namelist(); assert \"Grüße aus Köln.txt\" "
                       "in n, n;"
                       " assert \"日本語.txt\" in n, n; assert \"unter/ordner.txt\" in n, n' " +
                           shellQuoted(archive) + " " + shellQuoted(pw.empty() ? "x" : pw),
                       &out),
            0)
            << out;
        // Unpacked by a peer, the files are the files.
        const std::string peerOut = temp / ("unzip-" + name);
        // A peer unpacks the archive as well, and its tree must equal the source byte for byte.
        EXPECT_EQ(runCommand("unzip -q " + std::string(encrypt ? "-P " + pw + " " : "") +
                                 shellQuoted(archive) + " -d " + shellQuoted(peerOut),
                             &out),
                  0)
            << out;
        EXPECT_EQ(treeContents(peerOut), treeContents(src));
    }
}

// Each case runs one peer command that builds an archive from src, then checks that our extraction
// reproduces src.
TEST_F(InteropTest, PeerArchivesExtractWithOurs) {
    struct Case {
        const char* why;
        std::string command; // run in src, writes the archive named by $A
        std::string password;
    };
    const std::vector<Case> cases = {
        {"Info-ZIP zip", "zip -q -r \"$A\" .", ""},
        {"Info-ZIP zip with password", "zip -q -r -P Geheim-123 \"$A\" .", kPassword},
        {"Info-ZIP zip streamed, with data descriptors", "zip -q -r - . > \"$A\"", ""},
        {"Info-ZIP zip stored", "zip -q -r -0 \"$A\" .", ""},
        {"7-Zip", "7z a -bd -tzip \"$A\" . >/dev/null", ""},
        {"7-Zip with password", "7z a -bd -tzip -pGeheim-123 -mem=ZipCrypto \"$A\" . >/dev/null",
         kPassword},
        {"Python zipfile streamed, with data descriptors",
         "python3 -c 'import zipfile,sys,os\n"
         "z=zipfile.ZipFile(sys.stdout.buffer,\"w\",zipfile.ZIP_DEFLATED)\n"
         "for d,_,fs in os.walk(\".\"):\n"
         "  for f in fs: z.write(os.path.join(d,f))\n"
         "z.close()' > \"$A\"",
         ""},
    };
    // The counter gives every case its own archive name, peer0 to peer6.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string archive = temp / ("peer" + std::to_string(n++) + ".zip");
        std::string out;
        // The command runs inside src with A set as a shell variable in the same command line, so
        // the peer stores names relative to src and writes to $A.
        ASSERT_EQ(runCommand("cd " + shellQuoted(src) + " && A=" + shellQuoted(archive) + " && " +
                                 c.command,
                             &out),
                  0)
            << out;
        // Encrypted peer archives are opened with kPassword; the others get an empty password.
        expectExtractsLikeSource(archive, c.password);
    }
}

// 70000 entries is more than the 16-bit entry count of the classic end record can hold, so both
// our writer and Python's zipfile, whose allowZip64 is on by default, must write Zip64 records.
TEST_F(InteropTest, MoreThan65535EntriesBothWays) {
    const std::string many = temp / "viele";
    fs::create_directories(many);
    constexpr int kCount = 70000;
    // Each file holds its own index, so no two contents are alike.
    for (int i = 0; i < kCount; ++i)
        writeFile(many + "/d" + std::to_string(i), std::to_string(i));
    const std::string ours = temp / "viele-ours.zip";
    AddOptions options;
    options.level = 1;
    options.rootDir = many;
    // All 70000 files must be added.
    ASSERT_EQ(zipAdd(ours, {many + "/*.*"}, options, log), kCount);
    std::string out;
    EXPECT_EQ(runCommand("python3 -c 'import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); assert "
                         "z.testzip() is None;"
                         " assert len(z.namelist())==70000' " +
                             shellQuoted(ours),
                         &out),
              0)
        << out;
    EXPECT_EQ(runCommand("unzip -tq " + shellQuoted(ours), &out), 0) << out;
    EXPECT_EQ(runCommand("7z t -bd " + shellQuoted(ours), &out), 0) << out;

    const std::string theirs = temp / "viele-python.zip";
    ASSERT_EQ(runCommand("cd " + shellQuoted(many) +
                             " && python3 -c 'import zipfile,os\n"
                             "z=zipfile.ZipFile(\"" +
                             theirs +
                             "\",\"w\")\n"
                             "for f in sorted(os.listdir(\".\")): z.write(f)\n"
                             "z.close()'",
                         &out),
              0)
        << out;
    ExtractOptions test;
    test.test = true;
    // Test mode with an empty folder writes nothing but still returns how many entries it checked.
    EXPECT_EQ(unzExtract(theirs, "", test, log), kCount);

    // An update of such an archive keeps every entry.
    writeFile(many + "/d0", "geaendert");
    // A time later than every other file's, since those carry the time they were just written, so
    // the update finds exactly one newer file.
    setModTime(many + "/d0", 2000000000);
    options.update = true;
    EXPECT_EQ(zipAdd(ours, {many + "/*.*"}, options, log), 1);
    // After the update, every one of the 70000 entries is still there and tests clean.
    EXPECT_EQ(unzExtract(ours, "", test, log), kCount);
}

} // namespace
