#include "main/Anwendung.h"

#include "main/Bilder.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qib {

void anwendung_einrichten() {
    QGuiApplication::setDesktopFileName("qibarchiver");
    QApplication::setWindowIcon(Bilder::symbol(Bilder::Symbol::Programm));
    qt_uebersetzung_laden(QLocale::system());
}

bool qt_uebersetzung_laden(const QLocale& sprache) {
    // The start without a display has only a QCoreApplication.
    auto* uebersetzung = new QTranslator(QCoreApplication::instance());
    // QTranslator tries de_DE, then de.
    if (!uebersetzung->load(sprache, "qtbase", "_",
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete uebersetzung;
        return false;
    }
    return QCoreApplication::installTranslator(uebersetzung);
}

} // namespace qib
