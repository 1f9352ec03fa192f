/*
 * Packs and unpacks the 32-bit local-time file date and checks a packed value against the
 * calendar. It also converts a packed date to and from Unix seconds through the platform's
 * local-time functions.
 */
#include "core/file_date.h"

#include "platform/host_files.h"

#include <algorithm>

namespace qva {

int32_t PackFileDate(const TDosDateTime& t) {
    TDosDateTime c = t;
    // Years before 1980 become the default 1980-01-01 00:00:00, since the year field cannot hold a
    // negative count; years after 2107 become the last moment that can be packed.
    if (c.year < 1980) c = TDosDateTime{};
    if (c.year > 2107) c = TDosDateTime{2107, 12, 31, 23, 59, 58};
    // For example, 2000-03-15 gives (20 << 9) | (3 << 5) | 15 = 10240 + 96 + 15 = 10351.
    const uint32_t date = static_cast<uint32_t>(((c.year - 1980) << 9) | (c.month << 5) | c.day);
    // Five bits only reach 31, so seconds are halved: 59 packs as 29 and unpacks as 58.
    const uint32_t time = static_cast<uint32_t>((c.hour << 11) | (c.minute << 5) | (c.second / 2));
    return static_cast<int32_t>((date << 16) | time);
}

TDosDateTime UnpackFileDate(int32_t packed) {
    // The value is made unsigned so that shifting a negative packed value (years from 2044 set bit
    // 31) brings in no sign bits.
    const auto p = static_cast<uint32_t>(packed);
    const uint32_t date = p >> 16;
    const uint32_t time = p & 0xFFFF;
    TDosDateTime t;
    t.year = 1980 + static_cast<int>(date >> 9);
    t.month = static_cast<int>((date >> 5) & 0x0F);
    t.day = static_cast<int>(date & 0x1F);
    t.hour = static_cast<int>(time >> 11);
    t.minute = static_cast<int>((time >> 5) & 0x3F);
    t.second = static_cast<int>((time & 0x1F) * 2);
    return t;
}

bool IsValidFileDate(int32_t packed) {
    const TDosDateTime t = UnpackFileDate(packed);
    // February is listed with 29 days, and a non-leap year cuts it to 28 below.
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.month < 1 || t.month > 12 || t.day < 1) return false;
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    const int days = t.month == 2 && !leap ? 28 : kDays[t.month - 1];
    return t.day <= days && t.hour < 24 && t.minute < 60 && t.second < 60;
}

int32_t HostTimeToFileDate(int64_t unixSeconds) {
    const platform::LocalTime l = platform::UnixToLocalTime(unixSeconds);
    return PackFileDate(TDosDateTime{l.year, l.month, l.day, l.hour, l.minute, l.second});
}

int64_t FileDateToHostTime(int32_t packed) {
    const TDosDateTime t = UnpackFileDate(packed);
    return platform::LocalTimeToUnix(platform::LocalTime{t.year, t.month, t.day, t.hour, t.minute, t.second});
}

}  // namespace qva
