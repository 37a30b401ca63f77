#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

namespace qib {

// Where this system mounts drives and shares: the mount table of the running system and
// /etc/fstab. A disk that is unplugged or a share that is not mounted leaves an empty folder
// (or none at all) where its files were; the cleanup asks here before it takes such a folder
// for one that was deleted. Tests point it at fixture files.
class Einhaengepunkte final {
public:
    struct Quellen {
        // The mounts of this moment, in the kernel's format.
        QByteArray Einhaengetabelle = "/proc/self/mounts";
        // The mounts the system knows of, mounted or not.
        QByteArray Fstab = "/etc/fstab";
        // Below these folders the desktop mounts removable media and shares on demand, and
        // takes their folders away again when they go.
        QList<QByteArray> Wechselmedien = {"/media", "/run/media", "/mnt"};
    };

    Einhaengepunkte() : Einhaengepunkte(Quellen{}) {}
    explicit Einhaengepunkte(Quellen quellen) : Quellen_(std::move(quellen)) {}

    static const Einhaengepunkte& dieses_system();

    // Whether the folder (an absolute path without a trailing "/") is a place where something
    // is mounted now and then but nothing is mounted at this moment: /etc/fstab names it and
    // the mount table does not, or it lies below one of the removable-media folders and no
    // mount there covers it. The files are read at every call: mounts come and go.
    bool nicht_eingehaengt(const QByteArray& ordner) const;

private:
    Quellen Quellen_;
};

// The mount points that a mount table or fstab file lists (second field of every line, with
// its octal escapes such as \040 for a blank undone; comments, "none" and "swap" left out).
QList<QByteArray> einhaengepunkte_lesen(const QByteArray& datei);

} // namespace qib
