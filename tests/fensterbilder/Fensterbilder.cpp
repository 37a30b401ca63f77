// Draws every window of the program into PNG files, filled with long but typical content, so
// that clipped texts can be seen at a glance. Run by scripts/fensterbilder under Xvfb, with the
// real X11 platform and fonts; nothing is loaded from or saved to the user's files.
//
//   qib_fensterbilder <folder>     writes <folder>/<window>[_<page>].png
#include "config/IniDatei.h"
#include "config/Konfigurationen.h"
#include "config/Laufbilanz.h"
#include "config/frmConfig.h"
#include "event/noticeForm.h"
#include "main/Anwendung.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "platform/Programmordner.h"
#include "platform/ScriptedDialogs.h"
#include "rules/Sonderregeln.h"
#include "rules/frmList.h"
#include "tree/FolderTree.h"
#include "wizard/frmWizard.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <cstdio>

namespace {

using namespace qib;

QString ziel;

void bild(QWidget& fenster, const QString& name) {
    fenster.show();
    fenster.activateWindow();
    (void)QTest::qWaitForWindowExposed(&fenster);
    QTest::qWait(100);
    const QString datei = ziel + "/" + name + ".png";
    if (!fenster.grab().save(datei))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(datei));
    std::printf("%s  %dx%d\n", qPrintable(name), fenster.width(), fenster.height());
}

void hauptfenster(TForm1& form) {
    // The status line as user.ini keeps it for the configuration the start loads.
    QDir().mkpath(QString::fromUtf8(Programmordner()));
    IniDatei ini(Programmordner() + "user.ini");
    schreibe_laufbilanz(ini, windows_benutzer(), Laufart::Sicherung,
                        {QDateTime::currentDateTime(), 128, 2, false});
    schreibe_laufbilanz(ini, windows_benutzer(), Laufart::Wiederherstellung,
                        {QDateTime::currentDateTime(), 12, 0, false});
    ini.speichern();
    form.show();
    FolderTree& baum = form.baum();
    for (const char* ordner : {"/home/anna/Dokumente/Steuererklärungen 2025",
                               "/home/anna/Bilder/Urlaub an der Nordsee", "/srv/daten/projekte"})
        baum.pfad_einfuegen(ordner);
    form.edTargetPath->setText("/media/anna/Sicherungsplatte/QIBSave/");
    form.Sonderregeln().hinzufuegen("Temporäre Dateien", "*.tmp;*.bak;~*");
    form.fuelle_regellisten();
    form.ItemTree->expandAll();
    for (int seite = 0; seite < form.PageControl1->count(); ++seite) {
        form.PageControl1->setCurrentIndex(seite);
        bild(form, QString("Form1_%1").arg(seite));
    }
    form.hide();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("QIB Archiver SE");
    anwendung_einrichten();
    if (argc != 2) {
        std::fputs("usage: qib_fensterbilder <folder>\n", stderr);
        return 2;
    }
    ziel = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(ziel);
    // No window may wait for an answer.
    ScriptedDialogs dialoge;
    Fenster fenster;
    hauptfenster(*fenster.Form1);

    fenster.noticeForm->AddEvent("Die Einstellungsdatei /home/anna/.local/share/QIBArchiver/"
                                 "einstellungen_anna.dat ist beschädigt und wurde als "
                                 "einstellungen_anna.dat.defekt beiseitegelegt.",
                                 HinweisArt::Fehler);
    fenster.noticeForm->AddEvent("Sie haben kein Zielverzeichnis ausgewählt.", HinweisArt::Warnung);
    fenster.noticeForm->AddEvent("Die Sicherung wurde aufgeräumt.", HinweisArt::Information);
    fenster.frmConfig->lbConfig->addItems({"anna", "bernd", "Familie Müller"});

    TfrmWizard& wizard = *fenster.frmWizard;
    // Walked with its buttons, so that captions and the enabled buttons are the real ones.
    wizard.erste_seite();
    for (int seite = 0; seite < wizard.Pages->count(); ++seite) {
        if (wizard.Pages->currentWidget()->objectName() == "Ziel")
            wizard.edTarget->setText("/media/anna/Sicherungsplatte/QIBSave/");
        bild(wizard, QString("frmWizard_%1").arg(seite));
        if (seite + 1 < wizard.Pages->count())
            wizard.NextButton->click();
    }
    wizard.hide();

    for (QDialog* dialog : fenster.Form1->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        if (dialog == &wizard)
            continue;
        bild(*dialog, dialog->objectName());
        dialog->hide();
    }
    return 0;
}
