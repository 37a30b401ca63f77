// Guards the help: a topic opens its page from the help folder, only plain page names are
// opened, nothing happens without the folder; the contents open index.htm, or, without the
// folder, the question offers the download page.
#include "platform/Hilfe.h"

#include "platform/ScriptedDialogs.h"
#include "support/TempOrdner.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace qib;

// The help folder lies in a temporary folder and is not made until ordner_anlegen. Oeffnen records
// URLs instead of starting a browser, and the scripted dialogs catch any question.
struct HilfeTest : ::testing::Test {
    qibtest::TempOrdner temp;
    ScriptedDialogs dialoge;
    Hilfe hilfe;
    QStringList geoeffnet;
    void SetUp() override {
        hilfe.Ordner = temp.pfad() + "hilfe/";
        hilfe.Oeffnen = [this](const QUrl& adresse) {
            geoeffnet << adresse.toString();
            return true;
        };
    }
    void ordner_anlegen() { QDir().mkpath(QString::fromUtf8(hilfe.Ordner)); }
    QString seite(const char* name) const {
        return QUrl::fromLocalFile(QString::fromUtf8(hilfe.Ordner) + name).toString();
    }
};

// Before the folder exists a topic opens nothing. After that, only a plain page name ending in
// .htm is opened.
TEST_F(HilfeTest, TopicsOpenTheirPageOnlyWhenTheHelpIsThere) {
    hilfe.thema("ziel_password.htm");
    EXPECT_TRUE(geoeffnet.isEmpty());
    ordner_anlegen();
    hilfe.thema("ziel_password.htm");
    // Refused names: a parent path, an absolute path, a web address, another extension, an
    // extension alone, and a bare anchor.
    for (const char* fremd :
         {"../etc.htm", "/etc/passwd", "https://example.org/x.htm", "index.html", ".htm", "#"})
        hilfe.thema(fremd);
    EXPECT_EQ(geoeffnet, QStringList{seite("ziel_password.htm")});
    EXPECT_TRUE(dialoge.protokoll().isEmpty());
}

// Without the folder, the contents ask a question: Nein opens nothing, Ja opens the download page,
// and both questions are logged.
TEST_F(HilfeTest, ContentsOpenTheStartPageOrAskForTheDownload) {
    dialoge.antwort(Knopf::Nein);
    hilfe.inhalt(nullptr);
    EXPECT_TRUE(geoeffnet.isEmpty());
    dialoge.antwort(Knopf::Ja);
    hilfe.inhalt(nullptr);
    EXPECT_EQ(geoeffnet, QStringList{Hilfe::Downloadseite});
    EXPECT_EQ(dialoge.protokoll(), QStringList(2, "nachricht: " + Hilfe::Frage()));
    EXPECT_EQ(Hilfe::Frage(),
              QString::fromUtf8("Auf ihrem Systen kann die HTML-Hilfe nicht angezeigt werden. Sie "
                                "benötigen ein Update von Microsoft.\r\rSoll der Browser die "
                                "Downloadseite öffnen? (Sie benötigen den \"Help Viewer\", "
                                "Hhupd.exe)"));

    // With the folder present, the contents open index.htm and ask nothing.
    geoeffnet.clear();
    ordner_anlegen();
    hilfe.inhalt(nullptr);
    EXPECT_EQ(geoeffnet, QStringList{seite("index.htm")});
}

// A relative link is routed to the help page. A web link on a label that opens external links is
// left to the label, so only one URL is recorded.
TEST_F(HilfeTest, LabelLinksAreRoutedButWebLinksAreLeftAlone) {
    ordner_anlegen();
    QLabel verweis("<a href=\"optionen_start.htm\">Hilfe</a>");
    QLabel web("<a href=\"https://example.org/\">Web</a>");
    web.setOpenExternalLinks(true);
    hilfe.verweis_verbinden(&verweis);
    hilfe.verweis_verbinden(&web);
    emit verweis.linkActivated("optionen_start.htm");
    emit web.linkActivated("https://example.org/");
    EXPECT_EQ(geoeffnet, QStringList{seite("optionen_start.htm")});
}

// When Oeffnen fails, Melden gets a warning naming the full page path. This happens for a label
// link as well as for the contents' start page.
TEST_F(HilfeTest, APageNoBrowserOpensIsNamedInAWarning) {
    ordner_anlegen();
    QList<std::pair<QByteArray, HinweisArt>> hinweise;
    hilfe.Melden = [&](const QByteArray& text, HinweisArt kind) { hinweise.append({text, kind}); };
    hilfe.Oeffnen = [](const QUrl&) { return false; };
    QLabel verweis("<a href=\"sichern.htm\">Hilfe</a>");
    hilfe.verweis_verbinden(&verweis);
    emit verweis.linkActivated("sichern.htm");
    hilfe.inhalt(nullptr);
    const QList<std::pair<QByteArray, HinweisArt>> erwartet{
        {Hilfe::nicht_geoeffnet(hilfe.Ordner + "sichern.htm"), HinweisArt::Warnung},
        {Hilfe::nicht_geoeffnet(hilfe.Ordner + "index.htm"), HinweisArt::Warnung}};
    EXPECT_EQ(hinweise, erwartet);
    EXPECT_TRUE(hinweise[0].first.contains(hilfe.Ordner + "sichern.htm"));
}

// F1 is caught on the window. With a visible label holding a help link, its page opens; once that
// label is hidden, F1 falls back to index.htm. The label hidden from the start is never used.
TEST_F(HilfeTest, F1OpensTheVisibleLinksTopicElseTheContents) {
    ordner_anlegen();
    QWidget fenster;
    auto* verborgen = new QLabel("<a href=\"grenzen.htm\">Hilfe</a>", &fenster);
    auto* sichtbar = new QLabel("Siehe <a href=\"sichern.htm\">Hilfe</a>", &fenster);
    sichtbar->move(0, 30);
    hilfe.taste_f1(&fenster);
    fenster.show();
    verborgen->hide();
    // Key clicks reach the window only after it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    QTest::keyClick(&fenster, Qt::Key_F1);
    sichtbar->hide();
    QTest::keyClick(&fenster, Qt::Key_F1);
    EXPECT_EQ(geoeffnet, (QStringList{seite("sichern.htm"), seite("index.htm")}));
}

} // namespace
