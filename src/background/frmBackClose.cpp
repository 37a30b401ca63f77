/*
 * Builds the "Automatische Sicherung" question shown when the main window closes while background
 * archiving is on. The constructor only lays out the controls. Callers run the dialog and read
 * rbminimize, rbnominimize and savesetting afterwards. Because the same dialog object is kept,
 * those controls carry the last choice into the next close and into the stored background values.
 */
#include "background/frmBackClose.h"
#include "platform/Fenstergroesse.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qib {

TfrmBackClose::TfrmBackClose(QWidget* parent) : QDialog(parent) {
    setObjectName("frmBackClose");
    setWindowTitle(QString::fromUtf8("Automatische Sicherung"));

    auto* gruppe = new QGroupBox(QString::fromUtf8(" Automatische Sicherung "), this);
    auto* bild = new QLabel(gruppe);
    bild->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* text = new QLabel(QString::fromUtf8("Sie haben QIB Archiver so konfiguriert, dass das "
                                              "Programm im Hintergrund archivieren soll. "
                                              "Dazu muss QIB Archiver im Hintergund laufen und "
                                              "platziert sich im Tray (neben der Uhr). Wenn "
                                              "Sie das nicht wünschen können Sie das Programm auch "
                                              "ganz schließen, eine Hintergrundsicherung "
                                              "findet nicht statt."),
                            gruppe);
    text->setWordWrap(true);
    // Both radio buttons share the group box as parent, so Qt's auto-exclusivity keeps exactly one
    // of them checked.
    rbminimize = new QRadioButton(
        QString::fromUtf8("Programm minimieren und die Hintergrundsicherung aktivieren"), gruppe);
    rbminimize->setObjectName("rbminimize");
    // "Minimise" is preselected, which matches the default of Activate in Hintergrundwerte.
    rbminimize->setChecked(true);
    rbnominimize = new QRadioButton(
        QString::fromUtf8("Programm schließen und Hintergrundsicherung nicht aktivieren"), gruppe);
    rbnominimize->setObjectName("rbnominimize");
    savesetting = new QCheckBox(QString::fromUtf8("Nicht mehr nachfragen"), gruppe);
    savesetting->setObjectName("savesetting");

    auto* oben = new QHBoxLayout;
    oben->addWidget(bild, 0, Qt::AlignTop);
    oben->addWidget(text, 1);
    auto* innen = new QVBoxLayout(gruppe);
    innen->addLayout(oben);
    innen->addWidget(rbminimize);
    innen->addWidget(rbnominimize);
    innen->addWidget(savesetting);

    auto* knoepfe = new QDialogButtonBox(this);
    auto* ok = knoepfe->addButton(QString::fromUtf8("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOk");
    // Ok is the default button, so Enter confirms whichever choice is shown.
    ok->setDefault(true);
    knoepfe->addButton(QString::fromUtf8("Abbrechen"), QDialogButtonBox::RejectRole)
        ->setObjectName("btnAbbrechen");
    // Only Ok leads to accept. Exec therefore returns Accepted only for Ok, and "Abbrechen" or
    // closing the window gives Rejected, which the close handling treats as a refused close.
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addWidget(knoepfe);
    feste_groesse(*this, {460, 0});
}

} // namespace qib
