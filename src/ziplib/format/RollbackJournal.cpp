#include "format/RollbackJournal.h"

#include "format/ByteOrder.h"
#include "format/FileIo.h"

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

constexpr char kMagic[8] = {'Q', 'I', 'B', 'J', 'R', 'N', 'L', '1'};
constexpr size_t kHeaderSize = 64;
constexpr size_t kHeaderCrcOffset = 60;

struct JournalHeader {
    uint64_t archiveLength = 0;
    uint64_t savedOffset = 0;
    uint64_t savedLength = 0;
    uint32_t savedCrc = 0;
};

uint32_t crc32(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(libdeflate_crc32(0, data, size));
}

std::vector<uint8_t> encodeHeader(const JournalHeader& h) {
    std::vector<uint8_t> bytes(kHeaderSize, 0);
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    putLe64(&bytes[8], h.archiveLength);
    putLe64(&bytes[16], h.savedOffset);
    putLe64(&bytes[24], h.savedLength);
    putLe32(&bytes[32], h.savedCrc);
    putLe32(&bytes[kHeaderCrcOffset], crc32(bytes.data(), kHeaderCrcOffset));
    return bytes;
}

bool decodeHeader(const uint8_t* bytes, JournalHeader& h) {
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0 ||
        le32(bytes + kHeaderCrcOffset) != crc32(bytes, kHeaderCrcOffset))
        return false;
    h.archiveLength = le64(bytes + 8);
    h.savedOffset = le64(bytes + 16);
    h.savedLength = le64(bytes + 24);
    h.savedCrc = le32(bytes + 32);
    return h.savedOffset <= h.archiveLength && h.archiveLength - h.savedOffset == h.savedLength;
}

// Reads a complete journal; false for one that is incomplete or unreadable.
bool readJournal(int fd, JournalHeader& header, std::vector<uint8_t>& saved) {
    struct stat st {};
    uint8_t bytes[kHeaderSize];
    if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < kHeaderSize ||
        !readAt(fd, bytes, sizeof bytes, 0) || !decodeHeader(bytes, header) ||
        static_cast<uint64_t>(st.st_size) - kHeaderSize != header.savedLength)
        return false;
    saved.resize(static_cast<size_t>(header.savedLength));
    return readAt(fd, saved.data(), saved.size(), kHeaderSize) &&
           crc32(saved.data(), saved.size()) == header.savedCrc;
}

bool putBack(int archiveFd, const JournalHeader& header, const std::vector<uint8_t>& saved) {
    return writeAt(archiveFd, saved.data(), saved.size(), header.savedOffset) &&
           ::ftruncate(archiveFd, static_cast<off_t>(header.archiveLength)) == 0 &&
           ::fsync(archiveFd) == 0;
}

bool removeJournal(const std::string& path) {
    return (::unlink(path.c_str()) == 0 || errno == ENOENT) && syncParentFolder(path);
}

} // namespace

std::string journalPath(const std::string& archivePath) {
    return archivePath + ".qibjournal";
}

JournalRecovery recoverArchive(const std::string& archivePath) {
    const std::string path = journalPath(archivePath);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return JournalRecovery::None;
    Fd archive(::open(archivePath.c_str(), O_RDWR | O_CLOEXEC));
    if (!archive) {
        // Without the archive the journal belongs to nothing.
        if (errno == ENOENT)
            return removeJournal(path) ? JournalRecovery::Removed : JournalRecovery::Failed;
        return JournalRecovery::Failed;
    }
    if (::flock(archive.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? JournalRecovery::Busy : JournalRecovery::Failed;
    Fd journal(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!journal)
        return errno == ENOENT ? JournalRecovery::None
                               : JournalRecovery::Failed; // finished meanwhile
    JournalHeader header;
    std::vector<uint8_t> saved;
    if (!readJournal(journal.get(), header, saved))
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
    reporter.message(QIB_ERR_OPEN_ARCHIVE, errno,
                     "Unterbrochene Änderung kann nicht zurückgenommen werden: " + archivePath);
    return false;
}

RollbackJournal::RollbackJournal(std::string archivePath, int archiveFd, Sync sync)
    : archivePath_(std::move(archivePath)), path_(journalPath(archivePath_)), archiveFd_(archiveFd),
      sync_(std::move(sync)) {}

RollbackJournal::~RollbackJournal() {
    if (active_)
        rollBack();
}

bool RollbackJournal::begin(uint64_t offset) {
    struct stat st {};
    if (::fstat(archiveFd_, &st) != 0)
        return false;
    JournalHeader header;
    header.archiveLength = static_cast<uint64_t>(st.st_size);
    header.savedOffset = std::min(offset, header.archiveLength);
    header.savedLength = header.archiveLength - header.savedOffset;
    std::vector<uint8_t> bytes(kHeaderSize + static_cast<size_t>(header.savedLength));
    if (!readAt(archiveFd_, bytes.data() + kHeaderSize, static_cast<size_t>(header.savedLength),
                header.savedOffset))
        return false;
    header.savedCrc = crc32(bytes.data() + kHeaderSize, static_cast<size_t>(header.savedLength));
    const std::vector<uint8_t> head = encodeHeader(header);
    std::memcpy(bytes.data(), head.data(), kHeaderSize);

    Fd journal(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!journal)
        return false;
    if (!writeAt(journal.get(), bytes.data(), bytes.size(), 0) || !sync_(journal.get()) ||
        !syncParentFolder(path_, sync_)) {
        const int error = errno;
        ::unlink(path_.c_str());
        errno = error;
        return false;
    }
    active_ = true;
    return true;
}

bool RollbackJournal::finish() {
    active_ = false;
    return (::unlink(path_.c_str()) == 0 || errno == ENOENT) && syncParentFolder(path_, sync_);
}

bool RollbackJournal::rollBack() {
    active_ = false;
    Fd journal(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    JournalHeader header;
    std::vector<uint8_t> saved;
    // Without a readable journal the archive is left to the next operation's recovery.
    return journal && readJournal(journal.get(), header, saved) &&
           putBack(archiveFd_, header, saved) && removeJournal(path_);
}

} // namespace qib::ziplib
