/*
 * Tests how host processes are started from paths on the virtual drives. RunAndWait runs a command
 * and answers its exit code. RunProgram starts one without waiting, and WaitWithMessageLoop waits
 * on its handle while passing messages. ParseCommandLine splits a command line into program and
 * arguments. The fixture mounts drive E over a host folder and writes small executable shell
 * scripts there. It also points user settings at a file under the drives' root, so a test can set
 * WindowsRunner, and clears that path again in TearDown.
 */
#include "core/drives.h"
#include "platform/exceptions.h"
#include "platform/user_settings.h"
#include "runtime/process_utils.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qva {
namespace {

class ProcessUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // e_ holds the host folder behind E:, used to build host paths for chmod and for the
        // expected output of the scripts.
        e_ = drives_.MountDrive('E');
        // Records its arguments, one per line, into the file named first.
        Script("record.sh", "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do echo \"$a\"; done > \"$out\"\nexit 7\n");
        // Sleeps 0.35 s before exiting with 2, long enough for several 100 ms idle polls and for
        // RunProgram to see it still running; its folder name holds a blank on purpose.
        Script("my dir/slow.sh", "#!/bin/sh\nsleep 0.35\nexit 2\n");
        platform::SetUserSettingsPath(drives_.root() / "settings.ini");
    }
    void TearDown() override {
        // Resets the settings path so later tests stop reading this fixture's settings file.
        platform::SetUserSettingsPath("");
    }
    void Script(const std::string& name, const std::string& text) {
        // Writes through the drives' root, then sets mode 0755 on the host path so the host can
        // execute the script.
        drives_.root().WriteFile("E/" + name, text);
        ::chmod((e_ + "/" + name).c_str(), 0755);
    }
    std::string Read(const std::string& name) { return drives_.root().ReadFile("E/" + name); }

    test::VirtualDrives drives_;
    std::string e_;
};

TEST_F(ProcessUtilsTest, RunAndWaitPassesArgumentsAndAnswersTheExitCode) {
    // The script shifts off its first argument as the output file, so the file lists the other
    // three; the quoted pair stays one argument and exit 7 comes back as the code.
    const uint32_t code = RunAndWait("E:\\record.sh", R"(E:\out.txt "two words" /s E:\data\x.txt)");
    EXPECT_EQ(code, 7u);
    // Paths on the drives reach a native program as host paths.
    EXPECT_EQ(Read("out.txt"), "two words\n/s\n" + e_ + "/data/x.txt\n");
}

TEST_F(ProcessUtilsTest, RunAndWaitKeepsTheInterfaceAlive) {
    test::RecordingServices services;
    int idles = 0;
    void* seen = nullptr;
    // An unquoted program path with a blank in it is found as Windows finds it.
    const uint32_t code = RunAndWait("E:\\my dir\\slow.sh", "", [&](void* d) { ++idles, seen = d; }, &idles);
    EXPECT_EQ(code, 2u);
    EXPECT_GE(idles, 2);  // polled every 100 ms
    EXPECT_LE(idles, 5);
    // Each idle call goes with exactly one message pass recorded by RecordingServices.
    EXPECT_EQ(services.MessagePasses, idles);
    EXPECT_EQ(seen, &idles);
}

TEST_F(ProcessUtilsTest, StartFailures) {
    std::string why;
    // A program that cannot be found answers kRunFailed and puts a reason naming the file into
    // why.
    EXPECT_EQ(RunAndWait("E:\\missing.exe", "", nullptr, nullptr, &why), kRunFailed);
    EXPECT_NE(why.find("missing.exe"), std::string::npos) << why;

    // These bytes are enough for SETUP.EXE to count as a Windows program; no WindowsRunner is set,
    // so the failure names that setting.
    drives_.root().WriteFile("E/SETUP.EXE", std::string("MZ\x90\0", 4));
    EXPECT_EQ(RunAndWait("E:\\SETUP", "/s", nullptr, nullptr, &why), kRunFailed);  // ".exe" is implied
    EXPECT_NE(why.find("SETUP.EXE"), std::string::npos) << why;
    EXPECT_NE(why.find("WindowsRunner"), std::string::npos) << why;

    try {
        // RunProgram reports the same failure by throwing; the first line of the message quotes
        // the whole command line as AppName.
        RunProgram("E:\\SETUP.EXE /s");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message.substr(0, e.Message.find('\n')), "CreateProcess failed with AppName = E:\\SETUP.EXE /s");
        EXPECT_NE(e.Message.find("Windows program"), std::string::npos) << e.Message;
    }
    // Waiting on a null handle throws rather than returning.
    EXPECT_THROW(WaitWithMessageLoop(nullptr), Exception);
}

TEST_F(ProcessUtilsTest, WindowsProgramRunsThroughTheRunner) {
    drives_.root().WriteFile("E/SETUP.EXE", std::string("MZ\x90\0", 4));
    Script("runner.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$1\")/ran.txt\"\n");
    // This is the file SetUp pointed settings to; the runner gets the program's host path first,
    // so dirname of $1 places ran.txt beside SETUP.EXE.
    drives_.root().WriteFile("settings.ini", "[Programs]\nWindowsRunner=" + e_ + "/runner.sh\n");
    // Windows programs get their arguments untouched.
    EXPECT_EQ(RunAndWait("\"E:\\SETUP.EXE\"", "E:\\x.txt"), 0u);
    EXPECT_EQ(Read("ran.txt"), e_ + "/SETUP.EXE\nE:\\x.txt\n");
}

TEST_F(ProcessUtilsTest, RunProgramStartsWithoutWaiting) {
    test::RecordingServices services;
    // The quotes keep the blank inside the program path.
    TProcessHandle h = RunProgram("\"E:\\my dir\\slow.sh\"");
    ASSERT_TRUE(h);
    // Checked at once: the script sleeps 0.35 s, so it has not exited yet.
    EXPECT_FALSE(h->HasExited());
    WaitWithMessageLoop(h);
    EXPECT_TRUE(h->HasExited());
    EXPECT_EQ(h->ExitCode(), 2u);
    EXPECT_GT(services.MessagePasses, 0);
}

TEST(CommandLineParsing, ProgramAndArguments) {
    test::VirtualDrives drives;
    drives.MountDrive('E');
    drives.root().WriteFile("E/Program Files/x.exe", "MZ");
    // The unquoted path with a blank resolves because E:\Program Files\x.exe exists; /a and the
    // quoted "b c" become two arguments.
    const TCommandLine a = ParseCommandLine(R"(E:\Program Files\x.exe /a "b c")");
    EXPECT_EQ(a.program, R"(E:\Program Files\x.exe)");
    EXPECT_EQ(a.hostProgram, drives.root() / "E/Program Files/x.exe");
    EXPECT_EQ(a.arguments, (std::vector<std::string>{"/a", "b c"}));

    // Leading blanks are skipped; a quoted program that does not exist leaves hostProgram empty
    // and names itself in failure.
    const TCommandLine b = ParseCommandLine(R"(  "E:\nothing here.exe" x)");
    EXPECT_EQ(b.program, R"(E:\nothing here.exe)");
    EXPECT_TRUE(b.hostProgram.empty());
    EXPECT_NE(b.failure.find("nothing here.exe"), std::string::npos);
    // A bare name is left to the host's search path.
    EXPECT_EQ(ParseCommandLine("sh -c true").hostProgram, "sh");
}

}  // namespace
}  // namespace qva
