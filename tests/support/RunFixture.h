#pragma once

// Shared by the run tests: a throw-away data folder and target folder, a folder tree in this
// platform's path style, and helpers to make and read files by their byte names.

#include "support/TempOrdner.h"
#include "tree/FolderTree.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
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

// Through POSIX calls on the bytes, so that names which are not valid UTF-8 work too.
inline void datei_schreiben(const QByteArray& pfad, const QByteArray& inhalt) {
    const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    if (::write(fd, inhalt.constData(), size_t(inhalt.size())) != inhalt.size())
        ADD_FAILURE() << "cannot write " << pfad.constData();
    ::close(fd);
}

inline QByteArray datei_lesen(const QByteArray& pfad) {
    QByteArray inhalt;
    const int fd = ::open(pfad.constData(), O_RDONLY);
    if (fd < 0)
        return inhalt;
    char puffer[65536];
    for (ssize_t n; (n = ::read(fd, puffer, sizeof puffer)) > 0;)
        inhalt.append(puffer, n);
    ::close(fd);
    return inhalt;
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
