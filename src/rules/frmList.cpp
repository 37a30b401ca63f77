/*
 * Shows the special rules of a TSonderregelListe as rows of a tree widget, one row per rule with
 * its name and its rule text, and lets the user add, edit and delete them. verbinden must hand
 * over the list, the shared TfrmEditList and the Hinweise before any command runs, and showEvent
 * rebuilds every row from the list each time the dialog opens. Row i of the view always stands for
 * entry i of the list: each command changes the list and then the matching row. After every
 * accepted change the RegelnGeaendert callback runs, if one is set.
 */
#include "rules/frmList.h"

#include "event/Notices.h"
#include "platform/Dialogs.h"
#include "platform/Fenstergroesse.h"
#include "rules/Sonderregeln.h"
#include "rules/frmEditList.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qib {

namespace {

// Builds a flat, icon-only button from a standard style icon; the parent widget takes ownership,
// so no one deletes it by hand.
QPushButton* bildknopf(QWidget* eltern, const char* name, const char* hinweis,
                       QStyle::StandardPixmap bild) {
    auto* knopf = new QPushButton(QApplication::style()->standardIcon(bild), QString(), eltern);
    knopf->setObjectName(name);
    knopf->setToolTip(hinweis);
    knopf->setFlat(true);
    return knopf;
}

} // namespace

TfrmList::TfrmList(QWidget* parent) : QDialog(parent) {
    setObjectName("frmList");
    setWindowTitle("Sonderregellisten bearbeiten");

    auto* gruppe = new QGroupBox(" Vorhandene Sonderregeln ", this);
    lvSonder = new QTreeWidget(gruppe);
    lvSonder->setObjectName("lvSonder");
    lvSonder->setHeaderLabels({"Name", "Wert"});
    lvSonder->setRootIsDecorated(false);
    lvSonder->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSonder->setSelectionMode(QAbstractItemView::SingleSelection);
    lvSonder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSonder->header()->resizeSection(0, 200);
    lvSonder->header()->resizeSection(1, 149);

    btnAdd = bildknopf(gruppe, "btnAdd", "Hinzufügen", QStyle::SP_FileDialogNewFolder);
    btnDelete = bildknopf(gruppe, "btnDelete", "Löschen", QStyle::SP_TrashIcon);
    btnEdit = bildknopf(gruppe, "btnEdit", "Bearbeiten", QStyle::SP_FileDialogDetailedView);
    auto* bildknoepfe = new QHBoxLayout;
    bildknoepfe->addWidget(btnAdd);
    bildknoepfe->addWidget(btnDelete);
    bildknoepfe->addWidget(btnEdit);
    bildknoepfe->addStretch();
    auto* inhalt = new QVBoxLayout(gruppe);
    inhalt->addWidget(lvSonder);
    inhalt->addLayout(bildknoepfe);

    btnClose = new QPushButton("&Schliessen", this);
    btnClose->setObjectName("btnClose");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    feste_groesse(*this, {400, 320});

    connect(btnAdd, &QPushButton::clicked, this, &TfrmList::hinzufuegen);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmList::loeschen);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmList::bearbeiten);
    // Closing only accepts the dialog: every change is already in the list, so there is nothing
    // left to commit.
    connect(btnClose, &QPushButton::clicked, this, &TfrmList::accept);
    // Edit and Delete are enabled only while a row is selected.
    connect(lvSonder, &QTreeWidget::itemSelectionChanged, this, &TfrmList::knoepfe_freigeben);
    // A double-click edits the row the click has just selected, because bearbeiten reads the
    // selection rather than the clicked item.
    connect(lvSonder, &QTreeWidget::itemDoubleClicked, this, &TfrmList::bearbeiten);
}

// Only keeps the pointers and does not take ownership. The commands use Regeln, Editor and
// Meldungen without a null check.
void TfrmList::verbinden(TSonderregelListe* regeln, TfrmEditList* editor, Hinweise* hinweise) {
    Regeln = regeln;
    Editor = editor;
    Meldungen = hinweise;
}

