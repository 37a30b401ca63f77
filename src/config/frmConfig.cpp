/*
 * Builds the configuration chooser and runs it. waehlen fills the list from the given names,
 * decides whether "Neu erstellen" is enabled, shows the dialog modally and maps its result code
 * onto KonfigWahl. accept keeps the dialog open while no entry is selected, using the notices
 * connected through verbinden to explain why.
 */
#include "config/frmConfig.h"

#include "event/Notices.h"
#include "platform/Dialogs.h"
#include "platform/Fenstergroesse.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qib {

TfrmConfig::TfrmConfig(QWidget* parent) : QDialog(parent) {
    setObjectName("frmConfig");
    setWindowTitle("QIB Archiver - Einstellungen laden");

    auto* gruppe = new QGroupBox(" Konfiguration auswählen ", this);
    auto* text =
        new QLabel("Das Programm hat keine aktive Konfiguration gefunden. Sie können entweder "
                   "eine bestehende Konfiguration auswählen oder eine Neue erstellen. "
                   "Siehe auch Hilfe.",
                   gruppe);
    text->setWordWrap(true);
    lbHelp = new QLabel("<a href=\"erweitert_konfigurationen.htm\">Hilfe</a>", gruppe);
    lbHelp->setObjectName("lbHelp");
    lbConfig = new QListWidget(gruppe);
    lbConfig->setObjectName("lbConfig");
    auto* inhalt = new QVBoxLayout(gruppe);
    inhalt->addWidget(text);
    inhalt->addWidget(lbHelp, 0, Qt::AlignRight);
    inhalt->addWidget(lbConfig);

    btnLoad = new QPushButton("Laden", this);
    btnLoad->setObjectName("btnLoad");
    btnLoad->setDefault(true);
    btnNew = new QPushButton("Neu erstellen", this);
    btnNew->setObjectName("btnNew");
    btnCancel = new QPushButton("Abbrechen", this);
    btnCancel->setObjectName("btnCancel");
    connect(btnLoad, &QPushButton::clicked, this, &TfrmConfig::accept);
    // NeuErstellen is a third result code beside Accepted and Rejected, which waehlen tells apart.
    connect(btnNew, &QPushButton::clicked, this, [this] { done(NeuErstellen); });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmConfig::reject);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btnLoad);
    knoepfe->addWidget(btnNew);
    knoepfe->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addLayout(knoepfe);
    feste_groesse(*this, {380, 300});
}

KonfigWahl TfrmConfig::waehlen(const QByteArray& programmordner, const QList<QByteArray>& namen,
                               QByteArray& gewaehlt) {
    // The names are kept as bytes, so the chosen name comes back exactly as given rather than
    // converted from the list's text.
    Namen = namen;
    // Clearing first lets the same dialog be shown again with a new list.
    lbConfig->clear();
    for (const QByteArray& name : namen)
        lbConfig->addItem(QString::fromUtf8(name));
    // A user whose own configuration exists must pick it rather than create it anew.
    btnNew->setEnabled(neu_erstellen_erlaubt(programmordner));
    // At start the main window is not shown yet: the chooser stands alone, in the middle.
    if (!parentWidget() || !parentWidget()->isVisible())
        bildschirmmitte(*this);
    const int ergebnis = Dialogs::aktuell().modal(*this);
    const QList<QListWidgetItem*> auswahl = lbConfig->selectedItems();
    if (ergebnis == QDialog::Accepted && !auswahl.isEmpty()) {
        // The list rows were added in the order of Namen, so the row index picks the matching
        // name.
        gewaehlt = Namen.at(lbConfig->row(auswahl.first()));
        return KonfigWahl::Laden;
    }
    // Any result other than Laden or NeuErstellen, including closing the window, counts as
    // Abbrechen.
    return ergebnis == NeuErstellen ? KonfigWahl::NeuErstellen : KonfigWahl::Abbrechen;
}

void TfrmConfig::accept() {
    // Clicking "Laden" or pressing Enter with nothing selected leaves the dialog open. The warning
    // appears only when verbinden has been called.
    if (lbConfig->selectedItems().isEmpty()) {
        if (Meldungen) {
            Meldungen->AddEvent("Bitte wählen Sie einen Eintrag aus.", HinweisArt::Warnung);
            Meldungen->ShowEvents();
        }
        return;
    }
    QDialog::accept();
}

} // namespace qib
