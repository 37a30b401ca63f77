// Entry points of libqibzip.so.
#include "ZipRecords.h"

int32_t QibZipVersion(void)
{
    return QIB_ZIPLIB_VERSION;
}

int32_t QibZipExec(ZipCommand*)
{
    return 0;
}
