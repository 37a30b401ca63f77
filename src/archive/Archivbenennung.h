#pragma once

#include "tree/FolderTree.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>

namespace qib {

// The file-safe form of a configuration name: each of the characters  !"#$%&()*/=  becomes
// "_", nothing else changes. Used for archive, log, settings and rules file names.
QByteArray sicherer_name(const QByteArray& text);

// Names of a configuration's archives and its backup log, for one folder tree, target folder
// and configuration name. Every folder that has an archive tag owns the archive
//   <target folder> "qib_(" <folder caption> ")_" <safe configuration name> <tag>
// and the log "log_<safe configuration name>.txt" in the target folder lists them.
// The runs make one of these with the main window's tree, edTargetPath and KonfigName.
class Archivbenennung final {
public:
    // zielordner ends with the path separator, as the target-path field always does.
    Archivbenennung(const FolderTree& baum, QByteArray zielordner, QByteArray konfigName)
        : Baum(baum), Zielordner(std::move(zielordner)), KonfigName(std::move(konfigName)) {}

    // The node's folder path without a trailing separator: "/" gives "", its child "home"
    // "/home"; in the Windows style "C:\" gives "C:", "\\srv\" gives "\\srv". A top-level
    // caption without a separator (the default entry) gives "".
    QByteArray ordnerpfad(const FolderNode* node) const;
    // The full path of the node's archive, built with the node's own ArchiveTag. For a node
    // without a tag it names no archive; deleting it then simply finds nothing.
    QByteArray archivdatei(const FolderNode* node) const;
    // True when no node of the tree (the default entry included) holds this tag.
    bool kennung_frei(const QByteArray& tag) const;
    // The first tag "0<n>.zip" (n = 0, 1, ...) that no folder holds and no leftover file
    // <target folder> "qib_" <safe configuration name> <tag> uses.
    QByteArray neue_kennung() const;

    // Appends the log lines of node, everything below it and, with geschwister, everything
    // after it: "|   " per depth, "|---", then the caption of a path-only node or the archive
    // name without "qib_". Nodes whose applying settings say NoArchive get no line, but
    // their children are listed one level deeper.
    void baum_auflisten(const FolderNode* node, QList<QByteArray>& liste, int tiefe,
                        bool geschwister) const;
    // Rewrites the backup log for the whole tree with the given date and time.
    // Throws std::system_error when the file cannot be written.
    void log_schreiben(const QDateTime& jetzt, const QLocale& locale = QLocale::system()) const;
    QByteArray logdatei() const;

private:
    // The caption part of the archive name: a drive root "C:\" becomes "C".
    QByteArray archivcaption(const FolderNode* node) const;

    const FolderTree& Baum;
    QByteArray Zielordner;
    QByteArray KonfigName;
};

} // namespace qib
