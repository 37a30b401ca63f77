#pragma once

#include <QByteArray>

#include <optional>

namespace qib {

// The form in which user.ini keeps the archive password (key "Password"): RC2 with the SHA-1
// of a built-in key string, 8-bit cipher feedback, Base64. It hides the password from a casual
// look into the file; it is no protection against anyone who has this program.

// Password bytes -> stored value. An empty password gives an empty value.
QByteArray passwort_verschluesseln(const QByteArray& passwort);

// Stored value -> password bytes; an empty value gives an empty password. std::nullopt when
// the value is no Base64 text (a length that is not a multiple of four, or a foreign character).
std::optional<QByteArray> passwort_entschluesseln(const QByteArray& gespeichert);

// The notices about a stored value that cannot be deciphered (kind 2): when the configuration
// is loaded, and when a backup is refused because of it.
inline constexpr char UnlesbaresPasswortHinweis[] =
    "Das gespeicherte Passwort kann nicht entschlüsselt werden. Es bleibt in der Datei user.ini "
    "unverändert erhalten. Bis Sie unter \"Ziel\" ein neues Passwort festlegen, wird nicht "
    "gesichert, damit keine Sicherung unverschlüsselt entsteht.";
inline constexpr char SicherungOhnePasswortHinweis[] =
    "Es wird nicht gesichert: Das gespeicherte Passwort kann nicht entschlüsselt werden. Bitte "
    "legen Sie unter \"Ziel\" ein neues Passwort fest.";

} // namespace qib
