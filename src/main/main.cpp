#include "main/Befehlszeile.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/Konsole.h"
#include "main/Konsolenstart.h"
#include "zip/TPasswordDlg.h"

#include <QApplication>

namespace {

// Without a display no window is built: "/archive" runs on the logic classes, and so the
// program needs no more than Qt's core application (a widget would abort it).
int ohne_bildschirm(int argc, char* argv[], const qib::Befehlszeile& befehlszeile) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("QIB Archiver SE");
    if (!befehlszeile.archivieren()) {
        qib::konsole_zeile("QIB Archiver SE: Ohne Bildschirm kann das Hauptfenster nicht "
                           "angezeigt werden. Zum Sichern ohne Fenster starten Sie das Programm "
                           "mit /archive.");
        return 1;
    }
    const qib::Unbeaufsichtigt ende = qib::ohne_fenster_archivieren(befehlszeile.Argument2);
    if (ende.weiterlaufen)
        QCoreApplication::exec();
    return ende.rueckgabe;
}

} // namespace

int main(int argc, char* argv[]) {
    const qib::Befehlszeile befehlszeile(argc, argv);
    if (qib::ohne_bildschirm())
        return ohne_bildschirm(argc, argv, befehlszeile);

    QApplication app(argc, argv);
    QApplication::setApplicationName("QIB Archiver SE");
    qib::installZipUi();

    qib::Fenster fenster;
    qib::TForm1& form1 = *fenster.Form1;
    form1.zustand().Argument1 = befehlszeile.Argument1;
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
