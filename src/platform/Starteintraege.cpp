/*
 * Writes and reads the desktop entry files that start the program: the autostart entry in the
 * user's config folder, and links in a desktop folder. exec_zeile quotes the program file for an
 * Exec= line. als_wert then escapes each whole value for the entry file. eintrag_schreiben writes
 * through QSaveFile, so a write that fails before commit leaves an older entry as it was. Failures
 * throw std::runtime_error with a German text naming the path.
 */
#include "platform/Starteintraege.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace qib {

namespace {

[[noreturn]] void scheitern(const QByteArray& pfad, const QString& grund) {
    throw std::runtime_error(
        ("Die Datei " + pfad + " kann nicht geschrieben werden: " + grund.toUtf8()).toStdString());
}

// A desktop entry's value is a string in which a backslash is written twice.
QByteArray als_wert(const QByteArray& text) {
    // The two escaping layers stack: a backslash in the program file leaves exec_zeile as two and
    // is written here as four. A line break becomes the two characters \n, so the value stays on
    // its one line.
    QByteArray wert;
    for (const char c : text) {
        if (c == '\\')
            wert += "\\\\";
        else if (c == '\n')
            wert += "\\n";
        else
            wert += c;
    }
    return wert;
}

void eintrag_schreiben(const QByteArray& pfad, const QByteArray& inhalt, bool ausfuehrbar) {
    QSaveFile datei(QFile::decodeName(pfad));
    // A short write counts as failing too; scheitern throws before commit, and an uncommitted
    // QSaveFile leaves the target untouched.
    if (!datei.open(QIODevice::WriteOnly) || datei.write(inhalt) != inhalt.size())
        scheitern(pfad, datei.errorString());
    // The execute bits are added to the permissions the file already has, and before commit, so
    // the finished file carries them.
    if (ausfuehrbar)
        datei.setPermissions(datei.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                             QFileDevice::ExeOther);
    if (!datei.commit())
        scheitern(pfad, datei.errorString());
}

void ordner_anlegen(const QByteArray& ordner) {
    if (!QDir().mkpath(QFile::decodeName(ordner)))
        throw std::runtime_error(
            ("Der Ordner " + ordner + " kann nicht angelegt werden.").toStdString());
}

} // namespace

QByteArray exec_zeile(const QByteArray& programmdatei, const QByteArray& argumente) {
    // Inside double quotes the characters " ` $ and \ take a backslash; a percent sign would
    // be a field code and is doubled.
    QByteArray zitat = "\"";
    for (const char c : programmdatei) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            zitat += '\\';
        if (c == '%')
            zitat += '%';
        zitat += c;
    }
    zitat += '"';
    return argumente.isEmpty() ? zitat : zitat + ' ' + argumente;
}

QByteArray Autostart::datei() {
    return QFile::encodeName(
               QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
           "/autostart/QIBArchiver.desktop";
}

QByteArray Autostart::lesen() {
    QFile eintrag(QFile::decodeName(datei()));
    if (!eintrag.open(QIODevice::ReadOnly))
        return {};
    // Only an Exec= line within the [Desktop Entry] group counts. Each group header resets
    // imEintrag, and the first match is returned as it stands in the file, without undoing its
    // escapes.
    bool imEintrag = false;
    while (!eintrag.atEnd()) {
        const QByteArray zeile = eintrag.readLine().trimmed();
        if (zeile.startsWith('['))
            imEintrag = zeile == "[Desktop Entry]";
        else if (imEintrag && zeile.startsWith("Exec="))
            return zeile.mid(5).trimmed();
    }
    return {};
}

void Autostart::schreiben(const QByteArray& programmdatei) {
    const QByteArray pfad = datei();
    // The folder part of the path, ending in autostart, is created first because it may not exist
    // yet.
    ordner_anlegen(pfad.left(pfad.lastIndexOf('/')));
    eintrag_schreiben(pfad,
                      "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=QIB Archiver SE\n"
                      "Comment=Beim Anmelden archivieren\n"
                      "Exec=" +
                          als_wert(exec_zeile(programmdatei, "/archive")) +
                          "\n"
                          "Terminal=false\n",
                      false);
}

void Autostart::loeschen() {
    QFile::remove(QFile::decodeName(datei()));
}

QByteArray desktop_ordner() {
    const QByteArray ordner = qgetenv("XDG_DESKTOP_DIR");
    if (!ordner.isEmpty())
        return ordner;
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

void desktop_verknuepfung_schreiben(const QByteArray& ordner, const QByteArray& name,
                                    const QByteArray& programmdatei,
                                    const QByteArray& arbeitsordner, const QByteArray& argumente) {
    // Without this check the link would go to /<name>.desktop at the root of the file system.
    if (ordner.isEmpty())
        throw std::runtime_error("Der Desktop-Ordner ist nicht bekannt.");
    ordner_anlegen(ordner);
    eintrag_schreiben(ordner + '/' + name + ".desktop",
                      "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=" +
                          als_wert(name) +
                          "\n"
                          "Exec=" +
                          als_wert(exec_zeile(programmdatei, argumente)) +
                          "\n"
                          "Path=" +
                          als_wert(arbeitsordner) +
                          "\n"
                          "Terminal=false\n",
                      true);
}

} // namespace qib
