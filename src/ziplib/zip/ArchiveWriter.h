// Writing an archive without ever changing the existing one: the new archive grows in a
// temporary file in the same folder and replaces the old one by a rename only when the whole
// operation succeeded. Unchanged entries are copied as they are.
#pragma once

#include "format/FileIo.h"
#include "format/Reporter.h"
#include "format/TickingCalls.h"
#include "format/ZipFormat.h"

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qib::ziplib {

// The archive as it is before the operation.
struct ExistingArchive {
    bool exists = false;
    Fd fd;
    struct stat status {};
    ZipDirectory directory;
    std::vector<EntryExtent> extents;
};

// Opens the archive at path and reads its central directory. A missing archive is fine
// (exists stays false); one whose directory is damaged is refused with a message.
bool openArchiveDirectory(const std::string& path, Reporter& reporter, ExistingArchive& archive);

// Reads where each entry lies (one local header per entry) and refuses, with a message, an
// archive whose entries cannot all be found or overlap: rewriting it could lose what is left.
// Only a rewrite needs this; an operation that leaves the archive alone spares the reads.
bool checkEntryExtents(const std::string& path, Reporter& reporter, ExistingArchive& archive);

// Both of the above: the archive as a rewrite needs it.
bool openExistingArchive(const std::string& path, Reporter& reporter, ExistingArchive& archive);

// The bytes a rewrite copies: the entries marked in keep.
uint64_t keptBytes(const ExistingArchive& archive, const std::vector<bool>& keep);

// Copies length bytes of inFd from offset on to out in steps that take well below 100 ms, each
// reported as bytes done (countBytes) or as a tick; false on an error or a stop.
bool copyTicking(OutputFile& out, int inFd, uint64_t offset, uint64_t length, Reporter& reporter,
                 bool countBytes);

class ArchiveWriter {
public:
    // Creates the temporary file beside the archive and removes those that operations which
    // crashed left behind. Reports and returns false on failure.
    bool create(const std::string& archivePath, Reporter& reporter);
    // A file without a name in the archive's folder, for entries staged for an update in
    // place: a crash leaves nothing behind, even after the archive was updated. Where the file
    // system has no unnamed files, a named one as create makes.
    bool createStaging(const std::string& archivePath, Reporter& reporter);
    ~ArchiveWriter();
    ArchiveWriter() = default;
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    OutputFile& output() { return *output_; }
    int fd() const { return fd_.get(); }
    void addEntry(ZipEntry entry) { entries_.push_back(std::move(entry)); }
    size_t entryCount() const { return entries_.size(); }
    const std::vector<ZipEntry>& entries() const { return entries_; }

    // Copies the entries marked in keep, in the order they lie in the file, joining
    // neighbours into one copy.
    bool copyEntries(const ExistingArchive& archive, const std::vector<bool>& keep,
                     Reporter& reporter);

    // Writes the central directory, syncs, renames over the archive and syncs the folder.
    bool commit(const std::string& comment, ExistingArchive& old, Reporter& reporter);

private:
    bool fail(Reporter& reporter, QibError code, const char* text);

    std::string archivePath_;
    std::string tempPath_;
    Fd fd_;
    std::unique_ptr<OutputFile> output_;
    std::vector<ZipEntry> entries_;
    bool committed_ = false;
    TickingCalls& calls_ = TickingCalls::shared();
};

} // namespace qib::ziplib
