#include "platform/Endesignale.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace qib {

namespace {

constexpr int Signale[] = {SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] read by the notifier.
int Paar[2] = {-1, -1};

void handler(int signal) {
    const int gesichert = errno;
    const char byte = char(signal);
    // The write end does not block: a full socket means a byte is waiting already.
    [[maybe_unused]] const ssize_t n = ::write(Paar[0], &byte, 1);
    errno = gesichert;
}

void setzen(void (*aktion)(int)) {
    struct sigaction sa {};
    sa.sa_handler = aktion;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int signal : Signale)
        ::sigaction(signal, &sa, nullptr);
}

} // namespace

Endesignale::Endesignale(QObject* eltern) : QObject(eltern) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, Paar) != 0)
        return;
    Melder = new QSocketNotifier(Paar[1], QSocketNotifier::Read, this);
    connect(Melder, &QSocketNotifier::activated, this, &Endesignale::lesen);
    setzen(&handler);
}

Endesignale::~Endesignale() {
    if (!Melder)
        return;
    setzen(SIG_DFL);
    delete Melder;
    ::close(Paar[0]);
    ::close(Paar[1]);
    Paar[0] = Paar[1] = -1;
}

void Endesignale::lesen() {
    char byte = 0;
    while (::read(Paar[1], &byte, 1) == 1)
        emit empfangen(int(byte));
}

} // namespace qib
