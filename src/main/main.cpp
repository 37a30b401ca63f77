#include "main/Anwendung.h"
#include "main/Befehlszeile.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/Konsole.h"
#include "platform/Einzelinstanz.h"
#include "platform/Endesignale.h"
#include "platform/Programmordner.h"
#include "zip/TPasswordDlg.h"

#include <QApplication>

#include <optional>

int main(int argc, char* argv[]) {
    // Without a display Qt's offscreen platform stands in, so that "/archive" still runs.
    const bool ohneBildschirm = qib::ohne_bildschirm();
    if (ohneBildschirm && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (ohneBildschirm)
        qib::qt_meldungen_ausblenden();

    QApplication app(argc, argv);
    QApplication::setApplicationName("QIB Archiver SE");
    qib::anwendung_einrichten();
    // From here on an end request of the system is kept until the program can save.
    const qib::Endesignale endesignale;
    qib::installZipUi();

    const qib::Befehlszeile befehlszeile(argc, argv);
    if (ohneBildschirm && !befehlszeile.archivieren()) {
        qib::konsole_zeile("QIB Archiver SE: Ohne Bildschirm kann das Hauptfenster nicht "
                           "angezeigt werden. Zum Sichern ohne Fenster starten Sie das Programm "
                           "mit /archive.");
        return 1;
    }
    qib::Einzelinstanz instanz(qib::Programmordner());
    if (!instanz.erste()) {
        if (befehlszeile.archivieren()) {
            qib::konsole_zeile("QIB Archiver SE: Das Programm läuft bereits mit diesem "
                               "Programmordner. Die Sicherung wird nicht gestartet.");
            return 1;
        }
        instanz.nach_vorne_bitten();
        return 0;
    }
    std::optional<qib::KonsolenDialogs> konsole;
    if (ohneBildschirm)
        konsole.emplace();

    qib::Fenster fenster;
    qib::TForm1& form1 = *fenster.Form1;
    form1.zustand().Argument1 = befehlszeile.Argument1;
    QObject::connect(&endesignale, &qib::Endesignale::empfangen, &form1,
                     [&form1] { form1.sitzungsende(); });
    QObject::connect(&instanz, &qib::Einzelinstanz::nach_vorne, &form1,
                     [&form1] { form1.nach_vorne(); });
    if (befehlszeile.archivieren()) {
        if (ohneBildschirm)
            qib::fortschritt_auf_konsole(*fenster.frmArchive);
        const qib::Unbeaufsichtigt ende =
            qib::unbeaufsichtigt_archivieren(fenster, befehlszeile.Argument2);
        if (ende.weiterlaufen)
            QApplication::exec();
        return ende.rueckgabe;
    }
    form1.show();
    return QApplication::exec();
}
