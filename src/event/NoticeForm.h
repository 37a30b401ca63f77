#pragma once

#include "event/Notices.h"

#include <QDialog>

class QListWidget;

namespace qib {

// "Hinweise / Fehler": the one notices window of the program. Shown modally by ShowEvents only
// when it holds notices; closing it in any way empties it.
class TnoticeForm final : public QDialog, public Hinweise {
    Q_OBJECT
public:
    explicit TnoticeForm(QWidget* parent = nullptr);
    TnoticeForm(const TnoticeForm&) = delete;
    TnoticeForm& operator=(const TnoticeForm&) = delete;

    void AddEvent(const QByteArray& text, int kind) override;
    void ShowEvents() override;

    QListWidget* lvEventView;

protected:
    void done(int r) override;
};

} // namespace qib
