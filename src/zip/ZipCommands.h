#pragma once

#include <ZipRecords.h>

#include <QByteArray>
#include <QList>
#include <vector>

namespace qib {

class TZipEngine;

// The full path of a base directory as the zip library gets it: a relative path is taken from
// the current directory, "." and ".." steps are resolved, a trailing "/" and one pair of
// apostrophes around the whole are kept.
QByteArray fullPath(const QByteArray& path);

// Owns every text and array a command points to, for the time of one library call.
class CommandTexts {
public:
    const char* keep(const QByteArray& text);       // always a text, maybe empty
    const char* keepOrNull(const QByteArray& text); // 0 for an empty text

private:
    std::vector<QByteArray> texts_;
};

// The ZipCommand of AddFiles, or of DeleteEntries in delete mode, built from the component.
class ZipCommandBuilder final {
public:
    ZipCommandBuilder(TZipEngine& engine, int version, bool deleteMode);
    ZipCommandBuilder(const ZipCommandBuilder&) = delete;
    ZipCommandBuilder& operator=(const ZipCommandBuilder&) = delete;
    ZipCommand* zipCommand() { return &command_; }

private:
    void addItem(TZipEngine& engine, const QByteArray& line, const char* rootDir);

    CommandTexts texts_;
    std::vector<ZipSpecItem> items_;
    std::vector<const char*> excludes_;
    ZipCommand command_{};
};

// The UnzipCommand of ExtractFiles.
class UnzipCommandBuilder final {
public:
    UnzipCommandBuilder(TZipEngine& engine, int version);
    UnzipCommandBuilder(const UnzipCommandBuilder&) = delete;
    UnzipCommandBuilder& operator=(const UnzipCommandBuilder&) = delete;
    UnzipCommand* unzipCommand() { return &command_; }

private:
    CommandTexts texts_;
    std::vector<UnzipSpecItem> items_;
    UnzipCommand command_{};
};

} // namespace qib
