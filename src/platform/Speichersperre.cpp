#include "platform/Speichersperre.h"

#include <QFile>

#include <stdexcept>

namespace qib {

namespace {

// A save takes well under a second; a lock this old whose owner cannot be asked (it runs on
// another machine) is left over from a crash.
constexpr int VeraltetNachMs = 60000;

} // namespace

Speichersperre::Speichersperre(const QByteArray& programmordner, int wartenMs)
    : Sperre(QFile::decodeName(programmordner + "qibarchiver.lock")) {
    Sperre.setStaleLockTime(VeraltetNachMs);
    if (!sperre_nehmen(Sperre, wartenMs))
        throw std::runtime_error(
            (Sperre.error() == QLockFile::LockFailedError
                 ? "Die Einstellungen im Programmordner " + programmordner +
                       " werden gerade von einem anderen Programm gespeichert. Bitte versuchen "
                       "Sie es später erneut."
                 : "Im Programmordner " + programmordner +
                       " kann keine Sperrdatei angelegt werden. Die Einstellungen wurden nicht "
                       "gespeichert.")
                .toStdString());
}

bool sperre_nehmen(QLockFile& sperre, int wartenMs) {
    if (sperre.tryLock(0))
        return true;
    qint64 pid = 0;
    QString rechner;
    QString programm;
    if (sperre.error() == QLockFile::LockFailedError &&
        !sperre.getLockInfo(&pid, &rechner, &programm))
        sperre.removeStaleLockFile();
    return sperre.tryLock(wartenMs);
}

} // namespace qib
