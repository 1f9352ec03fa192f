// The generated sample CD read by the program: every form file through the form reader with every
// skin it names, and the home address shown through the jump dispatcher: the main window from the
// CD's form file with the start topic of the title, the series logo of the interface language, and
// a jump hotspot followed there and back.
#include "sample_cd/sample_cd_rig.h"

#include "app/flag_form.h"
#include "app/hidden_form.h"
#include "app/languages.h"
#include "app/requirements_form.h"
#include "app/presentation_settings.h"
#include "browsing/demo_main.h"
#include "browsing/navigation_form.h"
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
    // The main window's, the topic's and the product index's forms live only in "Default", each
    // language has its home form and its title index.
    EXPECT_EQ(names, (std::vector<std::string>{"CZ\\Home\\HomeF.dfm", "CZ\\TitlIdx\\TitlIdx.dfm", "Default\\Main\\DemoMain.dfm",
                                               "Default\\MedView\\MVF.dfm", "Default\\Present\\PresentF.dfm",
                                               "Default\\ProdIdx\\ProdIdx.dfm", "EN\\Home\\HomeF.dfm",
                                               "EN\\TitlIdx\\TitlIdx.dfm"}));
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

using namespace mainwin;

uint32_t At(SampleCdRig& cd, TPoint p) { return cd.Pixel(p.X, p.Y); }

// A point of the title index button's face, below the compass on the left panel.
constexpr TPoint kTitleIndexFace{kPanelLeft + 15 + 8, kPanelTop + 80 + 150 + 32};

class SampleCdMain : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleCdMain, ShowsTheStartTopicInTheSkinnedMainWindowAndFollowsAJumpThereAndBack) {
    SampleCdRig cd;
    const std::string language = GetParam();
    Settings().CurrentLanguage = language;
    // The hidden main window makes the first jump when it shows; the main window comes on screen
    // at its first timer tick.
    cd.rig.app.CreateForm<TDemoHiddenForm>();
    cd.Settle();
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});

    T_DemoMain* window = MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(dynamic_cast<TDemoMainForm*>(window));
    EXPECT_EQ(window->Name(), "DemoMain");
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->Left(), 0);
    EXPECT_EQ(window->CurrentTopicName, "_0_MainContents");
    EXPECT_EQ(window->StellixSeriesTitle->BAFileName(), language + "\\BMP\\SX_Logo.bmp");
    EXPECT_FALSE(window->StellixSeriesTitle->Array().IsEmpty());
    // Nothing to go back to, and home already.
    EXPECT_TRUE(Near(At(cd, ButtonFace(tb_Back)), kFaceDisabled)) << std::hex << At(cd, ButtonFace(tb_Back));
    EXPECT_TRUE(Near(At(cd, ButtonFace(tb_Home)), kFaceDisabled));
    EXPECT_TRUE(Near(At(cd, ButtonFace(tb_Exit)), kFaceNormal)) << std::hex << At(cd, ButtonFace(tb_Exit));

    const TPoint jump = FirstJumpHotspot(*window);
    cd.rig.sys.InjectClick(jump.X, jump.Y);
    cd.Settle();
    const std::string target = window->CurrentTopicName;
    EXPECT_NE(target, "_0_MainContents");
    EXPECT_TRUE(Near(At(cd, ButtonFace(tb_Back)), kFaceNormal));
    EXPECT_TRUE(Near(At(cd, ButtonFace(tb_Home)), kFaceNormal));
    cd.rig.sys.InjectClick(ButtonMiddle(tb_Back).X, ButtonMiddle(tb_Back).Y);
    cd.Settle();
    EXPECT_EQ(window->CurrentTopicName, "_0_MainContents");
    EXPECT_TRUE(Near(At(cd, ButtonFace(tb_Forward)), kFaceNormal));
    cd.rig.sys.InjectClick(ButtonMiddle(tb_Forward).X, ButtonMiddle(tb_Forward).Y);
    cd.Settle();
    EXPECT_EQ(window->CurrentTopicName, target);
    // The presentations button jumps to its named address as well: the main window stays, and shows
    // the slide-show page.
    cd.rig.sys.InjectClick(ButtonMiddle(tb_Presentations).X, ButtonMiddle(tb_Presentations).Y);
    cd.Settle();
    EXPECT_EQ(MainWindow(), window);
    EXPECT_EQ(window->CurrentTopicName, "_1_EN_SlideShow");
    // So do the product index button, Home (the start topic as a topic address) and the title index
    // button below the compass, which opens the outline of the topics; each address finds its form
    // in the language's folder or in "Default".
    cd.rig.sys.InjectClick(ButtonMiddle(tb_ProductIndex).X, ButtonMiddle(tb_ProductIndex).Y);
    cd.Settle();
    EXPECT_EQ(window->CurrentTopicName, "_1_EN_Catalog");
    cd.rig.sys.InjectClick(ButtonMiddle(tb_Home).X, ButtonMiddle(tb_Home).Y);
    cd.Settle();
    EXPECT_EQ(window->CurrentTopicName, "_0_MainContents");
    EXPECT_TRUE(Near(At(cd, kTitleIndexFace), kFaceNormal)) << std::hex << At(cd, kTitleIndexFace);
    cd.rig.sys.InjectClick(kTitleIndexFace.X, kTitleIndexFace.Y);
    cd.Settle();
    EXPECT_TRUE(NavigationForm().Visible());
    EXPECT_EQ(MainWindow(), window);
    EXPECT_EQ(cd.services.Exceptions, std::vector<std::string>{});
    FreeNavigationForm();
}

INSTANTIATE_TEST_SUITE_P(Languages, SampleCdMain, ::testing::Values("EN", "CZ"),
                         [](const auto& info) { return std::string(info.param); });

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
