// Guards the unattended start "/archive" and the shutdown tool button with scripted dialogs
// and a recorded shutdown (QIB_SHUTDOWN_LOG): which argument chooses which start, what each
// second argument runs and records, which exit status follows, and that a recorded shutdown
// saves what the run changed. The configuration is saved to disk by a first window list and
// loaded by a second one, as two program starts would.
#include "archive/Archivbenennung.h"
#include "archive/frmArchive.h"
#include "archive/frmReboot.h"
#include "background/Hintergrundsteuerung.h"
#include "config/IniDatei.h"
#include "config/Konfigurationen.h"
#include "event/HinweisAblage.h"
#include "event/noticeForm.h"
#include "main/Befehlszeile.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "password/GespeichertesPasswort.h"
#include "platform/ScriptedDialogs.h"
#include "support/RunFixture.h"
#include "zip/TZipEngine.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QToolButton>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

// The registry values of this binary live in a folder of their own.
const bool eigeneRegistry = [] {
    qputenv("XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME") + "/commandline_tests");
    return true;
}();

using namespace qib;
using namespace qibtest;

enum class Ziel { Schreibbar, Unerreichbar, Keines };
enum class Wahl { Keine, Herunterfahren, NeuStarten, Abbrechen, Titelleiste };

struct Kommandozeile : ::testing::Test {
    TempOrdner temp;
    QByteArray programm = temp.pfad() + "programm/";
    QByteArray daten = temp.pfad() + "Daten";
    QByteArray ziel = temp.pfad() + "Z/";
    QByteArray protokoll = temp.pfad() + "shutdown.log";
    QByteArray vorherLog = qgetenv("QIB_SHUTDOWN_LOG");
    QByteArray vorherOrdner = qgetenv("QIB_PROGRAMMORDNER");

    void SetUp() override {
        QSettings("Morvane", "QIBArchiver").clear();
        qputenv("QIB_PROGRAMMORDNER", programm);
        qputenv("QIB_SHUTDOWN_LOG", protokoll);
        ordner_anlegen(programm.chopped(1));
        ordner_anlegen(daten);
        datei_schreiben(daten + "/a.txt", "eins");
        ordner_anlegen(ziel.chopped(1));
        // A file where a folder of the unreachable target would have to be.
        datei_schreiben(temp.pfad() + "datei", "");
    }
    void TearDown() override {
        qputenv("QIB_SHUTDOWN_LOG", vorherLog);
        qputenv("QIB_PROGRAMMORDNER", vorherOrdner);
    }

    // Saves the configuration "anna" as the program does when it closes: the default entry,
    // the data folder unless the tree is to be empty, and the target folder.
    void konfiguration(Ziel art, bool mitOrdner = true) {
        ScriptedDialogs dialoge;
        Fenster fenster;
        TForm1& form = *fenster.Form1;
        form.zustand().KonfigName = "anna";
        form.zustand().Programmordner = programm;
        form.baum().standard_anlegen();
        if (mitOrdner)
            form.baum().pfad_einfuegen(daten);
        const QByteArray pfad = art == Ziel::Schreibbar     ? ziel
                                : art == Ziel::Unerreichbar ? temp.pfad() + "datei/Z/"
                                                            : QByteArray();
        form.edTargetPath->setText(QString::fromUtf8(pfad));
        form.speicher_einstellungen();
    }

    // A second start: the window list of the program, with the zip libraries of the build.
    struct Start {
        ScriptedDialogs dialoge;
        Fenster fenster;
        Start() { fenster.frmArchive->ZipEngine1().setLibDirectory(QIB_BIN_DIR); }
    };

    static void waehlen(ScriptedDialogs& dialoge, Wahl wahl) {
        if (wahl == Wahl::Keine)
            return;
        dialoge.bei_modal([wahl](QDialog& d) {
            auto& dialog = static_cast<TfrmReboot&>(d);
            if (wahl == Wahl::Herunterfahren)
                dialog.SpeedButton1->click();
            else if (wahl == Wahl::NeuStarten)
                dialog.SpeedButton2->click();
            else if (wahl == Wahl::Abbrechen)
                dialog.Button1->click();
            return dialog.result();
        });
    }
    // Cancels the run after the first folder, as the user would with "&Abbrechen" and Nein.
    static void abbrechen_nach_erstem_ordner(Start& start) {
        TfrmArchive& lauf = *start.fenster.frmArchive;
        lauf.OrdnerGesichert = [&start, &lauf](const QByteArray&, bool) {
            start.dialoge.antwort(Knopf::Nein);
            lauf.findChild<QPushButton*>("Button1")->click();
        };
    }

