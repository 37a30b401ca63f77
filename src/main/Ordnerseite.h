#pragma once

namespace qib {

// Which controls of the folder page "Ordnereinstellungen" may be used, from what the page shows.
// The page is editable only while the shown folder has settings of its own that it backs up, or
// for the default entry, which is always editable.
struct OrdnerseiteLage {
    bool InheritSettings = false;     // cbInheritSettings ticked
    bool NoArchive = false;           // cbNoArchive ticked
    bool ArchiveOnly = false;         // cbArchiveOnly ticked
    bool ArchiveExclude = false;      // cbArchiveExclude ticked
    bool IstStandard = false;         // the selected node's own IsDefault
    bool OnlyHatEintraege = false;    // comboArchiveOnly has entries
    bool ExcludeHatEintraege = false; // comboArchiveExclude has entries
    bool NeueOrdnerWirksam = false;   // neue_ordner_wirksam(selected)
};

struct OrdnerseiteFreigabe {
    bool InheritSettings = false;
    bool NoArchive = false;
    bool NewFolder = false;
    bool ArchiveOnly = false;
    bool ArchiveExclude = false;
    bool comboArchiveOnly = false;
    bool comboArchiveExclude = false;
    bool Kompression = false; // the slider, its three labels, lbInfo and lbHelp
    friend bool operator==(const OrdnerseiteFreigabe&, const OrdnerseiteFreigabe&) = default;
};

constexpr OrdnerseiteFreigabe ordnerseite_freigabe(const OrdnerseiteLage& lage) {
    OrdnerseiteFreigabe f;
    const bool editierbar = (!lage.InheritSettings && !lage.NoArchive) || lage.IstStandard;
    if (editierbar) {
        f.InheritSettings = true;
        f.NoArchive = true;
        f.ArchiveOnly = lage.OnlyHatEintraege;
        f.ArchiveExclude = lage.ExcludeHatEintraege;
        f.NewFolder = lage.NeueOrdnerWirksam;
        f.Kompression = true;
        f.comboArchiveOnly = lage.ArchiveOnly;
        f.comboArchiveExclude = lage.ArchiveExclude;
    } else {
        f.InheritSettings = true;
        f.NoArchive = !lage.InheritSettings;
    }
    return f;
}

} // namespace qib
