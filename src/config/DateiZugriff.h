#pragma once

#include <QByteArray>

#include <optional>

namespace qib {

// Whole-file access on byte-string paths with POSIX calls, so that a file name that is not
// valid UTF-8 works as well as any other. Failures throw std::system_error carrying the
// system's message and the path; the application's general error report shows it.

// The file's bytes, or std::nullopt when it does not exist.
std::optional<QByteArray> lies_datei(const QByteArray& pfad);

// Replaces the file with the given bytes so that it holds either the old or the new content
// whatever happens meanwhile: a temporary file in the same folder is written and flushed to
// the disk, then renamed over the old one. The temporary file is removed on failure.
void schreibe_datei_atomar(const QByteArray& pfad, const QByteArray& inhalt);

bool datei_existiert(const QByteArray& pfad);

// Renames the file to pfad + suffix (with a number appended if that name is taken), so that
// a damaged file is kept for inspection instead of being overwritten by the next save.
// Returns the new name, or an empty text if the rename failed.
QByteArray datei_beiseitelegen(const QByteArray& pfad, const QByteArray& suffix);

} // namespace qib
