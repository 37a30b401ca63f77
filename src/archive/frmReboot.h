#pragma once

#include <QDialog>

class QToolButton;
class QPushButton;

namespace qib {

// "Herunterfahren / Neustarten": asks whether the computer is switched off or restarted after
// the backup run. Each button sets the main window's Abschaltmodus and closes the dialog;
// closing it by its title bar leaves Abschaltmodus as it was.
class TfrmReboot final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReboot(QWidget* parent = nullptr);
    TfrmReboot(const TfrmReboot&) = delete;
    TfrmReboot& operator=(const TfrmReboot&) = delete;

    // The main window's field that the buttons set.
    quint16* Abschaltmodus = nullptr;

    void SpeedButton1Click(); // "Herunterfahren"
    void SpeedButton2Click(); // "Neu starten"
    void Button1Click();      // "Abbrechen"

    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QPushButton* Button1;

private:
    void waehlen(quint16 modus, int ergebnis);
};

} // namespace qib
