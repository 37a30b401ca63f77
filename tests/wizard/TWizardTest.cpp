// Guards the page stepping of TWizard: the walk in PageSteps order, refusals from OnNext and
// OnBack, Finish on the last step, Cancel, the captions, and the side-picture rules.
#include "wizard/TWizard.h"

#include <gtest/gtest.h>

namespace {

using namespace qib;

// The page set of the test only remembers the active page name, so each step can be checked by
// name.
struct Seiten final : TWizardPages {
    QString aktiv;
    QString aktive_seite() const override { return aktiv; }
    void seite_aktivieren(const QString& name) override { aktiv = name; }
};

// The button of the test keeps its caption and the handler the wizard registers, so a test clicks
// by calling klick().
struct Knopf final : TWizardButton {
    QString caption;
    std::function<void()> klick;
    void setCaption(const QString& c) override { caption = c; }
    void beiKlick(std::function<void()> handler) override { klick = std::move(handler); }
};

// The image list of the test has a settable count, which decides which positions get a picture.
struct Bilder final : TWizardImages {
    int anzahl = 0;
    int Count() const override { return anzahl; }
};

// The side image of the test records the last index shown; -1 means nothing was shown.
struct Seitenbild final : TWizardSideImage {
    int gezeigt = -1;
    void bild_zeigen(const TWizardImages&, int index) override { gezeigt = index; }
};

class Wizard : public ::testing::Test {
protected:
    void SetUp() override {
        wizard.setPages(&seiten);
        wizard.setPageSteps({"A", "B", "C"});
        wizard.setNextButton(&next);
        wizard.setBackButton(&back);
        wizard.setCancelButton(&cancel);
        // Both handlers log the index and title of the step being left and answer with erlauben,
        // so one flag lets a test refuse a step.
        wizard.OnNext = [this](TWizard&, int index, bool& allow, const QString& title) {
            protokoll << QString("next %1 %2").arg(index).arg(title);
            allow = erlauben;
        };
        wizard.OnBack = [this](TWizard&, int index, bool& allow, const QString& title) {
            protokoll << QString("back %1 %2").arg(index).arg(title);
            allow = erlauben;
        };
        wizard.OnFinish = [this](TWizard&) { protokoll << "finish"; };
        wizard.OnCancel = [this](TWizard&) { protokoll << "cancel"; };
        // C is made active before Loaded, yet the tests find A afterwards: Loaded always starts at
        // the first step.
        seiten.aktiv = "C";
        wizard.Loaded();
    }
    Seiten seiten;
    Knopf next, back, cancel;
    TWizard wizard;
    QStringList protokoll;
    bool erlauben = true;
};

TEST_F(Wizard, WalksForwardAndBackWithCaptions) {
    EXPECT_EQ(seiten.aktiv, "A");
    EXPECT_EQ(next.caption, "Weiter >");
    EXPECT_EQ(back.caption, "< Zurück");
    EXPECT_EQ(cancel.caption, "&Abbrechen");

    // On the first step, back moves nothing and asks nobody.
    back.klick();
    EXPECT_EQ(seiten.aktiv, "A");
    next.klick();
    next.klick();
    EXPECT_EQ(seiten.aktiv, "C");
    // Two clicks reach the last step, whose Next reads "&Fertigstellen"; clicking it calls
    // OnFinish instead of OnNext and stays on C.
    EXPECT_EQ(next.caption, "&Fertigstellen");
    next.klick();
    EXPECT_EQ(seiten.aktiv, "C");
    back.klick();
    EXPECT_EQ(seiten.aktiv, "B");
    EXPECT_EQ(next.caption, "Weiter >");
    // Cancel only calls OnCancel; the page stays.
    cancel.klick();
    EXPECT_EQ(seiten.aktiv, "B");
    // The log shows no entry for the Back click on the first step.
    EXPECT_EQ(protokoll, (QStringList{"next 0 A", "next 1 B", "finish", "back 2 C", "cancel"}));
}

TEST_F(Wizard, ARefusedStepStays) {
    // A refused step is still logged but does not move, so the next Next is asked about step 0
    // again.
    erlauben = false;
    next.klick();
    EXPECT_EQ(seiten.aktiv, "A");
    erlauben = true;
    next.klick();
    erlauben = false;
    back.klick();
    EXPECT_EQ(seiten.aktiv, "B");
    EXPECT_EQ(protokoll, (QStringList{"next 0 A", "next 0 A", "back 1 B"}));
}

// Steps follow PageSteps: with C then A, Loaded shows C, and A is already the last step.
TEST_F(Wizard, StepsFollowPageStepsNotThePageOrder) {
    wizard.setPageSteps({"C", "A"});
    wizard.Loaded();
    EXPECT_EQ(seiten.aktiv, "C");
    next.klick();
    EXPECT_EQ(seiten.aktiv, "A");
    EXPECT_EQ(next.caption, "&Fertigstellen");
}

TEST_F(Wizard, SidePictureRules) {
    Bilder bilder;
    Seitenbild bild;
    wizard.setSideImage(&bild);
    wizard.seitenbild_setzen();
    EXPECT_EQ(bild.gezeigt, -1) << "no image list: nothing is shown";

    bilder.anzahl = 2;
    wizard.setImages(&bilder);
    // A picture comes from a step's position in ImageSteps: A is at 1 and B at 0. C is at 2, which
    // is not below the count 2, so gezeigt is still 0 after it.
    wizard.setImageSteps({"B", "A", "C"});
    wizard.Loaded();
    EXPECT_EQ(bild.gezeigt, 1) << "A is listed second";
    next.klick();
    EXPECT_EQ(bild.gezeigt, 0) << "B is listed first";
    next.klick();
    EXPECT_EQ(bild.gezeigt, 0) << "C's position is not below the number of pictures";
    // With only A listed, C has no position and gezeigt is still 0.
    wizard.setImageSteps({"A"});
    wizard.seitenbild_setzen();
    EXPECT_EQ(bild.gezeigt, 0) << "C is not listed";
}

} // namespace
