#include "config/Konfigurationen.h"

#include "archive/ArchiveNaming.h"
#include "config/DateiZugriff.h"
#include "config/IniDatei.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace qib {

QByteArray windows_benutzer() {
    std::vector<char> puffer(16384);
    passwd eintrag{};
    passwd* gefunden = nullptr;
    if (::getpwuid_r(::geteuid(), &eintrag, puffer.data(), puffer.size(), &gefunden) == 0 &&
        gefunden && gefunden->pw_name && *gefunden->pw_name)
        return QByteArray(gefunden->pw_name).left(254);
    return "SingleUser";
}

QByteArray konfig_dateiname(const QByteArray& programmordner, const char* art,
                            const QByteArray& konfigName) {
    return programmordner + art + sicherer_name(konfigName) + ".dat";
}

QByteArray einstellungsdatei(const QByteArray& programmordner, const QByteArray& konfigName) {
    return konfig_dateiname(programmordner, "einstellungen_", konfigName);
}

QByteArray regeldatei(const QByteArray& programmordner, const QByteArray& konfigName) {
    return konfig_dateiname(programmordner, "regeln_", konfigName);
}

QList<QByteArray> konfigurationen_bereinigen(const QByteArray& programmordner) {
    IniDatei ini(programmordner + "user.ini");
    bool geaendert = false;
    for (const QByteArray& name : ini.abschnitte()) {
        if (!datei_existiert(einstellungsdatei(programmordner, name)) ||
            !datei_existiert(regeldatei(programmordner, name))) {
            ini.loesche_abschnitt(name);
            geaendert = true;
        }
    }
    if (geaendert)
        ini.speichern();
    return ini.abschnitte();
}

KonfigErgebnis lade_konfiguration(const QByteArray& programmordner, QByteArray& konfigName,
                                  const KonfigurationsSchritte& schritte) {
    const QList<QByteArray> namen = konfigurationen_bereinigen(programmordner);
    if (namen.isEmpty())
        konfigName = windows_benutzer();
    if (schritte.baum_laden(einstellungsdatei(programmordner, konfigName)))
        return KonfigErgebnis::Geladen;
    if (namen.isEmpty()) {
        schritte.standard_anlegen();
        return KonfigErgebnis::Angelegt;
    }
    QByteArray gewaehlt;
    const KonfigWahl wahl = schritte.waehlen(namen, gewaehlt);
    if (wahl == KonfigWahl::Laden) {
        // Start over with the chosen name: it now finds its file (or, if that went missing
        // meanwhile, prunes it and asks again).
        konfigName = gewaehlt;
        const KonfigErgebnis ergebnis = lade_konfiguration(programmordner, konfigName, schritte);
        if (ergebnis != KonfigErgebnis::Abgebrochen)
            schritte.lade_benutzerdaten();
        return ergebnis;
    }
    if (wahl == KonfigWahl::NeuErstellen) {
        konfigName = windows_benutzer();
        schritte.standard_anlegen();
        return KonfigErgebnis::Angelegt;
    }
    return KonfigErgebnis::Abgebrochen;
}

bool neu_erstellen_erlaubt(const QByteArray& programmordner) {
    return !datei_existiert(einstellungsdatei(programmordner, windows_benutzer()));
}

bool konfiguration_wechseln_moeglich(const QByteArray& programmordner, Hinweise& hinweise) {
    if (konfigurationen_bereinigen(programmordner).size() > 1) {
        hinweise.AddEvent("Beim nächsten Start können Sie eine andere Konfiguration wählen.",
                          Warnung);
        hinweise.AddEvent("Das Programm wird beendet.", Warnung);
        return true;
    }
    hinweise.AddEvent("Es sind keine anderen Konfigurationen vorhanden.", Warnung);
    return false;
}

} // namespace qib
