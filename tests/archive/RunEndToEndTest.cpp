// Guards the runs end to end: real folders, the real zip libraries from bin/, the run window
// under the offscreen platform and scripted answers. Archives are checked with Python's
// zipfile and Info-ZIP's unzip, never against golden bytes.

#include "archive/frmArchive.h"
#include "password/frmPassReq.h"
#include "platform/Einhaengepunkte.h"
#include "platform/ScriptedDialogs.h"
#include "support/Ladezustand.h"
#include "support/RunFixture.h"
#include "zip/TZipEngine.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <utime.h>

using namespace qib;
using namespace qibtest;

namespace {

using Hinweis = HinweisListe::Hinweis;

// The files an archive holds, as Python's zipfile lists them, sorted. Entries that stand for
// a folder (the library stores the backed-up folder itself as one) are left out.
QList<QByteArray> zip_namen(const QByteArray& archiv) {
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "for n in sorted(zipfile.ZipFile(sys.argv[1]).namelist()):\n"
                             "    if not n.endswith('/'): print(n)",
                             QString::fromUtf8(archiv)});
    python.waitForFinished(30000);
    QList<QByteArray> namen = python.readAllStandardOutput().split('\n');
    namen.removeAll(QByteArray());
    return namen;
}

// The compression methods of an archive's files (99 stands for WinZip AES), in file order.
QList<int> zip_methoden(const QByteArray& archiv) {
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                             "    if not i.filename.endswith('/'): print(i.compress_type)",
                             QString::fromUtf8(archiv)});
    python.waitForFinished(30000);
    QList<int> methoden;
    for (const QByteArray& zeile : python.readAllStandardOutput().split('\n'))
        if (!zeile.isEmpty())
            methoden.append(zeile.toInt());
    return methoden;
}

mode_t modus(const QByteArray& pfad) {
    struct stat st {};
    return ::stat(pfad.constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Bytes that do not compress, so that an archive's middle lies in a file's data.
QByteArray zufallsbytes(int groesse) {
    QByteArray bytes(groesse, 0);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), groesse / 4);
    return bytes;
}

void aelter_machen(const QByteArray& pfad, int sekunden) {
    struct stat st {};
    ::stat(pfad.constData(), &st);
    const utimbuf zeiten{st.st_atime - sekunden, st.st_mtime - sekunden};
    ::utime(pfad.constData(), &zeiten);
}

struct RunEndToEnd : ::testing::Test {
    RunOrdner o;
    HinweisListe hinweise;
    TfrmPassReq passReq;
    TfrmArchive fenster{o.baum, o_regeln(), hinweise};
    ScriptedDialogs dialogs;
    QByteArray passwort;
    Verschluesselung verschluesselung = Verschluesselung::Zip;
    bool pruefen = false;
    QByteArray basis = o.temp.pfad() + "W";

    static TSonderregelListe& o_regeln() {
        static TSonderregelListe regeln;
        return regeln;
    }
    RunEndToEnd() {
        o_regeln().leeren();
        fenster.frmPassReq = &passReq;
        fenster.ZipEngine1().setLibDirectory(QIB_BIN_DIR);
        fenster.Einstellungen = [this] {
            return RunConfig{o.ziel, "Test", basis, passwort, verschluesselung, pruefen};
        };
        o.baum.NachrichtenVerarbeiten = [] { QCoreApplication::processEvents(); };
    }
    void lauf(Laufmodus art) {
        fenster.Lauf().Modus = art;
        fenster.findChild<QProgressBar*>("pbArchiveEntire")->setMaximum(10001);
        fenster.exec();
    }
    void sichern() { lauf(Laufmodus::Sichern); }
    void wiederherstellen() { lauf(Laufmodus::Wiederherstellen); }
    void aufraeumen() { lauf(Laufmodus::Aufraeumen); }
    QByteArray archiv(const FolderNode* node) const {
        return Archivbenennung(o.baum, o.ziel, "Test").archivdatei(node);
    }
    // The stored name of a file below the data folder: its whole path without the root.
    QByteArray gespeichert(const QByteArray& relativ) const {
        return (o.daten + "/" + relativ).mid(1);
    }
    // Does the action once while a zip operation of the run reports progress.
    void waehrend_des_laufs(std::function<void()> aktion) {
        auto* timer = new QTimer(&fenster);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, aktion] {
            if (!fenster.ZipEngine1().OperationActive())
                return;
            timer->stop();
            timer->deleteLater();
            aktion();
        });
        timer->start(0);
    }
};

