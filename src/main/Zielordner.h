#pragma once

#include "platform/PathStyle.h"

#include <QByteArray>

namespace qib {

// The target folder for a folder the user chose: a separator is appended unless the path ends
// with one, then "QIBSave" and a separator. Nothing is checked or created.
QByteArray sicherungsordner(const QByteArray& gewaehlt, const PathStyle& stil);
// The other way round, for the folder chooser to open where the user chose last time: the
// target without its last component "QIBSave"; any other target unchanged.
QByteArray gewaehlter_ordner(const QByteArray& ziel, const PathStyle& stil);

// The target path as the runs use it: with a separator at its end, so that the archives and
// the log land in the same folder however the path was typed. Empty stays empty (no target).
QByteArray zielpfad(const QByteArray& eingabe, const PathStyle& stil);

} // namespace qib
