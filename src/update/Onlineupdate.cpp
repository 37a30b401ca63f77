/*
 * Connects Updatepruefung's seams to the real windows and network: Fragen shows Tfrmupdateask
 * modally and turns its result into an Updatefrage, Abrufen performs the GET with the default time
 * limit, and Zeigen fills Tfrmupdate with the result and the installed version before showing it
 * modally.
 */
#include "update/Onlineupdate.h"

#include "main/Hauptzustand.h"
#include "platform/Dialogs.h"
#include "update/HttpAbruf.h"
#include "update/frmupdate.h"
#include "update/frmupdateask.h"

namespace qib {

Onlineupdate::Onlineupdate(QObject* eltern, Hauptzustand& zustand, Tfrmupdate& frmupdate,
                           Tfrmupdateask& frmupdateask, Hinweise& hinweise)
    : QObject(eltern), frmupdate_(&frmupdate), frmupdateask_(&frmupdateask),
      pruefung_(zustand.LastUpdate, zustand.Argument1, hinweise) {
    pruefung_.Fragen = [this] {
        return Tfrmupdateask::antwort(Dialogs::aktuell().modal(*frmupdateask_));
    };
    pruefung_.Abrufen = [](const QUrl& adresse) { return http_get(adresse); };
    pruefung_.Zeigen = [this](const Updateergebnis& ergebnis) {
        frmupdate_->anzeigen(ergebnis, installierte_version());
        Dialogs::aktuell().modal(*frmupdate_);
    };
}

} // namespace qib
