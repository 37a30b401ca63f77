// MS-DOS date and time of zip entries, in local time with two-second steps.
#pragma once

#include <cstdint>

namespace qib::ziplib {

struct DosDateTime {
    uint16_t time = 0;
    uint16_t date = 0;
    // One number that orders like the point in time it stands for.
    uint32_t packed() const { return static_cast<uint32_t>(date) << 16 | time; }
};

// Times before 1980 become 1 January 1980, times after 2107 the last day of 2107.
DosDateTime toDosDateTime(int64_t unixTime);
int64_t fromDosDateTime(DosDateTime dos);

} // namespace qib::ziplib
