#pragma once

// Shared by the run tests: a throw-away data folder and target folder, a folder tree in this
// platform's path style, and helpers to make and read files by their byte names.

#include "config/TempOrdner.h"
#include "tree/FolderTree.h"

#include <QByteArray>
#include <QFile>

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

// Byte strings in test failures as text, not as lists of bytes.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}

namespace qibtest {

inline void ordner_anlegen(const QByteArray& pfad) {
    ::mkdir(pfad.constData(), 0755);
}

inline void datei_schreiben(const QByteArray& pfad, const QByteArray& inhalt) {
    QFile f(QString::fromUtf8(pfad));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(inhalt);
}

inline QByteArray datei_lesen(const QByteArray& pfad) {
    QFile f(QString::fromUtf8(pfad));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool existiert(const QByteArray& pfad) {
    struct stat st {};
    return ::stat(pfad.constData(), &st) == 0;
}

// A data folder Daten/ and a target folder Z/ (with a trailing "/") below one temporary folder,
// and a tree that holds the default entry.
struct RunOrdner {
    TempOrdner temp;
    QByteArray daten = temp.pfad() + "Daten";
    QByteArray ziel = temp.pfad() + "Z/";
    qib::FolderTree baum;

    RunOrdner() {
        ordner_anlegen(daten);
        ordner_anlegen(ziel.chopped(1));
        baum.standard_anlegen();
    }
    // Makes the folder below Daten (and its parents) and adds it to the tree as the user would.
    qib::FolderNode* ordner(const QByteArray& relativ) {
        QByteArray pfad = daten;
        for (const QByteArray& teil : relativ.split('/')) {
            pfad += "/" + teil;
            ordner_anlegen(pfad);
        }
        qib::FolderNode* node = baum.pfad_einfuegen(pfad);
        baum.unterordner_einlesen(pfad, node);
        return node;
    }
};

} // namespace qibtest
