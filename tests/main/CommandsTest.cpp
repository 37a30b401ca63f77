// Guards the main window's own commands: the target-folder chooser with its "QIBSave" folder,
// the restore base chooser, the autostart entry behind cbWindowsStart (rewritten at every
// start), the desktop link, the folder information, the help links of every window and the
// toolbar's help, and the about dialog. Entries and links go to a temporary home.
#include "archive/Archivbenennung.h"
#include "config/IniDatei.h"
#include "config/frmConfig.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/Zielordner.h"
#include "main/frmCredits.h"
#include "main/frmInfo.h"
#include "password/frmSetPassword.h"
#include "platform/Hilfe.h"
#include "platform/Programmordner.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Starteintraege.h"
#include "rules/frmEditList.h"
#include "support/RunFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Drives the main window's commands as a user would, clicking its buttons and actions while
// ScriptedDialogs supplies folder choices, answers and modal handlers and records each dialog
// shown in a protocol the tests compare word for word. The two path helpers are checked first as
// pure tables. The fixture then builds a fresh Fenster per test, points the desktop and program
// folders into a temporary directory and swaps the help's opener for a recorder. This initializer
// runs during static initialization, before the tests defined below are registered, so the
// QSettings stores the program opens land in a commands_tests subfolder of the configuration home.
const bool eigeneRegistry = [] {
    qputenv("XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME") + "/commands_tests");
    return true;
}();

using namespace qib;
using namespace qibtest;

