// Finds the files an add command names: per item a folder and a wildcard pattern, into
// subfolders only with recursion, hidden files only when asked, minus the exclude texts.
#pragma once

#include "ZipRecords.h"
#include "format/Reporter.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace qib::ziplib {

struct SourceFile {
    std::string path;   // on disk
    std::string folder; // folder on disk holding it
    std::string name;   // stored name
    struct stat status {};
    size_t item = 0; // index of the ZipSpecItem that found it
};

class FileScanner {
public:
    FileScanner(const ZipCommand& command, const struct stat* archive);
    // Files in item order, each stored name once (the first item that finds it wins).
    std::vector<SourceFile> scan(Reporter& reporter);

private:
    struct Exclude {
        std::string folder; // empty: any folder
        std::string pattern;
    };

    void scanFolder(const std::string& folder, const std::string& pattern, size_t item,
                    bool recurse, Reporter& reporter, std::vector<SourceFile>& out);
    bool excluded(const std::string& folder, const std::string& name) const;
    bool isArchive(const struct stat& st) const;

    const ZipCommand& command_;
    const struct stat* archive_;
    std::vector<Exclude> excludes_;
    bool hidden_;
    bool withDirectories_;
};

} // namespace qib::ziplib
