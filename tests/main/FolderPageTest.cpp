// Guards the folder page "Ordnereinstellungen": which controls are enabled for what the page
// shows, that every change is written at once into the record it acts on, and the slider's
// write-back that turns the default entry's 10 into 9.
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/Ordnerseite.h"
#include "platform/ScriptedDialogs.h"
#include "tree/FolderTreeModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

namespace {

using namespace qib;

// The enable rules, case by case.
struct Regel {
    // Checks the folder page at two levels: ordnerseite_freigabe as a pure function over a table
    // of page situations, then the same rules on a real window whose tree holds the default entry,
    // /eltern with its own settings and /eltern/kind, which inherits. The window tests select a
    // node with auswaehlen, then read which controls are enabled and which record the controls
    // wrote into. The last test reads the image indices the tree model assigns when asked for a
    // node's decoration.
    const char* name;
    OrdnerseiteLage lage;
    OrdnerseiteFreigabe erwartet;
};

class Freigabe : public ::testing::TestWithParam<Regel> {};

TEST_P(Freigabe, FollowsWhatThePageShows) {
    EXPECT_EQ(ordnerseite_freigabe(GetParam().lage), GetParam().erwartet);
}

// One flag fills both rule-list fields, so the table never gives only one list entries;
// ArchiveOnly defaults to unticked.
OrdnerseiteLage lage(bool erbt, bool keine, bool standard, bool regeln, bool neue,
                     bool only = false) {
    OrdnerseiteLage l;
    l.InheritSettings = erbt;
    l.NoArchive = keine;
    l.IstStandard = standard;
    l.OnlyHatEintraege = regeln;
    l.ExcludeHatEintraege = regeln;
    l.NeueOrdnerWirksam = neue;
    l.ArchiveOnly = only;
    return l;
}

//                         Inherit NoArch NewF  Only  Excl  cOnly cExcl Kompr
constexpr OrdnerseiteFreigabe alles{true, true, true, true, true, false, false, true};
constexpr OrdnerseiteFreigabe nurErben{true, false, false, false, false, false, false, false};
constexpr OrdnerseiteFreigabe erbenUndKeine{true, true, false, false, false, false, false, false};

// gtest appends each case's name field to the test name. Inheriting outweighs NoArchive and leaves
// only the inherit box, while IstStandard outweighs both and frees everything.
INSTANTIATE_TEST_SUITE_P(
    Regeln, Freigabe,
    ::testing::Values(
        Regel{"OwnSettingsAllEditable", lage(false, false, false, true, true), alles},
        Regel{"InheritingOnlyInheritBox", lage(true, false, false, true, true), nurErben},
        Regel{"InheritingAndNoArchiveOnlyInheritBox", lage(true, true, false, true, true),
              nurErben},
        Regel{"NoArchiveLeavesTheTwoBoxesThatUndoIt", lage(false, true, false, true, true),
              erbenUndKeine},
        Regel{"DefaultEntryAlwaysEditable", lage(true, true, true, true, true), alles},
        Regel{"EmptyRuleListsKeepRuleBoxesDisabled", lage(false, false, false, false, true),
              OrdnerseiteFreigabe{true, true, true, false, false, false, false, true}},
        Regel{"VoidNewFolderChoiceDisabled", lage(false, false, false, true, false),
              OrdnerseiteFreigabe{true, true, false, true, true, false, false, true}},
        Regel{"TickedRuleBoxEnablesItsList", lage(false, false, false, true, true, true),
              OrdnerseiteFreigabe{true, true, true, true, true, true, false, true}}),
    [](const auto& fall) { return std::string(fall.param.name); });

// The same rules on the real window, with the records they write.
class FolderPage : public ::testing::Test {
protected:
    void SetUp() override {
        standard = baum.standard_anlegen();
        eltern = baum.pfad_einfuegen("/eltern");
        eltern->Daten.InheritSettings = 0;
        eltern->Daten.NewFolder = 0;
        eltern->Daten.Compression = 3;
        kind = baum.pfad_einfuegen("/eltern/kind"); // inherits, with NewFolder from the defaults
        kind->Daten.Compression = 6;
        form.show();
    }
    // Looks a control up by object name, so labels without a member field can be checked too.
    bool aktiv(const char* name) { return form.findChild<QWidget*>(name)->isEnabled(); }

