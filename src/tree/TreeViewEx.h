#pragma once

#include "tree/FolderTree.h"

#include <QByteArray>

#include <functional>

class QIODevice;

namespace qib {

// The persistence of the folder tree in the settings file "einstellungen_<safe name>.dat".
// All integers are 32-bit little-endian; the file is the count of top-level nodes followed by
// one block per top-level node:
//   caption length N, N caption bytes, level, image index, state index, selected index,
//   data size S (-1: none), S data bytes if S > 0, child count C, then C child blocks.
// Every node's data is its 100-byte TFolderSettings record.
//
// A file whose counts or lengths cannot be held by the bytes that remain is damaged: loading
// then leaves the tree untouched and behaves as for a missing file, and the damaged file is
// renamed with the suffix ".defekt" so that the next save does not overwrite it.
class TTreeViewEx final {
public:
    explicit TTreeViewEx(FolderTree& baum) : Baum(baum) {}
    TTreeViewEx(const TTreeViewEx&) = delete;
    TTreeViewEx& operator=(const TTreeViewEx&) = delete;

    // Asked for every node while saving: how many data bytes to store (without a handler: -1).
    std::function<void(TTreeViewEx& sender, FolderNode* node, int& size)> OnRequestDataSize;
    // Fired after each node has been rebuilt while loading, before its children are read.
    std::function<void(TTreeViewEx& sender, FolderNode* node)> OnNodeLoaded;

    // Replaces the file atomically (temporary file, flush, rename); throws std::system_error.
    void SaveTreeToFile(const QByteArray& dateiname);
    // False if the file does not exist or is damaged (see above); the tree is then untouched.
    // A file that exists but cannot be read throws std::system_error.
    bool LoadTreeFromFile(const QByteArray& dateiname);
    // Where the last LoadTreeFromFile put a damaged file aside; empty if it found none.
    const QByteArray& beiseitegelegt() const { return Beiseitegelegt; }

    // Nothing happens without a stream. LoadTreeFromStream returns false for a damaged stream.
    void SaveTreeToStream(QIODevice* stream);
    bool LoadTreeFromStream(QIODevice* stream);

    void SaveNode(QIODevice& stream, FolderNode* node);
    void WriteCountedString(QIODevice& stream, const QByteArray& text);

private:
    class Leser;
    bool LoadNode(Leser& leser, FolderNode* parent, std::vector<std::unique_ptr<FolderNode>>& top,
                  int tiefe);
    static bool ReadCountedString(Leser& leser, QByteArray& text);

    FolderTree& Baum;
    QByteArray Beiseitegelegt;
};

} // namespace qib
