#pragma once

#include "main/Befehlszeile.h"

#include <optional>

namespace qib {

class Einzelinstanz;

// A program already runs with this program folder: a second "/archive" is refused (status 1),
// a second interactive start asks the first one to come to the front and ends. Nothing when
// this program is the first. The same for the start with windows and the one without.
std::optional<int> schon_gestartet(const Einzelinstanz& instanz, const Befehlszeile& befehlszeile);

} // namespace qib
