// Guards the promise that an archive is never damaged by its update: a process killed while
// adding leaves the old archive exactly as it was and testing clean, and the temporary file
// it left behind is removed by the next operation on that archive.
#include "ZipLibTestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qib::ziplibtest;

namespace {

std::vector<std::string> tempFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().filename().string().find(".qibtmp-") != std::string::npos)
            names.push_back(item.path().filename().string());
    return names;
}

TEST(CrashSafetyTest, KilledAddLeavesOldArchiveIntact) {
    TempFolder temp;
    const std::string src = temp / "src";
    const std::string archive = temp / "out/archiv.zip";
    fs::create_directories(temp / "out");
    writeFile(src + "/alt.txt", sampleText(100000, 1));
    CallbackLog log;
    AddOptions options;
    options.rootDir = src;
    ASSERT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), 1);
    const std::string before = readFile(archive);
    for (int i = 0; i < 4; ++i)
        writeFile(src + "/neu" + std::to_string(i) + ".bin", randomBytes(12u << 20, 10 + i));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // In the child: add, and once data flow, tell the parent and wait to be killed.
        CallbackLog childLog;
        bool told = false;
        childLog.answer = [&](CallbackRecord& r) {
            if (r.ActionCode == QIB_ACTION_BYTES_DONE && !told) {
                told = true;
                (void)!write(ready[1], "x", 1);
                pause();
            }
            return false;
        };
        zipAdd(archive, {src + "/*.*"}, options, childLog);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);

    EXPECT_EQ(readFile(archive), before);
    std::string out;
    EXPECT_EQ(runCommand("unzip -tq " + shellQuoted(archive), &out), 0) << out;
    EXPECT_EQ(tempFiles(temp / "out").size(), 1u) << "the killed process left its temporary file";

    // The next operation on the archive clears it away, and succeeds.
    EXPECT_EQ(zipAdd(archive, {src + "/*.*"}, options, log), 5);
    EXPECT_TRUE(tempFiles(temp / "out").empty());
    EXPECT_EQ(runCommand("unzip -tq " + shellQuoted(archive), &out), 0) << out;
}

} // namespace
