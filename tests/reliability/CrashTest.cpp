// Guards that a crash loses nothing: the program is killed with SIGKILL at moments spread over
// a whole backup run ("/archive") and over repeated saves of the settings. The moments are
// chosen by the fault shim (shim/FaultShim.cpp) as the n-th changing file operation, so they
// fall on every write, flush, rename and delete the run makes. After every kill each archive
// tests clean and holds its old or its new content, the configuration loads, and the next run
// completes and leaves no temporary file. Archives are updated in place under a journal, so
// "after a kill" means as our next run finds them: the directory reader first undoes an
// interrupted update. CI kills a few times; run_long.sh kills sets QIB_KILLS=50. The system's
// requests to end (SIGTERM, SIGHUP, SIGINT) are placed the same way: the program then saves
// what the run has done so far and ends normally.

#include "reliability/Sandkasten.h"
#include "zip/ZipDirectoryReader.h"

#include "config/DateiZugriff.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace qibtest;

namespace {

int anzahl_kills(int vorgabe) {
    bool ok = false;
    const int wert = qEnvironmentVariable("QIB_KILLS").toInt(&ok);
    return ok && wert > 0 ? wert : vorgabe;
}

// The file operation at which the run of the given round is killed: the golden-ratio sequence
// spreads the rounds evenly over the run's operations without falling into step with a run
// that repeats itself (twenty saves of the same four files).
int kill_punkt(int runde, int schritte) {
    const double anteil = std::fmod(runde * 0.6180339887498949, 1.0);
    return 1 + std::min(schritte - 1, int(anteil * schritte));
}

// Files are made a few seconds older than now, so that each change is surely newer.
void zurueckdatieren(const QByteArray& pfad, int runde) {
    const time_t zeit = ::time(nullptr) - 100000 + runde * 10;
    const utimbuf zeiten{zeit, zeit};
    ::utime(pfad.constData(), &zeiten);
}

// The shim, and the count of changing file operations of the last run.
struct Schim {
    QByteArray zaehldatei;
    QProcessEnvironment umgebung(int killBei) const {
        QProcessEnvironment env;
        env.insert("LD_PRELOAD", QIB_FAULTSHIM);
        env.insert("QIB_COUNT_FILE", QString::fromUtf8(zaehldatei));
        env.insert("QIB_KILL_AT", QString::number(killBei));
        return env;
    }
    int gezaehlt() const {
        QFile f(QString::fromUtf8(zaehldatei));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    }
};

// Names of the files that may lie in the target folder after a completed run.
bool erlaubt_im_ziel(const QByteArray& name) {
    return (name.startsWith("qib_") && name.endsWith(".zip")) || name == "log_Test.txt";
}

struct Bilanz {
    int kills = 0;
    int geprueft = 0;
    int beschaedigt = 0;
    int zurueckgenommen = 0;
};

// The archive as our next run finds it: an update in place that the kill cut short is undone
// first, as the directory reader does before it reads.
void wie_der_naechste_lauf(const QByteArray& archiv, Bilanz& bilanz) {
    const QByteArray journal = archiv + ".qibjournal";
    bilanz.zurueckgenommen += QFile::exists(QString::fromUtf8(journal)) ? 1 : 0;
    EXPECT_TRUE(qib::ZipDirectoryReader::recoverInterruptedUpdate(archiv)) << archiv.constData();
}

// After a completed run every peer reads every archive.
void peers_lesen(const QList<QByteArray>& archive) {
    for (const QByteArray& archiv : archive) {
        EXPECT_TRUE(unzip_t(archiv)) << archiv.constData();
        EXPECT_TRUE(sieben_t(archiv)) << archiv.constData();
        EXPECT_TRUE(bsdtar_t(archiv)) << archiv.constData();
        EXPECT_FALSE(archivinhalt(archiv).empty()) << archiv.constData();
    }
}

void bilanz_ausgeben(const Bilanz& bilanz, int kills, int schritte) {
    std::printf("Kills: %d (von %d Versuchen über %d Dateioperationen), Archive geprüft: %d, "
                "unterbrochene Änderungen zurückgenommen: %d, beschädigt: %d\n",
                bilanz.kills, kills, schritte, bilanz.geprueft, bilanz.zurueckgenommen,
                bilanz.beschaedigt);
}

} // namespace

