#include "media/mci_player.h"

#include "app/data_classes.h"
#include "framework/my_timer.h"
#include "support/app_rig.h"
#include "support/media_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qva;
using namespace qva::test;

namespace {

constexpr const char* kScript = R"(object TMediaScript
  object TNSBookmark
    Id = 'S3'
    Time = 1.2
  end
  object TNSBookmark
    Id = 'S1'
  end
  object TNSBookmark
    Id = 'S2'
    Time = 0.5
  end
end
)";

struct MciPlayerTest : ::testing::Test {
    VirtualDrives drives;
    AppRig rig{320, 240};
    std::vector<std::string> events;

    MciPlayerTest() {
        RegisterDataClasses();
        const std::string cd = drives.MountDrive('E');
        const std::vector<uint8_t> wav = ToneWav("adpcm_ima_wav", 22050, 1, 2000);
        std::ofstream(cd + "/Lesson.Wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        drives.root().WriteFile("E/Lesson.Msc", kScript);
        TTimerManager::Instance().SetClock(&rig.sys.VirtualClock());
    }
    ~MciPlayerTest() override { TTimerManager::Instance().SetClock(nullptr); }

    TTick Now() { return rig.sys.VirtualClock().Now(); }
    void Run(TTick ms) {
        const TTick end = Now() + ms;
        while (Now() < end) {
            rig.sys.VirtualClock().AdvanceTo(Now() + 1);
            rig.Pump();
        }
    }
    TPlayerEvent Recorder() {
        return [this](TMediaScriptPlayer*, TPlayerEventKind kind, const std::string& id) {
            static const char* names[] = {"tick", "end", "enter", "leave"};
            if (kind != pk_Tick) events.push_back(std::to_string(Now()) + " " + names[kind] + (id.empty() ? "" : " " + id));
        };
    }
};

// The bookmarks of the script are reported in time order as the heard position reaches them, and
// the end of the range once, on the millisecond the device has played it.
TEST_F(MciPlayerTest, ReportsTheBookmarksOfTheScriptInOrderAndTheEndOnce) {
    TMciPlayer player;
    player.SetFileName("E:\\Lesson.Wav");
    EXPECT_DOUBLE_EQ(player.PlayBookmarkRange("S1", "S2", Recorder()), 0.0);
    EXPECT_DOUBLE_EQ(player.EndTime(), 1.2);
    EXPECT_EQ(player.MediaPlayer()->OpenedDeviceType(), dtWaveAudio);
    Run(1500);
    EXPECT_EQ(events, (std::vector<std::string>{"1 enter S1", "500 leave S1", "500 enter S2", "1200 end"}));
    EXPECT_FALSE(player.Timer().Enabled());
    EXPECT_EQ(player.MediaPlayer()->Position(), 1200);

    // The device stays open for the next range of the same file, which starts where its first
    // bookmark is (truncated to the millisecond) and plays to the end of the sound.
    TMediaPlayback* device = player.MediaPlayer()->Playback();
    events.clear();
    player.MediaScript()->FindMark("S3")->Time = 1.2349;
    const TTick start = Now();
    player.PlayBookmarkRange("S3", "S3", Recorder());
    EXPECT_EQ(player.MediaPlayer()->Playback(), device);
    EXPECT_EQ(player.MediaPlayer()->Position(), 1234);
    Run(2000);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::to_string(start + 1) + " enter S3");
    // The sound's last ADPCM block is padded: the end is the decoded length.
    EXPECT_EQ(events[1], std::to_string(start + player.MediaPlayer()->Length() - 1234) + " end");
}

TEST_F(MciPlayerTest, StoppingAPausedDeviceSendsNoStopAndDoPlayIsRefused) {
    struct Probe : TMciPlayer {
        using TMciPlayer::DoPause;
        using TMciPlayer::DoPlay;
    } player;
    player.SetFileName("E:\\Lesson.Wav");
    player.PlayBookmarkRange("S1", "S3", Recorder());
    Run(100);
    player.DoPause();
    EXPECT_EQ(player.MediaPlayer()->Mode(), mpPaused);
    player.StopPlaying();
    EXPECT_EQ(player.MediaPlayer()->Mode(), mpPaused);
    player.DoPause();
    EXPECT_EQ(player.MediaPlayer()->Mode(), mpPlaying);
    try {
        player.DoPlay();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TMciPlayer.DoPlay: DoPlayRange is working instead");
    }
}

// Windows stop their shows as they are destroyed: a player whose device is gone, or that never
// took one, has nothing to stop.
TEST_F(MciPlayerTest, StoppingWithoutADeviceDoesNothing) {
    TMciPlayer idle;
    EXPECT_NO_THROW(idle.StopPlaying());
    TMciPlayer player;
    player.SetFileName("E:\\Lesson.Wav");
    player.PlayBookmarkRange("S1", "S3", Recorder());
    Run(100);
    delete GetMciHost()->MediaPlayer;
    EXPECT_NO_THROW(player.StopPlaying());
}

TEST_F(MciPlayerTest, TheSharedHostIsOneOffScreenFormWithAButtonlessPlayer) {
    TForm window(&rig.app);
    window.Show();
    TMciFormContainer* host = GetMciHost();
    EXPECT_EQ(rig.screen.ActiveForm(), &window);  // the keys still go where the user works
    EXPECT_EQ(GetMciHost(), host);
    EXPECT_EQ(host->Owner(), &rig.app);
    EXPECT_EQ(host->BoundsRect(), (TRect{3000, 3000, 3300, 3300}));
    EXPECT_TRUE(host->Visible());
    EXPECT_TRUE(host->MediaPlayer->VisibleButtons().Empty());
    EXPECT_EQ(host->MediaPlayer->DeviceType(), dtAutoSelect);
    EXPECT_EQ(host->MediaPlayer->Display(), nullptr);
    TMciPlayer a, b;
    EXPECT_EQ(a.MediaPlayer(), host->MediaPlayer);
    EXPECT_EQ(b.MediaPlayer(), host->MediaPlayer);
    EXPECT_EQ(SecondsToMs(1.2349), 1234);
    EXPECT_EQ(SecondsToMs(-0.0015), -1);
    EXPECT_DOUBLE_EQ(MsToSeconds(1234), 1.234);
}

// A machine without a sound device: no driver, level 0, nothing to install; the player itself
// still works (it keeps time silently).
TEST_F(MciPlayerTest, ProbesOnAMachineWithoutSound) {
    const TDXMedia m = TDetectDXMedia().Run();
    EXPECT_EQ(m.WaveOutResult, kWaveNoDriver);
    EXPECT_EQ(m.WaveInResult, kWaveNoDriver);
    EXPECT_EQ(m.WaveOutError, "There is no driver installed on your system.");
    EXPECT_EQ(m.Level, 0);
    EXPECT_FALSE(NeedsDXMedia());
    EXPECT_TRUE(MPlayerInstalled());
}

}  // namespace
