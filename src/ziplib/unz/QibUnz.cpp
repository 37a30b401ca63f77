// Entry points of libqibunz.so: extracting and testing archives.
#include "ZipRecords.h"
#include "format/Reporter.h"
#include "unz/ExtractOperation.h"

using namespace qib::ziplib;

int32_t QibUnzVersion(void) {
    return QIB_ZIPLIB_VERSION;
}

int32_t QibUnzExec(UnzipCommand* command) {
    // A record without its check value is not a command; its callback cannot be trusted.
    if (command == nullptr || command->Check != QIB_RECORD_CHECK)
        return 0;
    Reporter reporter(command->Callback, command->Caller, false);
    return reportFailures(reporter, [&] { return extractFiles(*command, reporter); });
}
