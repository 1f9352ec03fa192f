// The navigation panel on a skinned CD: its tree read from the CD's outline file on every showing,
// the first two levels open unless the file keeps the first entry open, jump entries showing their
// topics in the main window, the caption band moving the window and the skinned border sizing it,
// the close button hiding it, and how it looks.
#include "browsing/navigation_form.h"

#include "app/data_classes.h"
#include "app/presentation_settings.h"
#include "platform/virtual_keys.h"
#include "support/exception_message.h"
#include "support/skinned_cd.h"

#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qva;
using test::MessageOf;

namespace {

constexpr const char* kDataHost = "E/QVA/QVA/QVADemo/";
constexpr int CaptionH = 16;
constexpr int RowH = 13;

std::string Outline(bool firstOpen, const std::string& extra = "") {
    return std::string("object NavigationOutline: TObjectOutline\n"
                       "  object TJumpNode\n"
                       "    Text = 'Contents'\n"
                       "    CtxStr = '_0_MainContents'\n") +
           (firstOpen ? "    Expanded = True\n" : "") +
           "    object TJumpNode\n"
           "      Text = 'Course catalogue'\n"
           "      CtxStr = '_1_EN_Catalog'\n"
           "      object TJumpNode\n"
           "        Text = 'English'\n"
           "        CtxStr = '_1_EN_English'\n"
           "      end\n"
           "    end\n"
           "    object TJumpNode\n"
           "      Text = 'Slide shows'\n"
           "      CtxStr = '_1_EN_SlideShow'\n"
           "    end\n"
           "  end\n"
           "  object TMyNode\n"
           "    Text = 'About'\n"
           "    object TJumpNode\n"
           "      Text = 'Information'\n"
           "      CtxStr = '_1_EN_Info'\n"
           "    end\n"
           "  end\n" +
           extra + "end\n";
}

// The main window as the panel sees it.
struct Main : TTopicNavigator {
    std::vector<std::string> Shown;
    void GoToTopic(const std::string& ctx) override { Shown.push_back(ctx); }
};

struct PanelTest : ::testing::Test {
    PanelTest() {
        ResetSettings();
        Settings().CurrentLanguage = "EN";
        RegisterDataClasses();
        RegisterNavigationFormClasses();
        cd.WriteSkin("Frmbor.bmp", 8, 1, 4, 4, 0x11);
        cd.WriteSkin("CaptionTrubka.bmp", 1, 1, 24, CaptionH, 0x22);
        cd.WriteSkin("BtClose.bmp", 1, 4, 20, 16, 0x33);
        cd.WriteSkin("Nodes.bmp", 3, 1, 12, RowH, 0x44);
        cd.drives.root().MakeDirs(std::string(kDataHost) + "Design/Picts/SBars");
        WriteBar("Carka3.bmp", 16, 4, 0x55);
        WriteBar("Sipky3.bmp", 32, 32, 0x66);
        WriteBar("Palec3.bmp", 16, 20, 0x77);
        WriteOutline(Outline(false));
        SetMainTopicNavigator(&main);
    }
    ~PanelTest() override {
        SetMainTopicNavigator(nullptr);
        FreeNavigationForm();
        ResetSettings();
    }
    // The scroll bar's skins: one flat colour each.
    static void WriteBar(const std::string& name, int width, int height, int tone) {
        TBitmap b(width, height);
        b.Canvas().Brush.Color = RGBColor(0x10, 0x80, static_cast<uint8_t>(tone));
        b.Canvas().FillRect({0, 0, width, height});
        b.SetPixelFormat(pf8bit);
        b.SaveToFile("E:\\QVA\\QVA\\QVADemo\\Design\\Picts\\SBars\\" + name);
    }
    void WriteOutline(const std::string& text) {
        cd.drives.root().WriteFile(std::string(kDataHost) + "EN/navigate/outline.otx", text);
    }
    T_NavigationForm& Open(TPoint at = {300, 200}) {
        T_NavigationForm& panel = NavigationForm();
        panel.SetBounds(at.X, at.Y, panel.Width(), panel.Height());
        panel.Show();
        cd.rig.Pump();
        return panel;
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        TObjectOutline& o = *NavigationForm().NavigationOutline;
        for (int i = 0; i < o.Lines().Count(); ++i) rows.push_back(o.Lines()[i]);
        return rows;
    }
    // A screen point of a row of the outline, x pixels into it.
    TPoint RowPoint(int row, int x) {
        TObjectOutline& o = *NavigationForm().NavigationOutline;
        return o.ClientToScreen({x, row * RowH + RowH / 2});
    }
    void Click(TPoint p) {
        cd.rig.sys.InjectClick(p.X, p.Y);
        cd.rig.Pump();
    }
    void Drag(TPoint from, TPoint to) {
        cd.rig.sys.InjectMouseDown(from.X, from.Y);
        cd.rig.sys.InjectMouseMove(to.X, to.Y, ssLeft);
        cd.rig.sys.InjectMouseUp(to.X, to.Y);
        cd.rig.Pump();
    }

