#pragma once

#include <QObject>

class QSocketNotifier;

namespace qib {

// SIGTERM, SIGHUP and SIGINT are how this system asks a program to end: systemd and most
// desktops at the end of a session (X11 and Wayland alike), a closed terminal, Ctrl+C. The
// program answers them as it answers the session manager's request: save, then end.
//
// A signal handler may do almost nothing, so it only writes one byte into a socket pair; the
// socket's notifier then reports the signal on the user-interface thread, also while a modal
// dialog or a run processes events. One object per process; while it lives it owns the three
// signals, and its end gives them their default action back.
class Endesignale final : public QObject {
    Q_OBJECT
public:
    explicit Endesignale(QObject* eltern = nullptr);
    ~Endesignale() override;
    Endesignale(const Endesignale&) = delete;
    Endesignale& operator=(const Endesignale&) = delete;

signals:
    // The number of the signal that arrived.
    void empfangen(int signal);

private:
    void lesen();

    QSocketNotifier* Melder = nullptr;
};

} // namespace qib