void TfrmList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    lvSonder->clear();
    // With no list connected the loop does not run and the view stays empty. Each row is created
    // empty and then filled by its index, so view row i always shows list entry i.
    for (int i = 0; Regeln && i < Regeln->anzahl(); ++i) {
        new QTreeWidgetItem(lvSonder);
        zeile_fuellen(i);
    }
    lvSonder->clearSelection();
    btnClose->setFocus();
    btnEdit->setEnabled(false);
    btnDelete->setEnabled(false);
}

// Returns the selected row's index, which is also the index into Regeln, or -1. With single
// selection the first selected item is the only one.
int TfrmList::gewaehlt() const {
    const auto auswahl = lvSonder->selectedItems();
    return auswahl.isEmpty() ? -1 : lvSonder->indexOfTopLevelItem(auswahl.first());
}

void TfrmList::knoepfe_freigeben() {
    const bool zeile = gewaehlt() >= 0;
    btnEdit->setEnabled(zeile);
    btnDelete->setEnabled(zeile);
}

void TfrmList::zeile_fuellen(int index) {
    QTreeWidgetItem* zeile = lvSonder->topLevelItem(index);
    // Name and Regel are byte strings decoded as UTF-8; the editor's text is encoded back with
    // toUtf8 when it is stored.
    zeile->setText(0, QString::fromUtf8((*Regeln)[index].Name));
    zeile->setText(1, QString::fromUtf8((*Regeln)[index].Regel));
}

void TfrmList::hinzufuegen() {
    // The limit is checked before the editor opens, and the warning is shown at once.
    if (Regeln->anzahl() >= TSonderregelListe::MaxAnzahl) {
        Meldungen->AddEvent("Es können höchstens 50 Sonderregeln angelegt werden.",
                            HinweisArt::Warnung);
        Meldungen->ShowEvents();
        return;
    }
    // One editor serves both adding and editing, so the mode flag and both fields are reset here.
    Editor->Bearbeitungsmodus = false;
    Editor->edRegelName->clear();
    Editor->edRegel->clear();
    // If the user cancels, neither the list nor the view changes.
    if (Dialogs::aktuell().modal(*Editor) != QDialog::Accepted)
        return;
    Regeln->hinzufuegen(Editor->edRegelName->text().toUtf8(), Editor->edRegel->text().toUtf8());
    // The list appends the new rule, so its row goes at the end as well. With 3 rules, the new one
    // is filled at index 3.
    new QTreeWidgetItem(lvSonder);
    zeile_fuellen(Regeln->anzahl() - 1);
    if (RegelnGeaendert)
        RegelnGeaendert();
}

void TfrmList::bearbeiten() {
    const int index = gewaehlt();
    if (index < 0)
        return;
    Editor->Bearbeitungsmodus = true;
    Editor->edRegelName->setText(QString::fromUtf8((*Regeln)[index].Name));
    Editor->edRegel->setText(QString::fromUtf8((*Regeln)[index].Regel));
    if (Dialogs::aktuell().modal(*Editor) != QDialog::Accepted)
        return;
    // The rule is replaced at the same index, so only that row needs refilling.
    Regeln->bearbeiten(index, Editor->edRegelName->text().toUtf8(),
                       Editor->edRegel->text().toUtf8());
    zeile_fuellen(index);
    if (RegelnGeaendert)
        RegelnGeaendert();
}

void TfrmList::loeschen() {
    const int index = gewaehlt();
    if (index < 0)
        return;
    // Both the list and the view drop the entry at the same index, so the rows that follow move up
    // together. Deleting row 1 of 4 makes the former row 2 become row 1.
    Regeln->loeschen(index);
    delete lvSonder->takeTopLevelItem(index);
    // The view would select the next row: a second click on "Löschen" would delete it too.
    lvSonder->setCurrentItem(nullptr);
    lvSonder->clearSelection();
    // Nothing is selected any more, so both buttons are disabled.
    knoepfe_freigeben();
    if (RegelnGeaendert)
        RegelnGeaendert();
}

} // namespace qib
