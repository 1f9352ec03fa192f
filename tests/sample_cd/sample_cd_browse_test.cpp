// Browsing the sample CD in the program, from the hidden window's first jump on: the compass opens
// the navigation panel with the CD's catalogue outline and an entry shows its topic in the main
// window; a hotspot action the edition's access data refuses shows its notice and changes nothing;
// a pop-up topic opens over its page and closes. Each step is checked by the state of the windows
// and by the pixels of the composed screen at virtual times.
#include "sample_cd/sample_cd_rig.h"

#include "app/access_data.h"
#include "app/hidden_form.h"
#include "app/presentation_settings.h"
#include "app/requirements_form.h"
#include "browsing/demo_main.h"
#include "browsing/mv_hotspot.h"
#include "browsing/navigation_form.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "media/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qva::test {
namespace {

using namespace mainwin;

struct SampleCdBrowse : ::testing::Test {
    SampleCdBrowse() {
        window = cd.ShowMainWindow();
    }
    ~SampleCdBrowse() override { FreeNavigationForm(); }

    uint32_t At(TPoint p) const { return cd.Pixel(p.X, p.Y); }
    void Click(TPoint p) {
        cd.rig.sys.InjectClick(p.X, p.Y);
        cd.Settle();
    }
    void Click(TControl& control) { Click(control.ClientToScreen({control.Width() / 2, control.Height() / 2})); }
    // The hotspot of the shown topic with that caption, on the screen.
    THotspot* Hotspot(const std::string& caption) {
        for (TRichText* text : {window->Medview->NSRText(), window->Medview->SRText()})
            for (int i = 0; text && i < text->ControlCount(); ++i)
                if (auto* h = dynamic_cast<THotspot*>(text->Controls(i)); h && h->Caption() == caption) return h;
        ADD_FAILURE() << "no hotspot '" << caption << "' on " << window->CurrentTopicName;
        return nullptr;
    }
    std::string Shown() const { return window->Medview->Title()->Topic(window->Medview->TopicIndex())->Context; }

    SampleCdRig cd;
    T_DemoMain* window = nullptr;
};

TEST_F(SampleCdBrowse, TheCompassOpensTheCatalogueOutlineAndAnEntryShowsItsTopic) {
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->CurrentTopicName, kStartTopic);
    // The compass lies on the navigation strip left of the viewer.
    const TPoint compass = window->CompasLabel->ClientToScreen({window->CompasLabel->Width() / 2, window->CompasLabel->Height() / 2});
    EXPECT_NEAR(compass.X, 164, 24);
    EXPECT_NEAR(compass.Y, 234, 24);
    Click(compass);
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});
    T_NavigationForm& panel = NavigationForm();
    ASSERT_TRUE(panel.Visible());
    EXPECT_EQ(panel.Left(), kPanelLeft);
    EXPECT_EQ(panel.Top(), kPanelTop + 80);

    // The CD's tree, first two levels open.
    TObjectOutline& outline = *panel.NavigationOutline;
    std::vector<std::string> rows;
    for (int row = 0; row < outline.RowCount(); ++row) rows.push_back(outline.VisibleNode(row)->Text());
    EXPECT_EQ(rows, (std::vector<std::string>{"Contents", "Course catalogue", "Slide shows", "Demo versions",
                                              "About this CD", "Information"}));
    // On screen: the rows in the panel's light blue, the current entry's text on navy.
    auto textStart = [&](int row) {
        TDrawOutlineInfo info;
        EXPECT_TRUE(outline.GetDrawInfo(outline.VisibleNode(row), info));
        return outline.ClientToScreen({info.TextLeft + 1, row * outline.DefaultRowHeight() + 2});
    };
    const TPoint rowBack = outline.ClientToScreen({outline.ClientWidth() - 6, 4 * outline.DefaultRowHeight() + 6});
    EXPECT_TRUE(Near(At(rowBack), 0xA6CAF0)) << std::hex << At(rowBack);
    EXPECT_TRUE(Near(At(textStart(0)), 0x000080, 10)) << std::hex << At(textStart(0));
    EXPECT_TRUE(Near(At(textStart(1)), 0xA6CAF0)) << std::hex << At(textStart(1));

    // A click on "Course catalogue" shows the catalogue in the main window; the panel stays, with
    // the entry current.
    const TPoint entry = outline.ClientToScreen({60, outline.DefaultRowHeight() + outline.DefaultRowHeight() / 2});
    const uint32_t productIndexBefore = At(ButtonFace(tb_ProductIndex));
    Click(entry);
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});
    EXPECT_EQ(window->CurrentTopicName, kCatalogTopic);
    EXPECT_EQ(Shown(), kCatalogTopic);
    EXPECT_TRUE(panel.Visible());
    EXPECT_TRUE(Near(At(textStart(1)), 0x000080, 10)) << std::hex << At(textStart(1));
    EXPECT_TRUE(Near(At(textStart(0)), 0xA6CAF0)) << std::hex << At(textStart(0));
    // Back is offered now, and the product index button rests on its own page.
    EXPECT_TRUE(Near(At(ButtonFace(tb_Back)), kFaceNormal)) << std::hex << At(ButtonFace(tb_Back));
    EXPECT_NE(At(ButtonFace(tb_ProductIndex)), productIndexBefore);

    // Back returns to the contents; the panel's close button hides it.
    Click(ButtonMiddle(tb_Back));
    EXPECT_EQ(window->CurrentTopicName, kStartTopic);
    Click(*panel.CloseBtn);
    EXPECT_FALSE(panel.Visible());
}

