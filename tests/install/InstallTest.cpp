// Guards the installed program: `cmake --install` into a throw-away prefix lays out the program,
// its libraries, help pages, launcher and icons as a desktop expects; the installed program,
// without QIB_PROGRAMMORDNER, keeps its files in $XDG_DATA_HOME/QIBArchiver/ (created on the
// first start), finds its libraries and writes nothing beside itself; and "/archive" without a
// display prints only the program's own lines, no Qt warnings, even without XDG_RUNTIME_DIR.
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/Konsole.h"
#include "platform/ScriptedDialogs.h"
#include "support/RunFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const bool eigeneRegistry = [] {
    qputenv("XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME") + "/install_tests");
    return true;
}();

using namespace qib;
using namespace qibtest;

struct Lauf {
    int status = -1;
    QByteArray fehlerausgabe;
};

Lauf ausfuehren(const QString& programm, const QStringList& argumente,
                const QProcessEnvironment& umgebung = QProcessEnvironment::systemEnvironment()) {
    QProcess kind;
    kind.setProcessEnvironment(umgebung);
    kind.start(programm, argumente);
    Lauf lauf;
    if (!kind.waitForFinished(120000)) {
        kind.kill();
        kind.waitForFinished();
        return lauf;
    }
    lauf.status = kind.exitStatus() == QProcess::NormalExit ? kind.exitCode() : -2;
    lauf.fehlerausgabe = kind.readAllStandardError() + kind.readAllStandardOutput();
    return lauf;
}

// One installation for all tests of this file.
class Installiert : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wurzel = new TempOrdner;
        const Lauf lauf = ausfuehren(
            QIB_CMAKE, {"--install", QIB_BUILD_DIR, "--prefix", QString::fromUtf8(praefix())});
        ASSERT_EQ(lauf.status, 0) << lauf.fehlerausgabe.constData();
    }
    static void TearDownTestSuite() {
        delete wurzel;
        wurzel = nullptr;
    }
    static QByteArray praefix() { return wurzel->pfad() + "prefix/"; }
    static QStringList dateien() {
        QStringList liste;
        QDirIterator alle(QString::fromUtf8(praefix()), QDir::Files, QDirIterator::Subdirectories);
        while (alle.hasNext())
            liste << alle.next().mid(praefix().size());
        liste.sort();
        return liste;
    }

    static TempOrdner* wurzel;
};
TempOrdner* Installiert::wurzel = nullptr;

