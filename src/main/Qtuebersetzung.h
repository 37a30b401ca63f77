#pragma once

#include <QLocale>

namespace qib {

// Loads Qt's translation of its own dialogs and menus (qtbase_<language>) for the locale from
// Qt's translations folder, for the start with windows and the one without. False when there
// is none for it.
bool qt_uebersetzung_laden(const QLocale& sprache);

} // namespace qib