TEST_F(RunEndToEnd, BackupNamesArchivesUpdatesOnlyWhatChangedAndKeepsUnchangedArchives) {
    FolderNode* a = o.ordner("A");
    FolderNode* b = o.ordner("B");
    datei_schreiben(o.daten + "/A/eins.txt", "eins");
    datei_schreiben(o.daten + "/A/zwei.txt", QByteArray(50000, 'z'));
    datei_schreiben(o.daten + "/B/drei.txt", "drei");
    aelter_machen(o.daten + "/A/eins.txt", 100);
    sichern();

    EXPECT_EQ(a->Daten.ArchiveTag.text(), "00.zip");
    EXPECT_EQ(b->Daten.ArchiveTag.text(), "01.zip");
    EXPECT_EQ(archiv(a), o.ziel + "qib_(A)_Test00.zip");
    EXPECT_EQ(zip_namen(archiv(a)),
              (QList<QByteArray>{gespeichert("A/eins.txt"), gespeichert("A/zwei.txt")}));
    EXPECT_EQ(zip_namen(archiv(b)), QList<QByteArray>{gespeichert("B/drei.txt")});
    EXPECT_TRUE(existiert(o.ziel + "log_Test.txt"));
    EXPECT_TRUE(hinweise.gezeigt().isEmpty());

    // Nothing changed: every archive stays as it was, byte for byte.
    const QByteArray vorherA = datei_lesen(archiv(a));
    const QByteArray vorherB = datei_lesen(archiv(b));
    sichern();
    EXPECT_EQ(datei_lesen(archiv(a)), vorherA);
    EXPECT_EQ(datei_lesen(archiv(b)), vorherB);

    // A changed and a new file are added; the other archive stays.
    datei_schreiben(o.daten + "/A/eins.txt", "eins, geändert");
    datei_schreiben(o.daten + "/A/vier.txt", "vier");
    sichern();
    EXPECT_EQ(zip_namen(archiv(a)),
              (QList<QByteArray>{gespeichert("A/eins.txt"), gespeichert("A/vier.txt"),
                                 gespeichert("A/zwei.txt")}));
    QProcess unzip;
    unzip.start("unzip",
                {"-p", QString::fromUtf8(archiv(a)), QString::fromUtf8(gespeichert("A/eins.txt"))});
    unzip.waitForFinished(30000);
    EXPECT_EQ(unzip.readAllStandardOutput(), "eins, geändert");
    EXPECT_EQ(datei_lesen(archiv(b)), vorherB);
    EXPECT_TRUE(hinweise.gezeigt().isEmpty());
}

// The window follows the run at a rate a person can see, not at every change; a change held
// back is still shown while the folder's archive is being written.
TEST_F(RunEndToEnd, TheWindowShowsTheFolderBeingBackedUpWhileItsArchiveIsWritten) {
    for (const char* name : {"A", "B", "C"}) {
        o.ordner(name);
        datei_schreiben(o.daten + "/" + name + "/datei.txt", name);
    }
    struct Gezeigt {
        QString ordner;
        int gesamt;
    };
    QList<Gezeigt> gezeigt;
    QByteArray archiv_zuletzt;
    fenster.ZipEngine1().OnAfterCallback = [&](TZipEngine& engine, bool&) {
        if (engine.ZipFileName() == archiv_zuletzt)
            return;
        archiv_zuletzt = engine.ZipFileName();
        QTest::qWait(int(2 * Ereignistakt::Abstand.count()));
        gezeigt.append({fenster.findChild<QLabel*>("lbActions")->text(),
                        fenster.findChild<QProgressBar*>("pbArchiveEntire")->value()});
    };
    sichern();
    ASSERT_EQ(gezeigt.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(gezeigt[i].ordner.endsWith(QString("/") + QChar('A' + i)))
            << gezeigt[i].ordner.toStdString();
        EXPECT_EQ(gezeigt[i].gesamt, i + 1);
    }
}

