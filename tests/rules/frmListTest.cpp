// Guards the two rule dialogs: adding, editing and deleting through the list manager with the
// editor's checks, the refusal of a 51st rule, and that the main window's lists follow.
#include "rules/frmList.h"
#include "rules/frmEditList.h"

#include "platform/ScriptedDialogs.h"
#include "rules/Sonderregeln.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace qib;

// Fixture wiring the rule list and its editor to the same rules and notices; each RegelnGeaendert
// call is counted, so a test can tell how many changes the list reported.
class FrmListTest : public ::testing::Test {
protected:
    FrmListTest() {
        editor.verbinden(&regeln, &hinweise);
        // The list receives the editor it opens for both adding and editing, so a scripted answer
        // to the modal dialog drives that same editor.
        liste.verbinden(&regeln, &editor, &hinweise);
        liste.RegelnGeaendert = [this] { ++aenderungen; };
    }
    // The editor as the user fills it and presses "&Speichern" (or closes it).
    void eingabe(const QString& name, const QString& regel, bool speichern = true) {
        // The script answers the next modal dialog, which the cast assumes is the editor; the
        // returned result is Accepted only if Save closed it, and Rejected after Cancel or a
        // refused input.
        skript.bei_modal([=](QDialog& d) {
            auto& e = static_cast<TfrmEditList&>(d);
            e.edRegelName->setText(name);
            e.edRegel->setText(regel);
            (speichern ? e.btnSave : e.btnCancel)->click();
            return d.result();
        });
    }
    // Each row as "name=rule" from columns 0 and 1 in list order, so a whole list is compared in
    // one check.
    QStringList zeilen() const {
        QStringList z;
        for (int i = 0; i < liste.lvSonder->topLevelItemCount(); ++i)
            z << liste.lvSonder->topLevelItem(i)->text(0) + "=" +
                     liste.lvSonder->topLevelItem(i)->text(1);
        return z;
    }
    void waehle(int zeile) { liste.lvSonder->topLevelItem(zeile)->setSelected(true); }

    TSonderregelListe regeln;
    HinweisListe hinweise;
    TfrmEditList editor;
    TfrmList liste;
    ScriptedDialogs skript;
    int aenderungen = 0;
};

// Rows appear once the list is shown; Edit and Delete stay disabled until a row is selected.
TEST_F(FrmListTest, ShowingRebuildsTheListWithButtonsDisabled) {
    regeln.hinzufuegen("BAK", "*.bak");
    liste.show();
    EXPECT_EQ(zeilen(), QStringList{"BAK=*.bak"});
    EXPECT_FALSE(liste.btnEdit->isEnabled());
    EXPECT_FALSE(liste.btnDelete->isEnabled());
    waehle(0);
    EXPECT_TRUE(liste.btnEdit->isEnabled());
    EXPECT_TRUE(liste.btnDelete->isEnabled());
}

// The third add is cancelled, so only two rules arrive and only two changes are reported.
TEST_F(FrmListTest, AddEditDelete) {
    liste.show();
    eingabe("BAK", "*.bak");
    liste.btnAdd->click();
    eingabe("Temp", "*.tmp ;");
    liste.btnAdd->click();
    eingabe("ignored", "x", false);
    liste.btnAdd->click();
    EXPECT_EQ(zeilen(), (QStringList{"BAK=*.bak", "Temp=*.tmp ;"}));
    EXPECT_EQ(regeln[1].Regel, "*.tmp ;");
    EXPECT_EQ(aenderungen, 2);

    // The Guid is kept to show that editing changes the rule in place rather than removing it and
    // adding a new one.
    const QByteArray guid = regeln[1].Guid;
    waehle(1);
    eingabe("BAK", "*.t"); // another rule's name is allowed while editing
    liste.btnEdit->click();
    EXPECT_EQ(zeilen(), (QStringList{"BAK=*.bak", "BAK=*.t"}));
    EXPECT_EQ(regeln[1].Guid, guid);
    EXPECT_TRUE(editor.Bearbeitungsmodus);

    // With the selection cleared, only row 0, made current, is the row deleted; row 1 survives.
    liste.lvSonder->clearSelection();
    liste.lvSonder->setCurrentItem(liste.lvSonder->topLevelItem(0));
    liste.btnDelete->click();
    EXPECT_EQ(zeilen(), QStringList{"BAK=*.t"});
    // No row is left selected: pressing "Löschen" again deletes nothing.
    EXPECT_FALSE(liste.btnDelete->isEnabled());
    liste.btnDelete->click();
    EXPECT_EQ(regeln.anzahl(), 1);
    // Two adds, one edit and one delete make 4; the second delete, with nothing selected, reports
    // no change.
    EXPECT_EQ(aenderungen, 4);
    EXPECT_TRUE(hinweise.gezeigt().isEmpty());
}

