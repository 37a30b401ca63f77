#pragma once

#include "update/Updatepruefung.h"

#include <QObject>

namespace qib {

class Hinweise;
class Tfrmupdate;
class Tfrmupdateask;
struct Hauptzustand;

// The update check as the main window uses it: Updatepruefung with Tfrmupdateask for the
// question, the web client for the GET and Tfrmupdate for the result.
class Onlineupdate final : public QObject {
    Q_OBJECT
public:
    // The last-check time of zustand reaches user.ini with the main window's settings.
    Onlineupdate(QObject* eltern, Hauptzustand& zustand, Tfrmupdate& frmupdate,
                 Tfrmupdateask& frmupdateask, Hinweise& hinweise);
    Onlineupdate(const Onlineupdate&) = delete;
    Onlineupdate& operator=(const Onlineupdate&) = delete;

    Updatepruefung& pruefung() { return pruefung_; }
    Tfrmupdate& frmupdate() { return *frmupdate_; }
    Tfrmupdateask& frmupdateask() { return *frmupdateask_; }

    void pruefe_update(bool vonHand) { pruefung_.pruefe_update(vonHand); }

private:
    Tfrmupdate* frmupdate_;
    Tfrmupdateask* frmupdateask_;
    Updatepruefung pruefung_;
};

} // namespace qib
