// Guards the libraries' own behaviour through the C interface: round trips at every
// compression path, the names rule, update/freshen/delete, excludes, hidden files,
// recursion, directory entries, passwords through the callback, progress reports, stopping,
// and the overwrite rules of extraction.
#include "ZipLibTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <numeric>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>

using namespace qib::ziplibtest;

namespace {

// The stored names of an archive, read by a peer so that our reader is not judged by itself.
std::vector<std::string> storedNames(const std::string& archive) {
    // Python prints one name per line. The loop splits on newlines, and the list is sorted so that
    // comparisons do not depend on archive order.
    std::string out;
    runCommand("python3 -c 'import zipfile,sys; "
               "print(\"\\n\".join(zipfile.ZipFile(sys.argv[1]).namelist()))' " +
                   shellQuoted(archive),
               &out);
    std::vector<std::string> names;
    size_t pos = 0;
    // For "a\nb\n", the loop pushes "a" (pos moves to 2), then "b" (pos moves to 4, the size), and
    // stops, so print's trailing newline adds no empty name.
    while (pos < out.size()) {
        const size_t end = out.find('\n', pos);
        names.push_back(out.substr(pos, end - pos));
        pos = end == std::string::npos ? out.size() : end + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Prints one ZipInfo attribute of a named entry; compress_type, for instance, gives "0" for stored
// and "8" for deflated. Trailing newlines are stripped so the result compares against those
// strings directly.
std::string pythonInfo(const std::string& archive, const std::string& name,
                       const std::string& attribute) {
    std::string out;
    runCommand("python3 -c 'import zipfile,sys; "
               "print(getattr(zipfile.ZipFile(sys.argv[1]).getinfo(sys.argv[2]), sys.argv[3]))' " +
                   shellQuoted(archive) + " " + shellQuoted(name) + " " + attribute,
               &out);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The archive lives in out/ and extraction goes to restore, so neither gets mixed into src when
// src is listed or compared.
class ZipLibTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string src = temp / "src";
    std::string archive = temp / "out/archiv.zip";
    std::string restore = temp / "restore";
    CallbackLog log;

    void SetUp() override { fs::create_directories(temp / "out"); }

    // Adds src/*.* with names relative to the temporary folder.
    int32_t add(AddOptions options = {}, std::vector<std::string> specs = {}) {
        if (specs.empty())
            specs = {src + "/*.*"};
        if (options.rootDir.empty())
            options.rootDir = temp.path().string();
        return zipAdd(archive, specs, options, log);
    }
    int32_t extract(ExtractOptions options = {}) {
        return unzExtract(archive, restore, options, log);
    }
};

TEST_F(ZipLibTest, RoundTripKeepsContentsAndTimesAtEveryLevelAndPath) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"text.txt", sampleText(300000, 1)},
        {"noise.bin", randomBytes(200000, 2)},
        {"empty", ""},
        {"Grüße und Ärger.txt", "Umlaute im Namen"},
        {"large.log", sampleText(17u << 20, 3)},  // beyond the in-memory limit: streamed
        {"large.bin", randomBytes(17u << 20, 4)}, // streamed and not compressible
    };
    for (const auto& [name, content] : files) {
        writeFile(src + "/" + name, content);
        setModTime(src + "/" + name, 1600000000);
    }
    // Each level starts from a fresh archive and restore folder, so one level's results cannot
    // carry into the next.
    for (int level : {0, 6, 12}) { // 12 counts as 9
        SCOPED_TRACE("level " + std::to_string(level));
        fs::remove(archive);
        fs::remove_all(restore);
        AddOptions options;
        options.level = level;
        // The count is of files only; the "src/" directory entry is not counted, as
        // FolderGetsOneDirectoryEntryOnlyWithFiles shows.
        EXPECT_EQ(add(options), static_cast<int32_t>(files.size())) << log.dump();
        EXPECT_EQ(extract(), static_cast<int32_t>(files.size())) << log.dump();
        for (const auto& [name, content] : files) {
            EXPECT_EQ(readFile(restore + "/src/" + name), content) << name;
            EXPECT_EQ(modTime(restore + "/src/" + name), 1600000000) << name;
        }
        EXPECT_EQ(pythonInfo(archive, "src/noise.bin", "compress_type"),
                  "0"); // incompressible: stored
        // Text is deflated at every level except 0, while noise is stored at all three levels.
        EXPECT_EQ(pythonInfo(archive, "src/text.txt", "compress_type"), level == 0 ? "0" : "8");
        EXPECT_FALSE(log.hasMessage(QIB_ERR_CRC));
    }
}

