#include "main/Zielordner.h"

namespace qib {

QByteArray sicherungsordner(const QByteArray& gewaehlt, const PathStyle& stil) {
    return stil.verbinden(gewaehlt, "QIBSave") + stil.trenner();
}

QByteArray zielpfad(const QByteArray& eingabe, const PathStyle& stil) {
    if (eingabe.isEmpty() || eingabe.endsWith(stil.trenner()))
        return eingabe;
    return eingabe + stil.trenner();
}

} // namespace qib