    // Dates the settings file back, so that a later save shows in its time stamp.
    void alt_machen() {
        const utimbuf damals{946684800, 946684800}; // 1 January 2000
        ASSERT_EQ(::utime(einstellungsdatei(programm, "anna").constData(), &damals), 0);
        vorher = datei_lesen(einstellungsdatei(programm, "anna"));
    }
    QByteArray vorher;
    // A save that changes nothing leaves the file alone, so a start that changed nothing can
    // only show that the settings are still there, byte for byte.
    bool gespeichert() const {
        const QByteArray datei = einstellungsdatei(programm, "anna");
        struct stat st {};
        return ::stat(datei.constData(), &st) == 0 &&
               (st.st_mtime > 946684800 || datei_lesen(datei) == vorher);
    }

    QByteArray aufgezeichnet() const { return datei_lesen(protokoll); }
    int archive() const {
        int anzahl = 0;
        for (const QByteArray& name : TempOrdner::eintraege_von(ziel))
            anzahl += name.startsWith("qib_");
        return anzahl;
    }
    // Backs the data folder up once, then damages its archive: the next run cannot add the
    // new file to it.
    void ordner_scheitert_beim_naechsten_lauf() {
        konfiguration(Ziel::Schreibbar);
        {
            Start start;
            unbeaufsichtigt_archivieren(start.fenster, "");
        }
        for (const QByteArray& name : TempOrdner::eintraege_von(ziel))
            if (name.startsWith("qib_"))
                datei_schreiben(ziel + name, "kein zip");
        datei_schreiben(daten + "/b.txt", "neu");
    }
    // The archive tag of the data folder as the settings file holds it now.
    QByteArray gespeicherte_kennung() {
        Start start;
        TForm1& form = *start.fenster.Form1;
        form.zustand().Programmordner = programm;
        form.ItemTreeEx().LoadTreeFromFile(einstellungsdatei(programm, "anna"));
        FolderNode* knoten = form.baum().pfad_einfuegen(daten);
        return knoten->Daten.ArchiveTag.text();
    }
};

TEST(Befehlszeile, OnlyAnExactFirstArgumentArchivesAndOnlyTwoCount) {
    const char* const archivieren[] = {"qibarchiver", "/archive", "/shutdown", "/reboot"};
    const Befehlszeile zeile(4, archivieren);
    EXPECT_TRUE(zeile.archivieren());
    EXPECT_EQ(zeile.Argument2, QByteArray("/shutdown"));
    for (const char* erstes : {"/ARCHIVE", "/Archive", "archive", "/archive ", ""}) {
        const char* const argumente[] = {"qibarchiver", erstes};
        EXPECT_FALSE(Befehlszeile(2, argumente).archivieren()) << erstes;
    }
    const char* const keine[] = {"qibarchiver"};
    EXPECT_FALSE(Befehlszeile(1, keine).archivieren());
}

struct Fall {
    const char* name;
    const char* argument2;
    Wahl wahl;
    Ziel ziel;
    bool abbrechen;
    const char* aufgezeichnet;
    int archive;
    int rueckgabe;
};

// Each row names the rule it pins.
const Fall faelle[] = {
    {"AloneBacksUpAndEnds", "", Wahl::Keine, Ziel::Schreibbar, false, "", 1, 0},
    {"AskrebootAbbrechenRunsNothing", "/askreboot", Wahl::Abbrechen, Ziel::Schreibbar, false, "", 0,
     1},
    {"AskrebootTitleBarRunsNothing", "/askreboot", Wahl::Titelleiste, Ziel::Schreibbar, false, "",
     0, 1},
    {"AskrebootHerunterfahrenRecords9", "/askreboot", Wahl::Herunterfahren, Ziel::Schreibbar, false,
     "9\n", 1, 0},
    {"AskrebootNeuStartenRecords2", "/askreboot", Wahl::NeuStarten, Ziel::Schreibbar, false, "2\n",
     1, 0},
    {"ShutdownRecords8", "/shutdown", Wahl::Keine, Ziel::Schreibbar, false, "8\n", 1, 0},
    {"RebootRecords2", "/reboot", Wahl::Keine, Ziel::Schreibbar, false, "2\n", 1, 0},
    {"ShutdownInOtherCaseRunsWithoutShutdown", "/Shutdown", Wahl::Keine, Ziel::Schreibbar, false,
     "", 1, 0},
    {"CancelledRunPreventsTheShutdown", "/reboot", Wahl::Keine, Ziel::Schreibbar, true, "", 1, 1},
    {"UnwritableTargetStillShutsDown", "/shutdown", Wahl::Keine, Ziel::Unerreichbar, false, "8\n",
     0, 1},
    {"IncompleteConfigurationPreventsTheShutdown", "/shutdown", Wahl::Keine, Ziel::Keines, false,
     "", 0, 1},
};

