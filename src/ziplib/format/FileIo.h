// Small POSIX file helpers. File names are byte strings and go to the system unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace qib::ziplib {

// Owns one file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1);
    // Gives up ownership without closing.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// Reads exactly size bytes at offset; false on a short read or an error (errno set; 0 when
// the file ended early).
bool readAt(int fd, void* buffer, size_t size, uint64_t offset);
// Reads up to size bytes from the current position, retrying interrupted and short reads;
// returns the number read (less at end of file) or -1.
ssize_t readSome(int fd, void* buffer, size_t size);
bool writeAt(int fd, const void* data, size_t size, uint64_t offset);
// The folder holding path, opened for syncing it.
Fd openParentFolder(const std::string& path);
// Syncs the folder holding path, so that a rename in it survives a crash; with sync, through
// that (a sync that keeps reporting progress).
bool syncParentFolder(const std::string& path);
bool syncParentFolder(const std::string& path, const std::function<bool(int fd)>& sync);
std::string parentFolder(const std::string& path);
std::string baseName(const std::string& path);

// Sequential writer with a position of its own; copies ranges of other files in the kernel
// where the file system allows (copy_file_range, which clones on file systems that can).
class OutputFile {
public:
    explicit OutputFile(int fd, uint64_t position = 0) : fd_(fd), position_(position) {}
    uint64_t position() const { return position_ + buffer_.size(); }
    bool write(const void* data, size_t size);
    bool write(const std::vector<uint8_t>& bytes) { return write(bytes.data(), bytes.size()); }
    // Rewrites bytes already written (a header whose sizes are known only afterwards).
    bool overwrite(uint64_t position, const std::vector<uint8_t>& bytes);
    bool copyFrom(int inFd, uint64_t offset, uint64_t length);
    // Drops everything from position on (an entry that had to be abandoned).
    bool truncateTo(uint64_t position);
    bool flush();

private:
    bool copyByReading(int inFd, uint64_t offset, uint64_t length);

    int fd_;
    uint64_t position_;
    std::vector<uint8_t> buffer_;
    bool kernelCopy_ = true;
};

} // namespace qib::ziplib
