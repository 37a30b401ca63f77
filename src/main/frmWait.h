#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace qib {

// "Bitte warten...": shown while a folder structure is read, on top of the main window,
// without title-bar buttons.
class TfrmWait final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* parent = nullptr);
    TfrmWait(const TfrmWait&) = delete;
    TfrmWait& operator=(const TfrmWait&) = delete;

    // Shows the window centred on its owner and starts the animation.
    void zeigen();
    void schliessen();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* animation_;
    QTimer takt_;
    int bild_ = 0;
};

} // namespace qib
