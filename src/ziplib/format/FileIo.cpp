/*
 * Wraps pread, read and pwrite in loops that retry interrupted and partial transfers, and builds
 * OutputFile on them. Small writes collect in a buffer of up to 1 MiB and go out at position_ in
 * one pwrite. position_ counts only bytes already handed to the file. Because of that, each method
 * that copies a range, rewrites, truncates or writes a large block flushes first, so bytes reach
 * the file in call order. Range copies use copy_file_range until the system refuses it once, then
 * fall back to reading and writing in 1 MiB chunks.
 */
#include "format/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qib::ziplib {

namespace {
constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kCopyChunk = 1 << 20;
} // namespace

// Closes any descriptor held before taking the new one; the default of -1 only closes.
void Fd::reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

bool readAt(int fd, void* buffer, size_t size, uint64_t offset) {
    auto* p = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        // EINTR repeats the same call with nothing consumed; other errors and end of file fall
        // through to the check below.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // errno 0 tells the caller that the file was shorter than asked, not that the system
            // failed.
            if (n == 0)
                errno = 0;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

ssize_t readSome(int fd, void* buffer, size_t size) {
    auto* p = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    // Keeps reading until size bytes arrive or the file ends; an error returns -1 even if some
    // bytes were already read.
    while (got < size) {
        const ssize_t n = ::read(fd, p + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

bool writeAt(int fd, const void* data, size_t size, uint64_t offset) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A pwrite that wrote nothing sets ENOSPC, so the caller always finds a reason in
            // errno.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

std::string parentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // "/a" gives "/", "a/b" gives "a" and a bare "b" gives ".".
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool syncParentFolder(const std::string& path) {
    return syncParentFolder(path, [](int fd) { return ::fsync(fd) == 0; });
}

Fd openParentFolder(const std::string& path) {
    // O_DIRECTORY makes the open fail unless the path names a folder; the returned Fd is then
    // invalid.
    return Fd(::open(parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool syncParentFolder(const std::string& path, const std::function<bool(int fd)>& sync) {
    const Fd dir = openParentFolder(path);
    // Returns false without calling sync when the folder cannot be opened.
    return dir && sync(dir.get());
}

bool OutputFile::write(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // When the new bytes would overflow the buffer, the buffered ones go out first, so the file
    // keeps call order.
    if (buffer_.size() + size > kWriteBuffer && !flush())
        return false;
    // Writes of at least the buffer size bypass it; the buffer is empty at this point, because a
    // fuller one was flushed above.
    if (size >= kWriteBuffer) {
        if (!writeAt(fd_, p, size, position_))
            return false;
        position_ += size;
        return true;
    }
    buffer_.insert(buffer_.end(), p, p + size);
    return true;
}

bool OutputFile::flush() {
    if (buffer_.empty())
        return true;
    if (!writeAt(fd_, buffer_.data(), buffer_.size(), position_))
        return false;
    // position_ advances only after a successful write, so a failed flush keeps its bytes for
    // another attempt.
    position_ += buffer_.size();
    buffer_.clear();
    return true;
}

bool OutputFile::copyFrom(int inFd, uint64_t offset, uint64_t length) {
    // Flushing sets position_ to the real end, which is where copy_file_range writes.
    if (!flush())
        return false;
    while (length > 0 && kernelCopy_) {
        auto in = static_cast<off_t>(offset);
        auto out = static_cast<off_t>(position_);
        // Passing copies of the offsets leaves the file positions of both descriptors untouched.
        const ssize_t n = ::copy_file_range(inFd, &in, fd_, &out, length, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // These errors mean the kernel cannot copy between these files, for example across file
        // systems. kernelCopy_ stays false for every later copy, and the remainder goes through
        // copyByReading.
        if (n < 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            kernelCopy_ = false;
            break;
        }
        if (n < 0)
            return false;
        if (n == 0) {
            errno = 0; // the source ended early
            return false;
        }
        offset += static_cast<uint64_t>(n);
        position_ += static_cast<uint64_t>(n);
        length -= static_cast<uint64_t>(n);
    }
    return length == 0 || copyByReading(inFd, offset, length);
}

bool OutputFile::copyByReading(int inFd, uint64_t offset, uint64_t length) {
    // The chunk is never larger than the remaining length, so a small copy allocates only what it
    // needs.
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(length, kCopyChunk)));
    while (length > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(length, chunk.size()));
        if (!readAt(inFd, chunk.data(), n, offset) || !writeAt(fd_, chunk.data(), n, position_))
            return false;
        offset += n;
        position_ += n;
        length -= n;
    }
    return true;
}

bool OutputFile::overwrite(uint64_t position, const std::vector<uint8_t>& bytes) {
    // Flushing first makes sure the rewritten region is already in the file. position_ does not
    // change, so later writes continue at the end.
    return flush() && writeAt(fd_, bytes.data(), bytes.size(), position);
}

bool OutputFile::truncateTo(uint64_t position) {
    if (!flush())
        return false;
    // The buffer is empty after the flush, so position() now equals the new file end.
    position_ = position;
    return ::ftruncate(fd_, static_cast<off_t>(position)) == 0;
}

} // namespace qib::ziplib
