// Entry points of libqibunz.so: extracting and testing archives.
#include "ZipRecords.h"
#include "format/Reporter.h"
#include "unz/ExtractOperation.h"

#include <new>
#include <string>

using namespace qib::ziplib;

int32_t QibUnzVersion(void)
{
    return QIB_ZIPLIB_VERSION;
}

int32_t QibUnzExec(UnzipCommand* command)
{
    // A record without its check value is not a command; its callback cannot be trusted.
    if (command == nullptr || command->Check != QIB_RECORD_CHECK)
        return 0;
    Reporter reporter(command->Callback, command->Caller, false);
    try {
        return extractFiles(*command, reporter);
    } catch (const std::bad_alloc&) {
        reporter.message(QIB_ERR_MEMORY, 0, "Zu wenig Speicher");
    } catch (const std::exception& e) {
        reporter.message(QIB_ERR_WRITE, 0, std::string("Interner Fehler: ") + e.what());
    }
    return 0;
}
