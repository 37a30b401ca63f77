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
    if (!Sperre.tryLock(wartenMs))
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

} // namespace qib
