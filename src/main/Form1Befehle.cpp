// The main window's other commands: the target and restore-base choosers, the autostart entry,
// the desktop link, the folder information, help and about, and the shutdown choice with the
// shutdown request.
#include "archive/Archivbenennung.h"
#include "archive/ArchiveRun.h"
#include "archive/Reboot.h"
#include "archive/frmArchive.h"
#include "archive/frmReboot.h"
#include "event/noticeForm.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/UnbeaufsichtigterLauf.h"
#include "main/Zielordner.h"
#include "main/frmCredits.h"
#include "main/frmInfo.h"
#include "platform/Dateisystem.h"
#include "platform/Dialogs.h"
#include "platform/Hilfe.h"
#include "platform/Programmordner.h"
#include "platform/Starteintraege.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

#include <exception>

namespace qib {

namespace {

constexpr char OrdnerTitel[] = "Bitte wählen Sie ein Verzeichnis aus:";

} // namespace

void TForm1::befehle_verbinden() {
    connect(btnSelectTargetDir, &QPushButton::clicked, this, &TForm1::btnSelectTargetDirClick);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    // toggled, not clicked: the start ticking the box rewrites the entry, too.
    connect(cbWindowsStart, &QCheckBox::toggled, this, &TForm1::cbWindowsStartClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Info1, &QAction::triggered, this, &TForm1::Info1Click);
    connect(toolbHelp, &QToolButton::clicked, this, &TForm1::toolbHelpClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TForm1::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TForm1::ToolButton4Click);
}

void TForm1::btnSelectTargetDirClick() {
    const QByteArray bisher = gewaehlter_ordner(zustand_.Zielpfad, baum_.stil());
    if (const auto ordner = Dialogs::aktuell().ordner_waehlen(this, OrdnerTitel, bisher)) {
        zielpfad_setzen(sicherungsordner(*ordner, baum_.stil()));
        ziel_pruefen();
    }
}

void TForm1::ziel_pruefen() {
    const QByteArray& ziel = zustand_.Zielpfad;
    const FolderNode* ordner = ordner_um_ziel(baum_, ziel);
    if (!ordner)
        return;
    Hinweise& hinweise = *Fenster::aktuell().noticeForm;
    hinweise.AddEvent("Der Zielordner '" + ziel + "' liegt im gesicherten Ordner '" +
                          Archivbenennung(baum_, ziel, {}).ordnerpfad(ordner) +
                          "'. Er wird mit allem, was darin liegt, nicht mitgesichert.",
                      HinweisArt::Warnung);
    hinweise.ShowEvents();
}

void TForm1::Button4Click() {
    if (const auto ordner =
            Dialogs::aktuell().ordner_waehlen(this, OrdnerTitel, zustand_.Basispfad))
        basispfad_setzen(*ordner);
}

void TForm1::cbWindowsStartClick(bool angekreuzt) {
    // The box keeps its new state even when the entry cannot be written.
    try {
        if (angekreuzt)
            Autostart::schreiben(qib::programmdatei());
        else
            Autostart::loeschen();
    } catch (const std::exception& fehler) {
        fehler_melden(fehler);
    }
}

void TForm1::Button1Click() {
    verknuepfung_anlegen("/archive /askreboot", "Archivieren und Herunterfahren oder Neu starten");
}

void TForm1::verknuepfung_anlegen(const QByteArray& argumente, const QByteArray& name) {
    try {
        desktop_verknuepfung_schreiben(desktop_ordner(), name, qib::programmdatei(),
                                       zustand_.Programmordner, argumente);
    } catch (const std::exception& fehler) {
        fehler_melden(fehler);
    }
}

void TForm1::Info1Click() {
    const FolderNode* knoten = ausgewaehlt();
    if (!knoten || knoten->hat_standard_caption())
        return;
    TfrmInfo& info = *Fenster::aktuell().frmInfo;
    info.lbInfo->setText("Sicherungsdatei für '" + QString::fromUtf8(knoten->Caption) + "':");
    const QByteArray archiv =
        Archivbenennung(baum_, zustand_.Zielpfad, zustand_.KonfigName).archivdatei(knoten);
    info.edInfo->setText(baum_.dateisystem().datei_existiert(archiv) ? QString::fromUtf8(archiv)
                                                                     : "--Keine Sicherung--");
    Dialogs::aktuell().modal(info);
}

void TForm1::toolbHelpClick() {
    Fenster::aktuell().hilfe.inhalt(this);
}

void TForm1::ToolButton3Click() {
    Dialogs::aktuell().modal(*Fenster::aktuell().frmCredits);
}

void TForm1::ToolButton4Click() {
    zustand_.Abschaltmodus = Abschalten::Nichts;
    Dialogs::aktuell().modal(*Fenster::aktuell().frmReboot);
    speicher_einstellungen();
    if (zustand_.Abschaltmodus == Abschalten::Nichts)
        return;
    // The user may have left once the choice is made.
    const UnbeaufsichtigterLauf unbeaufsichtigt(Fenster::aktuell());
    // A cancelled run is followed by the shutdown all the same; failed entry checks of the
    // backup command clear Abschaltmodus.
    toolbArchiveClick();
    herunterfahren();
}

Systemende TForm1::herunterfahren() {
    if (zustand_.Abschaltmodus == Abschalten::Nichts)
        return Systemende::Keines;
    // On this platform the end of the session may stop the program without asking it first:
    // what the run changed (new archive tags) is saved before the request.
    speicher_einstellungen();
    const Systemende ende = systemende_anfordern(zustand_.Abschaltmodus);
    if (ende == Systemende::Protokolliert) {
        sitzungsende_erlaubt();
        // Only a running message loop is ended: outside one (the unattended start, which ends
        // by itself) an exit would make every later modal loop return at once.
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(0);
    }
    return ende;
}

} // namespace qib
