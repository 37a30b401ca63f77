#pragma once

#include <QByteArray>

#include <functional>

namespace qib {

// One entry of a folder listing. Names are the raw bytes of the file system.
struct Verzeichniseintrag {
    QByteArray Name;
    bool Ordner = false;       // a folder (a symbolic link is never counted as one)
    bool Verknuepfung = false; // a symbolic link, whatever it points to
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

    // This platform's file system, through POSIX calls on the name bytes.
    static const Dateisystem& echt();
};

// Makes the next reads of the file come from the storage device: its data are synced, then
// dropped from the page cache. Answers 0, or the errno of the open or sync that failed (a
// failed sync means data that never reached the device).
int vom_datentraeger_lesen(const QByteArray& pfad);

} // namespace qib
