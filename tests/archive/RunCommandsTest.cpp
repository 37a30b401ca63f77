// Guards the main window's commands around the runs: the entry checks of "Jetzt archivieren"
// and "&Wiederherstellen", the questions of "Aufräumen" and "Löschen", and the password
// button's change procedure with its deletion of all archives.

#include "archive/frmArchive.h"
#include "config/IniDatei.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "password/frmSetPassword.h"
#include "platform/ScriptedDialogs.h"
#include "support/RunFixture.h"
#include "zip/TZipEngine.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qib;
using namespace qibtest;

namespace {

// Members are built in declaration order: form reads fenster.Form1, and ziel is built from temp's
// path, so each must stay below what it uses; dialoge comes first and so outlives the window.
struct RunCommands : ::testing::Test {
    ScriptedDialogs dialoge;
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    TempOrdner temp;
    QByteArray ziel = temp.pfad() + "Z/";

    // A tree with the default entry and one folder whose archive lies in the target folder.
    QByteArray ordner_mit_archiv() {
        form.baum().standard_anlegen();
        ordner_anlegen(temp.pfad() + "A");
        FolderNode* a = form.baum().pfad_einfuegen(temp.pfad() + "A");
        a->Daten.ArchiveTag.setText("00.zip");
        form.edTargetPath->setText(QString::fromUtf8(ziel));
        ordner_anlegen(ziel.chopped(1));
        // The path comes from the same naming with an empty configuration name and the tag
        // "00.zip" just set, so the file written here is the one the commands look for.
        const QByteArray archiv = Archivbenennung(form.baum(), ziel, "").archivdatei(a);
        datei_schreiben(archiv, "zip");
        return archiv;
    }
    // Converts UTF-8 literals so that umlauts in expected texts compare correctly as QString.
    static QString zeile(const char* text) { return QString::fromUtf8(text); }
};

// Abschaltmodus is set to 3 first so the refused run can be seen to reset it to 0; both notices
// arrive together in a single noticeForm.
TEST_F(RunCommands, ArchivierenWithoutFolderAndTargetShowsBothNoticesAndNoRun) {
    form.zustand().Abschaltmodus = 3;
    form.toolbArchive->click();
    ASSERT_EQ(dialoge.protokoll().size(), 1);
    const QString gezeigt = dialoge.protokoll().front();
    EXPECT_TRUE(gezeigt.startsWith("modal (ungeplant): noticeForm")) << gezeigt.toStdString();
    EXPECT_TRUE(
        gezeigt.contains(zeile("[1] Sie haben keine Verzeichnisse zum Sichern ausgewählt.")));
    EXPECT_TRUE(gezeigt.contains(zeile("[1] Sie haben kein Zielverzeichnis ausgewählt.")));
    EXPECT_EQ(form.zustand().Abschaltmodus, 0);
}

// No edExtractBase is set, so the command stops at its entry check with one notice.
TEST_F(RunCommands, WiederherstellenNeedsABaseFolder) {
    form.btnRestore->click();
    ASSERT_EQ(dialoge.protokoll().size(), 1);
    EXPECT_TRUE(dialoge.protokoll().front().contains(
        zeile("[1] Bitte geben Sie zuerst einen Zielpfad an.")));
}

// The same question is asked twice: after Nein the archive stays, after Ja it is deleted, which is
// why the log holds two identical lines.
TEST_F(RunCommands, LoeschenAsksThenDeletesEveryArchiveOfTheTree) {
    const QByteArray archiv = ordner_mit_archiv();
    dialoge.antwort(Knopf::Nein);
    form.Button3->click();
    EXPECT_TRUE(existiert(archiv));
    dialoge.antwort(Knopf::Ja);
    form.Button3->click();
    EXPECT_FALSE(existiert(archiv));
    EXPECT_EQ(dialoge.protokoll(),
              QStringList(2, "nachricht: " +
                                 zeile("Wollen Sie wirklich alle Sicherungsdateien löschen?")));
}

TEST_F(RunCommands, PasswordButtonChangesThePasswordAndDeletesTheArchives) {
    const QByteArray archiv = ordner_mit_archiv();
    // Queues a handler for the next modal dialog: it fills both fields, clicks btnSave and hands
    // back the dialog's result as the modal answer.
    const auto eingeben = [this](const char* passwort) {
        dialoge.bei_modal([passwort](QDialog& d) {
            auto& dialog = static_cast<TfrmSetPassword&>(d);
            dialog.show();
            dialog.edPassword()->setText(passwort);
            dialog.edConfirm()->setText(passwort);
            dialog.findChild<QPushButton*>("btnSave")->click();
            return dialog.result();
        });
    };
    // A first password asks; Nein keeps everything.
    eingeben("geheim");
    // Nein to the deletion question drops the whole change: the password stays empty and the label
    // unchanged.
    dialoge.antwort(Knopf::Nein);
    form.btnPassword->click();
    EXPECT_TRUE(form.zustand().Passwort.isEmpty());
    EXPECT_EQ(form.btnPassword->text(), "Nicht &zugewiesen");
    EXPECT_TRUE(existiert(archiv));

    eingeben("geheim");
    dialoge.antwort(Knopf::Ja);
    form.btnPassword->click();
    EXPECT_EQ(form.zustand().Passwort, "geheim");
    EXPECT_EQ(form.btnPassword->text(), "&Zugewiesen");
    EXPECT_FALSE(existiert(archiv));
    // Every tag in the tree is emptied, not only that of the folder with the archive.
    form.baum().alle_knoten([](FolderNode* k) { EXPECT_TRUE(k->Daten.ArchiveTag.isEmpty()); });

    // The same password again: nothing is asked.
    dialoge.protokoll_leeren();
    // The same password again changes nothing, so only the password dialog appears and no question
    // follows.
    eingeben("geheim");
    form.btnPassword->click();
    EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmSetPassword"});
    EXPECT_EQ(form.zustand().Passwort, "geheim");
}

// Runs a real backup and restore through the zip library in QIB_BIN_DIR, then checks the status
// line and its saved copy.
TEST_F(RunCommands, TheStatusLineTellsHowTheLastBackupAndRestoreEnded) {
    const QByteArray programm = temp.pfad() + "programm/";
    ordner_anlegen(programm.chopped(1));
    form.zustand().Programmordner = programm;
    form.zustand().KonfigName = "anna";
    fenster.frmArchive->ZipEngine1().setLibDirectory(QIB_BIN_DIR);
    form.baum().standard_anlegen();
    ordner_anlegen(temp.pfad() + "A");
    datei_schreiben(temp.pfad() + "A/eins.txt", "eins");
    form.baum().pfad_einfuegen(temp.pfad() + "A");
    ordner_anlegen(ziel.chopped(1));
    form.edTargetPath->setText(QString::fromUtf8(ziel));
    EXPECT_TRUE(form.lbLaufstatus->text().isEmpty());

    form.toolbArchive->click();
    EXPECT_TRUE(form.lbLaufstatus->text().startsWith("Letzte Sicherung: "))
        << form.lbLaufstatus->text().toStdString();
    EXPECT_TRUE(form.lbLaufstatus->text().endsWith(", 1 Ordner gesichert"))
        << form.lbLaufstatus->text().toStdString();

    ordner_anlegen(temp.pfad() + "W");
    form.edExtractBase->setText(QString::fromUtf8(temp.pfad() + "W"));
    form.btnRestore->click();
    // The restore recreates the absolute source path below the base W, hence W followed by the
    // temp path and A/eins.txt.
    EXPECT_TRUE(existiert(temp.pfad() + "W" + temp.pfad() + "A/eins.txt"));
    const QString beide = form.lbLaufstatus->text();
    EXPECT_TRUE(beide.contains(zeile("Letzte Wiederherstellung: "))) << beide.toStdString();
    EXPECT_TRUE(beide.endsWith(", 1 Ordner wiederhergestellt")) << beide.toStdString();
    // Neither run may show any dialog.
    EXPECT_TRUE(dialoge.protokoll().isEmpty()) << dialoge.protokoll().join('\n').toStdString();

    // Kept in the configuration's section of user.ini for the next start.
    const IniDatei ini(programm + "user.ini");
    EXPECT_FALSE(ini.lies("anna", "LetzteSicherung").isEmpty());
    // After the label is cleared, laufstatus_zeigen rebuilds the same text from the stored values.
    form.lbLaufstatus->clear();
    form.laufstatus_zeigen();
    EXPECT_EQ(form.lbLaufstatus->text(), beide);
}

} // namespace
