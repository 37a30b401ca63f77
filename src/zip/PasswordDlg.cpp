/*
 * Builds the component's password dialog at fixed pixel positions and installs it, together with a
 * message box and the wait-cursor calls, as the component's window hooks. The constructor sizes
 * the window to the number of requested buttons and connects each button to close(), which records
 * the button and ends the modal loop. ask() runs the dialog modally and then reads the button and
 * the password back.
 */
#include "zip/PasswordDlg.h"

#include "zip/ZipMessages.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace qib {
namespace {

// Each button is kButtonWidth wide and the next one starts kButtonPitch later, which leaves 10
// pixels between buttons.
constexpr int kButtonPitch = 124;
constexpr int kButtonWidth = 114;
constexpr int kButtonHeight = 28;

struct ButtonSpec {
    TPasswordButton button;
    ZipMessageId textId;
    const char* objectName;
};

// Maps each reply to its caption id and object name; a requested reply that is missing from this
// table gets no button and leaves no gap.
constexpr ButtonSpec kButtons[] = {
    {TPasswordButton::PasswordReplyOk, ZipMessageId::ButtonOk, "btnOk"},
    {TPasswordButton::PasswordReplyCancel, ZipMessageId::ButtonCancel, "btnCancel"},
    {TPasswordButton::PasswordReplyCancelAll, ZipMessageId::ButtonCancelAll, "btnCancelAll"},
    {TPasswordButton::PasswordReplyAbort, ZipMessageId::ButtonAbort, "btnAbort"},
};

} // namespace

TPasswordDlg::TPasswordDlg(const QByteArray& prompt, const QList<TPasswordButton>& buttons,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), edit_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TPasswordDlg"));
    setWindowTitle(QString::fromUtf8(ZipMessages::text(ZipMessageId::PasswordTitle)));
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    setFont(bold);
    // The 35 pixels cover the 16-pixel left margin and the right margin after the last gap; for
    // example, two buttons give 124*2+35 = 283 pixels and four give 531.
    const int width = kButtonPitch * int(buttons.size()) + 35;
    setFixedSize(width, 137);

    auto* label = new QLabel(QString::fromUtf8(prompt), this);
    label->setObjectName(QStringLiteral("lbPrompt"));
    label->setGeometry(16, 12, width - 32, 24);
    edit_->setObjectName(QStringLiteral("edPassword"));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMaxLength(80);
    edit_->setGeometry(16, 42, width - 32, 26);

    // Buttons follow the order of buttons, not the order of kButtons, and a duplicate reply gets a
    // second button. Each top edge is 137-28-14 = 95, and the x positions are 16, 140, 264, 388.
    int x = 16;
    for (const TPasswordButton wanted : buttons) {
        for (const ButtonSpec& spec : kButtons) {
            if (spec.button != wanted)
                continue;
            auto* button = new QPushButton(QString::fromUtf8(ZipMessages::text(spec.textId)), this);
            button->setObjectName(QLatin1String(spec.objectName));
            button->setGeometry(x, 137 - kButtonHeight - 14, kButtonWidth, kButtonHeight);
            // Only OK is made the default button, so Enter in the field answers OK whenever OK is
            // offered.
            button->setDefault(wanted == TPasswordButton::PasswordReplyOk);
            connect(button, &QPushButton::clicked, this, [this, wanted] { close(wanted); });
            x += kButtonPitch;
        }
    }
    // The dialog is centred on the primary screen; without one it keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TPasswordDlg::close(TPasswordButton button) {
    // The button is stored before accept or reject so that ask can read it after exec returns.
    // Escape and the close box do not pass through here and leave the initial Cancel.
    button_ = button;
    if (button == TPasswordButton::PasswordReplyOk)
        accept();
    else
        reject();
}

QByteArray TPasswordDlg::password() const {
    return button_ == TPasswordButton::PasswordReplyOk ? edit_->text().toUtf8() : QByteArray();
}

TPasswordButton TPasswordDlg::ask(const QByteArray& prompt, const QList<TPasswordButton>& buttons,
                                  QByteArray& password) {
    TPasswordDlg dialog(prompt, buttons);
    dialog.exec();
    // Read while the dialog still exists; the password is empty unless OK closed it.
    password = dialog.password();
    return dialog.button();
}

void installZipUi() {
    ZipUi& ui = zipUi();
    // Message boxes have no parent and take the application display name as their title.
    ui.showMessage = [](const QByteArray& text) {
        QMessageBox::information(nullptr, QGuiApplication::applicationDisplayName(),
                                 QString::fromUtf8(text));
    };
    ui.askPassword = &TPasswordDlg::ask;
    // This hook is true only while the application is the active one.
    ui.applicationInFront = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    ui.showWaitCursor = [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); };
    ui.restoreCursor = [] { QGuiApplication::restoreOverrideCursor(); };
}

} // namespace qib
