/*
 * Turns each spec item of an add command into a folder and a wildcard pattern, then lists that
 * folder in sorted order. It collects regular files, and links to regular files, that match the
 * pattern, are not excluded and are not the archive itself. With recursion the item's pattern is
 * reused in every subfolder, and each file records the index of the item that found it. scan then
 * keeps only the first file of each stored name, so earlier items take precedence over later ones.
 */
#include "zip/FileScanner.h"

#include "format/ArchiveNames.h"
#include "format/RecordText.h"
#include "format/Wildcard.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unordered_set>

namespace qib::ziplib {

namespace {

// Keeps a lone root intact: "a//" becomes "a", while "/" stays "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // Avoids a double slash under the root: ("/", "x") gives "/x", and ("a", "x") gives "a/x".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// "folder/pattern"; a folder alone stands for all of its files.
std::pair<std::string, std::string> splitSpecification(const std::string& spec) {
    // An existing folder named without wildcards stands for all of its files: "docs/" gives
    // ("docs", "*").
    struct stat st {};
    if (!hasWildcards(spec) && ::stat(spec.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return {withoutTrailingSlashes(spec), "*"};
    const auto slash = spec.find_last_of('/');
    // Without a slash the folder is the current one, and an empty spec matches everything: "*.txt"
    // gives (".", "*.txt").
    if (slash == std::string::npos)
        return {".", spec.empty() ? "*" : spec};
    std::string pattern = spec.substr(slash + 1);
    // "/x.txt" gives ("/", "x.txt"); "a/b/" that is not a folder gives ("a/b", "*").
    return {slash == 0 ? "/" : spec.substr(0, slash), pattern.empty() ? "*" : pattern};
}

} // namespace

FileScanner::FileScanner(const ZipCommand& command, const struct stat* archive)
    : command_(command), archive_(archive), hidden_(command.AddHiddenFiles != 0),
      withDirectories_(command.NoDirNames == 0) {
    for (int i = 0; command.Excludes != nullptr && i < command.ExcludeCount; ++i) {
        const std::string exclude = text(command.Excludes[i]);
        const auto slash = exclude.find_last_of('/');
        if (slash == std::string::npos)
            excludes_.push_back({{}, exclude});
        else
            excludes_.push_back(
                {slash == 0 ? "/" : exclude.substr(0, slash), exclude.substr(slash + 1)});
    }
}

bool FileScanner::excluded(const std::string& folder, const std::string& name) const {
    return std::any_of(excludes_.begin(), excludes_.end(), [&](const Exclude& e) {
        // An exclude ending in a slash has an empty pattern and excludes nothing; folders compare
        // as plain strings, so "./a" and "a" differ.
        return !e.pattern.empty() && (e.folder.empty() || e.folder == folder) &&
               wildcardMatch(e.pattern, name);
    });
}

bool FileScanner::isArchive(const struct stat& st) const {
    // Comparing device and inode skips the archive even when it is reached by another path or
    // through a link.
    return archive_ != nullptr && st.st_dev == archive_->st_dev && st.st_ino == archive_->st_ino;
}

std::vector<SourceFile> FileScanner::scan(Reporter& reporter) {
    std::vector<SourceFile> files;
    // A stop request ends the scan between items as well as inside scanFolder.
    for (int i = 0;
         command_.Specs != nullptr && i < command_.SpecCount && !reporter.stopRequested(); ++i) {
        const ZipSpecItem& item = command_.Specs[i];
        // Skipped items still count in i, so item indices always match positions in Specs.
        if (item.FileSpec == nullptr || *item.FileSpec == '\0')
            continue;
        auto [folder, pattern] = splitSpecification(item.FileSpec);
        scanFolder(folder, pattern, static_cast<size_t>(i), item.RecurseDirs != 0, reporter, files);
    }
    // The first item that finds a stored name wins; later duplicates would make two entries
    // of one name.
    std::unordered_set<std::string> seen;
    std::vector<SourceFile> unique;
    for (SourceFile& file : files)
        if (seen.insert(file.name).second)
            unique.push_back(std::move(file));
    return unique;
}

void FileScanner::scanFolder(const std::string& folder, const std::string& pattern, size_t item,
                             bool recurse, Reporter& reporter, std::vector<SourceFile>& out) {
    if (reporter.stopRequested())
        return;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        reporter.message(QIB_ERR_READ_SOURCE, errno, "Ordner kann nicht gelesen werden: " + folder);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        // Names beginning with a dot are hidden and are kept only when the command asks for hidden
        // files.
        if (name == "." || name == ".." || (!hidden_ && name.front() == '.'))
            continue;
        names.push_back(name);
    }
    ::closedir(dir);
    // Sorting makes the result independent of readdir order.
    std::sort(names.begin(), names.end());

    const std::string rootDir = text(command_.Specs[item].RootDir);
    std::vector<std::string> subfolders;
    for (const std::string& name : names) {
        const std::string path = joinPath(folder, name);
        struct stat st {};
        // lstat reports a link as a link, so links to folders are never taken for folders here.
        if (::lstat(path.c_str(), &st) != 0)
            continue; // vanished since the listing
        // Subfolders are visited only after this folder's files, so a folder's own files come
        // before those of its subfolders.
        if (S_ISDIR(st.st_mode)) {
            if (recurse)
                subfolders.push_back(path);
            continue;
        }
        // A link to a file adds the file; links to folders are not followed (loops).
        if (S_ISLNK(st.st_mode) && (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
            continue;
        // For a resolved link st now holds the target's status, so the archive check and the
        // stored status both refer to the target.
        if (!S_ISREG(st.st_mode) || !wildcardMatch(pattern, name) || excluded(folder, name) ||
            isArchive(st))
            continue;
        SourceFile file;
        file.path = path;
        file.folder = folder;
        file.name = storedName(path, rootDir, withDirectories_);
        file.status = st;
        file.item = item;
        // Empty stored names and names of 0xFFFF bytes or more are dropped without a report.
        if (!file.name.empty() && file.name.size() < 0xFFFF)
            out.push_back(std::move(file));
    }
    for (const std::string& sub : subfolders)
        scanFolder(sub, pattern, item, true, reporter, out);
}

} // namespace qib::ziplib
