// qva on the sample CD, as a user starts it (no --cd: the sample CD is the default): the main window
// opens at the start topic, and a scripted click on a jump hotspot, Back, Forward and Home move
// through the title; the compass opens the catalogue outline, whose entry shows its topic. Checked
// on the screenshots the runs write.
#include "sample_cd/sample_cd_rig.h"

#include "app/hidden_form.h"
#include "app/presentation_settings.h"
#include "browsing/demo_main.h"
#include "browsing/navigation_form.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace qva::test {
namespace {

using namespace mainwin;

// The screenshot of a run on the 1024 x 768 screen, read as a point-indexed picture.
struct Screenshot {
    TPngImage Png;
    uint32_t operator()(TPoint p) const { return Png.Pixel(p.X, p.Y); }
};

Screenshot ReadScreenshot(const std::string& file) {
    Screenshot shot{ReadPng(file)};
    EXPECT_FALSE(shot.Png.Empty()) << "no screenshot " << file;
    if (!shot.Png.Empty()) {
        EXPECT_EQ(shot.Png.Width, 1024);
        EXPECT_EQ(shot.Png.Height, 768);
    }
    return shot;
}

// qva with private user folders, so that no setting, drive or running instance of the user's
// counts.
struct QvaRun {
    TempDir dir;
    ProgramRun Run(const std::string& args) {
        dir.MakeDirs("config");
        dir.MakeDirs("data");
        dir.MakeDirs("runtime");
        return RunProgram("XDG_CONFIG_HOME='" + dir / "config" + "' XDG_DATA_HOME='" + dir / "data" +
                          "' XDG_RUNTIME_DIR='" + dir / "runtime" + "' '" + QVA_EXE + "' --headless " + args);
    }
};

// Where the start topic's first jump hotspot lies, found by showing the CD in this process.
TPoint JumpOnTheStartTopic() {
    SampleCdRig cd;
    Settings().CurrentLanguage = "EN";
    cd.rig.app.CreateForm<TDemoHiddenForm>();
    cd.Settle();
    T_DemoMain* window = MainWindow();
    if (!window) {
        ADD_FAILURE() << "no main window";
        return {};
    }
    return FirstJumpHotspot(*window);
}

std::string Click(TPoint p) { return "click " + std::to_string(p.X) + " " + std::to_string(p.Y) + "\n"; }

TEST(QvaSampleCd, TheMainWindowMovesThroughTheTitleByHotspotBackForwardAndHome) {
    const TPoint jump = JumpOnTheStartTopic();
    QvaRun qva;
    const std::string shot[] = {qva.dir / "start.png", qva.dir / "jumped.png", qva.dir / "back.png", qva.dir / "home.png"};
    qva.dir.WriteFile("browse.txt", "wait " + std::to_string(kPastTheEntryVideo) + "\n"
                                    "screenshot " + shot[0] + "\n" +
                                    Click(jump) + "wait 200\n"
                                    "screenshot " + shot[1] + "\n" +
                                    Click(ButtonMiddle(tb_Back)) + "wait 200\n"
                                    "screenshot " + shot[2] + "\n" +
                                    Click(ButtonMiddle(tb_Forward)) + "wait 200\n" +
                                    Click(ButtonMiddle(tb_Home)) + "wait 200\n"
                                    "screenshot " + shot[3] + "\n"
                                    "quit\n");
    const ProgramRun run = qva.Run("--script '" + qva.dir / "browse.txt" + "'");
    ASSERT_EQ(run.code, 0) << run.output;
    // Which of Back, Forward and Home each screen offers, by the faces of the buttons.
    struct Expected {
        bool Back, Forward, Home;
    };
    const Expected expected[] = {{false, false, false}, {true, false, true}, {false, true, false}, {true, false, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(shot[i]);
        const Screenshot s = ReadScreenshot(shot[i]);
        auto face = [&](bool enabled) { return enabled ? kFaceNormal : kFaceDisabled; };
        EXPECT_TRUE(Near(s(ButtonFace(tb_Back)), face(expected[i].Back))) << std::hex << s(ButtonFace(tb_Back));
        EXPECT_TRUE(Near(s(ButtonFace(tb_Forward)), face(expected[i].Forward))) << std::hex << s(ButtonFace(tb_Forward));
        EXPECT_TRUE(Near(s(ButtonFace(tb_Home)), face(expected[i].Home))) << std::hex << s(ButtonFace(tb_Home));
        EXPECT_TRUE(Near(s(ButtonFace(tb_Exit)), kFaceNormal));
    }
}

// Where the compass, the navigation panel's "Course catalogue" entry and a bare stretch of the
// panel's rows lie, found by opening the panel on the CD in this process.
struct PanelPoints {
    TPoint Compass, Entry, EntryText, RowBack;
};

PanelPoints PanelOnTheStartTopic() {
    SampleCdRig cd;
    Settings().CurrentLanguage = "EN";
    cd.rig.app.CreateForm<TDemoHiddenForm>();
    cd.Settle();
    PanelPoints points;
    T_DemoMain* window = MainWindow();
    if (!window) {
        ADD_FAILURE() << "no main window";
        return points;
    }
    TLabel& compass = *window->CompasLabel;
    points.Compass = compass.ClientToScreen({compass.Width() / 2, compass.Height() / 2});
    cd.rig.sys.InjectClick(points.Compass.X, points.Compass.Y);
    cd.Settle();
    TObjectOutline& outline = *NavigationForm().NavigationOutline;
    const int rowHeight = outline.DefaultRowHeight();
    TDrawOutlineInfo info;
    if (outline.RowCount() < 5 || !outline.GetDrawInfo(outline.VisibleNode(1), info)) ADD_FAILURE() << "the panel shows no tree";
    points.Entry = outline.ClientToScreen({info.TextLeft + 20, rowHeight + rowHeight / 2});
    points.EntryText = outline.ClientToScreen({info.TextLeft + 1, rowHeight + 2});
    points.RowBack = outline.ClientToScreen({outline.ClientWidth() - 6, 4 * rowHeight + 6});
    FreeNavigationForm();
    return points;
}

TEST(QvaSampleCd, TheCompassOpensTheCatalogueOutlineWhoseEntryShowsItsTopic) {
    const PanelPoints panel = PanelOnTheStartTopic();
    QvaRun qva;
    const std::string shot[] = {qva.dir / "start.png", qva.dir / "panel.png", qva.dir / "entry.png"};
    qva.dir.WriteFile("panel.txt", "wait 1000\n"
                                   "screenshot " + shot[0] + "\n" +
                                   Click(panel.Compass) + "wait 200\n"
                                   "screenshot " + shot[1] + "\n" +
                                   Click(panel.Entry) + "wait 200\n"
                                   "screenshot " + shot[2] + "\n"
                                   "quit\n");
    const ProgramRun run = qva.Run("--script '" + qva.dir / "panel.txt" + "'");
    ASSERT_EQ(run.code, 0) << run.output;
    const Screenshot start = ReadScreenshot(shot[0]), opened = ReadScreenshot(shot[1]), shown = ReadScreenshot(shot[2]);
    // No panel at first; then its rows in light blue with the entry not yet current.
    EXPECT_FALSE(Near(start(panel.RowBack), 0xA6CAF0)) << std::hex << start(panel.RowBack);
    EXPECT_TRUE(Near(opened(panel.RowBack), 0xA6CAF0)) << std::hex << opened(panel.RowBack);
    EXPECT_TRUE(Near(opened(panel.EntryText), 0xA6CAF0)) << std::hex << opened(panel.EntryText);
    EXPECT_TRUE(Near(opened(ButtonFace(tb_Back)), kFaceDisabled));
    // The entry is current and its topic shown: Back is offered, the product index button rests on
    // its own page.
    EXPECT_TRUE(Near(shown(panel.EntryText), 0x000080, 10)) << std::hex << shown(panel.EntryText);
    EXPECT_TRUE(Near(shown(ButtonFace(tb_Back)), kFaceNormal)) << std::hex << shown(ButtonFace(tb_Back));
    EXPECT_NE(shown(ButtonFace(tb_ProductIndex)), opened(ButtonFace(tb_ProductIndex)));
}

}  // namespace
}  // namespace qva::test
