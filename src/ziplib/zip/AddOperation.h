// Adding files to an archive (the zip library's command without delete mode).
#pragma once

#include "ZipRecords.h"
#include "format/Reporter.h"

namespace qib::ziplib {

// Returns the number of files added; the archive changes only when that is above 0.
int32_t addFiles(const ZipCommand& command, Reporter& reporter);

} // namespace qib::ziplib