    ScriptedDialogs dialoge;
    // Declared after dialoge and before form and baum, which are bound from fenster in declaration
    // order.
    Fenster fenster;
    TForm1& form = *fenster.Form1;
    FolderTree& baum = form.baum();
    FolderNode* standard = nullptr;
    FolderNode* eltern = nullptr;
    FolderNode* kind = nullptr;
};

// kind inherits, so the page shows eltern's record: NewFolder 0 and compression 3 rather than
// kind's 6.
TEST_F(FolderPage, InheritingFolderShowsTheAncestorsValuesReadOnly) {
    form.auswaehlen(kind);
    EXPECT_TRUE(form.cbInheritSettings->isChecked());
    EXPECT_TRUE(form.cbInheritSettings->isEnabled());
    EXPECT_FALSE(form.cbNewFolder->isChecked()) << "the parent's NewFolder";
    EXPECT_EQ(form.tbCompression->value(), 3);
    for (const char* name :
         {"cbNoArchive", "cbNewFolder", "cbArchiveOnly", "tbCompression", "lbInfo", "lbHelp"})
        EXPECT_FALSE(aktiv(name)) << name;
}

TEST_F(FolderPage, UntickingInheritShowsTheFoldersOwnRecordAndWritesAtOnce) {
    form.auswaehlen(kind);
    // The click writes InheritSettings into kind's record and swaps the page to that record.
    form.cbInheritSettings->click();
    EXPECT_FALSE(kind->Daten.InheritSettings);
    EXPECT_EQ(form.tbCompression->value(), 6);
    EXPECT_TRUE(form.cbNewFolder->isChecked());
    EXPECT_TRUE(form.cbNewFolder->isEnabled()) << "no ancestor picks up new subfolders";
    EXPECT_TRUE(form.tbCompression->isEnabled());
    EXPECT_FALSE(form.cbArchiveOnly->isEnabled()) << "the rule lists are empty";

    // The slider writes to the folder shown, not to the ancestor it inherited from before.
    form.tbCompression->setValue(2);
    EXPECT_EQ(kind->Daten.Compression, 2);
    EXPECT_EQ(eltern->Daten.Compression, 3);

    form.cbNewFolder->click();
    EXPECT_FALSE(kind->Daten.NewFolder);
}

// NoArchive is written at once and disables the settings it makes pointless; the second click
// frees them again.
TEST_F(FolderPage, NoArchiveLeavesOnlyTheTwoBoxesThatUndoIt) {
    form.auswaehlen(eltern);
    form.cbNoArchive->click();
    EXPECT_TRUE(eltern->Daten.NoArchive);
    EXPECT_TRUE(form.cbInheritSettings->isEnabled());
    EXPECT_TRUE(form.cbNoArchive->isEnabled());
    EXPECT_FALSE(form.cbNewFolder->isEnabled());
    EXPECT_FALSE(form.tbCompression->isEnabled());
    form.cbNoArchive->click();
    EXPECT_FALSE(eltern->Daten.NoArchive);
    EXPECT_TRUE(form.tbCompression->isEnabled());
}

TEST_F(FolderPage, DefaultEntryIsAlwaysEditable) {
    form.auswaehlen(standard);
    EXPECT_TRUE(form.cbInheritSettings->isChecked());
    for (const char* name :
         {"cbInheritSettings", "cbNoArchive", "cbNewFolder", "tbCompression", "lbCompression"})
        EXPECT_TRUE(aktiv(name)) << name;
    form.cbInheritSettings->click();
    EXPECT_FALSE(standard->Daten.InheritSettings);
    // Without inheriting, the default entry's effective settings are its own record, the same
    // object.
    EXPECT_EQ(&baum.wirksame_einstellungen(standard), &standard->Daten);
}

// Once eltern picks up new subfolders, kind's own NewFolder choice has no effect, so its box is
// disabled while the slider stays free.
TEST_F(FolderPage, VoidNewFolderChoiceIsDisabled) {
    eltern->Daten.NewFolder = 1;
    kind->Daten.InheritSettings = 0;
    form.auswaehlen(kind);
    EXPECT_TRUE(form.tbCompression->isEnabled());
    EXPECT_FALSE(form.cbNewFolder->isEnabled());
}

TEST_F(FolderPage, PathOnlyNodeLocksThePageAndKeepsThePreviousValues) {
    form.auswaehlen(eltern);
    // eltern->parent() is a node that only carries the path; the page locks and keeps eltern's
    // compression 3.
    form.auswaehlen(eltern->parent());
    for (const char* name : {"cbInheritSettings", "cbNoArchive", "tbCompression", "lbHelp"})
        EXPECT_FALSE(aktiv(name)) << name;
    EXPECT_EQ(form.tbCompression->value(), 3);
    // The disabled help link loses its link colour: it shows as plain, disabled text.
    EXPECT_FALSE(form.lbHelp->text().contains("href")) << form.lbHelp->text().toStdString();
    form.auswaehlen(eltern);
    EXPECT_TRUE(form.lbHelp->text().contains("href=\"konfiguration_ordner_sonderregeln.htm\""));
}

// Showing 10 on a slider already at 9 emits no change, so the record keeps 10; after eltern moves
// it to 3, showing the default moves it to 9 and the write-back stores 9.
TEST_F(FolderPage, ShowingTheDefaultEntryClampsTenToNineOnlyWhenTheSliderMoves) {
    form.auswaehlen(standard);
    EXPECT_EQ(form.tbCompression->value(), 9);
    EXPECT_EQ(standard->Daten.Compression, 10) << "the slider already stood at 9";

    form.auswaehlen(eltern); // slider moves to 3
    form.auswaehlen(standard);
    EXPECT_EQ(standard->Daten.Compression, 9);
}

TEST_F(FolderPage, RuleBoxesNeedEntriesInTheirLists) {
    // Entries in both rule lists free the rule boxes, while each list itself follows its box.
    form.comboArchiveOnly->addItem("Bilder");
    form.comboArchiveExclude->addItem("Bilder");
    form.auswaehlen(eltern);
    EXPECT_TRUE(form.cbArchiveOnly->isEnabled());
    EXPECT_FALSE(form.comboArchiveOnly->isEnabled()) << "the list follows its unticked box";
}

TEST_F(FolderPage, NodeImagesFollowTheSettings) {
    const auto bild = [&](FolderNode* k) {
        // The data call is made for its effect: it sets the node's ImageIndex and SelectedIndex,
        // which are then read.
        form.baummodell().data(form.baummodell().index_von(k), Qt::DecorationRole);
        return std::pair{k->ImageIndex, k->SelectedIndex};
    };
    EXPECT_EQ(bild(standard), std::pair(2, 2));
    EXPECT_EQ(bild(eltern->parent()), std::pair(3, 4));
    EXPECT_EQ(bild(eltern), std::pair(0, 1));
    EXPECT_EQ(bild(kind), std::pair(0, 1));
    // The pair follows the record on the next data call: NewFolder on eltern gives (5,6).
    eltern->Daten.NewFolder = 1;
    EXPECT_EQ(bild(eltern), std::pair(5, 6));
    // kind inherits, so eltern's NoArchive changes kind's pair too.
    eltern->Daten.NoArchive = 1;
    EXPECT_EQ(bild(kind), std::pair(7, 8));
}

} // namespace
