/*
 * Builds the shutdown choice dialog: one page with an explanation, two flat picture buttons and a
 * cancel button. Each button goes through waehlen, which writes the chosen mode through the
 * Abschaltmodus pointer when it is set and then ends the dialog. Herunterfahren and Neu starten
 * accept the dialog with their Abschalten flags; Abbrechen rejects it and writes Nichts.
 */
#include "archive/frmReboot.h"

#include "archive/Reboot.h"
#include "platform/Fenstergroesse.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qib {

namespace {

// Makes a flat 48 by 48 tool button with a 40-pixel icon taken from the desktop theme under thema,
// or from the style's standard pixmap ersatz when the theme has no such icon.
QToolButton* bildknopf(const char* name, const char* thema, QStyle::StandardPixmap ersatz,
                       QWidget* eltern) {
    auto* knopf = new QToolButton(eltern);
    knopf->setObjectName(name);
    knopf->setAutoRaise(true); // flat
    knopf->setFixedSize(48, 48);
    knopf->setIconSize(QSize(40, 40));
    knopf->setIcon(QIcon::fromTheme(thema, eltern->style()->standardIcon(ersatz)));
    return knopf;
}

} // namespace

TfrmReboot::TfrmReboot(QWidget* parent) : QDialog(parent) {
    setObjectName("frmReboot");
    setWindowTitle("Herunterfahren / Neustarten");
    // This dialog has a close button; closing it there ends the dialog as Rejected without going
    // through waehlen.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* seiten = new QTabWidget(this);
    auto* seite = new QWidget;
    seiten->addTab(seite, "Ausschalten / Herunterfahren");
    auto* raster = new QGridLayout(seite);
    auto* text = new QLabel(
        "Nach dem Archivieren kann der Rechner heruntergefahren oder neu gestartet werden.", seite);
    text->setWordWrap(true);
    raster->addWidget(text, 0, 0, 1, 2);
    SpeedButton1 = bildknopf("SpeedButton1", "system-shutdown", QStyle::SP_BrowserStop, seite);
    SpeedButton2 = bildknopf("SpeedButton2", "system-reboot", QStyle::SP_BrowserReload, seite);
    raster->addWidget(SpeedButton1, 1, 0, Qt::AlignHCenter);
    raster->addWidget(SpeedButton2, 1, 1, Qt::AlignHCenter);
    raster->addWidget(new QLabel("Herunterfahren", seite), 2, 0, Qt::AlignHCenter);
    raster->addWidget(new QLabel("Neu starten", seite), 2, 1, Qt::AlignHCenter);
    raster->setRowStretch(3, 1);

    Button1 = new QPushButton("Abbrechen", this);
    Button1->setObjectName("Button1");
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(seiten, 1);
    spalte->addWidget(Button1, 0, Qt::AlignRight);
    feste_groesse(*this, {337, 222});

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmReboot::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmReboot::SpeedButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmReboot::Button1Click);
}

// With Abschaltmodus null the button still closes the dialog but records nothing; ergebnis becomes
// the result that exec returns.
void TfrmReboot::waehlen(quint16 modus, int ergebnis) {
    if (Abschaltmodus)
        *Abschaltmodus = modus;
    done(ergebnis);
}

void TfrmReboot::SpeedButton1Click() {
    // Herunterfahren is 1 | 8 = 9, while the command line's "/shutdown" gives 8.
    waehlen(Abschalten::Herunterfahren, QDialog::Accepted);
}

void TfrmReboot::SpeedButton2Click() {
    waehlen(Abschalten::Neustart, QDialog::Accepted);
}

// Unlike a close by the title bar, Abbrechen actively writes Nichts, which is 0.
void TfrmReboot::Button1Click() {
    waehlen(Abschalten::Nichts, QDialog::Rejected);
}

} // namespace qib
