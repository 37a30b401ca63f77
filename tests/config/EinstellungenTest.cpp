// Guards the configuration as the main window keeps it: what is made in the window survives
// closing and starting again (byte for byte in the files), several configurations share one
// program folder with the chooser and the switch command, and the folder page's rule
// references follow the rule list.
#include "config/DateiZugriff.h"
#include "config/IniDatei.h"
#include "config/Konfigurationen.h"
#include "config/frmConfig.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "password/GespeichertesPasswort.h"
#include "platform/Registry.h"
#include "platform/ScriptedDialogs.h"
#include "support/TempOrdner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qib;

class Einstellungen : public ::testing::Test {
protected:
    void SetUp() override {
        programmordnerVorher = qgetenv("QIB_PROGRAMMORDNER");
        qputenv("QIB_PROGRAMMORDNER", ordner.pfad());
        QSettings("Morvane", "QIBArchiver").clear();
    }
    void TearDown() override {
        qputenv("QIB_PROGRAMMORDNER", programmordnerVorher);
        QSettings("Morvane", "QIBArchiver").clear();
    }
    QByteArray datei(const QByteArray& name) {
        return lies_datei(ordner.pfad() + name).value_or("<fehlt>");
    }
    QByteArray einstellungen() {
        return lies_datei(einstellungsdatei(ordner.pfad(), ich)).value_or("<fehlt>");
    }
    QByteArray regeln() { return lies_datei(regeldatei(ordner.pfad(), ich)).value_or("<fehlt>"); }

    // A configuration made in the window by the login user of that name: a new one ("Neu
    // erstellen" when the chooser asks), saved under the name.
    void konfiguration_anlegen(const QByteArray& name, const QByteArray& ziel) {
        ScriptedDialogs dialoge;
        dialoge.bei_modal([](QDialog&) { return TfrmConfig::NeuErstellen; });
        Fenster fenster;
        TForm1& form = *fenster.Form1;
        Registry().setText("UserID", name);
        form.FormShow();
        form.zustand().KonfigName = name;
        form.baum().pfad_einfuegen("/home/" + name);
        form.edTargetPath->setText(QString::fromUtf8(ziel));
        form.speicher_einstellungen();
    }

    qibtest::TempOrdner ordner;
    QByteArray programmordnerVorher;
    const QByteArray ich = windows_benutzer();
};

TEST_F(Einstellungen, AConfigurationSurvivesClosingAndStartingAgain) {
    {
        ScriptedDialogs dialoge;
        dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); });
        Fenster fenster;
        TForm1& form = *fenster.Form1;
        form.FormShow();
        // First start in an empty program folder: no chooser, the default entry is made and the
        // first-steps wizard follows it.
        EXPECT_EQ(form.zustand().KonfigName, ich);
        ASSERT_NE(form.baum().standard_eintrag(), nullptr);
        EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmWizard"});
        dialoge.protokoll_leeren();

        FolderNode* anna = form.baum().pfad_einfuegen("/home/anna");
        form.baum().pfad_einfuegen("/home/anna/M\xfcll");
        anna->Daten.ArchiveTag.setText("00.zip");
        form.Sonderregeln().hinzufuegen("BAK", "*.bak;*.tmp");
        form.fuelle_regellisten();
        anna->Daten.ArchiveOnly.setText(form.Sonderregeln()[0].Guid);
        form.edTargetPath->setText("/srv/QIBSave/");
        form.edExtractBase->setText("/home/anna/wieder");
        form.zustand().Passwort = "geheim 15 Zeich";
        form.FormClose();
        EXPECT_TRUE(dialoge.protokoll().isEmpty()) << dialoge.protokoll().join('\n').toStdString();
    }
    const QByteArray einstellungenVorher = einstellungen();
    const QByteArray regelnVorher = regeln();
    const QByteArray ini = datei("user.ini");
    EXPECT_TRUE(ini.startsWith("[" + ich +
                               "]\r\nTargetPath=/srv/QIBSave/\r\n"
                               "ExtractPath=/home/anna/wieder\r\nPassword=" +
                               passwort_verschluesseln("geheim 15 Zeich") + "\r\nLastUpdate="));
    EXPECT_TRUE(regelnVorher.startsWith("1\r\nBAK\r\n{"));
    EXPECT_EQ(Registry().text("UserID"), ich);

    ScriptedDialogs dialoge;
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    EXPECT_EQ(form.edTargetPath->text(), "/srv/QIBSave/");
    EXPECT_EQ(form.zustand().Passwort, "geheim 15 Zeich");
    ASSERT_EQ(form.Sonderregeln().anzahl(), 1);
    EXPECT_EQ(form.comboArchiveOnly->count(), 1);
    EXPECT_EQ(form.baum().topLevelCount(), 2);
    form.FormClose();
    EXPECT_EQ(einstellungen(), einstellungenVorher);
    EXPECT_EQ(regeln(), regelnVorher);
    EXPECT_EQ(datei("user.ini"), ini);
    EXPECT_TRUE(dialoge.protokoll().isEmpty()) << dialoge.protokoll().join('\n').toStdString();
}

