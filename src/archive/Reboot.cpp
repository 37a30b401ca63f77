/*
 * Maps the second command-line argument to a shutdown mode by exact, case-sensitive comparison.
 */
#include "archive/Reboot.h"

namespace qib {

quint16 abschaltmodus_lesen(const QByteArray& argument2) {
    if (argument2 == "/reboot")
        return Abschalten::Neustart;
    if (argument2 == "/shutdown")
        return Abschalten::Ausschalten;
    return Abschalten::Nichts;
}

} // namespace qib
