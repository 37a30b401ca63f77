// The libraries promise that different archives may be worked on from different threads at
// the same time. Two threads each add a folder to an archive of their own and extract it
// again, several rounds, one of them encrypted; both folders hold many small files (the
// entry workers) and one large file (the part workers). Run under ThreadSanitizer by
// scripts/sanitizers.
#include "ZipLibTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

using namespace qib::ziplibtest;

namespace {

struct ArchiveJob {
    std::string password;
    unsigned seed = 0;
    TempFolder temp;
    std::vector<std::pair<std::string, std::string>> expected;
    std::vector<std::string> failures;

    void prepare() {
        for (unsigned i = 0; i < 40; ++i)
            writeFile(temp / ("src/small" + std::to_string(i) + ".txt"),
                      sampleText(2000 + 300 * i, seed + i));
        writeFile(temp / "src/large.log",
                  sampleText(17u << 20, seed)); // beyond the in-memory limit
        expected = treeContents(temp / "src");
    }

    // Runs on its own thread: gtest's assertions stay on the main thread.
    void addAndExtractRounds(int rounds) {
        for (int round = 0; round < rounds; ++round) {
            const std::string archive = temp / ("out" + std::to_string(round) + ".zip");
            const std::string restore = temp / ("restore" + std::to_string(round));
            CallbackLog addLog;
            AddOptions add;
            add.rootDir = (temp / "src");
            add.encrypt = !password.empty();
            add.password = password;
            const auto added = zipAdd(archive, {temp / "src/*.*"}, add, addLog);
            if (added != static_cast<int32_t>(expected.size()))
                failures.push_back("add round " + std::to_string(round) + ": " +
                                   std::to_string(added) + "\n" + addLog.dump());
            CallbackLog extractLog;
            ExtractOptions extract;
            extract.password = password;
            const auto extracted = unzExtract(archive, restore, extract, extractLog);
            if (extracted != static_cast<int32_t>(expected.size()))
                failures.push_back("extract round " + std::to_string(round) + ": " +
                                   std::to_string(extracted) + "\n" + extractLog.dump());
            if (treeContents(restore) != expected)
                failures.push_back("contents differ in round " + std::to_string(round));
        }
    }
};

TEST(TwoArchives, AddAndExtractOnTwoThreadsAtOnceKeepEveryContent) {
    ArchiveJob plain;
    plain.seed = 100;
    ArchiveJob encrypted;
    encrypted.seed = 200;
    encrypted.password = "Geheim 2 Threads";
    plain.prepare();
    encrypted.prepare();

    {
        std::jthread first([&] { plain.addAndExtractRounds(3); });
        std::jthread second([&] { encrypted.addAndExtractRounds(3); });
    }

    for (const ArchiveJob* job : {&plain, &encrypted})
        for (const std::string& failure : job->failures)
            ADD_FAILURE() << (job->password.empty() ? "plain: " : "encrypted: ") << failure;
}

} // namespace
