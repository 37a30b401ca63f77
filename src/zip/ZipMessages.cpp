/*
 * Maps each ZipMessageId to its German text through a constant table kept in ascending id order,
 * so text() finds a row by binary search. textOrFallback() builds on text(): a null result sends
 * the id to a switch of fixed English strings, and any id still unknown gets missingText() with
 * its number. formatted() takes that text and fills one placeholder, and ids() lists the table's
 * ids. Nothing here changes at run time, so the functions can be called in any order.
 */
#include "zip/ZipMessages.h"

#include <QList>
#include <algorithm>
#include <array>

namespace qib::ZipMessages {
namespace {

// One table row; the text stays in the table and text() copies its characters into a new
// QByteArray.
struct Entry {
    // Sort key of the row; the order of kTable by this field is checked at compile time below.
    ZipMessageId id;
    // A string literal in static storage, so the pointer stays valid for the whole run.
    const char* text;
};

// Ascending by id. The texts of features this program does not use (self-extracting
// archives, multi-part sets, renaming, memory streams, copying between archives) are kept so
// that every id the libraries or a future feature may raise still has a German text.
constexpr std::array<Entry, 101> kTable{{
    {ZipMessageId::ZipFatal, "Fataler Fehler in QIBZIP: Aktion abgebrochen!"},
    {ZipMessageId::NoArchiveName, "Fehler - keine Archivdatei angegeben!"},
    {ZipMessageId::OutOfMemory, "Angeforderter Speicher konnte nicht reserviert werden!"},
    {ZipMessageId::WrongPassword, "Fehler - falsches Passwort\nPasswort ignoriert!"},
    {ZipMessageId::PasswordTooLong, "Fehler - Passwort zu lang!"},
    {ZipMessageId::CopyEntryFailed, "Fehler beim Kopieren eines Eintrags zwischen Archiven!"},
    {ZipMessageId::CopySameArchive, "Quell- und Zielarchiv dürfen nicht gleich sein!"},
    {ZipMessageId::CopyEntryNotFound, "Eintrag %s im Quellarchiv nicht gefunden!"},
    {ZipMessageId::CopyEntryExists, "Eintrag %s ist im Zielarchiv schon vorhanden!"},
    {ZipMessageId::NoAddPassword, "Fehler - kein Passwort zum Hinzufügen angegeben!"},
    {ZipMessageId::NoExtractPassword, "Fehler - kein Passwort zum Entpacken angegeben!"},
    {ZipMessageId::ButtonOk, "&OK"},
    {ZipMessageId::ButtonCancel, "&Abbrechen"},
    {ZipMessageId::PasswordTitle, "Passwort"},
    {ZipMessageId::PasswordPrompt, "Geben Sie bitte das Passwort ein:"},
    {ZipMessageId::PasswordConfirm, "Bestätigen Sie das Passwort:"},
    {ZipMessageId::ButtonCancelAll, "Alles abbrechen"},
    {ZipMessageId::ButtonAbort, "Abbrechen"},
    {ZipMessageId::ButtonContinue, "Weiter"},
    {ZipMessageId::StreamEmpty, "Fehler - Speicherstrom ist leer!"},
    {ZipMessageId::StreamTooLarge, "Fehler - Speicherstrom ist zu groß!"},
    {ZipMessageId::StreamReadFailed, "Fehler beim Lesen aus dem Speicherstrom!"},
    {ZipMessageId::StreamWriteFailed, "Fehler beim Schreiben in den Speicherstrom!"},
    {ZipMessageId::StreamEntryNotFound, "Fehler - Eintrag für den Speicherstrom nicht gefunden!"},
    {ZipMessageId::StreamNotEncryptable, "Fehler - Speicherstrom kann nicht verschlüsselt werden!"},
    {ZipMessageId::DirectorySeekFailed, "Suchfehler beim Lesen des Archivs!"},
    {ZipMessageId::ListFailed, "Unbekannter Fehler in List()-Funktion!"},
    {ZipMessageId::StructureWarning, "Warnung - Fehler in Archiv-Struktur!"},
    {ZipMessageId::TrailingDataWarning, "Warnung - unbekannte Daten am Archivende!"},
    {ZipMessageId::NothingToAdd, "Fehler - keine Dateien zu packen!"},
    {ZipMessageId::UnattendedWithoutPassword,
     "Automatische Ausführung ohne Passwort ist nicht möglich!"},
    {ZipMessageId::FreshenOrUpdateOnSpannedArchive,
     "AddFreshen oder AddUpdate nicht möglich bei einem aufgeteilten Archiv!"},
    {ZipMessageId::RenameFailed, "Fehler beim Umbenennen eines Eintrags!"},
    {ZipMessageId::RenameToEmptyName, "Fehler - neuer Name für %s ist leer!"},
    {ZipMessageId::CommentWriteFailed, "Fehler - Kommentar konnte nicht geschrieben werden!"},
    {ZipMessageId::RenameEntryNotFound, "Fehler - Eintrag %s zum Umbenennen nicht gefunden!"},
    {ZipMessageId::NothingToDelete, "Fehler - keine Dateien zum Löschen angegeben!"},
    {ZipMessageId::UnzFatal, "Fataler Fehler in QIBUNZ: Aktion abgebrochen!"},
    {ZipMessageId::NotAllExtracted,
     "Warnung - Automatisches Entpacken : Möglicherweise wurden nicht alle Dateien entpackt!"},
    {ZipMessageId::NoExtractDirectory, "Fehler - kein Zielverzeichnis zum Entpacken angegeben!"},
    {ZipMessageId::ZipLoaded, "QIBZIP geladen"},
    {ZipMessageId::ZipExecNotFound, "QibZipExec-Funktion in QIBZIP nicht gefunden!"},
    {ZipMessageId::ZipVersionNotFound, "QibZipVersion-Funktion in QIBZIP nicht gefunden!"},
    {ZipMessageId::ZipNotFound, "QIBZIP nicht gefunden!"},
    {ZipMessageId::UnzLoaded, "QIBUNZ geladen"},
    {ZipMessageId::UnzExecNotFound, "QibUnzExec-Funktion in QIBUNZ nicht gefunden!"},
    {ZipMessageId::UnzVersionNotFound, "QibUnzVersion-Funktion in QIBUNZ nicht gefunden!"},
    {ZipMessageId::UnzNotFound, "QIBUNZ nicht gefunden!"},
    {ZipMessageId::SfxCreateFailed, "Fehler beim Erstellen des selbstentpackenden Archivs!"},
    {ZipMessageId::SfxStubNotFound,
     "Programmteil %s für das selbstentpackende Archiv nicht gefunden!"},
    {ZipMessageId::SfxWriteFailed, "Fehler beim Schreiben des selbstentpackenden Archivs!"},
    {ZipMessageId::SfxToZipFailed,
     "Fehler beim Umwandeln des selbstentpackenden Archivs in ein ZIP-Archiv!"},
    {ZipMessageId::NotSfxArchive, "Dieses Archiv ist kein selbstentpackendes Archiv!"},
    {ZipMessageId::SfxStubReadFailed,
     "Fehler beim Lesen des Programmteils eines selbstentpackenden Archivs!"},
    {ZipMessageId::FileNotFound, "Zu lesende Datei nicht gefunden"},
    {ZipMessageId::ArchiveOpenFailed, "Archivdatei kann nicht geöffnet werden"},
    {ZipMessageId::UnknownDrive, "Unbekanntes Laufwerk: %s"},
    {ZipMessageId::DriveNotAvailable, "Laufwerk %s ist nicht verfügbar"},
    {ZipMessageId::VolumeLabelReadFailed, "Fehler beim Lesen der Datenträgerbezeichnung"},
    {ZipMessageId::VolumeLabelWriteFailed, "Fehler beim Schreiben der Datenträgerbezeichnung"},
    {ZipMessageId::CreateFailed, "Zu schreibende Datei kann nicht angelegt werden"},
    {ZipMessageId::InputSeekFailed, "Suchfehler in Eingabedatei"},
    {ZipMessageId::OutputSeekFailed, "Suchfehler in Ausgabedatei"},
    {ZipMessageId::EndRecordWriteFailed, "Fehler beim Schreiben der EOC-Struktur"},
    {ZipMessageId::EndRecordReadFailed, "Fehler beim Lesen der EOC-Struktur"},
    {ZipMessageId::CentralHeaderWriteFailed, "Fehler beim Schreiben eines zentralen Headers"},
    {ZipMessageId::CentralHeaderReadFailed, "Fehler beim Lesen eines zentralen Headers"},
    {ZipMessageId::LocalHeaderWriteFailed, "Fehler beim Schreiben eines lokalen Headers"},
    {ZipMessageId::CentralHeaderBadSignature, "Fehlerhafte Signatur eines zentralen Headers"},
    {ZipMessageId::CentralNameWriteFailed, "Fehler beim Schreiben eines zentralen Dateinamens"},
    {ZipMessageId::CentralNameReadFailed, "Fehler beim Lesen eines zentralen Dateinamens"},
    {ZipMessageId::LocalHeaderReadFailed, "Fehler beim Lesen eines lokalen Headers"},
    {ZipMessageId::LocalHeaderBadSignature, "Fehlerhafte Signatur eines lokalen Headers"},
    {ZipMessageId::LocalNameReadFailed, "Fehler beim Lesen eines lokalen Dateinamens"},
    {ZipMessageId::FileCommentWriteFailed, "Fehler beim Schreiben eines Dateikommentars"},
    {ZipMessageId::FileCommentReadFailed, "Fehler beim Lesen eines Dateikommentars"},
    {ZipMessageId::ExtraFieldReadFailed, "Fehler beim Lesen eines Zusatzfeldes"},
    {ZipMessageId::ExtraFieldWriteFailed, "Fehler beim Schreiben eines Zusatzfeldes"},
    {ZipMessageId::CopyDataFailed, "Fehler beim Kopieren der Dateidaten"},
    {ZipMessageId::DiskFull, "Nicht genug Platz auf dem Datenträger"},
    {ZipMessageId::WriteProtected, "Datenträger ist schreibgeschützt"},
    {ZipMessageId::DeleteOnDiskFailed, "Fehler beim Löschen einer Datei auf dem Datenträger"},
    {ZipMessageId::InsertDisk, "Bitte legen Sie Diskette Nr. %d des Archiv-Satzes ein"},
    {ZipMessageId::DiskNotInSet, "Diskette Nr. %d ist nicht Teil dieses Archiv-Satzes"},
    {ZipMessageId::ArchiveCommentReadFailed, "Fehler beim Lesen des Archivkommentars"},
    {ZipMessageId::ArchiveCommentWriteFailed, "Fehler beim Schreiben des Archivkommentars"},
    {ZipMessageId::FileLargerThanDisk, "Die Datei ist größer als eine ganze Diskette"},
    {ZipMessageId::TempFileCreateFailed, "Fehler beim Anlegen einer temporären Datei"},
    {ZipMessageId::TempFileRenameFailed, "Fehler beim Umbenennen der temporären Datei"},
    {ZipMessageId::NotAZipFile, "Dieses (SFX-) Archiv ist keine gültige ZIP-Datei"},
    {ZipMessageId::FirstDiskOfSet, "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie "
                                   "die letzte Diskette des Satzes ein"},
    {ZipMessageId::DiskOfSet, "Dies ist Diskette Nr. %d des Archiv-Satzes,\nbitte legen Sie die "
                              "letzte Diskette des Satzes ein"},
    {ZipMessageId::InsertLastDisk, "Bitte legen Sie die letzte Diskette des Archiv-Satzes ein"},
    {ZipMessageId::InsertDiskNumber, "Bitte legen Sie Diskette Nr. %.1d ein"},
    {ZipMessageId::NoDisk, "Diskette ist nicht eingelegt"},
    {ZipMessageId::SetIncomplete, "Der Archiv-Satz ist unvollständig"},
    {ZipMessageId::SetJoinFailed, "Fehler beim Zusammenfügen des Archiv-Satzes"},
    {ZipMessageId::SplitFailed, "Fehler beim Aufteilen des Archivs"},
    {ZipMessageId::FirstFileOfSet,
     "Dies ist die erste Datei des Archivsatzes,\nbitte wählen Sie die letzte Datei des Satzes"},
    {ZipMessageId::SetFileNotFound, "Datei Nr. %d des Archivsatzes nicht gefunden"},
    {ZipMessageId::SetPartsMismatch, "Die Teile des Archivsatzes passen nicht zusammen"},
}};

// Compilation fails when a row is out of id order, because std::lower_bound in text() gives wrong
// answers on an unsorted range; a new id 10160, for example, must go between ButtonContinue
// (10159) and StreamEmpty (10180).
static_assert(std::is_sorted(kTable.begin(), kTable.end(),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

} // namespace

// Binary search: about seven comparisons for the 101 rows.
QByteArray text(ZipMessageId id) {
    // Yields the first row whose id is not less than the wanted one: the match, or the row of the
    // next higher id.
    const auto it =
        std::lower_bound(kTable.begin(), kTable.end(), id,
                         [](const Entry& e, ZipMessageId wanted) { return e.id < wanted; });
    // An id without a row lands past the end (11048 SpanNotSupported, above the last row 11047) or
    // on a higher row (10605 ZipTooOld lands on 10701 UnzLoaded); both give a null QByteArray.
    if (it == kTable.end() || it->id != id)
        return {};
    return QByteArray(it->text);
}

// A fixed English sentence followed by the id's decimal number, e.g. ending in 10402 for
// DeleteFromMultiPart, which has no row.
QByteArray missingText(ZipMessageId id) {
    // qToUnderlying turns the enum class into its int so QByteArray::number can print it.
    return "The message table is probably not linked to the executable\nMissing String ID is: " +
           QByteArray::number(qToUnderlying(id));
}

// The table is asked first, so giving one of the switch's ids a row makes the table text win over
// the fixed string.
QByteArray textOrFallback(ZipMessageId id) {
    QByteArray found = text(id);
    // The null test is how text() signals a missing row.
    if (!found.isNull())
        return found;
    // Only ids without a row reach here; each case gives a readable English string instead of the
    // note.
    switch (id) {
    case ZipMessageId::ZipTooOld:
    case ZipMessageId::UnzTooOld:
        // Both too-old ids share one string, so only the id tells the two libraries apart.
        return "Old Dll from ";
    case ZipMessageId::SfxNotSupported:
        return "SFX not supported";
    case ZipMessageId::SpanNotSupported:
        return "Span not supported";
    // Any other id without a row, e.g. DeleteFromMultiPart (10402), gets the note with its number.
    default:
        return missingText(id);
    }
}

// At most one placeholder is filled: the kinds are tried in the order listed, and only the first
// occurrence of the first kind present is replaced; a text without any comes back unchanged and a
// second placeholder stays.
QByteArray formatted(ZipMessageId id, const QByteArray& argument) {
    QByteArray result = textOrFallback(id);
    // "%.1d" and "%d" do not contain each other, so this order matters only for a text holding
    // more than one kind.
    for (const char* placeholder : {"%.1d", "%s", "%d"}) {
        const qsizetype at = result.indexOf(placeholder);
        if (at >= 0)
            return result.replace(at, qsizetype(qstrlen(placeholder)), argument);
    }
    // Reached for every fallback string and for the note from missingText, none of which holds a
    // placeholder.
    return result;
}

// Row order, which the static_assert makes ascending; ids with only a fallback text, such as
// ZipTooOld, are not listed.
QList<ZipMessageId> ids() {
    QList<ZipMessageId> all;
    for (const Entry& e : kTable)
        all.append(e.id);
    return all;
}

} // namespace qib::ZipMessages
