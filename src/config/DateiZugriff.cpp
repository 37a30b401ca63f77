/*
 * Thin wrappers that send reads, atomic writes and set-aside renames to Dateisystem::echt(), plus
 * an existence check made directly with stat.
 */
#include "config/DateiZugriff.h"

#include "platform/Programmordner.h"

#include <sys/stat.h>

namespace qib {

Lesbarkeit lesbarkeit_im_programmordner(const QByteArray& pfad) {
    // The folder containing the file decides: inside the per-user program folder the file becomes
    // private.
    return ist_persoenlicher_programmordner(ordner_von(pfad)) ? Lesbarkeit::Privat
                                                              : Lesbarkeit::WieOrdner;
}

std::optional<QByteArray> lies_datei(const QByteArray& pfad) {
    return Dateisystem::echt().lesen(pfad);
}

void schreibe_datei_atomar(const QByteArray& pfad, const QByteArray& inhalt,
                           Lesbarkeit lesbarkeit) {
    Dateisystem::echt().schreiben_atomar(pfad, inhalt, lesbarkeit);
}

bool datei_existiert(const QByteArray& pfad) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts. A directory, a missing file
    // or a failing stat gives false.
    return ::stat(pfad.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray datei_beiseitelegen(const QByteArray& pfad, const QByteArray& suffix) {
    return Dateisystem::echt().beiseitelegen(pfad, suffix);
}

} // namespace qib
