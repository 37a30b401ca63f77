#pragma once

#include <QDialog>

class QLabel;

namespace qib {

// The about dialog: the program's name and version, a few links and "&Schliessen".
class TfrmCredits final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCredits(QWidget* parent = nullptr);
    TfrmCredits(const TfrmCredits&) = delete;
    TfrmCredits& operator=(const TfrmCredits&) = delete;

    QLabel* lbVersion;
};

} // namespace qib
