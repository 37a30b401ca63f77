#pragma once

#include <QElapsedTimer>

#include <chrono>

namespace qib {

// Processing the pending window events costs a poll and, after a change to a label or a bar,
// a layout and a repaint. Loops that would do it for every file or folder entry go through a
// Ereignistakt, which lets it happen at most once per interval: often enough for a person to
// see the progress and to be heard when clicking, rarely enough to cost nothing in a run
// over thousands of files.
class Ereignistakt final {
public:
    static constexpr std::chrono::milliseconds Abstand{50};

    // True at the first call and whenever the interval has passed since the last true.
    bool faellig();
    // The time left until faellig() is true again (zero when it is).
    std::chrono::milliseconds rest() const;
    // Processes the pending events when faellig().
    void verarbeiten();

private:
    QElapsedTimer Uhr;
};

} // namespace qib
