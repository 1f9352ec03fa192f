// The hypertext viewer on a headless desktop: topics by context string and by index, the order of
// a topic change's events, hotspot clicks (jumps followed inside the viewer, actions reported and
// found again through the point query), pop-up topics, sizing for the scroll box, the runtime's
// messages, and the pixels of a shown topic.
#include "browsing/medview.h"
#include "browsing/mv_hotspot.h"
#include "browsing/view_proc.h"

#include "app/data_classes.h"
#include "media/rich_text.h"
#include "media/sx_scrolling.h"
#include "support/app_rig.h"
#include "support/exception_message.h"
#include "support/temp_dir.h"
#include "ui/forms.h"
#include "ui/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <string>
#include <vector>

using namespace qva;
using test::MessageOf;

namespace {

constexpr TColor kNSRBack = 0xE0C0A0;
constexpr uint32_t kNSRBackPixel = 0xA0C0E0;  // the same colour as a framebuffer pixel (RGB)
constexpr TColor kPopupBack = 0xC0FFFF;
constexpr uint32_t kPopupBackPixel = 0xFFFFC0;

// Builds `words` numbered words, adding a `<#hrt#>` tag after every twelfth one (i = 11, 23, …);
// 240 words give 20 such tags, so the catalog topic is much taller than the 300-pixel box.
std::string LongBody(int words) {
    std::string s;
    for (int i = 0; i < words; ++i) s += "word" + std::to_string(i) + (i % 12 == 11 ? " <#hrt#> " : " ");
    return s;
}

// Topic indices follow the order of adding: 0 is the contents topic, 1 the catalog and 2 the
// pop-up note. The tests rely on these numbers, for example PopupTopicIndex() == 2.
std::unique_ptr<TMVTitle> SampleTitle() {
    auto title = std::make_unique<TMVTitle>();
    TMVTopic* home = title->Topics()->AddTopic("_0_MainContents");
    home->Title = "Contents";
    home->TopicData = "object _0_MainContents: TTopicInfo end";
    home->NSR = "Contents";
    // Three hotspots: 'Catalog' (HotspotType 1, command a context string) is followed as a jump,
    // and 'Run' (no HotspotType) is reported with type 0 and carries its object text as the
    // command. 'Note' (HotspotType 1) names a topic marked Popup.
    home->Body = "Welcome <#hrt#> <!THotspot Caption = 'Catalog' HotspotType = 1 Command = '_1_EN_Catalog'!> <#hrt#> "
                 "<!THotspot Caption = 'Run' Command = 'object TQVADemoAct Action = daRunDemoVX end'!> <#hrt#> "
                 "<!THotspot Caption = 'Note' HotspotType = 1 Command = 'Note'!>";
    TMVTopic* catalog = title->Topics()->AddTopic("_1_EN_Catalog");
    // Kept verbatim because the first test compares TopicData() with this exact string. The
    // catalog has no NSR, so its non-scrolling region stays hidden.
    catalog->TopicData = "object _1_EN_Catalog: TTopicInfo end;object TScreenSize ScreenType = stFullScreen end";
    catalog->Body = LongBody(240);
    TMVTopic* note = title->Topics()->AddTopic("Note");
    note->Popup = true;
    note->Body = "A short note";
    return title;
}

// A 600 x 460 form holds a 400 x 300 scroll box with a scroll bar attached, and the viewer fills
// the box. `events` records each topic change and hotspot click in order.
struct MedviewTest : ::testing::Test {
    test::AppRig rig;
    TForm form;
    TSXScrollBox* box;
    TSXScrollBar* bar;
    TMedview* viewer;
    std::vector<std::string> events;

