#pragma once

#include "password/PasswortWechsel.h"

#include <QByteArray>
#include <QDialog>

class QLineEdit;

namespace qib {

class Hinweise;

// "Passwort einstellen": the archive password of the configuration, typed twice.
// Closes with Ok after its checks, with Entfernen ("Passwort entfernen") or with Abbrechen.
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

    QLineEdit* edPassword() const { return edPassword_; }
    QLineEdit* edConfirm() const { return edConfirm_; }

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
};

} // namespace qib
