// The diagnostic log for installations in the field: off unless "c:\Korvano.INI" exists; when on, a
// header with the date and a description of the system, then one line per event with the time
// since the start and since the previous event. The file is closed between lines so that it
// survives a crash.
#pragma once

#include "platform/system_info.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qva {

constexpr const char* kLogIniFile = "c:\\Korvano.INI";
constexpr const char* kLogSection = "Log";
constexpr const char* kLogDefaultFile = "StellixLog.txt";
constexpr const char* kLogNoPath = "_nothing_";
// The threshold of a log that is off (also before LogInit).
constexpr int32_t kLogOff = 9999;

struct TLogRecord {
    std::string Path;
    int32_t Level = kLogOff;
    uint32_t StartTick = 0;
    uint32_t LastTick = 0;
};

// What the log asks of its surroundings; tests replace the tick source and the screen.
struct TLogEnvironment {
    std::function<uint32_t()> TickCount = platform::TickCountMs;
    std::function<platform::LocalDate()> Today = platform::Today;
    // The folder of the program file, with its final "\"; start-up sets it.
    std::string ProgramFolder = "C:\\";
    int ScreenWidth = 1024;
    int ScreenHeight = 768;
    int BitsPerPixel = 32;
};

TLogEnvironment& LogEnvironment();
const TLogRecord& LogRecord();
// Back to the state before LogInit (off), for tests.
void LogReset();

// Opens the log when "c:\Korvano.INI" exists and names a path, or always when force is set. Errors
// creating the file reach the caller; the log then stays off.
void LogInit(bool force);
// Writes "%d - %d - %s - %s" (ms since start, ms since the previous event, name, message) when the
// log is on and level is at least the threshold.
void LogEvent(int32_t level, std::string_view name, std::string_view message);
// Appends text and a line end when the log is on.
void LogLine(std::string_view text);

// "Saturday, December 05, 2026": the long date form of the log's header.
std::string LongDateString(const platform::LocalDate& date);
// "System Info: <OS> <major> <minor>, Screen: <w>x<h>, BitsPerPixel = <bpp>".
std::string SystemInfoLine(const platform::OsVersion& os, int width, int height, int bitsPerPixel);

}  // namespace qva
