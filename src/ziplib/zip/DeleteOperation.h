// Deleting entries from an archive (the zip library's delete mode).
#pragma once

#include "ZipRecords.h"
#include "format/Reporter.h"

namespace qib::ziplib {

// Removes the entries whose stored names equal an item ("\" taken as "/"); returns how many.
int32_t deleteEntries(const ZipCommand& command, Reporter& reporter);

} // namespace qib::ziplib
