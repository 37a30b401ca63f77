#include "main/Befehlszeile.h"

#include "archive/frmArchive.h"
#include "archive/frmReboot.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "main/UnbeaufsichtigterLauf.h"
#include "platform/Dialogs.h"

namespace qib {

namespace {

// The unattended steps in the windows.
class FensterSchritte final : public UnbeaufsichtigteSchritte {
public:
    explicit FensterSchritte(Fenster& fenster)
        : Alle(fenster), Form(*fenster.Form1), Lauf(*fenster.frmArchive),
          // Nobody may be at the screen: no notice waits for a click (the shutdown dialog of
          // "/askreboot" and the configuration chooser still ask, as questions must).
          Unbeaufsichtigt(fenster) {
        // The main window is never shown; the run window centres on the screen, and the
        // window placement is neither restored nor saved.
        Lauf.BildschirmMitte = true;
        Form.setPlatzierungAktiv(false);
    }

    Hauptzustand& zustand() override { return Form.zustand(); }
    bool laden() override {
        // The interactive start's loading, the configuration chooser included.
        Form.FormShow();
        return !Form.endetOhneSpeichern();
    }
    void abschalten_fragen() override { Dialogs::aktuell().modal(*Alle.frmReboot); }
    const ArchiveRun& sichern() override {
        Lauf.Lauf().Modus = Laufmodus::Sichern;
        Lauf.Lauf().Abbruch = false;
        Lauf.exec();
        return Lauf.Lauf();
    }
    Systemende herunterfahren() override { return Form.herunterfahren(); }
    bool beenden() override { return Form.close(); }

private:
    Fenster& Alle;
    TForm1& Form;
    TfrmArchive& Lauf;
    const UnbeaufsichtigterLauf Unbeaufsichtigt;
};

} // namespace

Unbeaufsichtigt unbeaufsichtigt_archivieren(Fenster& fenster, const QByteArray& argument2) {
    FensterSchritte schritte(fenster);
    return unbeaufsichtigt_archivieren(schritte, argument2);
}

} // namespace qib
