/*
 * Keeps one process-wide log record (path, threshold, start and last tick) and writes through it.
 * LogInit reads the path and level from the INI file and resolves a relative path against the
 * program folder. It then creates the file, emptying any old one, and writes a starred header.
 * LogEvent filters by level and stamps each line with two tick differences, and LogLine reopens,
 * appends to and flushes the file for each line. Until LogInit succeeds the threshold stays off,
 * and every write returns at once.
 */
#include "app/diagnostic_log.h"

#include "core/file_stream.h"
#include "core/files.h"
#include "core/format.h"
#include "core/ini_file.h"

#include <limits>

namespace qva {

namespace {

TLogRecord g_log;

const std::string kStars(74, '*');

}  // namespace

TLogEnvironment& LogEnvironment() {
    static TLogEnvironment env;
    return env;
}

const TLogRecord& LogRecord() { return g_log; }

void LogReset() { g_log = TLogRecord(); }

std::string LongDateString(const platform::LocalDate& d) {
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    // An out-of-range day of the week or month gives an empty name rather than a read past the
    // table; month 12 maps to kMonths[11], "December".
    const char* day = (d.dayOfWeek >= 0 && d.dayOfWeek < 7) ? kDays[d.dayOfWeek] : "";
    const char* month = (d.month >= 1 && d.month <= 12) ? kMonths[d.month - 1] : "";
    // %2.2d pads the day to two digits, so day 5 prints as "05".
    return Format("%s, %s %2.2d, %d", day, month, d.day, d.year);
}

std::string SystemInfoLine(const platform::OsVersion& os, int width, int height, int bitsPerPixel) {
    return "System Info: " + os.name +
           Format(" %d %d, Screen: %dx%d, BitsPerPixel = %d", os.major, os.minor, width, height, bitsPerPixel);
}

void LogInit(bool force) {
    if (!force && !FileExists(kLogIniFile)) return;
    TIniFile ini(kLogIniFile);
    std::string path = ini.ReadString(kLogSection, "Path", kLogNoPath);
    if (path == kLogNoPath && !force) return;
    TLogEnvironment& env = LogEnvironment();
    // A missing Path key (with force) or "*" selects the default file name in the program folder.
    // A path without ":\" counts as relative, so "logs\a.txt" becomes ProgramFolder +
    // "logs\a.txt".
    if (path == kLogNoPath || path == "*") path = env.ProgramFolder + kLogDefaultFile;
    else if (path.find(":\\") == std::string::npos) path = env.ProgramFolder + path;

    // INT32_MAX is the missing-key sentinel, so an absent Level becomes threshold 0, which logs
    // every event of non-negative level.
    int32_t level = ini.ReadInteger(kLogSection, "Level", std::numeric_limits<int32_t>::max());
    if (level == std::numeric_limits<int32_t>::max()) level = 0;

    // Until the file exists the log stays off, so a file that cannot be created does not make every
    // later event fail as well.
    g_log = TLogRecord();
    { TFileStream create(path, fmCreate); }
    g_log.Path = path;
    g_log.Level = level;

    LogLine(kStars);
    LogLine(LongDateString(env.Today()));
    LogLine(kStars);
    LogLine(SystemInfoLine(platform::GetOsVersion(), env.ScreenWidth, env.ScreenHeight, env.BitsPerPixel));
    LogLine(kStars);
    // Both ticks are taken after the header is written, so the first event's two differences are
    // equal and leave out the header's writing time.
    g_log.StartTick = g_log.LastTick = env.TickCount();
}

void LogLine(std::string_view text) {
    if (g_log.Level == kLogOff) return;
    // The file is opened per line with share-deny-write and flushed, so nothing stays buffered
    // between events.
    TFileStream file(g_log.Path, fmOpenReadWrite | fmShareDenyWrite);
    file.Seek(0, TSeekOrigin::soEnd);
    file.WriteBuffer(text);
    file.WriteBuffer("\r\n");
    file.Flush();
}

void LogEvent(int32_t level, std::string_view name, std::string_view message) {
    // An event is written when its level is at least the threshold; with threshold 2, a level-1
    // event is dropped and a level-2 event is written.
    if (g_log.Level == kLogOff || level < g_log.Level) return;
    const uint32_t now = LogEnvironment().TickCount();
    // Unsigned differences stay right when the tick count wraps around.
    LogLine(Format("%d - %d - %s - %s", now - g_log.StartTick, now - g_log.LastTick, name, message));
    g_log.LastTick = now;
}

}  // namespace qva
