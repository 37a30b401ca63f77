// Guards a backup onto a full disk: the target folder lies on a small file system (a tmpfs of
// a few MB, mounted when the test may; otherwise the fault shim fails writes there with
// ENOSPC once a budget is spent). The run that cannot write an archive ends with failure
// notices and exit status 2, every old archive stays intact, no temporary file stays, and
// once there is room again the next run completes.

#include "reliability/Sandkasten.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace qibtest;

namespace {

enum class Platte { Tmpfs, Schim };

struct VollePlatte : ::testing::TestWithParam<Platte> {
    Sandkasten s;
    bool eingehaengt = false;
    ~VollePlatte() override {
        if (eingehaengt)
            ::umount2(s.ziel.chopped(1).constData(), MNT_DETACH);
    }
    // The environment of a run that finds the disk full after the given number of bytes.
    QProcessEnvironment voll(long bytes) const {
        QProcessEnvironment env;
        if (GetParam() == Platte::Schim) {
            env.insert("LD_PRELOAD", QIB_FAULTSHIM);
            env.insert("QIB_FULL_DIR", QString::fromUtf8(s.ziel.chopped(1)));
            env.insert("QIB_FULL_BYTES", QString::number(bytes));
        }
        return env;
    }
};

} // namespace

TEST_P(VollePlatte, RunEndsWithFailureNoticesAndStatus2AndOldArchivesStayIntact) {
    if (GetParam() == Platte::Tmpfs) {
        eingehaengt =
            ::mount("tmpfs", s.ziel.chopped(1).constData(), "tmpfs", 0, "size=4m,mode=0777") == 0;
        if (!eingehaengt)
            GTEST_SKIP() << "tmpfs kann nicht eingehängt werden; der Schim-Fall prüft dasselbe";
    }
    s.ordner("A");
    s.ordner("B");
    schreiben(s.daten + "/A/a.txt", QByteArray("a").repeated(5000));
    schreiben(s.daten + "/B/b.txt", QByteArray("b").repeated(5000));
    s.konfiguration_schreiben();
    const Laufergebnis erster = s.lauf("sichern");
    ASSERT_EQ(erster.status, 0) << erster.stderrText.constData();
    const QList<QByteArray> archive = archive_in(s.ziel);
    ASSERT_EQ(archive.size(), 2);
    std::map<QByteArray, QByteArray> vorher;
    for (const QByteArray& archiv : archive)
        vorher[archiv] = sha256_datei(archiv);

    // 6 MB that do not compress do not fit on the 4 MB disk, nor in the shim's 64 KB.
    schreiben(s.daten + "/A/gross.bin", zufall(6 << 20, 3));
    schreiben(s.daten + "/B/neu.txt", "neu");
    const Laufergebnis voller = s.lauf("sichern", {}, voll(64 << 10), {}, 300);
    EXPECT_EQ(voller.status, 2) << voller.stderrText.constData();
    EXPECT_TRUE(voller.hat_meldung("Fehler: ")) << voller.stderrText.constData();
    for (const auto& [archiv, hash] : vorher) {
        EXPECT_TRUE(unzip_t(archiv)) << archiv.constData();
        if (archiv.contains("(A)")) {
            EXPECT_EQ(sha256_datei(archiv), hash)
                << "altes Archiv verändert: " << archiv.constData();
        }
    }
    for (const QByteArray& name : TempOrdner::eintraege_von(s.ziel))
        EXPECT_TRUE((name.startsWith("qib_") && name.endsWith(".zip")) || name == "log_Test.txt")
            << "übrig: " << name.constData();

    // With room again the next run completes.
    ::unlink((s.daten + "/A/gross.bin").constData());
    const Laufergebnis danach = s.lauf("sichern");
    EXPECT_EQ(danach.status, 0) << danach.stderrText.constData();
    for (const QByteArray& archiv : archive_in(s.ziel))
        EXPECT_TRUE(unzip_t(archiv)) << archiv.constData();
}

INSTANTIATE_TEST_SUITE_P(Ziel, VollePlatte, ::testing::Values(Platte::Tmpfs, Platte::Schim),
                         [](const auto& fall) {
                             return fall.param == Platte::Tmpfs ? "Tmpfs" : "Schim";
                         });
