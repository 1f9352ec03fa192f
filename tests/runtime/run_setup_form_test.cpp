/*
 * Tests the setup window driven by RunSetup and RunSetupData. They load run.cfg from E, install
 * its files and start a program, and SetupForm and MultiRunForm stay reachable afterwards for
 * checks. WriteConfig writes the configuration, optionally with one data file of a given size, and
 * Viewer builds one entry of the viewer list. The app rig supplies application and screen, and
 * RecordingServices collects the exception messages the run reports.
 */
#include "runtime/setup_form.h"

#include "core/codepage.h"
#include "core/drives.h"
#include "core/files.h"
#include "runtime/multi_run_form.h"
#include "support/app_rig.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"
#include "ui/std/standard_classes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace qva {
namespace {

constexpr const char* kConfig = "E:\\VX5\\run.cfg";

// What the started program wrote, once it has; the file is removed for the next start.
std::string WaitForMarker(const std::string& marker, int ms = 5000) {
    // Polls every 20 ms up to ms, then gives the writer 50 ms more; a marker that never appears
    // reads as empty.
    for (int waited = 0; waited < ms && !std::filesystem::exists(marker); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(marker);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed so the next start is not mistaken for this one.
    std::filesystem::remove(marker);
    return text;
}

class SetupFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRunObjClasses();
        RegisterStandardClasses();
        drives.MountDrive('E');
    }

    void WriteConfig(const std::string& head, const std::string& file = "", size_t size = 0) {
        std::string items;
        if (!file.empty()) {
            drives.root().WriteFile("E/VX5/" + file, std::string(size, 'd'));
            // DestSize equals the bytes written, which the size cases rely on.
            items = "  object TDatumValue\n    Path = '" + file + "'\n    DestSize = " + std::to_string(size) +
                    "\n    Time = 1352753152\n  end\n";
        }
        drives.root().WriteFile("E/VX5/run.cfg", "object TFilesManager\n" + head + "  Version = 1\n" + items + "end\n");
    }
    static std::string Viewer(const std::string& exe, const std::string& data, const std::string& descr) {
        return "    item\n      Exe = '" + exe + "'\n      DataName = '" + data + "'\n      Descr = '" + descr + "'\n    end\n";
    }

    test::VirtualDrives drives;
    test::AppRig rig;
    test::RecordingServices services;
};

TEST_F(SetupFormTest, ShowsTheWindowOnlyForLargeInstallationsOrMediaRuntimes) {
    struct Case {
        size_t size;
        const char* head;
        bool shown;
    } cases[] = {
        {500000, "", false},
        {500001, "", true},
        {0, "  RunData.Options = [ro_InstallMediaPlayer]\n", true},
    };
    // 500000 bytes keep the window hidden and 500001 show it; the media player option shows it
    // even with no file.
    for (const Case& c : cases) {
        DeleteFile("C:\\WINDOWS\\Qva\\big.dat");
        WriteConfig(c.head, c.size ? "big.dat" : "", c.size);
        RunSetup(kConfig);
        ASSERT_TRUE(SetupForm());
        // The window starts the installation when it shows.
        EXPECT_EQ(SetupForm()->StartPosted, c.shown) << c.size;
        EXPECT_TRUE(services.Exceptions.empty()) << services.Exceptions.front();
        if (c.size) {
            EXPECT_EQ(FileSize("C:\\WINDOWS\\Qva\\big.dat"), int64_t(c.size));
        }
        ASSERT_TRUE(SetupForm());
        // The form no longer holds the manager once the run is done.
        EXPECT_FALSE(SetupForm()->FilesManager);
    }
    EXPECT_EQ(rig.app.Title(), "Software Update (Setup)");
}

