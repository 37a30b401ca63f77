// Guards the run driver's own logic with a scripted zip engine: the progress arithmetic, the
// cancel answers, the end-of-run notices (failures included), the walks and their skips.

#include "archive/ArchiveRun.h"
#include "platform/Dateisystem.h"
#include "support/RunFixture.h"

#include <QHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace qib;
using namespace qibtest;

namespace {

// Records every call; AddFiles writes the archive file unless told to fail.
class FakeZip final : public RunZip {
public:
    ZipFehler ZipFileName(const QByteArray& archive) override {
        Archiv = archive;
        return std::nullopt;
    }
    QList<QByteArray> EntryFileNames() const override { return Eintraege; }
    QList<Eintragsstand> Eintragsstaende() const override { return Staende; }
    void Password(const QByteArray& password) override { Passwort = password; }
    ZipFehler AddFiles(const AddJob& job) override {
        Jobs.append(job);
        Archive.append(Archiv);
        if (WaehrendDesLaufs)
            WaehrendDesLaufs();
        if (Fehler.contains(Archiv))
            return Fehler.value(Archiv);
        datei_schreiben(Archiv, "zip");
        Staende = StaendeNachher;
        return std::nullopt;
    }
    ZipFehler DeleteEntries(const QList<QByteArray>& FSpecArgs) override {
        Geloescht.append(FSpecArgs);
        return std::nullopt;
    }
    ZipFehler ExtractFiles(const QByteArray& RootDir, const QByteArray& ExtrBaseDir) override {
        Archive.append(Archiv);
        Extrahiert.append(RootDir + "|" + ExtrBaseDir);
        if (WaehrendDesLaufs)
            WaehrendDesLaufs();
        return Fehler.contains(Archiv) ? ZipFehler(Fehler.value(Archiv)) : std::nullopt;
    }
    ZipFehler TestFiles(const QList<QByteArray>& FSpecArgs) override {
        Geprueft.append(FSpecArgs);
        return PruefFehler;
    }
    void CancelRequested() override { ++Stopps; }

    QByteArray Archiv;
    QByteArray Passwort;
    QList<QByteArray> Eintraege;
    QList<AddJob> Jobs;
    QList<QByteArray> Archive;
    QList<QByteArray> Geloescht;
    QList<QByteArray> Extrahiert;
    QHash<QByteArray, QByteArray> Fehler;
    QList<Eintragsstand> Staende;        // the directory read last
    QList<Eintragsstand> StaendeNachher; // the directory after a successful AddFiles
    QList<QList<QByteArray>> Geprueft;
    ZipFehler PruefFehler;
    std::function<void()> WaehrendDesLaufs;
    int Stopps = 0;
};

class FakeView final : public RunView {
public:
    void lbDescrib(const QByteArray&) override {}
    void lbActions(const QByteArray&) override {}
    void pbArchiveDir(int position) override { Dir.append(position); }
    void pbArchiveEntire(int maximum, int position) override {
        Maximum = maximum;
        Position = position;
    }
    void nachrichten_verarbeiten() override {}
    std::optional<QByteArray> passwort_anfragen() override {
        ++Anfragen;
        return Antwort;
    }
    void fehlerbericht(const QByteArray& message) override { Bericht = message; }
    void schliessen() override { ++Geschlossen; }

    QList<int> Dir;
    int Maximum = -1;
    int Position = -1;
    int Anfragen = 0;
    std::optional<QByteArray> Antwort;
    QByteArray Bericht;
    int Geschlossen = 0;
};

struct RunDriver : ::testing::Test {
    RunOrdner o;
    TSonderregelListe regeln;
    Archivbenennung naming{o.baum, o.ziel, "Test"};
    FakeZip zip;
    FakeView view;
    HinweisListe hinweise;
    ArchiveRun lauf{o.baum, regeln, zip, view, hinweise};
    RunConfig config{o.ziel, "Test", o.temp.pfad() + "W", ""};

    bool log_geschrieben() const { return existiert(naming.logdatei()); }

