// The main window's commands that start runs over the archives, delete them, and change the
// archive password.

#include "archive/frmArchive.h"
#include "config/Laufbilanz.h"
#include "event/noticeForm.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "password/frmSetPassword.h"
#include "platform/Dateisystem.h"
#include "platform/Dialogs.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace qib {

void TForm1::laeufe_verbinden() {
    connect(toolbArchive, &QToolButton::clicked, this, &TForm1::toolbArchiveClick);
    connect(btnRestore, &QPushButton::clicked, this, &TForm1::btnRestoreClick);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(btnPassword, &QPushButton::clicked, this, &TForm1::btnPasswordClick);
    // The caption follows the password whenever the target page is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        btnPassword->setText(QString::fromUtf8(passwort_beschriftung(zustand_.Passwort)));
    });
}

void TForm1::toolbArchiveClick() {
    TfrmArchive& lauf = *Fenster::aktuell().frmArchive;
    Hinweise& hinweise = *Fenster::aktuell().noticeForm;
    // The run window keeps one run object, so each command that opens it sets the mode first.
    lauf.Lauf().Modus = Laufmodus::Sichern;
    // Both checks run before either result is used, so a missing folder and a missing target are
    // reported together.
    const bool ordner = mindestens_zwei_knoten(baum_);
    if (!ordner)
        hinweise.AddEvent("Sie haben keine Verzeichnisse zum Sichern ausgewählt.",
                          HinweisArt::Warnung);
    const bool ziel = !zustand_.Zielpfad.isEmpty();
    if (!ziel)
        hinweise.AddEvent("Sie haben kein Zielverzeichnis ausgewählt.", HinweisArt::Warnung);
    hinweise.ShowEvents();
    if (ordner && ziel) {
        lauf.exec();
        // true records the balance as a backup.
        laufbilanz_merken(true);
    } else {
        // Clears the shutdown choice, so ToolButton4Click's shutdown request does nothing after a
        // run that never started.
        zustand_.Abschaltmodus = 0;
    }
}

void TForm1::btnRestoreClick() {
    Hinweise& hinweise = *Fenster::aktuell().noticeForm;
    const QByteArray& basis = zustand_.Basispfad;
    if (basis.isEmpty()) {
        hinweise.AddEvent("Bitte geben Sie zuerst einen Zielpfad an.", HinweisArt::Warnung);
        hinweise.ShowEvents();
        return;
    }
    // The restore base must be writable before the run window opens.
    if (!schreibtest(basis)) {
        hinweise.AddEvent("Auf den Zielpfad lässt sich nicht schreibend zugreifen.",
                          HinweisArt::Fehler);
        hinweise.ShowEvents();
        return;
    }
    TfrmArchive& lauf = *Fenster::aktuell().frmArchive;
    lauf.Lauf().Modus = Laufmodus::Wiederherstellen;
    lauf.exec();
    // false records the balance as a restore.
    laufbilanz_merken(false);
}

void TForm1::laufbilanz_merken(bool sicherung) {
    ArchiveRun& lauf = Fenster::aktuell().frmArchive->Lauf();
    // A run that stopped at its checks (incomplete configuration, target not writable) did not
    // take place; its notices say so.
    if (!lauf.gelaufen())
        return;
    // Records the current time, the success flag, the number of errors and the cancel flag.
    const Laufbilanz bilanz{QDateTime::currentDateTime(), lauf.gelungen(),
                            int(lauf.fehler().size()), lauf.Abbruch};
    try {
        // A failure to read or write user.ini is reported, and the status line is still refreshed
        // afterwards.
        IniDatei ini(zustand_.Programmordner + "user.ini");
        schreibe_laufbilanz(ini, zustand_.KonfigName,
                            sicherung ? Laufart::Sicherung : Laufart::Wiederherstellung, bilanz);
        ini.speichern();
    } catch (const std::exception& fehler) {
        fehler_melden(fehler);
    }
    laufstatus_zeigen();
}

void TForm1::laufstatus_zeigen() {
    try {
        const IniDatei ini(zustand_.Programmordner + "user.ini");
        // The line is built from both stored balances of the current configuration: the last
        // backup and the last restore.
        lbLaufstatus->setText(
            statuszeile(lies_laufbilanz(ini, zustand_.KonfigName, Laufart::Sicherung),
                        lies_laufbilanz(ini, zustand_.KonfigName, Laufart::Wiederherstellung)));
    } catch (const std::exception&) {
        // An unreadable user.ini is reported where the settings are loaded.
        lbLaufstatus->clear();
    }
}

void TForm1::Button2Click() {
    // Any answer other than Ja, including closing the question, cancels the clean-up.
    if (Dialogs::aktuell().nachricht(this, Nachrichtart::Frage, windowTitle(),
                                     "Wollen Sie wirklich die Sicherungsdatei aufräumen?",
                                     Knopf::Ja | Knopf::Nein) != Knopf::Ja)
        return;
    TfrmArchive& lauf = *Fenster::aktuell().frmArchive;
    lauf.Lauf().Modus = Laufmodus::Aufraeumen;
    // The clean-up run's balance is not recorded.
    lauf.exec();
}

void TForm1::Button3Click() {
    if (Dialogs::aktuell().nachricht(this, Nachrichtart::Frage, windowTitle(),
                                     "Wollen Sie wirklich alle Sicherungsdateien löschen?",
                                     Knopf::Ja | Knopf::Nein) == Knopf::Ja)
        alle_archive_loeschen();
}

void TForm1::alle_archive_loeschen() {
    if (baum_.isEmpty())
        return;
    // Without a target path there are no archives, and their names would point into the
    // current folder: only the tags are emptied.
    if (zustand_.Zielpfad.isEmpty()) {
        // Every node's archive tag is emptied without touching the file system.
        baum_.alle_knoten([](FolderNode* knoten) { knoten->Daten.ArchiveTag.setText({}); });
        return;
    }
    const Archivbenennung benennung(baum_, zustand_.Zielpfad, zustand_.KonfigName);
    // Deletion starts at the first top-level node of the tree.
    loesche_archive(baum_, benennung, baum_.topLevel().front().get());
}

void TForm1::btnPasswordClick() {
    TfrmSetPassword& dialog = *Fenster::aktuell().frmSetPassword;
    dialog.setVerschluesselung(zustand_.Verschluesselungsart);
    const PasswortErgebnis ergebnis = TfrmSetPassword::ergebnis(Dialogs::aktuell().modal(dialog));
    // passwort_aendern gets two callbacks, one to ask the user a yes/no question and one to delete
    // all archives; it returns the password and method to keep.
    const Passwortwahl danach = passwort_aendern(
        ergebnis, dialog.wahl(), {zustand_.Passwort, zustand_.Verschluesselungsart},
        [this](const QByteArray& frage) {
            return Dialogs::aktuell().nachricht(this, Nachrichtart::Frage, windowTitle(),
                                                QString::fromUtf8(frage),
                                                Knopf::Ja | Knopf::Nein) == Knopf::Ja;
        },
        [this] { alle_archive_loeschen(); });
    zustand_.Passwort = danach.Passwort;
    zustand_.Verschluesselungsart = danach.Methode;
    // A password set anew replaces the stored one that could not be deciphered.
    if (!zustand_.Passwort.isEmpty())
        zustand_.UnlesbaresPasswort.clear();
    // The caption is updated at once instead of waiting for the next tab change.
    btnPassword->setText(QString::fromUtf8(passwort_beschriftung(zustand_.Passwort)));
}

} // namespace qib
