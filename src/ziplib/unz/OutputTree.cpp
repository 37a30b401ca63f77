/*
 * Creates the output folders and writes each extracted file under a random temporary name in its
 * folder, giving it its real name only on commit. OutputTree opens the base folder, creating it
 * and its parents when missing, and walks each entry's path components with openat relative to it,
 * refusing symbolic links. The first time a folder is reached with create set, temporary files
 * left behind there are swept. An OutputFileWriter is opened, written, finished and then
 * committed; one destroyed before commit unlinks its temporary file.
 */
#include "unz/OutputTree.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

namespace qib::ziplib {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool makeFolders(const std::string& path) {
    size_t pos = 0;
    while (pos != std::string::npos) {
        // The search starts at pos + 1, so a leading '/' is not a separator; for "a/b/c" the parts
        // are "a", "a/b" and then "a/b/c", since substr(0, npos) takes the whole path.
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

constexpr char kTempPrefix[] = ".qibunz-";
constexpr size_t kTempPrefixLength = sizeof kTempPrefix - 1;
// Eight lowercase hex digits, as written by "%08x" in OutputFileWriter::open, so a name is 16
// characters long.
constexpr size_t kTempNameLength = kTempPrefixLength + 8;

bool isTempName(std::string_view name) {
    return name.size() == kTempNameLength && name.substr(0, kTempPrefixLength) == kTempPrefix &&
           name.find_first_not_of("0123456789abcdef", kTempPrefixLength) == std::string_view::npos;
}

// Removes the temporary files that extractions killed while writing left in a folder: files
// of our own name pattern only, and only those whose lock no running extraction holds.
void sweepTempFiles(int folderFd) {
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* listing = ::fdopendir(listFd);
    if (listing == nullptr) {
        ::close(listFd);
        return;
    }
    while (const dirent* item = ::readdir(listing)) {
        if (!isTempName(item->d_name))
            continue;
        const Fd file(
            ::openat(folderFd, item->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        // flock conflicts between separate opens even within one process, so a file that any live
        // writer has locked fails LOCK_NB and is kept.
        if (file && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, item->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace

bool OutputTree::open(const std::string& baseFolder) {
    // An empty base folder means the current directory; if it is missing, the whole path is
    // created and the open is retried once.
    const std::string path = baseFolder.empty() ? "." : baseFolder;
    base_.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!base_ && errno == ENOENT && makeFolders(path))
        base_.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return static_cast<bool>(base_);
}

std::string joined(const std::vector<std::string>& components, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i)
        (path += components[i]) += '/';
    return path;
}

Fd OutputTree::folder(const std::vector<std::string>& components, size_t count, bool create) {
    // Walking from a duplicate of base_ means replacing current never closes base_ itself.
    Fd current(::fcntl(base_.get(), F_DUPFD_CLOEXEC, 0));
    for (size_t i = 0; i < count && current; ++i) {
        const char* name = components[i].c_str();
        Fd next(::openat(current.get(), name, kFolderFlags));
        // A component that exists but is not a folder, or is a symbolic link, leaves next empty;
        // the loop then ends and an empty Fd is returned.
        if (!next && errno == ENOENT && create) {
            if (::mkdirat(current.get(), name, 0777) != 0 && errno != EEXIST)
                return Fd{};
            next.reset(::openat(current.get(), name, kFolderFlags));
        }
        current = std::move(next);
    }
    // swept_ is keyed by the joined path, for example "a/b/" for two components and "" for the
    // base, so each folder is swept at most once per OutputTree.
    if (current && create && swept_.insert(joined(components, count)).second)
        sweepTempFiles(current.get());
    return current;
}

OutputFileWriter::OutputFileWriter(int folderFd, std::string name)
    : folderFd_(folderFd), name_(std::move(name)) {}

OutputFileWriter::~OutputFileWriter() {
    if (created_ && !committed_)
        ::unlinkat(folderFd_, tempName_.c_str(), 0);
}

bool OutputFileWriter::open() {
    // A name collision (EEXIST) retries with a new random name, up to 16 times; any other error
    // fails at once.
    for (int attempt = 0; attempt < 16 && !fd_; ++attempt) {
        uint32_t random = 0;
        if (getrandom(&random, sizeof random, 0) != sizeof random)
            return false;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s%08x", kTempPrefix, random);
        tempName_ = buffer;
        fd_.reset(::openat(folderFd_, tempName_.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd_ && errno != EEXIST)
            return false;
    }
    created_ = static_cast<bool>(fd_);
    if (created_) {
        // The lock tells a sweep in another extraction that this file is being written. A
        // duplicate holds it past the close in finish(), until the file has its name.
        lock_.reset(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
        ::flock(fd_.get(), LOCK_EX | LOCK_NB);
    }
    return created_;
}

bool OutputFileWriter::write(const uint8_t* data, size_t size) {
    // Each write goes to position_, the offset just past the previous write.
    if (!writeAt(fd_.get(), data, size, position_))
        return false;
    position_ += size;
    return true;
}

// Both access and modification time become modTime in whole seconds; failures of fchmod and
// futimens are ignored, and only the close decides the result.
bool OutputFileWriter::finish(mode_t mode, int64_t modTime) {
    const struct timespec times[2] = {{static_cast<time_t>(modTime), 0},
                                      {static_cast<time_t>(modTime), 0}};
    ::fchmod(fd_.get(), mode);
    ::futimens(fd_.get(), times);
    // A file system may report a failed write only when the file is closed.
    return ::close(fd_.release()) == 0;
}

bool OutputFileWriter::commit() {
    // renameat replaces an existing file of that name; on success the lock is dropped and the
    // destructor keeps the file.
    if (::renameat(folderFd_, tempName_.c_str(), folderFd_, name_.c_str()) != 0)
        return false;
    committed_ = true;
    lock_.reset();
    return true;
}

mode_t currentUmask() {
    // Reading the mask from /proc avoids umask(), which can only report the mask by setting it;
    // 022 is used when the file or its line is missing.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

void setFolderTime(int folderFd, int64_t modTime) {
    // As in finish(), both times are set to modTime and a failure is ignored.
    const struct timespec times[2] = {{static_cast<time_t>(modTime), 0},
                                      {static_cast<time_t>(modTime), 0}};
    ::futimens(folderFd, times);
}

} // namespace qib::ziplib
