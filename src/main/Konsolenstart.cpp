#include "main/Konsolenstart.h"

#include "archive/RunEngine.h"
#include "main/Konfigurationslader.h"
#include "main/Konsole.h"

namespace qib {

namespace {

// The unattended steps on the logic classes.
class KonsolenSchritte final : public UnbeaufsichtigteSchritte {
public:
    KonsolenSchritte()
        : Meldungen(HinweisAblage::im_programmordner()),
          Lader(Daten.teile(), Meldungen, konsolen_haken(Daten)),
          Engine(Daten.baum, Daten.regeln.Sonderregeln, Ansicht, Meldungen) {
        // Only the notices of the last unattended run are kept for the next interactive
        // start; this run asks nothing and reports only through notices.
        HinweisAblage::im_programmordner().entfernen();
        Engine.Lauf().Unbeaufsichtigt = true;
    }

    Hauptzustand& zustand() override { return Daten.zustand; }
    bool laden() override { return Lader.laden(); }
    // The dialog closes as cancelled: Abschaltmodus stays as it is.
    void abschalten_fragen() override {}
    const ArchiveRun& sichern() override {
        ArchiveRun& lauf = Engine.Lauf();
        lauf.Modus = Laufart::Sichern;
        lauf.Abbruch = false;
        lauf.ausfuehren(laufeinstellungen(Daten.zustand));
        return lauf;
    }
    Systemende herunterfahren() override {
        // The end of the session may stop the program without asking it first: what the run
        // changed (new archive tags) is saved before the request.
        Lader.speichern(Daten.hintergrund);
        return systemende_anfordern(Daten.zustand.Abschaltmodus);
    }
    bool beenden() override {
        Lader.speichern(Daten.hintergrund);
        return true;
    }

private:
    Programmdaten Daten;
    KonsolenHinweise Meldungen;
    KonsolenAnsicht Ansicht;
    Konfigurationslader Lader;
    RunEngine Engine;
};

} // namespace

Unbeaufsichtigt ohne_fenster_archivieren(const QByteArray& argument2) {
    KonsolenSchritte schritte;
    return unbeaufsichtigt_archivieren(schritte, argument2);
}

} // namespace qib
