#pragma once

#include <QByteArray>

namespace qib {

// The folder that holds user.ini and the settings and rules files of every configuration:
// the folder of the program file, or the folder named by QIB_PROGRAMMORDNER (tests and
// portable installs use it). Always ends with "/". A byte string, like every path here.
QByteArray Programmordner();

// The full path of the program file, as the autostart entry and the desktop links start it.
QByteArray programmdatei();
// Whether the folder is the per-user program folder $XDG_DATA_HOME/QIBArchiver/, which only
// its user reads and writes (with or without the trailing "/").
bool ist_persoenlicher_programmordner(const QByteArray& ordner);

} // namespace qib
