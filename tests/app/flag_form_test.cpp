// The flags dialog on a headless screen, with its skins written as 8-bit BMPs into a CD folder:
// its layout, painting, the language its flags answer, its disabled flags, its caption band and a
// missing skin.
#include "app/flag_form.h"
#include "app/install_language.h"

#include "app/access_data.h"
#include "app/data_classes.h"
#include "app/presentation_settings.h"
#include "framework/framework_classes.h"
#include "runtime/compressed_stream.h"
#include "runtime/context.h"
#include "core/scope_guard.h"
#include "support/skinned_cd.h"
#include "ui/form_resources.h"
#include "platform/virtual_keys.h"
#include "ui/messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qva;

namespace {

// Skin cells of column c have green 3 × c + 1: the flags skin has 21 columns.
struct FlagFormTest : ::testing::Test, test::SkinnedCd {
    // The skins are read from this folder of the CD.
    FlagFormTest() : SkinnedCd("Design\\Picts\\Flags\\", 3) {
        RegisterDataClasses();
        // Settings and the install-failed flag are global. They are reset here and again in the
        // destructor so that a failed or preset answer in one test cannot answer the next.
        ResetSettings();
        SetInstallFailed(false);
    }
    ~FlagFormTest() override {
        SetInstallFailed(false);
        ResetSettings();
    }
    void WriteSkins() {
        // The flags skin has 21 columns by 4 rows of 85 × 61 cells. Each skin gets its own last
        // argument, matched by CellPixel below, so a sampled pixel tells which skin and which cell
        // painted it.
        WriteSkin("SetupVlajkySX4.bmp", 21, 4, 85, 61, 0x40);
        WriteSkin("CaptionText.bmp", 1, 1, 200, 24, 0x80);
        WriteSkin("CaptionTrubka.bmp", 1, 1, 16, 24, 0xC0);
        WriteSkin("BtClose.bmp", 1, 4, 30, 30, 0xE0);
    }
    TPaintedButton* Button(TForm& form, int i) {
        return dynamic_cast<TPaintedButton*>(form.FindComponent("PaintedButton" + std::to_string(i)));
    }
    // The screen point at a control's centre, where clicks are injected and pixels sampled.
    TPoint Middle(TControl* c) { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); }
    // Runs ChooseInstallLanguage, clicking the named controls of the dialog one by one once it is
    // up; a dialog still open after them is cancelled.
    int32_t Choose(std::vector<std::string> clicks) {
        // `next` walks the click list, one click per idle pass while the flag form is active.
        // `dialogs` counts those passes: 1 when the first click ends the dialog, and 0 when the
        // dialog never came up.
        size_t next = 0;
        int idles = 0;
        rig.app.OnIdle = [&](TObject*, bool&) {
            auto* form = dynamic_cast<TFlagForm*>(rig.screen.ActiveForm());
            if (!form) return;
            ++dialogs;
            if (next < clicks.size()) {
                const TPoint p = Middle(dynamic_cast<TControl*>(form->FindComponent(clicks[next++])));
                rig.sys.InjectClick(p.X, p.Y);
            } else if (++idles > 10) {
                form->SetModalResult(mrCancel);
            }
        };
        // The handler captures locals by reference, so it is cleared when Choose returns or
        // throws.
        TScopeExit restore([&] { rig.app.OnIdle = nullptr; });
        return ChooseInstallLanguage();
    }

    int dialogs = 0;
};

}  // namespace

