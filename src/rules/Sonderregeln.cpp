/*
 * Keeps the special rules in a fixed array of 50 places with a count. It resolves the Guid
 * references of folder records, checks the rule editor's input and turns a rule's
 * semicolon-separated patterns into file masks for a backup run. Indexes shift when a rule is
 * deleted, so records hold Guids and each use looks the index up through regel_index. A mask is
 * the folder prefix followed by one trimmed pattern.
 */
#include "rules/Sonderregeln.h"

#include <QLocale>
#include <QUuid>

namespace qib {

bool TSonderregelListe::hinzufuegen(const QByteArray& name, const QByteArray& regel) {
    // WithBraces and toUpper give the upper-case "{...}" form kept in the rules file; the UUID
    // text is plain ASCII, so toLatin1 loses nothing.
    const QByteArray guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toLatin1();
    return anhaengen({name, guid, regel});
}

bool TSonderregelListe::anhaengen(const TSonderregel& regel) {
    if (Anzahl >= MaxAnzahl)
        return false;
    Regeln[static_cast<size_t>(Anzahl++)] = regel;
    return true;
}

void TSonderregelListe::bearbeiten(int index, const QByteArray& name, const QByteArray& regel) {
    // at() checks the index against the array's 50 places, not against Anzahl.
    TSonderregel& r = Regeln.at(static_cast<size_t>(index));
    r.Name = name;
    r.Regel = regel;
}

void TSonderregelListe::loeschen(int index) {
    // An index outside the stored rules changes nothing.
    if (index < 0 || index >= Anzahl)
        return;
    // Example: with 3 rules, loeschen(0) moves rules 1 and 2 to places 0 and 1, then clears place
    // 2 and leaves Anzahl at 2.
    std::move(Regeln.begin() + index + 1, Regeln.begin() + Anzahl, Regeln.begin() + index);
    Regeln[static_cast<size_t>(--Anzahl)] = {};
}

int TSonderregelListe::regel_index(const QByteArray& guid) const {
    if (guid.isEmpty())
        return -1;
    for (int i = Anzahl - 1; i >= 0; --i)
        if (Regeln[static_cast<size_t>(i)].Guid == guid)
            return i;
    return -1;
}

bool TSonderregelListe::name_vorhanden(const QByteArray& name) const {
    const QLocale locale;
    const QString gross = locale.toUpper(QString::fromUtf8(name));
    for (int i = 0; i < Anzahl; ++i)
        if (locale.toUpper(QString::fromUtf8(Regeln[static_cast<size_t>(i)].Name)) == gross)
            return true;
    return false;
}

int regel_index(const TSonderregelListe& liste, const TFolderSettings& record, bool nurDiese) {
    return liste.regel_index(nurDiese ? record.ArchiveOnly.text() : record.ArchiveExclude.text());
}

namespace {

int verweis_pruefen(const TSonderregelListe& liste, ShortString<38>& verweis, const char* hinweis,
                    Hinweise& hinweise) {
    if (verweis.isEmpty())
        return -1;
    const int index = liste.regel_index(verweis.text());
    if (index < 0) {
        hinweise.AddEvent(hinweis, HinweisArt::Warnung);
        // The reference is emptied in the caller's record itself, so the record no longer names
        // the missing rule.
        verweis.setText({});
    }
    return index;
}

} // namespace

Regelverweise pruefe_regelverweise(const TSonderregelListe& liste, TFolderSettings& record,
                                   Hinweise& hinweise) {
    Regelverweise verweise;
    verweise.ArchiveOnly = verweis_pruefen(
        liste, record.ArchiveOnly,
        "Der Verweis von 'Es sollen nur diese Dateien gesichert werden' auf eine Sonderregel ist "
        "nicht gültig. Der Verweis wurde gelöscht.",
        hinweise);
    verweise.ArchiveExclude = verweis_pruefen(
        liste, record.ArchiveExclude,
        "Der Verweis von 'Diese Dateien sollen nicht gesichert werden' auf eine Sonderregel ist "
        "nicht gültig. Der Verweis wurde gelöscht.",
        hinweise);
    return verweise;
}

std::optional<QByteArray> pruefe_regel_eingabe(const TSonderregelListe& liste,
                                               const QByteArray& name, const QByteArray& regel,
                                               bool bearbeitungsmodus) {
    // The rules file keeps one field per line: a line break would shift every later rule.
    for (const QByteArray* feld : {&name, &regel})
        if (feld->contains('\r') || feld->contains('\n'))
            return QByteArray("Der Name und die Regel dürfen keinen Zeilenumbruch enthalten. "
                              "Bitte geben Sie jedes Muster durch Semikolon getrennt in einer "
                              "Zeile ein.");
    QList<QByteArray> muster;
    // An empty folder prefix is passed because the masks are only counted here. A pattern such as
    // " ; ;" gives none and is refused like an empty field.
    regel_in_masken(';', regel, muster, {});
    if (name.trimmed().isEmpty() || muster.isEmpty())
        return QByteArray("Bitte füllen Sie beide Eingabefelder aus.");
    // The edited rule is still in the list under its own name, so in editing mode the duplicate
    // check is skipped.
    if (!bearbeitungsmodus && liste.name_vorhanden(name))
        return QByteArray("Der Regelname existiert bereits. Bitte wählen Sie einen anderen.");
    return std::nullopt;
}

void regel_in_masken(char trenner, const QByteArray& muster, QList<QByteArray>& ziel,
                     const QByteArray& ordner) {
    // An empty piece names no file; taken as it is it would be the folder itself and add or
    // exclude every file in it. Blanks around a piece are typing, never part of a pattern.
    for (const QByteArray& stueck : muster.split(trenner)) {
        const QByteArray maske = stueck.trimmed();
        if (!maske.isEmpty())
            ziel.append(ordner + maske);
    }
}

namespace {

std::optional<QByteArray> muster_von(const TSonderregelListe& liste, const QByteArray& guid) {
    const int index = liste.regel_index(guid);
    if (index < 0)
        return std::nullopt;
    return liste[index].Regel;
}

} // namespace

QList<QByteArray> einschluss_masken(const TSonderregelListe& liste, const QByteArray& archiveOnly,
                                    const QByteArray& ordner) {
    const auto muster = muster_von(liste, archiveOnly);
    // No rule means every file: ordner + "*.*". A rule whose pieces are all empty gives an empty
    // list instead.
    if (!muster)
        return {ordner + "*.*"};
    QList<QByteArray> masken;
    regel_in_masken(';', *muster, masken, ordner);
    return masken;
}

QList<QByteArray> ausschluss_masken(const TSonderregelListe& liste,
                                    const QByteArray& archiveExclude, const QByteArray& ordner) {
    QList<QByteArray> masken;
    if (const auto muster = muster_von(liste, archiveExclude))
        regel_in_masken(';', *muster, masken, ordner);
    return masken;
}

} // namespace qib

namespace qib {

QList<QByteArray> einschluss_masken(const TSonderregelListe& liste, const TFolderSettings& record,
                                    const QByteArray& ordner) {
    return einschluss_masken(liste, record.ArchiveOnly.text(), ordner);
}

QList<QByteArray> ausschluss_masken(const TSonderregelListe& liste, const TFolderSettings& record,
                                    const QByteArray& ordner) {
    return ausschluss_masken(liste, record.ArchiveExclude.text(), ordner);
}

} // namespace qib