    test::SkinnedCd cd{"Design\\Picts\\Dialog\\", 0x20};
    Main main;
};

TEST_F(PanelTest, ShowsTheFirstTwoLevelsOfTheCdsOutline) {
    T_NavigationForm& panel = Open();
    EXPECT_EQ(panel.Caption(), "QVA presentation");
    EXPECT_EQ(panel.FormStyle(), fsStayOnTop);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Contents", "\tCourse catalogue", "\tSlide shows", "About", "\tInformation"}));
    // The outline fills the client area below the caption band, 5 pixels in.
    TObjectOutline& o = *panel.NavigationOutline;
    EXPECT_EQ(o.Top(), CaptionH + 5);
    EXPECT_EQ(o.Left(), 5);
    EXPECT_EQ(o.Width(), panel.ClientWidth() - 10);
    EXPECT_EQ(panel.CloseBtn->Left(), panel.ClientWidth() - panel.CloseBtn->Width());

    // A file that keeps its first entry open is shown as stored.
    panel.Close();
    WriteOutline(Outline(true));
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Contents", "\tCourse catalogue", "\tSlide shows", "About"}));
    EXPECT_FALSE(o.Items(5)->Expanded());
}

TEST_F(PanelTest, EverySecondOpeningReadsTheTreeAgain) {
    T_NavigationForm& panel = Open();
    panel.NavigationOutline->Items(2)->Expand();
    panel.NavigationOutline->SetSelectedItem(3);
    Click(panel.CloseBtn->ClientToScreen({5, 5}));
    EXPECT_FALSE(panel.Visible());
    WriteOutline(Outline(false, "  object TJumpNode\n    Text = 'New entry'\n    CtxStr = '_1_EN_Demos'\n  end\n"));
    T_NavigationForm& again = Open();
    EXPECT_EQ(&again, &panel);  // kept, not made anew
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Contents", "\tCourse catalogue", "\tSlide shows", "About", "\tInformation",
                                                "New entry"}));
    EXPECT_EQ(again.NavigationOutline->SelectedNode()->Text(), "Contents");
}

TEST_F(PanelTest, JumpEntriesShowTheirTopicsAndIconsOnlyToggle) {
    Open();
    TObjectOutline& o = *NavigationForm().NavigationOutline;
    Click(RowPoint(1, 12 + 20));  // "Course catalogue", its text
    EXPECT_EQ(main.Shown, std::vector<std::string>{"_1_EN_Catalog"});
    Click(RowPoint(1, 12 + 3));  // its icon, one cell in
    EXPECT_TRUE(o.Items(2)->Expanded());
    EXPECT_EQ(main.Shown.size(), 1u);
    Click(RowPoint(4, 20));  // "About" is no jump entry
    EXPECT_EQ(main.Shown.size(), 1u);
    Click(RowPoint(2, 2 * 12 + 20));  // "English", two levels in
    EXPECT_EQ(main.Shown, (std::vector<std::string>{"_1_EN_Catalog", "_1_EN_English"}));
    // The selected entry is drawn white on navy; the others on the panel's blue.
    cd.rig.Pump();
    bool navy = false;
    for (int x = 2 * 12 + 5; x < 2 * 12 + 40; ++x)
        if (cd.rig.Pixel(RowPoint(2, x)) == ColorToPixel(TColor(0x800000))) navy = true;
    EXPECT_TRUE(navy);
    EXPECT_EQ(cd.rig.Pixel(RowPoint(0, o.Width() - 30)), ColorToPixel(TColor(0xF0CAA6)));
}