TEST_F(FlagFormTest, TheLayoutIsBuiltInCompressedAndCentredOnTheScreen) {
    const TFormResource* res = FindFormResource("TFlagForm");
    ASSERT_NE(res, nullptr);
    ASSERT_GT(res->Size, 4u);
    // The layout is stored as a form resource that starts with the compressed stream's four-byte
    // signature.
    EXPECT_TRUE(std::equal(res->Data, res->Data + 4, kCompressedSignature));

    WriteSkins();
    TFlagForm form(&rig.app);
    EXPECT_EQ(form.Caption(), "SELECT YOUR NATIVE LANGUAGE");
    EXPECT_EQ(form.ClientWidth(), 554);
    EXPECT_EQ(form.ClientHeight(), 436);
    EXPECT_EQ(form.Color(), PaletteRGB(5, 62, 135));
    EXPECT_EQ(form.BorderIcons(), TBorderIcons{biSystemMenu});
    form.Show();
    // Show centres the form on the 1024 × 768 headless screen.
    EXPECT_EQ(form.Left(), (1024 - form.Width()) / 2);
    EXPECT_EQ(form.Top(), (768 - form.Height()) / 2);

    ASSERT_NE(form.CloseBtn, nullptr);
    EXPECT_EQ(form.CloseBtn->BoundsRect(), Bounds(524, 0, 30, 30));
    // Button i sits at lefts[i % 5], tops[i / 5]; for example, button 7 is at (233, 117). All 23
    // buttons share the flags bitmap, but only the first 21, one per skin column, are visible.
    const int lefts[] = {18, 125, 233, 340, 447}, tops[] = {39, 117, 195, 272, 347};
    for (int i = 0; i <= 22; ++i) {
        SCOPED_TRACE(i);
        TPaintedButton* b = Button(form, i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->BoundsRect(), Bounds(lefts[i % 5], tops[i / 5], 85, 61));
        EXPECT_EQ(b->BitmapArray(), form.Flags);
        EXPECT_EQ(b->Visible(), i < 21);
    }
    EXPECT_EQ(form.Flags->Collumns(), 21);
    EXPECT_EQ(form.Flags->Rows(), 4);
}

TEST_F(FlagFormTest, FlagsCaptionAndBarArePaintedFromTheirSkins) {
    WriteSkins();
    TFlagForm form(&rig.app);
    form.SetUpFlags();
    form.Show();
    rig.Pump();
    // An enabled flag shows row 0 of its own column of the flags skin.
    for (int i : {1, 2, 5, 20}) EXPECT_EQ(rig.Pixel(Middle(Button(form, i))), CellPixel(0, i, 0x40)) << i;
    // Disabled: the second row of their columns.
    EXPECT_EQ(rig.Pixel(Middle(Button(form, 0))), CellPixel(1, 0, 0x40));
    EXPECT_EQ(rig.Pixel(Middle(Button(form, 6))), CellPixel(1, 6, 0x40));
    const TPoint origin = form.ClientToScreen({0, 0});
    auto at = [&](int x, int y) { return rig.Pixel({origin.X + x, origin.Y + y}); };
    EXPECT_EQ(at(5, 5), CellPixel(0, 0, 0x80));     // caption text
    EXPECT_EQ(at(210, 5), CellPixel(0, 0, 0xC0));   // the bar, tiled after it ...
    EXPECT_EQ(at(510, 23), CellPixel(0, 0, 0xC0));  // ... to the close button
    EXPECT_EQ(at(540, 15), CellPixel(0, 0, 0xE0));  // the close button's normal row
    EXPECT_EQ(at(5, 30), ColorToPixel(PaletteRGB(5, 62, 135)));
    EXPECT_EQ(at(300, 430), ColorToPixel(PaletteRGB(5, 62, 135)));
}

TEST_F(FlagFormTest, AFlagClickAnswersItsLanguageAndDisabledFlagsDoNothing) {
    WriteSkins();
    // Clicks on the disabled flags 0 and 6 do nothing, so the third click decides the answer.
    EXPECT_EQ(Choose({"PaintedButton2"}), 1029);  // Czech
    EXPECT_EQ(Choose({"PaintedButton0", "PaintedButton6", "PaintedButton14"}), 1045);  // Arabic, Finnish, Polish
    EXPECT_EQ(Choose({"PaintedButton20"}), 1028);
    EXPECT_FALSE(InstallFailed());

    // Every flag of the table, in order.
    TFlagForm form(&rig.app);
    form.SetUpFlags();
    // Button i shows skin column i and answers through its Tag with kFlagTable[i].LanguageId, and
    // only flags 0 and 6 are disabled.
    for (int i = 0; i < kFlagCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Button(form, i)->Tag(), kFlagTable[static_cast<size_t>(i)].LanguageId);
        EXPECT_EQ(Button(form, i)->BmpArrayColumn(), i);
        EXPECT_EQ(Button(form, i)->Enabled(), i != 0 && i != 6);
    }
}

TEST_F(FlagFormTest, ClosingTheDialogAbandonsTheInstallationForGood) {
    WriteSkins();
    // Closing throws EAbort and marks the installation failed. A later call returns -1 without
    // showing the dialog, since `dialogs` stays at 1.
    EXPECT_THROW(Choose({"CloseBtn"}), EAbort);
    EXPECT_TRUE(InstallFailed());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Choose({"PaintedButton2"}), -1);
    EXPECT_EQ(dialogs, 1);  // not asked again
}

