/*
 * Sizes and places windows: feste_groesse() fixes a window's size from its layout's hint and a
 * minimum, and bildschirmmitte() centres its frame on the screen's available area.
 */
#include "platform/Fenstergroesse.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace qib {

void feste_groesse(QWidget& fenster, QSize mindestens) {
    QLayout* layout = fenster.layout();
    // Activating the layout first makes the size hint and height-for-width reflect the current
    // contents.
    if (layout)
        layout->activate();
    const QSize hinweis = fenster.sizeHint();
    const int breite = qMax(mindestens.width(), hinweis.width());
    // Wrapped labels need more height at a narrower width, so the height is asked for at the
    // chosen width instead of taken from the hint.
    const int hoehe = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(breite)
                                                            : hinweis.height();
    fenster.setFixedSize(breite, qMax(mindestens.height(), hoehe));
}

void bildschirmmitte(QWidget& fenster) {
    if (const QScreen* schirm = fenster.screen()) {
        QRect lage = fenster.frameGeometry();
        lage.moveCenter(schirm->availableGeometry().center());
        fenster.move(lage.topLeft());
    }
}

} // namespace qib
