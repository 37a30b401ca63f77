/*
 * Reads and writes one configuration's section of user.ini, converting the stored texts to typed
 * fields and back. Reading does not stop at an undecodable password or an unreadable date. Writing
 * turns each field back into its stored text form, and an undecodable password is written back
 * exactly as it was read.
 */
#include "config/Benutzerdaten.h"

#include "config/DatumZeit.h"
#include "password/GespeichertesPasswort.h"

namespace qib {

Benutzerdaten lies_benutzerdaten(const IniDatei& ini, const QByteArray& konfigName, double jetzt,
                                 const QLocale& locale) {
    Benutzerdaten daten;
    daten.TargetPath = ini.lies(konfigName, "TargetPath");
    daten.ExtractPath = ini.lies(konfigName, "ExtractPath");
    const QByteArray gespeichert = ini.lies(konfigName, "Password");
    // When decoding fails, Passwort stays empty and the raw stored bytes are kept, so
    // schreibe_benutzerdaten can put them back.
    if (const auto passwort = passwort_entschluesseln(gespeichert))
        daten.Passwort = *passwort;
    else
        daten.UnlesbaresPasswort = gespeichert;
    daten.LastUpdate = datum_zeit_lesen(ini.lies(konfigName, "LastUpdate"), locale).value_or(jetzt);
    daten.Verschluesselungsart = verschluesselung_lesen(ini.lies(konfigName, "Verschluesselung"));
    // Only the exact text "1" counts as true. A missing key or any other text reads as false.
    daten.Pruefen = ini.lies(konfigName, "Pruefen") == "1";
    return daten;
}

void schreibe_benutzerdaten(IniDatei& ini, const QByteArray& konfigName, const Benutzerdaten& daten,
                            const QLocale& locale) {
    ini.schreibe(konfigName, "TargetPath", daten.TargetPath);
    ini.schreibe(konfigName, "ExtractPath", daten.ExtractPath);
    // A kept undecodable value is written back byte for byte, instead of encrypting the empty
    // Passwort over it.
    ini.schreibe(konfigName, "Password",
                 daten.UnlesbaresPasswort.isEmpty() ? passwort_verschluesseln(daten.Passwort)
                                                    : daten.UnlesbaresPasswort);
    ini.schreibe(konfigName, "LastUpdate", datum_zeit_text(daten.LastUpdate, locale));
    ini.schreibe(konfigName, "Verschluesselung", verschluesselung_text(daten.Verschluesselungsart));
    ini.schreibe(konfigName, "Pruefen", daten.Pruefen ? "1" : "0");
}

} // namespace qib
