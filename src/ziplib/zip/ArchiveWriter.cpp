/*
 * Opens the archive being changed and writes its replacement. The old directory is read first, and
 * each entry's extent only once a rewrite is certain. A new archive goes to a locked temporary
 * file beside the old one; kept entries are copied in runs, and commit appends the central
 * directory, syncs and renames it over the old archive. An unnamed staging file serves the
 * in-place update instead. The lock held while writing lets a later writer tell files left by a
 * crash from live ones.
 */
#include "zip/ArchiveWriter.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <system_error>
#include <unistd.h>

namespace qib::ziplib {

namespace {

// Temporary names are the archive's name, this marker and eight random characters.
// removeStaleTempFiles matches exactly that shape.
constexpr const char* kTempMarker = ".qibtmp-";
constexpr size_t kTempRandomLength = 8;
// A step of a long copy: 1 MiB takes a few milliseconds even on a slow stick's page cache.
constexpr uint64_t kCopyStep = 1 << 20;

std::string randomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Each random byte picks one of 36 characters by remainder. A name that already exists is
    // still refused by O_EXCL in create.
    uint8_t bytes[kTempRandomLength];
    // A short or failed read throws std::system_error carrying errno.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        throw std::system_error(errno, std::generic_category(), "getrandom");
    std::string suffix;
    for (uint8_t b : bytes)
        suffix += kAlphabet[b % (sizeof kAlphabet - 1)];
    return suffix;
}

// A temporary file of this archive that no running operation holds locked was left by a
// crash; it is removed.
void removeStaleTempFiles(const std::string& archivePath) {
    const std::string folder = parentFolder(archivePath);
    const std::string prefix = baseName(archivePath) + kTempMarker;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        // Only names of the exact length that carry the prefix are candidates. The archive itself
        // is shorter than any of them and is never one.
        if (name.size() != prefix.size() + kTempRandomLength ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = folder + "/" + name;
        // O_NOFOLLOW refuses to open a symbolic link, and O_NONBLOCK keeps the open from waiting
        // on a special file.
        Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        // A live writer holds LOCK_EX on its file, so this non-blocking lock fails there and that
        // file stays. A file that can be locked is removed.
        if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

} // namespace

// A missing archive returns true with exists false. An archive that is not a regular file, or that
// cannot be read or parsed, stops the operation with a message.
bool openArchiveDirectory(const std::string& path, Reporter& reporter, ExistingArchive& archive) {
    archive.fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!archive.fd) {
        if (errno == ENOENT)
            return true;
        reporter.message(QIB_ERR_OPEN_ARCHIVE, errno,
                         "Archivdatei kann nicht geöffnet werden: " + path);
        return false;
    }
    if (::fstat(archive.fd.get(), &archive.status) != 0 || !S_ISREG(archive.status.st_mode)) {
        reporter.message(QIB_ERR_OPEN_ARCHIVE, errno,
                         "Archivdatei kann nicht geöffnet werden: " + path);
        return false;
    }
    archive.exists = true;
    if (archive.status.st_size == 0)
        return true; // an empty file holds nothing that could be lost
    const auto status = readZipDirectory(
        archive.fd.get(), static_cast<uint64_t>(archive.status.st_size), archive.directory);
    if (status == DirectoryStatus::ReadError) {
        reporter.message(QIB_ERR_OPEN_ARCHIVE, errno,
                         "Archivdatei kann nicht gelesen werden: " + path);
        return false;
    }
    if (status != DirectoryStatus::Ok) {
        reporter.message(QIB_ERR_FORMAT, 0, "Archiv beschädigt, es wird nicht verändert: " + path);
        return false;
    }
    return true;
}

bool checkEntryExtents(const std::string& path, Reporter& reporter, ExistingArchive& archive) {
    // An absent archive, or one without entries, has no extents to read and passes.
    if (!archive.exists || archive.directory.entries.empty())
        return true;
    if (readEntryExtents(archive.fd.get(), archive.directory, archive.extents) !=
        ExtentStatus::Ok) {
        reporter.message(QIB_ERR_FORMAT, 0, "Archiv beschädigt, es wird nicht verändert: " + path);
        return false;
    }
    return true;
}

bool openExistingArchive(const std::string& path, Reporter& reporter, ExistingArchive& archive) {
    return openArchiveDirectory(path, reporter, archive) &&
           checkEntryExtents(path, reporter, archive);
}

// Sums the extents of the kept entries. The bounds on both vectors make the sum 0 when the extents
// were never read.
uint64_t keptBytes(const ExistingArchive& archive, const std::vector<bool>& keep) {
    uint64_t bytes = 0;
    for (size_t i = 0; i < archive.extents.size() && i < keep.size(); ++i)
        if (keep[i])
            bytes += archive.extents[i].end - archive.extents[i].start;
    return bytes;
}

// Copies in 1 MiB steps so that a long copy reports progress and can stop between steps.
// countBytes chooses byte progress or a plain tick. It returns false on a failed copy or on a
// stop, which callers tell apart with stopRequested.
bool copyTicking(OutputFile& out, int inFd, uint64_t offset, uint64_t length, Reporter& reporter,
                 bool countBytes) {
    while (length > 0) {
        const uint64_t step = std::min(length, kCopyStep);
        if (!out.copyFrom(inFd, offset, step))
            return false;
        offset += step;
        length -= step;
        if (countBytes ? reporter.bytesDone(step) : reporter.tick())
            return false;
    }
    return true;
}

bool ArchiveWriter::create(const std::string& archivePath, Reporter& reporter) {
    archivePath_ = archivePath;
    removeStaleTempFiles(archivePath);
    // Up to 16 names are tried. Only a name clash retries; any other open error ends the loop at
    // once.
    for (int attempt = 0; attempt < 16 && !fd_; ++attempt) {
        tempPath_ = archivePath + kTempMarker + randomSuffix();
        // Private from the first byte: the archive holds the files of folders that may be
        // closed to others. A replaced archive takes its old mode back at the commit.
        fd_.reset(::open(tempPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd_ && errno != EEXIST)
            break;
    }
    // The exclusive lock marks the file as live for removeStaleTempFiles while fd_ stays open.
    if (!fd_ || ::flock(fd_.get(), LOCK_EX) != 0) {
        reporter.message(QIB_ERR_TEMP, errno,
                         "Temporäre Datei kann nicht angelegt werden: " + tempPath_);
        fd_.reset();
        // tempPath_ is cleared after the message so that the destructor unlinks nothing.
        tempPath_.clear();
        return false;
    }
    output_ = std::make_unique<OutputFile>(fd_.get());
    return true;
}

bool ArchiveWriter::createStaging(const std::string& archivePath, Reporter& reporter) {
    // O_TMPFILE gives an unnamed file in the archive's folder. With tempPath_ left empty, the
    // destructor has nothing to unlink.
    fd_.reset(::open(parentFolder(archivePath).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!fd_)
        return create(archivePath, reporter);
    archivePath_ = archivePath;
    output_ = std::make_unique<OutputFile>(fd_.get());
    return true;
}

ArchiveWriter::~ArchiveWriter() {
    // The temporary file is removed unless commit has renamed it. An unnamed staging file has no
    // path and is skipped.
    if (!committed_ && !tempPath_.empty())
        ::unlink(tempPath_.c_str());
}

bool ArchiveWriter::fail(Reporter& reporter, QibError code, const char* text) {
    reporter.message(code, errno, std::string(text) + archivePath_);
    return false;
}

// Kept entries are copied in the order of their position in the old archive, and each one is given
// its new offset in the output.
bool ArchiveWriter::copyEntries(const ExistingArchive& archive, const std::vector<bool>& keep,
                                Reporter& reporter) {
    const auto& entries = archive.directory.entries;
    const auto& extents = archive.extents;
    std::vector<size_t> order;
    for (size_t i = 0; i < entries.size(); ++i)
        if (keep[i])
            order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return extents[a].start < extents[b].start; });

    size_t k = 0;
    while (k < order.size()) {
        // One run of entries that follow each other without a gap goes in one copy.
        const uint64_t runStart = extents[order[k]].start;
        const uint64_t outStart = output_->position();
        size_t last = k;
        while (last + 1 < order.size() &&
               extents[order[last]].end == extents[order[last + 1]].start)
            ++last;
        const uint64_t runEnd = extents[order[last]].end;
        if (!copyTicking(*output_, archive.fd.get(), runStart, runEnd - runStart, reporter, true))
            return reporter.stopRequested()
                       ? false
                       : fail(reporter, QIB_ERR_WRITE, "Fehler beim Kopieren der Einträge von ");
        for (size_t j = k; j <= last; ++j) {
            ZipEntry entry = entries[order[j]];
            // An entry keeps its distance from the start of its run: one at 300 in a run from 100
            // that lands at 50 in the output gets offset 250.
            entry.localOffset = outStart + (extents[order[j]].start - runStart);
            entries_.push_back(std::move(entry));
        }
        k = last + 1;
    }
    return true;
}

bool ArchiveWriter::commit(const std::string& comment, ExistingArchive& old, Reporter& reporter) {
    std::vector<uint8_t> central;
    // The central directory begins right after the last entry written, so its offset is the
    // current output position.
    const uint64_t centralOffset = output_->position();
    for (const ZipEntry& entry : entries_)
        appendCentralHeader(central, entry);
    const uint64_t centralSize = central.size();
    appendEndRecords(central, entries_.size(), centralOffset, centralSize, comment);
    if (!output_->write(central) || !output_->flush())
        return fail(reporter, QIB_ERR_WRITE, "Fehler beim Schreiben von ");
    if (old.exists)
        ::fchmod(fd_.get(), old.status.st_mode & 07777);
    // The data is synced to disk before the rename, so the rename cannot outrun the archive's
    // contents.
    if (!calls_.sync({fd_.get()}, reporter))
        return reporter.stopRequested()
                   ? false
                   : fail(reporter, QIB_ERR_WRITE, "Fehler beim Schreiben von ");
    if (::rename(tempPath_.c_str(), archivePath_.c_str()) != 0)
        return fail(reporter, QIB_ERR_WRITE, "Archiv kann nicht ersetzt werden: ");
    committed_ = true;
    // The replaced archive's blocks are freed when its last descriptor closes: seconds for
    // gigabytes, so that close ticks too.
    if (old.fd) {
        // release hands the descriptor over to the timed close, so old.fd does not close it a
        // second time.
        const int replaced = old.fd.release();
        calls_.run(reporter, [replaced] { return ::close(replaced); });
    }
    // Syncing the parent folder makes the rename itself durable.
    calls_.syncParentFolder(archivePath_, reporter);
    return true;
}

} // namespace qib::ziplib
