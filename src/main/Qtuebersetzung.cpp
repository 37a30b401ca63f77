#include "main/Qtuebersetzung.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qib {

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
