// Guards the main window's shape and start/end: creation order, captions, page order, the
// toolbar, the tree commands (add with its wait-window clean-up, remove, popup), the show
// handler's start state and the window placement.
#include "config/Konfigurationen.h"
#include "event/noticeForm.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/frmWait.h"
#include "platform/Registry.h"
#include "platform/ScriptedDialogs.h"
#include "tree/FolderTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// ctest runs test binaries side by side; this one keeps its registry values in a folder of its own.
const bool eigeneRegistry = [] {
    // This runs during static initialization, before main and so before any test builds a
    // QSettings object, which on Linux places its files under XDG_CONFIG_HOME; appending
    // "/main_tests" keeps these values apart from those of other test binaries.
    qputenv("XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME") + "/main_tests");
    return true;
}();

using namespace qib;

// Converts to std::string so that gtest's EXPECT_EQ prints both sides as readable text when a
// comparison fails.
std::string s(const QString& text) {
    return text.toStdString();
}

// Members initialize in declaration order: dialoge exists before fenster builds its windows, and
// form and baum are bound only after fenster, from which they are taken. Destruction runs in the
// reverse order.
class MainWindow : public ::testing::Test {
protected:
    // gtest calls SetUp after the fixture's members are built, so anything Fenster read from the
    // store while it was being constructed was read before this clear.
    void SetUp() override {
        // Each test starts without stored values.
        QSettings("Morvane", "QIBArchiver").clear();
    }
    ScriptedDialogs dialoge;
    Fenster fenster;
    // The main window owned by fenster; the tests drive it through this reference.
    TForm1& form = *fenster.Form1;
    // The folder tree of form; it is declared after form because it is obtained from it.
    FolderTree& baum = form.baum();
};

// Each window that is created must come later in the fixed list than the one before it. The list
// may skip windows, except the two that are checked by name.
TEST_F(MainWindow, WindowsAreCreatedOnceInTheFixedOrder) {
    const QStringList feste{"TForm1",          "TnoticeForm",    "TfrmList",      "TfrmEditList",
                            "TfrmSetPassword", "TfrmArchive",    "TfrmPassReq",   "TfrmCredits",
                            "TfrmReboot",      "TfrmInfo",       "TfrmConfig",    "TfrmWait",
                            "TfrmWizard",      "TfrmBackground", "TfrmBackClose", "Tfrmupdate",
                            "Tfrmupdateask"};
    const QStringList erstellt = fenster.erstellreihenfolge();
    ASSERT_FALSE(erstellt.isEmpty());
    EXPECT_EQ(s(erstellt.first()), "TForm1");
    int zuletzt = -1;
    for (const QString& name : erstellt) {
        // indexOf returns -1 for a name that is not in the list. Because zuletzt starts at -1, an
        // unknown first name fails the check below.
        const int stelle = int(feste.indexOf(name));
        // Example: "TfrmWait" (11) after "TfrmConfig" (10) passes, and the reverse order fails. A
        // repeated name gives an equal index, so each window may be created only once.
        EXPECT_GT(stelle, zuletzt) << s(name) << " is out of order or unknown";
        zuletzt = stelle;
    }
    for (const char* name : {"TnoticeForm", "TfrmWait"})
        EXPECT_TRUE(erstellt.contains(name)) << name;
    // The notice window is a child of the main window, not a window of its own.
    EXPECT_EQ(fenster.noticeForm->parent(), &form);
}

