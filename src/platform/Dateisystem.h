#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace qib {

// One entry of a folder listing. Names are the raw bytes of the file system.
struct Verzeichniseintrag {
    QByteArray Name;
    bool Ordner = false;       // a folder (a symbolic link is never counted as one)
    bool Verknuepfung = false; // a symbolic link, whatever it points to
};

// Who may read a file that the program writes; no mode is ever widened.
enum class Lesbarkeit {
    // Only its owner: a new file is 0600, a rewritten one keeps no more than that of its mode.
    Privat,
    // A file of a folder that several users may share: a rewritten file keeps its mode, a new
    // one is 0600 unless the folder itself is readable by others (then 0666 less the umask),
    // so that the others can go on reading what they could read before.
    WieOrdner,
};

// The file-system facilities the logic needs, on byte names. Tests replace it with a fake
// that describes a Windows-style tree; the program uses Dateisystem::echt().
class Dateisystem {
public:
    virtual ~Dateisystem() = default;

    // Calls je_eintrag for every entry of the folder, hidden ones included, except "." and "..".
    // A folder that cannot be read (missing, no access, vanished while listed) yields no entries.
    virtual void
    eintraege_lesen(const QByteArray& ordner,
                    const std::function<void(const Verzeichniseintrag&)>& je_eintrag) const = 0;
    virtual bool ordner_existiert(const QByteArray& pfad) const = 0;
    virtual bool datei_existiert(const QByteArray& pfad) const = 0;

    // What a folder that exists holds, as far as it can be told without reading it all.
    // Unlesbar: it cannot be listed, or the files in it cannot be looked at.
    enum class Ordnerinhalt { Unlesbar, Leer, Belegt };
    // The default asks eintraege_lesen, which cannot tell an empty folder from one that
    // cannot be read.
    virtual Ordnerinhalt ordnerinhalt(const QByteArray& pfad) const;

    // Whole files. The defaults are this platform's POSIX calls, so that a fake of the folder
    // listing still reads and writes real files. Failures throw std::system_error carrying the
    // system's message and the path; the application's general error report shows it.

    // The file's bytes, or std::nullopt when it does not exist.
    virtual std::optional<QByteArray> lesen(const QByteArray& pfad) const;
    // Replaces the file with the given bytes so that it holds either the old or the new content
    // whatever happens meanwhile: a temporary file in the same folder (0600 from its creation)
    // is written and flushed to the disk, given the file's mode, then renamed over the old
    // one. The temporary file is removed on failure. A file that already holds exactly these
    // bytes with that mode is left alone.
    virtual void schreiben_atomar(const QByteArray& pfad, const QByteArray& inhalt,
                                  Lesbarkeit lesbarkeit) const;
    // Renames the file to pfad + suffix (with a number appended if that name is taken).
    // Returns the new name, or an empty text if the rename failed.
    virtual QByteArray beiseitelegen(const QByteArray& pfad, const QByteArray& suffix) const;
    // Removes the file; false when it is not there or cannot be removed. Never throws.
    virtual bool loeschen(const QByteArray& pfad) const;

    // This platform's file system, through POSIX calls on the name bytes.
    static const Dateisystem& echt();
};

// Makes the next reads of the file come from the storage device: its data are synced, then
// dropped from the page cache. Answers 0, or the errno of the open or sync that failed (a
// failed sync means data that never reached the device).
int vom_datentraeger_lesen(const QByteArray& pfad);

// The folder part of a path: "." for a bare name, "/" for a name in the root folder.
QByteArray ordner_von(const QByteArray& pfad);

// Whether a file can be created in the folder: creates the folder with its parents, then
// creates and removes "##tmp##qib.tmp" in it. Never throws; the folders it made stay.
bool schreibtest(const QByteArray& ordner);

} // namespace qib
