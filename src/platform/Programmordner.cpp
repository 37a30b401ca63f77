/*
 * Picks the program folder from the environment variable, then the portable program folder, then
 * the per-user data folder, and recognises that last one by comparing against the same data
 * location.
 */
#include "platform/Programmordner.h"

#include "platform/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace qib {

QByteArray Programmordner() {
    QByteArray folder = qgetenv("QIB_PROGRAMMORDNER");
    if (folder.isEmpty() && Installation::portabel())
        folder = Installation::programmverzeichnis();
    if (folder.isEmpty()) {
        const QString daten =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/QIBArchiver";
        // The result of mkpath is not checked; the path is returned either way.
        QDir().mkpath(daten);
        folder = QFile::encodeName(daten);
    }
    if (!folder.endsWith('/'))
        folder.append('/');
    return folder;
}

QByteArray programmdatei() {
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

bool ist_persoenlicher_programmordner(const QByteArray& ordner) {
    const QByteArray daten =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    if (daten.isEmpty())
        return false;
    QByteArray o = ordner;
    // All trailing slashes are stripped so both forms match; the comparison is byte for byte,
    // without resolving links.
    while (o.endsWith('/'))
        o.chop(1);
    return o == daten + "/QIBArchiver";
}

} // namespace qib
