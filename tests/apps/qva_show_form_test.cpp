// qva --show-form: a form file shown on its own through the built program, its picture taken on
// the headless screen, clear failures for files that are not forms, and input scripts played on it.
#include "support/png_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using qva::test::ReadPng;
using qva::test::TPngImage;

namespace {

struct QvaShowFormTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qva_show_form_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
    }
    void TearDown() override { if (!HasFailure()) fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    int Qva(const std::string& args, std::string& output) {
        const fs::path out = dir / "output.txt";
        const std::string command = "XDG_CONFIG_HOME='" + (dir / "config").string() + "' XDG_RUNTIME_DIR='" +
                                    dir.string() + "' '" + QVA_EXE +
                                    "' --headless --screen 320x240 " + args + " >'" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The RGB of a pixel of a PNG file.
    static uint32_t PngPixel(const fs::path& file, int x, int y) { return ReadPng(file).Pixel(x, y); }
};

const char* const kForm =
    "object Shown: TForm\n"
    "  Left = 20\n"
    "  Top = 20\n"
    "  Width = 200\n"
    "  Height = 150\n"
    "  BorderStyle = bsNone\n"
    "  Caption = 'Shown'\n"
    "  Color = clBlue\n"
    "  object Box: TWinControl\n"
    "    Left = 10\n"
    "    Top = 10\n"
    "    Width = 40\n"
    "    Height = 30\n"
    "    Color = clRed\n"
    "  end\n"
    "end\n";

}  // namespace

TEST_F(QvaShowFormTest, ObjectTextAndBinaryFormFilesAreShownAndPictured) {
    std::string output;
    const fs::path text = Write("form.txt", kForm);
    ASSERT_EQ(Qva("--show-form '" + text.string() + "' --screenshot '" + (dir / "t.png").string() + "' --after 100",
                  output), 0) << output;
    EXPECT_EQ(PngPixel(dir / "t.png", 20 + 100, 20 + 100), 0x0000FFu);
    EXPECT_EQ(PngPixel(dir / "t.png", 20 + 15, 20 + 15), 0xFF0000u);
    EXPECT_EQ(PngPixel(dir / "t.png", 5, 5), 0x000000u);

    // The same form as a binary file and with a resource header, converted by qvatool.
    for (const std::string flags : {"", "--resource-header "}) {
        const fs::path bin = dir / "form.dfm";
        ASSERT_EQ(std::system(("'" + std::string(QVATOOL_EXE) + "' txt2bin " + flags + "'" + text.string() + "' '" +
                               bin.string() + "' >/dev/null 2>&1").c_str()), 0);
        ASSERT_EQ(Qva("--show-form '" + bin.string() + "' --screenshot '" + (dir / "b.png").string() + "'", output), 0)
            << flags << output;
        EXPECT_EQ(PngPixel(dir / "b.png", 20 + 15, 20 + 15), 0xFF0000u) << flags;
    }
}

