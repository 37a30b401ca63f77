// The rollback journal of an update in place: before the zip library overwrites the tail of an
// archive (its central directory and end records) it saves that tail and the archive's length
// in "<archive>.qibjournal", synced with its folder. After the new end record is synced the
// journal is removed; until then a crash leaves a journal from which the old archive is put
// back byte for byte.
//
// Layout (little-endian): the 64-byte header
//     0  "QIBJRNL1"           magic and format version
//     8  u64 archive length   before the update
//    16  u64 saved offset     where the saved bytes lie in the archive
//    24  u64 saved length     = archive length - saved offset
//    32  u32 CRC-32           of the saved bytes
//    36  24 bytes 0           reserved
//    60  u32 CRC-32           of header bytes 0..59
// then the saved bytes. A journal is complete when its length is 64 + saved length and both
// CRCs match; anything else is a journal whose writing was cut short, and since the archive is
// touched only after the complete journal is synced, such a journal is simply removed.
//
// The updater holds an exclusive flock on the archive from before the journal exists until
// after it is gone, so that another operation never takes a live journal for a crashed one.
#pragma once

#include "format/Reporter.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qib::ziplib {

std::string journalPath(const std::string& archivePath);

enum class JournalRecovery {
    None,       // no journal
    Removed,    // an incomplete journal was removed; the archive was never touched
    RolledBack, // the old archive was put back from a complete journal
    Busy,       // another process is updating the archive right now
    Failed      // a complete journal could not be applied (errno set); the archive is unusable
};

// What every operation on an archive does first.
JournalRecovery recoverArchive(const std::string& archivePath);

// recoverArchive with its outcome told through the reporter; false when the archive must not
// be used.
bool recoverArchive(const std::string& archivePath, Reporter& reporter);

// The journal of one update. The archive is open for writing and flock'ed by the caller.
class RollbackJournal {
public:
    // sync makes a file durable (true on success); the updater's keeps its caller informed.
    using Sync = std::function<bool(int fd)>;
    RollbackJournal(std::string archivePath, int archiveFd, Sync sync);
    ~RollbackJournal(); // an update that neither finished nor rolled back is rolled back
    RollbackJournal(const RollbackJournal&) = delete;
    RollbackJournal& operator=(const RollbackJournal&) = delete;

    // Saves the archive's bytes from offset on, syncs the journal and its folder.
    bool begin(uint64_t offset);
    // The new archive is synced: removes the journal and syncs the folder, after which the old
    // archive is gone for good.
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