TEST_F(PanelTest, TabGoesBetweenCloseButtonAndTreeAndEscapeClosesThePanel) {
    T_NavigationForm& panel = Open();
    const auto key = [&](uint16_t k, TShiftState shift = 0) {
        cd.rig.sys.InjectKey(k, shift);
        cd.rig.Pump();
    };
    key(VK_TAB);
    EXPECT_TRUE(panel.CloseBtn->KeyFocused());
    key(VK_TAB);
    EXPECT_TRUE(panel.NavigationOutline->Focused());
    EXPECT_EQ(panel.KeyItem(), nullptr);
    key(VK_TAB);
    ASSERT_TRUE(panel.CloseBtn->KeyFocused());
    key(VK_RETURN);  // as a click of the close button
    EXPECT_FALSE(panel.Visible());

    // Escape, with the tree holding the focus.
    Open();
    panel.NavigationOutline->SetFocus();
    key(VK_ESCAPE);
    EXPECT_FALSE(panel.Visible());
}

TEST_F(PanelTest, TheCaptionBandMovesAndTheBorderSizes) {
    T_NavigationForm& panel = Open({300, 200});
    const int w = panel.Width(), h = panel.Height();
    // The frame is painted from the border skin, the band from its picture.
    EXPECT_EQ(cd.rig.Pixel({301, 201}), cd.CellPixel(0, 0, 0x11));
    EXPECT_EQ(cd.rig.Pixel({300 + w / 2, 201}), cd.CellPixel(0, 4, 0x11));
    EXPECT_EQ(cd.rig.Pixel({300 + 4 + 30, 200 + 4 + 5}), cd.CellPixel(0, 0, 0x22));
    EXPECT_EQ(cd.rig.Pixel(RowPoint(0, 5)), cd.CellPixel(0, 1, 0x44)) << "open entry";
    EXPECT_EQ(cd.rig.Pixel(RowPoint(1, 12 + 5)), cd.CellPixel(0, 0, 0x44)) << "closed entry, one level in";
    EXPECT_EQ(cd.rig.Pixel(RowPoint(2, 12 + 5)), cd.CellPixel(0, 2, 0x44)) << "leaf";

    Drag({300 + 40, 200 + 8}, {300 + 40 + 25, 200 + 8 + 30});
    EXPECT_EQ(panel.Left(), 325);
    EXPECT_EQ(panel.Top(), 230);
    // Pressing on the close button does not move the window.
    const TPoint close = panel.CloseBtn->ClientToScreen({5, 5});
    Drag(close, {close.X + 40, close.Y + 40});
    EXPECT_EQ(panel.Left(), 325);
    // The bottom right corner sizes it, never below 100 x 100.
    Drag({325 + w - 2, 230 + h - 2}, {325 + w + 48, 230 + h + 18});
    EXPECT_EQ(panel.Width(), w + 50);
    EXPECT_EQ(panel.Height(), h + 20);
    EXPECT_EQ(panel.NavigationOutline->Height(), panel.ClientHeight() - CaptionH - 10);
    Drag({325 + w + 48, 230 + h + 18}, {325 + 20, 230 + 20});
    EXPECT_EQ(panel.Width(), T_NavigationForm::kMinSize);
    EXPECT_EQ(panel.Height(), T_NavigationForm::kMinSize);
}

TEST_F(PanelTest, AMissingOutlineFileIsReported) {
    std::filesystem::remove(cd.drives.root().path() / kDataHost / "EN/navigate/outline.otx");
    EXPECT_EQ(MessageOf([&] { Open(); }), "Main Form Default\\navigate\\outline.otx not found");
    EXPECT_FALSE(NavigationForm().NavigationOutline->HasNodes());
}

}  // namespace
