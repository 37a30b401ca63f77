// The main window's folder tree commands and its folder page "Ordnereinstellungen".
#include "main/Form1.h"

#include "archive/Archivbenennung.h"
#include "archive/ArchiveRun.h"
#include "event/noticeForm.h"
#include "main/Fenster.h"
#include "main/Ordnerseite.h"
#include "main/frmWait.h"
#include "platform/Dateisystem.h"
#include "platform/Dialogs.h"
#include "tree/FolderTreeModel.h"
#include "wizard/frmWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTreeView>

#include <exception>

#include <unistd.h>

namespace qib {

namespace {

// The question before a folder leaves the tree, in the words of the program's other questions.
QByteArray entfernen_frage(const QByteArray& pfad, bool unterordner, qsizetype archive) {
    const QByteArray folge = archive == 0   ? QByteArray("Es wird keine Sicherungsdatei gelöscht.")
                             : archive == 1 ? QByteArray("Dabei wird 1 Sicherungsdatei gelöscht.")
                                            : "Dabei werden " + QByteArray::number(archive) +
                                                  " Sicherungsdateien gelöscht.";
    return "Wollen Sie wirklich den Ordner '" + pfad + "'" +
           (unterordner ? " mit allen Unterordnern" : "") + " aus der Liste entfernen?\r\r" + folge;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// tree commands

void TForm1::standard_anlegen() {
    baum_.standard_anlegen();
    Dialogs::aktuell().modal(*Fenster::aktuell().frmWizard);
}

FolderNode* TForm1::ausgewaehlt() const {
    return modell_->knoten(ItemTree->currentIndex());
}

void TForm1::auswaehlen(FolderNode* knoten) {
    ItemTree->setCurrentIndex(modell_->index_von(knoten));
}

void TForm1::knoten_auswaehlen_bei_einfuegen(FolderNode* knoten) {
    if (!isVisible())
        return;
    // Enabled for the moment of the selection, so that showing the node may write the
    // slider's position back, as it does for any selection.
    const bool warAktiv = isEnabled();
    setEnabled(true);
    auswaehlen(knoten);
    setEnabled(warAktiv);
}

void TForm1::ordner_hinzufuegen() {
    // The chooser opens at the selected folder, where the next one to add usually lies.
    const FolderNode* gewaehlt = ausgewaehlt();
    const QByteArray bisher =
        gewaehlt ? Archivbenennung(baum_, {}, {}).ordnerpfad(gewaehlt) : QByteArray();
    const std::optional<QByteArray> ordner =
        Dialogs::aktuell().ordner_waehlen(this, "Bitte wählen Sie ein Verzeichnis aus:", bisher);
    if (!ordner)
        return;
    // The target folder is never backed up, nor anything below it.
    const QByteArray& ziel = zustand_.Zielpfad;
    if (baum_.stil().liegt_in(*ordner, ziel)) {
        Hinweise& hinweise = *Fenster::aktuell().noticeForm;
        hinweise.AddEvent("Der Ordner '" + *ordner + "' liegt im Zielordner '" + ziel +
                              "' und kann nicht gesichert werden.",
                          HinweisArt::Warnung);
        hinweise.ShowEvents();
        return;
    }

    TfrmWait& warten = *Fenster::aktuell().frmWait;
    warten.zeigen();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    QCoreApplication::processEvents();
    ItemTree->setUpdatesEnabled(false);

    const auto aufraeumen = [&] {
        ItemTree->setUpdatesEnabled(true);
        setEnabled(true);
        warten.schliessen();
        baum_.baum_sortieren();
        QApplication::restoreOverrideCursor();
    };
    try {
        FolderNode* knoten = baum_.pfad_einfuegen(*ordner);
        baum_.unterordner_einlesen(*ordner, knoten, ziel);
    } catch (const std::exception& fehler) {
        aufraeumen();
        Dialogs::aktuell().nachricht(this, Nachrichtart::Fehler, windowTitle(),
                                     QString::fromLocal8Bit(fehler.what()), Knopf::Ok);
        return;
    }
    aufraeumen();
    if (isVisible())
        ItemTree->expand(ItemTree->currentIndex());
    if (baum_.stil().liegt_in(ziel, *ordner))
        ziel_pruefen();
}

void TForm1::ordner_entfernen() {
    FolderNode* knoten = ausgewaehlt();
    if (!knoten)
        return;
    if (knoten->hat_standard_caption()) {
        Hinweise& hinweise = *Fenster::aktuell().noticeForm;
        hinweise.AddEvent("Die Standardeinstellungen können nicht gelöscht werden.",
                          HinweisArt::Warnung);
        hinweise.ShowEvents();
        return;
    }
    // The archives of the node and of everything below it go with it, so the user is asked
    // first. Without a target path there are none, and the names would point into the
    // current folder.
    const QByteArray& ziel = zustand_.Zielpfad;
    const Archivbenennung benennung(baum_, ziel, zustand_.KonfigName);
    const QList<QByteArray> archive =
        ziel.isEmpty() ? QList<QByteArray>() : archive_des_teilbaums(baum_, benennung, knoten);
    const QByteArray pfad = benennung.ordnerpfad(knoten);
    if (Dialogs::aktuell().nachricht(
            this, Nachrichtart::Frage, windowTitle(),
            QString::fromUtf8(
                entfernen_frage(pfad.isEmpty() ? QByteArray(1, baum_.stil().trenner()) : pfad,
                                knoten->childCount() > 0, archive.size())),
            Knopf::Ja | Knopf::Nein) != Knopf::Ja)
        return;
    for (const QByteArray& archiv : archive)
        baum_.dateisystem().loeschen(archiv);
    baum_.knoten_entfernen(knoten);
}

void TForm1::unterordner_nicht_sichern() {
    FolderNode* knoten = ausgewaehlt();
    if (!knoten || knoten->Daten.PathOnly)
        return;
    baum_.alle_unterordner_nicht_sichern(knoten);
    ordner_anzeigen(knoten);
    seite_aktualisieren();
}

void TForm1::unterordner_erben() {
    FolderNode* knoten = ausgewaehlt();
    if (!knoten || knoten->Daten.PathOnly)
        return;
    baum_.alle_unterordner_erben(knoten);
    ordner_anzeigen(knoten);
    seite_aktualisieren();
}

// ---------------------------------------------------------------------------------------------
// the folder page

void TForm1::ordner_anzeigen(FolderNode* knoten) {
    TFolderSettings& e = baum_.wirksame_einstellungen(knoten);
    if (e.PathOnly) {
        seite_sperren();
        return;
    }
    // The boxes report user clicks only (clicked), so setting them here runs no handler.
    cbInheritSettings->setChecked(knoten->Daten.InheritSettings);
    cbNoArchive->setChecked(e.NoArchive);
    cbNewFolder->setChecked(e.NewFolder);
    cbArchiveOnly->setChecked(!e.ArchiveOnly.isEmpty());
    cbArchiveExclude->setChecked(!e.ArchiveExclude.isEmpty());
    if (!e.ArchiveOnly.isEmpty() || !e.ArchiveExclude.isEmpty())
        pruefe_regelverweise(e);
    // The slider clamps to 0..9; its handler writes the clamped value back when it moved.
    tbCompression->setValue(e.Compression);
    seite_aktualisieren();
}

void TForm1::seite_aktualisieren() {
    ItemTree->viewport()->update();
    const FolderNode* knoten = ausgewaehlt();
    OrdnerseiteLage lage;
    lage.InheritSettings = cbInheritSettings->isChecked();
    lage.NoArchive = cbNoArchive->isChecked();
    lage.ArchiveOnly = cbArchiveOnly->isChecked();
    lage.ArchiveExclude = cbArchiveExclude->isChecked();
    lage.IstStandard = knoten && knoten->Daten.IsDefault;
    lage.OnlyHatEintraege = comboArchiveOnly->count() > 0;
    lage.ExcludeHatEintraege = comboArchiveExclude->count() > 0;
    lage.NeueOrdnerWirksam = knoten && baum_.neue_ordner_wirksam(knoten);
    const OrdnerseiteFreigabe f = ordnerseite_freigabe(lage);

    cbInheritSettings->setEnabled(f.InheritSettings);
    cbNoArchive->setEnabled(f.NoArchive);
    cbNewFolder->setEnabled(f.NewFolder);
    cbArchiveOnly->setEnabled(f.ArchiveOnly);
    cbArchiveExclude->setEnabled(f.ArchiveExclude);
    comboArchiveOnly->setEnabled(f.comboArchiveOnly);
    comboArchiveExclude->setEnabled(f.comboArchiveExclude);
    for (QWidget* w : std::initializer_list<QWidget*>{
             tbCompression, lbCompression, lbCompressionLow, lbCompressionHigh, lbInfo, lbHelp})
        w->setEnabled(f.Kompression);
    ItemTree->setFocus();
}

void TForm1::seite_sperren() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             cbInheritSettings, cbNoArchive, cbNewFolder, cbArchiveOnly, cbArchiveExclude,
             comboArchiveOnly, comboArchiveExclude, tbCompression, lbInfo, lbCompression,
             lbCompressionLow, lbCompressionHigh, lbHelp})
        w->setEnabled(false);
}

