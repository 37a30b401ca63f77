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
    const char* keep(const QByteArray& text);         // always a text, maybe empty
    const char* keepOrNull(const QByteArray& text);   // 0 for an empty text

private:
    std::vector<QByteArray> m_texts;
};

// The ZipCommand of AddFiles, or of DeleteEntries in delete mode, built from the component.
class ZipCommandBuilder final {
public:
    ZipCommandBuilder(TZipEngine& engine, int version, bool deleteMode);
    ZipCommandBuilder(const ZipCommandBuilder&) = delete;
    ZipCommandBuilder& operator=(const ZipCommandBuilder&) = delete;
    ZipCommand* zipCommand() { return &m_command; }

private:
    void addItem(TZipEngine& engine, const QByteArray& line, const char* rootDir);

    CommandTexts m_texts;
    std::vector<ZipSpecItem> m_items;
    std::vector<const char*> m_excludes;
    ZipCommand m_command{};
};

// The UnzipCommand of ExtractFiles.
class UnzipCommandBuilder final {
public:
    UnzipCommandBuilder(TZipEngine& engine, int version);
    UnzipCommandBuilder(const UnzipCommandBuilder&) = delete;
    UnzipCommandBuilder& operator=(const UnzipCommandBuilder&) = delete;
    UnzipCommand* unzipCommand() { return &m_command; }

private:
    CommandTexts m_texts;
    std::vector<UnzipSpecItem> m_items;
    UnzipCommand m_command{};
};

} // namespace qib
