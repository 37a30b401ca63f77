// The main window's configuration: its loader's hooks and what the window shows of loading it
// at start, the folder page's rule references, the rule list manager, the switch to another
// configuration, and speicher_einstellungen.
#include "main/Form1.h"

#include "background/Hintergrundsteuerung.h"
#include "config/frmConfig.h"
#include "event/noticeForm.h"
#include "main/Fenster.h"
#include "main/Zielordner.h"
#include "platform/Dialogs.h"
#include "rules/frmList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <exception>

namespace qib {

namespace {

// Every notice added through this window stays queued until ShowEvents puts it on screen.
Hinweise& hinweise() {
    return *Fenster::aktuell().noticeForm;
}

} // namespace

// The exception text is read in the local 8-bit encoding and shown as an error with the window's
// title and a single Ok button.
void TForm1::fehler_melden(const std::exception& fehler) {
    Dialogs::aktuell().nachricht(this, Nachrichtart::Fehler, windowTitle(),
                                 QString::fromLocal8Bit(fehler.what()), Knopf::Ok);
}

// Each call builds a new loader bound to the window's state, the item tree, the rules and the
// tree's path style, so loading and saving go through the same hooks.
Konfigurationslader TForm1::lader() {
    Konfigurationslader::Haken haken;
    haken.registry_gelesen = [this](bool autostart, const Hintergrundwerte& werte) {
        // The loader has rewritten the entry already; the box only shows it.
        const QSignalBlocker stumm(cbWindowsStart);
        cbWindowsStart->setChecked(autostart);
        hintergrund_->werte_setzen(werte);
    };
    // The first-steps wizard follows the default entry of a new configuration; it shows and
    // sets the target path.
    haken.standard_anlegen = [this] {
        // The fields are filled from the loaded state before standard_anlegen opens the wizard.
        zustand_anzeigen();
        standard_anlegen();
    };
    haken.waehlen = [this](const QList<QByteArray>& namen, QByteArray& gewaehlt) {
        // The configuration chooser writes the chosen name into gewaehlt, and its result is handed
        // back to the loader.
        return Fenster::aktuell().frmConfig->waehlen(zustand_.Programmordner, namen, gewaehlt);
    };
    haken.fehler_melden = [this](const std::exception& fehler) { fehler_melden(fehler); };
    return Konfigurationslader({zustand_, ItemTreeEx_, regeln_, baum_.stil()}, hinweise(),
                               std::move(haken));
}

// Copies the target path, the restore base and the verify flag into their widgets; the setters
// below call it after every change.
void TForm1::zustand_anzeigen() {
    edTargetPath->setPfad(zustand_.Zielpfad);
    edExtractBase->setPfad(zustand_.Basispfad);
    cbVerifyArchives->setChecked(zustand_.Pruefen);
}

void TForm1::zielpfad_setzen(const QByteArray& pfad) {
    // The target path is normalised by zielpfad for the tree's path style before it is stored,
    // while the restore base is stored as given.
    zustand_.Zielpfad = zielpfad(pfad, baum_.stil());
    zustand_anzeigen();
}

void TForm1::basispfad_setzen(const QByteArray& pfad) {
    zustand_.Basispfad = pfad;
    zustand_anzeigen();
}

void TForm1::fuelle_regellisten() {
    for (QComboBox* liste : {comboArchiveOnly, comboArchiveExclude}) {
        liste->clear();
        for (int i = 0; i < Sonderregeln().anzahl(); ++i)
            liste->addItem(QString::fromUtf8(Sonderregeln()[i].Name));
        // The first rule is selected, or none (-1) when there are no rules.
        liste->setCurrentIndex(Sonderregeln().anzahl() > 0 ? 0 : -1);
    }
}

// Only ticked boxes are touched: one whose reference does not resolve (index below zero) is
// unticked, and a resolved one enables its list and selects the rule.
void TForm1::pruefe_regelverweise(TFolderSettings& e) {
    const Regelverweise verweise = qib::pruefe_regelverweise(Sonderregeln(), e, hinweise());
    const std::pair<QCheckBox*, QComboBox*> paare[] = {{cbArchiveOnly, comboArchiveOnly},
                                                       {cbArchiveExclude, comboArchiveExclude}};
    const int indexe[] = {verweise.ArchiveOnly, verweise.ArchiveExclude};
    for (int i = 0; i < 2; ++i) {
        auto [kasten, liste] = paare[i];
        if (!kasten->isChecked())
            continue;
        if (indexe[i] < 0) {
            kasten->setChecked(false);
        } else {
            liste->setEnabled(true);
            liste->setCurrentIndex(indexe[i]);
        }
    }
    // Shows the notices the reference check added.
    hinweise().ShowEvents();
}

namespace {

// The reference of one rule check box and its drop-down list, written into the record that
// applies to the selected folder.
void regelverweis_setzen(const TSonderregelListe& regeln, QCheckBox* kasten, QComboBox* liste,
                         ShortString<38>& verweis) {
    const int index = liste->currentIndex();
    // Nothing is written while the box is disabled or the list has no valid selection, for example
    // -1 after it was filled from an empty rule list.
    if (!kasten->isEnabled() || index < 0 || index >= regeln.anzahl())
        return;
    // A ticked box stores the selected rule's Guid, and an unticked one empties the reference.
    verweis.setText(kasten->isChecked() ? regeln[index].Guid : QByteArray());
}

} // namespace

void TForm1::cbArchiveOnlyClick() {
    if (FolderNode* knoten = ausgewaehlt())
        regelverweis_setzen(Sonderregeln(), cbArchiveOnly, comboArchiveOnly,
                            baum_.wirksame_einstellungen(knoten).ArchiveOnly);
    seite_aktualisieren();
}

void TForm1::cbArchiveExcludeClick() {
    if (FolderNode* knoten = ausgewaehlt())
        regelverweis_setzen(Sonderregeln(), cbArchiveExclude, comboArchiveExclude,
                            baum_.wirksame_einstellungen(knoten).ArchiveExclude);
    seite_aktualisieren();
}

void TForm1::btnEditListsClick() {
    Dialogs::aktuell().modal(*Fenster::aktuell().frmList);
    // The rules may have changed in the manager, so the selected folder is shown again, which
    // checks its references anew.
    if (FolderNode* knoten = ausgewaehlt())
        ordner_anzeigen(knoten);
}

void TForm1::btnDifConfigClick() {
    const bool wechseln =
        konfiguration_wechseln_moeglich(zustand_.Programmordner, zustand_.KonfigName, hinweise());
    // The notices from the check are shown whether or not the switch may go ahead.
    hinweise().ShowEvents();
    if (!wechseln)
        return;
    // The flag is set before close, so the window closes with KonfigWechsel already set.
    zustand_.KonfigWechsel = true;
    close();
}

void TForm1::speicher_einstellungen() {
    // Saves through a fresh loader, handing it the background controller's current values.
    lader().speichern(hintergrund_->werte());
}

} // namespace qib
