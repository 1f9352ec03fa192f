// qva on the sample CD starting a course demo as a user does: the demos page, the dictionary's
// hotspot, the flags dialog for the installation language, the CD's setup installing the course
// data on the C: drive and recording it in WIN.INI, and the course dispatcher started on the
// rearranged course folder. A second start finds the installation and only starts the dispatcher.
// Also the page a hotspot opens, handed to the desktop's opener (a recording stand-in here).
#include "sample_cd/sample_cd_rig.h"

#include "app/flag_form.h"
#include "app/hidden_form.h"
#include "app/presentation_settings.h"
#include "browsing/demo_main.h"
#include "browsing/mv_hotspot.h"
#include "media/rich_text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qva::test {
namespace {

using namespace mainwin;

std::string Click(TPoint p) { return "click " + std::to_string(p.X) + " " + std::to_string(p.Y) + "\n"; }

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Places {
    TPoint Dictionary;
    TPoint CzechFlag;
    TPoint InfoButton;
    TPoint ReadMe;
};

// The middle of the shown hotspot whose command holds `action`, on the screen.
TPoint HotspotOf(T_DemoMain& window, const std::string& action) {
    for (TRichText* text : {window.Medview->NSRText(), window.Medview->SRText()})
        for (int i = 0; text && i < text->ControlCount(); ++i)
            if (auto* h = dynamic_cast<THotspot*>(text->Controls(i));
                h && h->Visible() && h->Command.find(action) != std::string::npos)
                return h->ClientToScreen({h->Width() / 2, h->Height() / 2});
    ADD_FAILURE() << "the topic " << window.CurrentTopicName << " shows no hotspot for " << action;
    return {};
}

// Where the demos page shows the dictionary's hotspot, the flags dialog the Czech flag and the
// information page its page's hotspot, found by showing the CD in this process.
Places FindPlaces() {
    Places places;
    SampleCdRig cd;
    Settings().CurrentLanguage = "EN";
    cd.rig.app.CreateForm<TDemoHiddenForm>();
    cd.Settle();
    T_DemoMain* window = MainWindow();
    if (!window) {
        ADD_FAILURE() << "no main window";
        return places;
    }
    window->DemoVersionsBtnClick(window);
    cd.Settle();
    places.Dictionary = HotspotOf(*window, "daRunDemoLEXOR");
    places.InfoButton = window->QVABtn->ClientToScreen({window->QVABtn->Width() / 2, window->QVABtn->Height() / 2});
    window->QVABtnClick(window);
    cd.Settle();
    places.ReadMe = HotspotOf(*window, "daHelpOrHtml");

    auto* flags = new TFlagForm(Application());
    flags->SetUpFlags();
    flags->Show();
    cd.Settle();
    auto* czech = dynamic_cast<TControl*>(flags->FindComponent("PaintedButton2"));
    if (czech) places.CzechFlag = czech->ClientToScreen({czech->Width() / 2, czech->Height() / 2});
    EXPECT_NE(czech, nullptr);
    EXPECT_EQ(czech ? czech->Tag() : 0, 1029);
    delete flags;
    return places;
}

std::string QvaCommand(const TempDir& dir, const std::string& script, const std::string& env = "") {
    for (const char* folder : {"config", "data", "runtime"}) dir.MakeDirs(folder);
    return env + "XDG_CONFIG_HOME='" + dir / "config" + "' XDG_DATA_HOME='" + dir / "data" + "' XDG_RUNTIME_DIR='" +
           dir / "runtime" + "' '" + QVA_EXE + "' --headless --script '" + script + "'";
}

TEST(QvaCourseDemo, TheFirstStartInstallsTheCourseDataInTheChosenLanguageAndTheSecondOnlyStartsTheDispatcher) {
    const Places places = FindPlaces();
    TempDir dir;
    dir.WriteFile("demo.txt", "wait " + std::to_string(kPastTheEntryVideo) + "\n" + Click(ButtonMiddle(tb_DemoVersions)) + "wait 500\n" +
                                  Click(places.Dictionary) + "wait 1000\n" + Click(places.CzechFlag) +
                                  "wait 15000\n" + Click(places.Dictionary) + "wait 1000\n"
                                  "quit\n");
    const ProgramRun run = RunProgram(QvaCommand(dir, dir / "demo.txt"));
    ASSERT_EQ(run.code, 0) << run.output;

    const std::filesystem::path c = dir.path() / "data" / "qva" / "drive_c";
    // One setup, in the language of the flag clicked.
    EXPECT_EQ(ReadText(c / "Stellix" / "language.txt"), "1029\n");
    const std::string winIni = ReadText(c / "WINDOWS" / "WIN.INI");
    EXPECT_NE(winIni.find("[Stellix 4.0]\r\nDemoRootDir=C:\\Stellix\\\r\nSX_Demo=4004"), std::string::npos) << winIni;
    // Both starts found the dictionary's folder active, the course's database parked.
    EXPECT_EQ(ReadText(c / "Stellix" / "sx_dic" / "started.txt"),
              "parameter=[] course=SX_12 database=no\n"
              "parameter=[] course=SX_12 database=no\n");
    EXPECT_TRUE(std::filesystem::exists(c / "Stellix" / "SX_12" / "SX_KP.DAT"));
    EXPECT_FALSE(std::filesystem::exists(c / "Stellix" / "sx_dic" / "cfg.sxt"));
}

TEST(QvaCourseDemo, TheFormsDvdButtonInstallsWithTheSetLanguageAndStartsTheDictionaryInDvdMode) {
    SampleCdRig cd;
    Settings().CurrentLanguage = "EN";
    // A language set in the access data is used without asking; this one is the older setup's.
    Settings().InstallationLanguage = 1033;
    cd.rig.app.CreateForm<TDemoHiddenForm>();
    cd.Settle();
    T_DemoMain* window = MainWindow();
    ASSERT_NE(window, nullptr);
    window->DVDClick(window);
    EXPECT_TRUE(cd.services.Messages.empty()) << cd.services.Messages.front();
    // The window keeps the data folder, so that the next start looks no further.
    EXPECT_EQ(window->DemoRootDir, "C:\\Stellix\\");
    const std::filesystem::path c = cd.drives.SystemRoot();
    EXPECT_EQ(ReadText(c / "Stellix" / "language.txt"), "1033\n");
    EXPECT_EQ(ReadText(c / "Stellix" / "sx_dic" / "started.txt"), "parameter=[DEMO_DVD] course=SX_12 database=no\n");
}

TEST(QvaCourseDemo, TheReadMeHotspotHandsThePageOfTheLanguageToTheDesktop) {
    const Places places = FindPlaces();
    TempDir dir;
    // The desktop's opener, found first on the search path, notes what it was asked to open.
    dir.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened.txt\"\n");
    std::filesystem::permissions(dir.path() / "bin" / "xdg-open", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    dir.WriteFile("page.txt", "wait " + std::to_string(kPastTheEntryVideo) + "\n" + Click(places.InfoButton) + "wait 500\n" + Click(places.ReadMe) +
                                  "wait 500\nquit\n");
    const ProgramRun run = RunProgram(QvaCommand(dir, dir / "page.txt", "PATH='" + dir / "bin" + ":'\"$PATH\" "));
    ASSERT_EQ(run.code, 0) << run.output;
    std::string opened = ReadText(dir.path() / "bin" / "opened.txt");
    ASSERT_TRUE(opened.ends_with("/EN/readme.htm\n")) << opened;
    opened.pop_back();
    EXPECT_TRUE(std::filesystem::equivalent(opened, SampleCdFolder() / "QVA" / "QVA" / "QVADemo" / "EN" / "readme.htm"));
}

}  // namespace
}  // namespace qva::test
