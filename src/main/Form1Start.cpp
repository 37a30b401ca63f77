// The main window's start and end: the show handler with its loaders, closing, the desktop
// session's log-off query and the system's end requests, a second start's request for the
// window, and the window placement.
#include "main/Form1.h"

#include "archive/frmArchive.h"
#include "background/Hintergrundsteuerung.h"
#include "main/Fenster.h"
#include "main/UnbeaufsichtigterLauf.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QShowEvent>
#include <QTimer>

namespace qib {

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A spontaneous show is the window manager restoring a minimised window: nothing to load.
    if (event->spontaneous())
        return;
    if (!platzierungGeladen_ && platzierungAktiv_) {
        platzierungGeladen_ = true;
        hoehe_nach_inhalt();
        platzierung_laden();
    }
    FormShow();
}

void TForm1::FormShow() {
    if (zustand_.TrayRueckkehr) {
        zustand_.TrayRueckkehr = false;
        return;
    }
    // The loader shows the registry values through its hooks, and the paths in the line edits
    // before the first-steps wizard; the window then shows what it loaded.
    lader().laden();
    zustand_anzeigen();
    laufstatus_zeigen();
    // The program ends as soon as the message loop runs, without the close handler's save.
    if (zustand_.NichtSpeichern)
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    fuelle_regellisten();
    seite_sperren();
    // A program that is already ending (chooser cancelled, configuration unreadable) asks
    // nothing more: no modal dialog would run once the application has been told to end.
    // The check waits until the window is on the screen: run from here, inside the show
    // event, the window would only appear once the server had answered.
    if (zustand_.Argument1.isEmpty() && !zustand_.NichtSpeichern) {
        letzte_hinweise_zeigen(*Fenster::aktuell().noticeForm);
        updatepruefungNachAnzeige_ = true;
    }
}

void TForm1::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (!updatepruefungNachAnzeige_)
        return;
    updatepruefungNachAnzeige_ = false;
    // After this painting has reached the screen.
    QTimer::singleShot(0, this, [this] {
        if (!zustand_.NichtSpeichern)
            pruefe_update(false);
    });
}

// The configuration's loaders and speicher_einstellungen are in Form1Einstellungen.cpp, the
// update check in Form1Hintergrund.cpp.

bool TForm1::FormCloseQuery() {
    // With background archiving switched on, its close choice decides.
    return hintergrund_->FormCloseQuery();
}

void TForm1::FormClose() {
    speicher_einstellungen();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    if (platzierungAktiv_)
        platzierung_speichern();
    event->accept();
}

bool TForm1::sitzungsende_erlaubt() {
    const bool erlaubt = FormCloseQuery();
    speicher_einstellungen();
    return erlaubt;
}

void TForm1::sitzung_beenden(QSessionManager& sitzung) {
    if (!sitzungsende_erlaubt() && sitzung.allowsInteraction())
        sitzung.cancel();
}

void TForm1::sitzungsende() {
    if (endet_)
        return;
    endet_ = true;
    // A run in progress stops after its current step; what it has done so far is saved.
    Fenster::aktuell().frmArchive->Lauf().Abbruch = true;
    speicher_einstellungen();
    if (platzierungAktiv_ && platzierungGeladen_)
        platzierung_speichern();
    // Every event loop ends, those of modal dialogs included. One that starts afterwards (the
    // main loop of a start that was still loading) ends with the queued call.
    QCoreApplication::exit(0);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void TForm1::nach_vorne() {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    if (hintergrund_->im_hintergrund()) {
        hintergrund_->oeffnen();
    } else if (zustand_.Argument1.isEmpty()) { // the unattended start never shows it
        showNormal();
        raise();
        activateWindow();
    }
}

void TForm1::platzierung_laden() {
    const Registry registry;
    QRect rechteck = geometry();
    if (const auto links = registry.dword("Left"))
        rechteck.moveLeft(qint32(*links));
    if (const auto oben = registry.dword("Top"))
        rechteck.moveTop(qint32(*oben));
    if (const auto breite = registry.dword("Width"))
        rechteck.setWidth(qint32(*breite));
    if (const auto hoehe = registry.dword("Height"))
        rechteck.setHeight(qint32(*hoehe));

    // A placement from a screen that is gone (a detached monitor) would leave the window
    // unreachable: it moves onto the primary screen, shrunk to fit if needed.
    bool sichtbar = false;
    for (const QScreen* schirm : QGuiApplication::screens())
        sichtbar = sichtbar || schirm->availableGeometry().intersects(rechteck);
    if (!sichtbar && QGuiApplication::primaryScreen()) {
        const QRect flaeche = QGuiApplication::primaryScreen()->availableGeometry();
        rechteck.setSize(rechteck.size().boundedTo(flaeche.size()));
        rechteck.moveCenter(flaeche.center());
    }
    setGeometry(rechteck);

    switch (registry.dword("State").value_or(0)) {
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        setWindowState(Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

void TForm1::platzierung_speichern() {
    Registry registry;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // Negative coordinates (a screen left of the primary one) are stored as their 32-bit pattern.
    registry.setDword("Left", quint32(normal.left()));
    registry.setDword("Top", quint32(normal.top()));
    registry.setDword("Width", quint32(normal.width()));
    registry.setDword("Height", quint32(normal.height()));
    registry.setDword("State", isMinimized() ? 1 : isMaximized() ? 2 : 0);
    registry.schreiben();
}

} // namespace qib