    void sichern() {
        lauf.Modus = Laufmodus::Sichern;
        lauf.ausfuehren(config);
    }
    void aufraeumen() {
        lauf.Modus = Laufmodus::Aufraeumen;
        lauf.ausfuehren(config);
    }
    QList<HinweisListe::Hinweis> gezeigt() const { return hinweise.gezeigt(); }
};

TEST_F(RunDriver, ProgressRunsTheDirectoryBarFromOneTo10001PerBatch) {
    struct Schritt {
        RunProgress art;
        quint32 groesse;
        int erwartet; // -1: the bar is not touched
    };
    const Schritt schritte[] = {
        {RunProgress::Bytes, 500, -1}, // no total announced yet: nothing to divide by
        {RunProgress::TotalSize, 3000, 1},
        {RunProgress::FileStart, 10, -1},
        {RunProgress::Bytes, 1000, 3334}, // round(1000 * 10000 / 3000) + 1
        {RunProgress::TotalFiles, 2, -1},
        {RunProgress::Bytes, 2000, 10001},
        {RunProgress::BatchEnd, 0, 1},
        {RunProgress::TotalSize, 7, 1}, // a new batch starts counting afresh
        {RunProgress::Bytes, 1, 1430},
    };
    for (const Schritt& s : schritte) {
        view.Dir.clear();
        lauf.ZipEngine1Progress(s.art, s.groesse);
        // As std::vector: Qt 6.4 compares two empty QLists with memcmp on null pointers, which
        // UndefinedBehaviorSanitizer rightly stops at.
        const std::vector<int> erwartet =
            s.erwartet < 0 ? std::vector<int>{} : std::vector<int>{s.erwartet};
        EXPECT_EQ(std::vector<int>(view.Dir.begin(), view.Dir.end()), erwartet) << int(s.art);
    }
}

TEST_F(RunDriver, IncompleteConfigurationOrUnwritableTargetStartsNothing) {
    config.Zielpfad.clear();
    o.ordner("A");
    sichern();
    EXPECT_TRUE(lauf.Abbruch);
    EXPECT_EQ(gezeigt(),
              (QList<HinweisListe::Hinweis>{{"Bitte vervollständigen Sie zuerst die Konfiguration.",
                                             HinweisArt::Information}}));

    // A file where the target folder should be: the write test fails; Abbruch keeps its value.
    hinweise = HinweisListe();
    datei_schreiben(o.temp.pfad() + "datei", "x");
    config.Zielpfad = o.temp.pfad() + "datei/";
    lauf.Abbruch = false;
    sichern();
    EXPECT_FALSE(lauf.Abbruch);
    EXPECT_EQ(gezeigt(), (QList<HinweisListe::Hinweis>{
                             {"Auf das Zielverzeichnis kann nicht schreibend zugeriffen werden. ",
                              HinweisArt::Fehler}}));
    EXPECT_TRUE(zip.Jobs.isEmpty());
    EXPECT_FALSE(log_geschrieben());
    EXPECT_EQ(view.Geschlossen, 2);
}

TEST_F(RunDriver, BackupGivesEachFolderItsJobAndSkipsNoArchiveFolders) {
    FolderNode* a = o.ordner("A");
    FolderNode* b = o.ordner("A/B");
    o.baum.wirksame_einstellungen(b).InheritSettings = 0;
    b->Daten.InheritSettings = 0;
    b->Daten.NoArchive = 1;
    a->Daten.InheritSettings = 0;
    a->Daten.Compression = 4;
    config.Passwort = "geheim";
    sichern();

    ASSERT_EQ(zip.Jobs.size(), 1);
    const AddJob& job = zip.Jobs.front();
    const QByteArray pfad = o.daten + "/A/";
    EXPECT_EQ(job.RootDir, "'" + pfad + "'");
    EXPECT_EQ(job.AddCompLevel, 4);
    EXPECT_TRUE(job.AddEncrypt);
    EXPECT_EQ(job.Verschluesselungsart, Verschluesselung::Zip);
    EXPECT_EQ(zip.Passwort, "geheim");
    EXPECT_EQ(job.FSpecArgs, QList<QByteArray>{pfad + "*.*"});
    EXPECT_TRUE(job.FSpecArgsExcl.isEmpty());
    EXPECT_EQ(a->Daten.ArchiveTag.text(), "00.zip");
    EXPECT_TRUE(b->Daten.ArchiveTag.isEmpty());
    EXPECT_EQ(view.Maximum, 1); // the NoArchive folder is not counted
    EXPECT_EQ(view.Position, 1);
    EXPECT_TRUE(log_geschrieben());
    EXPECT_TRUE(gezeigt().isEmpty());
    EXPECT_EQ(view.Geschlossen, 1);
}

TEST_F(RunDriver, TheConfigurationsEncryptionMethodGoesWithEveryJob) {
    o.ordner("A");
    o.ordner("B");
    config.Passwort = "geheim";
    config.Verschluesselungsart = Verschluesselung::Aes256;
    sichern();
    ASSERT_EQ(zip.Jobs.size(), 2);
    for (const AddJob& job : std::as_const(zip.Jobs)) {
        EXPECT_TRUE(job.AddEncrypt);
        EXPECT_EQ(job.Verschluesselungsart, Verschluesselung::Aes256);
    }
}

TEST_F(RunDriver, VerificationTestsWhatThisRunWroteAndAFailureFailsTheFolder) {
    FolderNode* a = o.ordner("A");
    const Eintragsstand alt{"alt.txt", 0, 10, 1};
    const Eintragsstand geaendert{"geaendert.txt", 50, 10, 2};
    const Eintragsstand neu_geschrieben{"geaendert.txt", 100, 12, 3};
    const Eintragsstand neu{"neu.txt", 200, 5, 4};
    QList<QByteArray> geprueft_vor; // the archive as the seam saw it
    lauf.VorDerPruefung = [&](const QByteArray& archiv) { geprueft_vor.append(archiv); };

    // Off: nothing is tested.
    zip.Staende = {alt, geaendert};
    zip.StaendeNachher = {alt, neu_geschrieben, neu};
    sichern();
    EXPECT_TRUE(zip.Geprueft.isEmpty());

    // On: only the changed and the new entry are read back, after the seam.
    config.Pruefen = true;
    zip.Staende = {alt, geaendert};
    sichern();
    EXPECT_EQ(zip.Geprueft, (QList<QList<QByteArray>>{{"geaendert.txt", "neu.txt"}}));
    EXPECT_EQ(geprueft_vor, QList<QByteArray>{naming.archivdatei(a)});
    EXPECT_FALSE(lauf.fehlgeschlagen());
    EXPECT_TRUE(gezeigt().isEmpty());

    // Nothing written: nothing to read back.
    zip.Geprueft.clear();
    sichern();
    EXPECT_TRUE(zip.Geprueft.isEmpty());

    // A test that fails fails the folder, with its notice; the archive stays.
    zip.Staende = {alt};
    zip.PruefFehler = "CRC-Fehler: neu.txt";
    sichern();
    EXPECT_TRUE(lauf.fehlgeschlagen());
    EXPECT_EQ(gezeigt(),
              (QList<HinweisListe::Hinweis>{{"Fehler bei " + o.daten +
                                                 "/A: Prüfung nach dem Schreiben fehlgeschlagen: "
                                                 "CRC-Fehler: neu.txt",
                                             HinweisArt::Fehler}}));
    EXPECT_FALSE(a->Daten.ArchiveTag.isEmpty());
}

TEST_F(RunDriver, FailedFoldersEndTheRunWithOneErrorNoticeEach) {
    FolderNode* a = o.ordner("A");
    FolderNode* b = o.ordner("B");
    FolderNode* c = o.ordner("C");
    a->Daten.ArchiveTag.setText("00.zip");
    c->Daten.ArchiveTag.setText("02.zip");
    zip.Fehler.insert(naming.archivdatei(a), "Fehler - keine Archivdatei angegeben!");
    zip.Fehler.insert(naming.archivdatei(c), "Schreibfehler");
    sichern();

    EXPECT_EQ(zip.Jobs.size(), 3); // the run goes on past a failure
    EXPECT_TRUE(log_geschrieben());
    EXPECT_TRUE(lauf.fehlgeschlagen());
    EXPECT_EQ(gezeigt(), (QList<HinweisListe::Hinweis>{
                             {"Fehler bei " + o.daten + "/A: Fehler - keine Archivdatei angegeben!",
                              HinweisArt::Fehler},
                             {"Fehler bei " + o.daten + "/C: Schreibfehler", HinweisArt::Fehler}}));
    EXPECT_FALSE(b->Daten.ArchiveTag.isEmpty());
    EXPECT_TRUE(a->Daten.ArchiveTag.isEmpty()); // no archive afterwards: the tag goes
}

TEST_F(RunDriver, CancelAnswers) {
    struct Fall {
        CancelAnswer antwort;
        int jobs;
        int stopps;
        bool abgebrochen;
    };
    const Fall faelle[] = {
        {CancelAnswer::Nein, 1, 0, true},      // the current archive finishes, no further one
        {CancelAnswer::Ja, 1, 1, true},        // the library is stopped at once
        {CancelAnswer::Abbrechen, 2, 0, false} // the run goes on
    };
    o.ordner("A");
    FolderNode* b = o.ordner("B");
    for (const Fall& f : faelle) {
        zip = FakeZip();
        hinweise = HinweisListe();
        ::unlink(naming.logdatei().constData());
        zip.WaehrendDesLaufs = [&] {
            if (zip.Jobs.size() == 1)
                lauf.abbrechen(f.antwort);
        };
        // The stopped operation fails; that is the user's doing, not a failure to report.
        if (f.antwort == CancelAnswer::Ja)
            zip.Fehler.insert(o.ziel + "qib_(A)_Test00.zip", "abgebrochen");
        sichern();
        EXPECT_EQ(zip.Jobs.size(), f.jobs) << int(f.antwort);
        EXPECT_EQ(zip.Stopps, f.stopps) << int(f.antwort);
        EXPECT_EQ(lauf.Abbruch, f.abgebrochen);
        EXPECT_EQ(log_geschrieben(), !f.abgebrochen);
        const QList<HinweisListe::Hinweis> ende =
            f.abgebrochen ? QList<HinweisListe::Hinweis>{{"Der Vorgang wurde abgebrochen!",
                                                          HinweisArt::Fehler}}
                          : QList<HinweisListe::Hinweis>{};
        EXPECT_EQ(gezeigt(), ende) << int(f.antwort);
        // After a cancel the later folder is still given a tag, which goes again unused.
        if (f.abgebrochen) {
            EXPECT_TRUE(b->Daten.ArchiveTag.isEmpty());
        }
        EXPECT_EQ(view.Position, 2);
    }
}

TEST_F(RunDriver, PasswordErrorAsksWhileTheLibraryAllowsThenGivesUp) {
    QByteArray neu;
    view.Antwort = "zweites";
    lauf.ZipEngine1PasswordError(neu, 2);
    EXPECT_EQ(neu, "zweites");
    EXPECT_EQ(zip.Passwort, "zweites"); // later archives are tried with it first
    EXPECT_FALSE(lauf.Abbruch);

    view.Antwort.reset();
    neu.clear();
    lauf.ZipEngine1PasswordError(neu, 3);
    EXPECT_TRUE(neu.isEmpty());
    EXPECT_TRUE(lauf.Abbruch);
    EXPECT_EQ(zip.Stopps, 1);
    EXPECT_TRUE(gezeigt().isEmpty());

    lauf.Abbruch = false;
    lauf.ZipEngine1PasswordError(neu, 1);
    EXPECT_EQ(view.Anfragen, 2);
    EXPECT_TRUE(lauf.Abbruch);
    EXPECT_EQ(gezeigt(), (QList<HinweisListe::Hinweis>{
                             {"Das angegebene Passwort ist falsch, Verzeichnis wird nicht "
                              "wiederhergestellt.",
                              HinweisArt::Fehler}}));
}

TEST_F(RunDriver, CleanupWalkSkipsTheSubtreeOfARemovedNode) {
    // A/B/C with C the last child of B and B the last child of A, then D after A.
    o.ordner("A/B/C");
    o.ordner("D");
    ::rmdir((o.daten + "/A/B/C").constData());
    ::rmdir((o.daten + "/D").constData());
    aufraeumen();

    QList<QByteArray> namen;
    o.baum.alle_knoten([&](FolderNode* k) { namen.append(k->Caption); });
    EXPECT_FALSE(namen.contains("C"));
    EXPECT_FALSE(namen.contains("D")); // reached after C's removal in the same walk
    EXPECT_TRUE(namen.contains("B"));
    EXPECT_TRUE(namen.contains("Standardeinstellungen"));
    EXPECT_EQ(gezeigt(), (QList<HinweisListe::Hinweis>{
                             {"Die Sicherung wurde aufgeräumt.", HinweisArt::Information}}));
}

// A mount table and an fstab file of our own, and a removable-media folder below the data
// folder, so that drives can be plugged and unplugged.
struct Einhaengungen {
    QByteArray tabelle;
    QByteArray fstab;
    Einhaengepunkte punkte;