TEST(Absturz, KilledBackupsLeaveEveryArchiveOldOrNewAndTheNextRunCompletes) {
    const int kills = anzahl_kills(6);
    Sandkasten s;
    // Enough folders that the kills fall on as many different file operations.
    QList<QByteArray> ordner = {"A", "B", "B/C", "Gross"};
    for (int i = 0; i < kills / 5; ++i)
        ordner.append("B/Mehr" + QByteArray::number(i));
    for (const QByteArray& o : ordner) {
        s.ordner(o);
        schreiben(s.daten + "/" + o + "/start.txt", o);
    }
    for (int i = 0; i < 4; ++i) {
        schreiben(s.daten + "/A/a" + QByteArray::number(i) + ".txt",
                  QByteArray("a").repeated(1000 * i));
        schreiben(s.daten + "/B/b" + QByteArray::number(i) + ".bin", zufall(20000, quint32(i)));
        schreiben(s.daten + "/B/C/c" + QByteArray::number(i) + ".txt", "c" + QByteArray::number(i));
    }
    schreiben(s.daten + "/Gross/zufall.bin", zufall(3 << 20, 7));
    schreiben(s.daten + "/Gross/text.txt", QByteArray("Zeile\n").repeated(200000));
    for (const auto& [pfad, hash] : ordnerinhalt(s.daten))
        if (hash != "/")
            zurueckdatieren(s.daten + "/" + pfad, 0);
    s.konfiguration_schreiben();
    qsizetype knoten = 0;
    s.baum.alle_knoten([&](qib::FolderNode*) { ++knoten; });

    // Work for every run: each folder gets a changed file, one folder a new one; so every
    // run rewrites every archive and makes about as many file operations as the others.
    const auto aendern = [&](int runde) {
        for (const QByteArray& o : ordner) {
            const QByteArray geaendert = s.daten + "/" + o + "/geaendert.bin";
            schreiben(geaendert, zufall(5000 + runde, quint32(runde)));
            zurueckdatieren(geaendert, runde);
        }
        const QByteArray neu = s.daten + "/" + ordner[runde % ordner.size()] + "/neu" +
                               QByteArray::number(runde) + ".txt";
        schreiben(neu, "neu " + QByteArray::number(runde));
        zurueckdatieren(neu, runde);
        return neu;
    };
    const Schim schim{s.wurzel + "zaehler"};
    ASSERT_EQ(s.lauf("sichern").status, 0);
    ASSERT_EQ(archive_in(s.ziel).size(), ordner.size());
    aendern(0);
    const Laufergebnis erster = s.lauf("sichern", {}, schim.umgebung(0));
    ASSERT_EQ(erster.status, 0) << erster.stderrText.constData();
    const int schritte = schim.gezaehlt();
    ASSERT_GT(schritte, kills);

    Bilanz bilanz;
    for (int runde = 1; runde <= kills; ++runde) {
        const QByteArray neu = aendern(runde);
        std::map<QByteArray, std::map<QByteArray, QByteArray>> vorher;
        for (const QByteArray& archiv : archive_in(s.ziel))
            vorher[archiv] = archivinhalt(archiv);
        const auto jetzt = ordnerinhalt(s.daten);

        const int killBei = kill_punkt(runde, schritte);
        const Laufergebnis getoetet = s.lauf("sichern", {}, schim.umgebung(killBei));
        bilanz.kills += getoetet.getoetet ? 1 : 0;

        for (const auto& [archiv, alt] : vorher) {
            ++bilanz.geprueft;
            wie_der_naechste_lauf(archiv, bilanz);
            const auto inhalt = archivinhalt(archiv);
            bool neuerStand = !inhalt.empty();
            // New content: the old entries and every file of the archive's folder as it is now.
            for (const auto& [name, hash] : alt)
                neuerStand = neuerStand && inhalt.count(name) == 1;
            for (const auto& [name, hash] : inhalt) {
                const QByteArray relativ = ("/" + name).mid(s.daten.size() + 1);
                const auto datei = jetzt.find(relativ);
                neuerStand = neuerStand &&
                             (datei == jetzt.end() ? alt.count(name) == 1 : datei->second == hash);
            }
            const bool ok = unzip_t(archiv) && (inhalt == alt || neuerStand);
            if (!ok) {
                ++bilanz.beschaedigt;
                ADD_FAILURE() << "Kill bei Schritt " << killBei << ": " << archiv.constData();
            }
        }
        const Konfigstand stand = s.konfiguration_lesen();
        EXPECT_TRUE(stand.baumGeladen) << "Kill bei Schritt " << killBei;
        EXPECT_EQ(stand.knoten.size(), knoten) << "Kill bei Schritt " << killBei;
        EXPECT_TRUE(stand.regelnGeladen) << "Kill bei Schritt " << killBei;
        EXPECT_EQ(stand.benutzer.TargetPath, s.ziel) << "Kill bei Schritt " << killBei;

        // The next run completes, brings every archive up to date and leaves nothing behind.
        const Laufergebnis danach = s.lauf("sichern", {}, schim.umgebung(0));
        ASSERT_EQ(danach.status, 0) << "nach Kill bei Schritt " << killBei << "\n"
                                    << danach.stderrText.constData();
        for (const QByteArray& name : TempOrdner::eintraege_von(s.ziel))
            EXPECT_TRUE(erlaubt_im_ziel(name)) << "übrig: " << name.constData();
        EXPECT_EQ(TempOrdner::eintraege_von(s.programm),
                  (QList<QByteArray>{"einstellungen_Test.dat", "regeln_Test.dat", "user.ini"}));
        bool gefunden = false;
        for (const QByteArray& archiv : archive_in(s.ziel))
            gefunden = gefunden || archivinhalt(archiv).count(neu.mid(1)) == 1;
        EXPECT_TRUE(gefunden) << neu.constData();
        peers_lesen(archive_in(s.ziel));
    }
    bilanz_ausgeben(bilanz, kills, schritte);
    EXPECT_EQ(bilanz.beschaedigt, 0);
}