// Each row is a folder the chooser returns and the target it must become. A trailing separator is
// not doubled ('/media/usb/' gives '/media/usb/QIBSave/'), the root keeps its single separator,
// and a folder already named QIBSave still gets another QIBSave below it.
TEST(Sicherungsordner, AppendsQibSaveAndASeparatorInEitherStyle) {
    const struct {
        const PathStyle& stil;
        const char* gewaehlt;
        const char* ziel;
    } faelle[] = {
        {PathStyle::windows(), R"(D:\)", R"(D:\QIBSave\)"},
        {PathStyle::windows(), R"(D:\Backup)", R"(D:\Backup\QIBSave\)"},
        {PathStyle::windows(), R"(D:\Backup\QIBSave)", R"(D:\Backup\QIBSave\QIBSave\)"},
        {PathStyle::windows(), R"(\\srv\share)", R"(\\srv\share\QIBSave\)"},
        {PathStyle::posix(), "/media/usb", "/media/usb/QIBSave/"},
        {PathStyle::posix(), "/", "/QIBSave/"},
        {PathStyle::posix(), "/media/usb/", "/media/usb/QIBSave/"},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(sicherungsordner(fall.gewaehlt, fall.stil), QByteArray(fall.ziel))
            << fall.gewaehlt;
}

// The inverse direction: a target ending in the segment QIBSave plus separator gives the folder
// above it with its separator kept, so '/QIBSave/' gives '/'. A segment that merely ends in
// QIBSave, such as 'MeinQIBSave', and a path without a trailing QIBSave come back unchanged.
TEST(Sicherungsordner, TheFolderChosenForATarget) {
    const struct {
        const PathStyle& stil;
        const char* ziel;
        const char* gewaehlt;
    } faelle[] = {
        {PathStyle::posix(), "/media/usb/QIBSave/", "/media/usb/"},
        {PathStyle::posix(), "/QIBSave/", "/"},
        {PathStyle::posix(), "/media/MeinQIBSave/", "/media/MeinQIBSave/"},
        {PathStyle::posix(), "/media/usb", "/media/usb"},
        {PathStyle::windows(), R"(D:\Backup\QIBSave\)", R"(D:\Backup\)"},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(gewaehlter_ordner(fall.ziel, fall.stil), QByteArray(fall.gewaehlt)) << fall.ziel;
}

// SetUp wipes stored settings and the autostart entry, redirects the desktop and program folders
// into temp and starts a window; TearDown destroys the window before it removes the entry and
// restores the environment.
struct Befehle : ::testing::Test {
    TempOrdner temp;
    QByteArray vorherDesktop = qgetenv("XDG_DESKTOP_DIR");
    QByteArray vorherOrdner = qgetenv("QIB_PROGRAMMORDNER");
    ScriptedDialogs dialoge;
    // Optional so that starten can destroy the window list and build a new one within a single
    // test.
    std::optional<Fenster> fenster;
    // Refreshed by starten, since the window it points into is gone after a reset.
    TForm1* form = nullptr;
    QStringList geoeffnet;

    void SetUp() override {
        QSettings("Morvane", "QIBArchiver").clear();
        // Removed before the window starts, so FormShow cannot find an entry left by an earlier
        // test.
        Autostart::loeschen();
        // The Schreibtisch folder is not created here; the link test sees it appear, and another
        // test puts a plain file at that path.
        qputenv("XDG_DESKTOP_DIR", temp.pfad() + "Schreibtisch");
        // Set before starten, so the window built there sees the temporary program folder.
        qputenv("QIB_PROGRAMMORDNER", temp.pfad() + "programm/");
        ordner_anlegen(temp.pfad() + "programm");
        starten();
    }
    void TearDown() override {
        fenster.reset();
        Autostart::loeschen();
        qputenv("XDG_DESKTOP_DIR", vorherDesktop);
        qputenv("QIB_PROGRAMMORDNER", vorherOrdner);
    }
    // A fresh window list, as a new program start makes; the help opens nothing but notes.
    void starten() {
        // Reset before emplace, so the old window list is destroyed before the new one is
        // constructed and two never exist at once.
        fenster.reset();
        fenster.emplace();
        form = fenster->Form1.get();
        // The hilfe folder does not exist until a test creates it; the toolbar help test relies on
        // that to get the question first.
        fenster->hilfe.Ordner = temp.pfad() + "hilfe/";
        // Records the URL instead of opening it and reports success to the caller.
        fenster->hilfe.Oeffnen = [this](const QUrl& adresse) {
            geoeffnet << adresse.toString();
            return true;
        };
    }
    QString seite(const char* name) const {
        return QUrl::fromLocalFile(QString::fromUtf8(temp.pfad() + "hilfe/" + name)).toString();
    }
};

// ordner queues the path the next folder dialog returns and ordner_abbrechen queues a cancel; the
// cancelled second choice must leave the target field as it was.
TEST_F(Befehle, TargetChooserAppendsQibSaveAndCancelChangesNothing) {
    dialoge.ordner("/media/usb");
    form->btnSelectTargetDir->click();
    EXPECT_EQ(form->edTargetPath->text().toStdString(), "/media/usb/QIBSave/");
    dialoge.ordner_abbrechen();
    form->btnSelectTargetDir->click();
    EXPECT_EQ(form->edTargetPath->text().toStdString(), "/media/usb/QIBSave/");

    // The restore base takes the chosen folder unchanged.
    dialoge.ordner("/home/anna/Wiederhergestellt");
    form->Button4->click();
    EXPECT_EQ(form->edExtractBase->text().toStdString(), "/home/anna/Wiederhergestellt");
    // One protocol line per chooser opened so far: two target choices and one restore choice, all
    // with the same prompt.
    EXPECT_EQ(dialoge.protokoll(),
              QStringList(3, QString::fromUtf8("ordner: Bitte wählen Sie ein Verzeichnis aus:")));
    // Each chooser opens at the folder currently set: the target's at the folder chosen for it,
    // not inside its QIBSave.
    form->Button4->click();
    EXPECT_EQ(dialoge.ordner_anfaenge(),
              (QList<QByteArray>{"", "/media/usb/", "", "/home/anna/Wiederhergestellt"}));
}

// The target folder is never backed up: the user hears of it once, when the target is set in
// a backed-up folder or such a folder is added, and a folder in the target is not added.
TEST_F(Befehle, ATargetInABackedUpFolderIsToldOnceAndLeftOut) {
    FolderTree& baum = form->baum();
    baum.standard_anlegen();
    const QByteArray daten = temp.pfad() + "Daten";
    for (const char* ordner : {"Daten", "Daten/QIBSave", "Daten/QIBSave/alt", "Daten/x"})
        ordner_anlegen(temp.pfad() + ordner);
    // Both the add and the choose path must produce this exact line, the '[1]' included.
    const QString hinweis = "modal (ungeplant): noticeForm [1] Der Zielordner '" +
                            QString::fromUtf8(daten) + "/QIBSave/' liegt im gesicherten Ordner '" +
                            QString::fromUtf8(daten) +
                            "'. Er wird mit allem, was darin liegt, nicht mitgesichert.";

    // Adding the folder that holds the target: the target is left out of the scan.
    form->edTargetPath->setText(QString::fromUtf8(daten + "/QIBSave/"));
    dialoge.ordner(daten);
    form->toolbAdd->click();
    // Yields the node the add created for Daten; its only child is x, so neither QIBSave nor alt
    // was inserted.
    FolderNode* knoten = baum.pfad_einfuegen(daten);
    ASSERT_EQ(knoten->childCount(), 1);
    EXPECT_EQ(knoten->child(0)->Caption, "x");
    // filter keeps only notice lines, so the add's own folder dialog line does not count; exactly
    // one notice is expected.
    EXPECT_EQ(dialoge.protokoll().filter("noticeForm"), QStringList(hinweis));

    // Choosing such a target.
    dialoge.protokoll_leeren();
    // Choosing Daten makes the target Daten/QIBSave/, which lies inside the backed-up Daten and
    // brings the same notice.
    dialoge.ordner(daten);
    form->btnSelectTargetDir->click();
    EXPECT_EQ(dialoge.protokoll().filter("noticeForm"), QStringList(hinweis));
    dialoge.protokoll_leeren();
    // chopped(1) drops temp's trailing separator; the target becomes temp/QIBSave/, which Daten
    // does not contain.
    dialoge.ordner(temp.pfad().chopped(1));
    form->btnSelectTargetDir->click();
    EXPECT_TRUE(dialoge.protokoll().filter("noticeForm").isEmpty()) << "a target elsewhere";

    // A folder inside the target is not added.
    form->edTargetPath->setText(QString::fromUtf8(daten + "/QIBSave/"));
    dialoge.protokoll_leeren();
    dialoge.ordner(daten + "/QIBSave/alt");
    form->toolbAdd->click();
    EXPECT_EQ(dialoge.protokoll().filter("noticeForm"),
              QStringList("modal (ungeplant): noticeForm [1] Der Ordner '" +
                          QString::fromUtf8(daten) + "/QIBSave/alt' liegt im Zielordner '" +
                          QString::fromUtf8(daten) +
                          "/QIBSave/' und kann nicht gesichert werden."));
    EXPECT_EQ(knoten->childCount(), 1);
}

// The box acts at once: ticking writes an entry whose command line runs the program with /archive,
// unticking removes it, and neither shows a dialog.
TEST_F(Befehle, WindowsStartBoxWritesAndDeletesTheAutostartEntry) {
    form->cbWindowsStart->setChecked(true);
    EXPECT_EQ(Autostart::lesen(), exec_zeile(programmdatei(), "/archive"));
    form->cbWindowsStart->setChecked(false);
    EXPECT_TRUE(Autostart::lesen().isEmpty());
    EXPECT_TRUE(dialoge.protokoll().isEmpty());
}

TEST_F(Befehle, EveryStartRewritesAnExistingEntryWithTheCurrentProgramPath) {
    Autostart::schreiben("/alter/ort/qibarchiver");
    // FormShow ticks the box because an entry exists and replaces its old command line with the
    // current program file.
    form->FormShow();
    EXPECT_TRUE(form->cbWindowsStart->isChecked());
    EXPECT_EQ(Autostart::lesen(), exec_zeile(programmdatei(), "/archive"));

    // Without an entry the box stays unticked and no entry appears.
    Autostart::loeschen();
    starten();
    form->FormShow();
    EXPECT_FALSE(form->cbWindowsStart->isChecked());
    EXPECT_TRUE(Autostart::lesen().isEmpty());
}

// Button1 writes a desktop link whose Exec line adds /askreboot to /archive and whose Path is the
// program folder; the second click must leave a single file.
TEST_F(Befehle, ErstellenTwiceLeavesOneDesktopLink) {
    form->zustand().Programmordner = temp.pfad() + "programm/";
    form->Button1->click();
    form->Button1->click();
    const QByteArray name = "Archivieren und Herunterfahren oder Neu starten.desktop";
    EXPECT_EQ(TempOrdner::eintraege_von(temp.pfad() + "Schreibtisch"), QList<QByteArray>{name});
    const QByteArray link = datei_lesen(temp.pfad() + "Schreibtisch/" + name);
    EXPECT_TRUE(
        link.contains("\nExec=" + exec_zeile(programmdatei(), "/archive /askreboot") + "\n"))
        << link.constData();
    EXPECT_TRUE(link.contains("\nPath=" + temp.pfad() + "programm/\n")) << link.constData();
    EXPECT_TRUE(dialoge.protokoll().isEmpty());
}

TEST_F(Befehle, ALinkThatCannotBeWrittenIsReported) {
    // A regular file where the desktop folder should be, so the link cannot be written.
    datei_schreiben(temp.pfad() + "Schreibtisch", "eine Datei, kein Ordner");
    form->Button1->click();
    ASSERT_EQ(dialoge.protokoll().size(), 1);
    // '(ungeplant)' marks a dialog for which no answer was queued, as the other protocols in this
    // file show; only the kind of message is checked, not its text.
    EXPECT_TRUE(dialoge.protokoll().front().startsWith("nachricht (ungeplant): "))
        << dialoge.protokoll().front().toStdString();
}

TEST_F(Befehle, FolderInformationNamesTheArchiveOrSaysThereIsNone) {
    FolderTree& baum = form->baum();
    baum.standard_anlegen();
    ordner_anlegen(temp.pfad() + "Daten");
    FolderNode* daten = baum.pfad_einfuegen(temp.pfad() + "Daten");
    const QByteArray ziel = temp.pfad() + "Z/";
    ordner_anlegen(ziel.chopped(1));
    form->edTargetPath->setText(QString::fromUtf8(ziel));
    TfrmInfo& info = *fenster->frmInfo;
    // Queues an accepting handler for the info dialog, selects the node and fires the Info1
    // action.
    const auto zeigen = [&](FolderNode* knoten) {
        dialoge.bei_modal([](QDialog&) { return QDialog::Accepted; });
        form->auswaehlen(knoten);
        form->Info1->trigger();
    };

    // Only the default entries among the top-level nodes; the protocol must stay empty, so no info
    // dialog opens for them.
    for (const auto& oben : baum.topLevel())
        if (oben->hat_standard_caption())
            zeigen(oben.get()); // nothing for the default entry
    EXPECT_TRUE(dialoge.protokoll().isEmpty()) << dialoge.protokoll().join('|').toStdString();
    dialoge.protokoll_leeren();

    // A tag without a matching file: the dialog names the folder but says there is no backup.
    daten->Daten.ArchiveTag.setText("00.zip");
    zeigen(daten);
    EXPECT_EQ(info.lbInfo->text(), QString::fromUtf8("Sicherungsdatei für 'Daten':"));
    EXPECT_EQ(info.edInfo->text().toStdString(), "--Keine Sicherung--");

    // Archivbenennung derives the archive path from the tree, the target and the configuration
    // name; a file written there makes the info show that full path.
    const QByteArray archiv =
        Archivbenennung(baum, ziel, form->zustand().KonfigName).archivdatei(daten);
    datei_schreiben(archiv, "zip");
    zeigen(daten);
    EXPECT_EQ(info.edInfo->text().toUtf8(), archiv);
    EXPECT_EQ(dialoge.protokoll(), QStringList(2, "modal: frmInfo"));
}

TEST_F(Befehle, RemovingAFolderDeletesItsArchivesAndThoseBelowIt) {
    FolderTree& baum = form->baum();
    baum.standard_anlegen();
    for (const char* ordner : {"A", "A/B", "C"})
        ordner_anlegen(temp.pfad() + ordner);
    FolderNode* a = baum.pfad_einfuegen(temp.pfad() + "A");
    FolderNode* b = baum.pfad_einfuegen(temp.pfad() + "A/B");
    FolderNode* c = baum.pfad_einfuegen(temp.pfad() + "C");
    a->Daten.ArchiveTag.setText("00.zip");
    b->Daten.ArchiveTag.setText("01.zip");
    c->Daten.ArchiveTag.setText("02.zip");
    const QByteArray ziel = temp.pfad() + "Z/";
    ordner_anlegen(ziel.chopped(1));
    const Archivbenennung benennung(baum, ziel, form->zustand().KonfigName);
    const QByteArray archivA = benennung.archivdatei(a), archivB = benennung.archivdatei(b),
                     archivC = benennung.archivdatei(c);
    for (const QByteArray& archiv : {archivA, archivB, archivC})
        datei_schreiben(archiv, "zip");

    // Without a target path nothing is deleted: the names would lie in the current folder.
    const QString vorher = QDir::currentPath();
    // With an empty target, relative archive names would resolve against the current folder;
    // making Z current puts real archives there, so a deletion would show.
    QDir::setCurrent(QString::fromUtf8(ziel));
    form->auswaehlen(c);
    dialoge.antwort(Knopf::Ja);
    form->toolbDelete->click();
    QDir::setCurrent(vorher);
    EXPECT_TRUE(existiert(archivC));
    // With no target the question says no archive will be deleted, and Ja removes only the list
    // entry.
    EXPECT_EQ(dialoge.protokoll(),
              QStringList("nachricht: Wollen Sie wirklich den Ordner '" +
                          QString::fromUtf8(temp.pfad()) +
                          "C' aus der Liste entfernen?\r\rEs wird keine Sicherungsdatei "
                          "gelöscht."));
    EXPECT_EQ(a->parent()->childCount(), 1) << "C is gone from the tree";

    // The question names the folder and how many archives go; Nein changes nothing.
    form->edTargetPath->setText(QString::fromUtf8(ziel));
    form->auswaehlen(a);
    dialoge.protokoll_leeren();
    dialoge.antwort(Knopf::Nein);
    // Entfernen1 and toolbDelete lead to the same removal; Nein must leave the files, the child B
    // and A's tag as they were.
    form->Entfernen1->trigger();
    EXPECT_EQ(dialoge.protokoll(),
              QStringList("nachricht: Wollen Sie wirklich den Ordner '" +
                          QString::fromUtf8(temp.pfad()) +
                          "A' mit allen Unterordnern aus der Liste entfernen?\r\rDabei werden 2 "
                          "Sicherungsdateien gelöscht."));
    EXPECT_TRUE(existiert(archivA));
    EXPECT_TRUE(existiert(archivB));
    EXPECT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->Daten.ArchiveTag.text(), "00.zip");

    dialoge.antwort(Knopf::Ja);
    form->toolbDelete->click();
    EXPECT_FALSE(existiert(archivA));
    EXPECT_FALSE(existiert(archivB));
    EXPECT_TRUE(existiert(archivC));
}

// The password button: the dialog opens with the current method ticked, a new method alone
// asks the question of a new password and deletes the archives on Ja, and the choice reaches
// user.ini and the next run.
TEST_F(Befehle, PasswordButtonChangesTheMethodLikeThePassword) {
    form->zustand().KonfigName = "Test";
    form->zustand().Programmordner = temp.pfad() + "programm/";
    FolderTree& baum = form->baum();
    baum.standard_anlegen();
    ordner_anlegen(temp.pfad() + "A");
    FolderNode* a = baum.pfad_einfuegen(temp.pfad() + "A");
    a->Daten.ArchiveTag.setText("00.zip");
    const QByteArray ziel = temp.pfad() + "Z/";
    ordner_anlegen(ziel.chopped(1));
    form->edTargetPath->setText(QString::fromUtf8(ziel));
    // The archive A has under the current naming; it must vanish only when a new method is
    // accepted with Ja.
    const QByteArray archivA =
        Archivbenennung(baum, ziel, form->zustand().KonfigName).archivdatei(a);
    datei_schreiben(archivA, "zip");
    form->zustand().Passwort = "geheim";
    auto* knopf = form->findChild<QPushButton*>("btnPassword");
    // The strong-encryption box in the password dialog; its state when the dialog opens shows the
    // method the dialog was given.
    auto* kasten = fenster->frmSetPassword->cbStrongEncryption();

    struct Schritt {
        const char* name;
        const char* passwort;
        bool aes;      // ticked in the dialog
        Knopf antwort; // to the question
        bool gefragt;
        bool geloescht;
        Verschluesselung danach;
    };
    const Schritt schritte[] = {
        {"same password and method", "geheim", false, Knopf::Ja, false, false,
         Verschluesselung::Zip},
        {"AES ticked, Nein", "geheim", true, Knopf::Nein, true, false, Verschluesselung::Zip},
        {"AES ticked, Ja", "geheim", true, Knopf::Ja, true, true, Verschluesselung::Aes256},
    };
    // The steps run in order on the same window, so each starts from the method the previous one
    // left: after Nein the method is still Zip.
    for (const Schritt& s : schritte) {
        dialoge.protokoll_leeren();
        // Starts true so the first step, entered with Zip, fails if the handler never runs and
        // never reads the box.
        bool ausgangAes = true;
        dialoge.bei_modal([&](QDialog&) {
            ausgangAes = kasten->isChecked();
            fenster->frmSetPassword->edPassword()->setText(s.passwort);
            fenster->frmSetPassword->edConfirm()->setText(s.passwort);
            kasten->setChecked(s.aes);
            return int(QDialog::Accepted);
        });
        if (s.gefragt)
            dialoge.antwort(s.antwort);
        const Verschluesselung vorher = form->zustand().Verschluesselungsart;
        knopf->click();
        // The box opens ticked exactly when the current method is Aes256, even right after a step
        // that ticked it and answered Nein.
        EXPECT_EQ(ausgangAes, vorher == Verschluesselung::Aes256) << s.name;
        // The modal password dialog alone, or that plus the question.
        EXPECT_EQ(dialoge.protokoll().size(), s.gefragt ? 2 : 1) << s.name;
        EXPECT_EQ(existiert(archivA), !s.geloescht) << s.name;
        EXPECT_EQ(form->zustand().Verschluesselungsart, s.danach) << s.name;
        EXPECT_EQ(form->zustand().Passwort, "geheim") << s.name;
        EXPECT_EQ(knopf->text(), "&Zugewiesen") << s.name;
    }
    EXPECT_TRUE(a->Daten.ArchiveTag.isEmpty());

    // laufeinstellungen turns the window state into run settings; the verify box feeds Pruefen.
    EXPECT_EQ(laufeinstellungen(form->zustand()).Verschluesselungsart, Verschluesselung::Aes256);
    form->cbVerifyArchives->setChecked(true);
    EXPECT_TRUE(laufeinstellungen(form->zustand()).Pruefen);
    // Written to user.ini in the program folder, under a section named after the configuration,
    // 'Test' here.
    form->speicher_einstellungen();
    const IniDatei ini(temp.pfad() + "programm/user.ini");
    EXPECT_EQ(ini.lies(form->zustand().KonfigName, "Verschluesselung"), "AES256");
    EXPECT_EQ(ini.lies(form->zustand().KonfigName, "Pruefen"), "1");
}

TEST_F(Befehle, EveryHelpLinkOpensItsTopic) {
    // Created first, since without it the toolbar help asks instead of opening; the links are
    // checked with the folder present.
    QDir().mkpath(QString::fromUtf8(temp.pfad() + "hilfe"));
    const struct {
        QWidget* fenster;
        const char* name;
        const char* thema;
    } verweise[] = {
        {form, "lbHelp", "konfiguration_ordner_sonderregeln.htm"},
        {form, "Label6", "ziel_sicherungspfad.htm"},
        {form, "Label20", "optionen_start.htm"},
        {form, "Label15", "optionen_start.htm"},
        {form, "Label16", "erweitert_ops_usermanager.htm"},
        {fenster->frmConfig, "lbHelp", "erweitert_konfigurationen.htm"},
        {fenster->frmEditList, "lbHelp", "konfiguration_ordner_listen.htm"},
        {fenster->frmSetPassword, "lbNote", "ziel_password.htm"},
    };
    for (const auto& v : verweise) {
        geoeffnet.clear();
        QLabel* label = nullptr;
        // Labels of the same name can sit in other windows below this one, so only one whose
        // window() is the given window counts; the last such match wins.
        for (QLabel* l : v.fenster->findChildren<QLabel*>(v.name))
            if (l->window() == v.fenster)
                label = l;
        ASSERT_TRUE(label) << v.name;
        const QString href =
            QRegularExpression("href=\"([^\"]*)\"").match(label->text()).captured(1);
        EXPECT_EQ(href.toStdString(), v.thema) << v.name;
        // Emitting linkActivated has the same effect as clicking the link.
        emit label->linkActivated(href);
        EXPECT_EQ(geoeffnet, QStringList{seite(v.thema)}) << v.name;
    }
}

TEST_F(Befehle, ToolbarHelpOpensTheContentsOrAsks) {
    // With no help folder the toolbar asks Hilfe::Frage(); answering Nein opens nothing.
    dialoge.antwort(Knopf::Nein);
    form->toolbHelp->click();
    EXPECT_TRUE(geoeffnet.isEmpty());
    EXPECT_EQ(dialoge.protokoll(), QStringList{"nachricht: " + Hilfe::Frage()});
    QDir().mkpath(QString::fromUtf8(temp.pfad() + "hilfe"));
    form->toolbHelp->click();
    EXPECT_EQ(geoeffnet, QStringList{seite("index.htm")});
}

TEST_F(Befehle, AboutShowsTheVersionAndCloses) {
    // The handler clicks Schliessen on the shown dialog and hands back the resulting code as the
    // modal result.
    dialoge.bei_modal([](QDialog& d) {
        auto* schliessen = d.findChild<QPushButton*>("btnClose");
        EXPECT_EQ(schliessen->text().toStdString(), "&Schliessen");
        // Shown first, so isVisible can prove that the click closed it.
        d.show();
        schliessen->click();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    form->ToolButton3->click();
    EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmCredits"});
    EXPECT_TRUE(fenster->frmCredits->lbVersion->text().contains(QIB_VERSION));
}

} // namespace
