// Guards background archiving in the running program: the main window's close with TfrmBackClose
// answered by script, going to the tray and back without reloading, the registry after ending,
// TfrmBackground's rules, the tray icon's menu, the fallback without a notification area, and that
// the tray's "Jetzt archivieren" is the toolbar's backup command.
#include "background/Hintergrundsteuerung.h"
#include "background/TrayIcon.h"
#include "background/frmBackClose.h"
#include "background/frmBackground.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "platform/Registry.h"
#include "platform/ScriptedDialogs.h"
#include "support/TempOrdner.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace qib;

// Answers TfrmBackClose with "Ok" after choosing as the user would, or with "Abbrechen".
std::function<int(QDialog&)> backClose_ok(bool minimieren, bool nichtFragen) {
    // The cast to a reference throws std::bad_cast if the modal dialog is not a TfrmBackClose, so
    // a wrong dialog fails the test loudly.
    return [=](QDialog& d) {
        auto& dialog = dynamic_cast<TfrmBackClose&>(d);
        (minimieren ? dialog.rbminimize : dialog.rbnominimize)->setChecked(true);
        dialog.savesetting->setChecked(nichtFragen);
        // Always answers Accepted, which the code treats as "Ok". Abbrechen is scripted separately
        // by returning Rejected.
        return int(QDialog::Accepted);
    };
}

class Hintergrund : public ::testing::Test {
protected:
    void SetUp() override {
        // Saves the program-folder variable so TearDown can restore it. It then points the
        // variable at a temporary folder and empties the settings store, so no registry value is
        // carried over from another test.
        vorher = qgetenv("QIB_PROGRAMMORDNER");
        qputenv("QIB_PROGRAMMORDNER", ordner.pfad());
        QSettings("Morvane", "QIBArchiver").clear();
        // A configuration that exists, so that showing the window asks nothing.
        dialoge.bei_modal(
            [](QDialog&) { return int(QDialog::Rejected); }); // the first-steps wizard
        // Showing and closing once with the wizard rejected sets the form up. The log is then
        // emptied, so each test sees only its own dialogs.
        form.show();
        form.FormClose();
        dialoge.protokoll_leeren();
        // Tray availability is read through trayDa, so a test can switch the notification area off
        // before it closes the window.
        steuerung.TrayVerfuegbar = [this] { return trayDa; };
        fenster.frmBackground->cbBack_enable->setChecked(true);
        // Background archiving is on with an interval of 5, which is 5 × 60000 = 300000 ms with
        // minutes selected.
        fenster.frmBackground->edcheckIntervall->setText("5");
    }
    void TearDown() override {
        qputenv("QIB_PROGRAMMORDNER", vorher);
        QSettings("Morvane", "QIBArchiver").clear();
    }

    qibtest::TempOrdner ordner;
    QByteArray vorher;
    ScriptedDialogs dialoge;
    Fenster fenster;
    // These references point into fenster, which is declared above them and therefore already
    // built.
    TForm1& form = *fenster.Form1;
    Hintergrundsteuerung& steuerung = form.Hintergrund();
    bool trayDa = true;
};

TEST_F(Hintergrund, AbbrechenKeepsTheWindowOpen) {
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); });
    // close returns false: the close was refused, the form stays visible, and neither the tray
    // icon nor the timer was started.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmBackClose"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(steuerung.TrayIcon1().active());
    EXPECT_FALSE(steuerung.archivierung().Timer1().enabled());
}

TEST_F(Hintergrund, OkWithMinimiseGoesToTheTrayAndComesBackWithoutReloading) {
    dialoge.bei_modal(backClose_ok(true, false));
    EXPECT_FALSE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(steuerung.TrayIcon1().active());
    // TrayRueckkehr marks that the form is hidden in the tray. Opening it again clears the flag.
    EXPECT_TRUE(form.zustand().TrayRueckkehr);
    EXPECT_EQ(steuerung.archivierung().Timer1().interval(), 300000u);
    EXPECT_TRUE(steuerung.archivierung().Timer1().enabled());

    // Changes made before hiding stay: showing again loads nothing.
    form.zustand().KonfigName = "unverändert";
    form.baum().pfad_einfuegen("/nicht/gespeichert");
    emit steuerung.TrayIcon1().Oeffnen();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.zustand().TrayRueckkehr);
    EXPECT_EQ(form.zustand().KonfigName, "unverändert");
    EXPECT_EQ(form.baum().topLevelCount(), 2);
    EXPECT_FALSE(steuerung.TrayIcon1().active());
    EXPECT_FALSE(steuerung.archivierung().Timer1().enabled());
    EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmBackClose"});
}