TEST_F(ZipLibTest, StoredNamesFollowRootDirectoryAndDirNames) {
    writeFile(src + "/sub/a.txt", "a");
    struct Case {
        const char* why;
        std::string rootDir;
        bool dirNames;
        std::string expected;
    };
    // relative_path drops the leading root; a src of /tmp/x/src gives tmp/x/src/sub/a.txt.
    const std::string full = fs::path(src).relative_path().string() + "/sub/a.txt";
    const std::vector<Case> cases = {
        {"quoted root counts as none", "'" + temp.path().string() + "/'", true, full},
        {"existing root makes names relative", src, true, "sub/a.txt"},
        {"trailing slash on the root", src + "/", true, "sub/a.txt"},
        {"no root", "", true, full},
        {"root that does not hold the file", temp / "elsewhere", true, full},
        {"without directory names", src, false, "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove(archive);
        AddOptions options;
        options.rootDir = c.rootDir.empty() ? "" : c.rootDir;
        options.dirNames = c.dirNames;
        // With no directory entries, each case stores exactly one name, the file's.
        options.dirEntries = false;
        ASSERT_EQ(zipAdd(archive, {src + "/sub/*.*"}, options, log), 1) << log.dump();
        EXPECT_EQ(storedNames(archive), std::vector<std::string>{c.expected});
    }
}

TEST_F(ZipLibTest, FolderGetsOneDirectoryEntryOnlyWithFiles) {
    writeFile(src + "/a.txt", "a");
    writeFile(src + "/b.txt", "b");
    fs::create_directories(temp / "leer");
    ASSERT_EQ(add(), 2);
    // One directory entry for the folder holding the files, while add still returns only the two
    // files.
    EXPECT_EQ(storedNames(archive), (std::vector<std::string>{"src/", "src/a.txt", "src/b.txt"}));

    // An empty folder makes no archive, not even one with its directory entry.
    const std::string other = temp / "out/leer.zip";
    AddOptions options;
    options.rootDir = temp.path().string();
    // A pattern that matches nothing returns 0 and leaves no file behind.
    EXPECT_EQ(zipAdd(other, {temp / "leer/*.*"}, options, log), 0);
    EXPECT_FALSE(fs::exists(other));

    fs::remove(archive);
    options.dirEntries = false;
    ASSERT_EQ(add(options), 2);
    EXPECT_EQ(storedNames(archive), (std::vector<std::string>{"src/a.txt", "src/b.txt"}));
}

TEST_F(ZipLibTest, PatternsHiddenFilesRecursionAndExcludes) {
    for (const char* name :
         {"a.txt", "b.TXT", "c.doc", "ohne_punkt", ".versteckt", "x.tmp", "sub/d.txt", "sub/e.tmp"})
        writeFile(src + "/" + name, name);
    struct Case {
        const char* why;
        std::string pattern;
        bool hidden, recurse;
        std::vector<std::string> excludes;
        std::vector<std::string> expected;
    };
    // "*.*" also matches names without a dot. The full-path exclude removes x.tmp but keeps
    // sub/e.tmp, and the folderless excludes apply in every folder and ignore case, so C.DOC
    // removes c.doc.
    const std::vector<Case> cases = {
        {"*.* takes every name",
         "*.*",
         true,
         false,
         {},
         {".versteckt", "a.txt", "b.TXT", "c.doc", "ohne_punkt", "x.tmp"}},
        {"letters ignore case", "*.txt", true, false, {}, {"a.txt", "b.TXT"}},
        {"hidden files only when asked",
         "*.*",
         false,
         false,
         {},
         {"a.txt", "b.TXT", "c.doc", "ohne_punkt", "x.tmp"}},
        {"subfolders with recursion", "*.txt", true, true, {}, {"a.txt", "b.TXT", "sub/d.txt"}},
        {"exclude with full path applies to its folder only",
         "*.*",
         false,
         true,
         {src + "/*.tmp"},
         {"a.txt", "b.TXT", "c.doc", "ohne_punkt", "sub/d.txt", "sub/e.tmp"}},
        {"exclude of the folder alone excludes nothing",
         "*.*",
         false,
         false,
         {src + "/"},
         {"a.txt", "b.TXT", "c.doc", "ohne_punkt", "x.tmp"}},
        {"exclude without folder applies everywhere",
         "*.*",
         false,
         true,
         {"*.tmp", "C.DOC"},
         {"a.txt", "b.TXT", "ohne_punkt", "sub/d.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove(archive);
        AddOptions options;
        options.rootDir = src;
        options.hidden = c.hidden;
        options.recurse = c.recurse;
        options.excludes = c.excludes;
        options.dirEntries = false;
        // Directory entries are off, so the returned count equals the number of expected names.
        EXPECT_EQ(add(options, {src + "/" + c.pattern}), static_cast<int32_t>(c.expected.size()))
            << log.dump();
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(storedNames(archive), expected);
    }
}

TEST_F(ZipLibTest, UpdateFreshenAndPlainAdd) {
    writeFile(src + "/alt.txt", "alt");
    writeFile(src + "/geaendert.txt", "v1");
    setModTime(src + "/alt.txt", 1500000000);
    setModTime(src + "/geaendert.txt", 1500000000);
    AddOptions options;
    options.update = true;
    ASSERT_EQ(add(options), 2);

    // Nothing changed: no file is read and the archive is not rewritten.
    struct stat before {};
    // The same inode and the same nanosecond mtime show that the archive was neither replaced nor
    // written to.
    stat(archive.c_str(), &before);
    EXPECT_EQ(add(options), 0);
    struct stat after {};
    stat(archive.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);

    writeFile(src + "/geaendert.txt", "v2");
    setModTime(src + "/geaendert.txt", 1500000100);
    writeFile(src + "/neu.txt", "neu");

    AddOptions freshen;
    freshen.freshen = true;
    // Freshen replaces only entries already stored whose file is newer: geaendert.txt counts, and
    // neu.txt is left out.
    EXPECT_EQ(add(freshen), 1) << "only the changed file already archived";
    EXPECT_EQ(storedNames(archive),
              (std::vector<std::string>{"src/", "src/alt.txt", "src/geaendert.txt"}));

    writeFile(src + "/geaendert.txt", "v3");
    setModTime(src + "/geaendert.txt", 1500000200);
    EXPECT_EQ(add(options), 2) << "update: the changed and the new file";
    // A plain add stores all three files again, but the name list afterwards shows that they
    // replace the entries of the same names rather than adding duplicates.
    EXPECT_EQ(add(), 3) << "without update or freshen every file is added again";

    ASSERT_EQ(extract(), 3);
    EXPECT_EQ(readFile(restore + "/src/geaendert.txt"), "v3");
    EXPECT_EQ(storedNames(archive), (std::vector<std::string>{"src/", "src/alt.txt",
                                                              "src/geaendert.txt", "src/neu.txt"}));
}

TEST_F(ZipLibTest, DeleteRemovesNamedEntriesOnly) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeFile(src + "/" + name, name);
    ASSERT_EQ(add(), 3);
    // The backslash form matches src/c.txt, and a name not in the archive is ignored, so the count
    // is 2. Deleting src/a.txt again then finds nothing and returns 0.
    EXPECT_EQ(zipDelete(archive, {"src/a.txt", "src\\c.txt", "src/gibt-es-nicht"}, log), 2);
    EXPECT_EQ(storedNames(archive), (std::vector<std::string>{"src/", "src/b.txt"}));
    EXPECT_EQ(zipDelete(archive, {"src/a.txt"}, log), 0);
    ASSERT_EQ(extract(), 1);
    EXPECT_EQ(readFile(restore + "/src/b.txt"), "b.txt");
}

TEST_F(ZipLibTest, StoreSuffixesAreNotCompressed) {
    writeFile(src + "/bild.PNG", sampleText(10000, 5));
    writeFile(src + "/text.txt", sampleText(10000, 5));
    AddOptions options;
    // Suffixes are separated by colons and match regardless of case: .png catches bild.PNG, which
    // is stored even though its text would compress.
    options.storeSuffixes = ".gif:.png:.zip";
    ASSERT_EQ(add(options), 2);
    EXPECT_EQ(pythonInfo(archive, "src/bild.PNG", "compress_type"), "0");
    EXPECT_EQ(pythonInfo(archive, "src/text.txt", "compress_type"), "8");
}

TEST_F(ZipLibTest, ProgressReportsFollowTheActionCodes) {
    writeFile(src + "/a.txt", sampleText(1000000, 6));
    writeFile(src + "/b.txt", sampleText(30000, 7));
    ASSERT_EQ(add(), 2);
    std::vector<int> order;
    // Ticks and byte counts are dropped and repeated actions collapsed, so the two FILE_STARTs
    // show up once between the totals and the batch end.
    for (const CallbackCall& c : log.calls)
        if (c.action != QIB_ACTION_TICK && c.action != QIB_ACTION_BYTES_DONE &&
            (order.empty() || order.back() != c.action))
            order.push_back(c.action);
    EXPECT_EQ(order, (std::vector<int>{QIB_ACTION_TOTAL_FILES, QIB_ACTION_TOTAL_SIZE,
                                       QIB_ACTION_FILE_START, QIB_ACTION_BATCH_END}));
    EXPECT_EQ(log.withAction(QIB_ACTION_TOTAL_FILES).at(0).size, 2u);
    // 1000000 + 30000 bytes, the sizes of the two files.
    EXPECT_EQ(log.withAction(QIB_ACTION_TOTAL_SIZE).at(0).size, 1030000u);
    const auto starts = log.withAction(QIB_ACTION_FILE_START);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].text, "src/a.txt");
    EXPECT_EQ(starts[0].size, 1000000u);
    const auto steps = log.withAction(QIB_ACTION_BYTES_DONE);
    uint64_t sum = 0;
    // Every byte report except the last covers at least 64 KiB, and together the reports add up to
    // the total size.
    for (size_t i = 0; i < steps.size(); ++i) {
        sum += steps[i].size;
        if (i + 1 < steps.size()) {
            EXPECT_GE(steps[i].size, 64u * 1024);
        }
    }
    EXPECT_EQ(sum, 1030000u);
    for (const CallbackCall& c : log.calls)
        EXPECT_TRUE(c.isZipAction);

    CallbackLog unzLog;
    ASSERT_EQ(unzExtract(archive, restore, {}, unzLog), 2);
    EXPECT_EQ(unzLog.withAction(QIB_ACTION_TOTAL_FILES).at(0).size, 2u);
    EXPECT_EQ(unzLog.withAction(QIB_ACTION_FILE_START).size(), 2u);
    EXPECT_EQ(unzLog.withAction(QIB_ACTION_BATCH_END).size(), 1u);
    for (const CallbackCall& c : unzLog.calls)
        EXPECT_FALSE(c.isZipAction);
}

