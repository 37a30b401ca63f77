// Entry points of libqibzip.so: adding files to and deleting entries from an archive.
#include "ZipRecords.h"
#include "format/Reporter.h"
#include "zip/AddOperation.h"
#include "zip/DeleteOperation.h"

#include <new>
#include <string>

using namespace qib::ziplib;

int32_t QibZipVersion(void)
{
    return QIB_ZIPLIB_VERSION;
}

int32_t QibZipExec(ZipCommand* command)
{
    // A record without its check value is not a command; its callback cannot be trusted.
    if (command == nullptr || command->Check != QIB_RECORD_CHECK)
        return 0;
    Reporter reporter(command->Callback, command->Caller, true);
    try {
        return command->DeleteMode != 0 ? deleteEntries(*command, reporter) : addFiles(*command, reporter);
    } catch (const std::bad_alloc&) {
        reporter.message(QIB_ERR_MEMORY, 0, "Zu wenig Speicher");
    } catch (const std::exception& e) {
        reporter.message(QIB_ERR_WRITE, 0, std::string("Interner Fehler: ") + e.what());
    }
    return 0;
}
