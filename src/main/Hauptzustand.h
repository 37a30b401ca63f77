#pragma once

#include "password/Verschluesselung.h"

#include <QByteArray>

namespace qib {

// The main window's state besides its controls, shared by the parts that load, save, run and
// switch configurations. TForm1::zustand() gives it; the start without a display has its own.
// The target and restore paths live here; the main window's line edits only show them.
struct Hauptzustand {
    QByteArray KonfigName; // the active configuration
    QByteArray Zielpfad;   // the target folder of the backups (edTargetPath)
    QByteArray Basispfad;  // the base folder of a restore (edExtractBase)
    QByteArray Passwort;   // the archive password in plain text; empty: none
    // The stored password when it could not be deciphered (see Benutzerdaten); no backup runs
    // until a new password is set.
    QByteArray UnlesbaresPasswort;
    Verschluesselung Verschluesselungsart = Verschluesselung::Zip; // how Passwort encrypts
    bool Pruefen = false; // archives are read back and tested after a backup (cbVerifyArchives)
    QByteArray Programmordner; // where user.ini and the configuration files live, ends with "/"
    quint16 Abschaltmodus =
        0; // what to do with the computer after a run that follows a shutdown choice
    // Set by the command that loads another configuration: the next save writes the
    // new-configuration marker instead of KonfigName.
    bool KonfigWechsel = false;
    // Set when the program is to end without saving: the configuration chooser was cancelled,
    // or a settings file or user.ini exists but could not be read.
    bool NichtSpeichern = false;
    // Set when closing hid the main window to the tray: the next show loads nothing.
    bool TrayRueckkehr = false;
    // The last update check, in days since 30.12.1899; -1.0: never check automatically. Stays 0
    // (a check is due) when no user.ini values were loaded.
    double LastUpdate = 0.0;
    // The first command-line argument; any non-empty one suppresses the automatic update check.
    QByteArray Argument1;
};

// The UserID value that makes the next start offer the configuration chooser.
inline constexpr char NeuerBenutzerMarke[] = "##new$$user##";

} // namespace qib
