// Guards the shutdown choice: the second command-line argument read exactly and
// case-sensitively, and the dialog "Herunterfahren / Neustarten" whose buttons set the flags
// while closing it by its title bar leaves them as they were.
#include "archive/Reboot.h"
#include "archive/frmReboot.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace qib;

// Only the exact strings "/reboot" and "/shutdown" give 2 and 8; other case, a trailing blank, a
// missing slash, an unknown word or an empty string all give 0.
TEST(Abschaltmodus, ReadFromTheSecondArgumentExactly) {
    const struct {
        const char* argument;
        quint16 modus;
    } faelle[] = {{"/reboot", 2},   {"/shutdown", 8}, {"", 0},           {"/askreboot", 0},
                  {"/Shutdown", 0}, {"/REBOOT", 0},   {"/shutdown ", 0}, {"shutdown", 0}};
    for (const auto& fall : faelle)
        EXPECT_EQ(abschaltmodus_lesen(fall.argument), fall.modus) << fall.argument;
}

TEST(FrmReboot, ButtonsSetTheModeAndCloseTheTitleBarLeavesIt) {
    TfrmReboot dialog;
    // 77 is a value no button sets, so a path that leaves the mode alone shows 77, not a plausible
    // 0.
    quint16 modus = 77;
    dialog.Abschaltmodus = &modus;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Herunterfahren / Neustarten");
    EXPECT_EQ(dialog.size(), QSize(337, 222));
    auto* seiten = dialog.findChild<QTabWidget*>();
    ASSERT_TRUE(seiten);
    EXPECT_EQ(seiten->tabText(0).toStdString(), "Ausschalten / Herunterfahren");
    EXPECT_EQ(dialog.SpeedButton1->size(), QSize(48, 48));
    EXPECT_EQ(dialog.Button1->text().toStdString(), "Abbrechen");

    const struct {
        QAbstractButton* knopf;
        quint16 modus;
        int ergebnis;
    } faelle[] = {{dialog.SpeedButton1, 9, QDialog::Accepted},
                  {dialog.SpeedButton2, 2, QDialog::Accepted},
                  {dialog.Button1, 0, QDialog::Rejected}};
    // The dialog is shown again for each case because every click hides it; result() then tells
    // Accepted from Rejected.
    for (const auto& fall : faelle) {
        modus = 77;
        dialog.show();
        fall.knopf->click();
        EXPECT_EQ(modus, fall.modus) << fall.knopf->objectName().toStdString();
        EXPECT_EQ(dialog.result(), fall.ergebnis);
        EXPECT_FALSE(dialog.isVisible());
    }
    // Setting 9 before close() keeps an untouched mode apart from the 0 that Abbrechen writes.
    modus = 9;
    dialog.show();
    dialog.close();
    EXPECT_EQ(modus, 9);
}

} // namespace
