#pragma once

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

// The main window's change procedure after the dialog closed. frage_ja asks a Ja/Nein
// question and tells whether it was answered with Ja; alle_archive_loeschen deletes the
// archives of the whole tree. Answers the password that is current afterwards.
QByteArray passwort_aendern(PasswortErgebnis ergebnis, const QByteArray& eingabe,
                            const QByteArray& aktuell,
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
