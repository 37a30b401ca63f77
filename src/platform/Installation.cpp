#include "platform/Installation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace qib::Installation {

QByteArray programmverzeichnis() {
    if (QCoreApplication::instance())
        return QFile::encodeName(QCoreApplication::applicationDirPath()) + '/';
    // The start looks for the windows' library before it makes the application: the program
    // file is the one the system started.
    const QFileInfo programm(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return programm.exists() ? QFile::encodeName(programm.absolutePath()) + '/' : QByteArray();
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

QByteArray bibliothek(const QByteArray& dateiname) {
    for (const QByteArray& ordner : {programmverzeichnis(), bibliotheksverzeichnis()}) {
        struct stat info {};
        if (!ordner.isEmpty() && ::stat((ordner + dateiname).constData(), &info) == 0 &&
            S_ISREG(info.st_mode))
            return ordner + dateiname;
    }
    return dateiname;
}

QByteArray datenverzeichnis() {
    const QByteArray ordner = programmverzeichnis();
    return ordner.isEmpty() ? ordner : ordner + QIB_INSTALL_DATEN "/";
}

} // namespace qib::Installation
