/*
 * Tests the platform process layer: splitting and joining command lines under Windows quoting
 * rules, and starting programs with arguments. It also covers exit codes, timeouts, kills, working
 * directories and descriptor isolation in the child. Finally it checks how scripts, data files and
 * Windows executables are classified and launched. A Windows executable runs through the
 * WindowsRunner command read from the user settings file, which SetUserSettingsPath points at a
 * temporary file; the tests reset that path to the default afterwards.
 */
#include "platform/process.h"
#include "platform/user_settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qva::platform {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// Writes a file into dir, with or without the execute bit; answers its host path.
std::string File(const TempDir& dir, const std::string& name, const std::string& content, bool executable) {
    dir.WriteFile(name, content);
    const std::string path = dir / name;
    ::chmod(path.c_str(), executable ? 0755 : 0644);
    return path;
}

// Reads the whole file as bytes; a missing file reads as empty, since the unopened stream yields
// nothing.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(CommandLine, SplitsWithWindowsQuotingRules) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"a b\tc", {"a", "b", "c"}},
        {"  lead  trail  ", {"lead", "trail"}},
        {R"("C:\Program Files\x.exe" /s)", {R"(C:\Program Files\x.exe)", "/s"}},
        {R"(a\\b c\d)", {R"(a\\b)", R"(c\d)"}},
        {R"(a\"b)", {R"(a"b)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"("a\\" b)", {R"(a\)", "b"}},
        {R"("" x)", {"", "x"}},
        {R"("say ""hi""" z)", {R"(say "hi")", "z"}},
        {R"(ab"c d"e)", {"abc de"}},
        {R"("unterminated arg)", {"unterminated arg"}},
        {"", {}},
    };
    // Backslashes are literal unless a quote follows them. 2n backslashes before a quote give n
    // backslashes and toggle quoting, while 2n+1 give n backslashes and a literal quote. A doubled
    // quote inside quotes gives one quote.
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, JoinRoundTrips) {
    const std::vector<std::vector<std::string>> lists = {
        {"plain", "two words", ""},
        {R"(trailing\)", R"(C:\dir with space\)", R"(quote"in)", R"(\\"mixed\)"},
    };
    // Joining must quote empty arguments and arguments with spaces or quotes. It must also double
    // the backslashes that come before a quote or before the closing quote, so that splitting
    // returns the same list.
    for (const auto& l : lists) EXPECT_EQ(SplitCommandLine(JoinCommandLine(l)), l);
}

TEST(Process, ExitCodeAndArguments) {
    TempDir dir;
    const std::string out = (dir / "out.txt");
    std::string error;
    // Under sh -c the first argument after the script becomes $0, here the output path, and the
    // rest become $@. The argument "a b" arriving whole shows that each argument stays one word.
    auto p = Process::Start("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"; exit 3", out, "a b", "c"}, error);
    ASSERT_TRUE(p) << error;
    EXPECT_TRUE(p->Wait(-1));
    EXPECT_EQ(p->ExitCode(), 3u);
    EXPECT_EQ(ReadAll(out), "a b|c|");
}

TEST(Process, WaitTimesOutThenEnds) {
    std::string error;
    auto p = Process::Start("sleep", {"0.3"}, error);  // found through PATH
    ASSERT_TRUE(p) << error;
    // A 20 ms wait on a 0.3 s sleep returns false and leaves the child running; the later wait
    // with a long limit collects it.
    EXPECT_FALSE(p->Wait(20));
    EXPECT_FALSE(p->HasExited());
    EXPECT_TRUE(p->Wait(10000));
    EXPECT_EQ(p->ExitCode(), 0u);
}

TEST(Process, StartOnlyAndKill) {
    std::string error;
    auto p = Process::Start("/bin/sh", {"-c", "sleep 30"}, error);
    ASSERT_TRUE(p) << error;
    EXPECT_FALSE(p->HasExited());
    p->Kill();
    EXPECT_TRUE(p->HasExited());
    // The killed child reports 128 plus its signal number, 9, as the exit code.
    EXPECT_EQ(p->ExitCode(), 128u + 9u);
}

TEST(Process, InheritsNoHandles) {
    const int fd = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
    ASSERT_GE(fd, 3);
    std::string error;
    // The shell tests whether the parent's descriptor is open inside the child; a non-zero exit
    // means it was not passed on.
    auto p = Process::Start("/bin/sh", {"-c", "test -e /proc/self/fd/" + std::to_string(fd)}, error);
    ::close(fd);
    ASSERT_TRUE(p) << error;
    p->Wait(-1);
    EXPECT_NE(p->ExitCode(), 0u);
}

TEST(Process, WorkingDirectory) {
    TempDir dir;
    std::string error;
    ProcessStartOptions opt;
    opt.workingDirectory = dir.str();
    auto p = Process::Start("/bin/sh", {"-c", "pwd > here.txt"}, error, opt);
    ASSERT_TRUE(p) << error;
    p->Wait(-1);
    // here.txt is named relatively in the command, so it appears in dir only if the child started
    // there.
    EXPECT_FALSE(ReadAll((dir / "here.txt")).empty());
}

TEST(Process, ScriptWithoutExecuteBitRunsThroughItsInterpreter) {
    TempDir dir;
    const std::string out = (dir / "out.txt");
    const std::string script = File(dir, "run.sh", "#!/bin/sh\necho \"$1\" > \"$2\"\nexit 5\n", false);
    // A script with a shebang counts as Native even without the execute bit, and Start runs it
    // through its interpreter with the given arguments.
    EXPECT_EQ(ClassifyProgram(script), ProgramKind::Native);
    std::string error;
    auto p = Process::Start(script, {"hello", out}, error);
    ASSERT_TRUE(p) << error;
    p->Wait(-1);
    EXPECT_EQ(p->ExitCode(), 5u);
    EXPECT_EQ(ReadAll(out), "hello\n");
}

TEST(Process, FailuresNameTheFile) {
    TempDir dir;
    std::string error;
    // Each failure (a missing path, a data file, an unknown name on PATH) must leave error
    // mentioning the name that was given.
    EXPECT_FALSE(Process::Start((dir / "missing.exe"), {}, error));
    EXPECT_NE(error.find("missing.exe"), std::string::npos) << error;
    const std::string data = File(dir, "data.txt", "just text", false);
    EXPECT_FALSE(Process::Start(data, {}, error));
    EXPECT_NE(error.find("data.txt"), std::string::npos) << error;
    EXPECT_FALSE(Process::Start("qva-no-such-program-anywhere", {}, error));
    EXPECT_NE(error.find("qva-no-such-program-anywhere"), std::string::npos) << error;
}

TEST(Process, WindowsProgramNeedsTheConfiguredRunner) {
    TempDir dir;
    const std::string exe = File(dir, "SETUP.EXE", std::string("MZ\x90\0\3\0\0\0", 8), false);
    EXPECT_EQ(ClassifyProgram(exe), ProgramKind::Windows);
    const std::string settings = (dir / "settings.ini");
    // Points the settings at a file not yet written, so the first Start finds no runner and must
    // name the missing setting.
    SetUserSettingsPath(settings);

    std::string error;
    EXPECT_FALSE(Process::Start(exe, {"/s"}, error));
    EXPECT_NE(error.find("SETUP.EXE"), std::string::npos) << error;
    EXPECT_NE(error.find("WindowsRunner"), std::string::npos) << error;

    const std::string out = (dir / "runner.txt");
    const std::string runner = File(dir, "my runner", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$QVA_RUNNER_OUT\"\n", true);
    // Section and key are written in a different case and indented, and the quoted runner path
    // contains a space yet stays one word, followed by --quiet.
    std::ofstream(settings) << "[Display]\nscreen=800x600\n[programs]\n  windowsrunner = \"" << runner << "\" --quiet\n";
    ::setenv("QVA_RUNNER_OUT", out.c_str(), 1);
    auto p = Process::Start(exe, {"/s", "two words"}, error);
    ASSERT_TRUE(p) << error;
    p->Wait(-1);
    EXPECT_EQ(p->ExitCode(), 0u);
    // The runner receives its configured arguments first, then the program path, then the
    // program's own arguments.
    EXPECT_EQ(ReadAll(out), "--quiet|" + exe + "|/s|two words|");
    SetUserSettingsPath("");
}

TEST(UserSettings, DefaultsToTheXdgConfigFolder) {
    SetUserSettingsPath("");
    const std::string path = UserSettingsPath();
    EXPECT_NE(path.find("qva/settings.ini"), std::string::npos);
    SetUserSettingsPath("/nonexistent/qva.ini");
    // An unreadable settings file makes ReadUserSetting return the default it was given.
    EXPECT_EQ(ReadUserSetting("Programs", "WindowsRunner", "dflt"), "dflt");
    SetUserSettingsPath("");
}

}  // namespace
}  // namespace qva::platform
