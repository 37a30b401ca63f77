#pragma once

#include "main/Unbeaufsichtigt.h"

#include <QByteArray>

namespace qib {

class Fenster;

// The command line. Only the first two arguments count, each compared exactly: a first
// argument "/archive" is the unattended backup, anything else the interactive start; the
// second chooses what follows the backup ("/askreboot", "/reboot", "/shutdown").
struct Befehlszeile {
    QByteArray Argument1;
    QByteArray Argument2;

    Befehlszeile(int argc, const char* const* argv)
        : Argument1(argc > 1 ? QByteArray(argv[1]) : QByteArray()),
          Argument2(argc > 2 ? QByteArray(argv[2]) : QByteArray()) {}
    bool archivieren() const { return Argument1 == "/archive"; }
};

// The unattended backup "/archive" with a display: loads everything with the main window
// hidden, asks for the shutdown in its dialog if argument 2 is "/askreboot", runs the backup in
// the run window centred on the screen, then requests the shutdown or closes the main window
// (which saves and ends).
Unbeaufsichtigt unbeaufsichtigt_archivieren(Fenster& fenster, const QByteArray& argument2);

} // namespace qib