TEST_F(Hintergrund, EndWithDoNotAskEndsAndLeavesBackgroundOffInTheRegistry) {
    dialoge.bei_modal(backClose_ok(false, true));
    // "End" with do-not-ask lets close succeed. Background archiving and the stored do-not-ask are
    // both written as 0.
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(fenster.frmBackground->cbBack_enable->isChecked());
    EXPECT_EQ(Registry().dword("BackgroundArchiver"), 0u);
    EXPECT_EQ(Registry().dword("BackgroundArchiverSaveSetting"), 0u);
    EXPECT_FALSE(steuerung.TrayIcon1().active());
}

TEST_F(Hintergrund, EndWithoutDoNotAskEndsButAsksAgainNextTime) {
    dialoge.bei_modal(backClose_ok(false, false));
    EXPECT_TRUE(form.close());
    // Without do-not-ask, background archiving stays stored as 1. So when the form is shown again,
    // the next close asks once more, as the two log entries show.
    EXPECT_EQ(Registry().dword("BackgroundArchiver"), 1u);
    form.show();
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(form.close());
    EXPECT_EQ(dialoge.protokoll(), (QStringList{"modal: frmBackClose", "modal: frmBackClose"}));
}

TEST_F(Hintergrund, TheStoredChoiceGoesToTheTrayUntilTheBackgroundDialogWasOpened) {
    // The remembered choice is set on the close dialog's own controls. The close therefore goes
    // straight to the tray with nothing logged.
    fenster.frmBackClose->savesetting->setChecked(true);
    fenster.frmBackClose->rbminimize->setChecked(true);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(steuerung.TrayIcon1().active());
    EXPECT_TRUE(dialoge.protokoll().isEmpty());
    emit steuerung.TrayIcon1().Oeffnen();

    // Opening and closing TfrmBackground (with background on) tells when it takes effect and
    // clears do-not-ask, so the next close asks again.
    dialoge.bei_modal([](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
    });
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); }); // the notice
    form.Button6->click();
    // Closing the background dialog clears do-not-ask. That is why the following close shows
    // frmBackClose again.
    EXPECT_FALSE(fenster.frmBackClose->savesetting->isChecked());
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(form.close());
    EXPECT_EQ(dialoge.protokoll(), (QStringList{"modal: frmBackground",
                                                "modal: noticeForm [0] Die Einstellung wird erst "
                                                "aktiv, wenn Sie das Programm schließen.",
                                                "modal: frmBackClose"}));
}

TEST_F(Hintergrund, SchliessenFromTheTrayEndsAndSaves) {
    dialoge.bei_modal(backClose_ok(true, true));
    form.close();
    ASSERT_TRUE(steuerung.TrayIcon1().active());
    form.zustand().KonfigName = "Tray";
    // Schliessen from the tray ends the program and writes the settings: the configuration name
    // goes to UserID, and the do-not-ask choice, minimise choice and interval 5 are stored.
    emit steuerung.TrayIcon1().Schliessen();
    EXPECT_FALSE(steuerung.TrayIcon1().active());
    EXPECT_EQ(Registry().text("UserID"), "Tray");
    EXPECT_EQ(Registry().dword("BackgroundArchiverSaveSetting"), 1u);
    EXPECT_EQ(Registry().dword("BackgroundArchiverActivate"), 1u);
    EXPECT_EQ(Registry().dword("BackgroundArchiverInterval"), 5u);
}

TEST_F(Hintergrund, WithoutANotificationAreaTheWindowIsMinimisedInstead) {
    // Without a notification area, choosing "minimise" leaves the form visible but minimised.
    // Background mode and its timer still start, with no tray icon.
    trayDa = false;
    dialoge.bei_modal(backClose_ok(true, false));
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isMinimized());
    EXPECT_FALSE(steuerung.TrayIcon1().active());
    EXPECT_TRUE(steuerung.im_hintergrund());
    EXPECT_TRUE(steuerung.archivierung().Timer1().enabled());

    // Restoring the window leaves background mode as "QIB Archiver öffnen" does.
    form.showNormal();
    EXPECT_FALSE(steuerung.im_hintergrund());
    EXPECT_FALSE(steuerung.archivierung().Timer1().enabled());
}

TEST_F(Hintergrund, ClosingTheMinimisedWindowEndsTheProgram) {
    trayDa = false;
    dialoge.bei_modal(backClose_ok(true, false));
    form.close();
    ASSERT_TRUE(steuerung.im_hintergrund());
    // A second close while minimised in background mode ends the program without asking. The log
    // keeps only the first question.
    EXPECT_TRUE(form.close());
    EXPECT_EQ(dialoge.protokoll(), QStringList{"modal: frmBackClose"});
}

