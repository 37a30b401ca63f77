#include "platform/Programmordner.h"

#include <QCoreApplication>
#include <QFile>

namespace qib {

QByteArray Programmordner() {
    QByteArray folder = qgetenv("QIB_PROGRAMMORDNER");
    if (folder.isEmpty())
        folder = QFile::encodeName(QCoreApplication::applicationDirPath());
    if (!folder.endsWith('/'))
        folder.append('/');
    return folder;
}

QByteArray programmdatei() {
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

} // namespace qib