TEST_F(SetupFormTest, LabelsSpeakTheInstallLanguage) {
    struct Case {
        const char* lang;
        const char* total;
        const char* copied;
        const char* updating;
    } cases[] = {
        {"EN", "Total: 1234", "Copied: 1234", "Updating files ..."},
        {"CZ", "Celkem: 1234", "Zkopírováno: 1234", "Aktualizuji soubory ..."},
    };
    for (const Case& c : cases) {
        DeleteFile("C:\\WINDOWS\\Qva\\small.dat");
        WriteConfig(std::string("  RunData.InstallLang = '") + c.lang + "'\n  RunData.Options = [ro_InstallDirectX]\n",
                    "small.dat", 1234);
        RunSetup(kConfig);
        TSXMainSetupForm& form = *SetupForm();
        // Read right after RunSetup: Total counts the 1234 bytes, and the progress bar's maximum
        // is 1, one per file.
        EXPECT_EQ(form.TotalLab->Caption(), c.total);
        // The expected Czech text is converted to code page 1250 first, the form in which the
        // label holds it.
        EXPECT_EQ(form.CopiedLab->Caption(), Utf8ToCodePage(c.copied, TCodePage::cp1250));
        EXPECT_EQ(form.CopiedFName->Caption(), "small.dat");
        EXPECT_EQ(form.ProgressBar->Max(), 1);
        // The window greets with its update text; once copied it tells that the program runs.
        WriteConfig(std::string("  RunData.InstallLang = '") + c.lang + "'\n");
        form.ConfigPath = kConfig;
        form.FormShow(nullptr);
        EXPECT_EQ(form.ProgressMsg->Caption(), c.updating);
        // The manager is dropped so the next case starts without it.
        form.FilesManager.reset();
    }
}

TEST_F(SetupFormTest, ChoosesTheApplicationToStart) {
    const std::string marker = drives.root() / "started.txt";
    drives.root().WriteFile("c/WINDOWS/Qva/course.sh", "#!/bin/sh\necho \"$1\" > '" + marker + "'\n");
    // The first viewer has no Exe. course.sh is written straight into the install folder, so
    // starting it needs no copy.
    WriteConfig("  Viewers = <\n" + Viewer("", "Notes", "Notebook") + Viewer("course.sh", "D1_A7", "First course") +
                Viewer("course.sh", "D2_A8", "Second course") + "  >\n");

    // A preset data name chooses without asking; an unknown one is reported.
    RunSetupData(kConfig, "d2_a8");
    EXPECT_EQ(rig.app.Title(), "Second course (Setup)");
    EXPECT_EQ(WaitForMarker(marker), "D2_A8\n");
    RunSetupData(kConfig, "Nothing");
    // The unknown name is reported through services, not thrown out of RunSetupData.
    EXPECT_EQ(services.Exceptions, std::vector<std::string>{"TMultiRunForm.AdjustInfo: Cannot find DataName \"Nothing\""});

    // Several: the user picks from the list, the first selected; Cancel ends the run silently.
    MultiRunForm().PresetDataName.clear();
    std::vector<std::string> listed;
    int answer = mrOk;
    // Acts only once the list window is active and unanswered: it records the entries and the
    // selected index, picks the second entry and closes with answer.
    rig.app.OnIdle = [&](TObject*, bool&) {
        TForm* active = rig.screen.ActiveForm();
        if (active != &MultiRunForm() || active->ModalResult() != mrNone) return;
        for (int i = 0; i < MultiRunForm().Apps->Items()->Count(); ++i) listed.push_back(MultiRunForm().Apps->Items()->Strings(i));
        listed.push_back("selected " + std::to_string(MultiRunForm().Apps->ItemIndex()));
        MultiRunForm().Apps->SetItemIndex(1);
        MultiRunForm().SetModalResult(answer);
    };
    rig.app.SetTitle("");
    RunSetup(kConfig);
    // The viewer without Exe is left out of the list.
    EXPECT_EQ(listed, (std::vector<std::string>{"First course", "Second course", "selected 0"}));
    EXPECT_EQ(rig.app.Title(), "Second course (Setup)");
    EXPECT_EQ(WaitForMarker(marker), "D2_A8\n");

    answer = mrCancel;
    RunSetup(kConfig);
    // Cancel adds nothing to the one exception from the unknown name.
    EXPECT_EQ(services.Exceptions.size(), 1u);
    // Waits only 300 ms, since no program should start.
    EXPECT_EQ(WaitForMarker(marker, 300), "");
}

}  // namespace
}  // namespace qva