TEST_F(RunEndToEnd, RulesNoArchiveAndNewSubfolders) {
    o_regeln().hinzufuegen("Office", "*.doc;*.xls");
    o_regeln().hinzufuegen("Temp", "~*.*");
    FolderNode* r = o.ordner("Regeln");
    r->Daten.InheritSettings = 0;
    r->Daten.ArchiveOnly.setText(o_regeln()[0].Guid);
    r->Daten.ArchiveExclude.setText(o_regeln()[1].Guid);
    for (const char* name : {"a.doc", "b.xls", "c.txt", "~d.doc"})
        datei_schreiben(o.daten + "/Regeln/" + name, name);
    ordner_anlegen(o.daten + "/Regeln/unter");
    datei_schreiben(o.daten + "/Regeln/unter/e.doc", "e");

    FolderNode* n = o.ordner("Nicht");
    n->Daten.InheritSettings = 0;
    n->Daten.NoArchive = 1;
    datei_schreiben(o.daten + "/Nicht/x.txt", "x");

    FolderNode* neu = o.ordner("Neu");
    datei_schreiben(o.daten + "/Neu/n.txt", "n");
    sichern();
    EXPECT_EQ(zip_namen(archiv(r)),
              (QList<QByteArray>{gespeichert("Regeln/a.doc"), gespeichert("Regeln/b.xls")}));
    EXPECT_TRUE(n->Daten.ArchiveTag.isEmpty());
    EXPECT_FALSE(existiert(archiv(n)));

    // A subfolder made since the last run joins the tree and is backed up in the same run.
    ordner_anlegen(o.daten + "/Neu/Sub");
    datei_schreiben(o.daten + "/Neu/Sub/s.txt", "s");
    sichern();
    ASSERT_EQ(neu->childCount(), 1);
    FolderNode* sub = neu->child(0);
    EXPECT_EQ(sub->Caption, "Sub");
    EXPECT_EQ(zip_namen(archiv(sub)), QList<QByteArray>{gespeichert("Neu/Sub/s.txt")});
    // Counted before the run were Regeln, its subfolder and Neu; the bar reached its maximum
    // before Sub, the last folder, was backed up.
    EXPECT_EQ(fenster.findChild<QProgressBar*>("pbArchiveEntire")->maximum(), 3);
    EXPECT_EQ(fenster.findChild<QProgressBar*>("pbArchiveEntire")->value(), 3);
    EXPECT_TRUE(hinweise.gezeigt().isEmpty());
}

TEST_F(RunEndToEnd, CancelNeinFinishesTheArchiveJaStopsAndKeepsTheOldOne) {
    FolderNode* a = o.ordner("A");
    FolderNode* b = o.ordner("B");
    datei_schreiben(o.daten + "/A/klein.txt", "klein");
    datei_schreiben(o.daten + "/B/klein.txt", "klein");
    // Nein: the current archive finishes, the next folder gets none, no log.
    dialogs.antwort(Knopf::Nein);
    waehrend_des_laufs([this] { fenster.findChild<QPushButton*>("Button1")->click(); });
    sichern();
    EXPECT_EQ(zip_namen(archiv(a)), QList<QByteArray>{gespeichert("A/klein.txt")});
    EXPECT_TRUE(b->Daten.ArchiveTag.isEmpty());
    EXPECT_FALSE(existiert(o.ziel + "log_Test.txt"));
    EXPECT_EQ(hinweise.gezeigt(),
              (QList<Hinweis>{{"Der Vorgang wurde abgebrochen!", HinweisArt::Fehler}}));

    // Ja: the library stops in the middle of a large file; the old archive stays intact.
    const QByteArray vorher = datei_lesen(archiv(a));
    QByteArray gross(40 << 20, 0);
    for (qsizetype i = 0; i < gross.size(); ++i)
        gross[i] = char((i * 7919) ^ (i >> 9));
    datei_schreiben(o.daten + "/A/gross.bin", gross);
    hinweise = HinweisListe();
    dialogs.antwort(Knopf::Ja);
    waehrend_des_laufs([this] { fenster.findChild<QPushButton*>("Button1")->click(); });
    sichern();
    EXPECT_EQ(datei_lesen(archiv(a)), vorher);
    EXPECT_EQ(a->Daten.ArchiveTag.text(), "00.zip");
    EXPECT_EQ(hinweise.gezeigt(),
              (QList<Hinweis>{{"Der Vorgang wurde abgebrochen!", HinweisArt::Fehler}}));
}

