#pragma once

#include "platform/Dateisystem.h"

#include <QByteArray>

#include <optional>

namespace qib {

// Whole-file access on byte-string paths through this platform's file system
// (Dateisystem::echt()), so that a file name that is not valid UTF-8 works as well as any
// other. Failures throw std::system_error carrying the system's message and the path.

// The file's bytes, or std::nullopt when it does not exist.
std::optional<QByteArray> lies_datei(const QByteArray& pfad);

// The readability of a file in the program folder: private in the per-user program folder,
// where it holds the password and the folder list of one user only; as its folder decides
// in a program folder that may be shared (one named by QIB_PROGRAMMORDNER, a portable one).
Lesbarkeit lesbarkeit_im_programmordner(const QByteArray& pfad);

// Dateisystem::schreiben_atomar of this platform's file system.
void schreibe_datei_atomar(const QByteArray& pfad, const QByteArray& inhalt,
                           Lesbarkeit lesbarkeit = Lesbarkeit::WieOrdner);

bool datei_existiert(const QByteArray& pfad);

// Renames the file to pfad + suffix (with a number appended if that name is taken), so that
// a damaged file is kept for inspection instead of being overwritten by the next save.
// Returns the new name, or an empty text if the rename failed.
QByteArray datei_beiseitelegen(const QByteArray& pfad, const QByteArray& suffix);

} // namespace qib
