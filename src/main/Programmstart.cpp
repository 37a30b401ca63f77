/*
 * Decides whether a start ends at once because another instance already holds the program folder,
 * and with which exit status.
 */
#include "main/Programmstart.h"

#include "main/Konsole.h"
#include "platform/Einzelinstanz.h"

namespace qib {

std::optional<int> schon_gestartet(const Einzelinstanz& instanz, const Befehlszeile& befehlszeile) {
    if (instanz.erste())
        return std::nullopt;
    if (befehlszeile.archivieren()) {
        konsole_zeile("QIB Archiver SE: Das Programm läuft bereits mit diesem "
                      "Programmordner. Die Sicherung wird nicht gestartet.");
        return 1;
    }
    // An interactive second start hands over to the first instance and ends with status 0.
    instanz.nach_vorne_bitten();
    return 0;
}

} // namespace qib
