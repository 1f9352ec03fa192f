// qva on the sample CD driven from the keyboard alone where it can be: Tab reaches the start
// topic's first jump hotspot and outlines it, Enter follows it, and Escape closes the navigation
// panel. Checked on the screenshots the run writes.
#include "sample_cd/sample_cd_rig.h"

#include "app/hidden_form.h"
#include "app/presentation_settings.h"
#include "browsing/demo_main.h"
#include "browsing/mv_hotspot.h"
#include "browsing/navigation_form.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "ui/graphics/colors.h"

#include <gtest/gtest.h>

#include <string>

namespace qva::test {
namespace {

using namespace mainwin;

// What the run needs to know of the CD, found by showing it in this process: how many Tabs mark
// the first jump hotspot, a corner of it and its outline's colour, the compass, and a bare stretch
// of the navigation panel's rows.
struct KeyPlan {
    int Tabs = 0;
    TPoint HotspotCorner;
    uint32_t Outline = 0;
    TPoint Compass, PanelRow;
};

KeyPlan PlanOnTheStartTopic() {
    SampleCdRig cd;
    KeyPlan plan;
    T_DemoMain* window = cd.ShowMainWindow();
    if (!window) return plan;
    const TPoint jump = FirstJumpHotspot(*window);
    for (plan.Tabs = 1; plan.Tabs < 40; ++plan.Tabs) {
        window->SelectNextKeyStop(true);  // what Tab does
        cd.Settle();
        auto* hotspot = dynamic_cast<THotspot*>(window->KeyItem());
        if (hotspot && hotspot->ClientToScreen({hotspot->Width() / 2, hotspot->Height() / 2}) == jump) {
            plan.HotspotCorner = hotspot->ClientToScreen({0, 0});
            plan.Outline = ColorToPixel(hotspot->HoverColor);
            break;
        }
    }
    TLabel& compass = *window->CompasLabel;
    plan.Compass = compass.ClientToScreen({compass.Width() / 2, compass.Height() / 2});
    cd.rig.sys.InjectClick(plan.Compass.X, plan.Compass.Y);
    cd.Settle();
    TObjectOutline& outline = *NavigationForm().NavigationOutline;
    plan.PanelRow = outline.ClientToScreen({outline.ClientWidth() - 6, 4 * outline.DefaultRowHeight() + 6});
    FreeNavigationForm();
    return plan;
}

constexpr uint32_t kPanelBlue = 0xA6CAF0;

TEST(QvaKeyboard, TabMarksAHotspotEnterFollowsItAndEscapeClosesThePanel) {
    const KeyPlan plan = PlanOnTheStartTopic();
    ASSERT_LT(plan.Tabs, 40) << "Tab never reached the start topic's jump hotspot";
    TempDir dir;
    for (const char* sub : {"config", "data", "runtime"}) dir.MakeDirs(sub);
    const std::string shot[] = {dir / "marked.png", dir / "jumped.png", dir / "panel.png", dir / "closed.png"};
    std::string script = "wait " + std::to_string(kPastTheEntryVideo) + "\n";
    for (int i = 0; i < plan.Tabs; ++i) script += "key TAB\n";
    script += "wait 100\nscreenshot " + shot[0] + "\nkey RETURN\nwait 300\nscreenshot " + shot[1] + "\n";
    script += "click " + std::to_string(plan.Compass.X) + " " + std::to_string(plan.Compass.Y) + "\nwait 300\n";
    script += "screenshot " + shot[2] + "\nkey ESCAPE\nwait 300\nscreenshot " + shot[3] + "\nquit\n";
    dir.WriteFile("keys.txt", script);
    const ProgramRun run = RunProgram("XDG_CONFIG_HOME='" + dir / "config" + "' XDG_DATA_HOME='" + dir / "data" +
                                      "' XDG_RUNTIME_DIR='" + dir / "runtime" + "' '" + QVA_EXE + "' --headless --script '" +
                                      dir / "keys.txt" + "'");
    ASSERT_EQ(run.code, 0) << run.output;

    const TPngImage marked = ReadPng(shot[0]), jumped = ReadPng(shot[1]), panel = ReadPng(shot[2]), closed = ReadPng(shot[3]);
    ASSERT_FALSE(marked.Empty() || jumped.Empty() || panel.Empty() || closed.Empty());
    const auto at = [](const TPngImage& png, TPoint p) { return png.Pixel(p.X, p.Y); };
    // The marked hotspot is outlined; nothing has moved yet, so Back still rests disabled.
    EXPECT_TRUE(Near(at(marked, plan.HotspotCorner), plan.Outline)) << std::hex << at(marked, plan.HotspotCorner);
    EXPECT_TRUE(Near(at(marked, ButtonFace(tb_Back)), kFaceDisabled));
    // Enter followed the jump: the new page offers Back.
    EXPECT_TRUE(Near(at(jumped, ButtonFace(tb_Back)), kFaceNormal)) << std::hex << at(jumped, ButtonFace(tb_Back));
    // The panel the compass opened is gone after Escape.
    EXPECT_TRUE(Near(at(panel, plan.PanelRow), kPanelBlue)) << std::hex << at(panel, plan.PanelRow);
    EXPECT_FALSE(Near(at(closed, plan.PanelRow), kPanelBlue)) << std::hex << at(closed, plan.PanelRow);
}

}  // namespace
}  // namespace qva::test