TEST_F(SampleCdBrowse, AnActionTheAccessDataRefusesShowsItsNoticeAndChangesNothing) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(AccessData(), nullptr);
    Click(ButtonMiddle(tb_DemoVersions));
    ASSERT_EQ(window->CurrentTopicName, kDemosTopic);
    // What the notice shows while it is up, read at the first idle moment of its modal loop.
    std::vector<std::string> notices;
    uint32_t noticeBand = 0;
    bool noticeOnTop = false;
    cd.rig.app.OnIdle = [&](TObject*, bool& done) {
        auto* notice = dynamic_cast<TRequiremensForm*>(cd.rig.screen.ActiveForm());
        if (!notice || notice->ModalResult() != mrNone) return;
        cd.rig.Pump();
        notices.push_back(Trim(notice->MsgLabel->Caption()));
        noticeBand = At(notice->ClientToScreen({notice->ClientWidth() / 2, 6}));
        noticeOnTop = notice->Left() > 0;
        // Closed by its own button, as the user closes it.
        const TPoint close = notice->CloseBtn->ClientToScreen({notice->CloseBtn->Width() / 2, notice->CloseBtn->Height() / 2});
        cd.rig.sys.InjectClick(close.X, close.Y);
        done = false;
    };
    TScopeExit noAnswers([&] { cd.rig.app.OnIdle = nullptr; });
    // The CD's access data leaves the level demos out, a hotspot may say by its command that its
    // action is not on this CD, and an edition without demos refuses the test preparation too.
    const bool suppressed = AccessData()->SuppressDemos;
    TScopeExit restore([&] { AccessData()->SuppressDemos = suppressed; });
    const struct {
        const char* Hotspot;
        bool SuppressDemos;
        const char* Notice;
    } cases[] = {
        {"Level 1", false, "Not on this CD"},
        {"Business English (coming soon)", false, "Action not available on this CD"},
        {"Test preparation", true, "Not on this CD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hotspot);
        notices.clear();
        noticeOnTop = false;
        AccessData()->SuppressDemos = c.SuppressDemos;
        THotspot* hotspot = Hotspot(c.Hotspot);
        ASSERT_NE(hotspot, nullptr);
        Click(*hotspot);
        EXPECT_EQ(notices, std::vector<std::string>{c.Notice});
        EXPECT_TRUE(noticeOnTop);
        EXPECT_TRUE(Near(noticeBand, 0xE8B84A)) << std::hex << noticeBand;
        // Nothing started, the page stays, the notice went off the screen and no hourglass is left.
        EXPECT_EQ(window->CurrentTopicName, kDemosTopic);
        EXPECT_LT(GetRequirementsForm().Left(), 0);
        EXPECT_NE(cd.rig.screen.Cursor(), crHourGlass);
    }
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});
}

TEST_F(SampleCdBrowse, APopupTopicOpensOverItsPageAndAClickClosesIt) {
    ASSERT_NE(window, nullptr);
    THotspot* note = Hotspot("What is a level?");
    ASSERT_NE(note, nullptr);
    // The page as it was before, hotspot and all.
    std::vector<uint32_t> page;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) page.push_back(cd.Pixel(x, y));
    Click(*note);
    TMedview& viewer = *window->Medview;
    ASSERT_TRUE(viewer.PopupShowing());
    EXPECT_EQ(viewer.Title()->Topic(viewer.PopupTopicIndex())->Context, "LevelNote");
    // The page underneath stays, with no new history entry.
    EXPECT_EQ(window->CurrentTopicName, kStartTopic);
    EXPECT_EQ(Shown(), kStartTopic);
    EXPECT_TRUE(Near(At(ButtonFace(tb_Back)), kFaceDisabled)) << std::hex << At(ButtonFace(tb_Back));
    // The pop-up lies under its hotspot, in white over the page (the flags it covers are gone), and
    // the page comes back as it was when it closes.
    TRichText* popup = viewer.PopupText();
    ASSERT_NE(popup, nullptr);
    const TPoint topLeft = popup->ClientToScreen({0, 0});
    const TRect area{topLeft.X, topLeft.Y, topLeft.X + popup->Width(), topLeft.Y + popup->Height()};
    EXPECT_GT(area.Top, note->ClientToScreen({0, 0}).Y);
    int covered = 0;
    for (int y = area.Top + 2; y < area.Bottom - 2; ++y)
        for (int x = area.Left + 2; x < area.Right - 2; ++x)
            if (!Near(page[y * 1024 + x], 0xFFFFFF, 30) && At({x, y}) == 0xFFFFFF) ++covered;
    EXPECT_GT(covered, 500);
    EXPECT_NE(popup->PlainText().find("A level is a complete course"), std::string::npos);

    Click({area.Right - 4, area.Bottom - 4});
    EXPECT_FALSE(viewer.PopupShowing());
    int changed = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) changed += At({x, y}) != page[y * 1024 + x];
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(window->CurrentTopicName, kStartTopic);
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});
}

}  // namespace
}  // namespace qva::test
