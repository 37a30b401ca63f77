// Guards "/archive" without a display, in a child process as cron or a systemd timer would
// start it: a configuration prepared on disk (settings file, user.ini, rules file, registry
// store) is backed up, notices come as "Hinweis: ", "Warnung: ", "Fehler: " lines on standard
// error with one progress line per folder, questions take the answer that changes nothing, and
// the exit status tells the outcome. The child gets a throw-away home and configuration
// folder, a recorded shutdown and neither DISPLAY, WAYLAND_DISPLAY nor QT_QPA_PLATFORM.
//
// Such a child has no QApplication: the program runs on Qt's core application, where the
// construction of any widget ends the process with a fatal error. Every run below that ends
// normally has therefore built no widget; one of them counts the widgets outright (with the
// windowed start as the count's own check), and the comparison with the windowed run shows
// that it does the same work all the same.
#include "archive/frmArchive.h"
#include "config/IniDatei.h"
#include "config/Konfigurationen.h"
#include "event/HinweisAblage.h"
#include "main/Befehlszeile.h"
#include "main/Fenster.h"
#include "main/Fenstermodul.h"
#include "main/Form1.h"
#include "password/GespeichertesPasswort.h"
#include "platform/ScriptedDialogs.h"
#include "support/RunFixture.h"
#include "zip/TZipEngine.h"

#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const bool eigeneRegistry = [] {
    qputenv("XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME") + "/headless_tests");
    return true;
}();

using namespace qib;
using namespace qibtest;

struct Ergebnis {
    int status = -1;
    QByteArray fehlerausgabe;
    // The lines of standard error; a notice's own trailing blank stays.
    QList<QByteArray> zeilen() const {
        QByteArray text = fehlerausgabe;
        if (text.endsWith('\n'))
            text.chop(1);
        return text.split('\n');
    }
};

struct OhneBildschirm : ::testing::Test {
    TempOrdner temp;
    QByteArray programm = temp.pfad() + "programm/";
    QByteArray daten = temp.pfad() + "Daten";
    QByteArray ziel = temp.pfad() + "Z/";
    QByteArray protokoll = temp.pfad() + "shutdown.log";
    QByteArray vorherOrdner = qgetenv("QIB_PROGRAMMORDNER");

    void SetUp() override {
        QSettings("Morvane", "QIBArchiver").clear();
        qputenv("QIB_PROGRAMMORDNER", programm);
        for (const char* ordner : {"programm", "Daten", "home", "laufzeit"})
            ordner_anlegen(temp.pfad() + ordner);
        ::chmod((temp.pfad() + "laufzeit").constData(), 0700);
        datei_schreiben(daten + "/a.txt", "eins");
        datei_schreiben(daten + "/b.tmp", "weg");
    }
    void TearDown() override { qputenv("QIB_PROGRAMMORDNER", vorherOrdner); }

    // The configuration "anna" as the program saves it: the data folder, whose files matching
    // the rule "Temporär" (*.tmp) are left out, and the target folder.
    void konfiguration(const QByteArray& zielpfad) {
        ScriptedDialogs dialoge;
        Fenster fenster;
        TForm1& form = *fenster.Form1;
        form.zustand().KonfigName = "anna";
        form.zustand().Programmordner = programm;
        form.baum().standard_anlegen();
        FolderNode* knoten = form.baum().pfad_einfuegen(daten);
        ASSERT_TRUE(form.Sonderregeln().hinzufuegen("Temporär", "*.tmp"));
        form.baum().wirksame_einstellungen(knoten).ArchiveExclude.setText(
            form.Sonderregeln()[0].Guid);
        form.edTargetPath->setText(QString::fromUtf8(zielpfad));
        form.speicher_einstellungen();
    }

