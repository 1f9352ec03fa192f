#include "app/splash_form.h"

#include "app/presentation_settings.h"
#include "app/program_start.h"
#include "framework/my_timer.h"
#include "runtime/book_card.h"
#include "runtime/context.h"
#include "support/app_rig.h"
#include "support/media_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace qva;
using namespace qva::test;

namespace {

struct SplashTest : ::testing::Test {
    VirtualDrives drives;
    std::string cd = drives.MountDrive('E');
    AppRig rig{320, 240};

    SplashTest() {
        RegisterProgramClasses();
        GetContext().Reset();
        ResetSettings();
        Settings().CurrentLanguage = "EN";
        auto card = std::make_shared<TBookCard>();
        card->MediumId = "E:\\";
        GetContext().SetBookCard(card);
        GetContext().SetServerPath("E:\\DATA\\");
        TTimerManager::Instance().SetClock(&rig.sys.VirtualClock());
        SplashVideoWidth() = 80;
        SplashVideoHeight() = 60;
    }
    ~SplashTest() override {
        TTimerManager::Instance().SetClock(nullptr);
        GetContext().Reset();
    }

    void Put(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::filesystem::path p = std::filesystem::path(cd) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Four pictures of 100 ms with sound.
    void PutEntryVideo() { Put("DATA/EN/Avi/Entry.Avi", ColourAvi("msrle", 4, 80, 60, 10, true)); }

    TTick Now() { return rig.sys.VirtualClock().Now(); }
    void Run(TTick ms) {
        const TTick end = Now() + ms;
        rig.Pump();
        while (Now() < end) {
            rig.sys.VirtualClock().AdvanceTo(Now() + 1);
            rig.Pump();
        }
    }
};

// The entry video plays centred on a black screen; at its end the form slides to the top left,
// 2, 4, 6 ... pixels a move every 10 ms, until its bottom edge passes the top of the screen.
TEST_F(SplashTest, TheEntryVideoPlaysCentredAndTheFormSlidesAwayAtItsEnd) {
    PutEntryVideo();
    auto* form = new TSplashForm(&rig.app);
    EXPECT_EQ(form->Caption(), "QVA presentation");
    EXPECT_EQ(form->BoundsRect(), (TRect{0, 0, 320, 240}));
    form->Show();
    EXPECT_EQ(form->VideoPanel->BoundsRect(), (TRect{120, 91, 200, 151}));
    rig.Pump();
    // The first paint lifts the panel by the pixel and starts the video.
    EXPECT_EQ(form->VideoPanel->BoundsRect(), (TRect{120, 90, 200, 150}));
    EXPECT_EQ(form->Phase(), 2);
    EXPECT_EQ(form->MediaFile(), "E:\\DATA\\EN\\Avi\\Entry.Avi");
    const TTick start = Now();
    EXPECT_EQ(rig.Pixel({160, 100}) & 0xFFFFFF, FrameColour(0));
    EXPECT_EQ(rig.Pixel({160, 140}) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(rig.Pixel({10, 10}) & 0xFFFFFF, 0u);
    Run(250);
    EXPECT_EQ(rig.Pixel({160, 100}) & 0xFFFFFF, FrameColour(2));
    std::vector<int> lefts;
    while (form->Visible() && Now() < start + 2000) {
        Run(1);
        if (form->Sliding() || !form->Visible()) lefts.push_back(form->Left());
    }
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_FALSE(form->MediaPlayer->IsOpen());
    // 16 moves: 2 + 4 + ... + 32 = 272 > 240, the first at the end of the video.
    EXPECT_EQ(form->Left(), -272);
    EXPECT_EQ(form->Top(), -272);
    EXPECT_GE(Now() - start, 400 + 150);
    EXPECT_LE(Now() - start, 400 + 150 + 20);
}

// Any press ends the video at once: on the picture, on the black around it, or a key.
TEST_F(SplashTest, AClickOrAKeyEndsTheVideoAndSlidesTheFormAway) {
    PutEntryVideo();
    for (int how = 0; how < 3; ++how) {
        auto* form = new TSplashForm(&rig.app);
        form->Show();
        rig.Pump();
        ASSERT_TRUE(form->MediaPlayer->IsOpen());
        if (how == 0) rig.sys.InjectClick(160, 120);
        if (how == 1) rig.sys.InjectClick(10, 10);
        if (how == 2) rig.sys.InjectKey(VK_ESCAPE);
        rig.Pump();
        EXPECT_TRUE(form->Sliding()) << how;
        EXPECT_FALSE(form->MediaPlayer->IsOpen()) << how;
        EXPECT_EQ(form->Phase(), 0) << how;
        Run(300);
        EXPECT_FALSE(form->Visible()) << how;
        EXPECT_EQ(form->Left(), -272) << how;
        delete form;
    }
}

TEST_F(SplashTest, WithoutAVideoTheFormGoesAtOnceAndACustomVideoKeepsItUp) {
    auto* form = new TSplashForm(&rig.app);
    form->Show();
    rig.Pump();
    EXPECT_TRUE(form->Sliding());
    Run(300);
    EXPECT_FALSE(form->Visible());
    delete form;

    Put("DATA/Default/Avi/Custom.Avi", ColourAvi("msvideo1", 1, 16, 16, 10, false));
    form = new TSplashForm(&rig.app);
    form->Show();
    Run(1000);
    EXPECT_EQ(form->Phase(), 3);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->Sliding());
    rig.sys.InjectClick(5, 5);
    Run(300);
    EXPECT_FALSE(form->Visible());
    delete form;
}

// Shown modally, the splash returns once the video has played and the form has slid away.
TEST_F(SplashTest, ShowSplashReturnsAfterTheVideoAndTheSlide) {
    PutEntryVideo();
    Put("DATA/other.avi", ColourAvi("msvideo1", 2, 40, 32, 10, false));
    rig.sys.SetRunUntilIdle(true);
    const TTick start = Now();
    ShowSplash("E:\\DATA\\other.avi", 40, 30);
    EXPECT_GE(Now() - start, 200 + 150);
    EXPECT_LE(Now() - start, 200 + 150 + 20);
    EXPECT_EQ(SplashVideoWidth(), 40);
}

}  // namespace
