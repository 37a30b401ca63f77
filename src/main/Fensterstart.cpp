// The start with windows, in the windows' library (see Fenstermodul.h).
#include "main/Anwendung.h"
#include "main/Befehlszeile.h"
#include "main/Fenster.h"
#include "main/Fenstermodul.h"
#include "main/Form1.h"
#include "main/Programmstart.h"
#include "platform/Einzelinstanz.h"
#include "platform/Endesignale.h"
#include "platform/Programmordner.h"
#include "zip/PasswordDlg.h"

#include <QApplication>

extern "C" int QibFensterStart(int* argc, char** argv) {
    // Read before QApplication is built, which may remove the arguments Qt itself understands from
    // argv.
    const qib::Befehlszeile befehlszeile(*argc, argv);
    QApplication app(*argc, argv);
    QApplication::setApplicationName("QIB Archiver SE");
    qib::anwendung_einrichten();
    // From here on an end request of the system is kept until the program can save.
    const qib::Endesignale endesignale;
    qib::installZipUi();

    qib::Einzelinstanz instanz(qib::Programmordner());
    // When schon_gestartet gives a status, this start ends with it before any window is built.
    if (const std::optional<int> ende = qib::schon_gestartet(instanz, befehlszeile))
        return *ende;

    qib::Fenster fenster;
    qib::TForm1& form1 = *fenster.Form1;
    form1.zustand().Argument1 = befehlszeile.Argument1;
    // An end request of the system reaches the main window's sitzungsende, and the single-instance
    // signal brings the main window to the front.
    QObject::connect(&endesignale, &qib::Endesignale::empfangen, &form1,
                     [&form1] { form1.sitzungsende(); });
    QObject::connect(&instanz, &qib::Einzelinstanz::nach_vorne, &form1,
                     [&form1] { form1.nach_vorne(); });
    if (befehlszeile.archivieren()) {
        const qib::Unbeaufsichtigt ende =
            qib::unbeaufsichtigt_archivieren(fenster, befehlszeile.Argument2);
        // The event loop runs only when the unattended run says the program must keep going;
        // otherwise its status is returned at once.
        if (ende.weiterlaufen)
            QApplication::exec();
        return ende.rueckgabe;
    }
    // The interactive start: showing the main window triggers its loading.
    form1.show();
    return QApplication::exec();
}
