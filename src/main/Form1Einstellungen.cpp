// The main window's configuration: loading it at start (user.ini values, the settings file or
// the chooser, the rules file), the folder page's rule references, the rule list manager and
// the switch to another configuration, and speicher_einstellungen.
#include "main/Form1.h"

#include "background/Hintergrundsteuerung.h"
#include "config/Benutzerdaten.h"
#include "config/DatumZeit.h"
#include "config/FrmConfig.h"
#include "config/IniDatei.h"
#include "config/Konfigurationen.h"
#include "event/NoticeForm.h"
#include "main/Fenster.h"
#include "password/GespeichertesPasswort.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/Speichersperre.h"
#include "rules/FrmList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>

#include <exception>
#include <stdexcept>

namespace qib {

namespace {

Hinweise& hinweise() { return *Fenster::aktuell().noticeForm; }

QByteArray ini_pfad(const Hauptzustand& zustand) { return zustand.Programmordner + "user.ini"; }

} // namespace

void TForm1::ItemTreeRequestDataSize(TTreeViewEx&, FolderNode*, int& size) {
    size = TFolderSettings::Groesse;
}

void TForm1::fehler_melden(const std::exception& fehler) {
    Dialogs::aktuell().nachricht(this, Nachrichtart::Fehler, windowTitle(), QString::fromLocal8Bit(fehler.what()),
                                 Knopf::Ok);
}

void TForm1::lade_benutzerdaten() {
    // An unreadable user.ini leaves the values empty; the save then stops at the same file,
    // before anything else is written.
    try {
        const IniDatei ini(ini_pfad(zustand_));
        const Benutzerdaten daten = lies_benutzerdaten(ini, zustand_.KonfigName,
                                                       zu_tdatetime(QDateTime::currentDateTime()));
        zielpfad_setzen(daten.TargetPath);
        edExtractBase->setPfad(daten.ExtractPath);
        zustand_.Passwort = daten.Passwort;
        zustand_.UnlesbaresPasswort = daten.UnlesbaresPasswort;
        if (!daten.UnlesbaresPasswort.isEmpty())
            hinweise().AddEvent(UnlesbaresPasswortHinweis, Fehler);
        zustand_.Verschluesselungsart = daten.Verschluesselungsart;
        zustand_.LastUpdate = daten.LastUpdate;
        cbVerifyArchives->setChecked(daten.Pruefen);
    } catch (const std::exception& fehler) {
        fehler_melden(fehler);
    }
    laufstatus_zeigen();
}

void TForm1::programm_beenden_ohne_speichern() {
    // The program ends as soon as the message loop runs, without the close handler's save.
    nichtSpeichern_ = true;
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void TForm1::lade_konfiguration() {
    KonfigurationsSchritte schritte;
    schritte.baum_laden = [this](const QByteArray& datei) {
        const bool geladen = ItemTreeEx_.LoadTreeFromFile(datei);
        if (!ItemTreeEx_.beiseitegelegt().isEmpty())
            hinweise().AddEvent("Die Einstellungsdatei " + datei + " ist beschädigt und wurde als " +
                                    ItemTreeEx_.beiseitegelegt() + " beiseitegelegt.",
                                Fehler);
        return geladen;
    };
    // The first-steps wizard follows the default entry of a new configuration.
    schritte.standard_anlegen = [this] { standard_anlegen(); };
    schritte.waehlen = [this](const QList<QByteArray>& namen, QByteArray& gewaehlt) {
        return Fenster::aktuell().frmConfig->waehlen(zustand_.Programmordner, namen, gewaehlt);
    };
    schritte.lade_benutzerdaten = [this] { lade_benutzerdaten(); };
    try {
        const KonfigErgebnis ergebnis =
            qib::lade_konfiguration(zustand_.Programmordner, zustand_.KonfigName, schritte);
        hinweise().ShowEvents();
        if (ergebnis == KonfigErgebnis::Abgebrochen)
            programm_beenden_ohne_speichern();
    } catch (const std::exception& fehler) {
        // A settings file or user.ini that exists but cannot be read: saving the empty tree
        // over it would lose the configuration, so the program ends without saving.
        hinweise().ShowEvents();
        fehler_melden(fehler);
        programm_beenden_ohne_speichern();
    }
}

void TForm1::lade_regeln() {
    const QByteArray datei = regeldatei(zustand_.Programmordner, zustand_.KonfigName);
    try {
        const RegelDateiStatus status = regeln_.lade_regeln(datei);
        if (status == RegelDateiStatus::Defekt)
            hinweise().AddEvent("Die Regeldatei " + datei +
                                    " kann nicht gelesen werden. Sie bleibt unverändert, bis Sie "
                                    "neue Sonderregeln anlegen.",
                                Fehler);
        else if (status == RegelDateiStatus::ZuViele)
            hinweise().AddEvent("Die Regeldatei " + datei +
                                    " enthält mehr als 50 Sonderregeln. Es werden nur die ersten "
                                    "50 verwendet; die Datei bleibt unverändert, Änderungen an "
                                    "den Sonderregeln werden nicht gespeichert.",
                                Warnung);
    } catch (const std::exception& fehler) {
        hinweise().AddEvent(QByteArray(fehler.what()), Fehler);
    }
    hinweise().ShowEvents();
}

void TForm1::fuelle_regellisten() {
    for (QComboBox* liste : {comboArchiveOnly, comboArchiveExclude}) {
        liste->clear();
        for (int i = 0; i < Sonderregeln().anzahl(); ++i)
            liste->addItem(QString::fromUtf8(Sonderregeln()[i].Name));
        liste->setCurrentIndex(Sonderregeln().anzahl() > 0 ? 0 : -1);
    }
}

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
    hinweise().ShowEvents();
}

namespace {

// The reference of one rule check box and its drop-down list, written into the record that
// applies to the selected folder.
void regelverweis_setzen(const TSonderregelListe& regeln, QCheckBox* kasten, QComboBox* liste,
                         ShortString<38>& verweis) {
    const int index = liste->currentIndex();
    if (!kasten->isEnabled() || index < 0 || index >= regeln.anzahl())
        return;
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
    if (FolderNode* knoten = ausgewaehlt())
        ordner_anzeigen(knoten);
}

void TForm1::btnDifConfigClick() {
    const bool wechseln =
        konfiguration_wechseln_moeglich(zustand_.Programmordner, zustand_.KonfigName, hinweise());
    hinweise().ShowEvents();
    if (!wechseln)
        return;
    zustand_.KonfigWechsel = true;
    close();
}

void TForm1::speicher_einstellungen() {
    if (nichtSpeichern_)
        return;
    // A failing step stops the save there: the files of the later steps keep their old content.
    try {
        Registry registry;
        registry.setText("UserID", zustand_.KonfigWechsel ? QByteArray(NeuerBenutzerMarke) : zustand_.KonfigName);
        hintergrund_->registry_schreiben(registry);
        if (!registry.schreiben())
            throw std::runtime_error("Die Programmeinstellungen konnten nicht gespeichert werden.");

        // user.ini is read, changed and written whole: another program saving into the same
        // folder (here or on another machine sharing it) waits until this save is done.
        const Speichersperre sperre(zustand_.Programmordner);
        IniDatei ini(ini_pfad(zustand_));
        schreibe_benutzerdaten(ini, zustand_.KonfigName,
                               {zielpfad(), edExtractBase->pfad(), zustand_.Passwort,
                                zustand_.LastUpdate, zustand_.Verschluesselungsart,
                                cbVerifyArchives->isChecked(), zustand_.UnlesbaresPasswort});
        ini.speichern();

        ItemTreeEx_.SaveTreeToFile(einstellungsdatei(zustand_.Programmordner, zustand_.KonfigName));
        regeln_.speicher_regeln(regeldatei(zustand_.Programmordner, zustand_.KonfigName));
    } catch (const std::exception& fehler) {
        fehler_melden(fehler);
    }
}

} // namespace qib
