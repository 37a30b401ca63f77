// Extraction decodes and writes files on worker threads while the calling thread reports
// them: these tests hold it to the reports, their order and the files of a run that handles
// one entry after the other — with damaged entries in the middle of a batch, a stop at any
// point, and entries whose names meet.
#include "RawZip.h"
#include "ZipLibTestSupport.h"

#include <gtest/gtest.h>

using namespace qib::ziplibtest;

namespace {

enum class Kind { Good, WrongCrc, BrokenDeflate, Unsafe };

struct Planned {
    std::string name;
    Kind kind;
};

// Every report about an entry, without progress, as "action name".
std::vector<std::string> entryReports(const CallbackLog& log) {
    std::vector<std::string> out;
    for (const CallbackCall& c : log.calls)
        if (c.action == QIB_ACTION_FILE_START || c.action == QIB_ACTION_SKIPPED ||
            c.action == QIB_ACTION_CRC_ERROR || c.action == QIB_ACTION_OVERWRITE)
            out.push_back(std::to_string(c.action) + " " + c.text);
    return out;
}

class ExtractOrderTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string archive = temp / "archiv.zip";
    std::string restore = temp / "restore";
    CallbackLog log;
    std::vector<Planned> plan;

    // Sixty files in two folders, some of them damaged, each already on disk as "alt".
    void SetUp() override {
        std::vector<RawEntry> entries;
        for (int i = 0; i < 60; ++i) {
            const Kind kind = i == 7 || i == 33 ? Kind::WrongCrc
                              : i == 21         ? Kind::BrokenDeflate
                              : i == 45         ? Kind::Unsafe
                                                : Kind::Good;
            const std::string name = kind == Kind::Unsafe
                                         ? "../aussen.txt"
                                         : (i < 30 ? "a/" : "b/") + std::to_string(i) + ".txt";
            plan.push_back({name, kind});
            RawEntry entry(
                name, sampleText(1000 + static_cast<size_t>(i) * 3000, static_cast<unsigned>(i)),
                8);
            if (kind == Kind::WrongCrc)
                entry.crc = 12345;
            if (kind == Kind::BrokenDeflate) {
                entry.plain = std::string(4000, '\xff');
                entry.compress = false;
                entry.uncompressedSize = 9000;
            }
            entries.push_back(entry);
            if (kind != Kind::Unsafe)
                writeFile(restore + "/" + name, "alt");
        }
        writeFile(archive, buildZip(entries));
    }

    int32_t extract() {
        ExtractOptions options;
        options.overwrite = true;
        return unzExtract(archive, restore, options, log);
    }
};

TEST_F(ExtractOrderTest, DamagedEntriesInABatchAreReportedInTurnAndReplaceNothing) {
    EXPECT_EQ(extract(), 56) << log.dump();

    std::vector<std::string> expected;
    for (const Planned& p : plan) {
        const std::string name = p.name;
        if (p.kind == Kind::Unsafe) {
            expected.push_back("11 " + name);
            continue;
        }
        expected.push_back("10 " + name);
        expected.push_back("1 " + name);
        if (p.kind == Kind::WrongCrc)
            expected.push_back("9 " + name);
        if (p.kind != Kind::Good)
            expected.push_back("11 " + name);
    }
    EXPECT_EQ(entryReports(log), expected);

    for (const Planned& p : plan) {
        if (p.kind != Kind::Unsafe) {
            EXPECT_EQ(readFile(restore + "/" + p.name) == "alt", p.kind != Kind::Good) << p.name;
        }
    }
    EXPECT_FALSE(fs::exists(temp / "aussen.txt"));
    EXPECT_FALSE(namesBelowContain(restore, ".qibunz-"));
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.back().action, QIB_ACTION_BATCH_END);
}

TEST_F(ExtractOrderTest, AStopAnywhereEndsAtOnceAndLeavesNoTemporaryFile) {
    struct Case {
        const char* why;
        int action;
        int occurrence; // the n-th report of that action stops
    };
    const std::vector<Case> cases = {
        {"first file start", QIB_ACTION_FILE_START, 1},
        {"file start in the middle", QIB_ACTION_FILE_START, 25},
        {"overwrite question in the middle", QIB_ACTION_OVERWRITE, 40},
        {"progress", QIB_ACTION_BYTES_DONE, 3},
        {"a damaged entry's report", QIB_ACTION_SKIPPED, 1},
        {"CRC question", QIB_ACTION_CRC_ERROR, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(restore);
        for (const Planned& p : plan)
            if (p.kind != Kind::Unsafe)
                writeFile(restore + "/" + p.name, "alt");
        log.calls.clear();
        int seen = 0;
        size_t stoppedAt = 0;
        log.answer = [&](CallbackRecord& r) {
            if (r.ActionCode != c.action || ++seen != c.occurrence)
                return false;
            stoppedAt = log.calls.size();
            return true;
        };
        const int32_t done = extract();

        ASSERT_GT(stoppedAt, 0u) << log.dump();
        // After the stop only the reason.
        std::vector<int> after;
        for (size_t i = stoppedAt; i < log.calls.size(); ++i)
            after.push_back(log.calls[i].action);
        EXPECT_EQ(after, (std::vector<int>{QIB_ACTION_MESSAGE})) << log.dump();
        EXPECT_TRUE(log.hasMessage(QIB_ERR_ABORTED));
        EXPECT_FALSE(namesBelowContain(restore, ".qibunz-"));
        // Exactly the files reported as started before the stop, and done, were replaced.
        int replaced = 0;
        for (const Planned& p : plan)
            if (p.kind != Kind::Unsafe && readFile(restore + "/" + p.name) != "alt")
                ++replaced;
        EXPECT_EQ(replaced, done);
        EXPECT_LE(static_cast<size_t>(done), log.withAction(QIB_ACTION_FILE_START).size());
    }
}

TEST(ExtractNamesMeetTest, LaterEntriesSeeTheFilesOfEarlierOnes) {
    TempFolder temp;
    const std::string archive = temp / "archiv.zip";
    const std::string restore = temp / "restore";
    std::vector<RawEntry> entries = {{"doppelt.txt", "eins"},
                                     {"x", "eine Datei"},
                                     {"füll.txt", "f"},
                                     {"doppelt.txt", "zwei"},
                                     {"x/y.txt", "darunter"}};
    writeFile(archive, buildZip(entries));
    CallbackLog log;
    EXPECT_EQ(unzExtract(archive, restore, {}, log), 3) << log.dump();
    // The second "doppelt.txt" finds the first on disk and is asked about; kept by default.
    ASSERT_EQ(log.withAction(QIB_ACTION_OVERWRITE).size(), 1u) << log.dump();
    EXPECT_EQ(log.withAction(QIB_ACTION_OVERWRITE)[0].text, "doppelt.txt");
    EXPECT_EQ(readFile(restore + "/doppelt.txt"), "eins");
    // "x" is a file by the time "x/y.txt" wants it as a folder.
    EXPECT_EQ(readFile(restore + "/x"), "eine Datei");
    const auto skipped = log.withAction(QIB_ACTION_SKIPPED);
    ASSERT_EQ(skipped.size(), 2u) << log.dump();
    EXPECT_EQ(skipped[1].text, "x/y.txt");
    EXPECT_EQ(skipped[1].size, static_cast<uint32_t>(QIB_SKIP_WRITE));
}

} // namespace
