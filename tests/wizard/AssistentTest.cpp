// Guards the first-steps wizard: the "QIBSave" target rule in both path styles, and TfrmWizard in
// the running program with scripted folder choices: its page walk and captions, the documents
// folder preselection, the refused vanished source folder, the target page's next button, Finish
// adding the folder with its subfolders and setting the target path, Cancel's question, and the
// help links when no help can be shown.
#include "wizard/Assistent.h"

#include "main/Fenster.h"
#include "main/Form1.h"
#include "platform/PathStyle.h"
#include "platform/ScriptedDialogs.h"
#include "support/TempOrdner.h"
#include "tree/FolderTree.h"
#include "wizard/frmWizard.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace qib;

TEST(Zielregel, QibSaveIsAppendedWithOneSeparator) {
    const struct {
        const PathStyle& stil;
        QByteArray gewaehlt;
        QByteArray ziel;
    } faelle[] = {
        {PathStyle::windows(), "D:\\", "D:\\QIBSave\\"},
        {PathStyle::windows(), "D:\\Backup", "D:\\Backup\\QIBSave\\"},
        {PathStyle::windows(), "\\\\srv\\share\\", "\\\\srv\\share\\QIBSave\\"},
        {PathStyle::posix(), "/", "/QIBSave/"},
        {PathStyle::posix(), "/mnt/sicherung", "/mnt/sicherung/QIBSave/"},
        {PathStyle::posix(), "/mnt/sicherung/", "/mnt/sicherung/QIBSave/"},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(ziel_mit_qibsave(fall.gewaehlt, fall.stil), fall.ziel)
            << fall.gewaehlt.constData();
}

TEST(Zielregel, AtMost255BytesWithoutSplittingACharacter) {
    // Traced: lang is 240 bytes, and with "/QIBSave/" it is 249, under the limit, so it is kept
    // whole. passt is 240 + 1 + 12 + 2 = 255 bytes ending in "ü", and the expected result is passt
    // itself, so the suffix falls behind the cut at 255. davor is 254 bytes and davor plus "ü" is
    // 256; a cut at 255 would keep half of "ü", so the whole character goes and davor remains.
    const QByteArray lang = "/" + QByteArray(239, 'a');
    EXPECT_EQ(ziel_mit_qibsave(lang, PathStyle::posix()), lang + "/QIBSave/");
    // The cut falls right behind "ü", then right into it.
    const QByteArray passt = lang + "/" + QByteArray(12, 'b') + "\xc3\xbc";
    // The cut cases below rest on this length; a wrong count would make them check a different
    // cut.
    ASSERT_EQ(passt.size(), 255);
    EXPECT_EQ(ziel_mit_qibsave(passt, PathStyle::posix()), passt);
    const QByteArray davor = lang + "/" + QByteArray(13, 'b');
    EXPECT_EQ(ziel_mit_qibsave(davor + "\xc3\xbc", PathStyle::posix()), davor);
}

// Each test drives the wizard inside the whole program window, with dialogs answered from a script
// so nothing waits for a user.
class Assistent : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is kept for TearDown, and each test gets a fresh temporary folder as the
        // program folder.
        vorher = qgetenv("QIB_PROGRAMMORDNER");
        qputenv("QIB_PROGRAMMORDNER", programm.pfad());
        // Settings are cleared before and after each test so stored choices cannot preselect
        // fields or leak into the next test.
        QSettings("Morvane", "QIBArchiver").clear();
        // URLs the wizard opens are only recorded in geoeffnet.
        wizard.UrlOeffnen = [this](const QUrl& url) { geoeffnet << url.toString(); };
        wizard.show();
    }
    void TearDown() override {
        qputenv("QIB_PROGRAMMORDNER", vorher);
        QSettings("Morvane", "QIBArchiver").clear();
    }
    // Pages are told apart by object name, the names the tests compare against.
    QString seite() const { return wizard.Pages->currentWidget()->objectName(); }
    void weiter(int mal = 1) {
        for (int i = 0; i < mal; ++i)
            wizard.NextButton->click();
    }

    qibtest::TempOrdner programm;
    qibtest::TempOrdner daten;
    QByteArray vorher;
    // dialoge is declared before fenster, so the scripted dialogs exist while the window is built
    // and are destroyed after it.
    ScriptedDialogs dialoge;
    Fenster fenster;
    // form and wizard bind to objects of fenster when the fixture is built, so they must stay
    // declared below it.
    TForm1& form = *fenster.Form1;
    TfrmWizard& wizard = *fenster.frmWizard;
    QStringList geoeffnet;
};

