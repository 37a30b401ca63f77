#pragma once

// A whole installation in one throw-away folder, for tests that run the program as a child
// process: program folder with user.ini, settings and rules file of the configuration "Test",
// its own registry, home and desktop, a data folder with the folders to back up, a target
// folder and a restore folder. The folders are open to every user, so that a child can also
// run as an unprivileged user.

#include "config/Benutzerdaten.h"
#include "rules/Sonderregeln.h"
#include "support/TempOrdner.h"
#include "tree/FolderTree.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QStringList>

#include <map>
#include <optional>

namespace qibtest {

// The configuration "Test" as the program's start reads it from the program folder.
struct Konfigstand {
    bool baumGeladen = false;
    QList<QByteArray> knoten; // captions in tree order
    std::uint8_t standardKompression = 0;
    bool regelnGeladen = false;
    qib::TSonderregelListe regeln;
    qib::Benutzerdaten benutzer;
};

// What a child run left: its exit status (-1 when a signal ended it) and its notice lines.
struct Laufergebnis {
    int status = -1;
    bool getoetet = false;
    QList<QByteArray> meldungen;
    QByteArray stderrText;
    bool hat_meldung(const QByteArray& teil) const;
};

// The throw-away folder of a sandbox, below the test home or below a given folder (a child
// that runs as another user needs one that it can reach).
class SandkastenOrt {
protected:
    explicit SandkastenOrt(const QByteArray& basis);
    std::optional<TempOrdner> Ort;
};

class Sandkasten final : private SandkastenOrt {
public:
    explicit Sandkasten(const QByteArray& basis = {});
    Sandkasten(const Sandkasten&) = delete;
    Sandkasten& operator=(const Sandkasten&) = delete;

    QByteArray wurzel;    // the sandbox, ends with "/"
    QByteArray programm;  // Programmordner, ends with "/"
    QByteArray daten;     // the folders to back up lie below
    QByteArray ziel;      // target folder, ends with "/"
    QByteArray wieder;    // restore base folder
    qib::FolderTree baum; // with the default entry
    qib::TSonderregelListe regeln;
    QByteArray passwort;

    // Makes the folder below daten (and its parents) and adds it to the tree as the user would.
    qib::FolderNode* ordner(const QByteArray& relativ);
    // Writes registry, user.ini, settings file and rules file of the configuration "Test".
    void konfiguration_schreiben() const;

    Konfigstand konfiguration_lesen() const;

    // The environment of a child: everything points into the sandbox.
    QProcessEnvironment umgebung() const;
    // Runs the program's unattended backup ("sichern"), restore ("wiederherstellen") or a mere
    // load and save ("speichern", with a repeat count) as a child process. vorsatz is put in
    // front of the command (e.g. setpriv to run as another user), extra goes into its
    // environment.
    Laufergebnis lauf(const QByteArray& modus, const QStringList& argumente = {},
                      const QProcessEnvironment& extra = {}, const QStringList& vorsatz = {},
                      int sekunden = 600) const;
};

// The command that runs a configuration unattended: the program's "/archive" for a backup,
// the test driver qib_testlauf for a restore and for saves.
QStringList programmaufruf(const QByteArray& modus, const QStringList& argumente);

// Checks of an archive with the peer tools: true when it tests clean.
bool unzip_t(const QByteArray& archiv, const QByteArray& passwort = {});
bool sieben_t(const QByteArray& archiv, const QByteArray& passwort = {});
// bsdtar lists the archive without a complaint.
bool bsdtar_t(const QByteArray& archiv);
// The archive's entries (files only), name -> SHA-256 of the content, read with Python's
// zipfile; an empty map when the archive cannot be read.
std::map<QByteArray, QByteArray> archivinhalt(const QByteArray& archiv,
                                              const QByteArray& passwort = {});

// Every file below the folder, relative path (bytes) -> SHA-256 of the content, read with
// POSIX calls so that names which are not UTF-8 work; folders are listed with the value "/".
std::map<QByteArray, QByteArray> ordnerinhalt(const QByteArray& ordner);
QByteArray sha256_datei(const QByteArray& pfad);

// Writes the file by its byte name (fails the test when it cannot).
void schreiben(const QByteArray& pfad, const QByteArray& inhalt);
// Bytes that do not compress, the same for the same seed.
QByteArray zufall(qsizetype bytes, quint32 saat);

// The archives (qib_*.zip) in a folder, and every other file name found there.
QList<QByteArray> archive_in(const QByteArray& ordner);

} // namespace qibtest
