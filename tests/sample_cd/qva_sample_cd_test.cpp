// qva on the sample CD, as a user starts it (no --cd: the sample CD is the default): the main window
// opens at the start topic, and a scripted click on a jump hotspot, Back, Forward and Home move
// through the title; the compass opens the catalogue outline, whose entry shows its topic; Exit and
// the start topic's closing hotspot end the program. Checked on the screenshots the runs write.
#include "sample_cd/sample_cd_rig.h"

#include "app/hidden_form.h"
#include "app/presentation_settings.h"
#include "browsing/demo_main.h"
#include "browsing/navigation_form.h"
#include "media/media_script.h"
#include "media/presentation_form.h"
#include "media/slide_show_dlg.h"
#include "platform/instance_names.h"
#include "runtime/context.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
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
    T_DemoMain* window = cd.ShowMainWindow();
    if (!window) return {};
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
    PanelPoints points;
    T_DemoMain* window = cd.ShowMainWindow();
    if (!window) return points;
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
    qva.dir.WriteFile("panel.txt", "wait " + std::to_string(kPastTheEntryVideo) + "\n"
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

// ---- presentations --------------------------------------------------------------------------------

// An input script built in program time: each line at its moment, waits put in between.
struct TimedScript {
    std::string Text;
    int Now = 0;
    void At(int ms, const std::string& line) {
        if (ms > Now) Text += "wait " + std::to_string(ms - Now) + "\n";
        Now = std::max(Now, ms);
        Text += line + "\n";
    }
};

// A narrated show of the sample CD as the presentation window plays it: each part shows, its sound
// starts 2 s later and runs from its bookmark to the next, and the next part shows when it ends.
struct ShowTimes {
    std::vector<int> PartShown;  // ms after the show starts
    int End = 0;                 // when the last part has been spoken
};

ShowTimes TimesOf(const std::string& show) {
    SampleCdRig cd;
    const std::string base = GetContext().GetServerPath() + "Default\\_Wav\\" + show + "\\" + show;
    std::unique_ptr<TMediaScript> script(LoadMediaScript(base + ".Msc"));
    ShowTimes times;
    if (!script || script->Count() < 2) {
        ADD_FAILURE() << "no bookmarks in " << base;
        return times;
    }
    int at = 0;
    for (int i = 0; i + 1 < script->Count(); ++i) {
        times.PartShown.push_back(at);
        at += kPartPause + static_cast<int>(std::lround((script->Bookmarks(i + 1)->Time - script->Bookmarks(i)->Time) * 1000));
    }
    times.End = at;
    return times;
}

// Where the presentation window lies over the main window's picture area: the slide of 640 x 400
// centred at 50 below the window's top, the button bar under its right edge, the subtitle left of it.
constexpr TPoint kSlide{kPanelLeft + 80, kPanelTop + 50};
constexpr TPoint kShowTextButton{kSlide.X + 640 - 244 + 20, kSlide.Y + 400 + 10 + 15};
constexpr TPoint kNextPartButton{kSlide.X + 640 - 244 + 100, kSlide.Y + 400 + 10 + 15};
constexpr TRect kSubtitle{kSlide.X, kSlide.Y + 410, kSlide.X + 640 - 244 - 15, kSlide.Y + 410 + 75};
// Each slide shows a dot per part below its caption, the current one gold.
TPoint PartDot(int parts, int part) { return {kSlide.X + 320 - parts * 14 + part * 28 + 8, kSlide.Y + 338}; }
constexpr uint32_t kGold = 0xE8B84A;
// A point of the main window's page that the presentation window covers with black.
constexpr TPoint kBesideTheSlide{kPanelLeft + 20, kPanelTop + 300};

// The lit dot of a slide: which part it shows, -1 for none.
int LitDot(const Screenshot& s, int parts) {
    for (int i = 0; i < parts; ++i)
        if (Near(s(PartDot(parts, i)), kGold, 12)) return i;
    return -1;
}

std::vector<uint32_t> SubtitlePixels(const Screenshot& s) {
    std::vector<uint32_t> out;
    for (int y = kSubtitle.Top; y < kSubtitle.Bottom; ++y)
        for (int x = kSubtitle.Left; x < kSubtitle.Right; ++x) out.push_back(s({x, y}));
    return out;
}

bool HasText(const std::vector<uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return Near(p, 0xFFFFFF, 40); });
}

// Where the presentations page's hotspots lie: found in this process by following the start topic's
// link to that page.
struct PresentationsPage {
    TPoint Link;          // on the start topic
    TPoint Courses;       // the courses show
    TPoint Choose;        // the slide-show selection
    TPoint LexorBox, CoursesBox, VXBox, ZemfiBox, RunButton;  // in the selection dialog
};

