/*
 * Builds a fixed-size dialog that asks for the password needed to extract an archive. abfragen
 * shows it modally and returns the typed text as UTF-8, or nullopt when it is cancelled or closed.
 * Each showing starts with an empty, focused field.
 */
#include "password/frmPassReq.h"

#include "platform/Dialogs.h"
#include "platform/Fenstergroesse.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qib {

TfrmPassReq::TfrmPassReq(QWidget* parent) : QDialog(parent), edPassword_(new QLineEdit) {
    setObjectName("frmPassReq");
    setWindowTitle("Passwort benötigt");
    // Replaces the window flags: a title, a system menu and a close button, but no minimize or
    // maximize button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The widgets are created without parents; the layout installed on the dialog reparents them.
    auto* group = new QGroupBox(" Passwort ");
    auto* image = new QLabel;
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* text = new QLabel("Zum Extrahieren der Sicherungsdatei wird ein Passwort benötigt. "
                            "Bitte geben Sie dies hier ein.");
    text->setWordWrap(true);
    edPassword_->setObjectName("edPassword");
    edPassword_->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel("Passwort");
    label->setBuddy(edPassword_);

    auto* top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* inner = new QVBoxLayout(group);
    inner->addLayout(top);
    inner->addWidget(label);
    inner->addWidget(edPassword_);

    auto* ok = new QPushButton("&Ok");
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Abbrechen");
    cancel->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    feste_groesse(*this, {360, 190});
}

void TfrmPassReq::showEvent(QShowEvent* event) {
    // Clears the previous entry on each showing, so no password stays in the field between
    // prompts.
    edPassword_->clear();
    edPassword_->setFocus();
    QDialog::showEvent(event);
}

std::optional<QByteArray> TfrmPassReq::abfragen() {
    // Any result other than Accepted counts as cancelled: Abbrechen, the close button or Escape.
    if (Dialogs::aktuell().modal(*this) != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty field gives an empty array, not nullopt.
    return edPassword_->text().toUtf8();
}

} // namespace qib