TEST_F(RunEndToEnd, PasswordArchivesOpenWithUnzipAndRestoreAsksThroughPassReq) {
    FolderNode* a = o.ordner("A");
    o.ordner("A/Unter");
    datei_schreiben(o.daten + "/A/brief.txt", "Brief");
    datei_schreiben(o.daten + "/A/Unter/notiz.txt", "Notiz");
    passwort = "geheim";
    sichern();
    ASSERT_TRUE(existiert(archiv(a)));
    QProcess unzip;
    unzip.start("unzip", {"-P", "geheim", "-p", QString::fromUtf8(archiv(a)),
                          QString::fromUtf8(gespeichert("A/brief.txt"))});
    unzip.waitForFinished(30000);
    EXPECT_EQ(unzip.readAllStandardOutput(), "Brief");

    // Not ours: no "qib_" prefix.
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "zipfile.ZipFile(sys.argv[1], 'w').writestr('fremd.txt', 'fremd')",
                             QString::fromUtf8(o.ziel + "QIB_fremd.zip")});
    ASSERT_TRUE(python.waitForFinished(30000));

    // The engine still holds the backup's password: the restore asks nothing.
    wiederherstellen();
    EXPECT_EQ(datei_lesen(basis + "/" + gespeichert("A/brief.txt")), "Brief");
    EXPECT_EQ(datei_lesen(basis + "/" + gespeichert("A/Unter/notiz.txt")), "Notiz");
    EXPECT_FALSE(existiert(basis + "/fremd.txt"));
    EXPECT_TRUE(hinweise.gezeigt().isEmpty());
    EXPECT_TRUE(dialogs.protokoll().isEmpty());

    // A wrong password is asked for through TfrmPassReq; its cancel stops everything.
    basis = o.temp.pfad() + "W2";
    fenster.ZipEngine1().Password = "falsch";
    dialogs.bei_modal([](QDialog&) { return int(QDialog::Rejected); });
    wiederherstellen();
    EXPECT_EQ(dialogs.protokoll(), QStringList{"modal: frmPassReq"});
    EXPECT_FALSE(existiert(basis + "/" + gespeichert("A/brief.txt")));
    ASSERT_FALSE(hinweise.gezeigt().isEmpty());
    EXPECT_EQ(hinweise.gezeigt().last(),
              (Hinweis{"Der Vorgang wurde abgebrochen!", HinweisArt::Fehler}));
}

// Runs once the zip library writes AES: until then it stores the entries with the classic
// method, and the test ends after checking what the run handed to the component.
TEST_F(RunEndToEnd, Aes256ArchivesAreCheckedBy7ZipAndRestored) {
    FolderNode* a = o.ordner("A");
    datei_schreiben(o.daten + "/A/brief.txt", "Brief");
    datei_schreiben(o.daten + "/A/leer.txt", "");
    passwort = "geheim";
    verschluesselung = Verschluesselung::Aes256;
    pruefen = true;
    sichern();
    ASSERT_TRUE(existiert(archiv(a)));
    EXPECT_EQ(fenster.ZipEngine1().EncryptMethod, TEncryptMethod::Aes256);
    EXPECT_TRUE(fenster.ZipEngine1().AddOptions.testFlag(AddEncrypt));
    const QList<int> methoden = zip_methoden(archiv(a));
    if (!methoden.contains(99))
        GTEST_SKIP() << "the zip library does not write AES entries yet";
    EXPECT_EQ(methoden, (QList<int>{99, 99})); // the empty file too
    EXPECT_TRUE(hinweise.gezeigt().isEmpty()); // the check after writing read them back

    QProcess sieben;
    sieben.start("7z", {"t", "-pgeheim", QString::fromUtf8(archiv(a))});
    ASSERT_TRUE(sieben.waitForFinished(60000));
    EXPECT_EQ(sieben.exitCode(), 0) << sieben.readAllStandardOutput().constData();
    sieben.start("7z", {"l", "-slt", "-pgeheim", QString::fromUtf8(archiv(a))});
    ASSERT_TRUE(sieben.waitForFinished(60000));
    EXPECT_TRUE(sieben.readAllStandardOutput().contains("AES-256"));

    // The engine still holds the password of the backup.
    wiederherstellen();
    EXPECT_EQ(datei_lesen(basis + "/" + gespeichert("A/brief.txt")), "Brief");
    EXPECT_TRUE(existiert(basis + "/" + gespeichert("A/leer.txt")));
}

