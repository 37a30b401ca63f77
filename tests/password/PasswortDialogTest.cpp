// Guards the password dialog's checks and results, the change procedure's questions and
// deletions, and the password request of a restore.

#include "event/Notices.h"
#include "password/PasswortWechsel.h"
#include "password/frmPassReq.h"
#include "password/frmSetPassword.h"
#include "platform/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qib;

namespace {

// An empty hinweis means the pair passes. The check is case-sensitive ("geheim" against "Geheim"
// fails), and blanks alone count as no password while a trailing blank is kept. The limit counts
// characters, not bytes: 16 digits fail, 15 pass, and 15 umlauts pass although they take 30 UTF-8
// bytes.
TEST(PasswortPruefen, ChecksInOrderAndTheFirstFailureSpeaks) {
    struct Fall {
        const char* passwort;
        const char* wiederholung;
        const char* hinweis;
    };
    const Fall faelle[] = {
        {"geheim", "Geheim", "Die beiden Eingaben stimmen nicht überein."},
        {"   ", "   ", "Bitte geben Sie ein Passwort ein."},
        {"", "", "Bitte geben Sie ein Passwort ein."},
        {"1234567890123456", "1234567890123456",
         "Das Passwort ist zu lang. Bitte bleiben Sie unter 15 Zeichen."},
        {"123456789012345", "123456789012345", ""},
        {"geheim ", "geheim ", ""},                 // the trailing blank is part of it
        {"äöüäöüäöüäöüäöü", "äöüäöüäöüäöüäöü", ""}, // 15 characters, 30 bytes
    };
    // Each failure prints the password, so the case that broke is named in the output.
    for (const Fall& f : faelle)
        EXPECT_EQ(passwort_pruefen(f.passwort, f.wiederholung), QByteArray(f.hinweis))
            << f.passwort;
}

// Each case gives the dialog's result, the typed choice, the current choice and the scripted
// answer. It then checks which question was asked, whether the archives were deleted, and the
// choice that holds afterwards.
TEST(PasswortAendern, AsksBeforeDeletingAndKeepsEverythingOnNein) {
    constexpr auto Zip = Verschluesselung::Zip;
    constexpr auto Aes = Verschluesselung::Aes256;
    struct Fall {
        const char* name;
        PasswortErgebnis ergebnis;
        Passwortwahl eingabe;
        Passwortwahl aktuell;
        bool antwortJa;
        const char* frage; // nullptr: nothing is asked
        bool geloescht;
        Passwortwahl danach;
    };
    // Typing the current password again asks nothing. Nein keeps the current choice even when only
    // the method differs. Removing with no password set asks nothing. Removing after Ja clears the
    // password but keeps the current method (Aes stays although Zip was typed). Abbrechen keeps
    // everything, even with a Ja answer queued.
    const Fall faelle[] = {
        {"same password again",
         PasswortErgebnis::Ok,
         {"alt", Zip},
         {"alt", Zip},
         true,
         nullptr,
         false,
         {"alt", Zip}},
        {"first password, Ja",
         PasswortErgebnis::Ok,
         {"neu", Zip},
         {"", Zip},
         true,
         FrageAendern,
         true,
         {"neu", Zip}},
        {"first password, Nein",
         PasswortErgebnis::Ok,
         {"neu", Aes},
         {"", Zip},
         false,
         FrageAendern,
         false,
         {"", Zip}},
        {"changed, Ja",
         PasswortErgebnis::Ok,
         {"neu", Zip},
         {"alt", Zip},
         true,
         FrageAendern,
         true,
         {"neu", Zip}},
        // A new method alone is a new password for the archives.
        {"method only, Ja",
         PasswortErgebnis::Ok,
         {"alt", Aes},
         {"alt", Zip},
         true,
         FrageAendern,
         true,
         {"alt", Aes}},
        {"method only, Nein",
         PasswortErgebnis::Ok,
         {"alt", Zip},
         {"alt", Aes},
         false,
         FrageAendern,
         false,
         {"alt", Aes}},
        {"remove, none set",
         PasswortErgebnis::Entfernen,
         {"", Zip},
         {"", Aes},
         true,
         nullptr,
         false,
         {"", Aes}},
        {"remove, Ja, the method stays",
         PasswortErgebnis::Entfernen,
         {"", Zip},
         {"alt", Aes},
         true,
         FrageLoeschen,
         true,
         {"", Aes}},
        {"remove, Nein",
         PasswortErgebnis::Entfernen,
         {"", Zip},
         {"alt", Zip},
         false,
         FrageLoeschen,
         false,
         {"alt", Zip}},
        {"cancel",
         PasswortErgebnis::Abbrechen,
         {"neu", Aes},
         {"alt", Zip},
         true,
         nullptr,
         false,
         {"alt", Zip}},
    };
    // The question callback records every question and returns the case's answer. The second
    // callback only marks that a deletion happened.
    for (const Fall& f : faelle) {
        QByteArrayList gefragt;
        bool geloescht = false;
        const Passwortwahl danach = passwort_aendern(
            f.ergebnis, f.eingabe, f.aktuell,
            [&](const QByteArray& frage) {
                gefragt.append(frage);
                return f.antwortJa;
            },
            [&] { geloescht = true; });
        // At most one question may be asked, and it must be the expected one.
        EXPECT_EQ(gefragt, f.frage ? QByteArrayList{f.frage} : QByteArrayList{}) << f.name;
        EXPECT_EQ(geloescht, f.geloescht) << f.name;
        EXPECT_EQ(danach.Passwort, f.danach.Passwort) << f.name;
        EXPECT_EQ(danach.Methode, f.danach.Methode) << f.name;
    }
    // A single blank already counts as assigned. The "&" marks the Qt accelerator letter of the
    // label.
    EXPECT_EQ(passwort_beschriftung(""), "Nicht &zugewiesen");
    EXPECT_EQ(passwort_beschriftung(" "), "&Zugewiesen");
    EXPECT_TRUE(QByteArray(FrageAendern)
                    .contains(" gelöscht werden.\r\rMöchten Sie das Passwort "
                              "wirklich ändern?"));
}

// The dialog is worked through its real buttons, found by object name, so renaming btnSave,
// btnRemove or btnCancel breaks this test.
TEST(SetPasswordDialog, SpeichernClosesOnlyAfterTheChecksPass) {
    HinweisListe hinweise;
    TfrmSetPassword dialog(hinweise);
    EXPECT_EQ(dialog.windowTitle(), "Passwort einstellen");
    dialog.show();
    auto* speichern = dialog.findChild<QPushButton*>("btnSave");
    dialog.edPassword()->setText("geheim1");
    dialog.edConfirm()->setText("geheim2");
    // Mismatched entries keep the dialog open and add exactly one Warnung notice.
    speichern->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(hinweise.gezeigt(),
              (QList<HinweisListe::Hinweis>{
                  {"Die beiden Eingaben stimmen nicht überein.", HinweisArt::Warnung}}));

    dialog.edConfirm()->setText("geheim1");
    dialog.cbStrongEncryption()->setChecked(true);
    // Matching entries with the strong box ticked close the dialog. The choice then carries the
    // password and Aes256.
    speichern->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ergebnis(), PasswortErgebnis::Ok);
    EXPECT_EQ(dialog.passwort(), "geheim1");
    EXPECT_EQ(dialog.wahl(), (Passwortwahl{"geheim1", Verschluesselung::Aes256}));
    EXPECT_EQ(dialog.cbStrongEncryption()->text(),
              "Starke Verschlüsselung (AES-256) — lesbar mit 7-Zip, nicht mit jedem Entpacker");
    // Still one notice: a successful save adds none.
    EXPECT_EQ(hinweise.gezeigt().size(), 1);

