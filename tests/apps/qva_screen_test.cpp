// qva's display options through its command line: the headless screenshot and the desktop window
// under a virtual X server.
#include "support/png_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct QvaScreenTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qva_screen_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs qva with a private settings folder; answers its exit status, its output in `output`.
    int Qva(const std::string& args, std::string* output = nullptr, const std::string& prefix = "") {
        fs::path out = dir / "output.txt";
        std::string command = "XDG_CONFIG_HOME='" + (dir / "config").string() + "' " + prefix + "'" + QVA_EXE +
                              "' " + args + " >'" + out.string() + "' 2>&1";
        int status = std::system(command.c_str());
        if (output) {
            std::ifstream in(out);
            std::stringstream text;
            text << in.rdbuf();
            *output = text.str();
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Width and height of a PNG file, or 0x0 when it is not one.
    static std::pair<int, int> PngSize(const fs::path& file) {
        const qva::test::TPngImage png = qva::test::ReadPng(file);
        return {png.Width, png.Height};
    }
};

TEST_F(QvaScreenTest, HeadlessScreenshotIsAPngOfTheScreenSize) {
    std::string output;
    EXPECT_EQ(Qva("--headless --screenshot '" + (dir / "out.png").string() + "'", &output), 0) << output;
    EXPECT_EQ(PngSize(dir / "out.png"), std::make_pair(1024, 768));
    // Ten minutes of program time pass on the virtual clock, not the wall clock.
    EXPECT_EQ(Qva("--headless --screen 800x600 --after 600000 --screenshot '" + (dir / "small.png").string() + "'",
                  &output),
              0)
        << output;
    EXPECT_EQ(PngSize(dir / "small.png"), std::make_pair(800, 600));
}

TEST_F(QvaScreenTest, SettingsFileGivesDefaultsThatTheCommandLineOverrides) {
    fs::create_directories(dir / "config" / "qva");
    std::ofstream(dir / "config" / "qva" / "settings.ini")
        << "; qva settings\nscreen=640x480\nheadless=true\n\n[Programs]\nWindowsRunner=wine\n";
    std::string output;
    EXPECT_EQ(Qva("--screenshot '" + (dir / "a.png").string() + "'", &output), 0) << output;
    EXPECT_EQ(PngSize(dir / "a.png"), std::make_pair(640, 480));
    EXPECT_EQ(Qva("--screen 320x200 --screenshot '" + (dir / "b.png").string() + "'", &output), 0) << output;
    EXPECT_EQ(PngSize(dir / "b.png"), std::make_pair(320, 200));
}

TEST_F(QvaScreenTest, BadOptionsAreRefusedWithAMessage) {
    struct Case {
        std::string Args;
        std::string Message;
    } cases[] = {
        {"--headless --screen 1024", "not a screen size"},
        {"--headless --screen 0x768", "not a screen size"},
        {"--headless --screen 99999x768", "not a screen size"},
        {"--headless --scale huge", "huge not in"},
        {"--headless --screenshot '" + (dir / "missing" / "x.png").string() + "'", "Cannot create file"},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_NE(Qva(c.Args, &output), 0) << c.Args;
        EXPECT_NE(output.find(c.Message), std::string::npos) << c.Args << "\n" << output;
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(QvaScreenTest, DesktopWindowClosesCleanlyOnItsCloseEvent) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    std::string output;
    // --quit-after sends the window's close event, the way the window manager does.
    EXPECT_EQ(Qva("--window --scale integer --quit-after 300", &output, "xvfb-run -a -s '-screen 0 1280x1024x24' "), 0)
        << output;
    EXPECT_EQ(Qva("--fullscreen --quit-after 300 --screenshot '" + (dir / "x.png").string() + "' --after 100", &output,
                  "xvfb-run -a -s '-screen 0 1280x1024x24' "),
              0)
        << output;
    EXPECT_EQ(PngSize(dir / "x.png"), std::make_pair(1024, 768));
}

TEST_F(QvaScreenTest, WithoutADesktopDisplayItSaysSoAtOnce) {
    std::string output;
    // --quit-after ends the run should a display answer after all (a console's own graphics).
    const int code = Qva("--window --quit-after 500", &output, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    if (code == 0) GTEST_SKIP() << "a display opened without X or Wayland";
    EXPECT_EQ(code, 1) << output;
    EXPECT_EQ(output, "qva: No desktop display to open (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless to "
                      "run without one\n");
}

}  // namespace
