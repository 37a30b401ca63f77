#pragma once

#include "config/IniDatei.h"
#include "password/Verschluesselung.h"

#include <QByteArray>
#include <QLocale>

namespace qib {

// A configuration's values in user.ini, section = the configuration name itself:
// "TargetPath", "ExtractPath", "Password" (stored form, see password/GespeichertesPasswort.h),
// "LastUpdate" (the last update check in the user's date-time notation), "Verschluesselung"
// (how archives are encrypted, "ZIP" or "AES256") and "Pruefen" ("1": archives are read back
// and tested after every backup, "0" or missing: not).
struct Benutzerdaten {
    QByteArray TargetPath;
    QByteArray ExtractPath;
    QByteArray Passwort;     // plain
    double LastUpdate = 0.0; // days since 30.12.1899; -1.0: never check automatically
    Verschluesselung Verschluesselungsart = Verschluesselung::Zip;
    bool Pruefen = false;
    // The stored "Password" value as it stands when it cannot be decoded, else empty. It is
    // written back unchanged, and no backup runs while it is set: the archives were meant to
    // be encrypted with a password nobody can tell now.
    QByteArray UnlesbaresPasswort{};
};

// Missing keys give empty texts; a missing or unreadable "LastUpdate" gives jetzt; a stored
// password that cannot be decoded gives an empty password and is kept in UnlesbaresPasswort,
// so that loading goes on and nothing of the configuration is lost at the next save.
Benutzerdaten lies_benutzerdaten(const IniDatei& ini, const QByteArray& konfigName, double jetzt,
                                 const QLocale& locale = QLocale::system());
void schreibe_benutzerdaten(IniDatei& ini, const QByteArray& konfigName, const Benutzerdaten& daten,
                            const QLocale& locale = QLocale::system());

} // namespace qib
