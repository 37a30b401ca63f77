#pragma once

#include <QSize>

class QWidget;

namespace qib {

// Fixes a dialog's size at the given size, or larger where its text needs more room (other
// fonts, 120 dpi, longer texts): wrapped labels get the height they need at that width.
void feste_groesse(QWidget& fenster, QSize mindestens);

// Moves a window to the middle of its screen (for windows shown before the main window is).
void bildschirmmitte(QWidget& fenster);

} // namespace qib
