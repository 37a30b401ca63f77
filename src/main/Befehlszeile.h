#pragma once

#include <QByteArray>

namespace qib {

class ArchiveRun;
class Fenster;
class TfrmArchive;

// The command line. Only the first two arguments count, each compared exactly: a first
// argument "/archive" is the unattended backup, anything else the interactive start; the
// second chooses what follows the backup ("/askreboot", "/reboot", "/shutdown").
struct Befehlszeile {
    QByteArray Argument1;
    QByteArray Argument2;

    Befehlszeile(int argc, const char* const* argv);
    bool archivieren() const { return Argument1 == "/archive"; }
};

// What is left to do after the unattended sequence.
struct Unbeaufsichtigt {
    // The program goes on in its message loop: hidden while the session shuts the computer
    // down, or in the tray with background archiving.
    bool weiterlaufen = false;
    // The exit status (rueckgabewert).
    int rueckgabe = 1;
};

// The unattended backup "/archive": loads everything with the main window hidden, asks for
// the shutdown if argument 2 is "/askreboot", runs the backup in the run window centred on the
// screen, then requests the shutdown or closes the main window (which saves and ends).
Unbeaufsichtigt unbeaufsichtigt_archivieren(Fenster& fenster, const QByteArray& argument2);

// The exit status of "/archive": 0 the run went through and backed up every folder; 1 no run
// took place (none chosen, incomplete configuration, target not writable) or it was cancelled;
// 2 the run went through but some folders failed.
int rueckgabewert(bool gestartet, const ArchiveRun& lauf);

// Without a display the run window writes one progress line per folder.
void fortschritt_auf_konsole(TfrmArchive& lauf);

} // namespace qib