TEST_F(RunEndToEnd, VerificationReadsBackFromTheDiskAndADamagedArchiveFailsItsFolder) {
    FolderNode* a = o.ordner("A");
    FolderNode* b = o.ordner("B");
    datei_schreiben(o.daten + "/A/a.bin", zufallsbytes(256 << 10));
    datei_schreiben(o.daten + "/B/b.bin", zufallsbytes(256 << 10));
    pruefen = true;
    // A's archive has one byte of its data changed on disk after it was written.
    fenster.Lauf().VorDerPruefung = [&](const QByteArray& geschrieben) {
        if (geschrieben != archiv(a))
            return;
        QByteArray bytes = datei_lesen(geschrieben);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
        datei_schreiben(geschrieben, bytes);
    };
    sichern();
    ASSERT_EQ(hinweise.gezeigt().size(), 1);
    EXPECT_TRUE(hinweise.gezeigt().front().Text.startsWith(
        "Fehler bei " + o.daten + "/A: Prüfung nach dem Schreiben fehlgeschlagen: "))
        << hinweise.gezeigt().front().Text.constData();
    EXPECT_EQ(hinweise.gezeigt().front().Art, HinweisArt::Fehler);
    EXPECT_TRUE(fenster.Lauf().fehlgeschlagen());
    EXPECT_EQ(zip_namen(archiv(b)), QList<QByteArray>{gespeichert("B/b.bin")});
}

// A run loads each zip library once, however many folders it backs up and checks, and leaves
// neither loaded when it ends.
TEST_F(RunEndToEnd, ARunLoadsEachZipLibraryOnceAndUnloadsBothAtItsEnd) {
    pruefen = true; // the check after writing needs the unzip library as well
    o.ordner("A");
    datei_schreiben(o.daten + "/A/a.txt", "eins");
    aelter_machen(o.daten + "/A/a.txt", 100);
    // The first run also loads what the process loads once (the window's own plugins).
    sichern();
    const auto geladen_von_einem_lauf = [this](const QList<QByteArray>& geaendert) {
        for (const QByteArray& datei : geaendert) {
            datei_schreiben(o.daten + "/" + datei, datei + " geändert");
            aelter_machen(o.daten + "/" + datei, -100);
        }
        const unsigned long long vorher = geladene_objekte();
        sichern();
        return geladene_objekte() - vorher;
    };
    const unsigned long long einOrdner = geladen_von_einem_lauf({"A/a.txt"});
    o.ordner("B");
    o.ordner("C");
    const unsigned long long dreiOrdner = geladen_von_einem_lauf({"A/a.txt", "B/b.txt", "C/c.txt"});
    EXPECT_GT(einOrdner, 0u);
    EXPECT_EQ(dreiOrdner, einOrdner);
    EXPECT_TRUE(hinweise.gezeigt().isEmpty());
    EXPECT_FALSE(fenster.Lauf().fehlgeschlagen());
    EXPECT_FALSE(geladen(QIB_BIN_DIR "/libqibzip.so"));
    EXPECT_FALSE(geladen(QIB_BIN_DIR "/libqibunz.so"));
}