    MedviewTest() {
        RegisterDataClasses();
        form.SetBounds(0, 0, 600, 460);
        box = new TSXScrollBox(&form);
        box->SetParent(&form);
        box->SetBounds(20, 20, 400, 300);
        bar = new TSXScrollBar(&form);
        bar->SetParent(&form);
        box->SetSXScrollBar(bar);
        viewer = new TMedview(&form);
        viewer->SetParent(box);
        viewer->SetBounds(0, 0, 400, 300);
        viewer->SetTitle(SampleTitle());
        // Records the id passed in together with TopicIndex() read inside the handler, so
        // "changing 1 1" shows that the index is already the new one when the event fires.
        viewer->OnTopicChanging = [this](TObject*, int id) {
            events.push_back("changing " + std::to_string(id) + " " + std::to_string(viewer->TopicIndex()));
        };
        viewer->OnHotspotClicked = [this](TObject*, int type, int, bool&) { events.push_back("hotspot " + std::to_string(type)); };
        // Showing and pumping before any test runs gives the controls their layout, which
        // HotspotPoint and the pixel checks need.
        form.Show();
        rig.Pump();
    }
    // The centre of a hotspot of the shown topic, on the screen.
    TPoint HotspotPoint(TRichText* text, const std::string& caption) {
        // Hotspots are child controls of the rich text, so this scans its direct children by
        // caption and converts the centre of the match to screen coordinates. On a miss it records
        // a failure and returns a default point.
        for (int i = 0; i < text->ControlCount(); ++i)
            if (auto* h = dynamic_cast<THotspot*>(text->Controls(i)); h && h->Caption() == caption)
                return text->ClientToScreen({h->Left() + h->Width() / 2, h->Top() + h->Height() / 2});
        ADD_FAILURE() << "no hotspot " << caption;
        return {};
    }
    // Pumping after the injected click lets the viewer's handlers run before the test checks
    // `events` or the topic.
    void Click(TPoint p) {
        rig.sys.InjectClick(p.X, p.Y);
        rig.Pump();
    }
};

TEST_F(MedviewTest, TopicsShowByContextStringAndByIndex) {
    viewer->ShowTopic("_1_en_catalog");  // letter case does not matter
    EXPECT_EQ(viewer->TopicIndex(), 1);
    EXPECT_EQ(viewer->TopicData(), "object _1_EN_Catalog: TTopicInfo end;object TScreenSize ScreenType = stFullScreen end");
    // The catalog has no NSR text, so the region is hidden and takes no height.
    EXPECT_FALSE(viewer->NSRText()->Visible());
    EXPECT_EQ(viewer->NSRHeight(), 0.0f);

    viewer->SetTopicIndex(0);
    EXPECT_EQ(viewer->TopicIndex(), 0);
    EXPECT_EQ(viewer->NSRText()->PlainText(), "Contents");
    EXPECT_GT(viewer->NSRHeight(), 0.0f);
    // The scrolling region starts right below the non-scrolling one, at the NSR height cut to an
    // int.
    EXPECT_EQ(viewer->SRText()->Top(), static_cast<int>(viewer->NSRHeight()));
    EXPECT_EQ(events, (std::vector<std::string>{"changing 1 1", "changing 0 0"}));

    // An unknown context string and an index past the last topic (3 with three topics) both throw,
    // and the shown topic stays 0.
    EXPECT_EQ(MessageOf([&] { viewer->ShowTopic("Nowhere"); }), "TMedview.ShowTopic: Topic \"Nowhere\" not found");
    EXPECT_EQ(MessageOf([&] { viewer->SetTopicIndex(3); }), "TMedview.SetTopicIndex: No topic 3");
    EXPECT_EQ(viewer->TopicIndex(), 0);
}

TEST_F(MedviewTest, TopicChangingIsRaisedBeforeTheAssignmentReturns) {
    // As the program's history does: the handler reads the topic being entered.
    std::string dataSeen;
    // The handler reads TopicData() and expects the data of topic 1. It can only get that if the
    // change is applied before the event, and the event runs synchronously inside SetTopicIndex.
    viewer->OnTopicChanging = [&](TObject*, int id) {
        events.push_back("changing " + std::to_string(id));
        dataSeen = viewer->TopicData();
    };
    viewer->SetTopicIndex(1);
    events.push_back("returned");
    EXPECT_EQ(events, (std::vector<std::string>{"changing 1", "returned"}));
    EXPECT_EQ(dataSeen, viewer->Title()->Topic(1)->TopicData);
}

TEST_F(MedviewTest, AJumpHotspotIsFollowedInsideTheViewer) {
    viewer->ShowTopic("_0_MainContents");
    events.clear();
    Click(HotspotPoint(viewer->SRText(), "Catalog"));
    // The hotspot event comes first, then the change to the jump's topic, found by its context
    // string.
    EXPECT_EQ(events, (std::vector<std::string>{"hotspot 1", "changing 1 1"}));
    EXPECT_EQ(viewer->TopicIndex(), 1);

    // A handler that cancels keeps the topic.
    viewer->SetTopicIndex(0);
    // Setting the cancel flag in the hotspot handler stops the jump, so topic 0 stays.
    viewer->OnHotspotClicked = [](TObject*, int, int, bool& cancel) { cancel = true; };
    Click(HotspotPoint(viewer->SRText(), "Catalog"));
    EXPECT_EQ(viewer->TopicIndex(), 0);
}

TEST_F(MedviewTest, AnActionHotspotIsReportedAndFoundAgainByThePointQuery) {
    viewer->ShowTopic("_0_MainContents");
    std::vector<std::string> commands;
    viewer->OnHotspotClicked = [&](TObject*, int type, int, bool&) {
        // Only type 0 hotspots are handled here; the jump type 1 is ignored.
        if (type != 0) return;
        // The program's way: the mouse position in the viewer, less the non-scrolling region.
        TPoint p = viewer->ScreenToClient(Screen()->CursorPos());
        // The point query works in the scrolling region's coordinates, so the NSR height is taken
        // off the viewer's client Y.
        p.Y -= static_cast<int>(std::lround(viewer->NSRHeight()));
        TMVPointInfo info;
        if (MV_GetPointInfo(viewer->lpMVSR(), p, 0, info)) commands.push_back(info.Text);
    };
    Click(HotspotPoint(viewer->SRText(), "Run"));
    EXPECT_EQ(commands, (std::vector<std::string>{"object TQVADemoAct Action = daRunDemoVX end"}));
    // An action hotspot only reports its command; it does not change the topic.
    EXPECT_EQ(viewer->TopicIndex(), 0);

    // Beside the hotspot there is none; a small buffer cuts the text.
    TMVPointInfo info;
    // (2, 2) lies in the welcome text, away from every hotspot, so the query finds nothing.
    EXPECT_FALSE(MV_GetPointInfo(viewer->lpMVSR(), {2, 2}, 0, info));
    const TPoint run = viewer->ScreenToClient(HotspotPoint(viewer->SRText(), "Run"));
    // With room for 6 characters, the command "object TQVADemoAct …" comes back cut to its first
    // six, "object".
    info.BufferCapacity = 6;
    ASSERT_TRUE(MV_GetPointInfo(viewer->lpMVSR(), {run.X, run.Y - int(viewer->NSRHeight())}, 0, info));
    EXPECT_EQ(info.Text, "object");
}

TEST_F(MedviewTest, APopupTopicOpensOverTheTopicInItsColourAndAClickClosesIt) {
    viewer->SetBackColorPopup(kPopupBack);
    viewer->ShowTopic("_0_MainContents");
    events.clear();
    const TPoint note = HotspotPoint(viewer->SRText(), "Note");
    Click(note);
    // A pop-up hotspot raises only the hotspot event, with no topic change, and the main topic
    // stays 0.
    EXPECT_EQ(events, (std::vector<std::string>{"hotspot 1"}));  // no topic change
    ASSERT_TRUE(viewer->PopupShowing());
    EXPECT_EQ(viewer->PopupTopicIndex(), 2);
    EXPECT_EQ(viewer->TopicIndex(), 0);
    EXPECT_EQ(viewer->PopupText()->PlainText(), "A short note");
    // Below its hotspot, in the pop-up colour.
    TRichText* popupText = viewer->PopupText();
    // 4 pixels in from the right and 3 up from the bottom of the pop-up text: inside the pop-up,
    // below the hotspot and clear of its glyphs.
    const TPoint inside = popupText->ClientToScreen({popupText->Width() - 4, popupText->Height() - 3});
    EXPECT_GT(inside.Y, note.Y);
    EXPECT_EQ(rig.Pixel(inside), kPopupBackPixel);

    // A click inside the pop-up closes it.
    Click(inside);
    EXPECT_FALSE(viewer->PopupShowing());
    // A pop-up shown by context string from the program opens too; a topic change ends it.
    viewer->ShowTopic("note");
    EXPECT_TRUE(viewer->PopupShowing());
    viewer->SetTopicIndex(1);
    EXPECT_FALSE(viewer->PopupShowing());
}

TEST_F(MedviewTest, AdjustMediaViewFitsTheViewerToItsTopic) {
    // A topic shorter than the box: exactly the box's size.
    viewer->SetTopicIndex(0);
    // A topic that fits keeps the viewer at the box's 400 x 300, and zero scroll sizes mean
    // nothing inside the viewer overflows.
    EXPECT_EQ(AdjustMediaView(viewer, box, 100), (TPoint{400, 300}));
    EXPECT_EQ(MV_GetScrollSizes(viewer->lpMVSR()), (TPoint{0, 0}));

    // A long one: narrower by the bar, and within half a box above the smallest height that fits.
    viewer->SetTopicIndex(1);
    // For the long topic the width loses the bar's width and the height is set so the topic fits,
    // giving a vertical scroll size of 0.
    const TPoint size = AdjustMediaView(viewer, box, 100);
    EXPECT_TRUE(viewer->Visible());
    EXPECT_EQ(size.X, 400 - bar->Width());
    EXPECT_EQ(MV_GetScrollSizes(viewer->lpMVSR()).Y, 0);
    // Shrinking the viewer to half a box plus one pixel below the returned height must make the
    // topic overflow. This proves the chosen height is less than half a box above the smallest
    // height that fits.
    const int half = box->ClientHeight() / 2;
    viewer->SetHeight(size.Y - half - 1);
    MV_Realize(viewer->lpMVSR(), 0);
    EXPECT_GT(MV_GetScrollSizes(viewer->lpMVSR()).Y, 0) << "more than half a box of void below the topic";

    // A box without a vertical bar leaves the viewer alone.
    box->SetSXScrollBar(nullptr);
    viewer->SetBounds(5, 6, 70, 80);
    EXPECT_EQ(AdjustMediaView(viewer, box, 100), (TPoint{70, 80}));
    EXPECT_EQ(viewer->BoundsRect(), (TRect{5, 6, 75, 86}));
}

TEST_F(MedviewTest, AWidePictureWidensTheViewer) {
    test::VirtualDrives drives;
    drives.MountDrive('E');
    TBitmap wide(700, 20);
    // The bitmap goes onto the mounted E: drive. The title's Folder points there, so the topic's
    // relative name 'wide.bmp' resolves to it.
    wide.SaveToFile("E:\\wide.bmp");
    auto title = std::make_unique<TMVTitle>();
    title->Folder = "E:\\";
    title->Topics()->AddTopic("Wide")->Body = "<!TMVPicture Picture = 'wide.bmp'!>";
    viewer->SetTitle(std::move(title));
    viewer->SetTopicIndex(0);
    const TPoint size = AdjustMediaView(viewer, box, 100);
    // No horizontal overflow means the viewer was made at least as wide as the 700-pixel picture.
    // The upper bound allows at most 54 pixels beyond it.
    EXPECT_EQ(MV_GetScrollSizes(viewer->lpMVSR()).X, 0);
    EXPECT_GE(size.X, 700);
    EXPECT_LE(size.X, 700 + 2 * 12 + 30);
}

TEST_F(MedviewTest, RuntimeFailuresCarryTheirMessages) {
    // The handle is read once, before any case runs, and is reused by the later cases.
    const int32_t handle = viewer->lpMVSR();
    TMVPointInfo info;
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // Each case must throw the given message. The order matters: "no topic yet" and the point
    // query without a topic must run before "no room", because that case shows topic 0.
    const std::vector<Case> cases = {
        {"zero handle", [&] { MV_GetPointInfo(0, {0, 0}, 0, info); }, "ViewProc.MV_GetPointInfo: MV=0"},
        {"no topic yet", [&] { MV_Realize(handle, 0); }, "Error in MV_Realize: \"No topic is shown\""},
        {"point query without a topic", [&] { MV_GetPointInfo(handle, {0, 0}, 0, info); },
         "Error in MV_GetPointInfo: \"No topic is shown\""},
        {"a handle of no viewer", [&] { MV_Realize(viewer->SRText()->Handle() + 1000, 0); }, "Error in loading mvcl14w.dll library"},
        {"no box, no void space", [&] { AdjustMediaView(viewer, nullptr, 0); },
         "AdjustMediaView: (SXScrollBox = nil) and (MaxVoidSpace =< 0)"},
        {"no room", [&] { viewer->SetTopicIndex(0); viewer->SetBounds(0, 0, 0, 0); MV_Realize(handle, 0); },
         "Error in MV_Realize: \"The window has no room to lay the topic out\""},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageOf(c.call), c.message) << c.what;

    // A title that cannot be read leaves the viewer without one: its handle is 0.
    EXPECT_NE(MessageOf([&] { viewer->SetMediaViewTitle("Q:\\none.m14"); }).find("Cannot open title \"Q:\\none.m14\""),
              std::string::npos);
    EXPECT_EQ(viewer->lpMVSR(), 0);
    EXPECT_EQ(viewer->Title(), nullptr);
}

TEST_F(MedviewTest, AShownTopicPaintsItsRegionsWordsAndPicture) {
    test::VirtualDrives drives;
    drives.MountDrive('E');
    TBitmap picture(30, 20);
    picture.Canvas().Brush.Color = 0x0000C0;  // dark red
    picture.Canvas().FillRect({0, 0, 30, 20});
    picture.SaveToFile("E:\\red.bmp");
    auto title = std::make_unique<TMVTitle>();
    title->Folder = "E:\\";
    TMVTopic* topic = title->Topics()->AddTopic("Pic");
    topic->NSR = "Heading";
    topic->Body = "Text <!TMVPicture Picture = 'red.bmp'!>";
    viewer->SetTitle(std::move(title));
    viewer->SetBackColorNSR(kNSRBack);
    viewer->SetBackColorSR(clWhite);
    viewer->SetNSRTextForeColor(clNavy);
    viewer->SetTopicIndex(0);
    // Pumping lets the viewer paint before the framebuffer is read.
    rig.Pump();

    TRichText* nsr = viewer->NSRText();
    TRichText* sr = viewer->SRText();
    // The region's own colour at its corner; the heading's glyphs in the text colour.
    EXPECT_EQ(rig.Pixel(nsr->ClientToScreen({1, 1})), kNSRBackPixel);
    // Counts the pixels in the heading item's box that match 0x000080. More than 10 shows glyphs
    // were drawn in the text colour, not just the background.
    const TParItem* heading = nsr->Items(0);
    int navy = 0;
    for (int y = heading->Top; y < heading->Top + heading->Height; ++y)
        for (int x = heading->Left; x < heading->Right(); ++x)
            if (rig.Pixel(nsr->ClientToScreen({x, y})) == 0x000080) ++navy;
    EXPECT_GT(navy, 10);
    // The body below on white, its word at its place and the picture after it on the same line.
    EXPECT_EQ(rig.Pixel(sr->ClientToScreen({1, 1})), 0xFFFFFFu);
    const TParItem* word = sr->Items(0);
    const TParItem* pic = sr->Items(1);
    // The picture follows the word on the same line, starting 4 pixels past the word's right edge.
    EXPECT_EQ(pic->Left, word->Right() + 4);
    // The word's top plus its height minus its descent is its baseline, and the picture's bottom
    // sits on it.
    EXPECT_EQ(pic->Top + pic->Height, word->Top + word->Height - word->Descent);  // stands on the baseline
    // The 30 x 20 picture is red at its top-left and bottom-right pixels (offsets 0 and 29, 19).
    // Column 30 is already the white background.
    EXPECT_EQ(rig.Pixel(sr->ClientToScreen({pic->Left, pic->Top})), 0xC00000u);
    EXPECT_EQ(rig.Pixel(sr->ClientToScreen({pic->Left + 29, pic->Top + 19})), 0xC00000u);
    EXPECT_EQ(rig.Pixel(sr->ClientToScreen({pic->Left + 30, pic->Top + 19})), 0xFFFFFFu);
}

}  // namespace

namespace {

// A form file puts the viewer inside the scroll box. BackColorPopup 16777215 equals clWhite. Unset
// BackColorNSR reads as clNone, and with no title loaded the handle is 0.
TEST(MedviewFormFileTest, AFormFileNamesTheViewerInsideItsScrollBox) {
    test::AppRig rig;
    RegisterDataClasses();
    TForm form;
    rig.LoadAndShow(form, R"(object Main: TForm
  Left = 0
  Top = 0
  Width = 500
  Height = 400
  object MVScrollBox: TSXScrollBox
    Left = 10
    Top = 10
    Width = 300
    Height = 200
    object Medview: TMedview
      Left = 0
      Top = 0
      Width = 300
      Height = 200
      BackColorSR = clWhite
      BackColorPopup = 16777215
    end
  end
end
)");
    auto* viewer = dynamic_cast<TMedview*>(form.FindComponent("Medview"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Parent(), form.FindComponent("MVScrollBox"));
    EXPECT_EQ(viewer->BackColorSR(), clWhite);
    EXPECT_EQ(viewer->BackColorPopup(), clWhite);
    EXPECT_EQ(viewer->BackColorNSR(), clNone);
    EXPECT_EQ(viewer->lpMVSR(), 0);
}

}  // namespace