TEST_F(ZipLibTest, StopAnswerLeavesTheOldArchiveAndNoTemporaryFile) {
    writeFile(src + "/a.txt", "alt");
    ASSERT_EQ(add(), 1);
    const std::string old = readFile(archive);
    writeFile(src + "/b.txt", sampleText(40u << 20, 8));
    // The 40 MiB file makes sure a byte report comes during the add; stopping at any of the three
    // points must leave the old archive and no .qibtmp- file.
    for (int stopAt : {QIB_ACTION_TOTAL_FILES, QIB_ACTION_FILE_START, QIB_ACTION_BYTES_DONE}) {
        SCOPED_TRACE(stopAt);
        log.calls.clear();
        // A callback that returns true asks the library to stop.
        log.answer = [stopAt](CallbackRecord& r) { return r.ActionCode == stopAt; };
        EXPECT_EQ(add(), 0);
        EXPECT_EQ(readFile(archive), old);
        EXPECT_FALSE(namesBelowContain(temp / "out", ".qibtmp-"));
        EXPECT_TRUE(log.hasMessage(QIB_ERR_ABORTED)) << log.dump();
    }
}

TEST_F(ZipLibTest, PasswordsAreTriedThenAskedForWithTheRepeatCount) {
    writeFile(src + "/geheim.txt", sampleText(50000, 9));
    writeFile(src + "/gross.txt", sampleText(18u << 20, 10)); // streamed: check byte from the time
    AddOptions options;
    options.encrypt = true;
    options.password = "richtig";
    // The classic method checks a password by one byte of its random header: a wrong one passes
    // for one entry in 256. The archive is made until "falsch" is refused for both entries,
    // which the asking below relies on.
    ExtractOptions wrong;
    wrong.password = "falsch";
    bool refused = false;
    // Up to 20 attempts. A round counts as refused only when the wrong password is skipped for
    // both entries.
    for (int versuch = 0; versuch < 20 && !refused; ++versuch) {
        fs::remove(archive);
        ASSERT_EQ(add(options), 2);
        fs::remove_all(restore);
        log.calls.clear();
        extract(wrong);
        refused = log.withAction(QIB_ACTION_SKIPPED).size() == 2;
    }
    ASSERT_TRUE(refused);
    log.calls.clear();
    fs::remove_all(restore);

    ExtractOptions withPassword;
    withPassword.password = "richtig";
    EXPECT_EQ(extract(withPassword), 2) << log.dump();
    EXPECT_EQ(readFile(restore + "/src/gross.txt"), sampleText(18u << 20, 10));
    // When the given password works, the callback is never asked for one.
    EXPECT_TRUE(log.withAction(QIB_ACTION_PASSWORD).empty());

    // Asked with the repeat count 2, a wrong answer, then 1, a right one: used for both.
    fs::remove_all(restore);
    log.calls.clear();
    std::vector<std::string> answers = {"falsch", "richtig"};
    // Each request gets the next answer copied into r.Text, with ErrorCode 1 set alongside it.
    // Returning false lets the extraction continue.
    log.answer = [&](CallbackRecord& r) {
        if (r.ActionCode == QIB_ACTION_PASSWORD && !answers.empty()) {
            std::strcpy(r.Text, answers.front().c_str());
            answers.erase(answers.begin());
            r.ErrorCode = 1;
        }
        return false;
    };
    ExtractOptions asking;
    asking.passwordRequests = 2;
    EXPECT_EQ(extract(asking), 2);
    const auto requests = log.withAction(QIB_ACTION_PASSWORD);
    ASSERT_EQ(requests.size(), 2u);
    // The size field of a request carries how many requests are left: 2 for the first (answered
    // wrongly), then 1.
    EXPECT_EQ(requests[0].size, 2u);
    EXPECT_EQ(requests[1].size, 1u);
    EXPECT_FALSE(requests[0].isZipAction);

    // No password given: both entries skipped with a password message.
    fs::remove_all(restore);
    log.calls.clear();
    // Without an answer, the requests get no password, so both entries are skipped and no file is
    // written.
    log.answer = nullptr;
    EXPECT_EQ(extract(asking), 0);
    EXPECT_EQ(log.withAction(QIB_ACTION_SKIPPED).size(), 2u);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_PASSWORD));
    EXPECT_FALSE(fs::exists(restore + "/src/geheim.txt"));
}

