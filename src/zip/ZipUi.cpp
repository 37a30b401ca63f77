/*
 * Keeps the one ZipUi instance and counts nested ZipWaitCursor objects, so only the outermost one
 * shows and restores the cursor.
 */
#include "zip/ZipUi.h"

namespace qib {
namespace {
int g_waitNesting = 0;
bool g_waitShown = false;
} // namespace

ZipUi& zipUi() {
    static ZipUi ui;
    return ui;
}

ZipWaitCursor::ZipWaitCursor() {
    if (g_waitNesting++ > 0)
        return;
    const ZipUi& ui = zipUi();
    g_waitShown = ui.applicationInFront && ui.applicationInFront() && ui.showWaitCursor;
    if (g_waitShown)
        ui.showWaitCursor();
}

ZipWaitCursor::~ZipWaitCursor() {
    // Restores only when the last level ends, and only if showing happened.
    if (--g_waitNesting > 0 || !g_waitShown)
        return;
    g_waitShown = false;
    if (zipUi().restoreCursor)
        zipUi().restoreCursor();
}

} // namespace qib
