#pragma once

#include <QByteArray>

namespace qib {

// The two ways this platform starts the program by itself, both desktop entry files:
// - the autostart entry $XDG_CONFIG_HOME/autostart/QIBArchiver.desktop, which stands for the
//   Windows Run value "QIBArchiver": its Exec= line is the value, the file missing is the value
//   missing;
// - a link on the desktop, "<desktop folder>/<name>.desktop".
// Failures to write throw std::runtime_error with the platform's message.

// The Exec= value that starts the program file with the given arguments: the file in double
// quotes, escaped as desktop entries require, then a blank and the arguments.
QByteArray exec_zeile(const QByteArray& programmdatei, const QByteArray& argumente);

class Autostart final {
public:
    static QByteArray datei();
    // The Exec= value of the entry; empty when there is no entry.
    static QByteArray lesen();
    // Writes the entry that starts the program file with "/archive".
    static void schreiben(const QByteArray& programmdatei);
    // Deletes the entry; a missing one is no failure.
    static void loeschen();
};

// The desktop folder: XDG_DESKTOP_DIR when set, otherwise the one the user's folder settings
// name.
QByteArray desktop_ordner();

// Writes (or replaces) "<ordner>/<name>.desktop", an executable link that starts the program
// file in the working folder with the arguments.
void desktop_verknuepfung_schreiben(const QByteArray& ordner, const QByteArray& name,
                                    const QByteArray& programmdatei,
                                    const QByteArray& arbeitsordner, const QByteArray& argumente);

} // namespace qib