TEST_F(Einstellungen, TheSwitchCommandAndTheChooserAtTheNextStart) {
    konfiguration_anlegen("Anna", "/ziel/anna/");
    {
        // Only the active configuration: nothing changes.
        ScriptedDialogs dialoge;
        dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
        Fenster fenster;
        TForm1& form = *fenster.Form1;
        form.FormShow();
        form.btnDifConfig->click();
        EXPECT_FALSE(form.zustand().KonfigWechsel);
        EXPECT_EQ(
            dialoge.protokoll(),
            QStringList{"modal: noticeForm [1] Es sind keine anderen Konfigurationen vorhanden."});
    }
    konfiguration_anlegen("Ben", "/ziel/ben/");
    {
        ScriptedDialogs dialoge;
        dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
        Fenster fenster;
        TForm1& form = *fenster.Form1;
        form.show();
        form.btnDifConfig->click();
        EXPECT_TRUE(form.zustand().KonfigWechsel);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(Registry().text("UserID"), NeuerBenutzerMarke);
        EXPECT_EQ(IniDatei(ordner.pfad() + "user.ini").abschnitte(),
                  (QList<QByteArray>{"Anna", "Ben"}));
    }
    // The next start offers both configurations; the user picks Anna.
    ScriptedDialogs dialoge;
    bool neuFrei = true;
    dialoge.bei_modal([&](QDialog& d) {
        auto& chooser = static_cast<TfrmConfig&>(d);
        neuFrei = chooser.btnNew->isEnabled();
        chooser.lbConfig->item(0)->setSelected(true);
        chooser.btnLoad->click();
        return d.result();
    });
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    EXPECT_EQ(form.zustand().KonfigName, "Anna");
    EXPECT_EQ(form.edTargetPath->text(), "/ziel/anna/");
    EXPECT_EQ(form.baum().topLevel().front()->child(0)->child(0)->Caption, "Anna");
    EXPECT_EQ(neuFrei, ich != "Anna" && ich != "Ben");
    form.FormClose();
    EXPECT_EQ(Registry().text("UserID"), "Anna");
}

TEST_F(Einstellungen, NeuErstellenStartsWithTheDefaultsNotThePreviousConfiguration) {
    konfiguration_anlegen("Anna", "/ziel/anna/");
    konfiguration_anlegen("Ben", "/ziel/ben/");
    IniDatei ini(ordner.pfad() + "user.ini");
    ini.schreibe("Anna", "Password", passwort_verschluesseln("geheim"));
    ini.schreibe("Anna", "ExtractPath", "/wieder/anna");
    ini.speichern();
    // Anna's settings file is gone: her section is pruned, the chooser offers Ben, and the
    // user makes a new configuration.
    ASSERT_EQ(::unlink(einstellungsdatei(ordner.pfad(), "Anna").constData()), 0);
    Registry().setText("UserID", "Anna");
    ScriptedDialogs dialoge;
    dialoge.bei_modal([](QDialog& d) {
        return qobject_cast<TfrmConfig*>(&d) ? TfrmConfig::NeuErstellen : int(QDialog::Rejected);
    });
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    EXPECT_EQ(form.zustand().KonfigName, ich);
    EXPECT_EQ(form.edTargetPath->text(), "");
    EXPECT_EQ(form.edExtractBase->text(), "");
    EXPECT_EQ(form.zustand().Passwort, "");

    // The switch command counts the other configuration although this one has no section yet.
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    form.btnDifConfig->click();
    EXPECT_TRUE(form.zustand().KonfigWechsel);
}

