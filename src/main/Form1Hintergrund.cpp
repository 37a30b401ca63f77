// The main window's background archiving, update check and first-steps wizard: their controllers
// and the buttons of the page "Erweitert".
#include "main/Form1.h"

#include "archive/frmArchive.h"
#include "background/Hintergrundsteuerung.h"
#include "background/frmBackground.h"
#include "event/noticeForm.h"
#include "main/Fenster.h"
#include "main/UnbeaufsichtigterLauf.h"
#include "platform/Dialogs.h"
#include "update/Onlineupdate.h"
#include "wizard/frmWizard.h"

#include <QPushButton>

#include <optional>

namespace qib {

void TForm1::hintergrund_einrichten() {
    Fenster& fenster = Fenster::aktuell();
    hintergrund_ =
        new Hintergrundsteuerung(*this, zustand_, *fenster.frmBackground, *fenster.frmBackClose);
    // Timer ticks and the tray's "Jetzt archivieren" start a run as the toolbar does, but never
    // while the run window is showing.
    TfrmArchive* laufFenster = fenster.frmArchive;
    hintergrund_->archivierung().LaufSichtbar = [laufFenster] { return laufFenster->isVisible(); };
    hintergrund_->archivierung().Archivieren = [this](bool vomTimer) {
        std::optional<UnbeaufsichtigterLauf> unbeaufsichtigt;
        if (vomTimer)
            unbeaufsichtigt.emplace(Fenster::aktuell());
        toolbArchiveClick();
    };
    aktualisierung_ = new Onlineupdate(this, zustand_, *fenster.frmupdate, *fenster.frmupdateask,
                                       *fenster.noticeForm);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(Button8, &QPushButton::clicked, this, [this] { pruefe_update(true); });
}

void TForm1::pruefe_update(bool vonHand) {
    aktualisierung_->pruefe_update(vonHand);
}

void TForm1::Button5Click() {
    TfrmWizard& wizard = *Fenster::aktuell().frmWizard;
    wizard.erste_seite();
    Dialogs::aktuell().modal(wizard);
}

void TForm1::Button6Click() {
    Dialogs::aktuell().modal(*Fenster::aktuell().frmBackground);
}

} // namespace qib
