#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace qib {

class Hinweise;
class TfrmBackClose;

// "Automatische Hintergrundsicherung": switches interval archiving on or off and sets the
// interval. Its controls hold these settings while the program runs.
class TfrmBackground final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackground(QWidget* parent = nullptr);
    TfrmBackground(const TfrmBackground&) = delete;
    TfrmBackground& operator=(const TfrmBackground&) = delete;

    // Where the closing notice goes, and the dialog whose "Nicht mehr nachfragen" closing clears.
    void verbinden(Hinweise* hinweise, TfrmBackClose* backClose);

    // Opens a topic of the help pages (set by the main window).
    std::function<void(const QByteArray& thema)> HilfeZeigen;

    QCheckBox* cbBack_enable;
    QLineEdit* edcheckIntervall;
    QRadioButton* rbHours;
    QRadioButton* rdMinutes;

    // The interval controls are usable exactly while background archiving is ticked.
    void cbBack_enableClick();
    // The interval count; an emptied field counts as 0.
    quint32 intervall() const;

protected:
    void done(int ergebnis) override;

private:
    Hinweise* Hinweise_ = nullptr;
    TfrmBackClose* BackClose = nullptr;
};

} // namespace qib