void TForm1::eigene_einstellung_setzen(const QCheckBox* box, std::uint8_t TFolderSettings::*feld) {
    FolderNode* knoten = ausgewaehlt();
    if (!knoten)
        return;
    if (box->isEnabled())
        knoten->Daten.*feld = box->isChecked();
    ordner_anzeigen(knoten);
    seite_aktualisieren();
}

void TForm1::cbInheritSettingsClick() {
    eigene_einstellung_setzen(cbInheritSettings, &TFolderSettings::InheritSettings);
}

void TForm1::cbNewFolderClick() {
    eigene_einstellung_setzen(cbNewFolder, &TFolderSettings::NewFolder);
}

void TForm1::cbNoArchiveClick() {
    FolderNode* knoten = ausgewaehlt();
    if (!knoten)
        return;
    if (cbNoArchive->isEnabled())
        baum_.wirksame_einstellungen(knoten).NoArchive = cbNoArchive->isChecked();
    seite_aktualisieren();
}

void TForm1::tbCompressionChange(int position) {
    FolderNode* knoten = ausgewaehlt();
    // Only while the slider and the main window are enabled: a folder scan behind the wait
    // window must not write. Moving the slider to show a record writes the clamped value back.
    if (knoten && isEnabled() && tbCompression->isEnabled())
        baum_.wirksame_einstellungen(knoten).Compression = quint8(position);
}

} // namespace qib
