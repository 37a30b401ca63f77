#pragma once

#include <QByteArray>
#include <QDialog>

#include <optional>

class QLineEdit;

namespace qib {

// "Passwort benötigt": asks during a restore for the password of an archive that the zip
// engine could not open with the password it holds.
class TfrmPassReq final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPassReq(QWidget* parent = nullptr);
    TfrmPassReq(const TfrmPassReq&) = delete;
    TfrmPassReq& operator=(const TfrmPassReq&) = delete;

    // The typed password, or nothing when the dialog was cancelled.
    std::optional<QByteArray> abfragen();

    QLineEdit* edPassword() const { return edPassword_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* edPassword_;
};

} // namespace qib
