// qva on the sample CD starting a course demo as a user does: the demos page, the dictionary's
// hotspot, the flags dialog for the installation language, the CD's setup installing the course
// data on the C: drive and recording it in WIN.INI, and the course dispatcher started on the
// rearranged course folder. A second start finds the installation and only starts the dispatcher.
// Also the page, the technical help and a web link of the information page, handed to the desktop's
// opener (a recording stand-in here); demos the CD's access data refuses; the main course demo
// through its run configuration: the components chosen in the selection dialog, the files
// installed, the course program started; and the test-preparation demo the same way.
#include "sample_cd/sample_cd_rig.h"

#include "app/flag_form.h"
#include "app/hidden_form.h"
#include "app/presentation_settings.h"
#include "app/requirements_form.h"
#include "browsing/demo_main.h"
#include "browsing/outline_object.h"
#include "browsing/mv_hotspot.h"
#include "media/rich_text.h"
#include "core/strings.h"
#include "runtime/compressed_stream.h"
#include "runtime/lookup_form.h"
#include "runtime/sel_inst_form.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <sstream>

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
    TPoint TechHelp;
    TPoint WebLink;
};

// The middle of the shown hotspot whose command holds `action`, on the screen.
// Where the demos page shows the dictionary's hotspot, the flags dialog the Czech flag and the
// information page its page's hotspot, found by showing the CD in this process.
Places FindPlaces() {
    Places places;
    SampleCdRig cd;
    T_DemoMain* window = cd.ShowMainWindow();
    if (!window) return places;
    window->DemoVersionsBtnClick(window);
    cd.Settle();
    places.Dictionary = HotspotWithCommand(*window, "daRunDemoLEXOR");
    places.InfoButton = window->QVABtn->ClientToScreen({window->QVABtn->Width() / 2, window->QVABtn->Height() / 2});
    window->QVABtnClick(window);
    cd.Settle();
    places.ReadMe = HotspotWithCommand(*window, "daHelpOrHtml");
    places.TechHelp = HotspotWithCommand(*window, "daShowSXTechHelp");
    places.WebLink = HotspotWithCommand(*window, "http:");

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
    // A language set in the access data is used without asking; this one is the older setup's.
    Settings().InstallationLanguage = 1033;
    T_DemoMain* window = cd.ShowMainWindow();
    ASSERT_NE(window, nullptr);
    window->DVDClick(window);
    EXPECT_TRUE(cd.services.Messages.empty()) << cd.services.Messages.front();
    // The window keeps the data folder, so that the next start looks no further.
    EXPECT_EQ(window->DemoRootDir, "C:\\Stellix\\");
    const std::filesystem::path c = cd.drives.SystemRoot();
    EXPECT_EQ(ReadText(c / "Stellix" / "language.txt"), "1033\n");
    EXPECT_EQ(ReadText(c / "Stellix" / "sx_dic" / "started.txt"), "parameter=[DEMO_DVD] course=SX_12 database=no\n");
}

