#include "main/Unbeaufsichtigt.h"

#include "archive/ArchiveRun.h"
#include "archive/Reboot.h"
#include "main/Hauptzustand.h"

namespace qib {

int rueckgabewert(bool gestartet, const ArchiveRun& lauf) {
    if (!gestartet || !lauf.gelaufen() || lauf.Abbruch)
        return 1;
    return lauf.fehlgeschlagen() ? 2 : 0;
}

Unbeaufsichtigt unbeaufsichtigt_archivieren(UnbeaufsichtigteSchritte& schritte,
                                            const QByteArray& argument2) {
    // The first argument keeps the update check from asking.
    schritte.zustand().Argument1 = "/archive";
    if (!schritte.laden())
        return {};

    quint16& modus = schritte.zustand().Abschaltmodus;
    modus = abschaltmodus_lesen(argument2);
    const bool fragen = argument2 == "/askreboot";
    if (fragen)
        schritte.abschalten_fragen();

    // No check for an empty tree or target here: the run itself reports an incomplete
    // configuration, which also prevents the shutdown.
    const bool gestartet = !fragen || modus != Abschalten::Nichts;
    if (!gestartet)
        return {!schritte.beenden(), 1};
    const ArchiveRun& lauf = schritte.sichern();
    const int rueckgabe = rueckgabewert(true, lauf);

    if (modus != Abschalten::Nichts && !lauf.Abbruch) {
        switch (schritte.herunterfahren()) {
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
    // With background archiving the end may send the program to the tray instead.
    return {!schritte.beenden(), rueckgabe};
}

} // namespace qib
