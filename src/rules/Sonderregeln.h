#pragma once

#include "event/Notices.h"
#include "tree/FolderSettings.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

namespace qib {

// A special rule: a named list of wildcard patterns separated by semicolons. Folders refer
// to a rule by its Guid, so a rule can be renamed or moved without breaking references.
struct TSonderregel {
    QByteArray Name;  // as typed, blanks included
    QByteArray Guid;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case, never changes
    QByteArray Regel; // the patterns as typed, blanks included

    bool operator==(const TSonderregel&) const = default;
};

// The rule list of the loaded configuration: at most 50 rules in the order they were added.
class TSonderregelListe final {
public:
    static constexpr int MaxAnzahl = 50;

    int anzahl() const { return Anzahl; }
    const TSonderregel& operator[](int index) const {
        return Regeln.at(static_cast<size_t>(index));
    }

    // Appends a rule with a fresh Guid. False (nothing changes) when the list is full.
    bool hinzufuegen(const QByteArray& name, const QByteArray& regel);
    // Appends a rule as read from a file, Guid included. False when the list is full.
    bool anhaengen(const TSonderregel& regel);
    // Name and patterns of the rule at index; its Guid stays.
    void bearbeiten(int index, const QByteArray& name, const QByteArray& regel);
    // Removes the rule at index; later rules move up one place.
    void loeschen(int index);
    void leeren() { Anzahl = 0; }

    // Index of the rule with exactly this Guid (the last one if several have it), or -1.
    // An empty Guid names no rule.
    int regel_index(const QByteArray& guid) const;
    // Whether a rule already has this name, compared after locale-aware upper-casing
    // (so case is ignored, umlauts included, but blanks count).
    bool name_vorhanden(const QByteArray& name) const;

private:
    std::array<TSonderregel, MaxAnzahl> Regeln{};
    int Anzahl = 0;
};

// The index of the rule that the record's ArchiveOnly (nurDiese true) or ArchiveExclude
// (false) refers to, or -1.
int regel_index(const TSonderregelListe& liste, const TFolderSettings& record, bool nurDiese);

// Where the folder page's two rule references point after the check: the index to select in
// each drop-down list, -1 when the reference is empty or was dropped.
struct Regelverweise {
    int ArchiveOnly = -1;
    int ArchiveExclude = -1;
};

// Checks the references of a record shown on the folder page: a reference to a rule that no
// longer exists is emptied, with a notice (kind 1) for each. The caller unticks the check box
// of a dropped reference, selects the found indexes, and shows the notices.
Regelverweise pruefe_regelverweise(const TSonderregelListe& liste, TFolderSettings& record,
                                   Hinweise& hinweise);

// The check of the rule editor before it closes with OK: the notice that refuses the input,
// or std::nullopt when it may close. Neither field may hold a line break; the patterns must
// name at least one piece. Only a new rule (not an edited one) must have a name that no rule
// has yet.
std::optional<QByteArray> pruefe_regel_eingabe(const TSonderregelListe& liste,
                                               const QByteArray& name, const QByteArray& regel,
                                               bool bearbeitungsmodus);

// Appends ordner + piece for every piece of muster cut at each trenner. Each piece is trimmed;
// an empty piece gives nothing (so ";*.doc" is "*.doc" alone, never the whole folder).
// ordner ends with the path separator.
void regel_in_masken(char trenner, const QByteArray& muster, QList<QByteArray>& ziel,
                     const QByteArray& ordner);

// The file specifications of one folder for a backup run, from the Guids of the applying
// record. A reference to a rule that no longer exists counts as no reference: the folder
// is then backed up whole, or without exclusions, rather than not at all.
QList<QByteArray> einschluss_masken(const TSonderregelListe& liste, const QByteArray& archiveOnly,
                                    const QByteArray& ordner);
QList<QByteArray> ausschluss_masken(const TSonderregelListe& liste,
                                    const QByteArray& archiveExclude, const QByteArray& ordner);
// The same from the record that applies to the folder (wirksame_einstellungen).
QList<QByteArray> einschluss_masken(const TSonderregelListe& liste, const TFolderSettings& record,
                                    const QByteArray& ordner);
QList<QByteArray> ausschluss_masken(const TSonderregelListe& liste, const TFolderSettings& record,
                                    const QByteArray& ordner);

} // namespace qib
