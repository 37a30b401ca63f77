// Guards the update check of the running program against a small HTTP server on 127.0.0.1 that
// the test starts: the request line and headers, each kind of reply in Tfrmupdate, the two
// notices for a missing server and for an error status, the last-check rules with a set clock,
// and the refusal of a download address that is not http or https.
#include "config/DatumZeit.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "platform/ScriptedDialogs.h"
#include "support/TempOrdner.h"
#include "update/Onlineupdate.h"
#include "update/frmupdate.h"
#include "update/frmupdateask.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace qib;

// Answers every request with one status and body, and keeps the request heads.
class LokalerServer final : public QObject {
public:
    // Port 0 lets the system pick a free port; host() reads it back so the program can be pointed
    // at this server through QIB_UPDATE_HOST.
    LokalerServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, &LokalerServer::annehmen);
    }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(server_.serverPort()); }

    // Status and body used for every reply; tests change them between checks.
    QByteArray Status = "200 OK";
    QByteArray Body;
    // Each entry is one request head without the blank line that ends it, in the order received.
    QList<QByteArray> Anfragen;

private:
    void annehmen() {
        // Takes every pending connection, since one newConnection signal can stand for several.
        while (QTcpSocket* verbindung = server_.nextPendingConnection()) {
            connect(verbindung, &QTcpSocket::readyRead, this, [this, verbindung] {
                // Bytes are collected per socket because a head can arrive over several readyRead
                // calls; nothing is answered until the blank line has come.
                QByteArray& gelesen = puffer_[verbindung];
                gelesen += verbindung->readAll();
                const qsizetype ende = gelesen.indexOf("\r\n\r\n");
                if (ende < 0)
                    return;
                // The head is kept without its closing CRLF pair, so splitting it at '\n' leaves
                // '\r' at the end of each line but the last.
                Anfragen << gelesen.left(ende);
                // Content-Length and Connection: close tell the client where the body ends; the
                // socket is then closed from this side.
                verbindung->write(
                    "HTTP/1.1 " + Status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                    QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
                verbindung->disconnectFromHost();
            });
        }
    }
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> puffer_;
};

// What Tfrmupdate showed.
struct Anzeige {
    // Text of the label naming the kind of reply, the installed and new versions, the memo, the
    // object name of the focused widget, and whether the download button was enabled.
    QString was, installiert, neu, memo, fokus;
    bool download = false;
};

class Update : public ::testing::Test {
protected:
    // Keeps the old environment values for TearDown, points the update check at the local server
    // and the program folder at the temporary one, and clears stored settings so every test starts
    // without them.
    void SetUp() override {
        vorherHost = qgetenv("QIB_UPDATE_HOST");
        vorherOrdner = qgetenv("QIB_PROGRAMMORDNER");
        qputenv("QIB_UPDATE_HOST", server.host());
        qputenv("QIB_PROGRAMMORDNER", ordner.pfad());
        QSettings("Morvane", "QIBArchiver").clear();
        // The check's clock returns the member jetzt, so a test moves time just by changing it.
        pruefung().Jetzt = [this] { return jetzt; };
        // Download addresses are recorded instead of opened.
        fenster.frmupdate->UrlOeffnen = [this](const QUrl& url) { geoeffnet << url.toString(); };
    }
    void TearDown() override {
        qputenv("QIB_UPDATE_HOST", vorherHost);
        qputenv("QIB_PROGRAMMORDNER", vorherOrdner);
        QSettings("Morvane", "QIBArchiver").clear();
    }
    // Both the check and the state holding LastUpdate sit inside the main form; tests read and set
    // the last-check time through letzte().
    Updatepruefung& pruefung() { return form.Aktualisierung().pruefung(); }
    double& letzte() { return form.zustand().LastUpdate; }

    void fragen_antworten(Tfrmupdateask::Ergebnis antwort) {
        // Each bei_modal call answers the next modal dialog in turn, as the protocol checks show;
        // this one gives the question window the chosen answer.
        dialoge.bei_modal([antwort](QDialog&) { return int(antwort); });
    }
    // Notes what Tfrmupdate shows; danach may press its buttons.
    void ergebnis_merken(std::function<void(Tfrmupdate&)> danach = {}) {
        // The values are read before danach runs, so a click made there does not change what is
        // noted; the window is then closed with Accepted.
        dialoge.bei_modal([this, danach](QDialog& d) {
            auto& f = dynamic_cast<Tfrmupdate&>(d);
            anzeige = {f.lbwhat->text(),
                       f.lbactual->text(),
                       f.lbnew->text(),
                       f.Memo1->toPlainText(),
                       f.focusWidget() ? f.focusWidget()->objectName() : QString(),
                       f.btndown->isEnabled()};
            if (danach)
                danach(f);
            return int(QDialog::Accepted);
        });
    }
    void pruefen_von_hand(const QByteArray& body) {
        server.Body = body;
        fragen_antworten(Tfrmupdateask::JetztSuchen);
        ergebnis_merken();
        // Button8 starts the check by hand, which asks first even within 30 days.
        form.Button8->click();
    }

