/*
 * Tests the diagnostic log that a KORVANO.ini file on drive C switches on. The cases cover the log
 * staying off, its header, how its path and level are read, forced opening, tick wraparound and a
 * failed creation. The fixture replaces the log environment's clock, date, program folder and
 * screen values with fixed ones so that lines compare exactly. It restores the saved environment
 * and resets the log on teardown. Lines returns a log file's lines, checking that each one ends in
 * CRLF and stripping the CR.
 */
#include "app/diagnostic_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace qva {
namespace {

class DiagnosticLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives_.MountDrive('E');
        LogReset();
        // Copied before the overrides so that TearDown can put the real environment back for later
        // tests.
        saved_ = LogEnvironment();
        TLogEnvironment& env = LogEnvironment();
        // Reads tick_ on each call, so a test moves time forward by changing tick_ between events.
        env.TickCount = [this] { return tick_; };
        env.Today = [] { return platform::LocalDate{2026, 12, 5, 6}; };
        env.ProgramFolder = "E:\\QVA\\";
        env.ScreenWidth = 800;
        env.ScreenHeight = 600;
        env.BitsPerPixel = 16;
        // The program folder must exist on the virtual drive for the default log file to be
        // created in it.
        drives_.root().MakeDirs("E/QVA");
    }
    void TearDown() override {
        LogReset();
        LogEnvironment() = saved_;
    }
    void Ini(const std::string& text) { drives_.root().WriteFile("c/KORVANO.ini", text); }
    std::string Host(const std::string& rel) { return drives_.root() / rel; }
    std::vector<std::string> Lines(const std::string& rel) {
        std::vector<std::string> lines;
        std::istringstream in(drives_.root().ReadFile(rel));
        for (std::string l; std::getline(in, l);) {
            // getline drops the LF, so a CR must remain at the end of every line, the last one
            // included.
            EXPECT_TRUE(!l.empty() && l.back() == '\r') << "CRLF line ends";
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
        return lines;
    }

    test::VirtualDrives drives_;
    TLogEnvironment saved_;
    uint32_t tick_ = 5000;
};

TEST_F(DiagnosticLogTest, OffWithoutTheIniFileOrItsPath) {
    LogInit(false);
    LogEvent(0, "RunObjs", "ignored");
    EXPECT_EQ(LogRecord().Level, kLogOff);
    EXPECT_FALSE(std::filesystem::exists(Host("E/QVA/StellixLog.txt")));

    // A Level key without a Path key still leaves the log off, so the path is what switches it on.
    Ini("[Log]\nLevel=0\n");
    LogInit(false);
    EXPECT_EQ(LogRecord().Level, kLogOff);
    EXPECT_FALSE(std::filesystem::exists(Host("E/QVA/StellixLog.txt")));
}

TEST_F(DiagnosticLogTest, HeaderEventsAndTimes) {
    // "*" selects the default StellixLog.txt in the program folder, and with no Level key the
    // level is 0.
    Ini("[Log]\nPath=*\n");
    LogInit(false);
    EXPECT_EQ(LogRecord().Path, "E:\\QVA\\StellixLog.txt");
    EXPECT_EQ(LogRecord().Level, 0);  // no Level key
    tick_ += 1000;
    LogEvent(0, "RunObjs", "MPlayerInstalled - Start");
    tick_ += 250;
    // Written although the level is 0: as PathsAndLevels shows, events at or above the level are
    // logged.
    LogEvent(5, "RunObjs", "AdjustIsInstall - End");

    const std::vector<std::string> lines = Lines("E/QVA/StellixLog.txt");
    // Five header lines (stars, date, stars, system info, stars) and then two events of the form
    // "total - delta - source - text". Init is at tick 5000, so the events at 6000 and 6250 read
    // 1000 - 1000 and 1250 - 250.
    ASSERT_EQ(lines.size(), 7u);
    const std::string stars(74, '*');
    EXPECT_EQ(lines[0], stars);
    EXPECT_EQ(lines[1], "Saturday, December 05, 2026");
    EXPECT_EQ(lines[2], stars);
    const platform::OsVersion os = platform::GetOsVersion();
    EXPECT_EQ(lines[3], "System Info: " + os.name + " " + std::to_string(os.major) + " " + std::to_string(os.minor) +
                            ", Screen: 800x600, BitsPerPixel = 16");
    EXPECT_EQ(lines[4], stars);
    EXPECT_EQ(lines[5], "1000 - 1000 - RunObjs - MPlayerInstalled - Start");
    EXPECT_EQ(lines[6], "1250 - 250 - RunObjs - AdjustIsInstall - End");
}

TEST_F(DiagnosticLogTest, PathsAndLevels) {
    drives_.root().WriteFile("E/QVA/diag.txt", "old content\r\n");
    // A relative Path is placed in the program folder, and an existing file is emptied before the
    // header is written, so "old content" is gone.
    Ini("[Log]\nPath=diag.txt\nLevel=3\n");
    LogInit(false);
    EXPECT_EQ(LogRecord().Path, "E:\\QVA\\diag.txt");
    LogEvent(0, "RunObjs", "below");
    LogEvent(3, "RunObjs", "at");
    LogEvent(4, "RunObjs", "above");
    std::vector<std::string> lines = Lines("E/QVA/diag.txt");
    ASSERT_EQ(lines.size(), 7u);  // emptied first, then the header and two events
    EXPECT_NE(lines[5].find("RunObjs - at"), std::string::npos);
    EXPECT_NE(lines[6].find("RunObjs - above"), std::string::npos);

    drives_.root().MakeDirs("E/logs");
    // An absolute path is kept as written, lower case included. With Level=9999 the file is
    // created but stays empty: neither the header nor the level-10000 event is written.
    Ini("[Log]\nPath=e:\\logs\\a.txt\nLevel=9999\n");
    LogInit(false);
    EXPECT_EQ(LogRecord().Path, "e:\\logs\\a.txt");
    LogEvent(10000, "RunObjs", "x");
    EXPECT_TRUE(std::filesystem::exists(Host("E/logs/a.txt")));
    EXPECT_EQ(drives_.root().ReadFile("E/logs/a.txt"), "");
}

TEST_F(DiagnosticLogTest, ForceOpensWithoutIniAndWrapsTicks) {
    // Init at 0xFFFFFF00, then +0x200 wraps to 0x100. The unsigned difference 0x100 - 0xFFFFFF00
    // is 0x200, which gives 512 for both the total and the delta.
    tick_ = 0xFFFFFF00u;
    // Forcing opens the default file even though no ini file exists.
    LogInit(true);
    EXPECT_EQ(LogRecord().Path, "E:\\QVA\\StellixLog.txt");
    tick_ += 0x200;  // the tick count wrapped around
    LogEvent(0, "N", "M");
    EXPECT_EQ(Lines("E/QVA/StellixLog.txt").back(), "512 - 512 - N - M");
}

TEST_F(DiagnosticLogTest, CreationErrorsReachTheCallerAndLeaveTheLogOff) {
    // Drive Q is not mounted, so creating the file fails: LogInit throws, the level stays off, and
    // later events are dropped without throwing.
    Ini("[Log]\nPath=Q:\\nowhere\\log.txt\n");
    EXPECT_ANY_THROW(LogInit(false));
    EXPECT_EQ(LogRecord().Level, kLogOff);
    EXPECT_NO_THROW(LogEvent(0, "N", "M"));
}

}  // namespace
}  // namespace qva
