#include "main/Befehlszeile.h"
#include "main/Fenstermodul.h"
#include "main/Konsole.h"
#include "main/Konsolenstart.h"
#include "main/Programmstart.h"
#include "main/Qtuebersetzung.h"
#include "platform/Einzelinstanz.h"
#include "platform/Endesignale.h"
#include "platform/Programmordner.h"

#include <QCoreApplication>

namespace {

// Without a display no window is built: "/archive" runs on the logic classes, and so the
// program needs no more than Qt's core application (a widget would abort it).
int ohne_bildschirm(int argc, char* argv[], const qib::Befehlszeile& befehlszeile) {
    // Qt's own warnings would only clutter what cron mails.
    qib::qt_meldungen_ausblenden();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("QIB Archiver SE");
    // Qt's texts that reach a line (the reasons of failed file accesses) in the user's language.
    qib::qt_uebersetzung_laden(QLocale::system());
    // From here on an end request of the system is kept until the program can save.
    const qib::Endesignale endesignale;
    if (!befehlszeile.archivieren()) {
        qib::konsole_zeile("QIB Archiver SE: Ohne Bildschirm kann das Hauptfenster nicht "
                           "angezeigt werden. Zum Sichern ohne Fenster starten Sie das Programm "
                           "mit /archive.");
        return 1;
    }
    const qib::Einzelinstanz instanz(qib::Programmordner());
    if (const std::optional<int> ende = qib::schon_gestartet(instanz, befehlszeile))
        return *ende;
    return qib::ohne_fenster_archivieren(befehlszeile.Argument2, endesignale);
}

} // namespace

int main(int argc, char* argv[]) {
    const qib::Befehlszeile befehlszeile(argc, argv);
    if (qib::ohne_bildschirm())
        return ohne_bildschirm(argc, argv, befehlszeile);
    return qib::mit_fenstern_starten(argc, argv);
}
