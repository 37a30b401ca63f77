// Guards AES-256 encryption both ways: our AES archives restore byte for byte at every level
// and through the streamed path, open with 7-Zip and bsdtar with the password and not
// without it; 7-Zip's and bsdtar's AES-128/192/256 archives open with ours; an entry whose
// data or authentication code was changed is never written.
#include "AesArchive.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace qib::ziplibtest;

namespace {

// Taken as its UTF-8 bytes, as 7-Zip and bsdtar take it.
const char* const kPassword = "Sesam öffne-dich 42";
// 7-Zip writes zip archives with ASCII passwords only.
const char* const kAsciiPassword = "Sesam oeffne-dich 42";

// Each test gets its own TempFolder, with src as the tree to archive, aes.zip as the archive and
// restore as the extraction target; log gathers the callbacks of the last zipAdd or unzExtract
// call.
class AesTest : public ::testing::Test {
protected:
    // Declared before the paths so that it is built first: the initializers of src, archive and
    // restore read it, and moving it below them would use it before it is constructed.
    TempFolder temp;
    std::string src = temp / "src";
    std::string archive = temp / "aes.zip";
    std::string restore = temp / "restore";
    CallbackLog log;

    // Stores names below src, so a restore recreates the tree relative to restore; the tests
    // compare what zipAdd returns with the number of files added.
    int32_t addAes(const std::vector<std::string>& specs, int level = 6) {
        return zipAdd(archive, specs, aesOptions(src, kPassword, level), log);
    }
    // Files for the exchange with 7-Zip and bsdtar, one of them large enough to be streamed
    // both ways; false when a peer is missing.
    bool writePeerSources() {
        // Returns before writing anything, so a skipped test leaves src empty.
        if (!haveTool("7z") || !haveTool("bsdtar"))
            return false;
        writeFile(src + "/text.txt", sampleText(200000, 1));
        writeFile(src + "/noise.bin", randomBytes(70000, 2));
        writeFile(src + "/leer.txt", "");
        writeFile(src + "/kurz.txt", "kurz");
        // 12 MiB of text and 6 MiB of random bytes, 18 MiB in all, kept below unter so that a
        // second spec is needed to add it.
        writeFile(src + "/unter/gross.log", sampleText(12u << 20, 4) + randomBytes(6u << 20, 5));
        return true;
    }
    // An empty password is replaced by kPassword, so a caller cannot ask for an extraction without
    // one; the log is cleared so that hasMessage and withAction see only this run.
    int32_t extract(const std::string& from, ExtractOptions options = {}) {
        if (options.password.empty())
            options.password = kPassword;
        log.calls.clear();
        return unzExtract(from, restore, options, log);
    }
};

TEST_F(AesTest, RoundTripsAtEveryLevelWithEmptyAndStreamedFiles) {
    // An empty file, one shorter than a block, one of exactly one 16-byte block and a non-ASCII
    // name cover the edge sizes of the AES data.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"text.txt", sampleText(300000, 1)}, {"noise.bin", randomBytes(100000, 2)}, {"leer", ""},
        {"kurz.txt", "19 Bytes, weniger!"}, // shorter than one AES block
        {"block.bin", randomBytes(16, 3)},   {"Grüße.txt", "Umlaute im Namen"},
    };
    for (const auto& [name, content] : files)
        writeFile(src + "/" + name, content);
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Removing the archive and the restore folder makes each level a fresh add and a fresh
        // extract rather than an update.
        fs::remove(archive);
        fs::remove_all(restore);
        log.calls.clear();
        ASSERT_EQ(addAes({src + "/*.*"}, level), static_cast<int32_t>(files.size())) << log.dump();
        EXPECT_EQ(extract(archive), static_cast<int32_t>(files.size())) << log.dump();
        EXPECT_EQ(treeContents(restore), treeContents(src));
        // No name or content in the clear.
        const std::string bytes = readFile(archive);
        // At level 0 the entries are stored, so only the encryption keeps these bytes from showing
        // in the archive.
        EXPECT_EQ(bytes.find("weniger"), std::string::npos);
        EXPECT_EQ(bytes.find(files[0].second.substr(1000, 40)), std::string::npos);
    }

    // Beyond the in-memory limit the data are encrypted as they stream, deflated in parts
    // and, for noise, stored.
    fs::remove_all(src);
    // 9, 5 and 3 MiB make 17 MiB of mixed text and noise, beside 17 MiB of pure noise.
    writeFile(src + "/gross.log",
              sampleText(9u << 20, 4) + randomBytes(5u << 20, 5) + sampleText(3u << 20, 6));
    writeFile(src + "/gross.bin", randomBytes(17u << 20, 7));
    for (int level : {0, 6}) {
        SCOPED_TRACE("streamed, level " + std::to_string(level));
        fs::remove(archive);
        fs::remove_all(restore);
        ASSERT_EQ(addAes({src + "/*.*"}, level), 2) << log.dump();
        EXPECT_EQ(extract(archive), 2) << log.dump();
        EXPECT_EQ(treeContents(restore), treeContents(src));
    }
}

