// Region pictures on a form read from its form file: the region file inside the form resource
// becomes region controls that take clicks only inside their shapes and jump or report.
#include "framework/framework_classes.h"
#include "framework/region_picture.h"

#include "core/format.h"
#include "navigation/address.h"
#include "navigation/jump_dispatcher.h"
#include "support/app_rig.h"
#include "support/region_files.h"
#include "ui/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;
using qva::test::RegionRecord;

namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A form with a region picture at (100, 50) whose region file holds a round region and a square
// one carrying an address.
std::string FormText(const std::string& file) {
    std::string blob;
    const uint32_t n = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) blob += static_cast<char>((n >> (8 * i)) & 0xFF);
    blob += file;
    return "object Form1: TForm\n  Left = 0\n  Top = 0\n  Width = 400\n  Height = 300\n"
           "  object Map: TRegionPicture\n    Left = 100\n    Top = 50\n    Width = 200\n    Height = 150\n"
           "    Ply = {" + Hex(blob) + "}\n  end\nend\n";
}

std::string TwoRegions() {
    RegionRecord ball;
    ball.Shape = 1;
    ball.Name = "Ball";
    ball.Left = 10, ball.Top = 10, ball.Right = 30, ball.Bottom = 30;
    RegionRecord home;
    home.Name = "Home Page";  // no identifier: the control stays unnamed
    home.Left = 50, home.Top = 0, home.Right = 60, home.Bottom = 10;
    home.Data = "object TAddress\n  Value = 'Start'\nend\n";
    return qva::test::RegionFileBytes("two", {ball, home});
}

struct RegionPictureTest : ::testing::Test {
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterAddressClasses();
        // A click posts its jump, so that the forms change after the click has been handled.
        SetPerAddressJumpHandler([this](const TPerAddress& a) {
            jumps.push_back(a.Value + (PostNextJump() ? " posted" : ""));
            SetPostNextJump(false);
        });
    }
    void TearDown() override { SetPerAddressJumpHandler({}); }
    void Click(int x, int y) {
        rig.sys.InjectClick(x, y);
        rig.Pump();
    }
    qva::test::AppRig rig;
    std::vector<std::string> jumps;
};

}  // namespace

TEST_F(RegionPictureTest, RegionsOfTheFormResourceBecomeControlsOverThePicture) {
    TForm form(&rig.app);
    rig.LoadAndShow(form, FormText(TwoRegions()));
    auto* map = dynamic_cast<TRegionPicture*>(form.FindComponent("Map"));
    ASSERT_TRUE(map);
    const auto controls = map->RegionControls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0]->Name(), "Ball");
    EXPECT_EQ(controls[0]->BoundsRect(), (TRect{110, 60, 130, 80}));
    EXPECT_EQ(controls[0]->Parent(), &form);
    EXPECT_FALSE(controls[0]->ControlStyle().Contains(csDoubleClicks));
    EXPECT_EQ(controls[1]->Name(), "");
    EXPECT_EQ(controls[1]->Hint(), "object TAddress\n  Value = 'Start'\nend\n");

    std::vector<std::string> clicks;
    map->RegionClick = TNotifyEvent([&](TObject* sender) { clicks.push_back(static_cast<TComponent*>(sender)->Name()); });
    const TPoint o = form.ClientToScreen({0, 0});
    Click(o.X + 120, o.Y + 70);  // the centre of the ball
    Click(o.X + 111, o.Y + 61);  // its rectangle's corner: not the ball
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ball"}));
    EXPECT_EQ(form.ControlAtPos({111, 61}), map);
    EXPECT_EQ(form.ControlAtPos({120, 70}), controls[0]);

    // Without a click handler a region jumps to the address of its data.
    map->RegionClick.Clear();
    Click(o.X + 155, o.Y + 55);
    EXPECT_EQ(jumps, (std::vector<std::string>{"Start posted"}));
    Click(o.X + 120, o.Y + 70);  // no address: nothing
    EXPECT_EQ(jumps.size(), 1u);

    // A new pool replaces the controls.
    TRegionPool pool;
    map->SetRegionPoolPtr(&pool);
    EXPECT_EQ(map->RegionControls().size(), 0u);
    EXPECT_EQ(form.FindComponent("Ball"), nullptr);
}

TEST_F(RegionPictureTest, AnEmptyRegionFileBuildsNothingAndADamagedOneFailsTheForm) {
    TForm form(&rig.app);
    rig.LoadAndShow(form, FormText(qva::test::RegionFileBytes("none", {})));
    auto* map = dynamic_cast<TRegionPicture*>(form.FindComponent("Map"));
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->RegionControls().empty());
    EXPECT_EQ(form.ControlCount(), 1);

    const std::string file = TwoRegions();
    for (const std::string& text : {FormText(file.substr(0, file.size() - 1)), [&] {
             std::string t = FormText(file);
             // The announced size beyond the bytes present.
             const size_t at = t.find("Ply = {") + 7;
             t.replace(at, 8, "FFFF0000");
             return t;
         }()}) {
        TForm bad(nullptr);
        EXPECT_THROW(rig.LoadAndShow(bad, text), EReadError);
    }
}
