// File dates in the packed 32-bit form the program stores and compares: the date in the high word
// (bits 9-15 years since 1980, 5-8 month, 0-4 day), the time in the low word (bits 11-15 hours, 5-10
// minutes, 0-4 seconds / 2), in local time.
#pragma once

#include <cstdint>

namespace qva {

struct TDosDateTime {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Years outside 1980..2107 clamp to the ends of the range; seconds round down to even.
int32_t PackFileDate(const TDosDateTime& t);
TDosDateTime UnpackFileDate(int32_t packed);
// False for a packed value no calendar date gives (month 0, day 31 of April, hour 24, ...).
bool IsValidFileDate(int32_t packed);

// Host times are seconds since 1970 (UTC); the packed form is in the host's local time.
int32_t HostTimeToFileDate(int64_t unixSeconds);
int64_t FileDateToHostTime(int32_t packed);

}  // namespace qva