TEST_F(AesTest, WrongPasswordIsAskedForAgainAndNeverWritesAFile) {
    writeFile(src + "/geheim.txt", sampleText(50000, 9));
    ASSERT_EQ(addAes({src + "/*.*"}), 1) << log.dump();

    // A wrong password, then the right one on the second request.
    std::vector<std::string> answers = {"falsch", kPassword};
    // Each password request takes the next answer from the front of the list into Text and sets
    // ErrorCode to 1; once the list is empty the record is left as it came.
    log.answer = [&](CallbackRecord& r) {
        if (r.ActionCode == QIB_ACTION_PASSWORD && !answers.empty()) {
            std::strcpy(r.Text, answers.front().c_str());
            answers.erase(answers.begin());
            r.ErrorCode = 1;
        }
        return false;
    };
    ExtractOptions asking;
    asking.password = "auch falsch";
    // Traced: the preset 'auch falsch' fails, the first request answers 'falsch', the second
    // answers kPassword, so one file comes out after exactly two requests.
    asking.passwordRequests = 2;
    EXPECT_EQ(extract(archive, asking), 1) << log.dump();
    EXPECT_EQ(log.withAction(QIB_ACTION_PASSWORD).size(), 2u);
    EXPECT_EQ(readFile(restore + "/geheim.txt"), sampleText(50000, 9));

    // Only wrong passwords: skipped with the password message, nothing written.
    fs::remove_all(restore);
    // Both requests answer wrongly, so after the two allowed requests the entry is skipped.
    answers = {"falsch", "falsch"};
    EXPECT_EQ(extract(archive, asking), 0);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_PASSWORD)) << log.dump();
    EXPECT_FALSE(fs::exists(restore + "/geheim.txt"));
}

