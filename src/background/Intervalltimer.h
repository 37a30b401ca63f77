#pragma once

#include <QObject>
#include <QTimer>

namespace qib {

// The timer period of an interval count: minutes or hours in milliseconds. 999 hours are
// 3,596,400,000 ms, which still fits the unsigned 32 bits the period has always been kept in.
quint64 timer_periode(quint32 anzahl, bool stunden);

// Timer1: a periodic timer whose period may exceed what QTimer accepts (2^31-1 ms, about 596
// hours). A longer period runs as a chain of shorter single shots that together make it up, so
// ticks come exactly once per period. A period of 0 never ticks.
class Intervalltimer final : public QObject {
    Q_OBJECT
public:
    // laengsterSchritt: the longest single shot of the chain (tests shorten it).
    explicit Intervalltimer(QObject* parent = nullptr, qint64 laengsterSchritt = 2147483647);

    void setInterval(quint64 ms) { periode_ = ms; }
    quint64 interval() const { return periode_; }
    // Enabled starts a fresh period; disabled drops what remained of the running one.
    void setEnabled(bool an);
    bool enabled() const { return an_; }

signals:
    void OnTimer();

private:
    void schritt_planen();
    void schritt_abgelaufen();

    QTimer timer_;
    qint64 laengsterSchritt_;
    quint64 periode_ = 0;
    quint64 rest_ = 0; // of the running period, not yet covered by a finished single shot
    bool an_ = false;
};

} // namespace qib
