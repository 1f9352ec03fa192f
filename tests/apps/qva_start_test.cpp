// qva started on a CD folder: the settings beside the program, and a screen below 800 x 600
// refused with the requirements notice in the CD's interface language.
#include "core/stream.h"
#include "platform/headless.h"
#include "platform/instance_names.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace qva;
using qva::test::ReadPng;
using qva::test::TPngImage;

namespace {

// Each test gets its own folder under the system temp directory, named by process id and test
// name. SetUp clears any leftover, then makes the private config and data folders and a CD whose
// only skins are the dialog frame and the OK button. TearDown deletes it all.
struct QvaStartTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qva_start_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        for (const char* sub : {"config", "data", "cd/Design/Picts/Dialog"}) fs::create_directories(dir / sub);
        // Frmbor.bmp is eight 6 x 6 cells in one row (48 x 6) in blue 0x40. BtOK.bmp is four 72 x
        // 29 cells in one column (72 x 116) in blue 0x80. A screenshot pixel therefore tells which
        // skin and which cell was drawn.
        WriteSkin("cd/Design/Picts/Dialog/Frmbor.bmp", 8, 1, 6, 6, 0x40);
        WriteSkin("cd/Design/Picts/Dialog/BtOK.bmp", 1, 4, 72, 29, 0x80);
    }
    void TearDown() override { fs::remove_all(dir); }

    // An 8-bit skin of flat cells: row r, column c in red 0x20 * (r + 1) + 1, green 0x10 * c + 1.
    void WriteSkin(const std::string& name, int columns, int rows, int cellWidth, int cellHeight, int tone) {
        // Every cell is filled with its own colour before the bitmap is reduced to 8 bits and
        // saved. For example, row 0, column 0 of a tone-0x40 skin gets red 0x21, green 0x01, blue
        // 0x40.
        TBitmap b(columns * cellWidth, rows * cellHeight);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                b.Canvas().Brush.Color = RGBColor(static_cast<uint8_t>(0x20 * (r + 1) + 1),
                                                  static_cast<uint8_t>(0x10 * c + 1), static_cast<uint8_t>(tone));
                b.Canvas().FillRect(Bounds(c * cellWidth, r * cellHeight, cellWidth, cellHeight));
            }
        b.SetPixelFormat(pf8bit);
        TMemoryStream s;
        b.SaveToStream(s);
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(s.Memory()), static_cast<std::streamsize>(s.GetSize()));
    }
    // Writes the CD's access.tx as a text object whose DemoLanguage the tests set; each call
    // replaces the previous file.
    void WriteAccess(const std::string& language) {
        std::ofstream(dir / "cd" / "access.tx") << "object AccessData: TAccessData\n  DemoLanguage = '" << language
                                                << "'\nend\n";
    }
    // Starts qva through a shell, headless, on the test CD. XDG_CONFIG_HOME and XDG_DATA_HOME
    // point into the test folder, so settings and data stay out of the user's own. The caller adds
    // the screen, delay and screenshot options.
    test::ProgramRun Qva(const std::string& args) {
        return test::RunProgram("XDG_CONFIG_HOME='" + (dir / "config").string() + "' XDG_DATA_HOME='" +
                                (dir / "data").string() + "' '" + QVA_EXE + "' --headless --cd '" + (dir / "cd").string() +
                                "' " + args);
    }

    // Runs qva while this process holds `name` in the runtime folder qva looks in, as another
    // program of the user would, answering its messages; `seen` gets each message.
    test::ProgramRun QvaWhileClaimed(const std::string& name, const std::string& args,
                                     std::vector<platform::InstanceMessage>& seen) {
        auto names = platform::CreateSocketInstanceNames(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/qva");
        THeadlessSystem loop;
        // The claim stays held until this function returns, after qva has exited, and every
        // message is answered with 1.
        auto claim = names->Claim(name, loop, [&](const platform::InstanceMessage& m) {
            seen.push_back(m);
            return int64_t{1};
        });
        EXPECT_NE(claim, nullptr);
        std::atomic<bool> done{false};
        test::ProgramRun run;
        // RunProgram blocks until qva exits, so it runs on its own thread. Meanwhile this thread
        // runs the loop's posted tasks every millisecond. done is atomic because both threads
        // touch it.
        std::thread qva([&] {
            run = Qva(args);
            done = true;
        });
        while (!done) {
            loop.RunPostedTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        qva.join();
        return run;
    }

    // The notice's label area of a 640 x 480 screenshot: where the notice lies, centred.
    static std::vector<uint8_t> LabelArea(const TPngImage& png) {
        std::vector<uint8_t> area;
        // On 640 x 480 the centred 337 x 196 notice starts at left 151, top 142. The area read is
        // rows 160 to 209 and columns 173 to 481, giving 50 x 309 = 15450 entries, each 1 for a
        // white pixel.
        const int left = (640 - 337) / 2, top = (480 - 196) / 2;
        for (int y = top + 18; y < top + 18 + 50; ++y)
            for (int x = left + 22; x < left + 337 - 6; ++x) area.push_back(png.Pixel(x, y) == 0xFFFFFF);
        return area;
    }
};

}  // namespace

