#include "main/Anwendung.h"
#include "main/Befehlszeile.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/Konsole.h"
#include "main/Konsolenstart.h"
#include "platform/Einzelinstanz.h"
#include "platform/Endesignale.h"
#include "platform/Programmordner.h"
#include "zip/PasswordDlg.h"

#include <QApplication>

#include <optional>

namespace {

// A program already runs with this program folder: a second "/archive" is refused (status 1),
// a second interactive start asks the first one to come to the front and ends. Nothing when
// this program is the first.
std::optional<int> schon_gestartet(const qib::Einzelinstanz& instanz,
                                   const qib::Befehlszeile& befehlszeile) {
    if (instanz.erste())
        return std::nullopt;
    if (befehlszeile.archivieren()) {
        qib::konsole_zeile("QIB Archiver SE: Das Programm läuft bereits mit diesem "
                           "Programmordner. Die Sicherung wird nicht gestartet.");
        return 1;
    }
    instanz.nach_vorne_bitten();
    return 0;
}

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
    if (const std::optional<int> ende = schon_gestartet(instanz, befehlszeile))
        return *ende;
    return qib::ohne_fenster_archivieren(befehlszeile.Argument2, endesignale);
}

} // namespace

int main(int argc, char* argv[]) {
    const qib::Befehlszeile befehlszeile(argc, argv);
    if (qib::ohne_bildschirm())
        return ohne_bildschirm(argc, argv, befehlszeile);

    QApplication app(argc, argv);
    QApplication::setApplicationName("QIB Archiver SE");
    qib::anwendung_einrichten();
    // From here on an end request of the system is kept until the program can save.
    const qib::Endesignale endesignale;
    qib::installZipUi();

    qib::Einzelinstanz instanz(qib::Programmordner());
    if (const std::optional<int> ende = schon_gestartet(instanz, befehlszeile))
        return *ende;

    qib::Fenster fenster;
    qib::TForm1& form1 = *fenster.Form1;
    form1.zustand().Argument1 = befehlszeile.Argument1;
    QObject::connect(&endesignale, &qib::Endesignale::empfangen, &form1,
                     [&form1] { form1.sitzungsende(); });
    QObject::connect(&instanz, &qib::Einzelinstanz::nach_vorne, &form1,
                     [&form1] { form1.nach_vorne(); });
    if (befehlszeile.archivieren()) {
        const qib::Unbeaufsichtigt ende =
            qib::unbeaufsichtigt_archivieren(fenster, befehlszeile.Argument2);
        if (ende.weiterlaufen)
            QApplication::exec();
        return ende.rueckgabe;
    }
    form1.show();
    return QApplication::exec();
}
