#pragma once

#include "platform/Systemende.h"

#include <QByteArray>

namespace qib {

class ArchiveRun;
struct Hauptzustand;

// What is left to do after the unattended sequence.
struct Unbeaufsichtigt {
    // The program goes on in its message loop: hidden while the session shuts the computer
    // down, or in the tray with background archiving.
    bool weiterlaufen = false;
    // The exit status (rueckgabewert).
    int rueckgabe = 1;
};

// The steps of the unattended backup "/archive", done by the windows when there is a display
// and by the logic classes on the console when there is none.
class UnbeaufsichtigteSchritte {
public:
    virtual ~UnbeaufsichtigteSchritte() = default;
    // The state the steps share (Abschaltmodus above all).
    virtual Hauptzustand& zustand() = 0;
    // Loads everything as the interactive start does; false when the program is to end
    // without saving.
    virtual bool laden() = 0;
    // The shutdown dialog, which sets Abschaltmodus; closing it leaves it as it is.
    virtual void abschalten_fragen() = 0;
    // The backup run; answers the run for its outcome.
    virtual const ArchiveRun& sichern() = 0;
    // Saves, then asks the system to shut down or restart as Abschaltmodus says.
    virtual Systemende herunterfahren() = 0;
    // The end of the program: saves; false when it goes on instead (in the tray).
    virtual bool beenden() = 0;
};

// The unattended backup "/archive": loads everything, asks for the shutdown if argument 2 is
// "/askreboot", runs the backup, then requests the shutdown or ends the program (which saves).
Unbeaufsichtigt unbeaufsichtigt_archivieren(UnbeaufsichtigteSchritte& schritte,
                                            const QByteArray& argument2);

// The exit status of "/archive": 0 the run went through and backed up every folder; 1 no run
// took place (none chosen, incomplete configuration, target not writable) or it was cancelled;
// 2 the run went through but some folders failed.
int rueckgabewert(bool gestartet, const ArchiveRun& lauf);

} // namespace qib
