#include "platform/Installation.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>

namespace qib::Installation {

QByteArray programmverzeichnis() {
    if (!QCoreApplication::instance())
        return {};
    return QFile::encodeName(QCoreApplication::applicationDirPath()) + '/';
}

bool portabel() {
    const QByteArray ordner = programmverzeichnis();
    struct stat info {};
    return !ordner.isEmpty() && ::stat((ordner + PortabelMarke).constData(), &info) == 0;
}

// The relative paths come from the install rules (GNUInstallDirs), see src/CMakeLists.txt.
QByteArray bibliotheksverzeichnis() {
    const QByteArray ordner = programmverzeichnis();
    return ordner.isEmpty() ? ordner : ordner + QIB_INSTALL_BIBLIOTHEKEN "/";
}

QByteArray datenverzeichnis() {
    const QByteArray ordner = programmverzeichnis();
    return ordner.isEmpty() ? ordner : ordner + QIB_INSTALL_DATEN "/";
}

} // namespace qib::Installation