TEST_F(Einstellungen, PathsKeepTheirBytesAndTheTargetEndsWithASeparator) {
    konfiguration_anlegen(ich, "/ziel/");
    // Names that are not UTF-8 ("M\xfcll" in Latin-1), and a target typed without the
    // separator at its end.
    IniDatei ini(ordner.pfad() + "user.ini");
    ini.schreibe(ich, "TargetPath", "/ziel/M\xfcll");
    ini.schreibe(ich, "ExtractPath", "/wieder/M\xfcll");
    ini.speichern();
    {
        ScriptedDialogs dialoge;
        Fenster fenster;
        TForm1& form = *fenster.Form1;
        form.FormShow();
        EXPECT_EQ(laufeinstellungen(form.zustand()).Zielpfad, "/ziel/M\xfcll/");
        EXPECT_EQ(laufeinstellungen(form.zustand()).Basispfad, "/wieder/M\xfcll");
        EXPECT_EQ(form.edTargetPath->text(), QString::fromUtf8("/ziel/M\ufffdll/"));
        form.FormClose();
    }
    IniDatei gespeichert(ordner.pfad() + "user.ini");
    EXPECT_EQ(gespeichert.lies(ich, "TargetPath"), "/ziel/M\xfcll/");
    EXPECT_EQ(gespeichert.lies(ich, "ExtractPath"), "/wieder/M\xfcll");

    // The same through the two folder choosers.
    ScriptedDialogs dialoge;
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    dialoge.ordner("/mnt/\xe4\xff");
    dialoge.ordner("/home/\xe4\xff");
    form.btnSelectTargetDir->click();
    form.Button4->click();
    EXPECT_EQ(laufeinstellungen(form.zustand()).Zielpfad, "/mnt/\xe4\xff/QIBSave/");
    EXPECT_EQ(laufeinstellungen(form.zustand()).Basispfad, "/home/\xe4\xff");
    // Text put in by other means is taken as typed.
    form.edExtractBase->setText("/anders");
    EXPECT_EQ(laufeinstellungen(form.zustand()).Basispfad, "/anders");
}

TEST_F(Einstellungen, AnUndecipherablePasswordIsReportedKeptAndStopsBackups) {
    konfiguration_anlegen(ich, "/ziel/");
    IniDatei ini(ordner.pfad() + "user.ini");
    ini.schreibe(ich, "Password", "kaputt!");
    ini.speichern();
    ScriptedDialogs dialoge;
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    EXPECT_EQ(dialoge.protokoll(),
              QStringList{"modal: noticeForm [2] " + QString::fromUtf8(UnlesbaresPasswortHinweis)});
    // The backup is refused before anything is written.
    form.toolbArchiveClick();
    EXPECT_EQ(dialoge.protokoll().last(),
              "modal: noticeForm [2] " + QString::fromUtf8(SicherungOhnePasswortHinweis));
    form.FormClose();
    EXPECT_EQ(IniDatei(ordner.pfad() + "user.ini").lies(ich, "Password"), "kaputt!");
}

TEST_F(Einstellungen, ARulesFileWithMoreThanFiftyRulesIsToldOnceAndKept) {
    konfiguration_anlegen(ich, "/ziel/");
    QByteArray text = "51\r\n";
    for (int i = 0; i < 51; ++i)
        text += "r" + QByteArray::number(i) + "\r\n{G" + QByteArray::number(i) + "}\r\n*.x\r\n";
    schreibe_datei_atomar(regeldatei(ordner.pfad(), ich), text);
    ScriptedDialogs dialoge;
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    ASSERT_EQ(dialoge.protokoll().size(), 1);
    EXPECT_TRUE(dialoge.protokoll()[0].contains("mehr als 50 Sonderregeln"));
    EXPECT_EQ(form.Sonderregeln().anzahl(), 50);
    form.Sonderregeln().loeschen(0);
    form.FormClose();
    EXPECT_EQ(regeln(), text);
    EXPECT_EQ(dialoge.protokoll().size(), 1);
}

