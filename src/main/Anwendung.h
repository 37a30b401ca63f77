#pragma once

#include <QLocale>

namespace qib {

// What the application needs before its first window is built: the program icon that every
// window and the tray take over, the desktop file name (the desktop groups the windows under
// the launcher "qibarchiver.desktop"), and Qt's own texts in the user's language.
void anwendung_einrichten();

// Loads Qt's translation of its own dialogs and menus (qtbase_<language>) for the locale from
// Qt's translations folder. False when there is none for it.
bool qt_uebersetzung_laden(const QLocale& sprache);

} // namespace qib
