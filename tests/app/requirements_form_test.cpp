// The requirements notice on a headless screen with its skins on a CD: its layout, how it fits a
// message, where it waits between showings, and its OK button.
#include "app/requirements_form.h"

#include "app/program_start.h"
#include "core/scope_guard.h"
#include "platform/virtual_keys.h"
#include "runtime/context.h"
#include "support/skinned_cd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// Skin cells of column c have green 0x10 × c + 1.
struct RequirementsTest : ::testing::Test, test::SkinnedCd {
    // The base fixture writes skins under this dialog folder on the CD. The program classes must
    // be registered before any form of the program is made.
    RequirementsTest() : SkinnedCd("Design\\Picts\\Dialog\\", 0x10) { RegisterProgramClasses(); }
    // The notice is made once and then kept (test 60 gets the same object twice), so each test
    // frees it and the next one starts from a new form.
    ~RequirementsTest() override { FreeRequirementsForm(); }
    void WriteSkins() {
        // The eight frame cells serve the eight frame parts, which the framer reads by index. The
        // button images match the button's 72×29 bounds. 0x40 and 0x80 are the values later passed
        // to CellPixel to recognise each skin's pixels.
        WriteSkin("Frmbor.bmp", 8, 1, 6, 6, 0x40);
        WriteSkin("BtOK.bmp", 1, 4, 72, 29, 0x80);
    }
    // Shows the notice with `text`; once it is up, `whileShown` runs and then OK is clicked (a
    // notice still up after that is closed, and counted).
    void Show(const std::string& text, const std::function<void(TRequiremensForm&)>& whileShown = {}) {
        // done marks that whileShown and the click have run once. idles then counts idle ticks, so
        // a notice the click did not close is ended instead of hanging the modal loop.
        bool done = false;
        int idles = 0;
        // OnIdle fires inside the modal loop of ShowRequirementsMessage, so the test acts on the
        // form from here. Ticks where the active form is not the notice are ignored.
        rig.app.OnIdle = [&](TObject*, bool&) {
            auto* form = dynamic_cast<TRequiremensForm*>(rig.screen.ActiveForm());
            if (!form) return;
            if (!done) {
                done = true;
                // Everything is painted first, so whileShown reads the pixels of a drawn form.
                rig.screen.UpdateAll();
                if (whileShown) whileShown(*form);
                // {36, 14} is the middle of the 72×29 button (72/2 = 36, 29/2 = 14 rounded down),
                // turned into screen coordinates for the injected click.
                const TPoint ok = form->CloseBtn->ClientToScreen({36, 14});
                rig.sys.InjectClick(ok.X, ok.Y);
            } else if (++idles > 10) {
                ++leftOpen;
                // Setting a modal result ends the modal loop, so ShowRequirementsMessage returns.
                form->SetModalResult(mrOk);
            }
        };
        // OnIdle is restored even if the showing throws, because the handler captures this call's
        // locals by reference.
        TScopeExit restore([&] { rig.app.OnIdle = nullptr; });
        ShowRequirementsMessage(text);
    }

    int leftOpen = 0;
};

}  // namespace

TEST_F(RequirementsTest, TheFormWaitsOffScreenWithItsDesignedLayout) {
    WriteSkins();
    TRequiremensForm& form = GetRequirementsForm();
    EXPECT_EQ(&form, &GetRequirementsForm());  // made once
    // -9999 is where the form waits between showings; test 102 checks that it goes back there
    // after closing.
    EXPECT_EQ(form.Left(), -9999);
    EXPECT_EQ(form.ClientWidth(), 337);
    EXPECT_EQ(form.ClientHeight(), 196);
    EXPECT_EQ(form.Color(), clNavy);
    EXPECT_TRUE(form.BorderIcons().Empty());
    ASSERT_NE(form.MsgLabel, nullptr);
    EXPECT_EQ(form.MsgLabel->Left(), 22);
    EXPECT_EQ(form.MsgLabel->Top(), 18);
    EXPECT_EQ(form.MsgLabel->Font().Color(), clWhite);
    EXPECT_EQ(form.MsgLabel->Font().Height(), -19);
    EXPECT_TRUE(form.MsgLabel->Transparent());
    ASSERT_NE(form.CloseBtn, nullptr);
    EXPECT_EQ(form.CloseBtn->BoundsRect(), Bounds(128, 154, 72, 29));
    EXPECT_EQ(form.CloseBtn->Caption(), "OK");
    EXPECT_EQ(form.Framer1->Align(), alClient);
    // Each frame part takes the cell of its own index from the one bitmap array NCFramerBA.
    for (int part = 0; part < 8; ++part) {
        EXPECT_EQ(form.Framer1->Source(static_cast<TFramePart>(part))->Idx(), part);
        EXPECT_EQ(form.Framer1->Source(static_cast<TFramePart>(part))->BmpArray(), form.NCFramerBA);
    }
}