TEST_F(QvaStartTest, ASmallScreenGetsTheNoticeInTheInterfaceLanguage) {
    std::vector<std::vector<uint8_t>> labels;
    // Both languages share the folder: WriteAccess replaces access.tx before each run, and each
    // screenshot has its own name.
    for (const char* language : {"EN", "CZ"}) {
        SCOPED_TRACE(language);
        WriteAccess(language);
        const fs::path shot = dir / (std::string(language) + ".png");
        const test::ProgramRun run = Qva("--screen 640x480 --after 100 --screenshot '" + shot.string() + "'");
        EXPECT_EQ(run.code, 0) << run.output;
        const TPngImage png = ReadPng(shot);
        ASSERT_EQ(png.Width, 640);
        const int left = (640 - 337) / 2, top = (480 - 196) / 2;
        // 0x210140 is cell row 0, column 0 of Frmbor.bmp in tone 0x40, so the frame comes from the
        // CD's skin.
        EXPECT_EQ(png.Pixel(left, top), 0x210140u);           // the frame's corner
        EXPECT_EQ(png.Pixel(left + 15, top + 15), 0x000080u); // navy inside
        labels.push_back(LabelArea(png));
        EXPECT_GT(std::count(labels.back().begin(), labels.back().end(), 1), 100);  // white text
    }
    // The label areas must differ, so the notice's text follows DemoLanguage.
    EXPECT_NE(labels[0], labels[1]);
}

TEST_F(QvaStartTest, An800x600ScreenIsAcceptedAndAMissingCDRefused) {
    WriteAccess("EN");
    const fs::path shot = dir / "ok.png";
    test::ProgramRun run = Qva("--screen 800x600 --after 100 --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.code, 0) << run.output;
    const TPngImage png = ReadPng(shot);
    ASSERT_EQ(png.Width, 800);
    // At 800 x 600, the point that would be navy inside a centred notice is not navy.
    EXPECT_NE(png.Pixel((800 - 337) / 2 + 15, (600 - 196) / 2 + 15), 0x000080u);

    // This run has no XDG overrides and points --cd at a folder that does not exist; the error
    // must name it.
    run = test::RunProgram(std::string("'") + QVA_EXE + "' --headless --cd '" + (dir / "none").string() + "'");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("none"), std::string::npos) << run.output;
}

// The order of the start: a second start hands over before the display is tested; the display is
// tested before the course dispatcher is looked for.
TEST_F(QvaStartTest, ASecondStartHandsOver) {
    WriteAccess("EN");
    const fs::path shot = dir / "second.png";
    std::vector<platform::InstanceMessage> seen;
    const test::ProgramRun run =
        QvaWhileClaimed("TDemoHiddenForm", "--screen 640x480 --after 100 --screenshot '" + shot.string() + "'", seen);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output, "");
    // No screenshot means qva stopped before drawing, although a 640 x 480 screen would otherwise
    // bring up the notice.
    EXPECT_FALSE(fs::exists(shot));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, 0x93B6u);
    EXPECT_EQ(seen[0].wParam, 0u);
    EXPECT_EQ(seen[0].lParam, 0);
}

TEST_F(QvaStartTest, DispatcherRunning) {
    WriteAccess("EN");
    std::vector<platform::InstanceMessage> seen;
    const fs::path shot = dir / "dispatcher.png";
    // Without --screen, qva meets the held name and ends with code 0, no output and no screenshot.
    test::ProgramRun run = QvaWhileClaimed("SX_Disp", "--after 100 --screenshot '" + shot.string() + "'", seen);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(fs::exists(shot));
    // A poor display is refused first, with the notice.
    run = QvaWhileClaimed("SX_Disp", "--screen 640x480 --after 100 --screenshot '" + shot.string() + "'", seen);
    EXPECT_EQ(run.code, 0) << run.output;
    const TPngImage png = ReadPng(shot);
    ASSERT_EQ(png.Width, 640);
    EXPECT_EQ(png.Pixel((640 - 337) / 2 + 15, (480 - 196) / 2 + 15), 0x000080u);
    // seen is shared by both runs, so an empty list means neither run sent the dispatcher a
    // message.
    EXPECT_TRUE(seen.empty());
}