TEST_F(ZipLibTest, AddingEncryptedWithoutPasswordAsksOnceOrChangesNothing) {
    writeFile(src + "/a.txt", "a");
    writeFile(src + "/b.txt", "b");
    AddOptions options;
    options.encrypt = true;
    // With encryption asked for and no password, nothing is added and no archive is created.
    EXPECT_EQ(add(options), 0) << "no answer: nothing is stored unencrypted";
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_TRUE(log.hasMessage(QIB_ERR_PASSWORD));

    log.calls.clear();
    log.answer = [](CallbackRecord& r) {
        if (r.ActionCode == QIB_ACTION_PASSWORD) {
            std::strcpy(r.Text, "gefragt");
            r.ErrorCode = 1;
        }
        return false;
    };
    EXPECT_EQ(add(options), 2);
    const auto requests = log.withAction(QIB_ACTION_PASSWORD);
    // A single request serves both files.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].isZipAction);
    EXPECT_EQ(requests[0].error & 1, 1);
    ExtractOptions extractOptions;
    extractOptions.password = "gefragt";
    EXPECT_EQ(extract(extractOptions), 2);
}

TEST_F(ZipLibTest, ExistingFilesFollowOverwriteUpdateAndFreshen) {
    writeFile(src + "/a.txt", "archiviert");
    setModTime(src + "/a.txt", 1600000000);
    ASSERT_EQ(add(), 1);
    struct Case {
        const char* why;
        int64_t diskTime;
        ExtractOptions options;
        bool replaced;
    };
    ExtractOptions overwrite, update, freshen;
    overwrite.overwrite = true;
    update.update = true;
    freshen.freshen = true;
    // The archived time is 1600000000; files on disk at 1500000000 are older and those at
    // 1700000000 newer.
    const std::vector<Case> cases = {
        {"kept without flags", 1500000000, {}, false},
        {"overwrite replaces", 1700000000, overwrite, true},
        {"update replaces an older file", 1500000000, update, true},
        {"update keeps a newer file", 1700000000, update, false},
        {"freshen replaces an older file", 1500000000, freshen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        writeFile(restore + "/src/a.txt", "auf der Platte");
        setModTime(restore + "/src/a.txt", c.diskTime);
        log.calls.clear();
        EXPECT_EQ(extract(c.options), c.replaced ? 1 : 0);
        EXPECT_EQ(readFile(restore + "/src/a.txt"), c.replaced ? "archiviert" : "auf der Platte");
        EXPECT_EQ(log.withAction(QIB_ACTION_SKIPPED).size(), c.replaced ? 0u : 1u);
        ASSERT_EQ(log.withAction(QIB_ACTION_OVERWRITE).size(), 1u);
        // Every case makes one overwrite request. Bit 16 of its error is set exactly when the file
        // on disk is older: 1500000000 gives 1 and 1700000000 gives 0.
        EXPECT_EQ((log.withAction(QIB_ACTION_OVERWRITE)[0].error >> 16) & 1,
                  c.diskTime < 1600000000 ? 1 : 0);
    }
    fs::remove_all(restore);
    // Freshen extracts only over files that already exist, so into an empty folder it writes
    // nothing.
    EXPECT_EQ(extract(freshen), 0) << "freshen creates nothing";
    EXPECT_FALSE(fs::exists(restore + "/src/a.txt"));
}

TEST_F(ZipLibTest, FlatExtractionSelectionAndTestMode) {
    writeFile(src + "/a.txt", "a");
    writeFile(src + "/b.doc", "b");
    ASSERT_EQ(add(), 2);
    ExtractOptions flat;
    flat.dirNames = false;
    // The backslash spec selects src/a.txt only, and dirNames false drops the folder, leaving
    // a.txt at the top of restore.
    flat.specs = {"src\\*.txt"};
    EXPECT_EQ(extract(flat), 1);
    EXPECT_EQ(treeContents(restore),
              (std::vector<std::pair<std::string, std::string>>{{"a.txt", "a"}}));

    fs::remove_all(restore);
    ExtractOptions test;
    test.test = true;
    EXPECT_EQ(extract(test), 2);
    // Test mode checks both entries but does not even create the target folder.
    EXPECT_FALSE(fs::exists(restore));
}

TEST_F(ZipLibTest, DamagedDataGiveACrcReportAndNoFile) {
    writeFile(src + "/a.txt", "Inhalt der Datei, gespeichert ohne Kompression");
    AddOptions options;
    // Stored without compression, the text sits verbatim in the archive, so changing one byte of
    // it breaks the CRC.
    options.level = 0;
    ASSERT_EQ(add(options), 1);
    std::string bytes = readFile(archive);
    const auto at = bytes.find("Inhalt");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';
    writeFile(archive, bytes);

    EXPECT_EQ(extract(), 0);
    ASSERT_EQ(log.withAction(QIB_ACTION_CRC_ERROR).size(), 1u);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_CRC));
    EXPECT_FALSE(fs::exists(restore + "/src/a.txt"));

    // Answering the CRC report with ErrorCode 1 keeps the damaged file instead of discarding it.
    log.answer = [](CallbackRecord& r) {
        if (r.ActionCode == QIB_ACTION_CRC_ERROR)
            r.ErrorCode = 1; // keep it anyway
        return false;
    };
    EXPECT_EQ(extract(), 1);
    EXPECT_TRUE(fs::exists(restore + "/src/a.txt"));
}

