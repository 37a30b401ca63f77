/*
 * Adds files to an archive by scanning the sources, picking the files to take by the update,
 * freshen and date options, and resolving passwords. It then either stages the new entries for an
 * in-place update or writes a whole new archive that first copies the kept entries. A pool of two
 * threads compresses small files while the main loop writes entries in job order. Each stop or
 * failure returns 0, and sources are removed for a move only after the commit succeeds.
 */
#include "zip/AddOperation.h"

#include "format/ArchiveNames.h"
#include "format/DosTime.h"
#include "format/RecordText.h"
#include "format/RollbackJournal.h"
#include "zip/ArchiveWriter.h"
#include "zip/EntryCompressor.h"
#include "zip/FileScanner.h"
#include "zip/InPlaceUpdate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <unistd.h>
#include <unordered_map>

namespace qib::ziplib {

namespace {

// Worker threads of the compression pool. Files above the in-memory limit are compressed by
// writeStreamed on the writing thread instead.
constexpr unsigned kCompressionThreads = 2;
// Longest password taken from a callback answer; longer text is cut at this length.
constexpr size_t kMaxPasswordLength = 80;

// Lowers only ASCII letters and leaves all other bytes, such as those of UTF-8 names, unchanged.
std::string lowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return s;
}

// ".gif:.png:.z" -> {".gif", ".png", ".z"}
std::set<std::string> storeSuffixes(const char* list) {
    std::set<std::string> suffixes;
    const std::string all = lowerAscii(text(list));
    size_t pos = 0;
    while (pos < all.size()) {
        // Colon, semicolon and comma all separate. Empty pieces from doubled separators are
        // dropped and a missing dot is added, so "gif;;PNG" gives {".gif", ".png"}.
        size_t end = all.find_first_of(":;,", pos);
        if (end == std::string::npos)
            end = all.size();
        std::string suffix = all.substr(pos, end - pos);
        if (!suffix.empty())
            suffixes.insert(suffix.front() == '.' ? suffix : "." + suffix);
        // pos steps past the separator. After the last piece it lands beyond the end, and the loop
        // stops.
        pos = end + 1;
    }
    return suffixes;
}

bool hasStoreSuffix(const std::string& path, const std::set<std::string>& suffixes) {
    // find_last_of returns npos without a slash, and npos + 1 wraps to 0, so the whole path is the
    // name. Only the last dot counts: "a.tar.GZ" matches ".gz".
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const auto dot = name.find_last_of('.');
    return dot != std::string::npos && suffixes.count(lowerAscii(name.substr(dot))) > 0;
}

// The archived copy's time in UTC when it has one, so that a change to or from summer time
// does not make every file look new; the DOS time otherwise.
bool isNewer(const struct stat& file, const ZipEntry& archived) {
    if (archived.modTime)
        return file.st_mtime > *archived.modTime;
    return toDosDateTime(file.st_mtime).packed() > archived.dosTime.packed();
}

// "mm dd yy" as local midnight; years below 80 are in this century.
std::optional<time_t> fromDate(const ZipCommand& command) {
    if (command.AddFromDate == 0)
        return std::nullopt;
    // The date text is taken from AddFrom's full fixed size, so it needs no terminating null.
    const std::string s(command.AddFrom, sizeof command.AddFrom);
    struct tm day {};
    int month = 0, mday = 0, year = 0;
    // Each field takes at most two digits: "12 31 99" gives 31 December 1999, and "01 05 24" gives
    // tm_year 124, that is 5 January 2024.
    if (std::sscanf(s.c_str(), "%2d %2d %2d", &month, &mday, &year) != 3)
        return std::nullopt;
    day.tm_year = year < 80 ? year + 100 : year;
    day.tm_mon = month - 1;
    day.tm_mday = mday;
    // A value of -1 lets mktime decide whether summer time was in force on that day.
    day.tm_isdst = -1;
    return mktime(&day);
}

class AddOperation {
public:
    // The level is clamped to 0 to 9, and level 0 stores every file.
    AddOperation(const ZipCommand& command, Reporter& reporter)
        : command_(command), reporter_(reporter), archivePath_(text(command.ZipFileName)),
          level_(std::clamp(command.CompLevel, 0, 9)),
          encryptMethod_(command.EncryptMethod == QIB_ENCRYPT_AES256 ? QIB_ENCRYPT_AES256
                                                                     : QIB_ENCRYPT_CLASSIC) {}