    // Shown again, both fields are empty and the box shows the method it is given;
    // "Passwort entfernen" has a result of its own.
    dialog.setVerschluesselung(Verschluesselung::Zip);
    // Showing the dialog again empties both fields and sets the box from setVerschluesselung, here
    // unticked for Zip.
    dialog.show();
    EXPECT_FALSE(dialog.cbStrongEncryption()->isChecked());
    EXPECT_TRUE(dialog.edPassword()->text().isEmpty());
    EXPECT_TRUE(dialog.edConfirm()->text().isEmpty());
    dialog.findChild<QPushButton*>("btnRemove")->click();
    EXPECT_EQ(dialog.ergebnis(), PasswortErgebnis::Entfernen);
    dialog.show();
    dialog.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(dialog.ergebnis(), PasswortErgebnis::Abbrechen);
}

// bei_modal replaces the modal run with the lambda. The lambda shows the dialog, types and clicks
// like a user, and returns the dialog's result to abfragen.
TEST(PassReqDialog, AnswersTheTypedPasswordOrNothingOnAbbrechen) {
    ScriptedDialogs dialogs;
    TfrmPassReq dialog;
    EXPECT_EQ(dialog.windowTitle(), "Passwort benötigt");
    dialog.edPassword()->setText("von vorher");
    dialogs.bei_modal([](QDialog& d) {
        auto& req = static_cast<TfrmPassReq&>(d);
        d.show();
        // The text set before abfragen is gone once the dialog is shown.
        EXPECT_TRUE(req.edPassword()->text().isEmpty()); // emptied when shown
        req.edPassword()->setText("zweites");
        d.findChild<QPushButton*>("btnOk")->click();
        return d.result();
    });
    EXPECT_EQ(dialog.abfragen(), std::optional<QByteArray>("zweites"));
    dialogs.bei_modal([](QDialog& d) {
        d.show();
        d.findChild<QPushButton*>("btnCancel")->click();
        return d.result();
    });
    EXPECT_EQ(dialog.abfragen(), std::nullopt);
    // Each modal run is logged by the dialog's object name, once per abfragen.
    EXPECT_EQ(dialogs.protokoll(), (QStringList{"modal: frmPassReq", "modal: frmPassReq"}));
}

} // namespace
