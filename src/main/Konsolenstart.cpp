#include "main/Konsolenstart.h"

#include "archive/RunEngine.h"
#include "main/Konfigurationslader.h"
#include "main/Konsole.h"
#include "main/Unbeaufsichtigt.h"
#include "platform/Endesignale.h"

#include <QCoreApplication>
#include <QTimer>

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
        lauf.Modus = Laufmodus::Sichern;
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

    // The system asks the program to end: the run stops after its current step, what it has
    // done so far is saved, and a waiting message loop ends (also one that starts later).
    void sitzungsende() {
        if (Endet)
            return;
        Endet = true;
        Engine.Lauf().Abbruch = true;
        Lader.speichern(Daten.hintergrund);
        QCoreApplication::exit(0);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }

private:
    Programmdaten Daten;
    KonsolenHinweise Meldungen;
    KonsolenAnsicht Ansicht;
    Konfigurationslader Lader;
    RunEngine Engine;
    bool Endet = false;
};

} // namespace

int ohne_fenster_archivieren(const QByteArray& argument2, const Endesignale& endesignale) {
    KonsolenSchritte schritte;
    // Goes before the steps do, and the connection with it.
    const QObject empfaenger;
    QObject::connect(&endesignale, &Endesignale::empfangen, &empfaenger,
                     [&schritte] { schritte.sitzungsende(); });
    const Unbeaufsichtigt ende = unbeaufsichtigt_archivieren(schritte, argument2);
    if (ende.weiterlaufen)
        QCoreApplication::exec();
    return ende.rueckgabe;
}

} // namespace qib
