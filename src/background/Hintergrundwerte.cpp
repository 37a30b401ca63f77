#include "background/Hintergrundwerte.h"

#include "platform/Registry.h"

#include <algorithm>

namespace qib {

Hintergrundwerte Hintergrundwerte::lesen(const Registry& registry) {
    Hintergrundwerte werte;
    if (const auto an = registry.dword("BackgroundArchiver"))
        werte.BackgroundArchiver = *an != 0;
    if (const auto minuten = registry.dword("BackgroundArchiverMinuten"))
        werte.Minuten = *minuten != 0;
    const auto nichtFragen = registry.dword("BackgroundArchiverSaveSetting");
    const auto wahl = nichtFragen && *nichtFragen != 0
                          ? registry.dword("BackgroundArchiverActivate")
                          : std::nullopt;
    if (wahl) {
        werte.SaveSetting = true;
        werte.Activate = *wahl != 0;
    }
    // A hand-edited count beyond what the field can show would be cut by the field anyway;
    // taking the largest count keeps the interval as long as the user can set it.
    if (const auto anzahl = registry.dword("BackgroundArchiverInterval"))
        werte.Interval = std::min(*anzahl, GroesstesIntervall);
    return werte;
}

void Hintergrundwerte::schreiben(Registry& registry) const {
    registry.setDword("BackgroundArchiver", BackgroundArchiver ? 1 : 0);
    registry.setDword("BackgroundArchiverMinuten", Minuten ? 1 : 0);
    registry.setDword("BackgroundArchiverSaveSetting", SaveSetting ? 1 : 0);
    registry.setDword("BackgroundArchiverActivate", Activate ? 1 : 0);
    registry.setDword("BackgroundArchiverInterval", Interval);
}

} // namespace qib
