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
    // Starts a backup run as the toolbar's "Jetzt archivieren" does, with its checks; vomTimer
    // tells a run that nobody started by hand and nobody may watch.
    std::function<void(bool vomTimer)> Archivieren;

    Intervalltimer& Timer1() { return timer_; }

    // Going to the tray: the timer gets the interval's period and starts.
    void starten(quint32 anzahl, bool stunden);
    // Back from the tray: the timer stops.
    void anhalten();
    // The tray menu's "Jetzt archivieren", and with vomTimer a timer tick: a run starts only
    // while none is showing.
    void jetzt_archivieren(bool vomTimer = false);

private:
    Intervalltimer timer_;
};

} // namespace qib