TEST_F(AesTest, ChangedDataOrCodeIsNeverWrittenAndTheOldFileStays) {
    struct Case {
        const char* why;
        std::string content;
        bool inCode; // else in the encrypted data
    };
    const std::vector<Case> cases = {
        {"data, in memory", sampleText(40000, 11), false},
        {"code, in memory", sampleText(40000, 11), true},
        {"data, streamed", randomBytes(17u << 20, 12), false},
        {"code, streamed", randomBytes(17u << 20, 12), true},
        {"code, empty file", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(src);
        fs::remove(archive);
        writeFile(src + "/datei", c.content);
        // Level 0 stores the data, so the encrypted bytes are as long as the content and their
        // middle is easy to find.
        ASSERT_EQ(addAes({src + "/datei"}, 0), 1) << log.dump();
        std::string bytes = readFile(archive);
        const auto [start, end] = onlyEntryData(bytes);
        // An AES-256 entry holds a 16-byte salt, a 2-byte password check and a 10-byte
        // authentication code around its data: 28 bytes even for the empty file.
        ASSERT_GE(end - start, 28u);
        // end - 3 falls inside the 10-byte code; otherwise start + 18 skips salt and check, so for
        // 40,000 bytes the flip lands 20,018 bytes in, at the middle of the data.
        const size_t flip = c.inCode ? end - 3 : start + 18 + c.content.size() / 2;
        // XOR with 0x20 changes a single bit.
        bytes[flip] = static_cast<char>(bytes[flip] ^ 0x20);
        writeFile(archive, bytes);

        fs::remove_all(restore);
        // With overwrite set, an existing 'alt' shows whether a failed entry still replaced the
        // file.
        writeFile(restore + "/datei", "alt");
        // Both a test run and a real extraction must report the damage and skip the one entry.
        for (bool test : {true, false}) {
            ExtractOptions options;
            options.overwrite = true;
            options.test = test;
            EXPECT_EQ(extract(archive, options), 0) << log.dump();
            EXPECT_TRUE(log.hasMessage(QIB_ERR_CRC) || log.hasMessage(QIB_ERR_FORMAT))
                << log.dump();
            EXPECT_EQ(log.withAction(QIB_ACTION_SKIPPED).size(), 1u) << log.dump();
            EXPECT_TRUE(log.withAction(QIB_ACTION_CRC_ERROR).empty()) << "nothing to keep";
        }
        EXPECT_EQ(readFile(restore + "/datei"), "alt");
        EXPECT_FALSE(namesBelowContain(restore, ".qibunz-"));
    }
}

TEST_F(AesTest, PeersOpenOurArchivesWithThePasswordOnly) {
    if (!writePeerSources())
        GTEST_SKIP() << "7z or bsdtar is not installed";
    // The first spec finds the four files in src, the second gross.log below unter: five entries.
    ASSERT_EQ(addAes({src + "/*.*", src + "/unter/*.*"}), 5) << log.dump();

    std::string out;
    EXPECT_EQ(runCommand("7z t -bd -p" + shellQuoted(kPassword) + " " + shellQuoted(archive), &out),
              0)
        << out;
    EXPECT_NE(out.find("Everything is Ok"), std::string::npos) << out;
    EXPECT_EQ(runCommand("7z l -slt -bd " + shellQuoted(archive), &out), 0) << out;
    // Both methods must appear, so the archive holds at least one deflated and at least one stored
    // AES entry.
    EXPECT_NE(out.find("Method = AES-256 Deflate"), std::string::npos) << out;
    EXPECT_NE(out.find("Method = AES-256 Store"), std::string::npos) << out;
    EXPECT_NE(runCommand("7z t -bd -pfalsch " + shellQuoted(archive), &out), 0) << out;

    for (const char* tool : {"7z", "bsdtar"}) {
        SCOPED_TRACE(tool);
        // A folder for each peer keeps the two extractions from mixing.
        const std::string peerOut = temp / (std::string("peer-") + tool);
        fs::create_directories(peerOut);
        const std::string extract =
            std::string(tool) == "7z" ? "7z x -bd -y -p" + shellQuoted(kPassword) + " -o" +
                                            shellQuoted(peerOut) + " " + shellQuoted(archive)
                                      : "bsdtar -x -f " + shellQuoted(archive) + " --passphrase " +
                                            shellQuoted(kPassword) + " -C " + shellQuoted(peerOut);
        EXPECT_EQ(runCommand(extract, &out), 0) << out;
        EXPECT_EQ(treeContents(peerOut), treeContents(src));
    }
    const std::string wrongOut = temp / "bsdtar-falsch";
    fs::create_directories(wrongOut);
    EXPECT_NE(runCommand("bsdtar -x -f " + shellQuoted(archive) + " --passphrase falsch -C " +
                             shellQuoted(wrongOut),
                         &out),
              0)
        << out;
}

TEST_F(AesTest, PeersAesArchivesExtractWithOurs) {
    if (!writePeerSources())
        GTEST_SKIP() << "7z or bsdtar is not installed";
    const std::string pw = shellQuoted(kAsciiPassword);
    struct Case {
        const char* why;
        std::string command; // run in src, writes "$A"
    };
    const std::vector<Case> cases = {
        {"7-Zip AES-256 deflate", "7z a -bd -tzip -mem=AES256 -p" + pw + " \"$A\" ."},
        {"7-Zip AES-128 deflate", "7z a -bd -tzip -mem=AES128 -p" + pw + " \"$A\" ."},
        {"7-Zip AES-192 stored", "7z a -bd -tzip -mx=0 -mem=AES192 -p" + pw + " \"$A\" ."},
        {"bsdtar AES-256", "bsdtar --format zip --options zip:encryption=aes256 --passphrase " +
                               pw + " -cf \"$A\" ."},
        {"bsdtar AES-128", "bsdtar --format zip --options zip:encryption=aes128 --passphrase " +
                               pw + " -cf \"$A\" ."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string peerArchive = temp / ("peer" + std::to_string(n++) + ".zip");
        std::string out;
        // The command runs inside src with A set to the archive's path and adds '.', so the peer
        // stores names relative to src as addAes does.
        ASSERT_EQ(runCommand("cd " + shellQuoted(src) + " && A=" + shellQuoted(peerArchive) +
                                 " && " + c.command,
                             &out),
                  0)
            << out;
        fs::remove_all(restore);
        ExtractOptions right;
        right.password = kAsciiPassword;
        EXPECT_GE(extract(peerArchive, right), 5) << log.dump();
        EXPECT_EQ(treeContents(restore), treeContents(src));
        EXPECT_FALSE(log.hasMessage(QIB_ERR_CRC)) << log.dump();

        // bsdtar leaves empty files unencrypted; nothing else may come out.
        ExtractOptions wrong;
        wrong.password = "falsch";
        fs::remove_all(restore);
        // The result is not checked; only the password message counts, and that every file that
        // came out is empty.
        extract(peerArchive, wrong);
        EXPECT_TRUE(log.hasMessage(QIB_ERR_PASSWORD)) << log.dump();
        for (const auto& [name, content] : treeContents(restore))
            EXPECT_EQ(content, "") << name;
    }
}

TEST_F(AesTest, UpdatingAnAesArchiveKeepsItsEntriesReadable) {
    writeFile(src + "/a.txt", sampleText(20000, 1));
    writeFile(src + "/b.txt", sampleText(20000, 2));
    ASSERT_EQ(addAes({src + "/*.*"}), 2);
    writeFile(src + "/b.txt", "neu");
    // A fixed modification time makes b.txt count as changed, so the update adds exactly one entry
    // while a.txt stays as the first add wrote it.
    setModTime(src + "/b.txt", 2000000000);
    AddOptions options = aesOptions(src, kPassword);
    options.update = true;
    ASSERT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), 1) << log.dump();
    // Both the kept entry and the replaced one must still decrypt.
    EXPECT_EQ(extract(archive), 2) << log.dump();
    EXPECT_EQ(treeContents(restore), treeContents(src));
}

// Every AES entry costs a key derivation of 1000 iterations both ways (1 to 5 ms): ctest runs
// this with 3,000 entries, tests/reliability/run_long.sh large with 70,000 (beyond the 16-bit
// entry count).
TEST_F(AesTest, ManyEntriesRoundTrip) {
    const char* wanted = std::getenv("QIB_VIELE_DATEIEN");
    // QIB_VIELE_DATEIEN overrides the count; a value that atoi cannot read gives 0 files.
    const int kCount = wanted != nullptr ? std::atoi(wanted) : 3000;
    for (int i = 0; i < kCount; ++i)
        writeFile(src + "/d" + std::to_string(i), std::to_string(i));
    ASSERT_EQ(addAes({src + "/*.*"}, 1), kCount) << log.dump();
    ExtractOptions test;
    // Test mode checks every entry without writing, so only the count is compared.
    test.test = true;
    EXPECT_EQ(extract(archive, test), kCount);
    if (haveTool("7z")) {
        std::string out;
        EXPECT_EQ(
            runCommand("7z t -bd -p" + shellQuoted(kPassword) + " " + shellQuoted(archive), &out),
            0)
            << out;
    }
}

} // namespace