// The same for cleanups, which drop the entries of deleted files with a new central directory
// and holes, and rewrite an archive once a quarter of it is dead: every kill leaves each archive
// with its entries before or after the cleanup, and the next cleanup completes.
TEST(Absturz, KilledCleanupsLeaveEveryArchiveOldOrNewAndTheNextRunCompletes) {
    const int kills = anzahl_kills(6);
    Sandkasten s;
    const QList<QByteArray> ordner = {"A", "B"};
    // Two files per folder vanish in each round (and in the counting run).
    const int dateien = 2 * (kills + 1) + 8;
    for (const QByteArray& o : ordner) {
        s.ordner(o);
        for (int i = 0; i < dateien; ++i)
            schreiben(s.daten + "/" + o + "/d" + QByteArray::number(i) + ".bin",
                      zufall(3000 + 100 * i, quint32(i)));
    }
    s.konfiguration_schreiben();
    ASSERT_EQ(s.lauf("sichern").status, 0);
    ASSERT_EQ(archive_in(s.ziel).size(), ordner.size());

    const auto verschwinden = [&](int runde) {
        for (const QByteArray& o : ordner)
            for (int i = 2 * runde; i < 2 * runde + 2; ++i)
                QFile::remove(
                    QString::fromUtf8(s.daten + "/" + o + "/d" + QByteArray::number(i) + ".bin"));
    };
    const Schim schim{s.wurzel + "zaehler"};
    verschwinden(0);
    const Laufergebnis erster = s.lauf("aufraeumen", {}, schim.umgebung(0));
    ASSERT_EQ(erster.status, 0) << erster.stderrText.constData();
    const int schritte = schim.gezaehlt();
    ASSERT_GT(schritte, 0);

    Bilanz bilanz;
    for (int runde = 1; runde <= kills; ++runde) {
        verschwinden(runde);
        std::map<QByteArray, std::map<QByteArray, QByteArray>> vorher;
        for (const QByteArray& archiv : archive_in(s.ziel))
            vorher[archiv] = archivinhalt(archiv);
        const auto jetzt = ordnerinhalt(s.daten);

        const int killBei = kill_punkt(runde, schritte);
        const Laufergebnis getoetet = s.lauf("aufraeumen", {}, schim.umgebung(killBei));
        bilanz.kills += getoetet.getoetet ? 1 : 0;

        for (const auto& [archiv, alt] : vorher) {
            ++bilanz.geprueft;
            wie_der_naechste_lauf(archiv, bilanz);
            const auto inhalt = archivinhalt(archiv);
            // After the cleanup: the old entries whose files are still there.
            std::map<QByteArray, QByteArray> neu;
            for (const auto& [name, hash] : alt)
                if (jetzt.count(("/" + name).mid(s.daten.size() + 1)) == 1)
                    neu[name] = hash;
            if (!unzip_t(archiv) || (inhalt != alt && inhalt != neu)) {
                ++bilanz.beschaedigt;
                ADD_FAILURE() << "Kill bei Schritt " << killBei << ": " << archiv.constData();
            }
        }
        const Laufergebnis danach = s.lauf("aufraeumen", {}, schim.umgebung(0));
        ASSERT_EQ(danach.status, 0) << "nach Kill bei Schritt " << killBei << "\n"
                                    << danach.stderrText.constData();
        for (const QByteArray& name : TempOrdner::eintraege_von(s.ziel))
            EXPECT_TRUE(erlaubt_im_ziel(name)) << "übrig: " << name.constData();
        for (const QByteArray& archiv : archive_in(s.ziel))
            EXPECT_EQ(archivinhalt(archiv).size(), size_t(dateien - 2 * (runde + 1)))
                << archiv.constData();
        peers_lesen(archive_in(s.ziel));
    }
    bilanz_ausgeben(bilanz, kills, schritte);
    EXPECT_EQ(bilanz.beschaedigt, 0);
}