// A zip library that cannot be loaded fails every folder of the run, each with its message:
// holding the libraries for the run does not hold a failed load.
TEST_F(RunEndToEnd, AMissingZipLibraryFailsEveryFolderWithItsMessage) {
    FolderNode* a = o.ordner("A");
    FolderNode* b = o.ordner("B");
    datei_schreiben(o.daten + "/A/a.txt", "eins");
    datei_schreiben(o.daten + "/B/b.txt", "zwei");
    fenster.ZipEngine1().setLibDirectory(o.temp.pfad() + "ohne_bibliotheken");
    sichern();
    QList<QByteArray> texte;
    for (const Hinweis& hinweis : hinweise.gezeigt())
        texte << hinweis.Text;
    EXPECT_EQ(texte, (QList<QByteArray>{"Fehler bei " + o.daten + "/A: QIBZIP nicht gefunden!",
                                        "Fehler bei " + o.daten + "/B: QIBZIP nicht gefunden!"}));
    EXPECT_FALSE(existiert(archiv(a)));
    EXPECT_FALSE(existiert(archiv(b)));
}

TEST_F(RunEndToEnd, PrivateFoldersGivePrivateArchivesAndComeBackWithTheirModes) {
    const mode_t vorher = ::umask(022);
    struct Fall {
        const char* ordner;
        mode_t ordnermodus;
        mode_t dateimodus;
    };
    // A folder closed to writing gets its mode only after its files are in.
    const Fall faelle[] = {{"Privat", 0700, 0600}, {"Gruppe", 0750, 0640}, {"Lesen", 0555, 0444}};
    QList<FolderNode*> knoten;
    for (const Fall& f : faelle) {
        knoten.append(o.ordner(f.ordner));
        const QByteArray datei = o.daten + "/" + f.ordner + "/datei";
        datei_schreiben(datei, f.ordner);
        ::chmod(datei.constData(), f.dateimodus);
        ::chmod((o.daten + "/" + f.ordner).constData(), f.ordnermodus);
    }
    sichern();
    EXPECT_TRUE(hinweise.gezeigt().isEmpty());
    for (const FolderNode* k : std::as_const(knoten))
        EXPECT_EQ(modus(archiv(k)), 0600u) << archiv(k).constData();
    EXPECT_EQ(modus(Archivbenennung(o.baum, o.ziel, "Test").logdatei()), 0600u);

    wiederherstellen();
    for (const Fall& f : faelle) {
        const QByteArray ordner = basis + "/" + gespeichert(f.ordner);
        EXPECT_EQ(modus(ordner), f.ordnermodus) << f.ordner;
        EXPECT_EQ(modus(ordner + "/datei"), f.dateimodus) << f.ordner;
        EXPECT_EQ(datei_lesen(ordner + "/datei"), QByteArray(f.ordner));
        for (const QByteArray& aufraeumen : {ordner, o.daten + "/" + f.ordner})
            ::chmod(aufraeumen.constData(), 0700);
    }
    ::umask(vorher);
}

TEST_F(RunEndToEnd, CleanupRemovesGoneFilesArchivesAndNodes) {
    FolderNode* a = o.ordner("A");
    FolderNode* nicht = o.ordner("Nicht");
    ordner_anlegen(o.daten + "/Weg");
    ordner_anlegen(o.daten + "/Weg/Unter");
    o.ordner("Weg");
    datei_schreiben(o.daten + "/A/bleibt.txt", "bleibt");
    datei_schreiben(o.daten + "/A/geht.txt", "geht");
    datei_schreiben(o.daten + "/Nicht/x.txt", "x");
    datei_schreiben(o.daten + "/Weg/w.txt", "w");
    datei_schreiben(o.daten + "/Weg/Unter/u.txt", "u");
    sichern();
    FolderNode* weg = a->parent()->child(2);
    ASSERT_EQ(weg->Caption, "Weg");
    const QByteArray archivWeg = archiv(weg);
    const QByteArray archivUnter = archiv(weg->child(0));
    const QByteArray archivNicht = archiv(nicht);
    ASSERT_TRUE(existiert(archivWeg) && existiert(archivUnter) && existiert(archivNicht));

    ::unlink((o.daten + "/A/geht.txt").constData());
    nicht->Daten.InheritSettings = 0;
    nicht->Daten.NoArchive = 1;
    ::unlink((o.daten + "/Weg/Unter/u.txt").constData());
    ::rmdir((o.daten + "/Weg/Unter").constData());
    ::unlink((o.daten + "/Weg/w.txt").constData());
    ::rmdir((o.daten + "/Weg").constData());
    dialogs.protokoll_leeren();
    aufraeumen();

    EXPECT_EQ(zip_namen(archiv(a)), QList<QByteArray>{gespeichert("A/bleibt.txt")});
    EXPECT_FALSE(existiert(archivNicht));
    EXPECT_EQ(nicht->Daten.ArchiveTag.text(), "01.zip"); // the tag stays
    EXPECT_FALSE(existiert(archivWeg));
    EXPECT_FALSE(existiert(archivUnter));
    EXPECT_EQ(a->parent()->childCount(), 2); // Weg and its subfolder are gone from the tree
    EXPECT_EQ(hinweise.gezeigt(),
              (QList<Hinweis>{{"Die Sicherung wurde aufgeräumt.", HinweisArt::Information}}));
}

