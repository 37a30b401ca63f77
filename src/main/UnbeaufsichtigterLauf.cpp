/*
 * Puts the notices window and the backup run into unattended mode for the lifetime of a scope
 * object, and restores their earlier flags when it is destroyed; it also replays the kept notices
 * once.
 */
#include "main/UnbeaufsichtigterLauf.h"

#include "archive/frmArchive.h"
#include "event/HinweisAblage.h"
#include "event/noticeForm.h"
#include "main/Fenster.h"

namespace qib {

UnbeaufsichtigterLauf::UnbeaufsichtigterLauf(Fenster& fenster)
    : Hinweise(*fenster.noticeForm), Lauf(fenster.frmArchive->Lauf()),
      HinweiseVorher(Hinweise.unbeaufsichtigt()), LaufVorher(Lauf.Unbeaufsichtigt) {
    // Kept notices are cleared only when the window was not unattended already, so a nested guard
    // in the same run keeps what the outer one collected.
    if (!HinweiseVorher)
        HinweisAblage::im_programmordner().entfernen();
    Hinweise.setUnbeaufsichtigt(true);
    Lauf.Unbeaufsichtigt = true;
}

UnbeaufsichtigterLauf::~UnbeaufsichtigterLauf() {
    // Restores the earlier values rather than false, so an enclosing guard stays in force.
    Hinweise.setUnbeaufsichtigt(HinweiseVorher);
    Lauf.Unbeaufsichtigt = LaufVorher;
}

void letzte_hinweise_zeigen(TnoticeForm& hinweise) {
    const HinweisAblage ablage = HinweisAblage::im_programmordner();
    const QList<HinweisListe::Hinweis> letzte = ablage.lesen();
    // Forgotten before they are shown: once is enough, also when the program ends meanwhile.
    ablage.entfernen();
    for (const HinweisListe::Hinweis& hinweis : letzte)
        hinweise.AddEvent(hinweis.Text, hinweis.Art);
    hinweise.ShowEvents();
}

} // namespace qib