TEST_F(Hintergrund, TheTraysArchiveCommandIsTheToolbarsBackupCommand) {
    // An empty tree: the toolbar's entry checks refuse the run with their notices.
    form.baum().leeren();
    dialoge.bei_modal([](QDialog&) { return int(QDialog::Accepted); });
    emit steuerung.TrayIcon1().JetztArchivieren();
    ASSERT_EQ(dialoge.protokoll().size(), 1);
    EXPECT_TRUE(dialoge.protokoll()[0].startsWith("modal: noticeForm"))
        << dialoge.protokoll()[0].toStdString();
}

TEST_F(Hintergrund, TheBackgroundDialogsControls) {
    TfrmBackground& dialog = *fenster.frmBackground;
    EXPECT_EQ(dialog.windowTitle(), "Automatische Hintergrundsicherung");
    dialog.cbBack_enable->setChecked(false);
    // setChecked does not emit clicked, so the handler is called directly to update the controls.
    // click() at 431 toggles the box and emits clicked itself.
    dialog.cbBack_enableClick();
    EXPECT_FALSE(dialog.edcheckIntervall->isEnabled());
    EXPECT_FALSE(dialog.rbHours->isEnabled());
    EXPECT_FALSE(dialog.rdMinutes->isEnabled());
    dialog.cbBack_enable->click();
    EXPECT_TRUE(dialog.edcheckIntervall->isEnabled());
    EXPECT_TRUE(dialog.rdMinutes->isEnabled());

    // Digits only, at most three; an emptied field counts as 0.
    dialog.edcheckIntervall->clear();
    // Only digits are accepted, and at most three of them: "1a2-b34" keeps 1, 2, 3 and drops the
    // fourth digit. A Backspace then leaves 12.
    QTest::keyClicks(dialog.edcheckIntervall, "1a2-b34");
    EXPECT_EQ(dialog.edcheckIntervall->text(), "123");
    QTest::keyClick(dialog.edcheckIntervall, Qt::Key_Backspace);
    EXPECT_EQ(dialog.intervall(), 12u);
    dialog.edcheckIntervall->clear();
    EXPECT_EQ(dialog.intervall(), 0u);

    // Closing with background off tells nothing but still clears do-not-ask.
    dialog.cbBack_enable->setChecked(false);
    fenster.frmBackClose->savesetting->setChecked(true);
    // Rejecting the dialog with background off shows no notice, yet it still clears do-not-ask in
    // the close dialog.
    dialog.reject();
    EXPECT_FALSE(fenster.frmBackClose->savesetting->isChecked());
    EXPECT_TRUE(dialoge.protokoll().isEmpty());
}

TEST_F(Hintergrund, TheTrayIconsTooltipMenuAndDoubleClick) {
    TTrayIcon& icon = steuerung.TrayIcon1();
    EXPECT_EQ(icon.symbol().toolTip(), "QIB Archiver SE");
    QStringList eintraege;
    for (QAction* aktion : icon.menue().actions())
        eintraege << (aktion->isSeparator() ? QString("-") : aktion->text());
    EXPECT_EQ(eintraege,
              (QStringList{"Jetzt archivieren", "QIB Archiver öffnen", "-", "Schließen"}));
    QAction* standard = icon.menue().defaultAction();
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->text(), "QIB Archiver öffnen");
    EXPECT_TRUE(standard->font().bold());

    QSignalSpy oeffnen(&icon, &TTrayIcon::Oeffnen);
    // A context activation must not open the form. Only the double click and the bold default
    // action emit Oeffnen, so the count is 1, then 2.
    emit icon.symbol().activated(QSystemTrayIcon::Context);
    emit icon.symbol().activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(oeffnen.count(), 1);
    standard->trigger();
    EXPECT_EQ(oeffnen.count(), 2);
}

TEST_F(Hintergrund, TheRegistryValuesReachTheDialogsAtStart) {
    {
        Registry registry;
        registry.setDword("BackgroundArchiver", 1);
        // Minuten 0 selects hours. Activate 0 together with SaveSetting 1 selects "do not
        // minimise" in the close dialog.
        registry.setDword("BackgroundArchiverMinuten", 0);
        registry.setDword("BackgroundArchiverSaveSetting", 1);
        registry.setDword("BackgroundArchiverActivate", 0);
        registry.setDword("BackgroundArchiverInterval", 7);
    }
    form.FormShow();
    EXPECT_TRUE(fenster.frmBackground->cbBack_enable->isChecked());
    EXPECT_TRUE(fenster.frmBackground->rbHours->isChecked());
    EXPECT_EQ(fenster.frmBackground->edcheckIntervall->text(), "7");
    EXPECT_TRUE(fenster.frmBackground->edcheckIntervall->isEnabled());
    EXPECT_TRUE(fenster.frmBackClose->savesetting->isChecked());
    EXPECT_TRUE(fenster.frmBackClose->rbnominimize->isChecked());
}

} // namespace
