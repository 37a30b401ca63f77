/*
 * Throttles event processing: faellig() answers true when rest() is zero and then restarts the
 * timer, so verarbeiten() processes events at most once per Abstand; a timer never started counts
 * as due.
 */
#include "platform/Ereignistakt.h"

#include <QCoreApplication>

namespace qib {

bool Ereignistakt::faellig() {
    if (rest() > std::chrono::milliseconds{0})
        return false;
    Uhr.start();
    return true;
}

std::chrono::milliseconds Ereignistakt::rest() const {
    if (!Uhr.isValid())
        return std::chrono::milliseconds{0};
    const std::chrono::milliseconds vergangen{Uhr.elapsed()};
    // With 30 ms elapsed, 20 ms remain; at 50 ms or more the rest is zero.
    return vergangen >= Abstand ? std::chrono::milliseconds{0} : Abstand - vergangen;
}

void Ereignistakt::verarbeiten() {
    if (faellig())
        QCoreApplication::processEvents();
}

} // namespace qib
