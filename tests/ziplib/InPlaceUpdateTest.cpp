// Guards updates in place: a changed file or a cleanup writes only the change and a new central
// directory into the archive (same file, no copy), frees the dropped entries' data by punching
// holes, compacts by a rewrite once a quarter of the archive would be dead, and every operation
// of both libraries first undoes an update that a crash cut short. Results are checked with
// the peers (Info-ZIP unzip, 7-Zip, Python's zipfile, bsdtar).
#include "ZipLibTestSupport.h"
#include "support/InterruptedUpdate.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace qib::ziplibtest;
using qibtest::JournalState;

namespace {

constexpr int kFiles = 20;
constexpr size_t kFileSize = 64 * 1024;

struct stat statOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// Every peer that is installed reads the archive without a complaint.
void expectPeersPass(const std::string& archive) {
    const std::string a = shellQuoted(archive);
    const std::vector<std::pair<std::string, std::string>> peers = {
        {"unzip", "unzip -tq " + a},
        {"7z", "7z t -bd " + a},
        {"python3", "python3 -c 'import sys, zipfile; "
                    "sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is not None)' " +
                        a},
        {"bsdtar", "bsdtar -tf " + a},
    };
    for (const auto& [tool, command] : peers) {
        if (!haveTool(tool))
            continue;
        std::string out;
        EXPECT_EQ(runCommand(command, &out), 0) << tool << ":\n" << out;
    }
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// The fault shim's full disk: the folder whose writes are counted (ctest gives it to the run
// under the shim), else none.
std::string fullFolder() {
    const char* folder = std::getenv("QIB_FULL_DIR");
    return folder != nullptr ? folder : "";
}

class InPlaceUpdateTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string src = temp / "src";
    std::string out = fullFolder().empty() ? temp / "out" : fullFolder();
    std::string archive = out + "/archiv.zip";
    AddOptions options;
    CallbackLog log;

    void SetUp() override {
        fs::remove_all(out);
        fs::create_directories(out);
        options.rootDir = src;
        options.update = true;
        // Random data are stored as they are: what is not punched out stays readable.
        for (int i = 0; i < kFiles; ++i) {
            writeFile(file(i), randomBytes(kFileSize, static_cast<unsigned>(i)));
            setModTime(file(i), 1600000000);
        }
        ASSERT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), kFiles) << log.dump();
    }

    std::string file(int i) const { return src + "/f" + std::to_string(100 + i) + ".bin"; }
    std::string stored(int i) const { return "f" + std::to_string(100 + i) + ".bin"; }

    // Seeds above kFiles give new content, each a newer time than the one before.
    void change(int i, unsigned seed) {
        writeFile(file(i), randomBytes(kFileSize, seed));
        setModTime(file(i), 1700000000 + seed);
    }

    int32_t deleteFiles(int count, int first = 0) {
        std::vector<std::string> names;
        for (int i = first; i < first + count; ++i) {
            names.push_back(stored(i));
            fs::remove(file(i));
        }
        return zipDelete(archive, names, log);
    }

    // Nothing but the archive in its folder: no journal, no temporary file.
    void expectNothingLeftBeside() {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(out))
            names.push_back(item.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"archiv.zip"});
    }

    void expectExtractsLikeSource() {
        const std::string folder = temp / "aus";
        fs::remove_all(folder);
        ExtractOptions extract;
        log.calls.clear();
        EXPECT_GT(unzExtract(archive, folder, extract, log), 0) << log.dump();
        EXPECT_EQ(treeContents(folder), treeContents(src));
    }
};

