#pragma once

#include <QByteArray>

namespace qib {

// The folder that holds user.ini and the settings and rules files of every configuration,
// always ending with "/":
// - the folder named by QIB_PROGRAMMORDNER when it is set (tests, special setups);
// - else the program file's folder when it is a portable one (Installation::PortabelMarke
//   beside the program: the build tree, a program folder copied to a stick);
// - else $XDG_DATA_HOME/QIBArchiver/ (by default ~/.local/share/QIBArchiver/), because an
//   installed program's folder (/usr/bin) is no place for the user's files. It is created
//   when it is missing.
// A byte string, like every path here.
QByteArray Programmordner();

// The full path of the program file, as the autostart entry and the desktop links start it.
QByteArray programmdatei();
// Whether the folder is the per-user program folder $XDG_DATA_HOME/QIBArchiver/, which only
// its user reads and writes (with or without the trailing "/").
bool ist_persoenlicher_programmordner(const QByteArray& ordner);

} // namespace qib
