#include "config/Konfigurationen.h"

#include "archive/Archivbenennung.h"
#include "config/DateiZugriff.h"
#include "config/IniDatei.h"
#include "platform/Speichersperre.h"

#include <pwd.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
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

namespace {

// Section names are matched as user.ini matches them: ignoring case.
bool gleicher_name(const QByteArray& a, const QByteArray& b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<QByteArray> konfigurationen_bereinigen(const QByteArray& programmordner,
                                             const QByteArray& schonen) {
    // Erases the sections to prune from ini; true when there were any.
    QList<QByteArray> namen;
    const auto bereinigen = [&](IniDatei& ini) {
        namen.clear();
        bool geaendert = false;
        for (const QByteArray& name : ini.abschnitte()) {
            if (datei_existiert(einstellungsdatei(programmordner, name)) &&
                datei_existiert(regeldatei(programmordner, name))) {
                namen.append(name);
            } else if (schonen.isEmpty() || !gleicher_name(name, schonen)) {
                ini.loesche_abschnitt(name);
                geaendert = true;
            }
        }
        return geaendert;
    };
    IniDatei gelesen(programmordner + "user.ini");
    // Most starts find nothing to prune; a program folder that cannot be written is fine then.
    if (!bereinigen(gelesen))
        return namen;
    // Read again under the save lock, so that no other save falls between reading and writing.
    const Speichersperre sperre(programmordner);
    IniDatei ini(programmordner + "user.ini");
    if (bereinigen(ini))
        ini.speichern();
    return namen;
}

namespace {

KonfigErgebnis neu_anlegen(const KonfigurationsSchritte& schritte) {
    // The values of the new configuration's own section: the built-in defaults unless a
    // section of its name was kept, and never those of the configuration loaded before.
    schritte.lade_benutzerdaten();
    schritte.standard_anlegen();
    return KonfigErgebnis::Angelegt;
}

KonfigErgebnis laden(const QByteArray& programmordner, QByteArray& konfigName,
                     const KonfigurationsSchritte& schritte, const QByteArray& beiseitegelegt) {
    const QList<QByteArray> namen = konfigurationen_bereinigen(programmordner, beiseitegelegt);
    if (namen.isEmpty())
        konfigName = windows_benutzer();
    const QByteArray datei = einstellungsdatei(programmordner, konfigName);
    const bool vorhanden = datei_existiert(datei);
    if (schritte.baum_laden(datei))
        return KonfigErgebnis::Geladen;
    // A damaged file was set aside while loading: start over as if it had been missing. Its
    // section leaves the list but stays in user.ini: its target and password are not lost
    // before anything is saved.
    if (vorhanden && !datei_existiert(datei))
        return laden(programmordner, konfigName, schritte, konfigName);
    if (namen.isEmpty())
        return neu_anlegen(schritte);
    QByteArray gewaehlt;
    const KonfigWahl wahl = schritte.waehlen(namen, gewaehlt);
    if (wahl == KonfigWahl::Laden) {
        // Start over with the chosen name: it now finds its file (or, if that went missing
        // meanwhile, prunes it and asks again).
        konfigName = gewaehlt;
        const KonfigErgebnis ergebnis = laden(programmordner, konfigName, schritte, beiseitegelegt);
        if (ergebnis == KonfigErgebnis::Geladen)
            schritte.lade_benutzerdaten();
        return ergebnis;
    }
    if (wahl == KonfigWahl::NeuErstellen) {
        konfigName = windows_benutzer();
        return neu_anlegen(schritte);
    }
    return KonfigErgebnis::Abgebrochen;
}

} // namespace

KonfigErgebnis lade_konfiguration(const QByteArray& programmordner, QByteArray& konfigName,
                                  const KonfigurationsSchritte& schritte) {
    return laden(programmordner, konfigName, schritte, {});
}

bool neu_erstellen_erlaubt(const QByteArray& programmordner) {
    return !datei_existiert(einstellungsdatei(programmordner, windows_benutzer()));
}

bool konfiguration_wechseln_moeglich(const QByteArray& programmordner, const QByteArray& konfigName,
                                     Hinweise& hinweise) {
    // The active configuration may have no section yet (it was never saved): what counts is
    // another one to switch to.
    const QList<QByteArray> namen = konfigurationen_bereinigen(programmordner);
    if (std::any_of(namen.begin(), namen.end(),
                    [&](const QByteArray& name) { return !gleicher_name(name, konfigName); })) {
        hinweise.AddEvent("Beim nächsten Start können Sie eine andere Konfiguration wählen.",
                          HinweisArt::Warnung);
        hinweise.AddEvent("Das Programm wird beendet.", HinweisArt::Warnung);
        return true;
    }
    hinweise.AddEvent("Es sind keine anderen Konfigurationen vorhanden.", HinweisArt::Warnung);
    return false;
}

} // namespace qib
