// Guards the component's own password dialog: its shape, its buttons and its answers.
#include "zip/PasswordDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

using namespace qib;

namespace {

// Answers the next TPasswordDlg: types the text and clicks the named button.
void answerNextDialog(const QString& text, const QString& button) {
    // singleShot(0) fires once the dialog's own event loop runs, when it is the active modal
    // widget; a failed ASSERT inside the lambda only leaves the lambda.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TPasswordDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("edPassword")->setText(text);
        dialog->findChild<QPushButton*>(button)->click();
    });
}

TEST(TPasswordDlgTest, ShapeFollowsTheButtons) {
    TPasswordDlg dialog("Geben Sie bitte das Passwort ein:",
                        {TPasswordButton::PasswordReplyOk, TPasswordButton::PasswordReplyCancel,
                         TPasswordButton::PasswordReplyCancelAll});
    EXPECT_EQ(dialog.windowTitle(), "Passwort");
    // Three buttons give 124 × 3 + 35 = 407 pixels of width; the height is 137.
    EXPECT_EQ(dialog.size(), QSize(124 * 3 + 35, 137));
    const auto* ok = dialog.findChild<QPushButton*>("btnOk");
    const auto* cancelAll = dialog.findChild<QPushButton*>("btnCancelAll");
    ASSERT_TRUE(ok && cancelAll);
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_EQ(dialog.findChild<QPushButton*>("btnCancel")->text(), "&Abbrechen");
    EXPECT_EQ(cancelAll->text(), "Alles abbrechen");
    // Only the requested buttons are made; no abort was asked for, so there is no btnAbort.
    EXPECT_EQ(dialog.findChild<QPushButton*>("btnAbort"), nullptr);
    // Buttons sit 124 apart, so OK in the first place and Alles abbrechen in the third are 248
    // apart.
    EXPECT_EQ(cancelAll->x() - ok->x(), 2 * 124);
    EXPECT_EQ(ok->size(), QSize(114, 28));
    const auto* edit = dialog.findChild<QLineEdit*>("edPassword");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // Input is hidden and limited to 80 characters.
    EXPECT_EQ(edit->maxLength(), 80);
    EXPECT_TRUE(dialog.font().bold());
}

TEST(TPasswordDlgTest, AnswersTheTextOnlyWithOk) {
    QByteArray password;
    answerNextDialog("geheim", "btnOk");
    EXPECT_EQ(
        TPasswordDlg::ask("Passwort?",
                          {TPasswordButton::PasswordReplyOk, TPasswordButton::PasswordReplyCancel},
                          password),
        TPasswordButton::PasswordReplyOk);
    EXPECT_EQ(password, "geheim");

    // Text typed before Alles abbrechen is not handed back: ask returns that reply with an empty
    // password.
    answerNextDialog("geheim", "btnCancelAll");
    EXPECT_EQ(
        TPasswordDlg::ask("Passwort?",
                          {TPasswordButton::PasswordReplyOk, TPasswordButton::PasswordReplyCancel,
                           TPasswordButton::PasswordReplyCancelAll},
                          password),
        TPasswordButton::PasswordReplyCancelAll);
    EXPECT_EQ(password, "");
}

} // namespace