struct KommandozeileTabelle : Kommandozeile, ::testing::WithParamInterface<Fall> {};

TEST_P(KommandozeileTabelle, RunsRecordsAndEnds) {
    const Fall& fall = GetParam();
    konfiguration(fall.ziel);
    alt_machen();
    Start start;
    waehlen(start.dialoge, fall.wahl);
    if (fall.abbrechen)
        abbrechen_nach_erstem_ordner(start);

    const Unbeaufsichtigt ende = unbeaufsichtigt_archivieren(start.fenster, fall.argument2);

    EXPECT_FALSE(ende.weiterlaufen);
    EXPECT_EQ(ende.rueckgabe, fall.rueckgabe);
    EXPECT_EQ(aufgezeichnet(), QByteArray(fall.aufgezeichnet));
    EXPECT_EQ(archive(), fall.archive);
    EXPECT_FALSE(start.fenster.Form1->isVisible());
    EXPECT_TRUE(gespeichert());
    const QString gefragt = start.dialoge.protokoll().join('\n');
    EXPECT_EQ(gefragt.contains("frmReboot"), QByteArray(fall.argument2) == "/askreboot")
        << gefragt.toStdString();
    EXPECT_EQ(gefragt.contains("[0] Bitte vervollständigen Sie zuerst die Konfiguration."),
              fall.ziel == Ziel::Keines);
    EXPECT_EQ(
        gefragt.contains("[2] Auf das Zielverzeichnis kann nicht schreibend zugeriffen werden. "),
        fall.ziel == Ziel::Unerreichbar);
    EXPECT_EQ(gefragt.contains("[2] Der Vorgang wurde abgebrochen!"), fall.abbrechen);
}

