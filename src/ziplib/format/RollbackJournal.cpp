/*
 * Guards an in-place change of an archive's tail. begin copies the archive from an offset to its
 * end into a journal file beside it, behind a CRC-checked header, and syncs the file and its
 * folder. finish deletes the journal after a successful change. rollBack, or the destructor of a
 * still-active journal, writes the saved bytes back and truncates to the old length.
 * recoverArchive deals with a journal left by a crash: it holds an exclusive flock on the archive,
 * and it discards the journal if the archive was replaced or already holds the recorded new tail;
 * otherwise it restores the old tail.
 */
#include "format/RollbackJournal.h"

#include "format/ByteOrder.h"
#include "format/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qib::ziplib {

namespace {

// Version-2 header: magic at 0, archive length 8, saved offset 16, saved length 24, saved CRC 32,
// new-tail CRC 36, new-tail length 40, birth seconds 48, nanoseconds 56, birth flag 60, and header
// CRC 92 over bytes 0 to 91. The saved bytes follow at 96.
constexpr char kMagic[8] = {'Q', 'I', 'B', 'J', 'R', 'N', 'L', '2'};
constexpr size_t kHeaderSize = 96;
constexpr size_t kHeaderCrcOffset = 92;
// The first version, still read: no new tail, no identity.
constexpr char kMagicV1[8] = {'Q', 'I', 'B', 'J', 'R', 'N', 'L', '1'};
constexpr size_t kHeaderSizeV1 = 64;
constexpr size_t kHeaderCrcOffsetV1 = 60;
constexpr size_t kCrcStep = 1 << 20;

// Which file an archive is: one put in its place was born later. Without a birth time (a file
// system that keeps none) nothing tells them apart, and the journal is trusted as before.
struct Birth {
    uint64_t seconds = 0;
    uint32_t nanoseconds = 0;
    bool operator==(const Birth&) const = default;
};

std::optional<Birth> birthOf(int fd) {
    struct statx st {};
    // AT_EMPTY_PATH with an empty name asks about fd itself. The mask check turns away file
    // systems that fill in no birth time.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &st) != 0 || (st.stx_mask & STATX_BTIME) == 0)
        return std::nullopt;
    return Birth{static_cast<uint64_t>(st.stx_btime.tv_sec), st.stx_btime.tv_nsec};
}

struct JournalHeader {
    uint64_t archiveLength = 0;
    uint64_t savedOffset = 0;
    uint64_t savedLength = 0;
    uint32_t savedCrc = 0;
    std::optional<RollbackJournal::NewTail> newTail; // not in a first-version journal
    std::optional<Birth> archiveBirth;               // nor this; nor where none is kept
    size_t size = kHeaderSize;
};

std::vector<uint8_t> encodeHeader(const JournalHeader& h) {
    std::vector<uint8_t> bytes(kHeaderSize, 0);
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    putLe64(&bytes[8], h.archiveLength);
    putLe64(&bytes[16], h.savedOffset);
    putLe64(&bytes[24], h.savedLength);
    putLe32(&bytes[32], h.savedCrc);
    putLe32(&bytes[36], h.newTail->crc);
    putLe64(&bytes[40], h.newTail->length);
    if (h.archiveBirth) {
        putLe64(&bytes[48], h.archiveBirth->seconds);
        putLe32(&bytes[56], h.archiveBirth->nanoseconds);
        // The flag tells decodeHeader that a birth time is present; otherwise bytes 48 to 63 stay
        // zero.
        putLe32(&bytes[60], 1);
    }
    putLe32(&bytes[kHeaderCrcOffset], continueCrc32(0, bytes.data(), kHeaderCrcOffset));
    return bytes;
}

// bytes holds at least kHeaderSizeV1 bytes, and kHeaderSize where available.
bool decodeHeader(const uint8_t* bytes, size_t available, JournalHeader& h) {
    const bool first = std::memcmp(bytes, kMagicV1, sizeof kMagicV1) == 0;
    if (!first && std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return false;
    h.size = first ? kHeaderSizeV1 : kHeaderSize;
    const size_t crcOffset = first ? kHeaderCrcOffsetV1 : kHeaderCrcOffset;
    // The length check comes first, so a short version-2 journal is refused before the CRC reads
    // past the bytes present.
    if (available < h.size || le32(bytes + crcOffset) != continueCrc32(0, bytes, crcOffset))
        return false;
    h.archiveLength = le64(bytes + 8);
    h.savedOffset = le64(bytes + 16);
    h.savedLength = le64(bytes + 24);
    h.savedCrc = le32(bytes + 32);
    if (!first) {
        h.newTail = RollbackJournal::NewTail{le64(bytes + 40), le32(bytes + 36)};
        if (le32(bytes + 60) == 1)
            h.archiveBirth = Birth{le64(bytes + 48), le32(bytes + 56)};
    }
    // The saved bytes must be exactly the archive's tail: length 1000 with offset 600 needs 400
    // saved bytes.
    return h.savedOffset <= h.archiveLength && h.archiveLength - h.savedOffset == h.savedLength;
}

// Reads a complete journal; false for one that is incomplete or unreadable.
bool readJournal(int fd, JournalHeader& header, std::vector<uint8_t>& saved) {
    struct stat st {};
    uint8_t bytes[kHeaderSize];
    if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < kHeaderSizeV1)
        return false;
    // A first-version journal may be shorter than 96 bytes, so only what the file holds is read.
    const size_t available = std::min(sizeof bytes, static_cast<size_t>(st.st_size));
    // The file size minus the header must equal savedLength, so a journal cut short while being
    // written is refused.
    if (!readAt(fd, bytes, available, 0) || !decodeHeader(bytes, available, header) ||
        static_cast<uint64_t>(st.st_size) - header.size != header.savedLength)
        return false;
    saved.resize(static_cast<size_t>(header.savedLength));
    return readAt(fd, saved.data(), saved.size(), header.size) &&
           continueCrc32(0, saved.data(), saved.size()) == header.savedCrc;
}

// Whether the journal has nothing to put back: the archive is not the file it was written for,
// or it already holds the tail the update wrote.
bool alreadyDone(int archiveFd, const JournalHeader& header) {
    if (header.archiveBirth) {
        const std::optional<Birth> now = birthOf(archiveFd);
        // A different birth time means another file now stands at the path. When either birth time
        // is missing, only the tail check below decides.
        if (now && !(*now == *header.archiveBirth))
            return true;
    }
    struct stat st {};
    // A completed change leaves the archive at exactly the new tail's length, with the recorded
    // CRC over the bytes from savedOffset on; anything else means it is not done.
    if (!header.newTail || ::fstat(archiveFd, &st) != 0 ||
        static_cast<uint64_t>(st.st_size) != header.newTail->length ||
        header.newTail->length < header.savedOffset)
        return false;
    const std::optional<uint32_t> crc =
        fileCrc32(archiveFd, header.savedOffset, header.newTail->length - header.savedOffset);
    return crc && *crc == header.newTail->crc;
}

bool putBack(int archiveFd, const JournalHeader& header, const std::vector<uint8_t>& saved) {
    // Writes the old bytes back, cuts off anything the change appended beyond the old length, and
    // then syncs, so the restore is on disk before the journal is removed.
    return writeAt(archiveFd, saved.data(), saved.size(), header.savedOffset) &&
           ::ftruncate(archiveFd, static_cast<off_t>(header.archiveLength)) == 0 &&
           ::fsync(archiveFd) == 0;
}

// Not synced: a journal that a crash brings back is one that no longer applies, and is taken
// for that again.
bool removeJournal(const std::string& path) {
    // A journal that is already gone counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace

std::string journalPath(const std::string& archivePath) {
    return archivePath + ".qibjournal";
}

uint32_t continueCrc32(uint32_t crc, const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(libdeflate_crc32(crc, data, size));
}

std::optional<uint32_t> fileCrc32(int fd, uint64_t offset, uint64_t length,
                                  const std::function<bool()>& tick) {
    // The buffer is never larger than length; a length of 0 returns CRC 0 without reading.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(length, kCrcStep)));
    uint32_t crc = 0;
    while (length > 0) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
        if (!readAt(fd, buffer.data(), step, offset))
            return std::nullopt;
        crc = continueCrc32(crc, buffer.data(), step);
        offset += step;
        length -= step;
        // A tick that asks to stop ends the loop with nullopt, the same result as a read error.
        if (tick && tick())
            return std::nullopt;
    }
    return crc;
}

JournalRecovery recoverArchive(const std::string& archivePath) {
    const std::string path = journalPath(archivePath);
    struct stat st {};
    // lstat also sees a symbolic link at the journal path, so such a link still leads on to the
    // checks below.
    if (::lstat(path.c_str(), &st) != 0)
        return JournalRecovery::None;
    Fd archive(::open(archivePath.c_str(), O_RDWR | O_CLOEXEC));
    if (!archive) {
        // Without the archive the journal belongs to nothing.
        if (errno == ENOENT)
            return removeJournal(path) ? JournalRecovery::Removed : JournalRecovery::Failed;
        return JournalRecovery::Failed;
    }
    // Non-blocking: while another holder has the lock, the result is Busy instead of a wait.
    if (::flock(archive.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? JournalRecovery::Busy : JournalRecovery::Failed;
    // O_NOFOLLOW makes the open fail on a symbolic link, so only a regular journal is ever read.
    Fd journal(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!journal)
        return errno == ENOENT ? JournalRecovery::None
                               : JournalRecovery::Failed; // finished meanwhile
    JournalHeader header;
    std::vector<uint8_t> saved;
    // An unreadable or incomplete journal is dropped; begin returns only after the whole journal
    // is written and synced.
    if (!readJournal(journal.get(), header, saved) || alreadyDone(archive.get(), header))
        return removeJournal(path) ? JournalRecovery::Removed : JournalRecovery::Failed;
    if (!putBack(archive.get(), header, saved) || !removeJournal(path))
        return JournalRecovery::Failed;
    return JournalRecovery::RolledBack;
}

bool recoverArchive(const std::string& archivePath, Reporter& reporter) {
    switch (recoverArchive(archivePath)) {
    case JournalRecovery::None:
    case JournalRecovery::Removed:
        return true;
    case JournalRecovery::RolledBack:
        reporter.message(QIB_ERR_NONE, 0, "Unterbrochene Änderung zurückgenommen: " + archivePath);
        return true;
    case JournalRecovery::Busy:
        reporter.message(QIB_ERR_OPEN_ARCHIVE, EWOULDBLOCK,
                         "Archiv wird gerade von einem anderen Vorgang geändert: " + archivePath);
        return false;
    case JournalRecovery::Failed:
        break;
    }
    // errno is whatever the failing step of recovery left.
    reporter.message(QIB_ERR_OPEN_ARCHIVE, errno,
                     "Unterbrochene Änderung kann nicht zurückgenommen werden: " + archivePath);
    return false;
}

RollbackJournal::RollbackJournal(std::string archivePath, int archiveFd, Sync sync)
    : archivePath_(std::move(archivePath)), path_(journalPath(archivePath_)), archiveFd_(archiveFd),
      sync_(std::move(sync)) {}

RollbackJournal::~RollbackJournal() {
    // A change that was never finished is undone when the object goes away.
    if (active_)
        rollBack();
}

bool RollbackJournal::begin(uint64_t offset, const NewTail& tail) {
    struct stat st {};
    if (::fstat(archiveFd_, &st) != 0)
        return false;
    JournalHeader header;
    header.archiveLength = static_cast<uint64_t>(st.st_size);
    // An offset beyond the end saves nothing: for archive length 500 and offset 800, savedOffset
    // is 500 and savedLength is 0.
    header.savedOffset = std::min(offset, header.archiveLength);
    header.savedLength = header.archiveLength - header.savedOffset;
    header.newTail = tail;
    header.archiveBirth = birthOf(archiveFd_);
    // The header and the saved bytes share one buffer, so the journal is written with a single
    // writeAt.
    std::vector<uint8_t> bytes(kHeaderSize + static_cast<size_t>(header.savedLength));
    if (!readAt(archiveFd_, bytes.data() + kHeaderSize, static_cast<size_t>(header.savedLength),
                header.savedOffset))
        return false;
    header.savedCrc =
        continueCrc32(0, bytes.data() + kHeaderSize, static_cast<size_t>(header.savedLength));
    const std::vector<uint8_t> head = encodeHeader(header);
    std::memcpy(bytes.data(), head.data(), kHeaderSize);

    const Fd folder = openParentFolder(path_);
    // O_EXCL fails if a journal already exists, so a leftover one is never overwritten.
    Fd journal(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!folder || !journal)
        return false;
    if (!writeAt(journal.get(), bytes.data(), bytes.size(), 0) ||
        !sync_({journal.get(), folder.get()})) {
        // Saved because unlink may change errno; the caller sees the write or sync error.
        const int error = errno;
        ::unlink(path_.c_str());
        errno = error;
        return false;
    }
    // Only from here on is there something for rollBack or the destructor to undo.
    active_ = true;
    return true;
}

bool RollbackJournal::finish() {
    // Cleared first, so the destructor does not roll back even when the unlink fails.
    active_ = false;
    return removeJournal(path_);
}

bool RollbackJournal::rollBack() {
    // Cleared first, so that a failed rollback is not retried by the destructor.
    active_ = false;
    Fd journal(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    JournalHeader header;
    std::vector<uint8_t> saved;
    // Without a readable journal the archive is left to the next operation's recovery.
    return journal && readJournal(journal.get(), header, saved) &&
           putBack(archiveFd_, header, saved) && removeJournal(path_);
}

} // namespace qib::ziplib
