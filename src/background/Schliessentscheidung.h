#pragma once

#include <functional>

namespace qib {

// What the close handling of the main window looks at and may change, taken from the controls
// of TfrmBackground and TfrmBackClose and the state of the tray icon.
struct Schliesslage {
    bool Hintergrund = false; // cbBack_enable
    bool TrayAktiv = false;   // the program already sits in the tray
    bool Sichtbar = true;     // the main window is visible
    bool SaveSetting = false; // savesetting
    bool Minimieren = true;   // rbminimize chosen (else rbnominimize)
};

enum class Schliessfolge {
    Schliessen, // the close is allowed and the program ends (the tray icon goes away)
    Bleiben,    // the close is refused, the main window stays open
    Tray,       // the close is refused and the program goes to the tray
};

// The close query with background archiving. fragen shows TfrmBackClose with the choices of
// lage; it returns false for "Abbrechen", and for "Ok" writes the user's choices back into lage
// and returns true. Choosing to end the program and not to be asked again switches background
// archiving off (lage.Hintergrund and lage.SaveSetting become false), so the program then ends.
Schliessfolge schliessen_entscheiden(Schliesslage& lage,
                                     const std::function<bool(Schliesslage&)>& fragen);

} // namespace qib