INSTANTIATE_TEST_SUITE_P(Argumente, KommandozeileTabelle, ::testing::ValuesIn(faelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

TEST_F(Kommandozeile, ARecordedShutdownSavesTheTagsOfTheRun) {
    konfiguration(Ziel::Schreibbar);
    EXPECT_TRUE(gespeicherte_kennung().isEmpty());
    {
        Start start;
        unbeaufsichtigt_archivieren(start.fenster, "/shutdown");
    }
    EXPECT_EQ(aufgezeichnet(), QByteArray("8\n"));
    EXPECT_FALSE(gespeicherte_kennung().isEmpty());
}

TEST_F(Kommandozeile, AFailedFolderGivesExitStatus2) {
    ordner_scheitert_beim_naechsten_lauf();
    Start start;
    EXPECT_EQ(unbeaufsichtigt_archivieren(start.fenster, "").rueckgabe, 2);
}

// "/archive /shutdown" with a folder that fails: nobody is there to press "&Ok", so the
// notices show without waiting and the shutdown follows; the next interactive start shows
// them once.
TEST_F(Kommandozeile, UnattendedNoticesNeverWaitAndTheNextStartShowsThemOnce) {
    ordner_scheitert_beim_naechsten_lauf();
    const QString fehler = "[2] Fehler bei " + QString::fromUtf8(daten) + ": ";
    {
        Start start;
        EXPECT_EQ(unbeaufsichtigt_archivieren(start.fenster, "/shutdown").rueckgabe, 2);
        const QString gezeigt = start.dialoge.protokoll().join('\n');
        EXPECT_TRUE(gezeigt.startsWith("ohne warten: noticeForm " + fehler))
            << gezeigt.toStdString();
        EXPECT_FALSE(gezeigt.contains("modal")) << gezeigt.toStdString();
    }
    EXPECT_EQ(aufgezeichnet(), QByteArray("8\n"));
    ASSERT_EQ(HinweisAblage::im_programmordner().lesen().size(), 1);

    const auto interaktiv = [] {
        Start start;
        start.fenster.Form1->FormShow();
        return start.dialoge.protokoll().filter("noticeForm").join('\n');
    };
    EXPECT_TRUE(interaktiv().startsWith("modal (ungeplant): noticeForm " + fehler));
    EXPECT_EQ(interaktiv(), QString()) << "shown once";
}

// "/archive" takes the method and the check after writing from user.ini; an archive damaged
// between writing and checking fails its folder and the exit status says so.
TEST_F(Kommandozeile, MethodAndCheckComeFromUserIniAndADamagedArchiveGivesExitStatus2) {
    QByteArray zufall(64 << 10, 0);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(zufall.data()), zufall.size() / 4);
    datei_schreiben(daten + "/gross.bin", zufall);
    konfiguration(Ziel::Schreibbar);
    IniDatei ini(programm + "user.ini");
    ini.schreibe("anna", "Password", passwort_verschluesseln("geheim"));
    ini.schreibe("anna", "Verschluesselung", "AES256");
    ini.schreibe("anna", "Pruefen", "1");
    ini.speichern();

    Start start;
    TfrmArchive& lauf = *start.fenster.frmArchive;
    QList<QByteArray> beschaedigt;
    lauf.Lauf().VorDerPruefung = [&beschaedigt](const QByteArray& archiv) {
        QByteArray bytes = datei_lesen(archiv);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
        datei_schreiben(archiv, bytes);
        beschaedigt.append(archiv);
    };
    EXPECT_EQ(unbeaufsichtigt_archivieren(start.fenster, "").rueckgabe, 2);
    EXPECT_EQ(beschaedigt.size(), 1);
    EXPECT_EQ(lauf.ZipEngine1().EncryptMethod, TEncryptMethod::Aes256);
    EXPECT_TRUE(lauf.ZipEngine1().AddOptions.testFlag(AddEncrypt));
    EXPECT_TRUE(
        start.dialoge.protokoll().join('\n').contains("Prüfung nach dem Schreiben fehlgeschlagen"))
        << start.dialoge.protokoll().join('\n').toStdString();
}

TEST_F(Kommandozeile, ShutdownButtonSavesFirstAndShutsDownEvenAfterACancelledRun) {
    konfiguration(Ziel::Schreibbar);
    alt_machen();
    Start start;
    TForm1& form = *start.fenster.Form1;
    form.FormShow();
    waehlen(start.dialoge, Wahl::Herunterfahren);
    abbrechen_nach_erstem_ordner(start);
    form.ToolButton4->click();
    EXPECT_EQ(aufgezeichnet(), QByteArray("9\n"));
    // The user may have left after the choice: the notice does not wait for a click.
    EXPECT_TRUE(start.dialoge.protokoll().join('\n').contains(
        "ohne warten: noticeForm [2] Der Vorgang wurde abgebrochen!"));
}

// A timer tick in the tray is a run nobody started by hand; the tray menu's command is not.
TEST_F(Kommandozeile, TheTrayTimersNoticesDoNotWaitTheTrayCommandsDo) {
    konfiguration(Ziel::Schreibbar, false);
    Start start;
    TForm1& form = *start.fenster.Form1;
    form.FormShow();
    start.dialoge.protokoll_leeren();
    emit form.Hintergrund().archivierung().Timer1().OnTimer();
    const QString hinweis = "noticeForm [1] Sie haben keine Verzeichnisse zum Sichern ausgewählt.";
    EXPECT_EQ(start.dialoge.protokoll(), QStringList("ohne warten: " + hinweis));
    start.fenster.noticeForm->findChild<QPushButton*>("btnOk")->click();

    start.dialoge.protokoll_leeren();
    form.Hintergrund().archivierung().jetzt_archivieren();
    EXPECT_EQ(start.dialoge.protokoll(), QStringList("modal (ungeplant): " + hinweis));
}

TEST_F(Kommandozeile, ShutdownButtonWithAbbrechenSavesAndRunsNothing) {
    konfiguration(Ziel::Schreibbar);
    alt_machen();
    Start start;
    TForm1& form = *start.fenster.Form1;
    form.FormShow();
    waehlen(start.dialoge, Wahl::Abbrechen);
    form.ToolButton4->click();
    EXPECT_TRUE(gespeichert());
    EXPECT_EQ(archive(), 0);
    EXPECT_EQ(aufgezeichnet(), QByteArray());
}

TEST_F(Kommandozeile, ShutdownButtonWithAnEmptyTreeShowsTheNoticeAndStaysOn) {
    konfiguration(Ziel::Schreibbar, false);
    Start start;
    TForm1& form = *start.fenster.Form1;
    form.FormShow();
    waehlen(start.dialoge, Wahl::NeuStarten);
    form.ToolButton4->click();
    EXPECT_EQ(aufgezeichnet(), QByteArray());
    EXPECT_EQ(form.zustand().Abschaltmodus, 0);
    EXPECT_TRUE(start.dialoge.protokoll().join('\n').contains(
        "[1] Sie haben keine Verzeichnisse zum Sichern ausgewählt."));
}

} // namespace