// The walk runs Standard, Uebersicht, Quelle, Ziel, Finish; two Next clicks from the start reach
// the source page.
TEST_F(Assistent, PageWalkCaptionsAndDocumentsPreselection) {
    EXPECT_EQ(wizard.windowTitle(), "Erste Schritte");
    EXPECT_EQ(seite(), "Standard");
    EXPECT_EQ(wizard.NextButton->text(), "Weiter >");
    EXPECT_EQ(wizard.BackButton->text(), "< Zurück");
    EXPECT_EQ(wizard.CancelButton->text(), "&Abbrechen");
    // Back on the first page keeps it and asks nothing.
    wizard.BackButton->click();
    EXPECT_EQ(seite(), "Standard");

    weiter(2);
    EXPECT_EQ(seite(), "Quelle");
    // The source field starts with the documents folder as eigene_dateien() gives it, and that is
    // checked to be a real path.
    EXPECT_EQ(wizard.edSaveDir->text().toUtf8(), eigene_dateien());
    EXPECT_FALSE(wizard.edSaveDir->text().isEmpty());

    // A folder chosen meanwhile stays when going back and forward again.
    dialoge.ordner(daten.pfad() + "quelle");
    // The scripted folder dialog answers the click with the queued path, which fills edSaveDir.
    wizard.btnSaveDir->click();
    wizard.BackButton->click();
    weiter();
    EXPECT_EQ(wizard.edSaveDir->text().toUtf8(), daten.pfad() + "quelle");
    // Exactly one folder dialog was opened, with its prompt, despite the Back and forward walk.
    EXPECT_EQ(dialoge.protokoll(), QStringList{"ordner: Bitte wählen Sie ein Verzeichnis aus:"});
}

TEST_F(Assistent, AVanishedSourceFolderIsRefusedWithANotice) {
    const QByteArray quelle = daten.pfad() + "quelle";
    // The folder exists when picked and is removed before Next, so the check made on leaving the
    // page is what refuses it.
    ASSERT_EQ(::mkdir(quelle.constData(), 0700), 0);
    weiter(2);
    dialoge.ordner(quelle);
    wizard.btnSaveDir->click();
    ASSERT_EQ(::rmdir(quelle.constData()), 0);
    // The notice runs modally; the scripted handler accepts it so the click returns.
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    weiter();
    EXPECT_EQ(seite(), "Quelle");
    EXPECT_EQ(dialoge.protokoll().last(),
              "modal: noticeForm [1] Das angegebene Verzeichnis existiert nicht.");

    // An empty field is refused without a word; a folder that exists lets the walk go on.
    dialoge.protokoll_leeren();
    wizard.edSaveDir->clear();
    weiter();
    EXPECT_EQ(seite(), "Quelle");
    EXPECT_TRUE(dialoge.protokoll().isEmpty());
    wizard.edSaveDir->setText(QString::fromUtf8(daten.pfad()));
    weiter();
    EXPECT_EQ(seite(), "Ziel");
}

