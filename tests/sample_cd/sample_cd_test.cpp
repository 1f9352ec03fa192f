// The generated sample CD read by the program: every form file through the form reader with every
// skin it names, and the home address shown through the jump dispatcher: the skinned root form
// from "Default", the home form of the interface language in its hook window, a course card that
// a click selects.
#include "sample_cd/sample_cd_rig.h"

#include "app/flag_form.h"
#include "app/hidden_form.h"
#include "app/languages.h"
#include "app/requirements_form.h"
#include "app/presentation_settings.h"
#include "core/class_registry.h"
#include "core/paths.h"
#include "core/strings.h"
#include "framework/bmp_array.h"
#include "framework/painted_controls.h"
#include "framework/read_form_obj.h"
#include "framework/sx_form.h"
#include "navigation/address.h"
#include "navigation/jump_dispatcher.h"
#include "runtime/context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace qva::test {
namespace {

namespace fs = std::filesystem;

// Form files below the data folder, as the program names them ("EN\Home\HomeF.dfm").
std::vector<std::string> FormFiles() {
    const fs::path data = SampleCdFolder() / "QVA" / "QVA" / "QVADemo";
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file() && SameText(entry.path().extension().string(), ".dfm")) {
            std::string name = entry.path().lexically_relative(data).string();
            std::replace(name.begin(), name.end(), '/', '\\');
            names.push_back(name);
        }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SampleCd, EveryFormFileReadsWithEverySkinItNames) {
    SampleCdRig cd;
    const std::vector<std::string> names = FormFiles();
    // The root form lives only in "Default", each language has its home form.
    EXPECT_EQ(names, (std::vector<std::string>{"CZ\\Home\\HomeF.dfm", "Default\\Main\\DemoMain.dfm", "EN\\Home\\HomeF.dfm"}));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TForm* form = CreateFormFromFile(name, &cd.rig.app);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(dynamic_cast<TSXForm*>(form));
        for (int i = 0; i < form->ComponentCount(); ++i) {
            TComponent* c = form->Components(i);
            if (auto* array = dynamic_cast<TBmpArray*>(c); array && !array->FileName().empty()) {
                EXPECT_FALSE(array->IsEmpty()) << c->Name();
            }
            if (auto* switcher = dynamic_cast<TCustomSwitcher*>(c)) {
                EXPECT_FALSE(switcher->Array().IsEmpty()) << c->Name();
            }
        }
        delete form;
    }
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});
    EXPECT_EQ(cd.services.FatalErrors, std::vector<std::string>{});
}

using namespace home;

uint32_t At(SampleCdRig& cd, TPoint p) { return cd.Pixel(p.X, p.Y); }
uint32_t CardBorderPixel(SampleCdRig& cd, int card) { return At(cd, CardBorder(card)); }

struct HomeCase {
    const char* Language;
    const char* HomeFile;
};

class SampleCdHome : public ::testing::TestWithParam<HomeCase> {};

