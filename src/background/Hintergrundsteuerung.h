#pragma once

#include "background/Hintergrundarchivierung.h"
#include "background/Hintergrundwerte.h"

#include <QObject>

class QWidget;

namespace qib {

class TTrayIcon;
class TfrmBackClose;
class TfrmBackground;
struct Hauptzustand;

// Background archiving as the main window uses it: the dialogs TfrmBackground and TfrmBackClose,
// the tray icon TrayIcon1 and the timer. The main window asks it in its close query, lets it read
// and write the five registry values with the others, and tells it how to start a backup run.
//
// Where the desktop has no notification area, hiding the window would leave no way back to it;
// the program then minimises the main window instead and archives at its interval all the same.
// Restoring the window leaves background mode as "QIB Archiver öffnen" does.
class Hintergrundsteuerung final : public QObject {
    Q_OBJECT
public:
    Hintergrundsteuerung(QWidget& hauptfenster, Hauptzustand& zustand,
                         TfrmBackground& frmBackground, TfrmBackClose& frmBackClose);
    ~Hintergrundsteuerung() override;
    Hintergrundsteuerung(const Hintergrundsteuerung&) = delete;
    Hintergrundsteuerung& operator=(const Hintergrundsteuerung&) = delete;

    TfrmBackground& frmBackground() { return *frmBackground_; }
    TfrmBackClose& frmBackClose() { return *frmBackClose_; }
    TTrayIcon& TrayIcon1() { return *TrayIcon1_; }
    Hintergrundarchivierung& archivierung() { return archivierung_; }

    // The registry values, held by the controls while the program runs; the main window's
    // loader reads and writes them with the others.
    Hintergrundwerte werte() const;
    void werte_setzen(const Hintergrundwerte& werte);

    // The close query's part with background archiving on: true when the main window may close.
    bool FormCloseQuery();
    // "QIB Archiver öffnen" and the double click: back from the tray, the timer stops.
    void oeffnen();
    // Whether the program sits in the tray (or, without a notification area, minimised in its
    // place).
    bool im_hintergrund() const;

    // Whether this desktop has a notification area (tests replace it).
    std::function<bool()> TrayVerfuegbar;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void zum_tray();
    void schliessen();

    QWidget& Hauptfenster;
    Hauptzustand& Zustand;
    TfrmBackClose* frmBackClose_;
    TfrmBackground* frmBackground_;
    TTrayIcon* TrayIcon1_;
    Hintergrundarchivierung archivierung_;
    bool minimiert_ = false; // in background mode as a minimised window
};

} // namespace qib
