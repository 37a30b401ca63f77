#include "background/Hintergrundarchivierung.h"

namespace qib {

Hintergrundarchivierung::Hintergrundarchivierung(QObject* parent) : QObject(parent), timer_(this) {
    connect(&timer_, &Intervalltimer::OnTimer, this, &Hintergrundarchivierung::jetzt_archivieren);
}

void Hintergrundarchivierung::starten(quint32 anzahl, bool stunden) {
    timer_.setInterval(timer_periode(anzahl, stunden));
    timer_.setEnabled(true);
}

void Hintergrundarchivierung::anhalten() {
    timer_.setEnabled(false);
}

void Hintergrundarchivierung::jetzt_archivieren() {
    if (LaufSichtbar && LaufSichtbar())
        return;
    if (Archivieren)
        Archivieren();
}

} // namespace qib
