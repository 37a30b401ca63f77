#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

#include <array>

namespace qib {

// The program's pictures, drawn in code so that they scale and need no files.
namespace Bilder {

// The folder tree's node images 0 to 8 (16 x 16):
// 0/1 folder that is backed up (closed/open), 2 the default entry, 3/4 path-only folder,
// 5/6 folder that picks up new subfolders (green plus), 7/8 folder not backed up (red cross).
std::array<QPixmap, 9> knotenbilder();

enum class Symbol {
    Programm,       // the program's icon
    Archivieren,    // toolbar: back up now
    Herunterfahren, // toolbar: back up, then shut down
    OrdnerHinzu,    // toolbar/popup: add a folder
    OrdnerWeg,      // toolbar/popup: remove a folder
    Hilfe,          // toolbar: help
    Info,           // toolbar/popup: about, folder information
    Beenden,        // toolbar: quit
    NichtSichern,   // popup: do not back up subfolders
    Erben,          // popup: subfolders inherit
    Konfiguration,  // "Erweitert" groups
    Assistent,
    Hintergrund,
    Update,
};
QIcon symbol(Symbol art);
// Draws a picture into a 16-unit box of the painter (the build draws the launcher's icon
// files from the program's icon this way).
void malen(Symbol art, QPainter& p);
// One frame of the wait window's folder-search animation.
QPixmap suchbild(int bild);

} // namespace Bilder

} // namespace qib
