#pragma once

#include <QByteArray>

#include <optional>

namespace qib {

// Whole-file access on byte-string paths with POSIX calls, so that a file name that is not
// valid UTF-8 works as well as any other. Failures throw std::system_error carrying the
// system's message and the path; the application's general error report shows it.

// The file's bytes, or std::nullopt when it does not exist.
std::optional<QByteArray> lies_datei(const QByteArray& pfad);

// Who may read a file that the program writes; no mode is ever widened.
enum class Lesbarkeit {
    // Only its owner: a new file is 0600, a rewritten one keeps no more than that of its mode.
    Privat,
    // A file of a folder that several users may share: a rewritten file keeps its mode, a new
    // one is 0600 unless the folder itself is readable by others (then 0666 less the umask),
    // so that the others can go on reading what they could read before.
    WieOrdner,
};

// The readability of a file in the program folder: private in the per-user program folder,
// where it holds the password and the folder list of one user only; as its folder decides
// in a program folder that may be shared (one named by QIB_PROGRAMMORDNER, a portable one).
Lesbarkeit lesbarkeit_im_programmordner(const QByteArray& pfad);

// Replaces the file with the given bytes so that it holds either the old or the new content
// whatever happens meanwhile: a temporary file in the same folder (0600 from its creation)
// is written and flushed to the disk, given the file's mode, then renamed over the old one.
// The temporary file is removed on failure. A file that already holds exactly these bytes with
// that mode is left alone.
void schreibe_datei_atomar(const QByteArray& pfad, const QByteArray& inhalt,
                           Lesbarkeit lesbarkeit = Lesbarkeit::WieOrdner);

bool datei_existiert(const QByteArray& pfad);

// Renames the file to pfad + suffix (with a number appended if that name is taken), so that
// a damaged file is kept for inspection instead of being overwritten by the next save.
// Returns the new name, or an empty text if the rename failed.
QByteArray datei_beiseitelegen(const QByteArray& pfad, const QByteArray& suffix);

} // namespace qib