// user.ini holds the password, the other two files the folder list: in the per-user program
// folder they are the user's alone; in a shared one a save keeps the mode the owner gave.
TEST_F(Einstellungen, TheProgramFoldersFilesArePrivateWhereTheyBelongToOneUser) {
    const auto modus = [](const QByteArray& pfad) {
        struct stat st {};
        return ::stat(pfad.constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    const mode_t maske = ::umask(022);
    ASSERT_EQ(::chmod(ordner.pfad().constData(), 0755), 0);
    konfiguration_anlegen("Anna", "/ziel/anna/");
    EXPECT_EQ(modus(ordner.pfad() + "user.ini"), 0644u);
    EXPECT_EQ(modus(einstellungsdatei(ordner.pfad(), "Anna")), 0644u);
    ASSERT_EQ(::chmod((ordner.pfad() + "user.ini").constData(), 0640), 0);
    konfiguration_anlegen("Anna", "/ziel/anna2/");
    EXPECT_EQ(modus(ordner.pfad() + "user.ini"), 0640u);
    EXPECT_TRUE(datei("user.ini").contains("/ziel/anna2/"));

    // The per-user folder, made as open as a plain mkdir makes it, with a user.ini of an
    // older version that everybody could read.
    const QByteArray persoenlich =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
        "/QIBArchiver/";
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(persoenlich)));
    qputenv("QIB_PROGRAMMORDNER", persoenlich);
    schreibe_datei_atomar(persoenlich + "user.ini", "");
    ASSERT_EQ(::chmod((persoenlich + "user.ini").constData(), 0644), 0);
    konfiguration_anlegen("Anna", "/ziel/anna/");
    const QByteArray dateien[] = {persoenlich + "user.ini", einstellungsdatei(persoenlich, "Anna"),
                                  regeldatei(persoenlich, "Anna")};
    for (const QByteArray& datei : dateien) {
        EXPECT_EQ(modus(datei), 0600u) << datei.constData();
        ::unlink(datei.constData());
    }
    ::rmdir(persoenlich.constData());
    ::umask(maske);
}

TEST_F(Einstellungen, CancellingTheChooserEndsWithoutSaving) {
    konfiguration_anlegen("Anna", "/ziel/anna/");
    Registry().setText("UserID", NeuerBenutzerMarke);
    const QByteArray ini = datei("user.ini");
    ScriptedDialogs dialoge;
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); });
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    form.edTargetPath->setText("/anders/");
    form.FormClose();
    EXPECT_EQ(datei("user.ini"), ini);
    EXPECT_EQ(Registry().text("UserID"), NeuerBenutzerMarke);
}

TEST_F(Einstellungen, RuleReferencesOnTheFolderPage) {
    ScriptedDialogs dialoge;
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); }); // the first-steps wizard
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    dialoge.protokoll_leeren();
    // No rules: the rule boxes stay disabled, the lists empty.
    FolderNode* anna = form.baum().pfad_einfuegen("/home/anna");
    anna->Daten.InheritSettings = 0;
    form.auswaehlen(anna);
    EXPECT_FALSE(form.cbArchiveOnly->isEnabled());
    EXPECT_EQ(form.comboArchiveOnly->count(), 0);

    form.Sonderregeln().hinzufuegen("eins", "*.1");
    form.Sonderregeln().hinzufuegen("zwei", "*.2");
    form.fuelle_regellisten();
    form.ordner_anzeigen(anna);
    ASSERT_TRUE(form.cbArchiveOnly->isEnabled());
    form.cbArchiveOnly->click();
    form.comboArchiveOnly->setCurrentIndex(1);
    emit form.comboArchiveOnly->activated(1);
    EXPECT_EQ(anna->Daten.ArchiveOnly.text(), form.Sonderregeln()[1].Guid);
    form.cbArchiveExclude->click();
    EXPECT_EQ(anna->Daten.ArchiveExclude.text(), form.Sonderregeln()[0].Guid);
    form.cbArchiveExclude->click();
    EXPECT_TRUE(anna->Daten.ArchiveExclude.isEmpty());

    // The referred rule is deleted: showing the folder drops the reference with a notice.
    form.Sonderregeln().loeschen(1);
    form.fuelle_regellisten();
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    form.ordner_anzeigen(anna);
    EXPECT_FALSE(form.cbArchiveOnly->isChecked());
    EXPECT_TRUE(anna->Daten.ArchiveOnly.isEmpty());
    ASSERT_EQ(dialoge.protokoll().size(), 1);
    EXPECT_TRUE(dialoge.protokoll()[0].contains("Der Verweis von 'Es sollen nur diese Dateien"));
}

} // namespace

