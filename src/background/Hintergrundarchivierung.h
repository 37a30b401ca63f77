#pragma once

#include "background/Intervalltimer.h"

#include <QObject>

#include <functional>

namespace qib {

// Archiving from the tray: the timer Timer1 and what its tick and the tray commands do. The
// main window supplies the two things it needs of the backup run.
class Hintergrundarchivierung final : public QObject {
    Q_OBJECT
public:
    explicit Hintergrundarchivierung(QObject* parent = nullptr);

    // Whether the run window is showing (a run is in progress).
    std::function<bool()> LaufSichtbar;
    // Starts a backup run as the toolbar's "Jetzt archivieren" does, with its checks.
    std::function<void()> Archivieren;

    Intervalltimer& Timer1() { return timer_; }

    // Going to the tray: the timer gets the interval's period and starts.
    void starten(quint32 anzahl, bool stunden);
    // Back from the tray: the timer stops.
    void anhalten();
    // A timer tick, and the tray menu's "Jetzt archivieren": a run starts only while none is
    // showing.
    void jetzt_archivieren();

private:
    Intervalltimer timer_;
};

} // namespace qib
