/*
 * Reads facts about the host for diagnostics: the kernel name and version from uname, a
 * millisecond count from the steady clock, and the local calendar date.
 */
#include "platform/system_info.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include <sys/utsname.h>

namespace qva::platform {

OsVersion GetOsVersion() {
    OsVersion v;
    utsname u {};
    // A failed uname answers an empty name and version 0.0.
    if (::uname(&u) != 0) return v;
    v.name = u.sysname;
    // "6.1.0-13-amd64": the first two numbers.
    char* end = nullptr;
    v.major = static_cast<int>(std::strtol(u.release, &end, 10));
    if (end && *end == '.') v.minor = static_cast<int>(std::strtol(end + 1, nullptr, 10));
    return v;
}

uint32_t TickCountMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast to 32 bits is what makes the count wrap.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

LocalDate Today() {
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    ::localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

}  // namespace qva::platform
