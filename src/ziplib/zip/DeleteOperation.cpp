/*
 * Removes named entries from an existing archive and returns how many it removed. Stored names are
 * matched exactly against each spec, taken both as given and in its "/" form. The new state is
 * written either in place through InPlaceUpdate or by copying the kept entries into a new file
 * through ArchiveWriter, whichever prepare allows. Every early exit returns 0.
 */
#include "zip/DeleteOperation.h"

#include "format/RollbackJournal.h"
#include "zip/ArchiveWriter.h"
#include "zip/InPlaceUpdate.h"

#include <algorithm>
#include <unordered_set>

namespace qib::ziplib {

int32_t deleteEntries(const ZipCommand& command, Reporter& reporter) {
    const std::string archivePath =
        command.ZipFileName == nullptr ? std::string{} : command.ZipFileName;
    ExistingArchive old;
    // An empty archive name, a failed recovery or a directory that cannot be opened ends the
    // operation here, before anything is written.
    if (archivePath.empty() || !recoverArchive(archivePath, reporter) ||
        !openExistingArchive(archivePath, reporter, old))
        return 0;
    if (!old.exists) {
        reporter.message(QIB_ERR_OPEN_ARCHIVE, ENOENT,
                         "Archivdatei nicht gefunden: " + archivePath);
        return 0;
    }

    // Example: the spec "docs\a.txt" puts both "docs\a.txt" and "docs/a.txt" into the set, so
    // either stored form matches.
    std::unordered_set<std::string> names;
    for (int i = 0; command.Specs != nullptr && i < command.SpecCount; ++i) {
        if (command.Specs[i].FileSpec == nullptr)
            continue;
        // The name as given, and in "/" form as the component may show stored names with "\";
        // a name that really holds a backslash still matches as given.
        std::string name = command.Specs[i].FileSpec;
        names.insert(name);
        std::replace(name.begin(), name.end(), '\\', '/');
        names.insert(std::move(name));
    }
    const auto& entries = old.directory.entries;
    std::vector<bool> keep(entries.size(), true);
    // Counts matching entries, not specs: two entries with the same stored name are both removed,
    // and a spec that matches nothing adds nothing.
    int32_t deleted = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (names.count(entries[i].name) > 0) {
            keep[i] = false;
            ++deleted;
        }
    if (deleted == 0) {
        reporter.message(QIB_ERR_NONE, 0, "Keine der Dateien ist im Archiv: " + archivePath);
        reporter.batchEnd();
        return 0;
    }
    // A new central directory and holes where the deleted entries were; a copy of the kept
    // entries only where that cannot be done.
    InPlaceUpdate inPlace;
    const bool updateInPlace = inPlace.prepare(archivePath, old, keep);
    // An in-place update copies no entry data, so its byte total is 0, while a rewrite announces
    // the bytes of every kept entry. A true from either call ends the operation.
    if (reporter.totalFiles(static_cast<uint64_t>(deleted)) ||
        reporter.totalBytes(updateInPlace ? 0 : keptBytes(old, keep)))
        return 0;
    // Announces each deleted entry as a started file. A true from fileStart ends only the
    // announcements; the stop is checked through stopRequested just below.
    for (size_t i = 0; i < entries.size(); ++i)
        if (!keep[i] && reporter.fileStart(entries[i].name, entries[i].uncompressedSize))
            break;

    ArchiveWriter writer;
    const bool done =
        !reporter.stopRequested() &&
        (updateInPlace
             ? inPlace.commit(old, keep, {}, -1, 0, old.directory.comment, reporter)
             : writer.create(archivePath, reporter) && writer.copyEntries(old, keep, reporter) &&
                   writer.commit(old.directory.comment, old, reporter));
    if (!done) {
        // Only a stop gets a message here.
        if (reporter.stopRequested())
            reporter.message(QIB_ERR_ABORTED, 0, "Vorgang abgebrochen: " + archivePath);
        reporter.batchEnd();
        return 0;
    }
    reporter.batchEnd();
    return deleted;
}

} // namespace qib::ziplib
