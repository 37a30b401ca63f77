/*
 * Coordinates the main window's background mode. It reads and writes the settings held in the
 * frmBackground and frmBackClose dialogs, decides at a close request whether the program stays,
 * goes to the tray or ends, and moves the window between its normal, tray and minimised states.
 * Background archiving starts on the way into the tray or the minimised state and stops on every
 * return, whether through the tray's Oeffnen or through the user restoring the minimised window,
 * which the event filter notices. TrayIcon1_ and minimiert_ together tell whether the program is
 * in the background.
 */
#include "background/Hintergrundsteuerung.h"

#include "background/Schliessentscheidung.h"
#include "background/TrayIcon.h"
#include "background/frmBackClose.h"
#include "background/frmBackground.h"
#include "main/Hauptzustand.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QWidget>

namespace qib {

// As a child of the main window this object is destroyed with it; TrayVerfuegbar starts as the
// platform's tray check and is asked each time the window goes to the background.
Hintergrundsteuerung::Hintergrundsteuerung(QWidget& hauptfenster, Hauptzustand& zustand,
                                           TfrmBackground& frmBackground,
                                           TfrmBackClose& frmBackClose)
    : QObject(&hauptfenster), TrayVerfuegbar(&QSystemTrayIcon::isSystemTrayAvailable),
      Hauptfenster(hauptfenster), Zustand(zustand), frmBackClose_(&frmBackClose),
      frmBackground_(&frmBackground), TrayIcon1_(new TTrayIcon(this)), archivierung_(this) {
    // The tray menu's request passes vomTimer as false, which marks a run started by hand.
    connect(TrayIcon1_, &TTrayIcon::JetztArchivieren, &archivierung_,
            [this] { archivierung_.jetzt_archivieren(); });
    connect(TrayIcon1_, &TTrayIcon::Oeffnen, this, &Hintergrundsteuerung::oeffnen);
    connect(TrayIcon1_, &TTrayIcon::Schliessen, this, &Hintergrundsteuerung::schliessen);
    // The filter is needed to see the main window's WindowStateChange events.
    Hauptfenster.installEventFilter(this);
}

Hintergrundsteuerung::~Hintergrundsteuerung() = default;

Hintergrundwerte Hintergrundsteuerung::werte() const {
    Hintergrundwerte werte;
    werte.BackgroundArchiver = frmBackground_->cbBack_enable->isChecked();
    // Minuten is true whenever the hours choice is not checked.
    werte.Minuten = !frmBackground_->rbHours->isChecked();
    werte.SaveSetting = frmBackClose_->savesetting->isChecked();
    werte.Activate = frmBackClose_->rbminimize->isChecked();
    werte.Interval = frmBackground_->intervall();
    return werte;
}

void Hintergrundsteuerung::werte_setzen(const Hintergrundwerte& werte) {
    frmBackground_->cbBack_enable->setChecked(werte.BackgroundArchiver);
    (werte.Minuten ? frmBackground_->rdMinutes : frmBackground_->rbHours)->setChecked(true);
    frmBackground_->edcheckIntervall->setText(QString::number(werte.Interval));
    frmBackClose_->savesetting->setChecked(werte.SaveSetting);
    (werte.Activate ? frmBackClose_->rbminimize : frmBackClose_->rbnominimize)->setChecked(true);
    // setChecked emits no clicked signal, so the checkbox's click handler is called directly for
    // the new state.
    frmBackground_->cbBack_enableClick();
}

bool Hintergrundsteuerung::im_hintergrund() const {
    return TrayIcon1_->active() || minimiert_;
}

bool Hintergrundsteuerung::FormCloseQuery() {
    Schliesslage lage;
    lage.Hintergrund = frmBackground_->cbBack_enable->isChecked();
    lage.TrayAktiv = im_hintergrund();
    lage.Sichtbar = Hauptfenster.isVisible();
    lage.SaveSetting = frmBackClose_->savesetting->isChecked();
    lage.Minimieren = frmBackClose_->rbminimize->isChecked();

    // The callback shows frmBackClose modally; a declined dialog answers false, an accepted one
    // copies its choices into the question.
    const Schliessfolge folge = schliessen_entscheiden(lage, [this](Schliesslage& frage) {
        if (Dialogs::aktuell().modal(*frmBackClose_) != QDialog::Accepted)
            return false;
        frage.Minimieren = frmBackClose_->rbminimize->isChecked();
        frage.SaveSetting = frmBackClose_->savesetting->isChecked();
        return true;
    });
    // The values in lage as left by the decision are written back to the dialogs, whatever the
    // outcome is.
    frmBackground_->cbBack_enable->setChecked(lage.Hintergrund);
    frmBackground_->cbBack_enableClick();
    frmBackClose_->savesetting->setChecked(lage.SaveSetting);

    // Bleiben and Tray both refuse the close; only Schliessen drops the tray icon and the
    // minimised flag and returns true.
    switch (folge) {
    case Schliessfolge::Bleiben:
        return false;
    case Schliessfolge::Tray:
        zum_tray();
        return false;
    case Schliessfolge::Schliessen:
        break;
    }
    TrayIcon1_->setActive(false);
    minimiert_ = false;
    return true;
}

void Hintergrundsteuerung::zum_tray() {
    // A checked hours choice makes the interval count in hours, otherwise in minutes.
    archivierung_.starten(frmBackground_->intervall(), frmBackground_->rbHours->isChecked());
    // Without a system tray the window is minimised instead, and minimiert_ lets im_hintergrund
    // and the event filter treat that as background mode.
    if (TrayVerfuegbar()) {
        // Showing the window again must not load anything.
        Zustand.TrayRueckkehr = true;
        TrayIcon1_->setActive(true);
        // Runs and notices open and close their windows while the main window is hidden; none of
        // them may end the program.
        QApplication::setQuitOnLastWindowClosed(false);
        Hauptfenster.hide();
    } else {
        // A minimised window is never hidden, so its return is no show that could load anything.
        minimiert_ = true;
        Hauptfenster.showMinimized();
    }
}

void Hintergrundsteuerung::oeffnen() {
    // Undoes zum_tray: the tray icon goes, the timer stops, and closing the last window ends the
    // program again before the window comes back to the front.
    TrayIcon1_->setActive(false);
    minimiert_ = false;
    archivierung_.anhalten();
    QApplication::setQuitOnLastWindowClosed(true);
    Hauptfenster.showNormal();
    Hauptfenster.raise();
    Hauptfenster.activateWindow();
}

// The program quits only when the close was accepted; a refused close leaves it in the background.
void Hintergrundsteuerung::schliessen() {
    // The hidden main window's close does not end the event loop by itself.
    if (Hauptfenster.close())
        QCoreApplication::quit();
}

bool Hintergrundsteuerung::eventFilter(QObject* objekt, QEvent* ereignis) {
    // Only a change away from the minimised state while minimiert_ is set counts; the event is
    // always passed on, never filtered out.
    if (objekt == &Hauptfenster && ereignis->type() == QEvent::WindowStateChange && minimiert_ &&
        !Hauptfenster.isMinimized()) {
        // The user brought the minimised window back: background mode ends as from the tray.
        minimiert_ = false;
        archivierung_.anhalten();
    }
    return QObject::eventFilter(objekt, ereignis);
}

} // namespace qib
