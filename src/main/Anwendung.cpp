/*
 * Sets the desktop file name, the icon every window takes over and Qt's translations for the
 * system locale.
 */
#include "main/Anwendung.h"

#include "main/Bilder.h"

#include <QApplication>

namespace qib {

void anwendung_einrichten() {
    QGuiApplication::setDesktopFileName("qibarchiver");
    QApplication::setWindowIcon(Bilder::symbol(Bilder::Symbol::Programm));
    qt_uebersetzung_laden(QLocale::system());
}

} // namespace qib