// Names that hold ":" or "\\", blanks, umlauts, bytes that are not UTF-8 or a leading dash
// are files like any other: a cleanup after deleting one file keeps every other one, and a
// restore brings them back byte for byte.
TEST_F(RunEndToEnd, CleanupKeepsEveryFileThatExistsWhateverItsNameAndRestoreBringsThemBack) {
    const QByteArray namen[] = {"Treffen 10:30.txt",  "a\\b.txt",         "  mit Blanks  .txt",
                                "Übergrößen-Maß.txt", "roh-\xff\xfe.txt", "-fängt mit Strich an",
                                "c:d\\e:f",           "geht weg.txt"};
    FolderNode* a = o.ordner("A");
    for (const QByteArray& name : namen)
        datei_schreiben(o.daten + "/A/" + name, "Inhalt von " + name);
    sichern();
    ASSERT_TRUE(existiert(archiv(a)));

    ::unlink((o.daten + "/A/geht weg.txt").constData());
    aufraeumen();
    ::unlink((o.daten + "/A/" + namen[0]).constData()); // restored below from the archive
    wiederherstellen();

    for (const QByteArray& name : namen) {
        const QByteArray zurueck = basis + "/" + gespeichert("A/" + name);
        if (name == "geht weg.txt")
            EXPECT_FALSE(existiert(zurueck)) << name.constData();
        else
            EXPECT_EQ(datei_lesen(zurueck), "Inhalt von " + name) << name.constData();
    }
    EXPECT_EQ(hinweise.gezeigt(),
              (QList<Hinweis>{{"Die Sicherung wurde aufgeräumt.", HinweisArt::Information}}));
}

// A target folder inside a backed-up folder that picks up new subfolders: it never becomes a
// folder of the tree, and a node that names it from an older tree adds nothing from it.
TEST_F(RunEndToEnd, TheTargetFolderIsNeverBackedUpIntoItself) {
    FolderNode* a = o.ordner("A");
    ASSERT_TRUE(o.baum.wirksame_einstellungen(a).NewFolder);
    datei_schreiben(o.daten + "/A/a.txt", "a");
    o.ziel = o.daten + "/A/QIBSave/";
    ordner_anlegen(o.ziel.chopped(1));
    ordner_anlegen(o.ziel + "unten");
    sichern();
    sichern(); // the first run's archive and log are in the target now
    EXPECT_EQ(a->childCount(), 0);
    EXPECT_EQ(zip_namen(archiv(a)), QList<QByteArray>{gespeichert("A/a.txt")});

    FolderNode* ziel = o.baum.pfad_einfuegen(o.ziel);
    sichern();
    EXPECT_TRUE(ziel->Daten.ArchiveTag.isEmpty()) << "no archive of the target folder";
    EXPECT_EQ(ziel->childCount(), 0);
    QList<QByteArray> archive;
    for (const QByteArray& name : TempOrdner::eintraege_von(o.ziel))
        if (name.startsWith("qib_"))
            archive.append(name);
    EXPECT_EQ(archive, QList<QByteArray>{"qib_(A)_Test00.zip"});
    EXPECT_TRUE(hinweise.gezeigt().isEmpty());
}