    // Members are built in declaration order: the server already listens when SetUp reads its
    // host, and form refers into fenster, so it must stay after fenster.
    LokalerServer server;
    qibtest::TempOrdner ordner;
    QByteArray vorherHost, vorherOrdner;
    ScriptedDialogs dialoge;
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    double jetzt = 46000.5;
    Anzeige anzeige;
    QStringList geoeffnet;
    const QString installiert = QString::fromUtf8(installierte_version());
};

TEST_F(Update, TheRequestAndAnUpdateWithQuotedItems) {
    // Three days after the last check, a check by hand still runs.
    letzte() = jetzt - 3;
    server.Body =
        "UPDATE|1.0.4.530|\"http://127.0.0.1/qib/setup.exe\"|\"Neue Funktionen, schneller\"|"
        "\"Fehler \"\"behoben\"\"\"";
    fragen_antworten(Tfrmupdateask::JetztSuchen);
    ergebnis_merken([](Tfrmupdate& f) { f.btndown->click(); });
    form.Button8->click();

    ASSERT_EQ(server.Anfragen.size(), 1);
    // The request line, the host, the two values the server expects and nothing else (no
    // Accept-Language that would tell the server more than the version).
    EXPECT_EQ(server.Anfragen[0].split('\n'),
              (QList<QByteArray>{
                  "GET /qib/get_version.php?major=1&build=" + build_nummer(installierte_version()) +
                      " HTTP/1.0\r",
                  "Host: " + server.host() + "\r", "User-Agent: Mozilla/3.0 (compatible)\r",
                  "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"}));

    EXPECT_EQ(anzeige.was, "Es ist eine neue Version verfügbar!");
    EXPECT_EQ(anzeige.installiert, installiert);
    EXPECT_EQ(anzeige.neu, "1.0.4.530");
    // Quoted items keep their blanks and commas, doubled quotes become one, and each item after
    // the address becomes one memo line.
    EXPECT_EQ(anzeige.memo, "Neue Funktionen, schneller\nFehler \"behoben\"");
    EXPECT_TRUE(anzeige.download);
    EXPECT_EQ(anzeige.fokus, "btndown");
    // Clicking download passed the address once to the recorder set in SetUp.
    EXPECT_EQ(geoeffnet, QStringList{"http://127.0.0.1/qib/setup.exe"});
    // A completed check by hand sets the last-check time to now.
    EXPECT_EQ(letzte(), jetzt);
    EXPECT_EQ(dialoge.protokoll(),
              (QStringList{"modal: frmupdateask",
                           "modal: frmupdate Es ist eine neue Version verfügbar!"}));
}

TEST_F(Update, UnquotedInformationShowsOneWordPerLine) {
    pruefen_von_hand("UPDATE|1.0.4.530|http://127.0.0.1/dl|Neue Funktionen\r\n");
    // Unquoted, the item falls apart at the blank and the trailing line end is dropped, giving one
    // word per line.
    EXPECT_EQ(anzeige.memo, "Neue\nFunktionen");
}

TEST_F(Update, NoUpdate) {
    pruefen_von_hand("NOUPDATE");
    EXPECT_EQ(anzeige.was, "Sie haben bereits die aktuellste Version installiert!");
    EXPECT_EQ(anzeige.installiert, installiert);
    // With no update, the new-version label repeats the installed version.
    EXPECT_EQ(anzeige.neu, installiert);
    EXPECT_EQ(anzeige.memo, "Keine neue Version verfügbar.");
    EXPECT_FALSE(anzeige.download);
    EXPECT_EQ(anzeige.fokus, "btnClose");
}

