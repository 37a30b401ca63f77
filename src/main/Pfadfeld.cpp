/*
 * Gives back the bytes from setPfad while the shown text still equals their decoding; otherwise it
 * gives the text as UTF-8.
 */
#include "main/Pfadfeld.h"

#include <QFile>

namespace qib {

void Pfadfeld::setPfad(const QByteArray& pfad) {
    Pfad = pfad;
    setText(QFile::decodeName(pfad));
}

QByteArray Pfadfeld::pfad() const {
    return text() == QFile::decodeName(Pfad) ? Pfad : text().toUtf8();
}

} // namespace qib