TEST_F(MainWindow, CaptionSizePagesAndToolbar) {
    EXPECT_EQ(s(form.windowTitle()), "QIB Archiver SE");
    // 740 x 475, higher where the fonts make the pages' texts need it.
    EXPECT_EQ(form.width(), 740);
    // Only a lower bound, because the font metrics of the platform can make the form taller.
    EXPECT_GE(form.height(), 475);
    form.show();
    for (int i = 0; i < form.PageControl1->count(); ++i) {
        form.PageControl1->setCurrentIndex(i);
        QWidget* seite = form.PageControl1->currentWidget();
        // Activating the layout brings each newly selected page's geometry up to date before it is
        // measured.
        form.layout()->activate();
        // totalHeightForWidth is the height the page's layout needs at its current width. If it is
        // more than the page's real height, some text is cut off.
        EXPECT_LE(seite->layout()->totalHeightForWidth(seite->width()), seite->height())
            << "clipped texts on page " << i;
    }
    form.PageControl1->setCurrentIndex(0);
    QStringList seiten;
    for (int i = 0; i < form.PageControl1->count(); ++i)
        seiten << form.PageControl1->tabText(i);
    EXPECT_EQ(s(seiten.join(',')), "Ordnereinstellungen,Ziel,Optionen,Wiederherstellen,Erweitert");
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_EQ(form.findChild<QWidget*>("pnlHeader")->height(), 65);

    // Left to right, with the separators where they belong.
    QStringList leiste;
    // Walks the toolbar from left to right. A separator is recorded as "|", and every other action
    // as the objectName and tooltip of the button the toolbar made for it.
    for (QAction* aktion : form.findChild<QToolBar*>("ToolBar1")->actions()) {
        if (aktion->isSeparator()) {
            leiste << "|";
            continue;
        }
        auto* knopf = qobject_cast<QToolButton*>(
            form.findChild<QToolBar*>("ToolBar1")->widgetForAction(aktion));
        leiste << knopf->objectName() + "=" + knopf->toolTip();
    }
    EXPECT_EQ(s(leiste.join('\n')),
              s(QStringList{
                  "toolbArchive=Jetzt archivieren",
                  "ToolButton4=Nach archivieren herunterfahren oder neu starten", "|",
                  "toolbAdd=Zu archivierenden Ordner hinzufügen",
                  "toolbDelete=Zu archivierenden Ornder entfernen", "|", "toolbHelp=Hilfe anzeigen",
                  "|", "ToolButton3=Infos über QIB Archiver anzeigen", "|", "ToolButton6=Beenden"}
                    .join('\n')));
}

