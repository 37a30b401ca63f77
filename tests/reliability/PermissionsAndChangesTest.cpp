// Guards a backup that meets files it may not read and files that change under it:
// unreadable files and folders (the run is a child process under an unprivileged user when
// the tests run as root, since root reads everything), a file that grows or is truncated
// while it is compressed and a folder deleted during the run. No archive may hold a damaged
// entry, every other folder is backed up, and the run reports what it skipped.

#include "reliability/Sandkasten.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <ftw.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qibtest;

namespace {

// Under root the child runs as "nobody", for whom the permissions count.
QStringList ohne_vorrechte() {
    if (::geteuid() != 0)
        return {};
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

// Whether a user without privileges can reach the program and the zip libraries beside it: a
// build below a folder that only its owner may enter (mktemp -d makes such folders) cannot
// serve the unprivileged run.
bool programm_fuer_alle_erreichbar() {
    QByteArray ordner = QByteArray(QIB_PROGRAMM);
    while ((ordner = ordner.left(ordner.lastIndexOf('/'))).size() > 0) {
        struct stat st {};
        if (::stat(ordner.constData(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
            return false;
    }
    return true;
}

// Every archive tests clean with both peer tools, and each of its entries holds one of the
// contents its file had (none if the file is not among them).
void archive_heil(const Sandkasten& s, const std::map<QByteArray, QList<QByteArray>>& fassungen) {
    for (const QByteArray& archiv : archive_in(s.ziel)) {
        EXPECT_TRUE(unzip_t(archiv)) << archiv.constData();
        EXPECT_TRUE(sieben_t(archiv)) << archiv.constData();
        for (const auto& [name, hash] : archivinhalt(archiv)) {
            const auto datei = fassungen.find(("/" + name).mid(s.daten.size() + 1));
            if (datei != fassungen.end()) {
                EXPECT_TRUE(datei->second.contains(hash))
                    << "beschädigter Eintrag " << name.constData();
            }
        }
    }
}

bool archiv_haelt(const Sandkasten& s, const QByteArray& relativ) {
    for (const QByteArray& archiv : archive_in(s.ziel))
        if (archivinhalt(archiv).count((s.daten + "/" + relativ).mid(1)) == 1)
            return true;
    return false;
}

// Runs the backup and does the action once the archive of the folder is being written.
// Runs a backup and makes eingriff while it writes the archive of ordner, which it must write
// anew: the watcher sees the archive's temporary file in the target. Each try first gives
// datei (in ordner) a newer time, so that the run takes it again; on a busy machine a write
// can pass unseen between two looks, and then the run is tried again.
Laufergebnis sichern_mit_eingriff(const Sandkasten& s, const QByteArray& ordner,
                                  const QByteArray& datei, const std::function<void()>& eingriff) {
    static time_t neuer = ::time(nullptr);
    for (int versuch = 1;; ++versuch) {
        const struct timespec zeiten[2] = {{++neuer, 0}, {neuer, 0}};
        ::utimensat(AT_FDCWD, (s.daten + "/" + ordner + "/" + datei).constData(), zeiten, 0);
        std::atomic<bool> fertig{false};
        std::atomic<bool> eingegriffen{false};
        std::thread beobachter([&] {
            while (!fertig) {
                for (const QByteArray& name : TempOrdner::eintraege_von(s.ziel))
                    if (name.contains("(" + ordner + ")") && name.contains(".qibtmp-")) {
                        eingriff();
                        eingegriffen = true;
                        return;
                    }
                std::this_thread::yield();
            }
        });
        const Laufergebnis ergebnis = s.lauf("sichern");
        fertig = true;
        beobachter.join();
        if (eingegriffen)
            return ergebnis;
        if (versuch == 5) {
            ADD_FAILURE() << "no run was seen writing the archive of " << ordner.constData();
            return ergebnis;
        }
    }
}

} // namespace

TEST(Rechte, UnreadableFilesAndFoldersAreSkippedAndReported) {
    if (::geteuid() == 0 && !programm_fuer_alle_erreichbar())
        GTEST_SKIP() << "the build folder is closed to other users, so the run cannot drop root";
    // TMPDIR may name a folder that other users cannot enter.
    Sandkasten s(::geteuid() == 0 ? QByteArray("/tmp") : QByteArray());
    s.ordner("Lesbar");
    s.ordner("Teilweise");
    s.ordner("Gesperrt");
    schreiben(s.daten + "/Lesbar/a.txt", "a");
    schreiben(s.daten + "/Teilweise/offen.txt", "offen");
    schreiben(s.daten + "/Teilweise/geheim.txt", "geheim");
    schreiben(s.daten + "/Gesperrt/innen.txt", "innen");
    ::chmod((s.daten + "/Teilweise/geheim.txt").constData(), 0);
    ::chmod((s.daten + "/Gesperrt").constData(), 0);
    s.konfiguration_schreiben();

    const Laufergebnis lauf = s.lauf("sichern", {}, {}, ohne_vorrechte());
    ::chmod((s.daten + "/Gesperrt").constData(), 0777);
    EXPECT_EQ(lauf.status, 2) << lauf.stderrText.constData();
    EXPECT_TRUE(lauf.hat_meldung("Fehler: Fehler bei " + s.daten +
                                 "/Teilweise: Datei kann nicht gelesen werden: " + s.daten +
                                 "/Teilweise/geheim.txt"))
        << lauf.stderrText.constData();
    EXPECT_TRUE(lauf.hat_meldung("Fehler: Fehler bei " + s.daten + "/Gesperrt"))
        << lauf.stderrText.constData();
    EXPECT_TRUE(archiv_haelt(s, "Lesbar/a.txt"));
    EXPECT_TRUE(archiv_haelt(s, "Teilweise/offen.txt"));
    EXPECT_FALSE(archiv_haelt(s, "Teilweise/geheim.txt"));
    archive_heil(s, {});
}

TEST(Aenderung, FilesGrowingOrTruncatedAndAFolderDeletedDuringTheRunLeaveNoDamagedEntry) {
    Sandkasten s;
    s.ordner("Wachsend");
    s.ordner("Schrumpfend");
    s.ordner("Weg");
    s.ordner("Zuletzt");
    const QByteArray gross = zufall(40 << 20, 1);
    schreiben(s.daten + "/Wachsend/datei.bin", gross);
    schreiben(s.daten + "/Schrumpfend/datei.bin", gross);
    schreiben(s.daten + "/Weg/datei.txt", "weg");
    schreiben(s.daten + "/Zuletzt/datei.txt", "zuletzt");
    s.konfiguration_schreiben();
    const auto vorher = ordnerinhalt(s.daten);

    const QByteArray anhang = zufall(1 << 20, 2);
    const Laufergebnis wachsend = sichern_mit_eingriff(s, "Wachsend", "datei.bin", [&] {
        const int fd = ::open((s.daten + "/Wachsend/datei.bin").constData(), O_WRONLY | O_APPEND);
        for (int i = 0; i < 8; ++i)
            (void)!::write(fd, anhang.constData(), size_t(anhang.size()));
        ::close(fd);
    });
    const Laufergebnis schrumpfend = sichern_mit_eingriff(s, "Schrumpfend", "datei.bin", [&] {
        (void)!::truncate((s.daten + "/Schrumpfend/datei.bin").constData(), 1 << 20);
    });
    // The folder goes while the folder before it is still being archived.
    schreiben(s.daten + "/Schrumpfend/datei.bin", gross);
    const Laufergebnis weg = sichern_mit_eingriff(s, "Schrumpfend", "datei.bin", [&] {
        ::nftw(
            (s.daten + "/Weg").constData(),
            [](const char* pfad, const struct stat*, int, struct FTW*) { return ::remove(pfad); },
            8, FTW_DEPTH | FTW_PHYS);
    });

    // A file that changed while it was read is either in the archive in one of its versions
    // or reported as passed over, and the run then fails; a deleted folder is reported.
    for (const auto& [lauf, ordner] :
         {std::pair{&wachsend, "Wachsend"}, {&schrumpfend, "Schrumpfend"}}) {
        const bool gesichert =
            lauf->status == 0 && archiv_haelt(s, ordner + QByteArray("/datei.bin"));
        const bool gemeldet = lauf->status == 2 &&
                              lauf->hat_meldung(ordner + QByteArray("/datei.bin")) &&
                              lauf->hat_meldung("geändert");
        EXPECT_TRUE(gesichert || gemeldet) << ordner << ": " << lauf->stderrText.constData();
    }
    EXPECT_EQ(weg.status, 2) << weg.stderrText.constData();
    EXPECT_TRUE(weg.hat_meldung("Fehler: Fehler bei " + s.daten + "/Weg"))
        << weg.stderrText.constData();
    std::map<QByteArray, QList<QByteArray>> fassungen;
    for (const auto& [pfad, hash] : vorher)
        fassungen[pfad].append(hash);
    for (const auto& [pfad, hash] : ordnerinhalt(s.daten))
        fassungen[pfad].append(hash);
    archive_heil(s, fassungen);
    EXPECT_TRUE(archiv_haelt(s, "Zuletzt/datei.txt"));
}
