#pragma once

#include "main/Qtuebersetzung.h"

namespace qib {

// What the application needs before its first window is built: the program icon that every
// window and the tray take over, the desktop file name (the desktop groups the windows under
// the launcher "qibarchiver.desktop"), and Qt's own texts in the user's language.
void anwendung_einrichten();

} // namespace qib
