#include "background/Intervalltimer.h"

#include <algorithm>

namespace qib {

quint64 timer_periode(quint32 anzahl, bool stunden) {
    return quint64(anzahl) * (stunden ? 3600000u : 60000u);
}

Intervalltimer::Intervalltimer(QObject* parent, qint64 laengsterSchritt)
    : QObject(parent), timer_(this), laengsterSchritt_(laengsterSchritt) {
    timer_.setSingleShot(true);
    // Whole-millisecond accuracy: the coarse default may stretch a short tick by 5 %.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Intervalltimer::schritt_abgelaufen);
}

void Intervalltimer::setEnabled(bool an) {
    an_ = an;
    timer_.stop();
    rest_ = periode_;
    if (an_ && periode_ > 0)
        schritt_planen();
}

void Intervalltimer::schritt_planen() {
    timer_.start(int(std::min<quint64>(rest_, quint64(laengsterSchritt_))));
}

void Intervalltimer::schritt_abgelaufen() {
    rest_ -= std::min<quint64>(rest_, quint64(timer_.interval()));
    if (rest_ > 0) {
        schritt_planen();
        return;
    }
    // The next period starts before the tick is handled, so a run that the tick starts (and that
    // keeps the event loop busy for hours) does not shift the following ticks.
    rest_ = periode_;
    schritt_planen();
    emit OnTimer();
}

} // namespace qib
