#pragma once

#include "password/PasswortWechsel.h"

#include <QByteArray>
#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace qib {

class Hinweise;

// "Passwort einstellen": the archive password of the configuration, typed twice, and the
// choice of AES-256 instead of the classic method. Closes with Ok after its checks, with
// Entfernen ("Passwort entfernen") or with Abbrechen.
class TfrmSetPassword final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetPassword(Hinweise& notices, QWidget* parent = nullptr);
    TfrmSetPassword(const TfrmSetPassword&) = delete;
    TfrmSetPassword& operator=(const TfrmSetPassword&) = delete;

    PasswortErgebnis ergebnis() const { return ergebnis(result()); }
    // The result that a closing code of the dialog stands for.
    static PasswortErgebnis ergebnis(int code);
    QByteArray passwort() const;
    // The method's box shows the current method when the dialog opens; the caller sets it.
    void setVerschluesselung(Verschluesselung verschluesselung);
    // What the dialog was closed with: the typed password and the ticked method.
    Passwortwahl wahl() const;

    QLineEdit* edPassword() const { return edPassword_; }
    QLineEdit* edConfirm() const { return edConfirm_; }
    QCheckBox* cbStrongEncryption() const { return cbStrongEncryption_; }

signals:
    // The link "Hilfe" asks for a topic of the help pages.
    void hilfe(const QByteArray& topic);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void speichernClick();

    Hinweise& Notices;
    QLineEdit* edPassword_;
    QLineEdit* edConfirm_;
    QCheckBox* cbStrongEncryption_;
};

} // namespace qib