TEST_F(Update, OtherTextIsInformationAndLeavesNoOldDownloadUsable) {
    // The first reply enables the download button; the information reply after it must disable the
    // button again, so the older address can no longer be opened.
    pruefen_von_hand("UPDATE|1.0.4.530|http://127.0.0.1/dl");
    ASSERT_TRUE(anzeige.download);
    pruefen_von_hand("Wartung bis Montag");
    EXPECT_EQ(anzeige.was, "Bitte lesen Sie die folgende Information:");
    EXPECT_EQ(anzeige.neu, installiert);
    EXPECT_EQ(anzeige.memo, "Wartung\nbis\nMontag");
    EXPECT_FALSE(anzeige.download);
    EXPECT_EQ(anzeige.fokus, "btnClose");
}

TEST_F(Update, AnErrorStatusOrNoServerGiveTheTwoNotices) {
    const QString hinweise =
        "modal: noticeForm [2] Es konnte keine Verbindung zur Website aufgebaut werden. | "
        "[2] Bitte überprüfen Sie die Internetverbindung.";
    // The 404 comes with a body that would read as an update; the body must be ignored and the
    // notices shown instead.
    server.Status = "404 Not Found";
    server.Body = "UPDATE|9.9.9.9|http://127.0.0.1/";
    fragen_antworten(Tfrmupdateask::JetztSuchen);
    // Answers the notice dialog.
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    form.pruefe_update(true);
    EXPECT_EQ(dialoge.protokoll(), (QStringList{"modal: frmupdateask", hinweise}));
    // The check counts as made: no new automatic question for 30 days.
    EXPECT_EQ(letzte(), jetzt);

    // A port where nobody listens.
    dialoge.protokoll_leeren();
    quint16 frei;
    {
        // The listener closes at the end of this block, leaving a port that was just free and now
        // has nobody listening.
        QTcpServer kurz;
        kurz.listen(QHostAddress::LocalHost, 0);
        frei = kurz.serverPort();
    }
    // TearDown restores the saved host, so this change does not reach other tests.
    qputenv("QIB_UPDATE_HOST", "127.0.0.1:" + QByteArray::number(frei));
    fragen_antworten(Tfrmupdateask::JetztSuchen);
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    form.pruefe_update(true);
    EXPECT_EQ(dialoge.protokoll(), (QStringList{"modal: frmupdateask", hinweise}));
}

TEST_F(Update, TheAutomaticCheckWaitsForTheShownWindow) {
    // A server that takes the connection and never answers; it notes whether the main window
    // was on the screen when the request came, then lets the request fail.
    QTcpServer stumm;
    // A plain QTcpServer rather than LokalerServer, because this one must never reply.
    stumm.listen(QHostAddress::LocalHost, 0);
    qputenv("QIB_UPDATE_HOST", "127.0.0.1:" + QByteArray::number(stumm.serverPort()));
    bool sichtbarBeiAnfrage = false;
    QObject::connect(&stumm, &QTcpServer::newConnection, &stumm, [&] {
        sichtbarBeiAnfrage = form.windowHandle()->isExposed();
        // Closing after 200 ms, with the socket as context object, makes the request fail so that
        // the notice appears.
        QTimer::singleShot(200, stumm.nextPendingConnection(), &QTcpSocket::close);
    });
    // Due: the last check (now, as user.ini has none) is 40 days before the clock.
    jetzt = zu_tdatetime(QDateTime::currentDateTime()) + 40;
    // The new configuration's wizard, closed, comes with the show itself.
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); });
    fragen_antworten(Tfrmupdateask::JetztSuchen);
    // The third answer closes the connection-failure notice.
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });

    form.show();
    // Right after show only the wizard has appeared, so the question must come later, once the
    // window is on screen.
    EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmWizard"})
        << "the update check asked before the window was shown";
    // Waits up to 100 × 50 ms, five seconds in all, for the question and the notice.
    for (int i = 0; i < 100 && dialoge.protokoll().size() < 3; ++i)
        QTest::qWait(50);
    EXPECT_EQ(dialoge.protokoll().value(1), "modal: frmupdateask");
    EXPECT_TRUE(dialoge.protokoll().value(2).contains("Es konnte keine Verbindung"));
    // The request itself arrived while the window was exposed.
    EXPECT_TRUE(sichtbarBeiAnfrage);
}