TEST_F(MainWindow, EveryPageHoldsItsControls) {
    struct Steuerelement {
        const char* name;
        const char* text;
    };
    const Steuerelement liste[] = {
        {"cbInheritSettings", "Eigenschaften werden von übergeordnetem Verzeichnis geerbt"},
        {"gbIndividualSettings", " Individuelle Ordnereinstellungen "},
        {"cbNewFolder", "Es sollen neue Unterverzeichnisse berücksichtigt werden"},
        {"cbNoArchive", "Es soll keine Sicherung dieses Verzeichnisses stattfinden"},
        {"gbArchiveRules", " Sonderregelungen "},
        {"cbArchiveOnly", "Es sollen nur diese Dateien gesichert werden"},
        {"cbArchiveExclude", "Diese Dateien sollen nicht gesichert werden"},
        {"btnEditLists", "Listen bearbeiten"},
        {"lbInfo", "Ist keine Option gewählt werden alle Dateien gesichert. Siehe auch"},
        {"gbAdvancedSettings", " Weitere Einstellungen "},
        {"lbCompression", "Kompressionsfaktor:"},
        {"lbCompressionLow", "Niedrig"},
        {"lbCompressionHigh", "Hoch"},
        {"btnSelectTargetDir", "..."},
        {"btnPassword", "Nicht &zugewiesen"},
        {"Button1", "Erstellen"},
        {"cbWindowsStart", "Beim Windows-Start archivieren"},
        {"Button2", "Aufräumen"},
        {"Button3", "Löschen"},
        {"cbVerifyArchives", "Archive nach der Sicherung prüfen"},
        {"Button4", "..."},
        {"btnRestore", "&Wiederherstellen"},
        {"btnDifConfig", "&Laden"},
        {"Button5", "&Starten"},
        {"Button6", "&Konfigurieren"},
        {"Button8", "&Öffnen"},
    };
    // Looks up each control by objectName and reads its caption by type: button text, group box
    // title or label text. Any other widget type leaves the text empty, which fails the
    // comparison.
    for (const Steuerelement& e : liste) {
        QWidget* w = form.findChild<QWidget*>(e.name);
        ASSERT_NE(w, nullptr) << e.name;
        QString text;
        // QAbstractButton covers both the check boxes and the push buttons in the list.
        if (auto* knopf = qobject_cast<QAbstractButton*>(w))
            text = knopf->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            text = box->title();
        else if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        EXPECT_EQ(s(text), e.text) << e.name;
    }
    // These controls are only required to exist; their text is not checked.
    for (const char* name :
         {"comboArchiveOnly", "comboArchiveExclude", "tbCompression", "lbHelp", "Label6", "Label20",
          "Label15", "Label16", "edTargetPath", "edExtractBase", "ItemTree", "imgLogo"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    // The target and restore-base paths can be changed only through their "..." buttons, never by
    // typing.
    for (QLineEdit* feld : {form.edTargetPath, form.edExtractBase}) {
        EXPECT_TRUE(feld->isReadOnly());
        EXPECT_FALSE(feld->isEnabled());
    }
    // The compression slider covers levels 0 to 9 and starts at the highest.
    EXPECT_EQ(form.tbCompression->minimum(), 0);
    EXPECT_EQ(form.tbCompression->maximum(), 9);
    EXPECT_EQ(form.tbCompression->value(), 9);

    // Separators become "-". The texts keep their "&" mnemonic markers, so those are checked as
    // well.
    QStringList menue;
    for (QAction* aktion : form.PopupTree->actions())
        menue << (aktion->isSeparator() ? QString("-")
                                        : aktion->objectName() + "=" + aktion->text());
    EXPECT_EQ(
        s(menue.join('\n')),
        s(QStringList{
            "Hinzufgen1=Ordner hinzufügen", "Entfernen1=Ordner &Entfernen",
            "Info1=Erweiterte &Info für Ordner", "-",
            "AlleuntergeordnetenOrdnernichtsichern1=Alle untergeordneten Ordner nicht sichern",
            "AlleuntergeordnetenOrdnererbenEinstellungen1=Alle untergeordneten Ordner erben "
            "Einstellungen"}
              .join('\n')));
}

TEST_F(MainWindow, ShowingLoadsThenLocksTheFolderPage) {
    // Sets a stored user name for which the program folder holds no configuration.
    Registry().setText("UserID", "Max Muster");
    form.show();
    // No configuration "Max Muster" in the program folder: the login user's own is made instead.
    EXPECT_EQ(form.zustand().KonfigName, windows_benutzer());
    EXPECT_EQ(form.zustand().Programmordner, qgetenv("QIB_PROGRAMMORDNER"));
    // After show, the folder-page controls are locked because no folder is selected yet.
    EXPECT_FALSE(form.cbInheritSettings->isEnabled());
    EXPECT_FALSE(form.tbCompression->isEnabled());

    // Back from the tray nothing is loaded again.
    form.hide();
    // With TrayRueckkehr set, show skips loading; the check that follows shows that show also
    // clears the flag.
    form.zustand().TrayRueckkehr = true;
    form.zustand().KonfigName = "unverändert";
    form.show();
    EXPECT_FALSE(form.zustand().TrayRueckkehr);
    EXPECT_EQ(form.zustand().KonfigName, "unverändert");
}

TEST_F(MainWindow, AddingAFolderScansSortsSelectsAndCleansUp) {
    QTemporaryDir temp;
    ASSERT_TRUE(QDir(temp.path()).mkpath("projekt/unter"));
    baum.standard_anlegen();
    // Rejects every modal dialog that comes up during show, so that the start finishes without a
    // reply being scripted.
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); }); // the first-steps wizard
    form.show();
    // Clears the log so that only the dialogs raised by the add command are compared below.
    dialoge.protokoll_leeren();
    form.ItemTree->setCurrentIndex(form.baummodell().index_von(baum.standard_eintrag()));
    const QByteArray projekt = QFile::encodeName(temp.path()) + "/projekt";

    // Queues the path that the next folder chooser will return.
    dialoge.ordner(projekt);
    form.toolbAdd->click();

    EXPECT_EQ(s(dialoge.protokoll().join('\n')), "ordner: Bitte wählen Sie ein Verzeichnis aus:");
    FolderNode* knoten = form.ausgewaehlt();
    ASSERT_NE(knoten, nullptr);
    EXPECT_EQ(knoten->Caption, "projekt");
    // The scan found the single subfolder "unter" created above.
    EXPECT_EQ(knoten->childCount(), 1);
    EXPECT_TRUE(form.ItemTree->isExpanded(form.ItemTree->currentIndex()));
    EXPECT_EQ(baum.topLevel().back()->Caption, "Standardeinstellungen") << "sorted";
    // These three checks together show that the wait state was fully undone: form enabled, wait
    // window hidden and no override cursor left.
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(fenster.frmWait->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form.cbInheritSettings->isEnabled()) << "the selected folder is shown";

    // Cancelling the chooser changes nothing.
    dialoge.ordner_abbrechen();
    form.Hinzufgen1->trigger();
    EXPECT_EQ(form.ausgewaehlt(), knoten);
}

