#include "zip/InPlaceUpdate.h"

#include "format/RollbackJournal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qib::ziplib {

namespace {

// Data descriptor with signature and Zip64 sizes, the longest there is.
constexpr uint64_t kLongestDescriptor = 24;
// Freeing a range takes well below a millisecond; the caller hears from us between batches.
constexpr size_t kRangesPerTick = 64;

// The bytes an entry really occupies; what follows up to the next entry is dead space (a hole
// punched by an earlier update, or bytes no entry claims).
uint64_t occupiedLength(const ZipEntry& entry, const EntryExtent& extent) {
    const uint64_t end = (entry.flags & kFlagDataDescriptor) != 0
                             ? std::min(extent.end, extent.dataEnd + kLongestDescriptor)
                             : extent.dataEnd;
    return end - extent.start;
}

// Whether the file system frees ranges of this file: a punch beyond the end changes nothing
// where it works, and fails with EOPNOTSUPP where it does not (FAT, older NFS).
bool canPunchHoles(int fd, uint64_t length) {
    return ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(length),
                       1) == 0;
}

} // namespace

bool InPlaceUpdate::prepare(const std::string& archivePath, const ExistingArchive& old,
                            const std::vector<bool>& keep) {
    if (!old.exists || old.status.st_size == 0 ||
        old.extents.size() != old.directory.entries.size())
        return false;
    const uint64_t length = static_cast<uint64_t>(old.status.st_size);
    uint64_t live = 0;
    for (size_t i = 0; i < keep.size(); ++i)
        if (keep[i])
            live += occupiedLength(old.directory.entries[i], old.extents[i]);
    const uint64_t dead = old.directory.centralOffset - live;
    if (dead > length / 4)
        return false;
    fd_.reset(::open(archivePath.c_str(), O_RDWR | O_CLOEXEC));
    struct stat st {};
    // The archive must still be the one whose directory was read.
    if (!fd_ || ::fstat(fd_.get(), &st) != 0 || st.st_ino != old.status.st_ino ||
        st.st_dev != old.status.st_dev || st.st_size != old.status.st_size ||
        ::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0 || !canPunchHoles(fd_.get(), length)) {
        fd_.reset();
        return false;
    }
    archivePath_ = archivePath;
    return true;
}

bool InPlaceUpdate::commit(const ExistingArchive& old, const std::vector<bool>& keep,
                           const std::vector<ZipEntry>& added, int stagedFd, uint64_t stagedLength,
                           const std::string& comment, Reporter& reporter) {
    const uint64_t base = old.directory.centralOffset;
    std::vector<uint8_t> central;
    uint64_t count = 0;
    for (size_t i = 0; i < keep.size(); ++i)
        if (keep[i]) {
            appendCentralHeader(central, old.directory.entries[i]);
            ++count;
        }
    for (ZipEntry entry : added) {
        entry.localOffset += base;
        appendCentralHeader(central, entry);
        ++count;
    }
    const uint64_t centralSize = central.size();
    appendEndRecords(central, count, base + stagedLength, centralSize, comment);

    // The new tail as the journal records it: the staged entries, then the directory.
    const std::optional<uint32_t> stagedCrc =
        fileCrc32(stagedFd, 0, stagedLength, [&reporter] { return reporter.tick(); });
    RollbackJournal journal(archivePath_, fd_.get(), [&](const std::vector<int>& fds) {
        return calls_.sync(fds, reporter);
    });
    if (!stagedCrc ||
        !journal.begin(base, {base + stagedLength + central.size(),
                              continueCrc32(*stagedCrc, central.data(), central.size())})) {
        if (!reporter.stopRequested())
            reporter.message(QIB_ERR_WRITE, errno,
                             "Fehler beim Schreiben des Journals von " + archivePath_);
        return false;
    }
    if (!writeNewTail(old, central, stagedFd, stagedLength, reporter)) {
        const int error = errno;
        // A failed rollback leaves the journal to the next operation on the archive.
        journal.rollBack();
        if (!reporter.stopRequested())
            reporter.message(QIB_ERR_WRITE, error, "Fehler beim Schreiben von " + archivePath_);
        return false;
    }
    // From here on a crash leaves the new archive: a journal that comes back is recognised as
    // done by the tail it records, and so the dropped entries may go at once.
    if (!journal.finish()) {
        reporter.message(QIB_ERR_WRITE, errno,
                         "Journal kann nicht entfernt werden: " + archivePath_);
        return false;
    }
    freeDeadSpace(old, keep, reporter);
    return true;
}

bool InPlaceUpdate::writeNewTail(const ExistingArchive& old, const std::vector<uint8_t>& central,
                                 int stagedFd, uint64_t stagedLength, Reporter& reporter) {
    const uint64_t base = old.directory.centralOffset;
    OutputFile out(fd_.get(), base);
    return copyTicking(out, stagedFd, 0, stagedLength, reporter, false) && out.write(central) &&
           out.flush() && ::ftruncate(fd_.get(), static_cast<off_t>(out.position())) == 0 &&
           calls_.sync({fd_.get()}, reporter);
}

// Frees every dropped entry up to the next entry, so that deleted files' data cannot be read
// from the archive any more: the whole blocks are punched out, the partial blocks at either end
// (shared with a neighbour, so never a hole) are overwritten with zeros, which is what a punch
// does there too, at a fraction of its cost. A failure here costs space, not data: it is not
// reported. Nor is it synced: a range lost in a crash only leaves old data that nothing lists.
void InPlaceUpdate::freeDeadSpace(const ExistingArchive& old, const std::vector<bool>& keep,
                                  Reporter& reporter) {
    const uint64_t block = old.status.st_blksize > 0 ? uint64_t(old.status.st_blksize) : 4096;
    // A range without a whole block in it is shorter than two blocks.
    const std::vector<uint8_t> zeros(static_cast<size_t>(2 * block), 0);
    const auto zero = [&](uint64_t from, uint64_t to) {
        if (from < to)
            writeAt(fd_.get(), zeros.data(), static_cast<size_t>(to - from), from);
    };
    for (size_t i = 0; i < keep.size(); ++i) {
        if (keep[i])
            continue;
        const EntryExtent& extent = old.extents[i];
        const uint64_t firstWhole = (extent.start + block - 1) / block * block;
        const uint64_t endWhole = extent.end / block * block;
        if (firstWhole >= endWhole) {
            zero(extent.start, extent.end);
        } else {
            zero(extent.start, firstWhole);
            ::fallocate(fd_.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                        static_cast<off_t>(firstWhole), static_cast<off_t>(endWhole - firstWhole));
            zero(endWhole, extent.end);
        }
        if (i % kRangesPerTick == 0)
            reporter.tick();
    }
}

} // namespace qib::ziplib
