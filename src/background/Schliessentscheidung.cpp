#include "background/Schliessentscheidung.h"

namespace qib {

Schliessfolge schliessen_entscheiden(Schliesslage& lage,
                                     const std::function<bool(Schliesslage&)>& fragen) {
    if (!lage.Hintergrund)
        return Schliessfolge::Schliessen;
    // "Schließen" from the tray menu, or Windows ending the session while the program is hidden.
    if (lage.TrayAktiv)
        return Schliessfolge::Schliessen;

    bool weiter = false;
    if (!lage.Sichtbar || lage.SaveSetting) {
        // A stored choice is followed as it stands. (Refusing the close for a stored "end the
        // program", as the rule once did, left a window that could not be closed at all.)
        weiter = true;
    } else if (fragen(lage)) {
        if (!lage.Minimieren && lage.SaveSetting) {
            lage.Hintergrund = false;
            lage.SaveSetting = false;
            return Schliessfolge::Schliessen;
        }
        weiter = true;
    }

    if (!weiter)
        return Schliessfolge::Bleiben;
    return lage.Minimieren ? Schliessfolge::Tray : Schliessfolge::Schliessen;
}

} // namespace qib
