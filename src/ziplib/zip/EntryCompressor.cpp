/*
 * Produces one zip entry per source file, either as a buffer built in memory or written straight
 * into the output. CompressionPool workers take the in-memory jobs strictly in job order, and each
 * job's cost counts against a shared memory budget until the writer calls release. waitFor hands a
 * finished job to the writer, or does the job itself when no worker runs. Larger files go through
 * writeStreamed, which writes a provisional local header, pumps the data stored or in deflated
 * parts, and then patches the header or appends a data descriptor. Both paths compare the file's
 * size and times before and after reading, and give no entry on any difference.
 */
#include "zip/EntryCompressor.h"

#include "zip/Deflaters.h"
#include "zip/EntryEncryptor.h"
#include "zip/PartCompressor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <zlib.h>

namespace qib::ziplib {

namespace {

// The sum of the costs of jobs being compressed or held in memory at one time; costOf caps a
// single job at this value.
constexpr size_t kMemoryBudget = 96u << 20;
// Read size of the stored path in pumpStored.
constexpr size_t kStreamChunk = 1u << 20;
// Large files are deflated in parts of this size, up to kPartsInFlight at a time (each
// with its output: at most 32 MiB). Parts lose only the matches across their seams: 0.1 %
// in size on the benchmark's text.
constexpr size_t kPartSize = 4u << 20;
constexpr size_t kPartsInFlight = 4;
constexpr unsigned kPartThreads = 2;

// Compares size, modification time and change time to the nanosecond, so any write or metadata
// change between two fstat calls shows as a difference.
bool sameFileState(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Only regular files are accepted. A file gone since it was scanned (ENOENT) counts as changed
// rather than as a read error.
Fd openSource(AddJob& job, struct stat& before) {
    Fd fd(::open(job.source.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd || ::fstat(fd.get(), &before) != 0 || !S_ISREG(before.st_mode)) {
        job.error = errno == ENOENT ? QIB_ERR_CHANGED : QIB_ERR_READ_SOURCE;
        job.sysError = errno;
        return Fd{};
    }
    return fd;
}

// The version needed is 10 only for stored, unencrypted data. Deflated or classically encrypted
// data needs 20, and AES needs its own version.
void setFinalVersion(ZipEntry& entry) {
    entry.versionNeeded = entry.method == kMethodAes ? kAesVersionNeeded
                          : entry.method == kMethodStored && !entry.isEncrypted() ? 10
                                                                                  : 20;
}

void compressInMemory(AddJob& job, const FileDeflaters& deflaters, libdeflate_compressor* look) {
    struct stat before {};
    Fd fd = openSource(job, before);
    if (!fd)
        return;
    const auto size = static_cast<size_t>(before.st_size);
    // Reads one byte more than fstat reported, so a file that grew since then yields more than
    // size bytes and is taken as changed.
    std::vector<uint8_t> content(size + 1);
    const ssize_t got = readSome(fd.get(), content.data(), content.size());
    struct stat after {};
    if (got < 0) {
        job.error = QIB_ERR_READ_SOURCE;
        job.sysError = errno;
        return;
    }
    if (static_cast<size_t>(got) != size || ::fstat(fd.get(), &after) != 0 ||
        !sameFileState(before, after)) {
        job.error = QIB_ERR_CHANGED;
        return;
    }
    content.resize(size);

    ZipEntry entry = entryFor(job.source.name, before, job.encrypt);
    // The CRC covers the uncompressed data, so it is taken before compression and encryption
    // replace the buffer.
    entry.crc = libdeflate_crc32(0, content.data(), size);
    entry.uncompressedSize = size;
    std::vector<uint8_t> packed;
    libdeflate_compressor* compressor = deflaters.forSize(size);
    // size > 0 keeps size - 1 from wrapping. libdeflate returns 0 when its output does not fit,
    // which leaves packed empty, so the entry stays stored. Example: 1,000 bytes that deflate to
    // 1,000 or more are stored; if they deflate to 600, they are deflated.
    if (!job.store && compressor != nullptr && size > 0 &&
        worthDeflating(look, content.data(), size)) {
        // An output that does not fit in less than the input means deflate does not pay.
        packed.resize(size - 1);
        const size_t n = libdeflate_deflate_compress(compressor, content.data(), size,
                                                     packed.data(), packed.size());
        packed.resize(n);
    }
    if (!packed.empty()) {
        entry.method = kMethodDeflated;
        content = std::move(packed);
    }
    // describe runs first so that header sees the final flags and CRC. The encryption header goes
    // before the data and AES's authentication code after it, and both count in compressedSize.
    if (job.encrypt) {
        EntryEncryptor encryptor(job.encryptMethod, job.password);
        encryptor.describe(entry, false);
        const std::vector<uint8_t> header = encryptor.header(entry);
        encryptor.encrypt(content.data(), content.size());
        const std::vector<uint8_t> trailer = encryptor.trailer();
        content.insert(content.begin(), header.begin(), header.end());
        content.insert(content.end(), trailer.begin(), trailer.end());
    }
    entry.compressedSize = content.size();
    setFinalVersion(entry);
    job.entry = std::move(entry);
    job.data = std::move(content);
}

// Turns the two exceptions the work can throw into job errors, including the std::system_error the
// encryptor throws when its random source fails. Any partial data is dropped, so a failed job
// carries no data.
void compressGuarded(AddJob& job, const FileDeflaters& deflaters, libdeflate_compressor* look) {
    try {
        compressInMemory(job, deflaters, look);
    } catch (const std::bad_alloc&) {
        job.error = QIB_ERR_MEMORY;
        job.data = {};
    } catch (const std::system_error& e) {
        job.error = QIB_ERR_READ_SOURCE;
        job.sysError = e.code().value();
        job.data = {};
    }
}

} // namespace

// The compressors of one thread: libdeflate's are not shared between threads.
class JobCompressor {
public:
    // Each worker and the calling thread build their own. The look compressor is made even at
    // level 0, where forSize gives nullptr and worthDeflating is never reached.
    explicit JobCompressor(int level) : deflaters_(level), look_(makeLookCompressor()) {}

    void compress(AddJob& job) const {
        // ready is false when a compressor for the level could not be allocated; every job given
        // to this compressor then fails with a memory error.
        if (!deflaters_.ready())
            job.error = QIB_ERR_MEMORY;
        else
            compressGuarded(job, deflaters_, look_.get());
    }

private:
    FileDeflaters deflaters_;
    CompressorPtr look_;
};

namespace {

// Counts the content buffer and the deflate buffer, each about the file's size, plus 64 KiB.
// Example: a 10 MiB file costs 20 MiB + 64 KiB, while a 60 MiB file would cost 120 MiB and is
// capped at 96 MiB.
size_t costOf(const AddJob& job) {
    return std::min(kMemoryBudget,
                    2 * static_cast<size_t>(job.source.status.st_size) + (64u << 10));
}

} // namespace

ZipEntry entryFor(const std::string& name, const struct stat& status, bool encrypt) {
    ZipEntry entry;
    entry.name = name;
    // The UTF-8 flag is set only for names that are non-ASCII and valid UTF-8.
    if (!isPlainAscii(name) && isValidUtf8(name))
        entry.flags |= kFlagUtf8;
    if (encrypt)
        entry.flags |= kFlagEncrypted;
    entry.dosTime = toDosDateTime(status.st_mtime);
    entry.extra = extendedTimestampField(status.st_mtime);
    // modTime is set only when the extended timestamp field was produced.
    if (!entry.extra.empty())
        entry.modTime = status.st_mtime;
    const uint32_t dosFolder = S_ISDIR(status.st_mode) ? 0x10 : 0;
    // Puts the Unix type and permission bits in the high 16 bits and the DOS directory bit (0x10)
    // in the low ones. Example: a regular file with mode 0644 gives 0100644 << 16.
    entry.externalAttributes =
        static_cast<uint32_t>(status.st_mode & (S_IFMT | 07777)) << 16 | dosFolder;
    return entry;
}

// The callback handed to WorkerThreads wakes every waiter on changed_. It takes the mutex first,
// so a waiter between its check and its wait cannot miss the wakeup.
CompressionPool::CompressionPool(std::vector<AddJob>& jobs, int level, unsigned threads)
    : jobs_(jobs), states_(jobs.size(), State::Waiting), costs_(jobs.size(), 0), level_(level),
      workers_([this] {
          const std::lock_guard lock(mutex_);
          changed_.notify_all();
      }) {
    workers_.start(threads, [this](std::stop_token stop) { run(stop); });
}

CompressionPool::~CompressionPool() = default;

void CompressionPool::run(std::stop_token stop) {
    // Made before the lock is taken, once per worker, and kept for the worker's whole life.
    const JobCompressor compressor(level_);
    std::unique_lock lock(mutex_);
    while (true) {
        // Jobs not held in memory are left to the streaming path. Because next_ is shared, workers
        // take in-memory jobs strictly in order, and none skips ahead to a smaller job.
        while (next_ < jobs_.size() && !jobs_[next_].inMemory)
            ++next_;
        if (stop.stop_requested() || next_ >= jobs_.size())
            return;
        const size_t index = next_;
        const size_t cost = costOf(jobs_[index]);
        // A job that does not fit waits while others hold memory, but it is always admitted when
        // the budget is empty, so a capped job still runs. Example: with 80 MiB used, a 20 MiB job
        // waits until releases bring usage to 76 MiB or less. The wait also ends when another
        // worker takes the job, after which the loop re-reads next_.
        if (budgetUsed_ > 0 && budgetUsed_ + cost > kMemoryBudget) {
            changed_.wait(lock, stop, [&] {
                return next_ != index || budgetUsed_ == 0 || budgetUsed_ + cost <= kMemoryBudget;
            });
            continue;
        }
        ++next_;
        budgetUsed_ += cost;
        costs_[index] = cost;
        states_[index] = State::Busy;
        // Compression runs unlocked, so other workers and waitFor can proceed meanwhile.
        lock.unlock();
        compressor.compress(jobs_[index]);
        lock.lock();
        states_[index] = State::Done;
        changed_.notify_all();
    }
}

bool CompressionPool::waitFor(size_t index, Reporter& reporter) {
    // Without any worker, the caller compresses the job itself on its first wait, using a
    // compressor kept for later jobs.
    if (workers_.started() == 0) {
        if (!callerCompressor_)
            callerCompressor_ = std::make_unique<JobCompressor>(level_);
        callerCompressor_->compress(jobs_[index]);
        return true;
    }
    std::unique_lock lock(mutex_);
    const bool done = waitTicking(lock, changed_, reporter, [&] {
        return states_[index] == State::Done || workers_.failed();
    });
    // When the job is not done, rethrowFailure is called so that a worker's failure reaches the
    // caller.
    if (states_[index] != State::Done)
        workers_.rethrowFailure();
    return done;
}

void CompressionPool::release(size_t index) {
    {
        std::lock_guard lock(mutex_);
        // Zeroing the cost makes a second release of the same job subtract nothing.
        budgetUsed_ -= costs_[index];
        costs_[index] = 0;
        jobs_[index].data = {};
    }
    // Notifies after unlocking, so workers waiting for budget recheck their condition.
    changed_.notify_all();
}

namespace {

enum class Pump { Done, ReadFailed, WriteFailed, OutOfMemory, Stopped };

struct Pumped {
    uint64_t total = 0;
    uLong crc = 0;
};

// Hands the file on as it is, up to its end or until it has grown past `size`.
template <typename Emit, typename Progress>
Pump pumpStored(int fd, uint64_t size, Emit&& emit, Progress&& progress, Pumped& pumped) {
    std::vector<uint8_t> input(kStreamChunk);
    // Reading continues only while no more than size bytes have come, so a grown file stops one
    // chunk past size instead of being read whole, and the caller sees total != size. Example: a
    // size of 2.5 MiB reads 1, 1 and 0.5 MiB and stops on the short read; a size of exactly 1 MiB
    // needs a second read, which returns 0.
    while (pumped.total <= size) {
        const ssize_t n = readSome(fd, input.data(), input.size());
        if (n < 0)
            return Pump::ReadFailed;
        const auto got = static_cast<size_t>(n);
        pumped.total += got;
        pumped.crc = libdeflate_crc32(static_cast<uint32_t>(pumped.crc), input.data(), got);
        if (got > 0 && !emit(input.data(), got))
            return Pump::WriteFailed;
        if (progress(got))
            return Pump::Stopped;
        if (got < input.size())
            break;
    }
    return Pump::Done;
}

// Deflates the file's `size` bytes part by part on both cores. A file that ends early or
// goes on past `size` leaves pumped.total different from `size`.
template <typename Emit, typename Progress>
Pump pumpDeflated(int fd, uint64_t size, int level, Emit&& emit, Progress&& progress,
                  Reporter& reporter, Pumped& pumped) {
    PartCompressor parts(level, kPartThreads);
    uint64_t queued = 0;
    while (queued < size || parts.pending() > 0) {
        // Keeps up to four parts queued; the flag passed to submit marks the part that reaches
        // size.
        while (queued < size && parts.pending() < kPartsInFlight) {
            std::vector<uint8_t> data(
                static_cast<size_t>(std::min<uint64_t>(kPartSize, size - queued)));
            const ssize_t n = readSome(fd, data.data(), data.size());
            if (n < 0)
                return Pump::ReadFailed;
            // A short read means the file shrank. Returning Done leaves total below size, which
            // the caller treats as a change.
            if (static_cast<size_t>(n) != data.size())
                return Pump::Done; // shorter than it was
            queued += data.size();
            parts.submit(std::move(data), queued == size);
        }
        std::optional<PartCompressor::Part> part = parts.next(reporter);
        if (!part)
            return Pump::Stopped;
        if (part->outOfMemory)
            return Pump::OutOfMemory;
        // zlib's crc32_combine joins each part's CRC to the running one, weighted by the part's
        // uncompressed length, so the file's CRC needs no second pass.
        pumped.crc = crc32_combine(pumped.crc, part->crc, static_cast<z_off_t>(part->length));
        pumped.total += part->length;
        if (!emit(part->packed.data(), part->packed.size()))
            return Pump::WriteFailed;
        if (progress(part->length))
            return Pump::Stopped;
    }
    // Probes one byte past size: if the file grew, total becomes size + 1 and the entry is dropped
    // as changed.
    uint8_t more = 0;
    const ssize_t n = readSome(fd, &more, 1);
    if (n < 0)
        return Pump::ReadFailed;
    pumped.total += static_cast<uint64_t>(n);
    return Pump::Done;
}

StreamResult streamEntry(AddJob& job, bool deflate, int level, OutputFile& out, Reporter& reporter,
                         bool reportProgress) {
    struct stat before {};
    Fd fd = openSource(job, before);
    if (!fd)
        return StreamResult::Skipped;
    const auto size = static_cast<uint64_t>(before.st_size);
    // Empty files, and files whose samples do not shrink, are stored; the look compressor lives
    // for this check only.
    if (deflate && (size == 0 || !worthDeflating(makeLookCompressor().get(), fd.get(), size)))
        deflate = false;

    ZipEntry entry = entryFor(job.source.name, before, job.encrypt);
    entry.method = deflate ? kMethodDeflated : kMethodStored;
    std::optional<EntryEncryptor> encryptor;
    if (job.encrypt) {
        encryptor.emplace(job.encryptMethod, job.password);
        encryptor->describe(entry, true);
    }
    // Zip64 must be decided before any data, because the local header is written first. The test
    // uses the source size plus encryption overhead, which stored data reaches.
    const bool zip64 = size + (encryptor ? encryptor->overhead() : 0) >= kMax32;
    setFinalVersion(entry);
    // Remembered so that a dropped entry can be cut off and its header rewritten in place.
    entry.localOffset = out.position();
    // Truncating back to the header's offset restores the output; a failing truncate turns any
    // result into WriteFailed.
    const auto abandon = [&](StreamResult result) {
        return out.truncateTo(entry.localOffset) ? result : StreamResult::WriteFailed;
    };

    uint64_t written = 0;
    // Encrypts in place before writing and counts what is written, including the encryption
    // header, so written - headerSize is the size of the entry's data alone.
    const auto emit = [&](uint8_t* data, size_t n) {
        if (encryptor)
            encryptor->encrypt(data, n);
        written += n;
        return out.write(data, n);
    };
    // A true from bytesDone means stop; with reportProgress false, nothing is counted.
    const auto progress = [&](size_t n) { return reportProgress && reporter.bytesDone(n); };
    // The header is written while its sizes and CRC are still unknown, and is completed below.
    if (!out.write(localHeader(entry, zip64)))
        return StreamResult::WriteFailed;
    uint64_t headerSize = 0;
    if (encryptor) {
        const std::vector<uint8_t> header = encryptor->header(entry);
        headerSize = written = header.size();
        if (!out.write(header))
            return StreamResult::WriteFailed;
    }

    Pumped pumped;
    const Pump pump = deflate
                          ? pumpDeflated(fd.get(), size, level, emit, progress, reporter, pumped)
                          : pumpStored(fd.get(), size, emit, progress, pumped);
    switch (pump) {
    case Pump::Done:
        break;
    case Pump::ReadFailed:
        job.error = QIB_ERR_READ_SOURCE;
        job.sysError = errno;
        return abandon(StreamResult::Skipped);
    case Pump::OutOfMemory:
        job.error = QIB_ERR_MEMORY;
        return abandon(StreamResult::Skipped);
    case Pump::WriteFailed:
        return StreamResult::WriteFailed;
    case Pump::Stopped:
        return abandon(StreamResult::Stopped);
    }

    struct stat after {};
    // If the file grew, shrank or was touched since it was opened, the entry is removed and the
    // job is marked as changed.
    if (pumped.total != size || ::fstat(fd.get(), &after) != 0 || !sameFileState(before, after)) {
        job.error = QIB_ERR_CHANGED;
        return abandon(StreamResult::Skipped);
    }
    // If deflate did not shrink the data, the entry is cut off and written again stored, which
    // reopens the file. Progress is not reported a second time because those bytes were already
    // counted. The retry passes deflate as false, so there is at most one retry.
    if (deflate && written - headerSize >= pumped.total) {
        const StreamResult dropped = abandon(StreamResult::Written);
        return dropped == StreamResult::Written
                   ? streamEntry(job, false, level, out, reporter, false)
                   : dropped;
    }
    if (encryptor) {
        const std::vector<uint8_t> trailer = encryptor->trailer();
        written += trailer.size();
        if (!out.write(trailer))
            return StreamResult::WriteFailed;
    }
    // storedCrc gives 0 for AES entries.
    entry.crc = static_cast<uint32_t>(pumped.crc);
    if (encryptor)
        entry.crc = encryptor->storedCrc(entry.crc);
    entry.uncompressedSize = pumped.total;
    entry.compressedSize = written;
    // Classic encryption while streaming sets the data-descriptor flag, so the sizes and CRC
    // follow the data; otherwise the local header at localOffset is rewritten with them.
    if ((entry.flags & kFlagDataDescriptor) != 0) {
        if (!out.write(dataDescriptor(entry, zip64)))
            return StreamResult::WriteFailed;
    } else if (!out.overwrite(entry.localOffset, localHeader(entry, zip64))) {
        return StreamResult::WriteFailed;
    }
    job.entry = std::move(entry);
    return StreamResult::Written;
}

} // namespace

StreamResult writeStreamed(AddJob& job, int level, OutputFile& out, Reporter& reporter) {
    // Level 0 and jobs marked store are never deflated.
    return streamEntry(job, !job.store && level > 0, level, out, reporter, true);
}

} // namespace qib::ziplib
