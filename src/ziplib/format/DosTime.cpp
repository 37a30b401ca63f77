/*
 * Converts between Unix seconds and the packed DOS date and time through the local time zone:
 * localtime_r splits the seconds into fields, and mktime puts the fields back together.
 */
#include "format/DosTime.h"

#include <ctime>

namespace qib::ziplib {

DosDateTime toDosDateTime(int64_t unixTime) {
    const time_t t = static_cast<time_t>(unixTime);
    struct tm local {};
    // A failed conversion, or a year before 1980 (tm_year counts from 1900), gives date 0x21: day
    // 1, month 1, year offset 0, which is 1 January 1980 at time 0.
    if (localtime_r(&t, &local) == nullptr || local.tm_year < 80)
        return {0, static_cast<uint16_t>((1 << 5) | 1)};
    if (local.tm_year > 207)
        return {static_cast<uint16_t>((23 << 11) | (59 << 5) | 29),
                static_cast<uint16_t>((127 << 9) | (12 << 5) | 31)};
    DosDateTime dos;
    // Seconds are stored halved, so 13:45:37 becomes hour 13, minute 45 and field 18, and it reads
    // back as 13:45:36.
    dos.time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    dos.date =
        static_cast<uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    return dos;
}

int64_t fromDosDateTime(DosDateTime dos) {
    struct tm local {};
    local.tm_year = (dos.date >> 9) + 80;
    local.tm_mon = ((dos.date >> 5) & 15) - 1;
    local.tm_mday = dos.date & 31;
    local.tm_hour = dos.time >> 11;
    local.tm_min = (dos.time >> 5) & 63;
    local.tm_sec = (dos.time & 31) * 2;
    // With -1, mktime decides from the date itself whether summer time applies.
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local));
}

} // namespace qib::ziplib
