// Guards the run window itself: its controls, the start at activation and the self-posted
// close, the cancel dialog's text and answers while a run is going, the shortened paths.

#include "archive/frmArchive.h"
#include "password/frmPassReq.h"
#include "platform/ScriptedDialogs.h"
#include "support/RunFixture.h"
#include "zip/TZipEngine.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace qib;
using namespace qibtest;

namespace {

// Each test builds a fresh fixture. Members are built in declaration order, so the run window
// receives a tree, rule list and notice list that already exist.
struct RunWindow : ::testing::Test {
    RunOrdner o;
    TSonderregelListe regeln;
    HinweisListe hinweise;
    TfrmPassReq passReq;
    TfrmArchive fenster{o.baum, regeln, hinweise};
    ScriptedDialogs dialogs;

    RunWindow() {
        // The window gets the fixture's own password dialog. Its settings callback points the run
        // at the Z/ target folder under the name "Test" and leaves the other two fields empty.
        fenster.frmPassReq = &passReq;
        fenster.Einstellungen = [this] { return RunConfig{o.ziel, "Test", {}, {}}; };
    }
    // Looks a child widget up by its object name; findChild returns null when no child of that
    // type and name exists.
    template <typename T> T* kind(const char* name) { return fenster.findChild<T*>(name); }
    // A cleanup run, which needs no zip library for folders without archives.
    void aufraeumen() {
        fenster.Lauf().Modus = Laufmodus::Aufraeumen;
        // Each run starts with the overall bar back at 10001. waehrend_des_laufs uses that value
        // as a marker, so a second run in the same test must also reset it before its timer can
        // wait again.
        kind<QProgressBar>("pbArchiveEntire")->setMaximum(10001);
        fenster.exec();
    }
    // Does the action once while the run walks the tree, at one of its points where pending
    // events are processed (the count pass has then set the overall bar's maximum).
    void waehrend_des_laufs(std::function<void()> aktion) {
        // The timer is a child of the window, so it dies with it. A zero interval fires on every
        // pass of the modal loop that exec starts.
        auto* timer = new QTimer(&fenster);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, aktion] {
            // While the maximum is still 10001, the count pass has not run yet, so the timer keeps
            // waiting.
            if (kind<QProgressBar>("pbArchiveEntire")->maximum() == 10001)
                return;
            // deleteLater only takes effect once control is back in the event loop, so the timer
            // and the captured action stay valid while aktion runs. stop keeps it from firing a
            // second time.
            timer->deleteLater();
            timer->stop();
            aktion();
        });
        timer->start(0);
    }
    int knoten_ausser_standard() const {
        // Starts at -1 so that the default entry made by standard_anlegen is not counted. A tree
        // holding only that entry gives 0.
        int n = -1;
        o.baum.alle_knoten([&n](FolderNode*) { ++n; });
        return n;
    }
};