TEST_F(FlagFormTest, KeysPickAFlagAndEscapeClosesTheDialog) {
    WriteSkins();
    // Tab to the first enabled flag and Enter: its language, as its click gives.
    std::string marked;
    rig.app.OnIdle = [&](TObject*, bool&) {
        auto* form = dynamic_cast<TFlagForm*>(rig.screen.ActiveForm());
        // Skips a dialog that is already closing, so no further keys reach it after Enter.
        if (!form || form->ModalResult() != mrNone) return;
        TControl* item = form->KeyItem();
        // Tab moves the key item until it lands on a flag button, then Enter picks that flag. Tab
        // skips the disabled flag 0, so the marked button is PaintedButton1.
        if (item && item->Name().rfind("PaintedButton", 0) == 0) {
            marked = item->Name();
            rig.sys.InjectKey(VK_RETURN);
        } else {
            rig.sys.InjectKey(VK_TAB);
        }
    };
    TScopeExit restore([&] { rig.app.OnIdle = nullptr; });
    const int32_t chosen = ChooseInstallLanguage();
    EXPECT_EQ(marked, "PaintedButton1");  // the first flag is disabled
    EXPECT_EQ(chosen, kFlagTable[1].LanguageId);

    SetInstallFailed(false);
    rig.app.OnIdle = [&](TObject*, bool&) {
        if (auto* form = dynamic_cast<TFlagForm*>(rig.screen.ActiveForm()); form && form->ModalResult() == mrNone)
            rig.sys.InjectKey(VK_ESCAPE);
    };
    // Escape closes the dialog the same way the close button does, and the call throws EAbort.
    EXPECT_THROW(ChooseInstallLanguage(), EAbort);
}

TEST_F(FlagFormTest, AnInstallationLanguageInTheAccessDataIsAnsweredWithoutAsking) {
    TAccessData access;
    // With an installation language in the access data, the call answers it without showing the
    // dialog, so the click on flag 14 is never made.
    access.SXInstallationLanguage = 1029;
    InitBasicSettings(access);
    EXPECT_EQ(Choose({"PaintedButton14"}), 1029);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(FlagFormTest, ThePaintedCaptionBandMovesTheWindow) {
    WriteSkins();
    TFlagForm form(&rig.app);
    form.Show();
    rig.Pump();
    auto hit = [&](int x, int y) {
        const TPoint p = form.ClientToScreen({x, y});
        return form.Perform(WM_NCHITTEST, 0, MakeLParam(p.X, p.Y));
    };
    // Points at y 5 and 19, up to x 524, answer HTCAPTION, so dragging there moves the window.
    // Points at x 525 (the close button) and at y 20 answer HTCLIENT.
    EXPECT_EQ(hit(100, 5), HTCAPTION);
    EXPECT_EQ(hit(524, 19), HTCAPTION);
    EXPECT_EQ(hit(525, 5), HTCLIENT);  // the close button
    EXPECT_EQ(hit(100, 20), HTCLIENT);
    const TPoint from = form.ClientToScreen({100, 5});
    const int left = form.Left(), top = form.Top();
    // A press, a move of (40, 30) and a release on the band shift the form by the same offset.
    rig.sys.InjectMouseDown(from.X, from.Y);
    rig.sys.InjectMouseMove(from.X + 40, from.Y + 30);
    rig.sys.InjectMouseUp(from.X + 40, from.Y + 30);
    rig.Pump();
    EXPECT_EQ(form.Left(), left + 40);
    EXPECT_EQ(form.Top(), top + 30);
}

TEST_F(FlagFormTest, AMissingSkinIsReportedByItsNameAndTheDialogStillWorks) {
    // The flags skin is not written. The failure reaches OnException with the file's full path,
    // and the dialog still opens and answers a click on flag 2.
    WriteSkin("CaptionText.bmp", 1, 1, 200, 24, 0x80);
    WriteSkin("CaptionTrubka.bmp", 1, 1, 16, 24, 0xC0);
    WriteSkin("BtClose.bmp", 1, 4, 30, 30, 0xE0);
    std::vector<std::string> reported;
    rig.app.OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
    EXPECT_EQ(Choose({"PaintedButton2"}), 1029);
    EXPECT_EQ(reported, std::vector<std::string>{
                            "TFileSourcer.AdjustFile: File does not exist - "
                            "E:\\QVA\\QVA\\QVADemo\\Design\\Picts\\Flags\\SetupVlajkySX4.bmp"});
}
