// Two real qva processes on the desktop backend (SDL's offscreen driver, so no desktop is needed):
// while the first shows a CD made here, each later start hands over to it and exits at once
// without a window; the first hears of every one (its diagnostic log says so) and goes on until
// it is closed, after which the presentation's class is free again. On the sample CD the first
// goes on showing its start topic as if nobody had started a second.
#include "core/resource_header.h"
#include "core/stream.h"
#include "platform/instance_names.h"
#include "support/png_image.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace qva;
using Clock = std::chrono::steady_clock;

namespace {

struct SecondStartTest : ::testing::Test {
    fs::path dir;
    std::string runtime;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("qva_second_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        runtime = std::string(std::getenv("XDG_RUNTIME_DIR"));
        const fs::path data = dir / "cd/QVA/QVA/QVADemo";
        WriteForm(data / "EN/Main/DemoMain.dfm",
                  "inherited MainForm: TSXForm\n  ClientWidth = 300\n  ClientHeight = 200\n  Color = clNavy\n"
                  "  object MainHook: THookWindow\n    Width = 200\n    Height = 120\n  end\nend\n");
        WriteForm(data / "Default/Home/HomeF.dfm", "inherited HomeForm: TSXForm\n  Color = clTeal\nend\n");
        std::ofstream(dir / "cd/access.tx") << "object AccessData: TAccessData\n  DemoLanguage = 'EN'\nend\n";
        // The first instance's C: drive turns its diagnostic log on.
        fs::create_directories(dir / "first/qva/drive_c");
        std::ofstream(dir / "first/qva/drive_c/Korvano.INI") << "[Log]\nPath=C:\\first.log\nLevel=0\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    void WriteForm(const fs::path& file, const std::string& objectText) {
        fs::create_directories(file.parent_path());
        TStringStream text(objectText), binary;
        ObjectTextToResource(text, binary);
        std::ofstream(file, std::ios::binary) << binary.DataString();
    }

    // Starts qva on the CD (the one made here unless named) with its data folder below `home`,
    // output to `home`.out.
    pid_t Start(const std::string& home, std::vector<std::string> args, const fs::path& cd = {}) {
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                        "XDG_RUNTIME_DIR=" + runtime, "XDG_DATA_HOME=" + (dir / home).string(),
                                        "XDG_CONFIG_HOME=" + (dir / home / "config").string()};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("SDL_", 0) != 0 && std::string(*e).rfind("XDG_", 0) != 0) env.push_back(*e);
        args.insert(args.begin(), {QVA_EXE, "--cd", (cd.empty() ? dir / "cd" : cd).string()});
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        for (std::string& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = (dir / (home + ".out")).string();
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int error = posix_spawn(&pid, QVA_EXE, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return error == 0 ? pid : -1;
    }
    bool WaitForClaim(platform::InstanceNames& names) const {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!names.IsClaimed("TDemoHiddenForm") && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return names.IsClaimed("TDemoHiddenForm");
    }
    static int Wait(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& file) const {
        std::ifstream in(dir / file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace

TEST_F(SecondStartTest, ALaterStartRaisesTheRunningOneAndExitsAtOnce) {
    fs::create_directories(dir / "first");
    const pid_t first = Start("first", {"--quit-after", "120000"});
    ASSERT_GT(first, 0);
    auto names = platform::CreateSocketInstanceNames(runtime + "/qva");
    ASSERT_TRUE(WaitForClaim(*names)) << Read("first.out");

    // How fast a later start hands over is measured by bench_startup (BM_SecondStart); here only
    // that each one ends by itself, quietly, once the running one has been told.
    constexpr int kStarts = 5;
    for (int i = 0; i < kStarts; ++i) {
        const pid_t second = Start("second", {});
        ASSERT_GT(second, 0);
        EXPECT_EQ(Wait(second), 0) << Read("second.out");
        EXPECT_EQ(Read("second.out"), "");
    }

    // Each start reached the running presentation, which still runs.
    const std::string log = Read("first/qva/drive_c/first.log");
    size_t seen = 0;
    for (size_t at = log.find("WM_ACTIVATE_INSTANCE"); at != std::string::npos; at = log.find("WM_ACTIVATE_INSTANCE", at + 1))
        ++seen;
    EXPECT_EQ(seen, static_cast<size_t>(kStarts)) << log;
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0);

    // Closed as the desktop closes a program, it ends normally and gives the class up.
    ::kill(first, SIGTERM);
    EXPECT_EQ(Wait(first), 0) << Read("first.out");
    EXPECT_FALSE(names->IsClaimed("TDemoHiddenForm"));
}

TEST_F(SecondStartTest, OnTheSampleCdTheFirstGoesOnShowingItsStartTopic) {
    // What the start topic looks like when nobody starts a second: the same program without a desktop.
    const std::string alone = (dir / "alone.png").string();
    std::ofstream(dir / "alone.txt") << "wait 20000\nscreenshot " << alone << "\nquit\n";
    fs::create_directories(dir / "alone/runtime");
    const qva::test::ProgramRun reference = qva::test::RunProgram(
        "XDG_DATA_HOME='" + (dir / "alone").string() + "' XDG_CONFIG_HOME='" + (dir / "alone/config").string() +
        "' XDG_RUNTIME_DIR='" + (dir / "alone/runtime").string() + "' '" + QVA_EXE + "' --headless --cd '" + QVA_SAMPLE_CD +
        "' --script '" + (dir / "alone.txt").string() + "'");
    ASSERT_EQ(reference.code, 0) << reference.output;

    // The first shows the CD on the desktop backend for 20 s of its time, then takes its picture and
    // ends; the second comes well within that time.
    fs::create_directories(dir / "first");
    const std::string shown = (dir / "shown.png").string(), second = (dir / "second.png").string();
    const pid_t first = Start("first", {"--after", "20000", "--screenshot", shown}, QVA_SAMPLE_CD);
    ASSERT_GT(first, 0);
    auto names = platform::CreateSocketInstanceNames(runtime + "/qva");
    ASSERT_TRUE(WaitForClaim(*names)) << Read("first.out");
    const pid_t later = Start("second", {"--after", "100", "--screenshot", second}, QVA_SAMPLE_CD);
    ASSERT_GT(later, 0);
    EXPECT_EQ(Wait(later), 0) << Read("second.out");
    EXPECT_EQ(Read("second.out"), "");
    // It handed over before any window: it took no picture of its own.
    EXPECT_FALSE(fs::exists(second));
    ASSERT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first ended before the second was done; " << Read("first.out");

    EXPECT_EQ(Wait(first), 0) << Read("first.out");
    EXPECT_EQ(Read("first.out"), "");
    const std::string log = Read("first/qva/drive_c/first.log");
    EXPECT_NE(log.find("WM_ACTIVATE_INSTANCE"), std::string::npos) << log;
    // Brought to the front, it shows what it showed: no second main window, no message.
    const qva::test::TPngImage expected = qva::test::ReadPng(alone), got = qva::test::ReadPng(shown);
    ASSERT_FALSE(got.Empty());
    EXPECT_TRUE(got.Rgb == expected.Rgb);
    EXPECT_FALSE(names->IsClaimed("TDemoHiddenForm"));
}