TEST(QvaCourseDemo, TheInformationPageHandsItsPageTheTechnicalHelpAndAWebLinkToTheDesktop) {
    const Places places = FindPlaces();
    TempDir dir;
    // The desktop's opener, found first on the search path, notes what it was asked to open.
    dir.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened.txt\"\n");
    std::filesystem::permissions(dir.path() / "bin" / "xdg-open", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    dir.WriteFile("page.txt", "wait " + std::to_string(kPastTheEntryVideo) + "\n" + Click(places.InfoButton) + "wait 500\n" +
                                  Click(places.ReadMe) + "wait 500\n" + Click(places.TechHelp) + "wait 500\n" +
                                  Click(places.WebLink) + "wait 500\nquit\n");
    const ProgramRun run = RunProgram(QvaCommand(dir, dir / "page.txt", "PATH='" + dir / "bin" + ":'\"$PATH\" "));
    ASSERT_EQ(run.code, 0) << run.output;
    // The page of the language, the help from "Default" (English has none of its own), the address
    // as the hotspot gives it.
    const std::filesystem::path data = SampleCdFolder() / "QVA" / "QVA" / "QVADemo";
    std::istringstream opened(ReadText(dir.path() / "bin" / "opened.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(opened, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << opened.str();
    EXPECT_TRUE(lines[0].ends_with("/EN/readme.htm")) << lines[0];
    EXPECT_TRUE(std::filesystem::equivalent(lines[0], data / "EN" / "readme.htm"));
    EXPECT_TRUE(lines[1].ends_with("/Default/hlp/sx_tech.hlp")) << lines[1];
    EXPECT_TRUE(std::filesystem::equivalent(lines[1], data / "Default" / "hlp" / "sx_tech.hlp"));
    EXPECT_EQ(lines[2], "http://www.qva-languages.example/courses/");
}

// ---- the demo runner's road and a refused demo ---------------------------------------------------

TPoint Middle(const TControl& c) { return c.ClientToScreen({c.Width() / 2, c.Height() / 2}); }

// A stretch of the screen as its pixels, so that what one run shows can be compared with another.
struct Area {
    TRect Rect;
    template <typename PixelAt>
    std::vector<uint32_t> Pixels(PixelAt&& at) const {
        std::vector<uint32_t> out;
        for (int y = Rect.Top; y < Rect.Bottom; ++y)
            for (int x = Rect.Left; x < Rect.Right; ++x) out.push_back(at(x, y));
        return out;
    }
};

Area AreaOf(const TControl& c) {
    const TPoint p = c.ClientToScreen({0, 0});
    return {{p.X, p.Y, p.X + c.Width(), p.Y + c.Height()}};
}

// Where the demos page and the windows it opens show what a user clicks, and what the refusal
// notice shows, found by doing it on the CD in this process.
struct DemoRunnerPlaces {
    TPoint MainCourse, TestPreparation, RefusedDemo;
    // The refusal notice: its OK button, its message as drawn and that message's text.
    TPoint NoticeOk;
    Area NoticeMessage;
    std::vector<uint32_t> NoticePixels;
    std::string NoticeText;
    // The selection dialog: the first available component, the ">" button, OK; the selected side.
    TPoint FirstComponent, MoveRight, SelectionOk;
    Area SelectedSide;
    // The course's lessons as the CD holds them, expanded.
    std::string Lessons;
};

DemoRunnerPlaces FindDemoRunnerPlaces() {
    DemoRunnerPlaces places;
    SampleCdRig cd;
    T_DemoMain* window = cd.ShowMainWindow();
    if (!window) return places;
    window->DemoVersionsBtnClick(window);
    cd.Settle();
    places.MainCourse = HotspotWithCommand(*window, "Action = daRunDemoVX end");
    places.TestPreparation = HotspotWithCommand(*window, "Action = daRunDemoZemfi end");
    places.RefusedDemo = HotspotWithCommand(*window, "Action = daRunDemoVX1 end");

    // Each modal window is read at the first idle moment of its loop and closed as a user would not
    // (so that nothing is installed here).
    cd.rig.app.OnIdle = [&](TObject*, bool& done) {
        done = false;
        TForm* active = cd.rig.screen.ActiveForm();
        if (auto* notice = dynamic_cast<TRequiremensForm*>(active); notice && notice->ModalResult() == mrNone) {
            cd.rig.Pump();
            places.NoticeOk = Middle(*notice->CloseBtn);
            places.NoticeMessage = AreaOf(*notice->MsgLabel);
            places.NoticePixels = places.NoticeMessage.Pixels([&](int x, int y) { return cd.Pixel(x, y); });
            places.NoticeText = Trim(notice->MsgLabel->Caption());
            notice->SetModalResult(mrOk);
        } else if (auto* selection = dynamic_cast<TSelInstForm*>(active); selection && selection->ModalResult() == mrNone) {
            cd.rig.Pump();
            TObjectOutline& from = *selection->FromOln;
            if (from.RowCount() < 1) ADD_FAILURE() << "no components to choose";
            // On the text of the first row, right of its button.
            places.FirstComponent = from.ClientToScreen({30, from.DefaultRowHeight() / 2});
            places.MoveRight = Middle(*selection->MoveFrom);
            places.SelectionOk = Middle(*selection->BitBtn1);
            places.SelectedSide = AreaOf(*selection->ToOln);
            selection->SetModalResult(mrCancel);
        }
    };
    // Demo starts come at least 2 s apart; the last one may have been on the clock of an earlier rig.
    LastRunTick() = 0;
    cd.rig.sys.VirtualClock().Advance(2500);
    cd.rig.sys.InjectClick(places.RefusedDemo.X, places.RefusedDemo.Y);
    cd.Settle();
    cd.rig.sys.VirtualClock().Advance(2500);
    cd.rig.sys.InjectClick(places.MainCourse.X, places.MainCourse.Y);
    cd.Settle();
    cd.rig.app.OnIdle = nullptr;
    const std::unique_ptr<TVirtStream> lessons = OpenVirtFile(cd.command.ProgramFile.substr(0, 3) + "QVA\\VX5\\data\\lessons.txt");
    places.Lessons.resize(static_cast<size_t>(lessons->GetSize()));
    lessons->Read(places.Lessons.data(), lessons->GetSize());
    EXPECT_FALSE(places.NoticePixels.empty()) << "no refusal notice";
    EXPECT_FALSE(places.SelectedSide.Rect.IsEmpty()) << "no selection dialog";
    return places;
}

std::string Screenshot(const std::string& file) { return "screenshot " + file + "\n"; }

// The screenshot a run wrote, as a pixel reader.
struct Shot {
    TPngImage Png;
    explicit Shot(const std::string& file) : Png(ReadPng(file)) { EXPECT_FALSE(Png.Empty()) << "no screenshot " << file; }
    uint32_t operator()(int x, int y) const { return Png.Pixel(x, y); }
    uint32_t operator()(TPoint p) const { return Png.Pixel(p.X, p.Y); }
};

TEST(QvaDemoRunner, ADemoTheAccessDataRefusesShowsItsNoticeAndChangesNothing) {
    const DemoRunnerPlaces places = FindDemoRunnerPlaces();
    // The sample CD's edition has no level demos and says so.
    EXPECT_EQ(places.NoticeText, "Not on this CD");
    TempDir dir;
    const std::string before = dir / "before.png", notice = dir / "notice.png", after = dir / "after.png";
    dir.WriteFile("refused.txt", "wait " + std::to_string(kPastTheEntryVideo) + "\n" + Click(ButtonMiddle(tb_DemoVersions)) +
                                     "wait 500\nmove 600 600\nwait 100\n" + Screenshot(before) + Click(places.RefusedDemo) +
                                     "wait 500\n" + Screenshot(notice) + Click(places.NoticeOk) + "wait 300\nmove 600 600\nwait 100\n" +
                                     Screenshot(after) + "quit\n");
    const ProgramRun run = RunProgram(QvaCommand(dir, dir / "refused.txt"));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output, "");

    const Shot shown(notice), was(before), is(after);
    // The notice over the page, with the message this process showed.
    EXPECT_TRUE(places.NoticeMessage.Pixels(shown) == places.NoticePixels);
    EXPECT_FALSE(places.NoticeMessage.Pixels(was) == places.NoticePixels);
    // Its OK closed it, and the screen is as it was: the page kept, nothing opened or started.
    EXPECT_TRUE(is.Png.Rgb == was.Png.Rgb);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "qva" / "drive_c" / "WINDOWS" / "Qva"));
}

