// What the diagnostics say about the machine: the operating system, the tick count and today's date.
#pragma once

#include <cstdint>
#include <string>

namespace qva::platform {

struct OsVersion {
    std::string name;  // "Linux", "Darwin", ...
    int major = 0;
    int minor = 0;
};

OsVersion GetOsVersion();

// Milliseconds of a monotonic clock; wraps around after 2^32 ms as the Windows tick count does.
uint32_t TickCountMs();

struct LocalDate {
    int year = 0;
    int month = 0;      // 1..12
    int day = 0;        // 1..31
    int dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
};

LocalDate Today();

}  // namespace qva::platform
