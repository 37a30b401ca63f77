#pragma once

#include "password/Verschluesselung.h"

#include <QByteArray>

#include <functional>

namespace qib {

// How the password dialog TfrmSetPassword was closed.
enum class PasswortErgebnis { Abbrechen, Ok, Entfernen };

// The dialog's checks when "Speichern" is pressed, in their order: the notice of the first
// that fails (kind 1), or an empty text when the password may be taken.
QByteArray passwort_pruefen(const QByteArray& passwort, const QByteArray& wiederholung);

// The caption of the main window's password button.
QByteArray passwort_beschriftung(const QByteArray& passwort);

// A configuration's archive password with the method that encrypts with it.
struct Passwortwahl {
    QByteArray Passwort; // empty: none
    Verschluesselung Methode = Verschluesselung::Zip;
    bool operator==(const Passwortwahl&) const = default;
};

// The main window's change procedure after the dialog closed. frage_ja asks a Ja/Nein
// question and tells whether it was answered with Ja; alle_archive_loeschen deletes the
// archives of the whole tree. A new method counts as a new password: the archives written
// with the old one are deleted after the same question. Answers the choice that is current
// afterwards; removing the password keeps the method for the next one.
Passwortwahl passwort_aendern(PasswortErgebnis ergebnis, const Passwortwahl& eingabe,
                              const Passwortwahl& aktuell,
                              const std::function<bool(const QByteArray& frage)>& frage_ja,
                              const std::function<void()>& alle_archive_loeschen);

// The questions of the change procedure; each \r is one carriage return.
inline constexpr char FrageAendern[] =
    "Wenn Sie ein bestehendes Passwort abändern oder neu zuweisen, müssen die Archive der "
    "bereits mit dem alten Passwort gesicherten Verzeichnisse gelöscht werden.\r\rMöchten Sie "
    "das Passwort wirklich ändern?";
inline constexpr char FrageLoeschen[] =
    "Wenn Sie ein bestehendes Passwort löschen, müssen die Archive der bereits mit dem alten "
    "Passwort gesicherten Verzeichnisse gelöscht werden.\r\rMöchten Sie das Passwort wirklich "
    "löschen?";

} // namespace qib
