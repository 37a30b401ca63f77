#pragma once

#include <QByteArray>
#include <QList>
#include <functional>

namespace qib {

// Buttons of the component's password dialog, and the answers of an OnPasswordError handler.
enum class TPasswordButton {
    PasswordReplyOk,
    PasswordReplyCancel,
    PasswordReplyCancelAll,
    PasswordReplyAbort,
};

// What the zip component needs from the windows. The component is logic without widgets; the
// window library fills these in once at start (installZipUi). While a hook is empty the
// component behaves as if the user had closed every box at once.
struct ZipUi {
    // A plain message box with the text.
    std::function<void(const QByteArray& text)> showMessage;
    // TPasswordDlg with the prompt and the buttons; returns the button that closed it and the
    // typed text in password.
    std::function<TPasswordButton(const QByteArray& prompt, const QList<TPasswordButton>& buttons,
                                  QByteArray& password)>
        askPassword;
    // Whether the application is the one in front; the wait cursor is shown only then.
    std::function<bool()> applicationInFront;
    std::function<void()> showWaitCursor;
    std::function<void()> restoreCursor;
};

ZipUi& zipUi();

// Shows the wait cursor for its lifetime, nesting-safe: the outermost level sets it (when the
// application is in front) and restores the previous cursor at its end; inner levels only count.
class ZipWaitCursor final {
public:
    ZipWaitCursor();
    ~ZipWaitCursor();
    ZipWaitCursor(const ZipWaitCursor&) = delete;
    ZipWaitCursor& operator=(const ZipWaitCursor&) = delete;
};

} // namespace qib