    // zusatz: further variables of the child's environment.
    Ergebnis starten(const QStringList& argumente, const QMap<QString, QString>& zusatz = {},
                     const QString& programmdatei = QIB_BIN_DIR "/qibarchiver") const {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            umgebung.remove(name);
        umgebung.insert("HOME", QString::fromUtf8(temp.pfad() + "home"));
        umgebung.insert("XDG_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
        umgebung.insert("XDG_RUNTIME_DIR", QString::fromUtf8(temp.pfad() + "laufzeit"));
        umgebung.insert("QIB_PROGRAMMORDNER", QString::fromUtf8(programm));
        umgebung.insert("QIB_SHUTDOWN_LOG", QString::fromUtf8(protokoll));
        for (auto wert = zusatz.begin(); wert != zusatz.end(); ++wert)
            umgebung.insert(wert.key(), wert.value());
        QProcess kind;
        kind.setProcessEnvironment(umgebung);
        kind.start(programmdatei, argumente);
        Ergebnis ergebnis;
        if (!kind.waitForFinished(60000)) {
            kind.kill();
            kind.waitForFinished();
            return ergebnis;
        }
        ergebnis.status = kind.exitStatus() == QProcess::NormalExit ? kind.exitCode() : -2;
        ergebnis.fehlerausgabe = kind.readAllStandardError();
        return ergebnis;
    }

    QList<QByteArray> archive() const {
        QList<QByteArray> namen;
        for (const QByteArray& name : TempOrdner::eintraege_von(ziel))
            if (name.startsWith("qib_"))
                namen << name;
        return namen;
    }
    // The entry names of an archive, read by Info-ZIP's unzip.
    static QByteArray eintraege(const QByteArray& archiv) {
        QProcess unzip;
        unzip.start("unzip", {"-Z1", QString::fromUtf8(archiv)});
        unzip.waitForFinished();
        return unzip.readAllStandardOutput();
    }
};

// What a backup leaves on disk: the archives with their bytes, the log without its date and
// time, and every file the end of the program saves.
struct Stand {
    QMap<QByteArray, QByteArray> archive;
    QList<QByteArray> log;
    QMap<QByteArray, QByteArray> gespeichert;
    friend bool operator==(const Stand&, const Stand&) = default;
};

TEST_F(OhneBildschirm, ArchiveWithoutADisplayDoesWhatTheWindowsDo) {
    konfiguration(ziel);
    const QByteArray registrydatei =
        QFile::encodeName(QSettings("Morvane", "QIBArchiver").fileName());
    const QList<QByteArray> dateien = {einstellungsdatei(programm, "anna"),
                                       regeldatei(programm, "anna"), programm + "user.ini",
                                       registrydatei};
    QMap<QByteArray, QByteArray> vorher;
    for (const QByteArray& datei : dateien)
        vorher[datei] = datei_lesen(datei);
    const auto stand = [&] {
        Stand s;
        for (const QByteArray& name : TempOrdner::eintraege_von(ziel))
            if (name.startsWith("qib_"))
                s.archive[name] = datei_lesen(ziel + name);
        for (const QByteArray& zeile : datei_lesen(ziel + "log_anna.txt").split('\n'))
            if (!zeile.contains("Sicherungdatum:") && !zeile.contains("Sicherungszeit:"))
                s.log << zeile;
        for (const QByteArray& datei : dateien)
            s.gespeichert[datei] = datei_lesen(datei);
        return s;
    };
    const auto zuruecksetzen = [&] {
        for (const QByteArray& name : TempOrdner::eintraege_von(ziel))
            ::unlink((ziel + name).constData());
        for (const QByteArray& datei : dateien)
            datei_schreiben(datei, vorher[datei]);
    };

    {
        ScriptedDialogs dialoge;
        Fenster fenster;
        fenster.frmArchive->ZipEngine1().setLibDirectory(QIB_BIN_DIR);
        ASSERT_EQ(unbeaufsichtigt_archivieren(fenster, "").rueckgabe, 0);
    }
    const Stand mitFenstern = stand();
    ASSERT_EQ(mitFenstern.archive.size(), 1);
    ASSERT_GT(mitFenstern.log.size(), 10);

    zuruecksetzen();
    const Ergebnis ergebnis = starten({"/archive"});
    ASSERT_EQ(ergebnis.status, 0) << ergebnis.fehlerausgabe.constData();
    EXPECT_EQ(ergebnis.zeilen(), QList<QByteArray>{"Gesichert: " + daten})
        << ergebnis.fehlerausgabe.constData();
    EXPECT_TRUE(stand() == mitFenstern);
    EXPECT_EQ(stand().gespeichert, mitFenstern.gespeichert);
    EXPECT_EQ(stand().log, mitFenstern.log);
}

TEST_F(OhneBildschirm, ArchiveWithoutADisplayBuildsNoWidget) {
    konfiguration(ziel);
    const QByteArray zaehlung = temp.pfad() + "widgets";
    const auto gezaehlt = [&](const QMap<QString, QString>& zusatz) {
        ::unlink(zaehlung.constData());
        QMap<QString, QString> umgebung = zusatz;
        umgebung.insert("LD_PRELOAD", QIB_WIDGETZAEHLER);
        umgebung.insert("QIB_WIDGETZAEHLER", QString::fromUtf8(zaehlung));
        const Ergebnis ergebnis = starten({"/archive"}, umgebung);
        EXPECT_EQ(ergebnis.status, 0) << ergebnis.fehlerausgabe.constData();
        // No file: the count did not end normally, or could not hook itself in.
        return existiert(zaehlung) ? datei_lesen(zaehlung).trimmed().toInt() : -1;
    };
    EXPECT_EQ(gezaehlt({}), 0);
    EXPECT_EQ(archive().size(), 1);
    // The count sees widgets where they are built: on a platform that can show windows the
    // same start builds every window.
    EXPECT_GT(gezaehlt({{"QT_QPA_PLATFORM", "minimal"}}), 17);
}

// Without a display the program does not even load Qt's window libraries, nor its own: the
// dynamic linker's list of the files it loads (LD_DEBUG) names none of them. The windowed start
// of the same program loads them all, which shows that the list sees them.
TEST_F(OhneBildschirm, ArchiveWithoutADisplayLoadsNeitherQtWidgetsNorGuiNorTheWindows) {
    konfiguration(ziel);
    const auto geladen = [&](const QMap<QString, QString>& zusatz) {
        const QByteArray ordner = temp.pfad() + "ld/";
        ordner_anlegen(ordner);
        QMap<QString, QString> umgebung = zusatz;
        umgebung.insert("LD_DEBUG", "files");
        umgebung.insert("LD_DEBUG_OUTPUT", QString::fromUtf8(ordner + "ausgabe"));
        const Ergebnis ergebnis = starten({"/archive"}, umgebung);
        EXPECT_EQ(ergebnis.status, 0) << ergebnis.fehlerausgabe.constData();
        // One file per process, named after its id.
        QByteArray liste;
        for (const QByteArray& datei : TempOrdner::eintraege_von(ordner)) {
            liste += datei_lesen(ordner + datei);
            ::unlink((ordner + datei).constData());
        }
        return liste;
    };
    const QByteArray ohne = geladen({});
    EXPECT_TRUE(ohne.contains("libQt6Core.so")) << ohne.constData();
    for (const char* bibliothek : {"libQt6Widgets.so", "libQt6Gui.so", FensterBibliothek})
        EXPECT_FALSE(ohne.contains(bibliothek)) << bibliothek;
    const QByteArray mit = geladen({{"QT_QPA_PLATFORM", "minimal"}});
    for (const char* bibliothek : {"libQt6Widgets.so", "libQt6Gui.so", FensterBibliothek})
        EXPECT_TRUE(mit.contains(bibliothek)) << bibliothek;
}

// A program file without its windows' library ends with one line that says so, where there
// is a display to show them on.
TEST_F(OhneBildschirm, WithADisplayAMissingWindowsLibraryIsOneLineAndStatus1) {
    const QByteArray einzeln = temp.pfad() + "einzeln/";
    ordner_anlegen(einzeln);
    ASSERT_TRUE(
        QFile::copy(QIB_BIN_DIR "/qibarchiver", QString::fromUtf8(einzeln + "qibarchiver")));
    for (const QStringList& argumente : {QStringList{}, QStringList{"/archive"}}) {
        const Ergebnis ergebnis = starten(argumente, {{"QT_QPA_PLATFORM", "minimal"}},
                                          QString::fromUtf8(einzeln + "qibarchiver"));
        EXPECT_EQ(ergebnis.status, 1);
        ASSERT_EQ(ergebnis.zeilen().size(), 1) << ergebnis.fehlerausgabe.constData();
        EXPECT_TRUE(ergebnis.zeilen().front().startsWith(
            "QIB Archiver SE: Die Fenster des Programms können nicht geladen werden: "))
            << ergebnis.fehlerausgabe.constData();
        EXPECT_TRUE(ergebnis.zeilen().front().contains(FensterBibliothek));
    }
    EXPECT_TRUE(archive().isEmpty());
}

TEST_F(OhneBildschirm, ArchiveBacksUpAPreparedConfiguration) {
    konfiguration(ziel);
    const Ergebnis ergebnis = starten({"/archive"});
    EXPECT_EQ(ergebnis.status, 0) << ergebnis.fehlerausgabe.constData();
    EXPECT_EQ(ergebnis.zeilen(), QList<QByteArray>{"Gesichert: " + daten})
        << ergebnis.fehlerausgabe.constData();
    const QList<QByteArray> namen = archive();
    ASSERT_EQ(namen.size(), 1);
    const QByteArray inhalt = eintraege(ziel + namen.front());
    EXPECT_TRUE(inhalt.contains("a.txt")) << inhalt.constData();
    EXPECT_FALSE(inhalt.contains("b.tmp")) << inhalt.constData();
    EXPECT_TRUE(existiert(ziel + "log_anna.txt"));
    EXPECT_FALSE(existiert(protokoll));
}

TEST_F(OhneBildschirm, FailedFolderGivesStatus2AndTheShutdownStillFollows) {
    konfiguration(ziel);
    ASSERT_EQ(starten({"/archive"}).status, 0);
    const QList<QByteArray> namen = archive();
    ASSERT_EQ(namen.size(), 1);
    datei_schreiben(ziel + namen.front(), "kein zip");

    const Ergebnis ergebnis = starten({"/archive", "/shutdown"});
    EXPECT_EQ(ergebnis.status, 2) << ergebnis.fehlerausgabe.constData();
    const QList<QByteArray> zeilen = ergebnis.zeilen();
    ASSERT_EQ(zeilen.size(), 2) << ergebnis.fehlerausgabe.constData();
    EXPECT_EQ(zeilen[0], "Nicht gesichert: " + daten);
    EXPECT_TRUE(zeilen[1].startsWith("Fehler: Fehler bei " + daten + ": "))
        << zeilen[1].constData();
    EXPECT_EQ(datei_lesen(protokoll), QByteArray("8\n"));
    // Kept for the next interactive start, as the notices of every unattended run.
    const QList<HinweisListe::Hinweis> behalten = HinweisAblage::im_programmordner().lesen();
    ASSERT_EQ(behalten.size(), 1);
    EXPECT_TRUE(behalten[0].Text.startsWith("Fehler bei " + daten + ": "));
    EXPECT_EQ(behalten[0].Art, HinweisArt::Fehler);
}

TEST_F(OhneBildschirm, NoticesOfRunsThatDoNotTakePlaceGiveStatus1) {
    struct Fall {
        QByteArray zielpfad;
        QStringList argumente;
        QList<QByteArray> zeilen;
    };
    datei_schreiben(temp.pfad() + "datei", "");
    const Fall faelle[] = {
        {QByteArray(),
         {"/archive", "/reboot"},
         {"Hinweis: Bitte vervollständigen Sie zuerst die Konfiguration."}},
        {temp.pfad() + "datei/Z/",
         {"/archive"},
         {"Fehler: Auf das Zielverzeichnis kann nicht schreibend zugeriffen werden. "}},
        // The shutdown dialog answers "Abbrechen": nothing is backed up.
        {ziel, {"/archive", "/askreboot"}, {""}},
    };
    for (const Fall& fall : faelle) {
        konfiguration(fall.zielpfad);
        const Ergebnis ergebnis = starten(fall.argumente);
        EXPECT_EQ(ergebnis.status, 1) << fall.argumente.join(' ').toStdString();
        EXPECT_EQ(ergebnis.zeilen(), fall.zeilen) << ergebnis.fehlerausgabe.constData();
        EXPECT_TRUE(archive().isEmpty());
        EXPECT_FALSE(existiert(protokoll));
    }
}

TEST_F(OhneBildschirm, AStoredPasswordThatCannotBeDecipheredStopsTheBackup) {
    konfiguration(ziel);
    // The password of an encrypted configuration, damaged in user.ini.
    IniDatei ini(programm + "user.ini");
    ini.schreibe("anna", "Password", "kaputt!");
    ini.speichern();
    const Ergebnis ergebnis = starten({"/archive", "/shutdown"});
    EXPECT_EQ(ergebnis.status, 1);
    EXPECT_EQ(ergebnis.zeilen(),
              (QList<QByteArray>{QByteArray("Fehler: ") + UnlesbaresPasswortHinweis,
                                 QByteArray("Fehler: ") + SicherungOhnePasswortHinweis}))
        << ergebnis.fehlerausgabe.constData();
    EXPECT_TRUE(archive().isEmpty());
    EXPECT_FALSE(existiert(protokoll));
    // The stored value is written back as it was.
    EXPECT_EQ(IniDatei(programm + "user.ini").lies("anna", "Password"), "kaputt!");
}

TEST_F(OhneBildschirm, ArchivesAndLogShareATargetTypedWithoutSeparatorAndNotUtf8) {
    konfiguration(ziel);
    const QByteArray anderes = temp.pfad() + "Sicherung \xfc";
    ordner_anlegen(anderes);
    IniDatei ini(programm + "user.ini");
    ini.schreibe("anna", "TargetPath", anderes);
    ini.speichern();
    const Ergebnis ergebnis = starten({"/archive"});
    EXPECT_EQ(ergebnis.status, 0) << ergebnis.fehlerausgabe.constData();
    QList<QByteArray> namen = TempOrdner::eintraege_von(anderes + "/");
    ASSERT_EQ(namen.size(), 2) << namen.join(' ').constData();
    EXPECT_TRUE(namen[0].startsWith("log_anna.txt") || namen[1].startsWith("log_anna.txt"));
    EXPECT_EQ(IniDatei(programm + "user.ini").lies("anna", "TargetPath"), anderes + "/");
    // Nothing landed beside the folder.
    for (const QByteArray& name : TempOrdner::eintraege_von(temp.pfad()))
        EXPECT_FALSE(name.startsWith("Sicherung \xfcqib_")) << name.constData();
}

TEST_F(OhneBildschirm, TheInteractiveStartPrintsOneLineAndEndsWith1) {
    konfiguration(ziel);
    for (const QStringList& argumente : {QStringList{}, QStringList{"/ARCHIVE"}}) {
        const Ergebnis ergebnis = starten(argumente);
        EXPECT_EQ(ergebnis.status, 1);
        ASSERT_EQ(ergebnis.zeilen().size(), 1) << ergebnis.fehlerausgabe.constData();
        EXPECT_TRUE(ergebnis.zeilen().front().contains("/archive"));
    }
    EXPECT_TRUE(archive().isEmpty());
}

} // namespace