TEST_F(ZipLibTest, DamagedArchiveIsNeverRewritten) {
    writeFile(src + "/a.txt", "a");
    // The bytes begin like an end record but are not an archive; add and delete must both refuse
    // them with a format error and leave every byte as it was.
    const std::string garbage = "PK\x05\x06 das ist kein Archiv" + randomBytes(100, 11);
    writeFile(archive, garbage);
    EXPECT_EQ(add(), 0);
    EXPECT_EQ(readFile(archive), garbage);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_FORMAT));
    EXPECT_EQ(zipDelete(archive, {"a.txt"}, log), 0);
    EXPECT_EQ(readFile(archive), garbage);
}

// A lost local header is found when the archive is to be rewritten, which it then is not; an
// update with nothing to do leaves the archive alone without looking for it.
TEST_F(ZipLibTest, LostLocalHeaderStopsARewriteOnly) {
    writeFile(src + "/a.txt", "a");
    writeFile(src + "/b.txt", "b");
    setModTime(src + "/a.txt", 1500000000);
    setModTime(src + "/b.txt", 1500000000);
    AddOptions options;
    options.update = true;
    ASSERT_EQ(add(options), 2);
    std::string bytes = readFile(archive);
    const auto name = bytes.find("src/b.txt");
    ASSERT_NE(name, std::string::npos);
    // A local header has 30 fixed bytes before the name. The first match of the name is in the
    // local header, which comes before the central directory, so name - 30 is the first signature
    // byte.
    bytes[name - 30] = 'X'; // the signature of its local header
    writeFile(archive, bytes);

    struct Case {
        const char* why;
        int64_t aTime;
        int expectedCode;
    };
    // With nothing changed, only QIB_ERR_NONE is reported. Once a.txt is newer, the rewrite finds
    // the broken header and reports a format error. Both cases return 0 and leave the archive
    // unchanged.
    for (const Case& c : {Case{"nothing changed", 1500000000, QIB_ERR_NONE},
                          Case{"a.txt changed", 1500000100, QIB_ERR_FORMAT}}) {
        SCOPED_TRACE(c.why);
        log.calls.clear();
        setModTime(src + "/a.txt", c.aTime);
        EXPECT_EQ(add(options), 0);
        EXPECT_EQ(log.messageCodes(), std::vector<int>{c.expectedCode}) << log.dump();
        EXPECT_EQ(readFile(archive), bytes);
        EXPECT_FALSE(namesBelowContain(temp / "out", ".qibtmp-"));
    }
}

