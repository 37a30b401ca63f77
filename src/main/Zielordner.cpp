#include "main/Zielordner.h"

namespace qib {

QByteArray sicherungsordner(const QByteArray& gewaehlt, const PathStyle& stil) {
    return stil.verbinden(gewaehlt, "QIBSave") + stil.trenner();
}

} // namespace qib
