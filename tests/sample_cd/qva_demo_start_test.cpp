// qva on the sample CD starting a course demo as a user does: the demos page, the dictionary's
// hotspot, the flags dialog for the installation language, the CD's setup installing the course
// data on the C: drive and recording it in WIN.INI, and the course dispatcher started on the
// rearranged course folder. A second start finds the installation and only starts the dispatcher.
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
};

// Where the demos page shows the dictionary's hotspot, and where the flags dialog shows the Czech
// flag, found by showing the CD in this process.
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
    bool found = false;
    for (TRichText* text : {window->Medview->NSRText(), window->Medview->SRText()})
        for (int i = 0; text && i < text->ControlCount(); ++i)
            if (auto* h = dynamic_cast<THotspot*>(text->Controls(i));
                h && h->Visible() && h->Command.find("daRunDemoLEXOR") != std::string::npos) {
                places.Dictionary = h->ClientToScreen({h->Width() / 2, h->Height() / 2});
                found = true;
            }
    EXPECT_TRUE(found) << "the demos page shows no dictionary hotspot";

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

TEST(QvaCourseDemo, TheFirstStartInstallsTheCourseDataInTheChosenLanguageAndTheSecondOnlyStartsTheDispatcher) {
    const Places places = FindPlaces();
    TempDir dir;
    for (const char* folder : {"config", "data", "runtime"}) dir.MakeDirs(folder);
    const std::string flagsShot = dir / "flags.png";
    dir.WriteFile("demo.txt", "wait 1000\n" + Click(ButtonMiddle(tb_DemoVersions)) + "wait 500\n" +
                                  Click(places.Dictionary) + "wait 1000\n"
                                  "screenshot " + flagsShot + "\n" +
                                  Click(places.CzechFlag) + "wait 15000\n" +
                                  Click(places.Dictionary) + "wait 1000\n"
                                  "quit\n");
    const ProgramRun run = RunProgram("XDG_CONFIG_HOME='" + dir / "config" + "' XDG_DATA_HOME='" + dir / "data" +
                                      "' XDG_RUNTIME_DIR='" + dir / "runtime" + "' '" + QVA_EXE +
                                      "' --headless --script '" + dir / "demo.txt" + "'");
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

}  // namespace
}  // namespace qva::test
