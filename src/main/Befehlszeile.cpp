#include "main/Befehlszeile.h"

#include "archive/Reboot.h"
#include "archive/frmArchive.h"
#include "archive/frmReboot.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/Konsole.h"
#include "main/UnbeaufsichtigterLauf.h"
#include "platform/Dialogs.h"

namespace qib {

Befehlszeile::Befehlszeile(int argc, const char* const* argv) {
    if (argc > 1)
        Argument1 = argv[1];
    if (argc > 2)
        Argument2 = argv[2];
}

int rueckgabewert(bool gestartet, const ArchiveRun& lauf) {
    if (!gestartet || !lauf.gelaufen() || lauf.Abbruch)
        return 1;
    return lauf.fehlgeschlagen() ? 2 : 0;
}

Unbeaufsichtigt unbeaufsichtigt_archivieren(Fenster& fenster, const QByteArray& argument2) {
    TForm1& form = *fenster.Form1;
    TfrmArchive& lauf = *fenster.frmArchive;
    // The main window is never shown; the run window centres on the screen, and the window
    // placement is neither restored nor saved.
    lauf.BildschirmMitte = true;
    form.setPlatzierungAktiv(false);
    lauf.Lauf().ModusSichern = true;
    lauf.Lauf().ModusWiederherstellen = false;
    lauf.Lauf().Abbruch = false;
    // Nobody may be at the screen: no notice waits for a click (the shutdown dialog of
    // "/askreboot" and the configuration chooser still ask, as questions must).
    const UnbeaufsichtigterLauf unbeaufsichtigt(fenster);

    // Loads everything as the interactive start does, the configuration chooser included; the
    // first argument keeps the update check from asking.
    form.zustand().Argument1 = "/archive";
    form.FormShow();
    if (form.endetOhneSpeichern())
        return {};

    quint16& modus = form.zustand().Abschaltmodus;
    modus = abschaltmodus_lesen(argument2);
    const bool fragen = argument2 == "/askreboot";
    if (fragen)
        Dialogs::aktuell().modal(*fenster.frmReboot);

    // No check for an empty tree or target here: the run itself reports an incomplete
    // configuration, which also prevents the shutdown.
    const bool gestartet = !fragen || modus != Abschalten::Nichts;
    if (gestartet)
        lauf.exec();
    const int rueckgabe = rueckgabewert(gestartet, lauf.Lauf());

    if (modus != Abschalten::Nichts && !lauf.Lauf().Abbruch) {
        switch (form.herunterfahren()) {
        case Systemende::Angefordert:
            // The session ends the program; it has saved already.
            return {true, rueckgabe};
        case Systemende::Protokolliert:
            return {false, rueckgabe};
        case Systemende::Keines:
        case Systemende::Abgelehnt:
            // A refused request ends the program as a run without shutdown does, instead of
            // leaving it running with no window to end it by.
            break;
        }
    }
    // With background archiving the close may send the program to the tray instead.
    return {!form.close(), rueckgabe};
}

void fortschritt_auf_konsole(TfrmArchive& lauf) {
    lauf.OrdnerGesichert = [](const QByteArray& pfad, bool gesichert) {
        konsole_zeile((gesichert ? "Gesichert: " : "Nicht gesichert: ") + pfad);
    };
}

} // namespace qib
