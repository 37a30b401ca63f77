/*
 * Forwards timer ticks and tray requests to the Archivieren callback unless LaufSichtbar reports a
 * showing run window; a tick passes vomTimer as true.
 */
#include "background/Hintergrundarchivierung.h"

namespace qib {

Hintergrundarchivierung::Hintergrundarchivierung(QObject* parent) : QObject(parent), timer_(this) {
    connect(&timer_, &Intervalltimer::OnTimer, this, [this] { jetzt_archivieren(true); });
}

void Hintergrundarchivierung::starten(quint32 anzahl, bool stunden) {
    timer_.setInterval(timer_periode(anzahl, stunden));
    timer_.setEnabled(true);
}

void Hintergrundarchivierung::anhalten() {
    timer_.setEnabled(false);
}

void Hintergrundarchivierung::jetzt_archivieren(bool vomTimer) {
    // An unset LaufSichtbar counts as no run showing.
    if (LaufSichtbar && LaufSichtbar())
        return;
    if (Archivieren)
        Archivieren(vomTimer);
}

} // namespace qib