// What identifies an installed file's contents on the disk: writing it again changes its change time.
std::map<std::string, std::pair<ino_t, struct timespec>> Identities(const std::filesystem::path& folder) {
    std::map<std::string, std::pair<ino_t, struct timespec>> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat st{};
        if (entry.is_regular_file() && ::stat(entry.path().c_str(), &st) == 0)
            out[std::filesystem::relative(entry.path(), folder).string()] = {st.st_ino, st.st_ctim};
    }
    return out;
}

bool SameTime(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(QvaDemoRunner, TheMainCourseInstallsTheChosenComponentsAndStartsTheCourseAndASecondRunCopiesNothing) {
    const DemoRunnerPlaces places = FindDemoRunnerPlaces();
    TempDir dir;
    // The same session twice on the same user folders: choose the whole course, OK.
    auto session = [&](const std::string& tag) {
        const std::string shot = dir / tag;
        dir.WriteFile(tag + ".txt", "wait " + std::to_string(kPastTheEntryVideo) + "\n" + Click(ButtonMiddle(tb_DemoVersions)) +
                                        "wait 500\nmove 600 600\nwait 100\n" + Screenshot(shot + "_page.png") +
                                        Click(places.MainCourse) + "wait 500\n" + Screenshot(shot + "_offered.png") +
                                        Click(places.FirstComponent) + "wait 100\n" + Click(places.MoveRight) + "wait 100\n" +
                                        Screenshot(shot + "_chosen.png") + Click(places.SelectionOk) +
                                        "wait 1000\nmove 600 600\nwait 100\n" + Screenshot(shot + "_back.png") + "quit\n");
        return RunProgram(QvaCommand(dir, dir / (tag + ".txt")));
    };
    const std::filesystem::path installed = dir.path() / "data" / "qva" / "drive_c" / "WINDOWS" / "Qva";

    const ProgramRun first = session("first");
    ASSERT_EQ(first.code, 0) << first.output;
    // The stand-in course program ran with the data name of the edition's main demo.
    EXPECT_EQ(Count(first.output, "QVA course demo started for VX5_A7\n"), 1u) << first.output;
    {
        const Shot offered(dir / "first_offered.png"), chosen(dir / "first_chosen.png"), page(dir / "first_page.png"),
            back(dir / "first_back.png");
        // Nothing selected at first; the chosen course then shows on the selected side.
        const std::vector<uint32_t> empty = places.SelectedSide.Pixels(offered);
        EXPECT_NE(std::count(empty.begin(), empty.end(), 0xFFFFFFu), 0);
        EXPECT_FALSE(places.SelectedSide.Pixels(chosen) == empty);
        // When the course has started, the presentation is back as it was.
        EXPECT_TRUE(back.Png.Rgb == page.Png.Rgb);
    }
    // The course's files, the compressed ones expanded, on the C: drive of these settings.
    EXPECT_EQ(ReadText(installed / "data" / "lessons.txt"), places.Lessons);
    EXPECT_NE(ReadText(installed / "data" / "words.txt").find("\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(installed / "course.sh"));
    const auto firstFiles = Identities(installed);

    const ProgramRun second = session("second");
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_EQ(Count(second.output, "QVA course demo started for VX5_A7\n"), 1u) << second.output;
    // Everything was there already: no file written again, none added.
    const auto secondFiles = Identities(installed);
    ASSERT_EQ(secondFiles.size(), firstFiles.size());
    for (const auto& [file, identity] : firstFiles) {
        SCOPED_TRACE(file);
        ASSERT_EQ(secondFiles.count(file), 1u);
        EXPECT_EQ(secondFiles.at(file).first, identity.first);
        EXPECT_TRUE(SameTime(secondFiles.at(file).second, identity.second));
    }
    EXPECT_TRUE(Shot(dir / "second_back.png").Png.Rgb == Shot(dir / "second_page.png").Png.Rgb);
}

TEST(QvaDemoRunner, TheTestPreparationHotspotInstallsTheChosenComponentsOnDriveCAndStartsItsProgram) {
    const DemoRunnerPlaces places = FindDemoRunnerPlaces();
    TempDir dir;
    // The user picks the whole demo in the selection dialog and confirms; the setup copies it.
    dir.WriteFile("tests.txt", "wait " + std::to_string(kPastTheEntryVideo) + "\n" + Click(ButtonMiddle(tb_DemoVersions)) +
                                   "wait 500\n" + Click(places.TestPreparation) + "wait 2000\n" + Click(places.FirstComponent) +
                                   "wait 300\n" + Click(places.MoveRight) + "wait 300\n" + Click(places.SelectionOk) +
                                   "wait 5000\nscreenshot " + dir / "after.png" + "\nquit\n");
    const ProgramRun run = RunProgram(QvaCommand(dir, dir / "tests.txt"));
    ASSERT_EQ(run.code, 0) << run.output;
    // Installed below the install root, the group's answers unpacked, and started with the book
    // card the access data names.
    const std::filesystem::path root = dir.path() / "data" / "qva" / "drive_c" / "WINDOWS" / "Qva";
    EXPECT_EQ(ReadText(root / "data" / "answers.txt").substr(0, 9), "Test 1\tb\n");
    EXPECT_EQ(ReadText(root / "started.txt"), "data=[Zemfi1_DMN_A39] tests=yes\n");
    // The demos page is back, with no dialog left over it.
    const TPngImage after = ReadPng(dir.path() / "after.png");
    const uint32_t kDemosPage = 0xEEF6EE;
    EXPECT_TRUE(Near(after.Pixel(places.FirstComponent.X, places.FirstComponent.Y), kDemosPage))
        << std::hex << after.Pixel(places.FirstComponent.X, places.FirstComponent.Y);
}

}  // namespace
}  // namespace qva::test