TEST_F(QvaShowFormTest, BadFilesFailWithOneLine) {
    struct Case {
        const char* content;
        const char* message;
    } cases[] = {
        {"object X: TNoSuchForm\nend\n", "TNoSuchForm"},
        {"object X: TTimer\nend\n", "not a form class"},
        {"this is not a form\n", "form.txt"},
    };
    for (const Case& c : cases) {
        std::string output;
        const fs::path file = Write("form.txt", c.content);
        EXPECT_EQ(Qva("--show-form '" + file.string() + "'", output), 1) << c.content;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
    std::string output;
    EXPECT_EQ(Qva("--show-form '" + (dir / "missing.dfm").string() + "'", output), 1);
    EXPECT_NE(output.find("missing.dfm"), std::string::npos) << output;
}

// The form file that names every standard class is the CD author's check that all of them load.
TEST_F(QvaShowFormTest, TheFormWithEveryStandardClassIsShown) {
    const char* src = std::getenv("QVA_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const fs::path form = fs::path(src) / "tests/ui/fixtures/standard_controls.txt";
    std::string output;
    ASSERT_EQ(Qva("--show-form '" + form.string() + "' --screenshot '" + (dir / "s.png").string() + "' --after 50",
                  output), 0) << output;
    // The red shape inside the panel shows somewhere near the form's top left.
    const TPngImage png = ReadPng(dir / "s.png");
    bool red = false;
    for (int y = 0; y < 120 && !red; ++y)
        for (int x = 0; x < 120 && !red; ++x) red = png.Pixel(x, y) == 0xFF0000u;
    EXPECT_TRUE(red);
}

TEST_F(QvaShowFormTest, AScriptClicksDragsAndTypesThroughTheScreensInput) {
    const fs::path form = Write("form.txt",
                                "object Shown: TForm\n  Width = 300\n  Height = 200\n  BorderStyle = bsNone\n"
                                "  Color = clWhite\n"
                                "  object Check: TCheckBox\n    Left = 10\n    Top = 10\n    Width = 120\n"
                                "    Height = 20\n    Caption = 'Check'\n  end\n"
                                "  object Edit: TEdit\n    Left = 10\n    Top = 50\n    Width = 150\n    Height = 24\n"
                                "  end\n"
                                "  object Bar: TScrollBar\n    Left = 10\n    Top = 100\n    Width = 200\n"
                                "    Height = 17\n  end\nend\n");
    const std::string shot = (dir / "shot").string();
    // An hour of program time passes in no time.
    const fs::path script = Write("script.txt", "# before and after each action\n"
                                                "screenshot " + shot + "0.png\n"
                                                "click 15 20\n"
                                                "screenshot " + shot + "1.png\n"
                                                "wait 3600000\n"
                                                "click 20 60\n"
                                                "type MMM\n"
                                                "screenshot " + shot + "2.png\n"
                                                "key shift+Home\n"
                                                "screenshot " + shot + "3.png\n"
                                                "drag 36 108 200 108\n"
                                                "screenshot " + shot + "4.png\n");
    std::string output;
    ASSERT_EQ(Qva("--show-form '" + form.string() + "' --script '" + script.string() + "'", output), 0) << output;
    std::vector<TPngImage> shots;
    for (int i = 0; i < 5; ++i) shots.push_back(ReadPng(shot + std::to_string(i) + ".png"));
    // How many pixels of an area changed from one picture to the next.
    auto changed = [&](int from, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += shots[from].Pixel(x, y) != shots[from + 1].Pixel(x, y);
        return n;
    };
    const int box[] = {12, 12, 22, 28}, edit[] = {12, 53, 60, 71}, bar[] = {27, 101, 193, 116};
    // The click checks the box and changes nothing in the edit or the bar.
    EXPECT_GT(changed(0, box[0], box[1], box[2], box[3]), 5);
    EXPECT_EQ(changed(0, edit[0], edit[1], edit[2], edit[3]), 0);
    // Typed text shows in the edit, then shift+Home selects it (the highlight fills the text).
    EXPECT_GT(changed(1, edit[0], edit[1], edit[2], edit[3]), 10);
    EXPECT_GT(changed(2, edit[0], edit[1], edit[2], edit[3]), 50);
    EXPECT_EQ(changed(2, bar[0], bar[1], bar[2], bar[3]), 0);
    // The drag carries the thumb from the bar's start to its end.
    EXPECT_GT(changed(3, bar[0], bar[1], bar[0] + 17, bar[3]), 20);
    EXPECT_GT(changed(3, bar[2] - 17, bar[1], bar[2], bar[3]), 20);
}

TEST_F(QvaShowFormTest, ABadScriptFailsBeforeTheRunWithItsLine) {
    const fs::path form = Write("form.txt", kForm);
    const fs::path script = Write("script.txt", "screenshot " + (dir / "early.png").string() + "\n\nclick 5\n");
    std::string output;
    EXPECT_EQ(Qva("--show-form '" + form.string() + "' --script '" + script.string() + "'", output), 1);
    EXPECT_EQ(output, "qva: " + script.string() + ":3: expected click X Y [right] [double]\n");
    EXPECT_FALSE(fs::exists(dir / "early.png"));
    EXPECT_EQ(Qva("--show-form '" + form.string() + "' --script '" + (dir / "none.txt").string() + "'", output), 1);
    EXPECT_NE(output.find("none.txt"), std::string::npos) << output;
    // A screenshot that cannot be written stops the script and names its line.
    Write("script.txt", "wait 10\nscreenshot " + (dir / "missing" / "x.png").string() + "\nquit\n");
    EXPECT_EQ(Qva("--show-form '" + form.string() + "' --script '" + script.string() + "'", output), 1);
    EXPECT_NE(output.find(script.string() + ":2: "), std::string::npos) << output;
}
