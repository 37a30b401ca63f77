#include "zip/ZipMessages.h"

#include <QList>
#include <algorithm>
#include <array>

namespace qib::ZipMessages {
namespace {

struct Entry {
    int id;
    const char* text;
};

// Ascending by id. The texts of features this program does not use (self-extracting
// archives, multi-part sets, renaming, memory streams, copying between archives) are kept so
// that every id the libraries or a future feature may raise still has a German text.
constexpr std::array<Entry, 101> kTable{{
    {10101, "Fataler Fehler in QIBZIP: Aktion abgebrochen!"},
    {10102, "Fehler - keine Archivdatei angegeben!"},
    {10103, "Angeforderter Speicher konnte nicht reserviert werden!"},
    {10104, "Fehler - falsches Passwort\nPasswort ignoriert!"},
    {10105, "Fehler - Passwort zu lang!"},
    {10140, "Fehler beim Kopieren eines Eintrags zwischen Archiven!"},
    {10141, "Quell- und Zielarchiv dürfen nicht gleich sein!"},
    {10142, "Eintrag %s im Quellarchiv nicht gefunden!"},
    {10143, "Eintrag %s ist im Zielarchiv schon vorhanden!"},
    {10150, "Fehler - kein Passwort zum Hinzufügen angegeben!"},
    {10151, "Fehler - kein Passwort zum Entpacken angegeben!"},
    {10152, "&OK"},
    {10153, "&Abbrechen"},
    {10154, "Passwort"},
    {10155, "Geben Sie bitte das Passwort ein:"},
    {10156, "Bestätigen Sie das Passwort:"},
    {10157, "Alles abbrechen"},
    {10158, "Abbrechen"},
    {10159, "Weiter"},
    {10180, "Fehler - Speicherstrom ist leer!"},
    {10181, "Fehler - Speicherstrom ist zu groß!"},
    {10182, "Fehler beim Lesen aus dem Speicherstrom!"},
    {10183, "Fehler beim Schreiben in den Speicherstrom!"},
    {10184, "Fehler - Eintrag für den Speicherstrom nicht gefunden!"},
    {10185, "Fehler - Speicherstrom kann nicht verschlüsselt werden!"},
    {10201, "Suchfehler beim Lesen des Archivs!"},
    {10202, "Unbekannter Fehler in List()-Funktion!"},
    {10203, "Warnung - Fehler in Archiv-Struktur!"},
    {10204, "Warnung - unbekannte Daten am Archivende!"},
    {10301, "Fehler - keine Dateien zu packen!"},
    {10302, "Automatische Ausführung ohne Passwort ist nicht möglich!"},
    {10303, "AddFreshen oder AddUpdate nicht möglich bei einem aufgeteilten Archiv!"},
    {10304, "Fehler beim Umbenennen eines Eintrags!"},
    {10305, "Fehler - neuer Name für %s ist leer!"},
    {10306, "Fehler - Kommentar konnte nicht geschrieben werden!"},
    {10307, "Fehler - Eintrag %s zum Umbenennen nicht gefunden!"},
    {10401, "Fehler - keine Dateien zum Löschen angegeben!"},
    {10501, "Fataler Fehler in QIBUNZ: Aktion abgebrochen!"},
    {10502, "Warnung - Automatisches Entpacken : Möglicherweise wurden nicht alle Dateien entpackt!"},
    {10503, "Fehler - kein Zielverzeichnis zum Entpacken angegeben!"},
    {10601, "QIBZIP geladen"},
    {10602, "QibZipExec-Funktion in QIBZIP nicht gefunden!"},
    {10603, "QibZipVersion-Funktion in QIBZIP nicht gefunden!"},
    {10604, "QIBZIP nicht gefunden!"},
    {10701, "QIBUNZ geladen"},
    {10702, "QibUnzExec-Funktion in QIBUNZ nicht gefunden!"},
    {10703, "QibUnzVersion-Funktion in QIBUNZ nicht gefunden!"},
    {10704, "QIBUNZ nicht gefunden!"},
    {10801, "Fehler beim Erstellen des selbstentpackenden Archivs!"},
    {10802, "Programmteil %s für das selbstentpackende Archiv nicht gefunden!"},
    {10803, "Fehler beim Schreiben des selbstentpackenden Archivs!"},
    {10901, "Fehler beim Umwandeln des selbstentpackenden Archivs in ein ZIP-Archiv!"},
    {10902, "Dieses Archiv ist kein selbstentpackendes Archiv!"},
    {10903, "Fehler beim Lesen des Programmteils eines selbstentpackenden Archivs!"},
    {11001, "Zu lesende Datei nicht gefunden"},
    {11002, "Archivdatei kann nicht geöffnet werden"},
    {11003, "Unbekanntes Laufwerk: %s"},
    {11004, "Laufwerk %s ist nicht verfügbar"},
    {11005, "Fehler beim Lesen der Datenträgerbezeichnung"},
    {11006, "Fehler beim Schreiben der Datenträgerbezeichnung"},
    {11007, "Zu schreibende Datei kann nicht angelegt werden"},
    {11008, "Suchfehler in Eingabedatei"},
    {11009, "Suchfehler in Ausgabedatei"},
    {11010, "Fehler beim Schreiben der EOC-Struktur"},
    {11011, "Fehler beim Lesen der EOC-Struktur"},
    {11012, "Fehler beim Schreiben eines zentralen Headers"},
    {11013, "Fehler beim Lesen eines zentralen Headers"},
    {11014, "Fehler beim Schreiben eines lokalen Headers"},
    {11015, "Fehlerhafte Signatur eines zentralen Headers"},
    {11016, "Fehler beim Schreiben eines zentralen Dateinamens"},
    {11017, "Fehler beim Lesen eines zentralen Dateinamens"},
    {11018, "Fehler beim Lesen eines lokalen Headers"},
    {11019, "Fehlerhafte Signatur eines lokalen Headers"},
    {11020, "Fehler beim Lesen eines lokalen Dateinamens"},
    {11021, "Fehler beim Schreiben eines Dateikommentars"},
    {11022, "Fehler beim Lesen eines Dateikommentars"},
    {11023, "Fehler beim Lesen eines Zusatzfeldes"},
    {11024, "Fehler beim Schreiben eines Zusatzfeldes"},
    {11025, "Fehler beim Kopieren der Dateidaten"},
    {11026, "Nicht genug Platz auf dem Datenträger"},
    {11027, "Datenträger ist schreibgeschützt"},
    {11028, "Fehler beim Löschen einer Datei auf dem Datenträger"},
    {11029, "Bitte legen Sie Diskette Nr. %d des Archiv-Satzes ein"},
    {11030, "Diskette Nr. %d ist nicht Teil dieses Archiv-Satzes"},
    {11031, "Fehler beim Lesen des Archivkommentars"},
    {11032, "Fehler beim Schreiben des Archivkommentars"},
    {11033, "Die Datei ist größer als eine ganze Diskette"},
    {11034, "Fehler beim Anlegen einer temporären Datei"},
    {11035, "Fehler beim Umbenennen der temporären Datei"},
    {11036, "Dieses (SFX-) Archiv ist keine gültige ZIP-Datei"},
    {11037, "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie die letzte Diskette des Satzes ein"},
    {11038, "Dies ist Diskette Nr. %d des Archiv-Satzes,\nbitte legen Sie die letzte Diskette des Satzes ein"},
    {11039, "Bitte legen Sie die letzte Diskette des Archiv-Satzes ein"},
    {11040, "Bitte legen Sie Diskette Nr. %.1d ein"},
    {11041, "Diskette ist nicht eingelegt"},
    {11042, "Der Archiv-Satz ist unvollständig"},
    {11043, "Fehler beim Zusammenfügen des Archiv-Satzes"},
    {11044, "Fehler beim Aufteilen des Archivs"},
    {11045, "Dies ist die erste Datei des Archivsatzes,\nbitte wählen Sie die letzte Datei des Satzes"},
    {11046, "Datei Nr. %d des Archivsatzes nicht gefunden"},
    {11047, "Die Teile des Archivsatzes passen nicht zusammen"},
}};

static_assert(std::is_sorted(kTable.begin(), kTable.end(),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

} // namespace

QByteArray text(int id) {
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), id,
                                     [](const Entry& e, int wanted) { return e.id < wanted; });
    if (it == kTable.end() || it->id != id)
        return {};
    return QByteArray(it->text);
}

QByteArray missingText(int id) {
    return "The message table is probably not linked to the executable\nMissing String ID is: " +
           QByteArray::number(id);
}

QByteArray textOrFallback(int id) {
    QByteArray found = text(id);
    if (!found.isNull())
        return found;
    switch (id) {
    case 10605:
    case 10705:
        return "Old Dll from ";
    case 10804:
        return "SFX not supported";
    case 11048:
        return "Span not supported";
    default:
        return missingText(id);
    }
}

QByteArray formatted(int id, const QByteArray& argument) {
    QByteArray result = textOrFallback(id);
    for (const char* placeholder : {"%.1d", "%s", "%d"}) {
        const qsizetype at = result.indexOf(placeholder);
        if (at >= 0)
            return result.replace(at, qsizetype(qstrlen(placeholder)), argument);
    }
    return result;
}

QList<int> ids() {
    QList<int> all;
    for (const Entry& e : kTable)
        all.append(e.id);
    return all;
}

} // namespace qib::ZipMessages
