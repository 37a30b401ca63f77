#pragma once

#include "event/Notices.h"

#include <QDialog>

class QListWidget;

namespace qib {

// "Hinweise / Fehler": the one notices window of the program. Shown modally by ShowEvents only
// when it holds notices; closing it in any way empties it. Notices added while it is open
// join its list.
class TnoticeForm final : public QDialog, public Hinweise {
    Q_OBJECT
public:
    explicit TnoticeForm(QWidget* parent = nullptr);
    TnoticeForm(const TnoticeForm&) = delete;
    TnoticeForm& operator=(const TnoticeForm&) = delete;

    void AddEvent(const QByteArray& text, HinweisArt kind) override;
    void ShowEvents() override;

    // While a run goes on that nobody watches, nobody can press "&Ok": ShowEvents shows the
    // window without waiting, and every notice is also kept in the HinweisAblage for the next
    // interactive start. Closing a window that showed kept notices forgets them: they were
    // seen.
    void setUnbeaufsichtigt(bool unbeaufsichtigt) { Unbeaufsichtigt = unbeaufsichtigt; }
    bool unbeaufsichtigt() const { return Unbeaufsichtigt; }

    QListWidget* lvEventView;

protected:
    void done(int r) override;

private:
    void leeren();

    bool Unbeaufsichtigt = false;
    bool ZeigtAbgelegte = false;
};

} // namespace qib