TEST_F(RunWindow, ShowsItsControlsAsDesigned) {
    EXPECT_EQ(fenster.windowTitle(), "Sicherung");
    // 478 x 194, or larger where its fonts need it; never smaller.
    EXPECT_EQ(fenster.width(), 478);
    EXPECT_GE(fenster.height(), 194);
    EXPECT_GE(fenster.height(), fenster.sizeHint().height());
    EXPECT_EQ(kind<QLabel>("lbDescrib")->text(), "Initialisiere...");
    EXPECT_EQ(kind<QLabel>("lbActions")->text(), "");
    EXPECT_EQ(kind<QLabel>("lbProgressDir")->text(), "Verzeichnisfortschritt:");
    EXPECT_EQ(kind<QLabel>("lbProgressEntire")->text(), "Gesamtfortschritt:");
    EXPECT_EQ(kind<QPushButton>("Button1")->text(), "&Abbrechen");
    for (const char* name : {"pbArchiveDir", "pbArchiveEntire"}) {
        EXPECT_EQ(kind<QProgressBar>(name)->minimum(), 0);
        EXPECT_EQ(kind<QProgressBar>(name)->maximum(), 10001);
    }
    // The engine's flags, password request count and stored suffixes are checked right after
    // construction, before any run.
    const TZipEngine& engine = fenster.ZipEngine1();
    EXPECT_TRUE(engine.Unattended);
    EXPECT_EQ(engine.PasswordReqCount(), 2u);
    EXPECT_EQ(engine.AddOptions,
              TAddOptions(AddDirNames) | AddUpdate | AddHiddenFiles | AddSeparateDirs);
    EXPECT_EQ(engine.ExtrOptions, TExtrOptions(ExtrDirNames));
    EXPECT_EQ(engine.storeSuffixText(),
              ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar");
}

TEST_F(RunWindow, RunsOnceWhenShownAndClosesItselfAtTheEnd) {
    o.ordner("A");
    o.ordner("B");
    aufraeumen();
    // exec has returned and the window is hidden, so the run closed the window by itself.
    EXPECT_FALSE(fenster.isVisible());
    // A cleanup counts every node but the default entry, but steps on for folders only.
    EXPECT_EQ(kind<QProgressBar>("pbArchiveEntire")->maximum(), knoten_ausser_standard());
    // The value 2 is one step for each of the folders A and B, while the maximum counts every
    // node.
    EXPECT_EQ(kind<QProgressBar>("pbArchiveEntire")->value(), 2);
    EXPECT_EQ(hinweise.gezeigt(), (QList<HinweisListe::Hinweis>{{"Die Sicherung wurde aufgeräumt.",
                                                                 HinweisArt::Information}}));

    // A second showing runs again.
    aufraeumen();
    // hinweise is not cleared between the two runs, so a second notice shows that the second
    // showing really ran.
    EXPECT_EQ(hinweise.gezeigt().size(), 2);
}

TEST_F(RunWindow, CancelDialogAsksWithItsExactTextAndItsAnswerStopsTheRun) {
    // Twenty folders give the walk enough points for the timer's click to land while the run is
    // still going.
    for (int i = 0; i < 20; ++i)
        o.ordner("Ordner" + QByteArray::number(i));
    struct Fall {
        Knopf antwort;
        bool abgebrochen;
    };
    // In the cancel question, Abbrechen lets the run continue to its normal end. Nein and Ja both
    // stop it.
    for (const Fall f :
         {Fall{Knopf::Abbrechen, false}, Fall{Knopf::Nein, true}, Fall{Knopf::Ja, true}}) {
        // Clears the dialog log and the notices for each case, so the checks see only this round's
        // question and closing notice.
        dialogs.protokoll_leeren();
        hinweise = HinweisListe();
        dialogs.antwort(f.antwort);
        waehrend_des_laufs([this] { kind<QPushButton>("Button1")->click(); });
        aufraeumen();
        EXPECT_EQ(dialogs.protokoll(),
                  QStringList{"nachricht: " + QString::fromUtf8(TfrmArchive::AbbruchFrage)});
        EXPECT_EQ(fenster.Lauf().Abbruch, f.abgebrochen);
        const QByteArray ende =
            f.abgebrochen ? "Der Vorgang wurde abgebrochen!" : "Die Sicherung wurde aufgeräumt.";
        ASSERT_EQ(hinweise.gezeigt().size(), 1);
        EXPECT_EQ(hinweise.gezeigt().front().Text, ende);
    }
    // Only the opening of the question is pinned here, including its two "\r" characters.
    EXPECT_TRUE(QByteArray(TfrmArchive::AbbruchFrage)
                    .startsWith("Wollen Sie den Vorgang SOFORT "
                                "abbrechen?\r\rWenn Sie"));
}

TEST_F(RunWindow, LongPathsAreShortenedInTheMiddleTo280Pixels) {
    // Builds twelve nested folders but inserts only the deepest path, without reading subfolders.
    // The label then shows one long path.
    QByteArray pfad = o.daten;
    for (int i = 0; i < 12; ++i) {
        pfad += "/Unterordner" + QByteArray::number(i);
        ordner_anlegen(pfad);
    }
    o.baum.pfad_einfuegen(pfad);
    aufraeumen();
    const QString shown = kind<QLabel>("lbActions")->text();
    // U+2026 is the ellipsis character, which appears where the middle of the path was cut out.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("Unterordner11/")) << shown.toStdString();
    // Measured with the application font, the same font the label is laid out with in the test.
    EXPECT_LE(QFontMetrics(QApplication::font()).horizontalAdvance(shown), 280);
}

TEST_F(RunWindow, IgnoresClosingWhileARunIsGoing) {
    o.ordner("A");
    // The visibility is captured during the run, because after exec the window has closed itself
    // anyway.
    bool offen = false;
    waehrend_des_laufs([&] {
        fenster.close();
        offen = fenster.isVisible();
    });
    aufraeumen();
    EXPECT_TRUE(offen);
    EXPECT_FALSE(fenster.isVisible());
}

} // namespace
