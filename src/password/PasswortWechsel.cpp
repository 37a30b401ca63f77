/*
 * Checks a new password pair, gives the password button's caption and runs the change procedure,
 * which decides after asking whether archives are deleted and which password and method become
 * current.
 */
#include "password/PasswortWechsel.h"

#include <QString>

namespace qib {

QByteArray passwort_pruefen(const QByteArray& passwort, const QByteArray& wiederholung) {
    if (passwort != wiederholung)
        return "Die beiden Eingaben stimmen nicht überein.";
    // A password of only spaces counts as empty.
    if (passwort.trimmed().isEmpty())
        return "Bitte geben Sie ein Passwort ein.";
    // Characters, not bytes: an umlaut is one character of the password.
    if (QString::fromUtf8(passwort).size() > 15)
        return "Das Passwort ist zu lang. Bitte bleiben Sie unter 15 Zeichen.";
    return {};
}

QByteArray passwort_beschriftung(const QByteArray& passwort) {
    return passwort.isEmpty() ? "Nicht &zugewiesen" : "&Zugewiesen";
}

Passwortwahl passwort_aendern(PasswortErgebnis ergebnis, const Passwortwahl& eingabe,
                              const Passwortwahl& aktuell,
                              const std::function<bool(const QByteArray& frage)>& frage_ja,
                              const std::function<void()>& alle_archive_loeschen) {
    switch (ergebnis) {
    case PasswortErgebnis::Ok:
        // Archives written under the old password or method could not be extended with the
        // new one.
        if (eingabe == aktuell)
            return aktuell;
        if (!frage_ja(FrageAendern))
            return aktuell;
        // Archives are deleted only after Ja, before the new choice is returned.
        alle_archive_loeschen();
        return eingabe;
    case PasswortErgebnis::Entfernen:
        // Removing when no password is set changes nothing and asks nothing.
        if (aktuell.Passwort.isEmpty())
            return aktuell;
        if (!frage_ja(FrageLoeschen))
            return aktuell;
        alle_archive_loeschen();
        return {QByteArray(), aktuell.Methode};
    case PasswortErgebnis::Abbrechen:
        break;
    }
    return aktuell;
}

} // namespace qib
