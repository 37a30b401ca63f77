// Extracting or testing the entries of an archive (the unzip library's command).
#pragma once

#include "ZipRecords.h"
#include "format/Reporter.h"

namespace qib::ziplib {

// Returns the number of files extracted, or tested good with ExtrTest.
int32_t extractFiles(const UnzipCommand& command, Reporter& reporter);

} // namespace qib::ziplib
