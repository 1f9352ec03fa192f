// qva --show-form: a form file shown on its own through the built program, its picture taken on
// the headless screen, and clear failures for files that are not forms.
#include <gtest/gtest.h>
#include <png.h>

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

namespace {

struct QvaShowFormTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qva_show_form_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    int Qva(const std::string& args, std::string& output) {
        const fs::path out = dir / "output.txt";
        const std::string command = "XDG_CONFIG_HOME='" + (dir / "config").string() + "' '" + QVA_EXE +
                                    "' --headless --screen 320x240 " + args + " >'" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    struct TPng {
        int Width = 0;
        std::vector<uint8_t> Rgb;
        uint32_t Pixel(int x, int y) const {
            const size_t i = (static_cast<size_t>(y) * Width + x) * 3;
            return i + 2 < Rgb.size() ? (Rgb[i] << 16) | (Rgb[i + 1] << 8) | Rgb[i + 2] : 0xFFFFFFFF;
        }
    };
    static TPng ReadPng(const fs::path& file) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
        image.format = PNG_FORMAT_RGB;
        TPng png{static_cast<int>(image.width), std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
        png_image_finish_read(&image, nullptr, png.Rgb.data(), 0, nullptr);
        return png;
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
    const TPng png = ReadPng(dir / "s.png");
    bool red = false;
    for (int y = 0; y < 120 && !red; ++y)
        for (int x = 0; x < 120 && !red; ++x) red = png.Pixel(x, y) == 0xFF0000u;
    EXPECT_TRUE(red);
}