TEST_P(SampleCdHome, ShowsTheSkinnedRootFormWithTheHomeFormAndAClickChoosesACourse) {
    SampleCdRig cd;
    Settings().CurrentLanguage = GetParam().Language;
    // The hidden main window makes the first jump when it shows.
    cd.rig.app.CreateForm<TDemoHiddenForm>();
    cd.Settle();
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});

    TSXForm* root = nullptr;
    for (int i = 0; i < cd.rig.screen.FormCount(); ++i)
        if (auto* f = dynamic_cast<TSXForm*>(cd.rig.screen.Forms(i)); f && SameText(f->Name(), "DemoMain")) root = f;
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->Visible());
    auto* hook = dynamic_cast<TAbstrHookWindow*>(root->FindComponent("MainHook"));
    ASSERT_NE(hook, nullptr);
    ASSERT_NE(hook->HostedForm(), nullptr);
    EXPECT_EQ(hook->HostedForm()->Name(), "HomeForm");
    EXPECT_EQ(GetDataFile(df_HomeForm, true), GetParam().HomeFile);

    // The banner and its gold line, drawn by the generator into the root form's background.
    EXPECT_TRUE(Near(At(cd, kBannerPoint), kBanner)) << std::hex << At(cd, kBannerPoint);
    EXPECT_TRUE(Near(At(cd, kGoldLinePoint), kGold));
    // The home form's welcome banner starts with a gold bar; behind it lies the root's panel.
    EXPECT_TRUE(Near(cd.Pixel(kHomeLeft + 42, kHomeTop + 60), kGold));
    EXPECT_TRUE(Near(At(cd, kPanelPoint), kPanel));
    // The first course is chosen; a click on the second chooses it instead.
    EXPECT_TRUE(Near(CardBorderPixel(cd, 0), kChosen)) << std::hex << CardBorderPixel(cd, 0);
    EXPECT_TRUE(Near(CardBorderPixel(cd, 1), kPlain)) << std::hex << CardBorderPixel(cd, 1);
    cd.rig.sys.InjectClick(CardMiddle(1).X, CardMiddle(1).Y);
    cd.Settle();
    EXPECT_TRUE(Near(CardBorderPixel(cd, 0), kPlain)) << std::hex << CardBorderPixel(cd, 0);
    EXPECT_TRUE(Near(CardBorderPixel(cd, 1), kChosen)) << std::hex << CardBorderPixel(cd, 1);
    // The root form's Home button jumps to the home address again; the home form bound to the same
    // item stays as it is.
    TSXForm* home = hook->HostedForm();
    TAppDispecer& dispatcher = *DemoHiddenForm()->AppDispecer;
    int expansions = 0;
    dispatcher.OnExpandAddr = [&, expand = dispatcher.OnExpandAddr](TAddress* a) {
        ++expansions;
        expand(a);
    };
    cd.rig.sys.InjectClick(kRootLeft + 716 + 28, kRootTop + 24 + 20);
    cd.Settle();
    EXPECT_EQ(expansions, 1);
    EXPECT_EQ(hook->HostedForm(), home);
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Languages, SampleCdHome,
                         ::testing::Values(HomeCase{"EN", "EN\\Home\\HomeF.dfm"}, HomeCase{"CZ", "CZ\\Home\\HomeF.dfm"}),
                         [](const auto& info) { return std::string(info.param.Language); });

bool Grey(uint32_t pixel) { return (pixel >> 16 & 0xFF) == (pixel >> 8 & 0xFF) && (pixel >> 8 & 0xFF) == (pixel & 0xFF); }

TEST(SampleCd, TheFlagsDialogAndTheNoticeFindTheirSkins) {
    SampleCdRig cd;
    TFlagForm flags(&cd.rig.app);
    flags.SetUpFlags();
    flags.Show();
    cd.Settle();
    auto at = [&](TControl& form, int x, int y) {
        const TPoint p = form.ClientToScreen({x, y});
        return cd.Pixel(p.X, p.Y);
    };
    // The caption bar's text starts white on blue; the bar goes on to the close button.
    EXPECT_FALSE(Grey(at(flags, 4, 15)));
    EXPECT_TRUE(Near(at(flags, 500, 0), 0x3C78C8, 10)) << std::hex << at(flags, 500, 0);
    // Czech (button 2 at 233, 39): white above, red below, the blue wedge at the hoist; the
    // disabled Arabic flag (button 0 at 18, 39) is washed out to grey.
    EXPECT_TRUE(Near(at(flags, 233 + 60, 39 + 14), 0xFFFFFF));
    EXPECT_TRUE(Near(at(flags, 233 + 60, 39 + 44), 0xD7141A));
    EXPECT_TRUE(Near(at(flags, 233 + 8, 39 + 29), 0x11457E));
    EXPECT_TRUE(Grey(at(flags, 18 + 20, 39 + 20))) << std::hex << at(flags, 18 + 20, 39 + 20);
    flags.Hide();

    // The notice is made while the data root is still the CD's root, as start-up refuses a display.
    GetContext().SetServerPath(ExtractFilePath(cd.command.ProgramFile));
    TRequiremensForm& notice = GetRequirementsForm();
    notice.SetBounds(100, 100, notice.Width(), notice.Height());  // it waits off the screen
    notice.Show();
    cd.Settle();
    EXPECT_TRUE(Near(at(notice, notice.ClientWidth() / 2, 6), 0xE8B84A)) << std::hex << at(notice, notice.ClientWidth() / 2, 6);
    EXPECT_TRUE(Near(at(*notice.CloseBtn, 6, 14), 0xE8B84A)) << std::hex << at(*notice.CloseBtn, 6, 14);
    FreeRequirementsForm();
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});
}

}  // namespace
}  // namespace qva::test