TEST_F(Assistent, FinishAddsTheFolderWithItsSubfoldersAndSetsTheTarget) {
    form.baum().standard_anlegen();
    const QByteArray quelle = daten.pfad() + "projekt";
    // Three nested levels, so finding "tief" under "unter" shows that subfolders below the first
    // level were read too.
    for (const QByteArray& ordner : {quelle, quelle + "/unter", quelle + "/unter/tief"})
        ASSERT_EQ(::mkdir(ordner.constData(), 0700), 0);

    weiter(2);
    dialoge.ordner(quelle);
    wizard.btnSaveDir->click();
    weiter();
    ASSERT_EQ(seite(), "Ziel");
    // Next stays disabled on the target page until a target is chosen, and a cancelled folder
    // dialog does not enable it.
    EXPECT_FALSE(wizard.NextButton->isEnabled());
    dialoge.ordner_abbrechen();
    wizard.btnTarget->click();
    EXPECT_FALSE(wizard.NextButton->isEnabled());
    // The target need not exist, nor be named in UTF-8 (Latin-1 "é").
    dialoge.ordner("/mnt/sicherung\xe9");
    wizard.btnTarget->click();
    // The target is the choice plus "/QIBSave/", byte for byte, so the bytes of a non-UTF-8 name
    // survive into pfad().
    EXPECT_EQ(wizard.edTarget->pfad(), "/mnt/sicherung\xe9/QIBSave/");
    EXPECT_TRUE(wizard.NextButton->isEnabled());
    weiter();
    EXPECT_EQ(seite(), "Finish");
    // On the last page Next is captioned "&Fertigstellen" and its click ends the wizard.
    EXPECT_EQ(wizard.NextButton->text(), "&Fertigstellen");
    weiter();

    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    // The wizard is left enabled after Finish, so showing it again needs no extra step.
    EXPECT_TRUE(wizard.isEnabled());
    EXPECT_EQ(form.zustand().Zielpfad, "/mnt/sicherung\xe9/QIBSave/");
    FolderNode* tief = nullptr;
    // alle_knoten visits every node; the parent's caption is checked too, so a "tief" elsewhere in
    // the tree would not count.
    form.baum().alle_knoten([&](FolderNode* knoten) {
        if (knoten->Caption == "tief" && knoten->parent() && knoten->parent()->Caption == "unter")
            tief = knoten;
    });
    EXPECT_NE(tief, nullptr) << "the subfolders were read";

    // Shown again, the wizard starts with empty fields.
    wizard.show();
    EXPECT_TRUE(wizard.edSaveDir->text().isEmpty());
    EXPECT_TRUE(wizard.edTarget->text().isEmpty());
}

TEST_F(Assistent, CancelAsksAndNoKeepsEverything) {
    weiter(2);
    dialoge.ordner(daten.pfad());
    wizard.btnSaveDir->click();
    // The answer is queued before the click; Nein keeps the wizard open on the same page with the
    // chosen folder.
    dialoge.antwort(Knopf::Nein);
    wizard.CancelButton->click();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(seite(), "Quelle");
    EXPECT_EQ(wizard.edSaveDir->text().toUtf8(), daten.pfad());
    // The question uses "\r\r" between its two sentences and is compared literally.
    EXPECT_EQ(dialoge.protokoll().last(), "nachricht: Wollen Sie den Assistenten wirklich "
                                          "beenden?\r\rSie können den Assistenten jederzeit im "
                                          "Registerblatt \"Erweitert\" aufrufen.");

    dialoge.antwort(Knopf::Ja);
    wizard.CancelButton->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    // Ja ends the wizard without Finish, so no target path is written and the tree gets no nodes.
    EXPECT_TRUE(form.edTargetPath->text().isEmpty());
    EXPECT_TRUE(form.baum().isEmpty());
}

// Escape raises the same question as the Cancel button and closes only on Ja.
TEST_F(Assistent, EscapeAsksLikeCancel) {
    weiter(1);
    dialoge.antwort(Knopf::Nein);
    QTest::keyClick(&wizard, Qt::Key_Escape);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_TRUE(dialoge.protokoll().last().startsWith("nachricht: Wollen Sie den Assistenten"));

    dialoge.antwort(Knopf::Ja);
    QTest::keyClick(&wizard, Qt::Key_Escape);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
}

