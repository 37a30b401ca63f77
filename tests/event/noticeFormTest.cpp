// Guards the notices window: notices appear together, in the order added, each with one blank
// before its text and its kind; the window shows only when it holds notices and forgets them
// however it is closed.
#include "event/noticeForm.h"
#include "event/HinweisAblage.h"
#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using qib::ScriptedDialogs;
using qib::TnoticeForm;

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
    form.AddEvent("Bitte geben Sie ein Passwort ein.", qib::HinweisArt::Warnung);
    form.AddEvent("Der Vorgang wurde abgebrochen!", qib::HinweisArt::Fehler);
    form.AddEvent("Die Sicherung wurde aufgeräumt.", qib::HinweisArt::Information);

    QStringList gesehen;
    dialoge.bei_modal([&](QDialog& dialog) {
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

    EXPECT_EQ(gesehen,
              (QStringList{" Bitte geben Sie ein Passwort ein.", " Der Vorgang wurde abgebrochen!",
                           " Die Sicherung wurde aufgeräumt."}));
    EXPECT_EQ(
        dialoge.protokoll(),
        QStringList{"modal: noticeForm [1] Bitte geben Sie ein Passwort ein. | "
                    "[2] Der Vorgang wurde abgebrochen! | [0] Die Sicherung wurde aufgeräumt."});
    dialoge.protokoll_leeren();
    form.ShowEvents();
    EXPECT_TRUE(dialoge.protokoll().isEmpty()) << "after Ok the next ShowEvents shows nothing";
}

TEST(NoticeForm, KindsHaveDifferentIcons) {
    TnoticeForm form;
    for (qib::HinweisArt art :
         {qib::HinweisArt::Information, qib::HinweisArt::Warnung, qib::HinweisArt::Fehler})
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
    form.AddEvent("a", qib::HinweisArt::Warnung);
    dialoge.bei_modal([](QDialog& d) {
        d.reject(); // closed with the window's close box
        return d.result();
    });
    form.ShowEvents();
    form.AddEvent("b", qib::HinweisArt::Information);
    form.ShowEvents();
    EXPECT_EQ(dialoge.protokoll(),
              (QStringList{"modal: noticeForm [1] a", "modal (ungeplant): noticeForm [0] b"}));
}

// A notice that arrives while the window waits modally for its "&Ok" (from a timer or the
// run behind it) joins the open list; opening the window a second time would fail and empty
// it.
TEST(NoticeForm, ASecondNoticeWhileTheWindowIsOpenIsAppended) {
    TnoticeForm form;
    form.AddEvent("erster", qib::HinweisArt::Warnung);
    QStringList waehrenddessen;
    QTimer::singleShot(0, &form, [&] {
        form.AddEvent("zweiter", qib::HinweisArt::Fehler);
        form.ShowEvents();
        for (int i = 0; i < form.lvEventView->count(); ++i)
            waehrenddessen << form.lvEventView->item(i)->text();
        EXPECT_TRUE(form.isVisible());
        form.findChild<QPushButton*>("btnOk")->click();
    });
    // Should the window not close, the test ends instead of waiting forever.
    QTimer::singleShot(5000, &form, [&] {
        ADD_FAILURE() << "the window still waits";
        form.reject();
    });
    form.ShowEvents();
    EXPECT_EQ(waehrenddessen, (QStringList{" erster", " zweiter"}));
    EXPECT_EQ(form.lvEventView->count(), 0);
}

// Nobody watches an unattended run: its notices show without waiting, stay until someone
// presses "&Ok", and are kept for the next interactive start until then.
TEST(NoticeForm, UnattendedNoticesShowWithoutWaitingAndAreKeptUntilSeen) {
    const qib::HinweisAblage ablage = qib::HinweisAblage::im_programmordner();
    TnoticeForm form;
    form.setUnbeaufsichtigt(true);
    QTimer::singleShot(5000, &form, [&] {
        ADD_FAILURE() << "ShowEvents waits";
        form.reject();
    });
    form.AddEvent("Fehler bei /daten: kaputt", qib::HinweisArt::Fehler);
    form.ShowEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    form.AddEvent("Der Vorgang wurde abgebrochen!", qib::HinweisArt::Fehler);
    form.ShowEvents();
    EXPECT_EQ(form.lvEventView->count(), 2);
    EXPECT_EQ(ablage.lesen(), (QList<qib::HinweisListe::Hinweis>{
                                  {"Fehler bei /daten: kaputt", qib::HinweisArt::Fehler},
                                  {"Der Vorgang wurde abgebrochen!", qib::HinweisArt::Fehler}}));

    form.findChild<QPushButton*>("btnOk")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.lvEventView->count(), 0);
    EXPECT_TRUE(ablage.lesen().isEmpty()) << "seen notices are not shown again";
}

TEST(HinweisAblage, KeepsKindAndTextPerLineAndSkipsALineCutShort) {
    const qib::HinweisAblage ablage(qgetenv("QIB_PROGRAMMORDNER") + "ablage.txt");
    ablage.anhaengen("zwei\r\nZeilen", qib::HinweisArt::Warnung);
    ablage.anhaengen(QByteArray("roh \xff", 5), qib::HinweisArt::Information);
    QFile datei(QString::fromUtf8(ablage.datei()));
    ASSERT_TRUE(datei.open(QIODevice::Append));
    datei.write("2"); // a crash in the middle of a line
    datei.close();
    EXPECT_EQ(ablage.lesen(), (QList<qib::HinweisListe::Hinweis>{
                                  {"zwei  Zeilen", qib::HinweisArt::Warnung},
                                  {QByteArray("roh \xff", 5), qib::HinweisArt::Information}}));
    ablage.entfernen();
    EXPECT_TRUE(ablage.lesen().isEmpty());
}

} // namespace
