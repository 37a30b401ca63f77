// An extraction that is killed leaves the temporary file it was writing. The next extraction
// into that folder removes such files: its own name pattern only, regular files only, and
// never the file of an extraction that is still running.
#include "RawZip.h"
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
        if (item.path().filename().string().rfind(".qibunz-", 0) == 0 && item.is_regular_file())
            names.push_back(item.path().filename().string());
    return names;
}

// An extraction in a child process, held while it writes its first file.
class HeldExtraction {
public:
    // Creates a pipe, then forks a child that extracts the archive and, at its first BYTES_DONE
    // callback, writes one byte and pauses indefinitely, leaving its temporary file half-written.
    // The parent blocks on the read until that byte arrives. held_ is true only if the fork
    // succeeded and the byte came through. If pipe fails, child_ stays 0, so kill() does nothing.
    HeldExtraction(const std::string& archive, const std::string& base) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            CallbackLog log;
            log.answer = [&](CallbackRecord& r) {
                if (r.ActionCode == QIB_ACTION_BYTES_DONE) {
                    (void)!write(ready[1], "x", 1);
                    pause();
                }
                return false;
            };
            unzExtract(archive, base, {}, log);
            // _exit ends the child without running the test framework's or atexit cleanup
            // inherited from the parent.
            _exit(0);
        }
        char byte = 0;
        held_ = child_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~HeldExtraction() { kill(); }
    bool held() const { return held_; }
    // SIGKILL gives the extraction no chance to remove its own temporary file, just like a killed
    // extraction. waitpid reaps the child, and resetting child_ to 0 makes later calls and the
    // destructor do nothing.
    void kill() {
        if (child_ <= 0)
            return;
        ::kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        child_ = 0;
    }

private:
    pid_t child_ = 0;
    bool held_ = false;
};

// A small extraction into the same folder must spare the held child's temporary file. Once the
// child is killed, another extraction must sweep that file, and the unfinished gross.bin must
// never appear.
TEST(TempFileSweepTest, LeftoversOfAKilledExtractionGoAndThoseOfARunningOneStay) {
    TempFolder temp;
    const std::string base = temp / "restore";
    const std::string big = temp / "gross.zip";
    const std::string small = temp / "klein.zip";
    writeFile(big, buildZip({RawEntry{"gross.bin", randomBytes(24u << 20, 1)}}));
    writeFile(small, buildZip({RawEntry{"neu.txt", "neu"}}));

    HeldExtraction running(big, base);
    ASSERT_TRUE(running.held());
    // own holds exactly the held child's temporary file name, so the later equality check shows
    // that sweep left that file alone.
    const auto own = tempFiles(base);
    ASSERT_EQ(own.size(), 1u);

    CallbackLog log;
    // Returns 1 because neu.txt is extracted while the big extraction is still held.
    EXPECT_EQ(unzExtract(small, base, {}, log), 1) << log.dump();
    EXPECT_EQ(tempFiles(base), own) << "the running extraction's file was taken away";

    running.kill();
    EXPECT_EQ(unzExtract(small, base, {}, log), 0) << log.dump(); // neu.txt exists: kept
    EXPECT_TRUE(tempFiles(base).empty());
    EXPECT_FALSE(fs::exists(base + "/gross.bin"));
}

// Only regular files named with the prefix plus exactly eight lowercase hex digits are removed,
// and only in folders the archive writes into (base and a). Folders, links, other spellings and
// folder c keep their entries.
TEST(TempFileSweepTest, OnlyOurOwnFilesInTheFoldersWrittenIntoAreRemoved) {
    TempFolder temp;
    const std::string base = temp / "restore";
    writeFile(temp / "draussen.txt", "bleibt");
    struct Case {
        std::string path; // below base
        enum { File, Folder, Link } kind;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".qibunz-0badf00d", Case::File, true},    {"a/.qibunz-12345678", Case::File, true},
        {".qibunz-0BADF00D", Case::File, false},   {".qibunz-0badf00", Case::File, false},
        {".qibunz-0badf00d1", Case::File, false},  {".qibunz-0badf00d.txt", Case::File, false},
        {"x.qibunz-0badf00d", Case::File, false},  {".qibunz-", Case::File, false},
        {".qibunz-feedbeef", Case::Folder, false}, {".qibunz-deadbeef", Case::Link, false},
        {"c/.qibunz-12345678", Case::File, false}, // a folder the archive does not write into
    };
    for (const Case& c : cases) {
        const std::string path = base + "/" + c.path;
        fs::create_directories(fs::path(path).parent_path());
        if (c.kind == Case::File)
            writeFile(path, "alt");
        else if (c.kind == Case::Folder)
            writeFile(path + "/inhalt.txt", "alt");
        else
            fs::create_symlink(temp / "draussen.txt", path);
    }
    const std::string archive = temp / "archiv.zip";
    writeFile(archive, buildZip({RawEntry{"neu.txt", "neu"}, RawEntry{"a/neu.txt", "neu"}}));
    CallbackLog log;
    EXPECT_EQ(unzExtract(archive, base, {}, log), 2) << log.dump();
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(base + "/" + c.path)), !c.removed) << c.path;
    // The link target outside base and the folder's content must survive the sweep.
    EXPECT_EQ(readFile(temp / "draussen.txt"), "bleibt");
    EXPECT_EQ(readFile(base + "/.qibunz-feedbeef/inhalt.txt"), "alt");
}

} // namespace