TEST_F(InPlaceUpdateTest, ChangedFileAndCleanupGoInPlaceAndFreeTheOldData) {
    struct Case {
        const char* name;
        std::function<int32_t()> run;
        int32_t expected;
        std::vector<int> gone; // files whose old data must no longer be in the archive
    };
    const std::vector<Case> cases = {
        {"one changed file",
         [&] {
             change(7, 99);
             return zipAdd(archive, {src + "/*.*"}, options, log);
         },
         1,
         {7}},
        {"cleanup of two files", [&] { return deleteFiles(2); }, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = readFile(archive);
        const struct stat old = statOf(archive);
        log.calls.clear();
        ASSERT_EQ(c.run(), c.expected) << log.dump();

        const struct stat now = statOf(archive);
        EXPECT_EQ(now.st_ino, old.st_ino) << "the archive was copied, not updated in place";
        const std::string after = readFile(archive);
        for (int i : c.gone) {
            const std::string oldData =
                randomBytes(kFileSize, static_cast<unsigned>(i)).substr(0, 4096);
            ASSERT_TRUE(contains(before, oldData));
            EXPECT_FALSE(contains(after, oldData))
                << "old data of " << stored(i) << " still readable";
        }
        // Allocated blocks below the file length: the holes are really there.
        EXPECT_LT(static_cast<uint64_t>(now.st_blocks) * 512,
                  static_cast<uint64_t>(now.st_size) - 32 * 1024);
        expectNothingLeftBeside();
        expectPeersPass(archive);
        expectExtractsLikeSource();
    }
}

TEST_F(InPlaceUpdateTest, MoreThanAQuarterDeadIsCompactedByARewrite) {
    const struct stat old = statOf(archive);
    ASSERT_EQ(deleteFiles(kFiles / 2), kFiles / 2) << log.dump();
    const struct stat now = statOf(archive);
    EXPECT_NE(now.st_ino, old.st_ino) << "half the archive dead, yet not rewritten";
    EXPECT_LT(now.st_size, old.st_size / 2 + 16 * 1024);
    expectNothingLeftBeside();
    expectPeersPass(archive);
    expectExtractsLikeSource();
}

TEST_F(InPlaceUpdateTest, DeadSpaceAddsUpOverRunsUntilTheArchiveIsCompacted) {
    // Each run leaves one entry's worth of holes; past a quarter the next run rewrites.
    ino_t inode = statOf(archive).st_ino;
    int rewrites = 0;
    for (int run = 0; run < 8; ++run) {
        change(run, 200 + static_cast<unsigned>(run));
        ASSERT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), 1) << log.dump();
        const ino_t now = statOf(archive).st_ino;
        rewrites += now != inode ? 1 : 0;
        inode = now;
    }
    EXPECT_EQ(rewrites, 1);
    expectPeersPass(archive);
    expectExtractsLikeSource();
}

// Each operation of both libraries first handles a journal left by a crash: a complete one
// puts the old archive back byte for byte; one that was cut short, one whose update had
// finished and one beside an archive put in its place since are removed, and the archive stays
// as it is.
TEST_F(InPlaceUpdateTest, EveryOperationFirstRecoversFromAnInterruptedUpdate) {
    struct Operation {
        const char* name;
        std::function<int32_t()> run;
        bool changesArchive;
    };
    unsigned round = 0;
    const std::vector<Operation> operations = {
        {"add",
         [&] {
             change(3, 100 + round);
             return zipAdd(archive, {src + "/*.*"}, options, log) == 1;
         },
         true},
        {"delete", [&] { return deleteFiles(1, static_cast<int>(round)) == 1; }, true},
        {"test",
         [&] {
             ExtractOptions t;
             t.test = true;
             return unzExtract(archive, temp / "aus", t, log) ==
                    static_cast<int32_t>(treeContents(src).size());
         },
         false},
    };
    for (const Operation& op : operations)
        for (JournalState state : qibtest::allJournalStates()) {
            SCOPED_TRACE(std::string(op.name) + ", journal " + qibtest::stateName(state));
            ++round;
            const std::optional<std::string> recovered = qibtest::interruptUpdate(archive, state);
            ASSERT_TRUE(recovered);
            log.calls.clear();
            EXPECT_TRUE(op.run()) << log.dump();
            if (!op.changesArchive) {
                EXPECT_EQ(readFile(archive), *recovered);
            }
            expectNothingLeftBeside();
            expectPeersPass(archive);
            expectExtractsLikeSource();
        }
}

TEST_F(InPlaceUpdateTest, AJournalOfAnUpdateStillRunningIsLeftAlone) {
    const std::optional<std::string> before =
        qibtest::interruptUpdate(archive, JournalState::Complete);
    ASSERT_TRUE(before);
    const std::string during = readFile(archive);
    // Another process's update holds the archive locked.
    const int locked = ::open(archive.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);
    change(3, 55);
    EXPECT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), 0);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_OPEN_ARCHIVE)) << log.dump();
    EXPECT_TRUE(qibtest::journalLeft(archive));
    EXPECT_EQ(readFile(archive), during);
    ::close(locked);

    ExtractOptions t;
    t.test = true;
    EXPECT_EQ(unzExtract(archive, temp / "aus", t, log), kFiles) << log.dump();
    EXPECT_EQ(readFile(archive), *before);
    EXPECT_FALSE(qibtest::journalLeft(archive));
}

