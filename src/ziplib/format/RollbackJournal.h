// The rollback journal of an update in place: before the zip library overwrites the tail of an
// archive (its central directory and end records) it saves that tail and the archive's length
// in "<archive>.qibjournal", synced with its folder. After the new tail is synced the journal is
// removed; until then a crash leaves a journal from which the old archive is put back byte for
// byte.
//
// The journal also holds the length and CRC-32 of the archive's tail as the update writes it,
// and the archive's birth time, which tells the file apart from one put in its place (inode
// numbers do not: FAT and some network shares make them anew at each mount). A journal whose
// archive already holds that tail belongs to an update that finished, and one beside another file
// (the archive was replaced since) belongs to nothing: both are just removed. So the removal need
// not be synced (a crash that brings the journal back brings back a journal that is recognised as
// done), and nothing is ever put back over an archive that is not the one the journal was written
// for.
//
// Layout (little-endian): the 96-byte header
//     0  "QIBJRNL2"           magic and format version
//     8  u64 archive length   before the update
//    16  u64 saved offset     where the saved bytes lie in the archive
//    24  u64 saved length     = archive length - saved offset
//    32  u32 CRC-32           of the saved bytes
//    36  u32 CRC-32           of the new tail: the archive's bytes from the saved offset on
//    40  u64 new length       of the archive after the update
//    48  u64 birth time       of the archive: seconds
//    56  u32                  and nanoseconds
//    60  u32 1                when the file system keeps birth times (else 0 and no birth time)
//    64  28 bytes 0           reserved
//    92  u32 CRC-32           of header bytes 0..91
// then the saved bytes. A journal is complete when its length is the header plus the saved
// length and all CRCs match; anything else is a journal whose writing was cut short, and since
// the archive is touched only after the complete journal is synced, such a journal is simply
// removed. The first version, "QIBJRNL1", had a 64-byte header with its CRC at 60 and neither
// the new tail nor the archive's identity; such a journal is still put back.
//
// The updater holds an exclusive flock on the archive from before the journal exists until
// after it is gone, so that another operation never takes a live journal for a crashed one.
#pragma once

#include "format/Reporter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qib::ziplib {

std::string journalPath(const std::string& archivePath);

enum class JournalRecovery {
    None,       // no journal
    Removed,    // a journal that did not apply was removed: incomplete, of an update that had
                // finished, or beside another archive; the archive was left as it is
    RolledBack, // the old archive was put back from a complete journal
    Busy,       // another process is updating the archive right now
    Failed      // a complete journal could not be applied (errno set); the archive is unusable
};

// What every operation on an archive does first.
JournalRecovery recoverArchive(const std::string& archivePath);

// recoverArchive with its outcome told through the reporter; false when the archive must not
// be used.
bool recoverArchive(const std::string& archivePath, Reporter& reporter);

// The CRC-32 of length bytes of fd from offset on, read in steps of 1 MiB; tick is asked after
// each and stops the reading when it answers true. Nothing on a read error or a stop.
std::optional<uint32_t> fileCrc32(int fd, uint64_t offset, uint64_t length,
                                  const std::function<bool()>& tick = {});
uint32_t continueCrc32(uint32_t crc, const uint8_t* data, size_t size);

// The journal of one update. The archive is open for writing and flock'ed by the caller.
class RollbackJournal {
public:
    // The archive after the update: its length, and the CRC-32 of its bytes from the saved
    // offset on.
    struct NewTail {
        uint64_t length = 0;
        uint32_t crc = 0;
    };
    // sync makes files durable (true on success); the updater's keeps its caller informed.
    using Sync = std::function<bool(const std::vector<int>& fds)>;
    RollbackJournal(std::string archivePath, int archiveFd, Sync sync);
    ~RollbackJournal(); // an update that neither finished nor rolled back is rolled back
    RollbackJournal(const RollbackJournal&) = delete;
    RollbackJournal& operator=(const RollbackJournal&) = delete;

    // Saves the archive's bytes from offset on, syncs the journal and its folder.
    bool begin(uint64_t offset, const NewTail& tail);
    // The new archive is synced: removes the journal, after which the old archive is gone for
    // good.
    bool finish();
    // Puts the saved bytes back, cuts the archive to its old length, syncs it, then removes the
    // journal.
    bool rollBack();

private:
    std::string archivePath_;
    std::string path_;
    int archiveFd_;
    Sync sync_;
    bool active_ = false;
};

} // namespace qib::ziplib