    Einhaengungen(const RunOrdner& o)
        : tabelle(o.temp.pfad() + "mounts"), fstab(o.temp.pfad() + "fstab"),
          punkte({tabelle, fstab, {o.daten + "/media"}}) {
        eintragen(tabelle, {});
        eintragen(fstab, {});
    }
    // Writes the file in the kernel's form, a blank in a path as \040.
    static void eintragen(const QByteArray& datei, const QList<QByteArray>& punkte) {
        QByteArray text = "# Kommentar\nproc /proc proc rw 0 0\n";
        for (QByteArray punkt : punkte)
            text += "/dev/sdz1 " + punkt.replace(" ", "\\040") + " ext4 rw 0 0\n";
        datei_schreiben(datei, text);
    }
};

void entfernen(const QByteArray& pfad) {
    QProcess::execute("rm", {"-rf", QString::fromUtf8(pfad)});
}

// A folder that is missing or empty only because its drive or share is not mounted keeps its
// node and its archive untouched, with one notice; a folder deleted from a drive that is there
// goes as before.
TEST_F(RunDriver, CleanupKeepsFoldersOfDrivesAndSharesThatAreNotMounted) {
    struct Fall {
        const char* name;
        const char* ordner;  // below Daten; the last folder is backed up
        const char* weg;     // deleted below Daten before the cleanup
        bool fstab;          // fstab names the first folder
        bool eingehaengt;    // the mount table names the first folder at cleanup time
        const char* hinweis; // the folder the notice names, below Daten; "" for none
    };
    const Fall faelle[] = {
        {"UnpluggedStickTakesItsFolderAlong", "media/USB Stick/Fotos", "media/USB Stick", false,
         false, "media/USB Stick"},
        {"EmptyFolderOfAShareNamedInFstab", "nas/Projekte", "nas/Projekte", true, false, "nas"},
        {"ParentMissingBelowTheMediaFolder", "media/stick/a/Fotos", "media/stick/a", false, false,
         "media/stick"},
        {"DeletedFromAMountedShare", "nas/Projekte", "nas/Projekte", true, true, ""},
        {"DeletedFromAMountedStick", "media/stick/Fotos", "media/stick/Fotos", false, true, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        RunOrdner r;
        Einhaengungen e(r);
        HinweisListe notices;
        ArchiveRun run{r.baum, regeln, zip, view, notices};
        run.Einhaengungen = &e.punkte;
        const Archivbenennung benennung{r.baum, r.ziel, "Test"};
        const QByteArray erster = r.daten + "/" + QByteArray(f.ordner).split('/').first();
        FolderNode* node = r.ordner(f.ordner);
        node->Daten.ArchiveTag.setText("00.zip");
        datei_schreiben(r.daten + "/" + f.ordner + "/foto.jpg", "jpg");
        const QByteArray archiv = benennung.archivdatei(node);
        datei_schreiben(archiv, "zip");
        const QByteArray gespeichert = (r.daten + "/" + f.ordner + "/foto.jpg").mid(1);
        zip.Eintraege = {gespeichert};
        zip.Geloescht.clear();

        if (f.fstab)
            Einhaengungen::eintragen(e.fstab, {erster});
        const QByteArray medium = r.daten + "/media/" + QByteArray(f.ordner).split('/').value(1);
        if (f.eingehaengt)
            Einhaengungen::eintragen(e.tabelle,
                                     {QByteArray(f.ordner).startsWith("media/") ? medium : erster});
        entfernen(r.daten + "/" + f.weg);
        run.Modus = Laufmodus::Aufraeumen;
        run.ausfuehren({r.ziel, "Test", {}, {}});

        const bool bleibt = *f.hinweis != 0;
        bool imBaum = false;
        r.baum.alle_knoten([&](FolderNode* k) { imBaum = imBaum || k == node; });
        EXPECT_EQ(imBaum, bleibt);
        EXPECT_EQ(existiert(archiv), bleibt);
        EXPECT_TRUE(zip.Geloescht.isEmpty());
        QList<HinweisListe::Hinweis> erwartet;
        if (bleibt)
            erwartet.append(
                {r.daten + "/" + f.hinweis + " ist nicht erreichbar", HinweisArt::Warnung});
        erwartet.append({"Die Sicherung wurde aufgeräumt.", HinweisArt::Information});
        EXPECT_EQ(notices.gezeigt(), erwartet);
    }
}

// This platform's file system, except that one folder cannot be read: what lies in it cannot
// be looked at (as for a user without the permission; the tests may run as root).
class GesperrterOrdner final : public Dateisystem {
public:
    explicit GesperrterOrdner(QByteArray ordner) : Gesperrt(std::move(ordner)) {}
    void eintraege_lesen(const QByteArray& ordner,
                         const std::function<void(const Verzeichniseintrag&)>& je) const override {
        if (!gesperrt(ordner))
            echt().eintraege_lesen(ordner, je);
    }
    bool ordner_existiert(const QByteArray& pfad) const override {
        return !darin(pfad) && echt().ordner_existiert(pfad);
    }
    bool datei_existiert(const QByteArray& pfad) const override {
        return !darin(pfad) && echt().datei_existiert(pfad);
    }
    Ordnerinhalt ordnerinhalt(const QByteArray& pfad) const override {
        return gesperrt(pfad) ? Ordnerinhalt::Unlesbar : echt().ordnerinhalt(pfad);
    }

private:
    bool gesperrt(const QByteArray& pfad) const {
        return PathStyle::posix().liegt_in(pfad, Gesperrt) &&
               PathStyle::posix().liegt_in(Gesperrt, pfad);
    }
    bool darin(const QByteArray& pfad) const {
        return PathStyle::posix().liegt_in(pfad, Gesperrt) && !gesperrt(pfad);
    }
    QByteArray Gesperrt;
};

TEST_F(RunDriver, CleanupKeepsAFolderThatCannotBeReadAndEverythingBelowIt) {
    const QByteArray a = o.daten + "/A";
    ordner_anlegen(a);
    ordner_anlegen(a + "/B");
    datei_schreiben(a + "/B/b.txt", "b");
    const GesperrterOrdner dateisystem(a);
    FolderTree baum(PathStyle::posix(), &dateisystem);
    baum.standard_anlegen();
    FolderNode* knotenA = baum.pfad_einfuegen(a);
    FolderNode* knotenB = baum.knoten_anhaengen(knotenA, "B");
    baum.knotendaten_anlegen(knotenB, true, false);
    const Archivbenennung benennung(baum, o.ziel, "Test");
    knotenA->Daten.ArchiveTag.setText("00.zip");
    knotenB->Daten.ArchiveTag.setText("01.zip");
    for (const FolderNode* k : {knotenA, knotenB})
        datei_schreiben(benennung.archivdatei(k), "zip");
    zip.Eintraege = {(a + "/x.txt").mid(1)};

    ArchiveRun run{baum, regeln, zip, view, hinweise};
    run.ausfuehren(config);

    EXPECT_TRUE(existiert(benennung.archivdatei(knotenA)));
    EXPECT_TRUE(existiert(benennung.archivdatei(knotenB)));
    EXPECT_EQ(knotenA->childCount(), 1);
    EXPECT_TRUE(zip.Geloescht.isEmpty());
    EXPECT_EQ(gezeigt(), (QList<HinweisListe::Hinweis>{
                             {a + " ist nicht erreichbar", HinweisArt::Warnung},
                             {"Die Sicherung wurde aufgeräumt.", HinweisArt::Information}}));
}

TEST_F(RunDriver, CleanupListsEntriesWhoseFileIsGone) {
    FolderNode* a = o.ordner("A");
    a->Daten.ArchiveTag.setText("00.zip");
    datei_schreiben(o.daten + "/A/bleibt.txt", "x");
    zip.Eintraege = {"A/bleibt.txt", "A/weg.txt", "A/unter/", "bleibt.txt"};
    aufraeumen();
    EXPECT_EQ(zip.Geloescht, (QList<QByteArray>{"A/weg.txt", "A/unter/"}));
    EXPECT_EQ(zip.Archiv, naming.archivdatei(a));
}

// File names that are ordinary on this platform but were once taken apart at ":" or "\\".
const QByteArray besondereNamen[] = {"Treffen 10:30.txt",
                                     "a\\b.txt",
                                     "  mit Blanks  .txt",
                                     "Übergrößen-Maß.txt",
                                     "roh-\xff\xfe-bytes.txt",
                                     "-fängt mit Strich an",
                                     "c:d\\e:f"};

TEST_F(RunDriver, CleanupComparesNamesByTheSeparatorOfThePathStyleOnly) {
    FolderNode* a = o.ordner("A");
    a->Daten.ArchiveTag.setText("00.zip");
    const QByteArray gespeichert = (o.daten + "/A/").mid(1);
    QList<QByteArray> weg;
    for (const QByteArray& name : besondereNamen) {
        datei_schreiben(o.daten + "/A/" + name, "da");
        zip.Eintraege.append(gespeichert + name);
        // The same name once more, with a character that makes it a file that is gone.
        zip.Eintraege.append(gespeichert + name + "~");
        weg.append(gespeichert + name + "~");
    }
    aufraeumen();
    ASSERT_EQ(zip.Geloescht.size(), weg.size());
    EXPECT_EQ(zip.Geloescht, weg);
}

TEST_F(RunDriver, RestoreTakesOnlyQibArchivesAndStopsExtractingAfterAWrongPassword) {
    for (const char* name :
         {"qib_(A)_x00.zip", "QIB_(B)_x00.zip", "log_x.txt", "qib_(C)_x01.zip", "qib_(D)_x02.zip"})
        datei_schreiben(o.ziel + name, "zip");
    o.ordner("A");
    zip.WaehrendDesLaufs = [&] {
        if (zip.Extrahiert.size() == 1) {
            QByteArray neu;
            lauf.ZipEngine1PasswordError(neu, 0);
        }
    };
    lauf.Modus = Laufmodus::Wiederherstellen;
    lauf.ausfuehren(config);

    EXPECT_EQ(view.Maximum, 3);
    EXPECT_EQ(view.Position, 3); // every archive is still shown and counted
    ASSERT_EQ(zip.Extrahiert.size(), 1);
    EXPECT_EQ(zip.Extrahiert.front(), config.Basispfad + "|" + config.Basispfad + "/");
    EXPECT_TRUE(zip.Archive.front().startsWith(o.ziel + "qib_"));
    ASSERT_EQ(gezeigt().size(), 2);
    EXPECT_EQ(gezeigt().last(),
              (HinweisListe::Hinweis{"Der Vorgang wurde abgebrochen!", HinweisArt::Fehler}));
}

TEST_F(RunDriver, LogFailureReportsAndKeepsTheWindowOpen) {
    o.ordner("A");
    ordner_anlegen(naming.logdatei()); // a folder where the log should go
    sichern();
    EXPECT_TRUE(view.Bericht.contains(naming.logdatei())) << view.Bericht.constData();
    EXPECT_EQ(view.Geschlossen, 0);
    EXPECT_TRUE(gezeigt().isEmpty());
    EXPECT_TRUE(lauf.fehlgeschlagen());
}

TEST_F(RunDriver, UnattendedLogFailureIsANoticeAndTheWindowCloses) {
    o.ordner("A");
    ordner_anlegen(naming.logdatei());
    lauf.Unbeaufsichtigt = true;
    sichern();
    EXPECT_TRUE(view.Bericht.isEmpty()) << "no message box that waits for a click";
    EXPECT_EQ(view.Geschlossen, 1);
    ASSERT_EQ(gezeigt().size(), 1);
    EXPECT_EQ(gezeigt().front().Art, HinweisArt::Fehler);
    EXPECT_TRUE(gezeigt().front().Text.startsWith("Fehler bei " + naming.logdatei() + ": "));
}

TEST_F(RunDriver, LoescheArchiveCoversTheWholeTreeAndEmptiesEveryTag) {
    FolderNode* a = o.ordner("A/B");
    o.ordner("C");
    int n = 0;
    o.baum.alle_knoten([&](FolderNode* k) {
        k->Daten.ArchiveTag.setText("0" + QByteArray::number(n++) + ".zip");
        datei_schreiben(naming.archivdatei(k), "zip");
    });
    datei_schreiben(naming.logdatei(), "log");
    const QByteArray standardArchiv = naming.archivdatei(o.baum.standard_eintrag());
    loesche_archive(o.baum, naming, o.baum.topLevel().front().get());

    o.baum.alle_knoten([&](FolderNode* k) { EXPECT_TRUE(k->Daten.ArchiveTag.isEmpty()); });
    EXPECT_EQ(o.temp.eintraege().size(), 2);
    EXPECT_TRUE(existiert(naming.logdatei()));
    EXPECT_TRUE(existiert(standardArchiv)); // the default entry names no archive of its own
    EXPECT_FALSE(existiert(naming.archivdatei(a)));
}

} // namespace
