/*
 * Converts between the folder the user picks and the QIBSave target below it, and makes typed
 * targets end with a separator.
 */
#include "main/Zielordner.h"

namespace qib {

QByteArray sicherungsordner(const QByteArray& gewaehlt, const PathStyle& stil) {
    return stil.verbinden(gewaehlt, "QIBSave") + stil.trenner();
}

QByteArray gewaehlter_ordner(const QByteArray& ziel, const PathStyle& stil) {
    const QByteArray ende = QByteArray("QIBSave") + stil.trenner();
    // With / as separator, "/a/QIBSave/" gives "/a/", "QIBSave/" gives "", and "/a/myQIBSave/"
    // stays as it is because no separator precedes the suffix.
    if (ziel.endsWith(ende) &&
        (ziel.size() == ende.size() || ziel.at(ziel.size() - ende.size() - 1) == stil.trenner()))
        return ziel.chopped(ende.size());
    return ziel;
}

QByteArray zielpfad(const QByteArray& eingabe, const PathStyle& stil) {
    if (eingabe.isEmpty() || eingabe.endsWith(stil.trenner()))
        return eingabe;
    return eingabe + stil.trenner();
}

} // namespace qib