TEST_F(MainWindow, RemovingRefusesTheDefaultEntryAndDeletesOtherSubtrees) {
    baum.standard_anlegen();
    FolderNode* daten = baum.pfad_einfuegen("/daten");
    baum.knoten_anhaengen(daten, "unten");
    form.auswaehlen(baum.standard_eintrag());
    form.toolbDelete->click();
    // The refusal is shown as an unscheduled modal noticeForm. Because no answer was queued for
    // it, the tree is left unchanged.
    EXPECT_EQ(s(dialoge.protokoll().join('\n')),
              "modal (ungeplant): noticeForm [1] Die Standardeinstellungen können nicht gelöscht "
              "werden.");
    // The two top-level entries are the default entry and the root created by inserting "/daten".
    EXPECT_EQ(baum.topLevelCount(), 2);

    form.auswaehlen(daten);
    // Answers "Ja" to the confirmation that removal asks for.
    dialoge.antwort(Knopf::Ja);
    form.Entfernen1->trigger();
    ASSERT_EQ(baum.topLevelCount(), 2);
    // Removing "daten" also takes its child "unten", which leaves the root with no children.
    EXPECT_EQ(baum.topLevel()[0]->childCount(), 0) << "the path-only root stays";
}

TEST_F(MainWindow, PopupSubtreeCommandsChangeDescendantsAndShowTheNode) {
    baum.standard_anlegen();
    FolderNode* a = baum.pfad_einfuegen("/a");
    FolderNode* b = baum.pfad_einfuegen("/a/b");
    form.auswaehlen(a);
    form.AlleuntergeordnetenOrdnernichtsichern1->trigger();
    // The command marks every descendant as not backed up, and also clears inheritance on the
    // selected node itself; the checkbox then reflects that change.
    EXPECT_TRUE(b->Daten.NoArchive);
    EXPECT_FALSE(a->Daten.InheritSettings);
    EXPECT_FALSE(form.cbInheritSettings->isChecked());
    form.AlleuntergeordnetenOrdnererbenEinstellungen1->trigger();
    EXPECT_TRUE(b->Daten.InheritSettings);
}

TEST_F(MainWindow, PlacementOutsideEveryScreenMovesOntoThePrimaryScreen) {
    Registry registry;
    // quint32(-5000) wraps to 4294962296. Read back as a signed left edge, this puts the window
    // far off screen, as does the Top value of 4000.
    registry.setDword("Left", quint32(-5000));
    registry.setDword("Top", 4000);
    registry.setDword("Width", 750);
    registry.setDword("Height", 500);
    registry.schreiben();
    form.show();
    // The stored size is kept; only the position is moved so the window overlaps the primary
    // screen.
    EXPECT_EQ(form.size(), QSize(750, 500));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(form.geometry()));
}

TEST_F(MainWindow, PlacementIsSavedOnCloseAndRestoredAtTheNextStart) {
    form.show();
    form.setGeometry(30, 40, 760, 520);
    form.close();
    const Registry registry;
    EXPECT_EQ(registry.dword("Width"), 760u);
    EXPECT_EQ(registry.dword("State"), 0u);

    // A second set of windows reads the placement that close just wrote.
    Fenster naechster;
    naechster.Form1->show();
    EXPECT_EQ(naechster.Form1->geometry(), QRect(30, 40, 760, 520));
}

TEST_F(MainWindow, UnattendedModeLeavesThePlacementAlone) {
    // With placement turned off, close writes no geometry, so "Width" stays absent from the store.
    form.setPlatzierungAktiv(false);
    form.show();
    form.close();
    EXPECT_FALSE(Registry().dword("Width").has_value());
}

TEST_F(MainWindow, LogOffIsAllowedWhenClosingIs) {
    EXPECT_TRUE(form.sitzungsende_erlaubt());
}

} // namespace