TEST(Absturz, KilledSavesOfTheSettingsLeaveTheOldOrTheNewConfiguration) {
    const int kills = anzahl_kills(6);
    Sandkasten s;
    s.ordner("A");
    s.regeln.hinzufuegen("Office", "*.doc;*.xls");
    s.passwort = "geheim";
    s.konfiguration_schreiben();
    const Konfigstand anfang = s.konfiguration_lesen();
    ASSERT_TRUE(anfang.baumGeladen && anfang.regelnGeladen);

    // Twenty saves flip one value in each file; the kills fall into them.
    const Schim schim{s.wurzel + "zaehler"};
    const QStringList wiederholungen{"20"};
    const Laufergebnis erster = s.lauf("speichern", wiederholungen, schim.umgebung(0));
    ASSERT_EQ(erster.status, 0) << erster.stderrText.constData();
    const int schritte = schim.gezaehlt();
    ASSERT_GT(schritte, kills);

    int getoetet = 0;
    for (int runde = 1; runde <= kills; ++runde) {
        const Konfigstand vorher = s.konfiguration_lesen();
        const int killBei = kill_punkt(runde, schritte);
        getoetet += s.lauf("speichern", wiederholungen, schim.umgebung(killBei)).getoetet ? 1 : 0;
        // Each file holds what it held before the run or the changed form of one save.
        const Konfigstand stand = s.konfiguration_lesen();
        const std::string wo = "Kill bei Schritt " + std::to_string(killBei);
        EXPECT_TRUE(stand.baumGeladen) << wo;
        EXPECT_EQ(stand.knoten, anfang.knoten) << wo;
        EXPECT_TRUE(stand.standardKompression == vorher.standardKompression ||
                    stand.standardKompression == (vorher.standardKompression ^ 1))
            << wo;
        EXPECT_TRUE(stand.regelnGeladen) << wo;
        ASSERT_EQ(stand.regeln.anzahl(), 1) << wo;
        EXPECT_TRUE(stand.regeln[0].Regel == vorher.regeln[0].Regel ||
                    stand.regeln[0].Regel == vorher.regeln[0].Regel + ";*.neu")
            << wo;
        EXPECT_EQ(stand.regeln[0].Guid, anfang.regeln[0].Guid) << wo;
        EXPECT_EQ(stand.benutzer.TargetPath, s.ziel) << wo;
        EXPECT_TRUE(stand.benutzer.ExtractPath == vorher.benutzer.ExtractPath ||
                    stand.benutzer.ExtractPath == vorher.benutzer.ExtractPath + "x")
            << wo;
        EXPECT_EQ(stand.benutzer.Passwort, anfang.benutzer.Passwort) << wo;
        // The save that follows completes and leaves no temporary file in the program folder.
        ASSERT_EQ(s.lauf("speichern").status, 0) << wo;
        EXPECT_EQ(TempOrdner::eintraege_von(s.programm),
                  (QList<QByteArray>{"einstellungen_Test.dat", "regeln_Test.dat", "user.ini"}))
            << wo;
    }
    std::printf("Kills beim Speichern: %d von %d Versuchen über %d Dateioperationen\n", getoetet,
                kills, schritte);
}