// A blank rule, then a name differing from "BAK" only in case, are each refused with one warning
// while the dialog stays open.
TEST_F(FrmListTest, TheEditorRefusesEmptyAndDuplicateInput) {
    regeln.hinzufuegen("BAK", "*.bak");
    liste.show();
    skript.bei_modal([&](QDialog& d) {
        auto& e = static_cast<TfrmEditList&>(d);
        EXPECT_FALSE(e.Bearbeitungsmodus);
        EXPECT_TRUE(e.edRegelName->text().isEmpty());
        e.edRegelName->setText("bak");
        // Spaces alone count as an empty field, giving the first warning.
        e.edRegel->setText("   ");
        e.btnSave->click();
        e.edRegel->setText("*.x");
        // "bak" matches the existing "BAK": names are compared ignoring case.
        e.btnSave->click();
        EXPECT_EQ(d.result(), QDialog::Rejected); // still open
        // With a leading space the name no longer matches and is saved as typed, space included.
        e.edRegelName->setText(" bak");
        e.btnSave->click();
        return d.result();
    });
    liste.btnAdd->click();
    EXPECT_EQ(hinweise.gezeigt(),
              (QList<HinweisListe::Hinweis>{
                  {"Bitte füllen Sie beide Eingabefelder aus.", HinweisArt::Warnung},
                  {"Der Regelname existiert bereits. Bitte wählen Sie einen anderen.",
                   HinweisArt::Warnung}}));
    EXPECT_EQ(zeilen(), (QStringList{"BAK=*.bak", " bak=*.x"}));
}

// A line break in the rule ("\n") and in the name ("\r") are refused in turn, each with its own
// notice; semicolons are accepted.
TEST_F(FrmListTest, TheEditorRefusesALineBreakInEitherField) {
    liste.show();
    skript.bei_modal([&](QDialog& d) {
        auto& e = static_cast<TfrmEditList&>(d);
        e.edRegelName->setText("Office");
        e.edRegel->setText("*.doc\n*.xls"); // pasted from a list
        e.btnSave->click();
        e.edRegelName->setText("Office\r");
        e.edRegel->setText("*.doc;*.xls");
        e.btnSave->click();
        EXPECT_EQ(d.result(), QDialog::Rejected); // still open
        e.edRegelName->setText("Office");
        e.btnSave->click();
        return d.result();
    });
    liste.btnAdd->click();
    // Asserted first, so the loop below cannot pass over an empty list.
    ASSERT_EQ(hinweise.gezeigt().size(), 2);
    for (const auto& hinweis : hinweise.gezeigt())
        EXPECT_TRUE(hinweis.Text.contains("Zeilenumbruch")) << hinweis.Text.constData();
    EXPECT_EQ(zeilen(), QStringList{"Office=*.doc;*.xls"});
}

TEST_F(FrmListTest, TheFiftyFirstRuleIsRefusedWithANotice) {
    // Fifty rules with distinct names fill the list to its limit.
    for (int i = 0; i < 50; ++i)
        regeln.hinzufuegen("r" + QByteArray::number(i), "*.x");
    liste.show();
    liste.btnAdd->click();
    EXPECT_EQ(regeln.anzahl(), 50);
    EXPECT_EQ(hinweise.gezeigt().size(), 1);
    // An empty protocol shows that no modal dialog was shown, so the limit is checked before the
    // editor opens.
    EXPECT_TRUE(skript.protokoll().isEmpty()); // the editor never opened
    EXPECT_EQ(aenderungen, 0);
}

} // namespace