TEST_F(Update, TheThirtyDayRuleAtStart) {
    // 29 days: no question at start, but "&Öffnen" still asks.
    letzte() = jetzt - 29;
    form.pruefe_update(false);
    // Within 30 days the automatic check shows nothing at all.
    EXPECT_TRUE(dialoge.protokoll().isEmpty());
    fragen_antworten(Tfrmupdateask::SpaeterSuchen);
    form.Button8->click();
    EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmupdateask"});

    // 31 days: asked, unless started with an argument. "Später suchen" sends nothing and waits 30
    // days.
    dialoge.protokoll_leeren();
    letzte() = jetzt - 31;
    // A start argument suppresses the automatic question even though it is due.
    form.zustand().Argument1 = "/archive";
    form.pruefe_update(false);
    EXPECT_TRUE(dialoge.protokoll().isEmpty());
    form.zustand().Argument1.clear();
    fragen_antworten(Tfrmupdateask::SpaeterSuchen);
    form.pruefe_update(false);
    EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmupdateask"});
    // "Später suchen" still sets the last-check time to now, which is what holds the next question
    // off for 30 days.
    EXPECT_EQ(letzte(), jetzt);
    // No request reached the server anywhere in this test.
    EXPECT_TRUE(server.Anfragen.isEmpty());
}

TEST_F(Update, NeverSearchAndTheCloseBox) {
    letzte() = jetzt - 40;
    // The close box changes nothing and sends nothing.
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); });
    form.pruefe_update(false);
    // A closed question window leaves the time as it was, so the next call asks again.
    EXPECT_EQ(letzte(), jetzt - 40);

    fragen_antworten(Tfrmupdateask::NieSuchen);
    form.pruefe_update(false);
    EXPECT_EQ(letzte(), NieSuchenWert);
    // 400 days later the automatic check stays silent; the protocol holds only the two questions
    // from before.
    jetzt += 400;
    form.pruefe_update(false);
    EXPECT_EQ(dialoge.protokoll(), (QStringList{"modal: frmupdateask", "modal: frmupdateask"}));
    EXPECT_TRUE(server.Anfragen.isEmpty());

    // By hand it still asks; searching now resumes the automatic checks 30 days later.
    server.Body = "NOUPDATE";
    fragen_antworten(Tfrmupdateask::JetztSuchen);
    ergebnis_merken();
    form.Button8->click();
    // Searching by hand replaced NieSuchenWert with now, so automatic checks count from this time
    // again.
    EXPECT_EQ(letzte(), jetzt);
    EXPECT_EQ(server.Anfragen.size(), 1);
}

TEST_F(Update, ADownloadAddressThatIsNotHttpIsRefused) {
    server.Body = "UPDATE|1.0.4.530|\"file:///usr/bin/xterm\"";
    fragen_antworten(Tfrmupdateask::JetztSuchen);
    ergebnis_merken([](Tfrmupdate& f) { f.btndown->click(); });
    // Answers the notice that refuses the address.
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    form.pruefe_update(true);
    // The file address never reached the opener.
    EXPECT_TRUE(geoeffnet.isEmpty());
    ASSERT_EQ(dialoge.protokoll().size(), 3);
    EXPECT_EQ(dialoge.protokoll()[2],
              "modal: noticeForm [1] Die Downloadadresse wird nicht geöffnet, da sie keine "
              "http- oder https-Adresse ist: file:///usr/bin/xterm");
}

TEST_F(Update, TheQuestionWindowsButtons) {
    Tfrmupdateask& frage = *fenster.frmupdateask;
    EXPECT_EQ(frage.windowTitle(), "Nach Update suchen");
    const struct {
        const char* name;
        const char* text;
        Updatefrage antwort;
    } knoepfe[] = {
        {"btnJetzt", "Jetzt nach Update suchen", Updatefrage::JetztSuchen},
        {"btnSpaeter", "Später suchen", Updatefrage::SpaeterSuchen},
        {"btnNie", "Nie suchen", Updatefrage::NieSuchen},
    };
    for (const auto& k : knoepfe) {
        // Buttons are looked up by object name, so renaming one fails here.
        auto* knopf = frage.findChild<QPushButton*>(k.name);
        ASSERT_NE(knopf, nullptr) << k.name;
        EXPECT_EQ(knopf->text(), QString::fromUtf8(k.text));
        // Shown again before each click, since every click closes the dialog with its own result
        // code.
        frage.show();
        knopf->click();
        // antwort maps the dialog's result code back to the answer.
        EXPECT_EQ(Tfrmupdateask::antwort(frage.result()), k.antwort);
    }
    EXPECT_TRUE(frage.findChild<QPushButton*>("btnJetzt")->isDefault());
    // Closing without a button returns Rejected, which counts as Geschlossen.
    EXPECT_EQ(Tfrmupdateask::antwort(QDialog::Rejected), Updatefrage::Geschlossen);
}

} // namespace