PresentationsPage FindPresentationsPage() {
    SampleCdRig cd;
    PresentationsPage page;
    T_DemoMain* window = cd.ShowMainWindow();
    if (!window) return page;
    page.Link = HotspotWithCommand(*window, "_1_EN_SlideShow");
    cd.rig.sys.InjectClick(page.Link.X, page.Link.Y);
    cd.Settle();
    page.Courses = HotspotWithCommand(*window, "daRunSlideShowCOURSES");
    page.Choose = HotspotWithCommand(*window, "daSelectAndRunSlideShows");
    TSelectSlideShowsDlg dialog(&cd.rig.app);
    dialog.Show();
    cd.Settle();
    auto middle = [](TControl* c) { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); };
    page.LexorBox = middle(dialog.LexorBtn);
    page.CoursesBox = middle(dialog.CoursesBtn);
    page.VXBox = middle(dialog.VXBtn);
    page.ZemfiBox = middle(dialog.ZemfiBtn);
    page.RunButton = middle(dialog.RunBtn);
    return page;
}

TEST(QvaSampleCdPresentation, TheCoursesShowPlaysPartByPartWithItsSubtitleAndStaysOpenUntilEscape) {
    const PresentationsPage page = FindPresentationsPage();
    const ShowTimes times = TimesOf("Courses");
    const int parts = static_cast<int>(times.PartShown.size());
    ASSERT_GE(parts, 2);
    QvaRun qva;
    TimedScript script;
    script.At(kPastTheEntryVideo, Click(page.Link));
    const int start = kPastTheEntryVideo + 300;
    script.At(start, Click(page.Courses));
    // English speakers hear English: the subtitle starts hidden and "abc" shows it.
    script.At(start + 50, "screenshot " + qva.dir / "hidden.png");
    script.At(start + 100, Click(kShowTextButton));
    // Each part in its pause, and each change of part just before and just after the sound of the
    // part before it ends.
    std::vector<std::string> during, before, after;
    for (int i = 0; i < parts; ++i) {
        during.push_back(qva.dir / ("part" + std::to_string(i) + ".png"));
        before.push_back(qva.dir / ("before" + std::to_string(i) + ".png"));
        after.push_back(qva.dir / ("after" + std::to_string(i) + ".png"));
        if (i > 0) script.At(start + times.PartShown[i] - 100, "screenshot " + before[i]);
        if (i > 0) script.At(start + times.PartShown[i] + 100, "screenshot " + after[i]);
        script.At(start + times.PartShown[i] + 1000, "screenshot " + during[i]);
    }
    const std::string ended = qva.dir / "ended.png", closed = qva.dir / "closed.png";
    script.At(start + times.End + 3000, "screenshot " + ended);
    script.At(start + times.End + 3100, "key ESCAPE");
    script.At(start + times.End + 3300, "screenshot " + closed);
    script.At(start + times.End + 3400, "quit");
    qva.dir.WriteFile("show.txt", script.Text);
    const ProgramRun run = qva.Run("--script '" + qva.dir / "show.txt" + "'");
    ASSERT_EQ(run.code, 0) << run.output;

    const Screenshot hidden = ReadScreenshot(qva.dir / "hidden.png");
    EXPECT_EQ(LitDot(hidden, parts), 0);
    EXPECT_FALSE(HasText(SubtitlePixels(hidden)));
    std::vector<std::vector<uint32_t>> subtitles;
    for (int i = 0; i < parts; ++i) {
        SCOPED_TRACE(during[i]);
        const Screenshot s = ReadScreenshot(during[i]);
        EXPECT_EQ(LitDot(s, parts), i);
        subtitles.push_back(SubtitlePixels(s));
        EXPECT_TRUE(HasText(subtitles.back()));
        for (int j = 0; j < i; ++j) EXPECT_NE(subtitles[j], subtitles[i]) << "part " << j;
    }
    // The subtitle and the slide change with the narration, not a moment before.
    for (int i = 1; i < parts; ++i) {
        SCOPED_TRACE(i);
        const Screenshot b = ReadScreenshot(before[i]), a = ReadScreenshot(after[i]);
        EXPECT_EQ(LitDot(b, parts), i - 1);
        EXPECT_TRUE(SubtitlePixels(b) == subtitles[i - 1]);
        EXPECT_EQ(LitDot(a, parts), i);
        EXPECT_TRUE(SubtitlePixels(a) == subtitles[i]);
    }
    // After the last part the window stays on it until Escape closes it.
    const Screenshot end = ReadScreenshot(ended);
    EXPECT_EQ(LitDot(end, parts), parts - 1);
    EXPECT_TRUE(SubtitlePixels(end) == subtitles.back());
    EXPECT_EQ(end(kBesideTheSlide), 0x000000u);
    const Screenshot back = ReadScreenshot(closed);
    EXPECT_EQ(LitDot(back, parts), -1);
    EXPECT_NE(back(kBesideTheSlide), 0x000000u);
}