// A stick that is unplugged takes its folder along (as the desktop does below /media): the
// cleanup keeps its folder's node and archive, and says so once.
TEST_F(RunEndToEnd, CleanupKeepsTheArchiveOfAnUnpluggedStick) {
    const QByteArray tabelle = o.temp.pfad() + "mounts";
    const QByteArray stick = o.daten + "/media/stick";
    datei_schreiben(tabelle, "/dev/sdz1 " + stick + " vfat rw 0 0\n");
    const Einhaengepunkte punkte({tabelle, o.temp.pfad() + "fstab", {o.daten + "/media"}});
    fenster.Lauf().Einhaengungen = &punkte;
    FolderNode* fotos = o.ordner("media/stick/Fotos");
    datei_schreiben(stick + "/Fotos/bild.jpg", "jpg");
    sichern();
    const QByteArray archivFotos = archiv(fotos);
    const QList<QByteArray> inhalt{gespeichert("media/stick/Fotos/bild.jpg")};
    ASSERT_EQ(zip_namen(archivFotos), inhalt);

    QProcess::execute("rm", {"-rf", QString::fromUtf8(stick)});
    datei_schreiben(tabelle, "");
    aufraeumen();

    EXPECT_EQ(zip_namen(archivFotos), inhalt);
    bool imBaum = false;
    o.baum.alle_knoten([&](FolderNode* k) { imBaum = imBaum || k == fotos; });
    EXPECT_TRUE(imBaum);
    EXPECT_EQ(hinweise.gezeigt(),
              (QList<Hinweis>{{stick + " ist nicht erreichbar", HinweisArt::Warnung},
                              {"Die Sicherung wurde aufgeräumt.", HinweisArt::Information}}));
}

TEST_F(RunEndToEnd, AnUnreadableArchiveOrAFullDiskEndsWithFailureNotices) {
    FolderNode* a = o.ordner("A");
    FolderNode* b = o.ordner("B");
    datei_schreiben(o.daten + "/A/a.txt", "a");
    datei_schreiben(o.daten + "/B/b.txt", QByteArray(1 << 20, 'b'));
    aelter_machen(o.daten + "/B/b.txt", 100); // so that the rewritten file counts as newer
    a->Daten.ArchiveTag.setText("00.zip");
    datei_schreiben(archiv(a), "Das ist kein Zip-Archiv, auch wenn es so heißt.");
    sichern();
    ASSERT_EQ(hinweise.gezeigt().size(), 1);
    EXPECT_TRUE(hinweise.gezeigt().front().Text.startsWith("Fehler bei " + o.daten + "/A: "))
        << hinweise.gezeigt().front().Text.constData();
    EXPECT_EQ(hinweise.gezeigt().front().Art, HinweisArt::Fehler);
    EXPECT_TRUE(fenster.Lauf().fehlgeschlagen());
    EXPECT_EQ(zip_namen(archiv(b)), QList<QByteArray>{gespeichert("B/b.txt")}); // the run went on

    // A full target disk, as a file-size limit stands in for it: the archive cannot be written.
    ::unlink(archiv(a).constData());
    // Data that does not compress, so that the archive outgrows the limit.
    QByteArray zufall(2 << 20, 0);
    QRandomGenerator(42).fillRange(reinterpret_cast<quint32*>(zufall.data()), zufall.size() / 4);
    datei_schreiben(o.daten + "/B/b.txt", zufall);
    hinweise = HinweisListe();
    const auto alt = std::signal(SIGXFSZ, SIG_IGN);
    rlimit grenze{};
    ::getrlimit(RLIMIT_FSIZE, &grenze);
    const rlimit eng{64 << 10, grenze.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &eng);
    sichern();
    ::setrlimit(RLIMIT_FSIZE, &grenze);
    std::signal(SIGXFSZ, alt);
    QList<QByteArray> texte;
    for (const Hinweis& h : hinweise.gezeigt())
        texte.append(h.Text);
    ASSERT_FALSE(texte.isEmpty());
    EXPECT_TRUE(texte.first().startsWith("Fehler bei " + o.daten + "/B: "))
        << texte.first().constData();
    EXPECT_TRUE(fenster.Lauf().fehlgeschlagen());
}

} // namespace