TEST_F(Installiert, LaysOutProgramLibrariesHelpLauncherAndIcons) {
    const QStringList liste = dateien();
    QStringList erwartet{"bin/qibarchiver",
                         QIB_LIBDIR "/qibarchiver/libqibzip.so",
                         QIB_LIBDIR "/qibarchiver/libqibunz.so",
                         QIB_LIBDIR "/qibarchiver/libqibfenster.so",
                         "share/qibarchiver/hilfe/index.htm",
                         "share/qibarchiver/hilfe/ziel_sicherungspfad.htm",
                         "share/applications/qibarchiver.desktop",
                         "share/icons/hicolor/scalable/apps/qibarchiver.svg"};
    for (const char* groesse :
         {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        erwartet << QString("share/icons/hicolor/%1/apps/qibarchiver.png").arg(groesse);
    for (const QString& datei : erwartet)
        EXPECT_TRUE(liste.contains(datei)) << datei.toStdString();
    // Not portable: the marker of the build tree is not installed.
    EXPECT_FALSE(liste.contains("bin/qibarchiver.portable"));

    QFile starter(QString::fromUtf8(praefix()) + "share/applications/qibarchiver.desktop");
    ASSERT_TRUE(starter.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = starter.readAll().split('\n');
    for (const char* zeile : {"Exec=qibarchiver", "Icon=qibarchiver",
                              "Categories=Utility;Archiving;", "StartupWMClass=qibarchiver"})
        EXPECT_TRUE(zeilen.contains(zeile)) << zeile;
}

// The installed program, started as cron would: a throw-away home whose data folder holds the
// configuration, no QIB_PROGRAMMORDNER, no display, no XDG_RUNTIME_DIR.
class InstalliertOhneBildschirm : public Installiert {
protected:
    TempOrdner temp;
    QByteArray datenHome = temp.pfad() + "home/.local/share";
    QByteArray programmordner = datenHome + "/QIBArchiver/";
    QByteArray quelle = temp.pfad() + "Daten";
    QByteArray ziel = temp.pfad() + "Z/";
    QByteArray vorher = qgetenv("QIB_PROGRAMMORDNER");

    void SetUp() override {
        QSettings("Morvane", "QIBArchiver").clear();
        ordner_anlegen(quelle);
        datei_schreiben(quelle + "/a.txt", "eins");
    }
    void TearDown() override {
        qputenv("QIB_PROGRAMMORDNER", vorher);
        QSettings("Morvane", "QIBArchiver").clear();
    }

    void konfiguration() {
        QDir().mkpath(QString::fromUtf8(programmordner));
        qputenv("QIB_PROGRAMMORDNER", programmordner);
        ScriptedDialogs dialoge;
        Fenster fenster;
        TForm1& form = *fenster.Form1;
        form.zustand().KonfigName = "anna";
        form.zustand().Programmordner = programmordner;
        form.baum().standard_anlegen();
        form.baum().pfad_einfuegen(quelle);
        // With a rule, so that the rules file exists and the configuration counts as complete.
        ASSERT_TRUE(form.Sonderregeln().hinzufuegen("Temporär", "*.tmp"));
        form.edTargetPath->setText(QString::fromUtf8(ziel));
        form.speicher_einstellungen();
    }

    // plattform: Qt's platform of a start with a display; none without one.
    Lauf archivieren(const QString& plattform = {}) const {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                                 "QIB_PROGRAMMORDNER", "XDG_DATA_HOME"})
            umgebung.remove(name);
        if (!plattform.isEmpty())
            umgebung.insert("QT_QPA_PLATFORM", plattform);
        umgebung.insert("HOME", QString::fromUtf8(temp.pfad() + "home"));
        umgebung.insert("QIB_SHUTDOWN_LOG", QString::fromUtf8(temp.pfad() + "shutdown.log"));
        return ausfuehren(QString::fromUtf8(praefix()) + "bin/qibarchiver", {"/archive"}, umgebung);
    }
};

TEST_F(InstalliertOhneBildschirm, BacksUpWithItsFilesInTheXdgDataFolder) {
    konfiguration();
    const QStringList vorherDateien = dateien();
    const Lauf lauf = archivieren();
    EXPECT_EQ(lauf.status, 0) << lauf.fehlerausgabe.constData();
    EXPECT_EQ(lauf.fehlerausgabe, "Gesichert: " + quelle + "\n");
    EXPECT_EQ(TempOrdner::eintraege_von(ziel).size(), 2) << "one archive and the log";
    EXPECT_TRUE(existiert(programmordner + "user.ini"));
    EXPECT_EQ(dateien(), vorherDateien);
}

// With a display the installed program finds its windows in its library folder, and the
// unattended backup runs in them.
TEST_F(InstalliertOhneBildschirm, WithADisplayTheWindowsComeFromTheLibraryFolder) {
    konfiguration();
    const QStringList vorherDateien = dateien();
    const Lauf lauf = archivieren("minimal");
    EXPECT_EQ(lauf.status, 0) << lauf.fehlerausgabe.constData();
    EXPECT_EQ(TempOrdner::eintraege_von(ziel).size(), 2) << "one archive and the log";
    EXPECT_EQ(dateien(), vorherDateien);
}

TEST_F(InstalliertOhneBildschirm, TheFirstStartMakesTheFolderAndPrintsOneLine) {
    const Lauf lauf = archivieren();
    EXPECT_EQ(lauf.status, 1);
    EXPECT_EQ(lauf.fehlerausgabe.count('\n'), 1) << lauf.fehlerausgabe.constData();
    EXPECT_TRUE(lauf.fehlerausgabe.startsWith("Hinweis: ")) << lauf.fehlerausgabe.constData();
    EXPECT_TRUE(existiert(programmordner + "user.ini"));
}

TEST_F(InstalliertOhneBildschirm, AConfigurationChooserThatWouldBeNeededPrintsAnError) {
    // Another user's configuration only: the chooser would ask which one to load.
    konfiguration();
    QSettings("Morvane", "QIBArchiver").clear();
    const Lauf lauf = archivieren();
    EXPECT_EQ(lauf.status, 1);
    EXPECT_EQ(lauf.fehlerausgabe, "Fehler: " + KonfigurationOhneBildschirm + "\n");
}

} // namespace
