#pragma once

#include <QByteArray>

namespace qib {

// Where the program's own files lie. A build tree and a copied program folder (a stick) keep
// everything beside the program file; an installed program (/usr/bin, /usr/local/bin, any
// prefix) finds its libraries and help pages in the folders the install rules put them in,
// relative to the program file, so that every prefix works.
namespace Installation {

// The file beside the program that marks a portable program folder: its files are kept there.
// The build puts one into the build tree's bin/.
inline constexpr char PortabelMarke[] = "qibarchiver.portable";

// The program file's folder, ending with "/"; also before the application exists.
QByteArray programmverzeichnis();
// True when the portable marker lies beside the program file.
bool portabel();
// The installed folders of the zip libraries and of the program's data (hilfe/ below it),
// ending with "/"; empty without a running application.
QByteArray bibliotheksverzeichnis();
QByteArray datenverzeichnis();

// Where one of the program's own libraries (the zip libraries, the windows) is loaded from:
// beside the program file (build tree, portable folder), else from the installed library
// folder, else by its bare file name, which leaves the search to the system.
QByteArray bibliothek(const QByteArray& dateiname);

} // namespace Installation

} // namespace qib