TEST_F(RequirementsTest, AShortMessageGetsAFiftyPixelLabelAndTheButtonBelowIt) {
    WriteSkins();
    TRect shownAt;
    std::string caption;
    Show("Short", [&](TRequiremensForm& form) {
        shownAt = form.BoundsRect();
        caption = form.MsgLabel->Caption();
    });
    TRequiremensForm& form = GetRequirementsForm();
    // The caption gets a trailing space, so "Short" becomes "Short ".
    EXPECT_EQ(caption, "Short ");
    EXPECT_TRUE(form.MsgLabel->WordWrap());
    EXPECT_LE(form.MsgLabel->Width(), 337 - 22);  // wrapped at the client width, then fitted to the text
    // Even a one-line message gets a 50-pixel label, so the client height is 18 + 50 + 29 + 20 =
    // 117: label top, label, button height and bottom margin.
    EXPECT_EQ(form.MsgLabel->Height(), 50);
    EXPECT_EQ(form.ClientHeight(), 18 + 50 + 29 + 20);
    // The button sits 15 pixels above the bottom edge: 117 − 29 − 15 = 73.
    EXPECT_EQ(form.CloseBtn->Top(), form.ClientHeight() - 29 - 15);
    // Centred with the height it had before it fitted the message.
    EXPECT_EQ(shownAt.Left, (1024 - 337) / 2);
    // The first showing centres on the 1024×768 screen with the designed height: left (1024 −
    // 337)/2 = 343, top (768 − 196)/2 = 286.
    EXPECT_EQ(shownAt.Top, (768 - 196) / 2);
    EXPECT_EQ(leftOpen, 0);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.Left(), -9999);

    // Again: centred again, now with the fitted height.
    Show("Short", [&](TRequiremensForm& f) { shownAt = f.BoundsRect(); });
    EXPECT_EQ(shownAt.Left, (1024 - 337) / 2);
    // The second showing uses the fitted height: top (768 − 117)/2 = 325 in integer division.
    EXPECT_EQ(shownAt.Top, (768 - (18 + 50 + 29 + 20)) / 2);
    EXPECT_EQ(leftOpen, 0);
}

TEST_F(RequirementsTest, ALongMessageWrapsAndTheFrameAndButtonArePaintedFromTheSkins) {
    WriteSkins();
    // Each \r breaks a line, and \r\r leaves one line empty.
    const std::string text =
        "This application requires at least \r800x600, 256 colors resolution.\r\rPlease set the required "
        "resolution\rand start the application again.";
    int whitePixels = 0;
    uint32_t corner = 0, button = 0, inside = 0;
    Show(text, [&](TRequiremensForm& form) {
        const TPoint o = form.ClientToScreen({0, 0});
        corner = rig.Pixel(o);
        button = rig.Pixel(form.CloseBtn->ClientToScreen({2, 2}));
        inside = rig.Pixel({o.X + 15, o.Y + 15});
        const TRect label = form.MsgLabel->BoundsRect();
        for (int y = label.Top; y < label.Bottom; ++y)
            for (int x = label.Left; x < label.Right; ++x)
                if (rig.Pixel({o.X + x, o.Y + y}) == ColorToPixel(clWhite)) ++whitePixels;
    });
    TRequiremensForm& form = GetRequirementsForm();
    EXPECT_GT(form.MsgLabel->Height(), 5 * 19);  // five lines, one of them empty
    // The label grows with the text, and the client height follows the same sum of 18 + label + 29
    // + 20 as for the short message.
    EXPECT_EQ(form.ClientHeight(), 18 + form.MsgLabel->Height() + 29 + 20);
    // The pixel at the client origin is the first cell of Frmbor.bmp, and the pixel at (2, 2) on
    // the button is the first cell of BtOK.bmp.
    EXPECT_EQ(corner, CellPixel(0, 0, 0x40));
    EXPECT_EQ(button, CellPixel(0, 0, 0x80));
    // 15 pixels in from the corner lies past the 6-pixel frame cells, on the navy form colour.
    EXPECT_EQ(inside, ColorToPixel(clNavy));
    // White pixels are counted only inside the label's bounds; more than 200 shows that the text
    // was drawn.
    EXPECT_GT(whitePixels, 200);
    EXPECT_EQ(leftOpen, 0);
}

TEST_F(RequirementsTest, EscapeClosesTheNoticeAsItsButtonDoes) {
    WriteSkins();
    rig.app.OnIdle = [&](TObject*, bool&) {
        // Escape is sent only while no modal result is set, so leftOpen here counts the keys sent.
        if (auto* form = dynamic_cast<TRequiremensForm*>(rig.screen.ActiveForm()); form && form->ModalResult() == mrNone) {
            rig.sys.InjectKey(VK_ESCAPE);
            ++leftOpen;
        }
    };
    TScopeExit restore([&] { rig.app.OnIdle = nullptr; });
    ShowRequirementsMessage("Not on this CD");
    EXPECT_EQ(leftOpen, 1);  // one key closed it
    EXPECT_FALSE(GetRequirementsForm().Visible());
}

TEST_F(RequirementsTest, AMissingSkinIsReportedAndTheNoticeStillCloses) {
    std::vector<std::string> reported;
    // Missing skins raise exceptions that reach OnException rather than stopping the showing;
    // reported keeps their messages in order.
    rig.app.OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
    // WriteSkins is not called, so both skin files are absent. Show still clicks OK, and leftOpen
    // staying 0 proves the unskinned button still closes the notice.
    Show("Not on this CD");
    EXPECT_EQ(reported, (std::vector<std::string>{
                            "TFileSourcer.AdjustFile: File does not exist - E:\\QVA\\QVA\\QVADemo\\Design\\Picts\\Dialog\\Frmbor.bmp",
                            "TFileSourcer.AdjustFile: File does not exist - E:\\QVA\\QVA\\QVADemo\\Design\\Picts\\Dialog\\BtOK.bmp"}));
    EXPECT_EQ(leftOpen, 0);
}