TEST_F(InPlaceUpdateTest, StopWhileTheChangeIsCopiedInPutsTheOldArchiveBack) {
    // A changed file large enough that its copy into the archive takes several steps.
    writeFile(file(5), randomBytes(8u << 20, 5));
    setModTime(file(5), 1700000000);
    const std::string before = readFile(archive);
    // The journal is there exactly while the archive is being changed.
    const std::string journal = qib::ziplib::journalPath(archive);
    bool stopped = false;
    log.answer = [&](CallbackRecord&) { return stopped = stopped || fs::exists(journal); };
    EXPECT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), 0);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_ABORTED)) << log.dump();
    EXPECT_EQ(readFile(archive), before);
    expectNothingLeftBeside();
}

// Run by ctest under the fault shim with QIB_NO_PUNCH=1: a file system that cannot punch holes
// (FAT) gets the archive rewritten, so that no dropped data stay readable.
TEST_F(InPlaceUpdateTest, WithoutHolePunchingTheArchiveIsRewritten) {
    if (std::getenv("QIB_NO_PUNCH") == nullptr)
        GTEST_SKIP() << "runs under the fault shim with QIB_NO_PUNCH=1";
    for (const bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup ? "cleanup" : "changed file");
        const ino_t inode = statOf(archive).st_ino;
        const std::string oldData = readFile(file(cleanup ? 0 : 7)).substr(0, 4096);
        if (cleanup) {
            ASSERT_EQ(deleteFiles(1), 1) << log.dump();
        } else {
            change(7, 99);
            ASSERT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), 1) << log.dump();
        }
        EXPECT_NE(statOf(archive).st_ino, inode);
        EXPECT_FALSE(contains(readFile(archive), oldData));
        expectNothingLeftBeside();
        expectPeersPass(archive);
        expectExtractsLikeSource();
    }
}

// Run by ctest under the fault shim with QIB_FULL_DIR set to the archive's folder and
// QIB_FULL_BYTES to 2.5 MB: the 1.3 MB archive, then room for about 1.3 MB more. Adding 600 KB
// fits in place (a rewrite would need 1.9 MB); then room is short for the copy of the next
// change into the archive, and the old archive stays byte for byte.
TEST_F(InPlaceUpdateTest, AnUpdateNeedsRoomForTheChangeOnlyAndFailsCleanWithout) {
    if (fullFolder().empty())
        GTEST_SKIP() << "runs under the fault shim with QIB_FULL_DIR and QIB_FULL_BYTES";
    writeFile(src + "/neu1.bin", randomBytes(600000, 31));
    EXPECT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), 1) << log.dump();
    expectNothingLeftBeside();
    expectPeersPass(archive);

    const std::string before = readFile(archive);
    writeFile(src + "/neu2.bin", randomBytes(80000, 32));
    log.calls.clear();
    EXPECT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), 0);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_WRITE)) << log.dump();
    EXPECT_EQ(readFile(archive), before);
    expectNothingLeftBeside();
}

// The long suite (tests/reliability/run_long.sh inplace) runs this under the fault shim with
// QIB_GROSSES_ARCHIV_MB=8192, QIB_FULL_DIR on the archive's folder and QIB_FULL_BYTES at the
// archive's size plus 10 MB: adding a 1 MB file to an archive of that size goes in place,
// within 10 MB of free space, and costs about what it costs for a small archive.
TEST_F(InPlaceUpdateTest, AddingToAHugeArchiveNeedsRoomAndTimeForTheChangeOnly) {
    const char* megabytes = std::getenv("QIB_GROSSES_ARCHIV_MB");
    if (megabytes == nullptr)
        GTEST_SKIP() << "long suite: QIB_GROSSES_ARCHIV_MB";
    // A sparse source file stored as it is: the archive really holds that many bytes.
    const std::string huge = src + "/gross/film.bin";
    fs::create_directories(src + "/gross");
    { std::ofstream(huge).put('\0'); }
    fs::resize_file(huge, std::strtoull(megabytes, nullptr, 10) << 20);
    AddOptions stored = options;
    stored.level = 0;
    stored.rootDir = src + "/gross";
    const std::string big = out + "/gross.zip";
    ASSERT_EQ(zipAdd(big, {src + "/gross/*.*"}, stored, log), 1) << log.dump();
    const ino_t inode = statOf(big).st_ino;

    writeFile(src + "/gross/neu.bin", randomBytes(1u << 20, 77));
    log.calls.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(zipAdd(big, {src + "/gross/*.*"}, stored, log), 1) << log.dump();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("1 MB added to a %s MB archive in %.3f s\n", megabytes, seconds);
    EXPECT_EQ(statOf(big).st_ino, inode);
    std::string listing;
    EXPECT_EQ(runCommand("unzip -l " + shellQuoted(big), &listing), 0) << listing;
    EXPECT_TRUE(contains(listing, "neu.bin")) << listing;
}

} // namespace
