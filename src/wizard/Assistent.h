#pragma once

#include <QByteArray>

namespace qib {

class Dateisystem;
class Hinweise;
class PathStyle;

// The target the wizard sets: the chosen folder with a separator (unless it ends with one) and the
// folder "QIBSave" below it, at most 255 bytes (a cut never splits a UTF-8 character).
QByteArray ziel_mit_qibsave(const QByteArray& gewaehlt, const PathStyle& stil);

// Whether the wizard may leave the source page: an empty field is refused silently, a folder that
// does not exist (any more) with the notice "Das angegebene Verzeichnis existiert nicht.".
bool quelle_pruefen(const QByteArray& ordner, const Dateisystem& dateisystem, Hinweise& hinweise);

// The user's documents folder (XDG), or the home folder when there is none.
QByteArray eigene_dateien();

} // namespace qib
