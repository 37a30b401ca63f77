// The folders below the base folder that extraction writes into. Every folder is opened
// component by component without following symbolic links, so that neither a stored name
// nor a link already on disk can lead a file outside the base folder.
#pragma once

#include "format/FileIo.h"

#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace qib::ziplib {

// The first count components as a path below the base folder, each followed by "/".
std::string joined(const std::vector<std::string>& components, size_t count);

class OutputTree {
public:
    // Opens the base folder, creating it with its parents when missing.
    bool open(const std::string& baseFolder);
    // The folder made of the first count components, created where missing; an invalid Fd
    // (errno set) when it cannot be, or when a link or a file stands in its way. The first
    // time a folder is handed out for writing, the temporary files an earlier extraction
    // left in it when it was killed are removed.
    Fd folder(const std::vector<std::string>& components, size_t count, bool create = true);

private:
    Fd base_;
    std::unordered_set<std::string> swept_; // folders below the base folder, "a/b/"
};

// Writes one file into a folder through a temporary file that takes its name only when
// complete, so that an existing file is replaced only by a whole one. The writing and the
// naming may happen on different threads, one after the other.
class OutputFileWriter {
public:
    OutputFileWriter(int folderFd, std::string name);
    ~OutputFileWriter();
    OutputFileWriter(const OutputFileWriter&) = delete;
    OutputFileWriter& operator=(const OutputFileWriter&) = delete;

    bool open();
    bool write(const uint8_t* data, size_t size);
    // Sets mode and time and closes the temporary file.
    bool finish(mode_t mode, int64_t modTime);
    // Gives the finished file its name.
    bool commit();

private:
    int folderFd_;
    std::string name_;
    std::string tempName_;
    Fd fd_;
    Fd lock_; // holds the file's lock from its creation until it has its name or is gone
    uint64_t position_ = 0;
    bool created_ = false;
    bool committed_ = false;
};

// The process's umask, read without changing it (other threads may create files).
mode_t currentUmask();
void setFolderTime(int folderFd, int64_t modTime);

} // namespace qib::ziplib