TEST(Absturz, EndRequestsDuringABackupSaveWhatWasDoneAndEndTheProgram) {
    Sandkasten s;
    const QList<QByteArray> ordner = {"A", "B", "C", "D", "E"};
    quint32 saat = 0;
    for (const QByteArray& o : ordner) {
        s.ordner(o);
        schreiben(s.daten + "/" + o + "/daten.bin", zufall(400000, ++saat));
    }
    const QByteArray einstellungen = s.programm + "einstellungen_Test.dat";
    // Every round starts from the configuration without archives: each run writes them all.
    const auto neu_anfangen = [&] {
        for (const QByteArray& archiv : archive_in(s.ziel))
            ::unlink(archiv.constData());
        s.konfiguration_schreiben();
    };
    neu_anfangen();
    const Schim schim{s.wurzel + "zaehler"};
    ASSERT_EQ(s.lauf("sichern", {}, schim.umgebung(0)).status, 0);
    const int schritte = schim.gezaehlt();
    // At most one signal per file operation of the run: the long suite asks for more rounds
    // than a backup of five folders has operations.
    const int runden = std::min(anzahl_kills(6), schritte);
    ASSERT_GT(runden, 0);

    const int signale[] = {SIGTERM, SIGHUP, SIGINT};
    for (int runde = 1; runde <= runden; ++runde) {
        neu_anfangen();
        const QByteArray vorher = qib::lies_datei(einstellungen).value_or("");
        const int bei = kill_punkt(runde, schritte);
        const int signal = signale[runde % 3];
        QProcessEnvironment env = schim.umgebung(0);
        env.insert("QIB_SIGNAL_AT", QString::number(bei));
        env.insert("QIB_SIGNAL", QString::number(signal));
        const Laufergebnis ende = s.lauf("sichern", {}, env);
        const std::string wo =
            "Signal " + std::to_string(signal) + " bei Schritt " + std::to_string(bei);
        // Not ended by the signal: a cancelled run (1), or one that was already done (0).
        EXPECT_FALSE(ende.getoetet) << wo;
        EXPECT_TRUE(ende.status == 0 || ende.status == 1) << wo << ende.stderrText.constData();

        // The archives written so far are in the saved settings: the next run adds the missing
        // ones beside them and leaves none behind that no folder names.
        const qsizetype geschrieben = archive_in(s.ziel).size();
        if (geschrieben > 0) {
            EXPECT_NE(qib::lies_datei(einstellungen).value_or(""), vorher) << wo;
        }
        EXPECT_TRUE(s.konfiguration_lesen().baumGeladen) << wo;
        ASSERT_EQ(s.lauf("sichern").status, 0) << wo;
        EXPECT_EQ(archive_in(s.ziel).size(), ordner.size()) << wo;
        EXPECT_EQ(TempOrdner::eintraege_von(s.programm),
                  (QList<QByteArray>{"einstellungen_Test.dat", "regeln_Test.dat", "user.ini"}))
            << wo;
    }
}
