// Guards the notices window: notices appear together, in the order added, each with one blank
// before its text and its kind; the window shows only when it holds notices and forgets them
// however it is closed.
#include "event/NoticeForm.h"
#include "platform/ScriptedDialogs.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using qib::ScriptedDialogs;
using qib::TnoticeForm;

// Without notices ShowEvents opens no dialog at all.
TEST(NoticeForm, ShowsNothingWithoutNotices) {
    ScriptedDialogs dialoge;
    TnoticeForm form;
    form.ShowEvents();
    EXPECT_TRUE(dialoge.protokoll().isEmpty());
}

TEST(NoticeForm, ShowsAllNoticesInOrderWithKindsAndForgetsThemOnOk) {
    ScriptedDialogs dialoge;
    TnoticeForm form;
    EXPECT_EQ(form.windowTitle(), "Hinweise / Fehler");
    // The log shows each kind as a number: Warnung 1, Fehler 2, Information 0.
    form.AddEvent("Bitte geben Sie ein Passwort ein.", qib::Warnung);
    form.AddEvent("Der Vorgang wurde abgebrochen!", qib::Fehler);
    form.AddEvent("Die Sicherung wurde aufgeräumt.", qib::Information);

    QStringList gesehen;
    dialoge.bei_modal([&](QDialog& dialog) {
        // Children are looked up by object name, so renaming lvEventView or btnOk breaks the test.
        auto* liste = dialog.findChild<QListWidget*>("lvEventView");
        for (int i = 0; i < liste->count(); ++i) {
            gesehen << liste->item(i)->text();
            EXPECT_FALSE(liste->item(i)->icon().isNull());
        }
        dialog.findChild<QPushButton*>("btnOk")->click();
        EXPECT_EQ(liste->count(), 0) << "closing empties the list";
        return dialog.result();
    });
    form.ShowEvents();

    // Each row's text is the notice with one leading blank.
    EXPECT_EQ(gesehen,
              (QStringList{" Bitte geben Sie ein Passwort ein.", " Der Vorgang wurde abgebrochen!",
                           " Die Sicherung wurde aufgeräumt."}));
    EXPECT_EQ(
        dialoge.protokoll(),
        QStringList{"modal: noticeForm [1] Bitte geben Sie ein Passwort ein. | "
                    "[2] Der Vorgang wurde abgebrochen! | [0] Die Sicherung wurde aufgeräumt."});
    dialoge.protokoll_leeren();
    // Ok emptied the list, so nothing is opened.
    form.ShowEvents();
    EXPECT_TRUE(dialoge.protokoll().isEmpty()) << "after Ok the next ShowEvents shows nothing";
}

TEST(NoticeForm, KindsHaveDifferentIcons) {
    TnoticeForm form;
    // Kinds are passed as plain ints 0, 1 and 2, and each row keeps its kind under Qt::UserRole,
    // so row 2 holds 2.
    for (int art : {0, 1, 2})
        form.AddEvent("x", art);
    const auto bild = [&](int zeile) {
        return form.lvEventView->item(zeile)->icon().pixmap(16).toImage();
    };
    EXPECT_NE(bild(0), bild(1));
    EXPECT_NE(bild(1), bild(2));
    EXPECT_EQ(form.lvEventView->item(2)->data(Qt::UserRole).toInt(), 2);
}

TEST(NoticeForm, NoticesAddedWhileHiddenWaitForTheNextShow) {
    ScriptedDialogs dialoge;
    TnoticeForm form;
    form.AddEvent("a", 1);
    dialoge.bei_modal([](QDialog& d) {
        d.reject(); // closed with the window's close box
        return d.result();
    });
    form.ShowEvents();
    form.AddEvent("b", 0);
    // Rejecting also dropped "a", so the second opening lists only "b"; the script held one
    // answer, so it is logged as "modal (ungeplant)".
    form.ShowEvents();
    EXPECT_EQ(dialoge.protokoll(),
              (QStringList{"modal: noticeForm [1] a", "modal (ungeplant): noticeForm [0] b"}));
}

} // namespace
