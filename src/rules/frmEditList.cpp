/*
 * Builds the rule editor in code: one tab with the name field, the pattern field and a help link,
 * plus Speichern and Abbrechen buttons wired to accept and reject. accept checks the input with
 * pruefe_regel_eingabe against the list given by verbinden, using Bearbeitungsmodus, and closes
 * only when nothing is refused.
 */
#include "rules/frmEditList.h"

#include "event/Notices.h"
#include "platform/Fenstergroesse.h"
#include "rules/Sonderregeln.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qib {

TfrmEditList::TfrmEditList(QWidget* parent) : QDialog(parent) {
    setObjectName("frmEditList");
    setWindowTitle("Bearbeiten");

    auto* seiten = new QTabWidget(this);
    auto* seite = new QWidget(seiten);
    seiten->addTab(seite, " Sonderregel bearbeiten ");
    auto* felder = new QVBoxLayout(seite);
    felder->addWidget(
        new QLabel("Name der Regel: (z.B. Alle Dateien mit der Endung BAK und TMP)", seite));
    edRegelName = new QLineEdit(seite);
    edRegelName->setObjectName("edRegelName");
    felder->addWidget(edRegelName);
    felder->addWidget(
        new QLabel("Regel mit Wildcards, durch Semikolon getrennt (z.B. *.BAK;*.TMP)", seite));
    edRegel = new QLineEdit(seite);
    edRegel->setObjectName("edRegel");
    felder->addWidget(edRegel);
    lbHelp = new QLabel("Weitere Informationen und Beispiele finden Sie in der "
                        "<a href=\"konfiguration_ordner_listen.htm\">Hilfe</a>.",
                        seite);
    lbHelp->setObjectName("lbHelp");
    felder->addWidget(lbHelp);
    felder->addStretch();

    btnSave = new QPushButton("&Speichern", this);
    btnSave->setObjectName("btnSave");
    // As the default button, Speichern is pressed by Enter in either field, so Enter also runs the
    // check.
    btnSave->setDefault(true);
    btnCancel = new QPushButton("&Abbrechen", this);
    btnCancel->setObjectName("btnCancel");
    connect(btnSave, &QPushButton::clicked, this, &TfrmEditList::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditList::reject);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btnSave);
    knoepfe->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(seiten);
    layout->addLayout(knoepfe);
    feste_groesse(*this, {420, 220});
}

void TfrmEditList::verbinden(const TSonderregelListe* regeln, Hinweise* hinweise) {
    Regeln = regeln;
    Meldungen = hinweise;
}

void TfrmEditList::accept() {
    // Without verbinden the check runs against an empty list: no name counts as taken, while the
    // other checks still apply.
    static const TSonderregelListe keine;
    const auto hinweis =
        pruefe_regel_eingabe(Regeln ? *Regeln : keine, edRegelName->text().toUtf8(),
                             edRegel->text().toUtf8(), Bearbeitungsmodus);
    if (hinweis) {
        // With no notice list the refusal is silent, but the dialog still stays open.
        if (Meldungen) {
            Meldungen->AddEvent(*hinweis, HinweisArt::Warnung);
            Meldungen->ShowEvents();
        }
        return;
    }
    QDialog::accept();
}

void TfrmEditList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base class has shown the dialog, so each opening starts in the name
    // field.
    edRegelName->setFocus();
}

} // namespace qib