TEST_F(ZipLibTest, FileThatChangesOrVanishesWhileReadIsLeftOut) {
    writeFile(src + "/a.txt", "a");
    writeFile(src + "/b.txt", "b");
    writeFile(src + "/gross.log", sampleText(20u << 20, 12)); // streamed
    bool inLargeFile = false;
    // b.txt is removed after the totals are reported, and gross.log grows after its first byte
    // report; each must be left out with QIB_ERR_CHANGED while a.txt is stored.
    log.answer = [&](CallbackRecord& r) {
        if (r.ActionCode == QIB_ACTION_TOTAL_FILES)
            fs::remove(src + "/b.txt"); // listed, but gone before it is read
        if (r.ActionCode == QIB_ACTION_FILE_START)
            inLargeFile = std::string(r.Text) == "src/gross.log";
        if (r.ActionCode == QIB_ACTION_BYTES_DONE && inLargeFile) {
            std::ofstream(src + "/gross.log", std::ios::app) << "waehrend des Lesens angehaengt";
            inLargeFile = false;
        }
        return false;
    };
    AddOptions options;
    options.dirEntries = false;
    EXPECT_EQ(add(options), 1);
    const auto codes = log.messageCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), QIB_ERR_CHANGED), 2) << log.dump();
    EXPECT_EQ(storedNames(archive), std::vector<std::string>{"src/a.txt"});
    std::string out;
    EXPECT_EQ(runCommand("unzip -tq " + shellQuoted(archive), &out), 0) << out;
}

