// Guards that what is backed up comes back bit for bit, whatever the names and however large
// the data: hostile file and folder names, a large sparse file and a folder with many files.
// The program runs as a child process; archives are checked with Info-ZIP's unzip and 7-Zip,
// restored files against checksums of the originals. The large cases run small here; the long
// command (run_long.sh large) sets QIB_GROSSE_DATEI_MB=6144 and QIB_VIELE_DATEIEN=70000.

#include "reliability/Sandkasten.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace qibtest;

namespace {

// The bound on a run's peak memory; AddressSanitizer's shadow and quarantine add their own.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kSpeichergrenzeMb = 400.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kSpeichergrenzeMb = 400.0;
#else
constexpr double kSpeichergrenzeMb = 200.0;
#endif
#else
constexpr double kSpeichergrenzeMb = 200.0;
#endif

long umgebungszahl(const char* name, long vorgabe) {
    bool ok = false;
    const long wert = qEnvironmentVariable(name).toLong(&ok);
    return ok ? wert : vorgabe;
}

// The peak resident memory in MB that /usr/bin/time -v reported for the child.
double spitzenspeicher_mb(const Laufergebnis& ergebnis) {
    for (const QByteArray& zeile : ergebnis.stderrText.split('\n'))
        if (zeile.contains("Maximum resident set size (kbytes):"))
            return zeile.mid(zeile.lastIndexOf(':') + 1).trimmed().toDouble() / 1024.0;
    return -1.0;
}

// Every archive of the target folder tests clean with both peer tools.
void archive_pruefen(const Sandkasten& s) {
    const QList<QByteArray> archive = archive_in(s.ziel);
    ASSERT_FALSE(archive.isEmpty());
    for (const QByteArray& archiv : archive) {
        EXPECT_TRUE(unzip_t(archiv, s.passwort)) << archiv.constData();
        EXPECT_TRUE(sieben_t(archiv, s.passwort)) << archiv.constData();
    }
}

// Restores every archive below the restore folder and compares it with the data folder.
Laufergebnis wiederherstellen_und_vergleichen(const Sandkasten& s,
                                              const QStringList& vorsatz = {}) {
    const Laufergebnis wieder = s.lauf("wiederherstellen", {}, {}, vorsatz, 7200);
    EXPECT_EQ(wieder.status, 0) << wieder.stderrText.constData();
    const auto original = ordnerinhalt(s.daten);
    const auto zurueck = ordnerinhalt(s.wieder + s.daten);
    EXPECT_EQ(zurueck.size(), original.size());
    for (const auto& [pfad, hash] : original) {
        const auto gefunden = zurueck.find(pfad);
        if (gefunden == zurueck.end())
            ADD_FAILURE() << "nicht wiederhergestellt: " << pfad.toHex().constData();
        else
            EXPECT_EQ(gefunden->second, hash) << pfad.toHex().constData();
    }
    return wieder;
}

} // namespace

TEST(Namen, HostileFileAndFolderNamesBackUpAndRestoreToTheSameBytes) {
    // Blanks, umlauts, emoji, a leading dash, a backslash, a colon, bytes that are not UTF-8
    // and a name that is all of them at once.
    const QList<QByteArray> namen = {
        "mit  Leer zeichen ",
        "Umlaute äöüß ÄÖÜ",
        "Emoji 😀🎉",
        "-führender Strich",
        "--rf",
        "back\\slash",
        "Doppel:punkt",
        "C:\\nicht ein Pfad",
        QByteArray("\xff\xfe\x80 nicht utf8 \xe4"),
        QByteArray("-😀 a\\b:c \xc3\x28"),
    };
    Sandkasten s;
    s.passwort = "geheim 😀";
    s.ordner("Namen");
    for (const QByteArray& name : namen) {
        schreiben(s.daten + "/Namen/" + name, "Datei " + name);
        s.ordner("Namen/" + name + ".d");
        schreiben(s.daten + "/Namen/" + name + ".d/" + name, name.repeated(100));
    }
    s.konfiguration_schreiben();

    const Laufergebnis lauf = s.lauf("sichern");
    ASSERT_EQ(lauf.status, 0) << lauf.stderrText.constData();
    EXPECT_EQ(archive_in(s.ziel).size(), namen.size() + 1);
    archive_pruefen(s);
    for (const QByteArray& archiv : archive_in(s.ziel))
        EXPECT_FALSE(archivinhalt(archiv, s.passwort).empty()) << archiv.constData();
    wiederherstellen_und_vergleichen(s);
}

TEST(GrosseDaten, SparseFileAndManyFilesBackUpRestoreBitForBitInBoundedMemory) {
    const long megabytes = umgebungszahl("QIB_GROSSE_DATEI_MB", 64);
    const long anzahl = umgebungszahl("QIB_VIELE_DATEIEN", 2000);
    Sandkasten s;
    s.ordner("gross");
    {
        // Mostly holes, with a block of random bytes at every 512 MB and at the end.
        const QByteArray pfad = s.daten + "/gross/spaerlich.img";
        const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ASSERT_GE(fd, 0);
        const qint64 groesse = qint64(megabytes) << 20;
        ASSERT_EQ(::ftruncate(fd, groesse), 0);
        QByteArray block(4096, '\0');
        for (qint64 stelle = 0; stelle < groesse; stelle += qint64(512) << 20) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()),
                                                  block.size() / 4);
            ASSERT_EQ(::pwrite(fd, block.constData(), size_t(block.size()), stelle), 4096);
        }
        ASSERT_EQ(::pwrite(fd, "ende", 4, groesse - 4), 4);
        ::close(fd);
    }
    s.ordner("viele");
    for (long i = 0; i < anzahl; ++i)
        schreiben(s.daten + "/viele/datei_" + QByteArray::number(qlonglong(i)) + ".txt",
                  QByteArray::number(qlonglong(i)).repeated(1 + i % 50));
    s.konfiguration_schreiben();

    const Laufergebnis lauf = s.lauf("sichern", {}, {}, {"/usr/bin/time", "-v"}, 7200);
    ASSERT_EQ(lauf.status, 0) << lauf.stderrText.constData();
    const double sichernMb = spitzenspeicher_mb(lauf);
    std::printf("Sicherung von %ld MB und %ld Dateien: Spitzenspeicher %.1f MB\n", megabytes,
                anzahl, sichernMb);
    EXPECT_GT(sichernMb, 0.0);
    EXPECT_LT(sichernMb, kSpeichergrenzeMb);
    archive_pruefen(s);
    const double wiederMb =
        spitzenspeicher_mb(wiederherstellen_und_vergleichen(s, {"/usr/bin/time", "-v"}));
    std::printf("Wiederherstellung: Spitzenspeicher %.1f MB\n", wiederMb);
    EXPECT_GT(wiederMb, 0.0);
    EXPECT_LT(wiederMb, kSpeichergrenzeMb);
}