TEST(QvaSampleCdPresentation, TheSelectionPlaysTheTickedShowsInOrderAndReturnsToTheMainWindow) {
    const PresentationsPage page = FindPresentationsPage();
    const ShowTimes lexor = TimesOf("Lexor"), courses = TimesOf("Courses");
    const int lexorParts = static_cast<int>(lexor.PartShown.size()), coursesParts = static_cast<int>(courses.PartShown.size());
    ASSERT_GE(lexorParts, 2);
    QvaRun qva;
    TimedScript script;
    script.At(kPastTheEntryVideo, Click(page.Link));
    script.At(kPastTheEntryVideo + 300, Click(page.Choose));
    // Ticked in the reverse of their playing order.
    script.At(kPastTheEntryVideo + 600, Click(page.CoursesBox));
    script.At(kPastTheEntryVideo + 700, Click(page.LexorBox));
    const int start = kPastTheEntryVideo + 800;
    script.At(start, Click(page.RunButton));
    const std::string shot[] = {qva.dir / "lexor.png", qva.dir / "lexor_end.png", qva.dir / "courses.png", qva.dir / "done.png"};
    script.At(start + 1000, "screenshot " + shot[0]);
    script.At(start + lexor.End - 500, "screenshot " + shot[1]);
    script.At(start + lexor.End + 1000, "screenshot " + shot[2]);
    script.At(start + lexor.End + courses.End + 500, "screenshot " + shot[3]);
    script.At(start + lexor.End + courses.End + 600, "quit");
    qva.dir.WriteFile("select.txt", script.Text);
    const ProgramRun run = qva.Run("--script '" + qva.dir / "select.txt" + "'");
    ASSERT_EQ(run.code, 0) << run.output;

    // The shows tell themselves apart by the colour at the top of their slides.
    const TPoint slideTop{kSlide.X + 5, kSlide.Y + 5};
    const Screenshot first = ReadScreenshot(shot[0]), firstEnd = ReadScreenshot(shot[1]), second = ReadScreenshot(shot[2]),
                     done = ReadScreenshot(shot[3]);
    EXPECT_TRUE(Near(first(slideTop), 0x6A2C70, 12)) << std::hex << first(slideTop);
    EXPECT_EQ(LitDot(first, lexorParts), 0);
    EXPECT_EQ(LitDot(firstEnd, lexorParts), lexorParts - 1);
    EXPECT_TRUE(Near(second(slideTop), 0x1B4F8A, 12)) << std::hex << second(slideTop);
    EXPECT_EQ(LitDot(second, coursesParts), 0);
    // Each show closed itself at its end: the main window is back.
    EXPECT_NE(done(kBesideTheSlide), 0x000000u);
    EXPECT_EQ(LitDot(done, coursesParts), -1);
}