TEST_F(ZipLibTest, MoveDeletesAddedFilesAfterSuccess) {
    writeFile(src + "/a.txt", "a");
    AddOptions options;
    options.move = true;
    ASSERT_EQ(add(options), 1);
    EXPECT_FALSE(fs::exists(src + "/a.txt"));
    ASSERT_EQ(extract(), 1);
    EXPECT_EQ(readFile(restore + "/src/a.txt"), "a");
}

// Nothing thrown inside an operation crosses the C interface: out of memory comes as
// QIB_ERR_MEMORY, any other fault as QIB_ERR_INTERNAL (before, a write error, or the end of the
// process for what is not a std::exception), and an archive being written stays as it was.
// The faults come from the callback, the one place where a test can throw inside the library:
// at the first progress report, which comes from inside the extraction of a file when the
// calling thread does the work itself (under the fault shim without threads).
TEST_F(ZipLibTest, FaultsInsideAnOperationEndItWithTheirCode) {
    writeFile(src + "/a.txt", "alt");
    writeFile(src + "/c.txt", sampleText(300000, 6));
    ASSERT_EQ(add(), 2);
    const std::string old = readFile(archive);
    writeFile(src + "/b.txt", sampleText(300000, 5));
    struct Case {
        const char* why;
        std::function<void()> fault;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"a logic fault", [] { throw std::out_of_range("Index 7"); }, QIB_ERR_INTERNAL,
         "Interner Fehler: Index 7"},
        {"not a std::exception", [] { throw 42; }, QIB_ERR_INTERNAL, "Interner Fehler"},
        {"out of memory", [] { throw std::bad_alloc(); }, QIB_ERR_MEMORY, "Zu wenig Speicher"},
    };
    for (const Case& c : cases) {
        for (const bool extracting : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (extracting ? ", extracting" : ", adding"));
            log.calls.clear();
            bool thrown = false;
            log.answer = [&](CallbackRecord& r) {
                // std::exchange returns the previous value, so the fault is thrown only at the
                // first byte report of each run. Adding b.txt and extracting c.txt (300000 bytes
                // each) both produce such a report.
                if (r.ActionCode == QIB_ACTION_BYTES_DONE && !std::exchange(thrown, true))
                    c.fault();
                return false;
            };
            EXPECT_EQ(extracting ? extract() : add(), 0);
            const std::vector<CallbackCall> messages = log.withAction(QIB_ACTION_MESSAGE);
            ASSERT_FALSE(messages.empty()) << log.dump();
            // The last message carries the fault's code and text, and the archive, the extraction
            // target and temporary files all stay as they were before the run.
            EXPECT_EQ(messages.back().error, c.code) << log.dump();
            EXPECT_EQ(messages.back().text, c.text);
            EXPECT_EQ(readFile(archive), old);
            EXPECT_FALSE(fs::exists(restore + "/src/c.txt"));
            EXPECT_FALSE(namesBelowContain(temp.path(), ".qibtmp-"));
            EXPECT_FALSE(namesBelowContain(temp.path(), ".qibunz-"));
        }
    }
}

// ctest runs the round trips, progress and stop cases again under the fault shim with
// QIB_NO_THREADS=1: every pool then does its work on the calling thread. This case proves that
// the threads were really refused there.
TEST(ZipLibWithoutThreads, ThreadsAreRefused) {
    if (std::getenv("QIB_NO_THREADS") == nullptr)
        GTEST_SKIP() << "runs under the fault shim with QIB_NO_THREADS=1";
    // When the shim refuses threads, constructing std::thread throws std::system_error.
    EXPECT_THROW(std::thread([] {}).join(), std::system_error);
}

TEST(ZipLibInterface, RefusesRecordsWithoutCheckValueAndReportsVersion) {
    EXPECT_EQ(QibZipVersion(), 180);
    EXPECT_EQ(QibUnzVersion(), 180);
    // Zero-filled records, like null pointers, are refused: each call returns 0.
    ZipCommand zip{};
    UnzipCommand unz{};
    EXPECT_EQ(QibZipExec(&zip), 0);
    EXPECT_EQ(QibUnzExec(&unz), 0);
    EXPECT_EQ(QibZipExec(nullptr), 0);
    EXPECT_EQ(QibUnzExec(nullptr), 0);
}

} // namespace
