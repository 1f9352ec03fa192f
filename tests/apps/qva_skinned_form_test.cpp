// A skinned form shown by qva --show-form: bitmap arrays whose pictures are 8-bit BMP files stored
// in the form, painted buttons in their up, down and disabled states, a round region control, and
// a framer both framing a container panel and painting its own ring. The picture on the headless
// screen is checked pixel by pixel.
#include "support/png_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An 8-bit BMP file as a paint program writes one: bottom-up rows padded to four bytes, a palette
// of `palette.size()` entries (0x00RRGGBB).
std::string Bmp8(int w, int h, const std::vector<uint32_t>& palette, const std::function<uint8_t(int, int)>& index) {
    const int stride = (w + 3) & ~3;
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
    const uint32_t size = offset + static_cast<uint32_t>(stride * h);
    std::string b;
    auto u16 = [&](uint32_t v) { b.push_back(char(v & 0xFF)), b.push_back(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b += "BM";
    u32(size), u32(0), u32(offset);
    u32(40), u32(static_cast<uint32_t>(w)), u32(static_cast<uint32_t>(h)), u16(1), u16(8), u32(0);
    u32(static_cast<uint32_t>(stride * h)), u32(2835), u32(2835), u32(static_cast<uint32_t>(palette.size())), u32(0);
    for (uint32_t c : palette) u32(c & 0xFFFFFF);  // blue, green, red, 0
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) b.push_back(static_cast<char>(index(x, y)));
        b.append(static_cast<size_t>(stride - w), '\0');
    }
    return b;
}

// A picture property's data in object text: the graphic class, the file's size, the file.
std::string PictureData(const std::string& bmp) {
    std::string data = "\x07TBitmap";
    const uint32_t n = static_cast<uint32_t>(bmp.size());
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    data += bmp;
    static const char* hex = "0123456789ABCDEF";
    std::string text = "{";
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 32 == 0) text += "\n      ";
        const auto c = static_cast<uint8_t>(data[i]);
        text += hex[c >> 4];
        text += hex[c & 15];
    }
    return text + "}";
}

// Button rows: up, disabled, down, hot. The frame: eight 8 x 8 cells of their own colours. The dot.
const std::vector<uint32_t> kButtonRows{0xC02020, 0x808080, 0x20A020, 0xE0E000};
const std::vector<uint32_t> kFrameParts{0x100000, 0x200000, 0x300000, 0x400000, 0x000050, 0x000060, 0x000070, 0x000080};
constexpr uint32_t kDot = 0x2040F0;

std::string SkinnedForm() {
    const std::string buttons = Bmp8(24, 4 * 16, kButtonRows, [](int, int y) { return static_cast<uint8_t>(y / 16); });
    const std::string frame = Bmp8(8 * 8, 8, kFrameParts, [](int x, int) { return static_cast<uint8_t>(x / 8); });
    const std::string dot = Bmp8(40, 40, {kDot}, [](int, int) { return uint8_t{0}; });
    return "object Skinned: TForm\n"
           "  Left = 10\n  Top = 10\n  Width = 300\n  Height = 200\n  BorderStyle = bsNone\n  Color = clBlack\n"
           "  object Btns: TBmpArray\n    Rows = 4\n    Picture.Data = " + PictureData(buttons) + "\n  end\n"
           "  object FrameBA: TBmpArray\n    Collumns = 8\n    Picture.Data = " + PictureData(frame) + "\n  end\n"
           "  object DotBA: TBmpArray\n    Picture.Data = " + PictureData(dot) + "\n  end\n"
           "  object Body: TContainerPanel\n"
           "    Left = 10\n    Top = 10\n    Width = 280\n    Height = 180\n    Color = clWhite\n    Framer = Frm\n"
           "    object Up: TPaintedButton\n      Left = 20\n      Top = 20\n      BitmapArray = Btns\n    end\n"
           "    object Latched: TPaintedButton\n      Left = 60\n      Top = 20\n      GroupIndex = 1\n      Down = True\n"
           "      BitmapArray = Btns\n    end\n"
           "    object Off: TPaintedButton\n      Left = 100\n      Top = 20\n      Enabled = False\n"
           "      BitmapArray = Btns\n    end\n"
           "    object Dot: TSwitcher\n      Left = 150\n      Top = 20\n      BitmapArray = DotBA\n"
           "      RegObjType = rt_Circle\n      RegObj.Rect.Left = 0\n      RegObj.Rect.Top = 0\n"
           "      RegObj.Rect.Right = 40\n      RegObj.Rect.Bottom = 40\n    end\n"
           "    object Frm: TFramer\n      Left = 150\n      Top = 110\n      Width = 100\n      Height = 50\n"
           "      GBmpArray = FrameBA\n    end\n"
           "  end\n"
           "end\n";
}


}  // namespace

TEST(QvaSkinnedForm, PaintedButtonsARoundControlAndFramesFromEightBitSkins) {
    const fs::path dir = fs::temp_directory_path() / ("qva_skinned_form_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    std::ofstream(dir / "skinned.txt", std::ios::binary) << SkinnedForm();
    const fs::path shot = dir / "shot.png";
    const std::string command = "XDG_CONFIG_HOME='" + (dir / "config").string() + "' '" + QVA_EXE +
                                "' --headless --screen 320x240 --show-form '" + (dir / "skinned.txt").string() +
                                "' --screenshot '" + shot.string() + "' --after 100 >'" + (dir / "out.txt").string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream output;
    output << std::ifstream(dir / "out.txt").rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output.str();

    const qva::test::TPngImage png = qva::test::ReadPng(shot);
    ASSERT_FALSE(png.Empty()) << "no screenshot " << shot;
    fs::remove_all(dir);
    // The panel's client area starts at (20, 20) on the screen: the form at 10, the panel at 10.
    auto at = [&](int x, int y) { return png.Pixel(20 + x, 20 + y); };

    struct Expect {
        const char* what;
        int x, y;
        uint32_t pixel;
    } expects[] = {
        {"up button: row 0", 20 + 12, 20 + 8, kButtonRows[0]},
        {"down button: row 2", 60 + 12, 20 + 8, kButtonRows[2]},
        {"disabled button: row 1", 100 + 12, 20 + 8, kButtonRows[1]},
        {"the dot's centre", 150 + 20, 20 + 20, kDot},
        {"outside the dot's circle", 150 + 1, 20 + 1, 0xFFFFFF},
        {"panel frame: left top", 0, 0, kFrameParts[0]},
        {"panel frame: right top", 279, 0, kFrameParts[1]},
        {"panel frame: right bottom", 279, 179, kFrameParts[2]},
        {"panel frame: left bottom", 0, 179, kFrameParts[3]},
        {"panel frame: top edge", 140, 3, kFrameParts[4]},
        {"panel frame: right edge", 275, 90, kFrameParts[5]},
        {"panel frame: bottom edge", 140, 176, kFrameParts[6]},
        {"panel frame: left edge", 4, 90, kFrameParts[7]},
        {"panel background", 140, 90, 0xFFFFFF},
        {"framer control: left top", 150, 110, kFrameParts[0]},
        {"framer control: bottom edge", 200, 159, kFrameParts[6]},
        {"inside the framer control", 200, 135, 0xFFFFFF},
        {"the form around the panel", -5, -5, 0x000000},
    };
    for (const Expect& e : expects) EXPECT_EQ(at(e.x, e.y), e.pixel) << e.what;
}
