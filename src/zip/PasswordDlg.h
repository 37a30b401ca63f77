#pragma once

#include "zip/ZipUi.h"

#include <QDialog>

class QLineEdit;

namespace qib {

// The zip component's own password dialog, used only when no OnPasswordError handler is
// assigned and the component is not unattended: a prompt, a masked field of at most 80
// characters and the given buttons side by side. Closed other than with "&OK" it answers empty.
class TPasswordDlg final : public QDialog {
    Q_OBJECT
public:
    TPasswordDlg(const QByteArray& prompt, const QList<TPasswordButton>& buttons,
                 QWidget* parent = nullptr);
    TPasswordDlg(const TPasswordDlg&) = delete;
    TPasswordDlg& operator=(const TPasswordDlg&) = delete;

    // The button that closed the dialog (TPasswordButton::PasswordReplyCancel when it was closed
    // otherwise).
    TPasswordButton button() const { return m_button; }
    // The typed text when closed with "&OK", else empty.
    QByteArray password() const;

    // Shows the dialog modally; returns the closing button and the password.
    static TPasswordButton ask(const QByteArray& prompt, const QList<TPasswordButton>& buttons,
                               QByteArray& password);

private:
    void close(TPasswordButton button);

    QLineEdit* m_edit;
    TPasswordButton m_button = TPasswordButton::PasswordReplyCancel;
};

// Fills the component's window hooks (message box, this dialog, wait cursor) for the program.
void installZipUi();

} // namespace qib