// Return on the wizard presses Next. Back and Cancel are not autoDefault, so Return while either
// has focus also moves forward, two more pages to Ziel, and Cancel's question is never asked.
TEST_F(Assistent, EnterMovesOnWhereverTheFocusIs) {
    QTest::keyClick(&wizard, Qt::Key_Return);
    EXPECT_EQ(seite(), "Uebersicht");
    for (QPushButton* knopf : {wizard.BackButton, wizard.CancelButton}) {
        EXPECT_FALSE(knopf->autoDefault()) << knopf->objectName().toStdString();
        QTest::keyClick(knopf, Qt::Key_Return);
    }
    // Leaving the source page on Return alone means the preselected folder passed the existence
    // check.
    EXPECT_EQ(seite(), "Ziel");
    EXPECT_TRUE(dialoge.protokoll().isEmpty()) << "Abbrechen asked";
    // The preselected source is a folder that exists: the documents folder, else the home.
    EXPECT_TRUE(QFileInfo(wizard.edSaveDir->text()).isDir());
}

// Button5 reopens the wizard after it was left on the source page; the scripted modal run shows it
// and rejects it at once, and the walk starts again at Standard.
TEST_F(Assistent, StartenTurnsBackToTheFirstPage) {
    weiter(2);
    wizard.hide();
    dialoge.bei_modal([](QDialog& d) {
        d.show();
        return int(QDialog::Rejected);
    });
    form.Button5->click();
    EXPECT_EQ(seite(), "Standard");
    // The protocol holds a single modal run, named frmWizard.
    EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmWizard"});
}

// The labels carry HTML; their plain text checks each sentence without the link markup.
TEST_F(Assistent, HelpLinks) {
    // Each link is the word "Onlinehilfe" inside its sentence.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(wizard.lbHilfeZiel->text()).toPlainText(),
              QString::fromUtf8("Bitte beachten Sie die Hinweise in der Onlinehilfe zur Auswahl "
                                "des Sicherungsverzeichnisses."));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(wizard.lbHilfeFertig->text()).toPlainText(),
              QString::fromUtf8("Bei den erweiterten Konfigurationsmöglichkeiten hilft Ihnen auch "
                                "die Onlinehilfe weiter."));

    QStringList themen;
    // Both hooks are replaced, so topics are only recorded and help counts as available.
    wizard.HilfeZeigen = [&](const QByteArray& thema) { themen << QString::fromUtf8(thema); };
    wizard.HilfeVerfuegbar = [] { return true; };
    emit wizard.lbHilfeZiel->linkActivated("#");
    emit wizard.lbHilfeFertig->linkActivated("#");
    // The target link asks for the page on the target path, the finish link for the start page.
    EXPECT_EQ(themen, (QStringList{"ziel_sicherungspfad.htm", "index.htm"}));

    // Without help pages the user may open the viewer's download page.
    wizard.HilfeVerfuegbar = [] { return false; };
    // Without help each link asks first; Nein opens nothing, Ja opens HilfeDownloadseite through
    // UrlOeffnen.
    dialoge.antwort(Knopf::Nein);
    emit wizard.lbHilfeZiel->linkActivated("#");
    EXPECT_TRUE(geoeffnet.isEmpty());
    dialoge.antwort(Knopf::Ja);
    emit wizard.lbHilfeFertig->linkActivated("#");
    EXPECT_EQ(geoeffnet, QStringList{TfrmWizard::HilfeDownloadseite});
    // Still two topics: while no help is available, HilfeZeigen is not called.
    EXPECT_EQ(themen.size(), 2);
}

// The wizard's hooks stay as built here, so the finish link goes through fenster.hilfe, which
// opens Ordner followed by "index.htm" as a local file URL.
TEST_F(Assistent, FinishPageLinkOpensTheHelpStartPageThroughTheProgramsHelp) {
    fenster.hilfe.Ordner = daten.pfad();
    QStringList seiten;
    fenster.hilfe.Oeffnen = [&](const QUrl& adresse) {
        seiten << adresse.toLocalFile();
        return true;
    };
    // Called without emit, which fires the same signal.
    wizard.lbHilfeFertig->linkActivated("#");
    EXPECT_EQ(seiten, QStringList{QString::fromUtf8(daten.pfad() + "index.htm")});
}

} // namespace
