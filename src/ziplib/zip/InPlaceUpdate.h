// Updating an archive in place, so that a run costs what the change costs: the new entries
// (compressed beforehand into a staging file) and a new central directory are written where
// the old central directory began, under a rollback journal; once the new archive is durable,
// the entries it no longer lists are punched out of the file. Where holes cannot be punched, or the
// dead space would exceed a quarter of the archive, the caller rewrites the archive instead
// (ArchiveWriter).
#pragma once

#include "format/FileIo.h"
#include "format/Reporter.h"
#include "format/TickingCalls.h"
#include "zip/ArchiveWriter.h"

#include <string>
#include <vector>

namespace qib::ziplib {

class InPlaceUpdate {
public:
    // Opens the archive for writing and locks it against other updaters when an update of old
    // that keeps the entries marked in keep can go in place; false when it is to be rewritten.
    bool prepare(const std::string& archivePath, const ExistingArchive& old,
                 const std::vector<bool>& keep);

    // Writes the staged entries (added, with offsets into the staging file stagedFd of length
    // stagedLength) and the new central directory, syncs, and frees the dropped entries'
    // space. On failure or stop the old archive is put back (a failure is reported).
    bool commit(const ExistingArchive& old, const std::vector<bool>& keep,
                const std::vector<ZipEntry>& added, int stagedFd, uint64_t stagedLength,
                const std::string& comment, Reporter& reporter);

private:
    bool writeNewTail(const ExistingArchive& old, const std::vector<uint8_t>& central, int stagedFd,
                      uint64_t stagedLength, Reporter& reporter);
    void freeDeadSpace(const ExistingArchive& old, const std::vector<bool>& keep,
                       Reporter& reporter);

    std::string archivePath_;
    Fd fd_;
    TickingCalls& calls_ = TickingCalls::shared();
};

} // namespace qib::ziplib
