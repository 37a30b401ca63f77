/*
 * Builds a fixed-size dialog where the archive password is typed twice and AES-256 can be ticked,
 * and turns its closing code into a PasswortErgebnis. Saving runs the password check first: a
 * failed check adds a warning to the shared Hinweise and keeps the dialog open, while a passed one
 * accepts it. The caller sets the method box before showing the dialog and reads ergebnis() and
 * wahl() after it closes; every showing starts with both fields empty.
 */
#include "password/frmSetPassword.h"

#include "event/Notices.h"
#include "platform/Fenstergroesse.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qib {

namespace {
// done() codes beyond Rejected (0) and Accepted (1).
constexpr int EntfernenCode = 2;
} // namespace

TfrmSetPassword::TfrmSetPassword(Hinweise& notices, QWidget* parent)
    : QDialog(parent), Notices(notices), edPassword_(new QLineEdit), edConfirm_(new QLineEdit),
      cbStrongEncryption_(new QCheckBox(
          "Starke Verschlüsselung (AES-256) — lesbar mit 7-Zip, nicht mit jedem Entpacker")) {
    setObjectName("frmSetPassword");
    setWindowTitle("Passwort einstellen");
    // Only a title, system menu and close button; the fixed-size hint asks Windows for a border
    // that cannot be dragged.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* page = new QWidget;
    auto* image = new QLabel;
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* note = new QLabel(
        "Zu Ihrer Sicherheit sollten Sie eine Passwortlänge von mindestens 8 Zeichen beachten "
        "und neben Buchstaben auch Zahlen und Sonderzeichen verwenden. Siehe auch "
        "<a href=\"ziel_password.htm\">Hilfe</a>.");
    note->setObjectName("lbNote");
    note->setWordWrap(true);
    // By default QLabel opens no link itself, so clicking "Hilfe" only emits hilfe with the href
    // as bytes, here "ziel_password.htm".
    connect(note, &QLabel::linkActivated, this,
            [this](const QString& topic) { emit hilfe(topic.toUtf8()); });
    edPassword_->setObjectName("edPassword");
    edConfirm_->setObjectName("edConfirm");
    for (QLineEdit* edit : {edPassword_, edConfirm_})
        edit->setEchoMode(QLineEdit::Password);

    auto* grid = new QGridLayout(page);
    grid->addWidget(image, 0, 0, Qt::AlignTop);
    grid->addWidget(note, 0, 1);
    grid->addWidget(new QLabel("Passwort"), 1, 1);
    grid->addWidget(edPassword_, 2, 1);
    grid->addWidget(new QLabel("Wiederholung"), 3, 1);
    grid->addWidget(edConfirm_, 4, 1);
    cbStrongEncryption_->setObjectName("cbStrongEncryption");
    grid->addWidget(cbStrongEncryption_, 5, 1);
    auto* tabs = new QTabWidget;
    tabs->addTab(page, " Passwort ");

    auto* entfernen = new QPushButton("Passwort entfernen");
    entfernen->setObjectName("btnRemove");
    auto* speichern = new QPushButton("Speichern");
    speichern->setObjectName("btnSave");
    speichern->setDefault(true);
    auto* abbrechen = new QPushButton("Abbrechen");
    abbrechen->setObjectName("btnCancel");
    // done(2) makes result() 2, which ergebnis maps to Entfernen; no password check runs on this
    // path.
    connect(entfernen, &QPushButton::clicked, this, [this] { done(EntfernenCode); });
    connect(speichern, &QPushButton::clicked, this, &TfrmSetPassword::speichernClick);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(entfernen);
    buttons->addStretch();
    buttons->addWidget(speichern);
    buttons->addWidget(abbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    feste_groesse(*this, {560, 290});
}

// Clearing on every showing, not only in the constructor, keeps a reused dialog from showing the
// password typed at its last opening.
void TfrmSetPassword::showEvent(QShowEvent* event) {
    edPassword_->clear();
    edConfirm_->clear();
    edPassword_->setFocus();
    QDialog::showEvent(event);
}

// The dialog closes only when passwort_pruefen returns an empty notice for the password and its
// repetition; otherwise the warning is queued, focus returns to the password field and the dialog
// stays open.
void TfrmSetPassword::speichernClick() {
    const QByteArray notice = passwort_pruefen(passwort(), edConfirm_->text().toUtf8());
    if (!notice.isEmpty()) {
        Notices.AddEvent(notice, HinweisArt::Warnung);
        edPassword_->setFocus();
    }
    Notices.ShowEvents();
    if (notice.isEmpty())
        accept();
}

// Accepted (1) gives Ok and EntfernenCode (2) gives Entfernen; Rejected (0), from Abbrechen or the
// close button, and any other code give Abbrechen.
PasswortErgebnis TfrmSetPassword::ergebnis(int code) {
    switch (code) {
    case QDialog::Accepted:
        return PasswortErgebnis::Ok;
    case EntfernenCode:
        return PasswortErgebnis::Entfernen;
    default:
        return PasswortErgebnis::Abbrechen;
    }
}

QByteArray TfrmSetPassword::passwort() const {
    return edPassword_->text().toUtf8();
}

void TfrmSetPassword::setVerschluesselung(Verschluesselung verschluesselung) {
    cbStrongEncryption_->setChecked(verschluesselung == Verschluesselung::Aes256);
}

// A ticked box means Aes256 and an empty one Zip; setVerschluesselung ticks it only for Aes256, so
// any other method comes back as Zip.
Passwortwahl TfrmSetPassword::wahl() const {
    return {passwort(),
            cbStrongEncryption_->isChecked() ? Verschluesselung::Aes256 : Verschluesselung::Zip};
}

} // namespace qib
