// Entry points of libqibzip.so: adding files to and deleting entries from an archive.
#include "ZipRecords.h"
#include "format/Reporter.h"
#include "zip/AddOperation.h"
#include "zip/DeleteOperation.h"

using namespace qib::ziplib;

int32_t QibZipVersion(void) {
    return QIB_ZIPLIB_VERSION;
}

int32_t QibZipExec(ZipCommand* command) {
    // A record without its check value is not a command; its callback cannot be trusted.
    if (command == nullptr || command->Check != QIB_RECORD_CHECK)
        return 0;
    Reporter reporter(command->Callback, command->Caller, true);
    return reportFailures(reporter, [&] {
        return command->DeleteMode != 0 ? deleteEntries(*command, reporter)
                                        : addFiles(*command, reporter);
    });
}
