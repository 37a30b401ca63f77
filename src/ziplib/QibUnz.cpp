// Entry points of libqibunz.so.
#include "ZipRecords.h"

int32_t QibUnzVersion(void)
{
    return QIB_ZIPLIB_VERSION;
}

int32_t QibUnzExec(UnzipCommand*)
{
    return 0;
}