TEST(QvaSampleCdPresentation, TheSelectionPlaysVivexBeforeZemfiAndClosingAShowEndsTheSequence) {
    const PresentationsPage page = FindPresentationsPage();
    const ShowTimes vx = TimesOf("VX"), zemfi = TimesOf("Zemfi");
    const int vxParts = static_cast<int>(vx.PartShown.size()), zemfiParts = static_cast<int>(zemfi.PartShown.size());
    ASSERT_GE(vxParts, 2);
    QvaRun qva;
    TimedScript script;
    script.At(kPastTheEntryVideo, Click(page.Link));
    script.At(kPastTheEntryVideo + 300, Click(page.Choose));
    script.At(kPastTheEntryVideo + 600, Click(page.ZemfiBox));
    script.At(kPastTheEntryVideo + 700, Click(page.VXBox));
    const int start = kPastTheEntryVideo + 800;
    script.At(start, Click(page.RunButton));
    const std::string shot[] = {qva.dir / "vx.png", qva.dir / "vx_last.png", qva.dir / "zemfi.png", qva.dir / "closed.png"};
    script.At(start + 500, "screenshot " + shot[0]);
    // Stepping to the last part in the pause: the pause's end speaks it, and the show ends after it.
    for (int i = 1; i < vxParts; ++i) script.At(start + 600 + 100 * i, Click(kNextPartButton));
    script.At(start + 1900, "screenshot " + shot[1]);
    const int lastPart = vx.End - vx.PartShown.back() - kPartPause;
    const int zemfiShown = start + kPartPause + lastPart;
    script.At(zemfiShown + 1000, "screenshot " + shot[2]);
    script.At(zemfiShown + 1100, "key ESCAPE");
    script.At(zemfiShown + 1400, "screenshot " + shot[3]);
    script.At(zemfiShown + 1500, "quit");
    qva.dir.WriteFile("order.txt", script.Text);
    const ProgramRun run = qva.Run("--script '" + qva.dir / "order.txt" + "'");
    ASSERT_EQ(run.code, 0) << run.output;

    const TPoint slideTop{kSlide.X + 5, kSlide.Y + 5};
    const Screenshot first = ReadScreenshot(shot[0]), last = ReadScreenshot(shot[1]), second = ReadScreenshot(shot[2]),
                     closed = ReadScreenshot(shot[3]);
    EXPECT_TRUE(Near(first(slideTop), 0x9A4A1C, 12)) << std::hex << first(slideTop);
    EXPECT_EQ(LitDot(first, vxParts), 0);
    EXPECT_EQ(LitDot(last, vxParts), vxParts - 1);
    EXPECT_TRUE(Near(second(slideTop), 0x1E6B52, 12)) << std::hex << second(slideTop);
    EXPECT_EQ(LitDot(second, zemfiParts), 0);
    // Escape closes Zemfi as its close button does: nothing else plays, the main window is back.
    EXPECT_NE(closed(kBesideTheSlide), 0x000000u);
    EXPECT_EQ(LitDot(closed, zemfiParts), -1);
}

// ---- the end of the program ----------------------------------------------------------------------

// The start topic's closing hotspot lies below what the viewer first shows: its scroll bar's thumb
// dragged to the bottom brings it into view.
constexpr TPoint kStartTopicThumb{874, 300}, kThumbDraggedDown{874, 760};

TEST(QvaSampleCd, ExitAndTheClosingHotspotOfTheStartTopicEndTheProgramAndLeaveNothingBehind) {
    TPoint closing;
    {
        SampleCdRig cd;
        T_DemoMain* window = cd.ShowMainWindow();
        ASSERT_NE(window, nullptr);
        cd.rig.sys.InjectMouseDown(kStartTopicThumb.X, kStartTopicThumb.Y);
        cd.rig.sys.InjectMouseMove(kThumbDraggedDown.X, kThumbDraggedDown.Y, ssLeft);
        cd.rig.sys.InjectMouseUp(kThumbDraggedDown.X, kThumbDraggedDown.Y);
        cd.Settle();
        closing = HotspotWithCommand(*window, "daCloseApplication");
        const TPoint viewer = window->Medview->ClientToScreen({0, 0});
        ASSERT_LT(closing.Y, viewer.Y + window->Medview->Height()) << "the closing hotspot is out of view";
    }
    const std::string scrolled = "drag " + std::to_string(kStartTopicThumb.X) + " " + std::to_string(kStartTopicThumb.Y) + " " +
                                 std::to_string(kThumbDraggedDown.X) + " " + std::to_string(kThumbDraggedDown.Y) + "\nwait 100\n";
    const struct {
        const char* Road;
        std::string Steps;
    } roads[] = {{"the Exit button", Click(ButtonMiddle(tb_Exit))}, {"the closing hotspot", scrolled + Click(closing)}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        QvaRun qva;
        const std::string before = qva.dir / "before.png", after = qva.dir / "after.png";
        // The script would go on after the click: the program ends first, so the rest never plays.
        qva.dir.WriteFile("exit.txt", "wait " + std::to_string(kPastTheEntryVideo) + "\nscreenshot " + before + "\n" +
                                          road.Steps + "wait 500\nscreenshot " + after + "\nquit\n");
        const ProgramRun run = qva.Run("--script '" + qva.dir / "exit.txt" + "'");
        // A normal end, with nothing to say (under the sanitizers: no error, no leak).
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(std::filesystem::exists(before));
        EXPECT_FALSE(std::filesystem::exists(after));
        // The presentation's name is free again and no socket of it is left in the runtime folder.
        const std::string runtime = qva.dir / "runtime";
        EXPECT_FALSE(platform::CreateSocketInstanceNames(runtime + "/qva")->IsClaimed("TDemoHiddenForm"));
        for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime))
            EXPECT_FALSE(entry.is_socket()) << entry.path();
    }
}

}  // namespace
}  // namespace qva::test
