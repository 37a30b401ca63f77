#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace qib {

// "Automatische Sicherung": asked on closing the main window while background archiving is on,
// whether to go to the tray or to end the program. Its controls keep the choice for the next close.
class TfrmBackClose final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackClose(QWidget* parent = nullptr);
    TfrmBackClose(const TfrmBackClose&) = delete;
    TfrmBackClose& operator=(const TfrmBackClose&) = delete;

    QRadioButton* rbminimize;
    QRadioButton* rbnominimize;
    QCheckBox* savesetting;
};

} // namespace qib
