/*
 * Turns the shutdown flags into a systemd-logind call over the system D-Bus, or, when
 * QIB_SHUTDOWN_LOG is set, only appends them to that file.
 */
#include "platform/Systemende.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>

#include <fcntl.h>
#include <unistd.h>

namespace qib {

namespace {

constexpr quint16 EWX_REBOOT = 2;

bool protokollieren(const QByteArray& datei, quint16 flags) {
    // O_APPEND lets each request add its own line; the mode 0644 applies only when the file is
    // created.
    const int fd = ::open(datei.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray zeile = QByteArray::number(flags) + '\n';
    const bool ok = ::write(fd, zeile.constData(), size_t(zeile.size())) == zeile.size();
    return ::close(fd) == 0 && ok;
}

} // namespace

Systemende systemende_anfordern(quint16 flags) {
    if (flags == 0)
        return Systemende::Keines;
    if (qEnvironmentVariableIsSet("QIB_SHUTDOWN_LOG")) {
        // Even when the log cannot be written, nothing goes to the system.
        protokollieren(qgetenv("QIB_SHUTDOWN_LOG"), flags);
        return Systemende::Protokolliert;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return Systemende::Abgelehnt;
    QDBusMessage anfrage = QDBusMessage::createMethodCall(
        "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
        (flags & EWX_REBOOT) ? "Reboot" : "PowerOff");
    anfrage << false; // not interactive: no polkit question
    // Waits at most 10 seconds; a timeout comes back as an error message and so counts as refused.
    const QDBusMessage antwort = bus.call(anfrage, QDBus::Block, 10000);
    return antwort.type() == QDBusMessage::ErrorMessage ? Systemende::Abgelehnt
                                                        : Systemende::Angefordert;
}

} // namespace qib
