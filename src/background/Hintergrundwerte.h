#pragma once

#include <QtGlobal>

namespace qib {

class Registry;

// The background-archiving settings as the program key stores them. They are shared by all
// configurations; while the program runs, the controls of TfrmBackground and TfrmBackClose hold
// them, and these values only travel between those controls and the store.
struct Hintergrundwerte {
    bool BackgroundArchiver = false; // cbBack_enable
    bool Minuten = true;             // rdMinutes chosen, else rbHours
    bool SaveSetting = false;        // savesetting ("Nicht mehr nachfragen")
    bool Activate = true;            // rbminimize chosen, else rbnominimize
    quint32 Interval = 0;            // edcheckIntervall

    // The largest count the three-digit interval field can show.
    static constexpr quint32 GroesstesIntervall = 999;

    // Reads the five values; each one that is missing or unreadable keeps its default. The
    // remembered close choice counts only together with "do not ask again": without it (or when
    // either of the two cannot be read) closing asks again and "minimise" is preselected.
    static Hintergrundwerte lesen(const Registry& registry);
    // Writes all five values, booleans as 0 or 1.
    void schreiben(Registry& registry) const;

    friend bool operator==(const Hintergrundwerte&, const Hintergrundwerte&) = default;
};

} // namespace qib