    int32_t run();

private:
    bool selectJobs(const std::vector<SourceFile>& files);
    bool resolvePasswords();
    void addFolderEntries(ArchiveWriter& writer);
    bool writeJobs(ArchiveWriter& writer, int32_t& added);
    bool reportSkipped(const AddJob& job);
    int32_t aborted();

    // Held by reference, so the command must outlive the operation. Its Specs are indexed by each
    // source file's item.
    const ZipCommand& command_;
    Reporter& reporter_;
    std::string archivePath_;
    int level_;
    QibEncryptMethod encryptMethod_; // unknown values as the classic method, as callers before it
    ExistingArchive old_;
    // One flag per old entry, in directory order. It is cleared for each entry a job replaces, and
    // only flagged entries are copied or kept.
    std::vector<bool> keep_;
    // Kept in scan order, which is also the order in which entries are written.
    std::vector<AddJob> jobs_;
};

// Reports the stop, closes the batch for the caller and returns 0, so no files count as added.
int32_t AddOperation::aborted() {
    reporter_.message(QIB_ERR_ABORTED, 0, "Vorgang abgebrochen: " + archivePath_);
    reporter_.batchEnd();
    return 0;
}

bool AddOperation::selectJobs(const std::vector<SourceFile>& files) {
    // Maps each stored name to its index. With duplicate names emplace keeps the first, so only
    // that entry is matched and replaced.
    std::unordered_map<std::string, size_t> archived;
    for (size_t i = 0; i < old_.directory.entries.size(); ++i)
        archived.emplace(old_.directory.entries[i].name, i);
    keep_.assign(old_.directory.entries.size(), true);

    // Update wins when both it and freshen are set. Update takes new files and newer ones, freshen
    // only newer files already archived, and plain add takes all; in every mode a from-date then
    // drops files older than it.
    const bool update = command_.AddUpdate != 0;
    const bool freshen = command_.AddFreshen != 0 && !update;
    const auto since = fromDate(command_);
    const auto suffixes = storeSuffixes(command_.StoreSuffixes);
    // One allocation: growing a vector of 70,000 jobs would hold two copies at its peak.
    jobs_.reserve(files.size());
    for (const SourceFile& file : files) {
        const auto found = archived.find(file.name);
        const bool exists = found != archived.end();
        // A file missing from the archive counts as newer, so update adds it.
        const bool newer = !exists || isNewer(file.status, old_.directory.entries[found->second]);
        bool take = freshen ? exists && newer : update ? newer : true;
        if (since && file.status.st_mtime < *since)
            take = false;
        if (!take)
            continue;
        // The old entry with this name is left out of the result, and the job's entry takes its
        // place.
        if (exists)
            keep_[found->second] = false;
        AddJob job;
        job.source = file;
        // A file is stored without compression when the level is 0 or its name ends in a listed
        // suffix.
        job.store = level_ == 0 || hasStoreSuffix(file.path, suffixes);
        // Files up to kInMemoryLimit are compressed into memory by the pool; larger files are
        // streamed.
        job.inMemory = static_cast<uint64_t>(file.status.st_size) <= kInMemoryLimit;
        job.encrypt = command_.Specs[file.item].Encrypt != 0;
        job.encryptMethod = encryptMethod_;
        jobs_.push_back(std::move(job));
    }
    // False when nothing was selected. run reports that as nothing new and returns before the
    // archive is read further.
    return !jobs_.empty();
}

// The item's password, else the command's, else one asked for once through the callback.
bool AddOperation::resolvePasswords() {
    // Holds the one answer shared by every job that has neither its own nor the command's
    // password. The caller is therefore asked at most once per add.
    std::string asked;
    for (AddJob& job : jobs_) {
        if (!job.encrypt)
            continue;
        job.password = text(command_.Specs[job.source.item].Password);
        if (job.password.empty())
            job.password = text(command_.Password);
        if (job.password.empty() && asked.empty()) {
            // No text goes with the request: a callback that leaves the record alone must not
            // make the text the password.
            if (reporter_.ask(QIB_ACTION_PASSWORD, 1, 1, {}))
                return false;
            const CallbackRecord& answer = reporter_.answer();
            // Only ErrorCode 1 carries a password. Any other answer leaves asked empty, and the
            // add fails with a message.
            if (answer.ErrorCode == 1)
                asked.assign(answer.Text, strnlen(answer.Text, kMaxPasswordLength));
            if (asked.empty()) {
                reporter_.message(QIB_ERR_PASSWORD, 0,
                                  "Kein Passwort zum Verschlüsseln angegeben: " + archivePath_);
                return false;
            }
        }
        if (job.password.empty())
            job.password = asked;
    }
    return true;
}

// The folders of the added files get one directory entry each, unless the archive has it.
void AddOperation::addFolderEntries(ArchiveWriter& writer) {
    // Either option suppresses folder entries altogether.
    if (command_.NoDirEntries != 0 || command_.NoDirNames != 0)
        return;
    // Starts with the archived names and grows with each folder written. Many jobs in one folder
    // therefore give a single entry, and a folder the archive already has gives none.
    std::set<std::string> present;
    for (const ZipEntry& entry : old_.directory.entries)
        present.insert(entry.name);
    for (const AddJob& job : jobs_) {
        const std::string folder = storedFolder(job.source.name);
        if (folder.empty() || !present.insert(folder).second)
            continue;
        struct stat st {};
        // The folder's own status supplies the entry's time and mode. A folder that is gone, or
        // has been replaced by a non-folder since the scan, is skipped silently.
        if (::stat(job.source.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        ZipEntry entry = entryFor(folder, st, false);
        // A folder entry has no data, so only its local header is written, at the current
        // position. A failed write ends the folder entries without a message.
        entry.localOffset = writer.output().position();
        entry.versionNeeded = 20;
        if (!writer.output().write(localHeader(entry, false)))
            return;
        writer.addEntry(std::move(entry));
    }
}

// Returns the reporter's answer, where true means the caller asked to stop. Any error other than
// changed or memory is worded as unreadable.
bool AddOperation::reportSkipped(const AddJob& job) {
    const char* why = job.error == QIB_ERR_CHANGED
                          ? "Datei wurde während des Lesens geändert oder entfernt: "
                      : job.error == QIB_ERR_MEMORY ? "Zu wenig Speicher für: "
                                                    : "Datei kann nicht gelesen werden: ";
    return reporter_.message(job.error, job.sysError, why + job.source.path);
}

// Writes the jobs in order. An in-memory job waits until the pool has finished job i, then its
// header and compressed data are written and its buffer is released; a larger job is compressed
// and written here. Only jobs written in full reach the directory and the added count.
bool AddOperation::writeJobs(ArchiveWriter& writer, int32_t& added) {
    CompressionPool pool(jobs_, level_, kCompressionThreads);
    OutputFile& out = writer.output();
    for (size_t i = 0; i < jobs_.size(); ++i) {
        AddJob& job = jobs_[i];
        const auto size = static_cast<uint64_t>(job.source.status.st_size);
        if (job.inMemory) {
            if (!pool.waitFor(i, reporter_))
                return false;
            // A failed job still counts its bytes, so progress reaches the total announced in run.
            if (job.error != QIB_ERR_NONE) {
                reporter_.bytesDone(size);
                if (reportSkipped(job))
                    return false;
                continue;
            }
            if (reporter_.fileStart(job.entry.name, job.entry.uncompressedSize))
                return false;
            job.entry.localOffset = out.position();
            // The local header carries Zip64 sizes only when the entry needs them.
            if (!out.write(localHeader(job.entry, needsZip64Sizes(job.entry))) ||
                !out.write(job.data)) {
                reporter_.message(QIB_ERR_WRITE, errno,
                                  "Fehler beim Schreiben von " + archivePath_);
                return false;
            }
            // Returns job i's buffer to the pool once its data is in the output.
            pool.release(i);
            if (reporter_.bytesDone(size))
                return false;
        } else {
            if (reporter_.fileStart(job.source.name, size))
                return false;
            // writeStreamed reports its own progress. On Skipped, reportSkipped words the message
            // from job.error, and the loop moves on to the next job.
            switch (writeStreamed(job, level_, out, reporter_)) {
            case StreamResult::Written:
                break;
            case StreamResult::Skipped:
                if (reportSkipped(job))
                    return false;
                continue;
            case StreamResult::WriteFailed:
                reporter_.message(QIB_ERR_WRITE, errno,
                                  "Fehler beim Schreiben von " + archivePath_);
                return false;
            case StreamResult::Stopped:
                return false;
            }
        }
        // The writer's directory gets only entries whose data was written in full.
        writer.addEntry(job.entry);
        ++added;
    }
    return true;
}

int32_t AddOperation::run() {
    if (archivePath_.empty()) {
        reporter_.message(QIB_ERR_PARAMS, 0, "Keine Archivdatei angegeben");
        return 0;
    }
    // A missing archive is not an error: openArchiveDirectory returns true with old_.exists false,
    // and a new archive is written.
    if (!recoverArchive(archivePath_, reporter_) ||
        !openArchiveDirectory(archivePath_, reporter_, old_))
        return 0;
    FileScanner scanner(command_, old_.exists ? &old_.status : nullptr);
    const std::vector<SourceFile> files = scanner.scan(reporter_);
    if (reporter_.stopRequested())
        return aborted();
    if (!selectJobs(files)) {
        reporter_.message(QIB_ERR_NONE, 0,
                          "Keine neuen oder geänderten Dateien für " + archivePath_);
        reporter_.batchEnd();
        return 0;
    }
    // Only now is a rewrite certain: an archive that is up to date is not read beyond its
    // directory.
    if (!checkEntryExtents(archivePath_, reporter_, old_))
        return 0;
    if (!resolvePasswords())
        return reporter_.stopRequested() ? aborted() : 0;

    // In place, the new entries are staged in an unnamed file and only the change is copied
    // into the archive at the end; a rewrite copies the kept entries into a temporary file.
    InPlaceUpdate inPlace;
    const bool updateInPlace = inPlace.prepare(archivePath_, old_, keep_);
    const bool rewrite = old_.exists && !updateInPlace;
    // Kept bytes count toward the total only on a rewrite. In place the kept entries are not
    // copied, and a new archive has none.
    uint64_t totalBytes = rewrite ? keptBytes(old_, keep_) : 0;
    for (const AddJob& job : jobs_)
        totalBytes += static_cast<uint64_t>(job.source.status.st_size);
    // Either announcement lets the caller ask for a stop before anything is written.
    if (reporter_.totalFiles(jobs_.size()) || reporter_.totalBytes(totalBytes))
        return aborted();

    ArchiveWriter writer;
    // createStaging falls back to a named temporary file when an unnamed one cannot be opened.
    if (!(updateInPlace ? writer.createStaging(archivePath_, reporter_)
                        : writer.create(archivePath_, reporter_)))
        return 0;
    if (rewrite && !writer.copyEntries(old_, keep_, reporter_))
        return reporter_.stopRequested() ? aborted() : 0;
    // Folder entries follow the kept entries and precede the added files.
    addFolderEntries(writer);
    int32_t added = 0;
    if (!writeJobs(writer, added))
        return reporter_.stopRequested() ? aborted() : 0;
    // Nothing could be added: the old archive stays as it is, and without one a folder
    // entry alone does not make an archive.
    if (added == 0) {
        reporter_.batchEnd();
        return 0;
    }
    // An existing archive keeps its comment. The command's comment is used only for a new archive.
    const std::string comment =
        old_.exists ? old_.directory.comment : text(command_.ArchiveComment);
    if (updateInPlace) {
        // The staged data must be flushed before inPlace.commit takes its descriptor and end
        // position.
        if (!writer.output().flush()) {
            reporter_.message(QIB_ERR_WRITE, errno, "Fehler beim Schreiben von " + archivePath_);
            return 0;
        }
        if (!inPlace.commit(old_, keep_, writer.entries(), writer.fd(), writer.output().position(),
                            comment, reporter_))
            return reporter_.stopRequested() ? aborted() : 0;
    } else if (!writer.commit(comment, old_, reporter_)) {
        return reporter_.stopRequested() ? aborted() : 0;
    }
    // Sources are removed only after the commit, and only those whose job ended without error.
    if (command_.AddMove != 0)
        for (const AddJob& job : jobs_)
            if (job.error == QIB_ERR_NONE)
                ::unlink(job.source.path.c_str());
    reporter_.batchEnd();
    return added;
}

} // namespace

int32_t addFiles(const ZipCommand& command, Reporter& reporter) {
    return AddOperation(command, reporter).run();
}

} // namespace qib::ziplib
