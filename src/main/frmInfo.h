#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace qib {

// "Informationen": the name of a folder's archive, opened from the tree's popup menu.
class TfrmInfo final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* parent = nullptr);
    TfrmInfo(const TfrmInfo&) = delete;
    TfrmInfo& operator=(const TfrmInfo&) = delete;

    QLabel* lbInfo;
    QLineEdit* edInfo;
};

} // namespace qib
