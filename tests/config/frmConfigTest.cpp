// Guards the configuration chooser: its three results, the refusal of "Laden" without a
// selection, and when "Neu erstellen" is offered.
#include "config/frmConfig.h"

#include "config/DateiZugriff.h"
#include "platform/ScriptedDialogs.h"
#include "support/TempOrdner.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace qib;

// The dialog reports through hinweise, and while skript lives each modal dialog is answered by the
// callback given to bei_modal.
class FrmConfigTest : public ::testing::Test {
protected:
    FrmConfigTest() { dialog.verbinden(&hinweise); }
    qibtest::TempOrdner dir;
    HinweisListe hinweise;
    TfrmConfig dialog;
    ScriptedDialogs skript;
    const QList<QByteArray> namen{"Anna", "Ben"};
};

TEST_F(FrmConfigTest, LadenGivesTheSelectedName) {
    skript.bei_modal([](QDialog& d) {
        auto& c = static_cast<TfrmConfig&>(d);
        EXPECT_EQ(c.lbConfig->count(), 2);
        // Row 1 is Ben, since the list keeps the order of the names passed in.
        c.lbConfig->item(1)->setSelected(true);
        c.btnLoad->click();
        return d.result();
    });
    QByteArray gewaehlt;
    EXPECT_EQ(dialog.waehlen(dir.pfad(), namen, gewaehlt), KonfigWahl::Laden);
    EXPECT_EQ(gewaehlt, "Ben");
    // Exactly one modal dialog, named frmConfig, was opened.
    EXPECT_EQ(skript.protokoll(), QStringList{"modal: frmConfig"});
}

TEST_F(FrmConfigTest, LadenWithoutASelectionStaysOpenWithANotice) {
    skript.bei_modal([&](QDialog& d) {
        auto& c = static_cast<TfrmConfig&>(d);
        // Load with no row selected shows a warning and leaves the dialog open, so Cancel is
        // needed to end it.
        c.btnLoad->click();
        EXPECT_EQ(hinweise.gezeigt(),
                  (QList<HinweisListe::Hinweis>{
                      {"Bitte wählen Sie einen Eintrag aus.", HinweisArt::Warnung}}));
        EXPECT_EQ(d.result(), QDialog::Rejected); // not closed by the click
        c.btnCancel->click();
        return d.result();
    });
    QByteArray gewaehlt;
    EXPECT_EQ(dialog.waehlen(dir.pfad(), namen, gewaehlt), KonfigWahl::Abbrechen);
}

TEST_F(FrmConfigTest, NeuErstellenOnlyWithoutTheUsersOwnSettingsFile) {
    bool frei = false;
    skript.bei_modal([&](QDialog& d) {
        auto& c = static_cast<TfrmConfig&>(d);
        // The temporary folder holds no settings file for the user, so the button is enabled.
        frei = c.btnNew->isEnabled();
        c.btnNew->click();
        return d.result();
    });
    QByteArray gewaehlt;
    EXPECT_EQ(dialog.waehlen(dir.pfad(), namen, gewaehlt), KonfigWahl::NeuErstellen);
    EXPECT_TRUE(frei);

    // An empty settings file under the user's name is enough to disable the button; no user.ini
    // section is needed.
    schreibe_datei_atomar(einstellungsdatei(dir.pfad(), windows_benutzer()), "");
    skript.bei_modal([&](QDialog& d) {
        frei = static_cast<TfrmConfig&>(d).btnNew->isEnabled();
        return int(QDialog::Rejected); // the close box
    });
    // Closing without pressing a button counts as Abbrechen.
    EXPECT_EQ(dialog.waehlen(dir.pfad(), namen, gewaehlt), KonfigWahl::Abbrechen);
    EXPECT_FALSE(frei);
}

} // namespace
