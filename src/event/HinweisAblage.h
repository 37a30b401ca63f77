#pragma once

#include "event/Notices.h"

#include <QByteArray>
#include <QList>

#include <utility>

namespace qib {

// The notices of the last unattended run (the "/archive" start, the desktop link, the shutdown
// button, the tray timer), kept until a person has seen them: nobody may have been at the
// screen, and after a shutdown the window is gone. The next interactive start shows them once.
//
// The file "hinweise_unbeaufsichtigt.txt" in the program folder holds one line per notice:
// its kind (0, 1, 2), a blank and the text, with CR LF line ends like the program's other text
// files; line breaks inside a text become blanks. Each notice is written and synced when it is
// added, so that a shutdown right after the run loses none.
class HinweisAblage final {
public:
    explicit HinweisAblage(QByteArray datei) : Datei(std::move(datei)) {}
    // The file in the program folder.
    static HinweisAblage im_programmordner();

    const QByteArray& datei() const { return Datei; }
    void anhaengen(const QByteArray& text, HinweisArt kind) const;
    QList<HinweisListe::Hinweis> lesen() const;
    // Forgets the kept notices (they were shown, or a new unattended run begins).
    void entfernen() const;

private:
    QByteArray Datei;
};

} // namespace qib