namespace {

TEST_F(Einstellungen, AnUnreadableSettingsFileIsNeverOverwritten) {
    konfiguration_anlegen(ich, "/ziel/");
    const QByteArray pfad = einstellungsdatei(ordner.pfad(), ich);
    const QByteArray vorher = einstellungen();
    ASSERT_EQ(::chmod(pfad.constData(), 0), 0);
    if (::access(pfad.constData(), R_OK) == 0)
        GTEST_SKIP() << "running as root";
    ScriptedDialogs dialoge;
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    form.FormClose();
    ASSERT_EQ(::chmod(pfad.constData(), 0600), 0);
    EXPECT_EQ(einstellungen(), vorher);
    ASSERT_EQ(dialoge.protokoll().size(), 1);
    EXPECT_TRUE(dialoge.protokoll()[0].startsWith("nachricht"))
        << dialoge.protokoll()[0].toStdString();
}

TEST_F(Einstellungen, ADamagedSettingsFileIsSetAsideWithANotice) {
    konfiguration_anlegen(ich, "/ziel/");
    const QByteArray pfad = einstellungsdatei(ordner.pfad(), ich);
    schreibe_datei_atomar(pfad, einstellungen().left(30));
    ScriptedDialogs dialoge;
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    // Treated as missing: the configuration is made anew, the damaged file kept aside. Its
    // section stays in user.ini until the next save, and the new one takes its values.
    ASSERT_NE(form.baum().standard_eintrag(), nullptr);
    EXPECT_EQ(lies_datei(pfad + ".defekt").value_or("").size(), 30);
    EXPECT_EQ(IniDatei(ordner.pfad() + "user.ini").lies(ich, "TargetPath"), "/ziel/");
    EXPECT_EQ(form.edTargetPath->pfad(), "/ziel/");
    // The new configuration's default entry brings the first-steps wizard, then the notice.
    ASSERT_EQ(dialoge.protokoll().size(), 2);
    EXPECT_EQ(dialoge.protokoll()[0], "modal: frmWizard");
    EXPECT_TRUE(dialoge.protokoll()[1].contains("beschädigt"));
}

} // namespace

namespace {

TEST_F(Einstellungen, AnUnreadableUserIniIsReportedAndNothingIsSaved) {
    konfiguration_anlegen(ich, "/ziel/");
    const QByteArray vorher = einstellungen();
    // A user.ini that cannot be read (here: a folder in its place).
    ASSERT_EQ(
        ::rename((ordner.pfad() + "user.ini").constData(), (ordner.pfad() + "alt.ini").constData()),
        0);
    ASSERT_EQ(::mkdir((ordner.pfad() + "user.ini").constData(), 0700), 0);
    ScriptedDialogs dialoge;
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    form.baum().leeren();
    form.FormClose();
    EXPECT_EQ(einstellungen(), vorher);
    ASSERT_EQ(dialoge.protokoll().size(), 2); // from lade_benutzerdaten and lade_konfiguration
    EXPECT_TRUE(dialoge.protokoll()[1].startsWith("nachricht"))
        << dialoge.protokoll()[1].toStdString();
}

// The paths live in the window's state; the line edits only show them. A path whose bytes are
// no UTF-8 (a folder of an older system) goes from user.ini to the run and back unchanged.
TEST_F(Einstellungen, PathsThatAreNoUtf8KeepTheirBytes) {
    const QByteArray ziel = "/srv/Sicherung \xe4\xf6/";
    const QByteArray basis = "/home/anna/M\xfcll";
    {
        ScriptedDialogs dialoge;
        dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); });
        Fenster fenster;
        TForm1& form = *fenster.Form1;
        form.FormShow();
        form.zielpfad_setzen(ziel);
        form.basispfad_setzen(basis);
        EXPECT_EQ(form.edTargetPath->text(), QString::fromUtf8(ziel));
        form.FormClose();
    }
    const QByteArray ini = datei("user.ini");
    EXPECT_TRUE(ini.contains("TargetPath=" + ziel + "\r\n")) << ini.toStdString();

    ScriptedDialogs dialoge;
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    form.FormShow();
    EXPECT_EQ(form.zustand().Zielpfad, ziel);
    EXPECT_EQ(form.zustand().Basispfad, basis);
    form.FormClose();
    EXPECT_EQ(datei("user.ini"), ini);
}

} // namespace
