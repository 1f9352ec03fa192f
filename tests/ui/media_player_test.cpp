/*
 * Tests a media player control against files written onto a mounted virtual drive and timed by a
 * virtual clock. The fixture writes a tone WAV file, a colour AVI file and a file of 100 'R'
 * bytes, then places the player on a shown form. It records each OnNotify with its virtual time
 * and notify value. Run advances time one millisecond at a time and pumps the rig after each step,
 * so timers and posted messages are handled on the millisecond they fall due. The tests cover
 * ranges played and their notices, error messages, and video painted into a display control.
 */
#include "ui/media_player.h"

#include "support/app_rig.h"
#include "support/media_fixtures.h"
#include "support/temp_dir.h"
#include "ui/graphics/colors.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qva;
using namespace qva::test;

namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct MediaPlayerTest : ::testing::Test {
    VirtualDrives drives;
    // Members initialise in declaration order, so the drive is mounted before cd is used to build
    // the file paths below.
    std::string cd = drives.MountDrive('E');
    AppRig rig{320, 240};
    TForm* form = nullptr;
    TMediaPlayer* player = nullptr;
    std::vector<std::pair<TTick, TMPNotifyValues>> notices;

    MediaPlayerTest() {
        WriteBytes(cd + "/tone.wav", ToneWav("pcm_s16le", 22050, 1, 1000));
        WriteBytes(cd + "/colours.avi", ColourAvi("msrle", 4, 40, 30, 10, true));
        WriteBytes(cd + "/broken.wav", std::vector<uint8_t>(100, 'R'));
        form = new TForm(&rig.app);
        form->SetBounds(0, 0, 200, 150);
        player = new TMediaPlayer(form);
        player->SetParent(form);
        // Each notice stores the virtual time it arrived, so the tests can check the exact
        // millisecond it was posted.
        player->OnNotify = [this](TObject*) { notices.emplace_back(Now(), player->NotifyValue()); };
        form->Show();
    }
    TTick Now() { return rig.sys.VirtualClock().Now(); }
    // Lets virtual time pass, handling what the program posts on the way.
    void Run(TTick ms) {
        const TTick end = Now() + ms;
        while (Now() < end) {
            // Taking the smaller of end and one millisecond ahead never oversteps end, and the
            // pump after each step handles what became due.
            rig.sys.VirtualClock().AdvanceTo(std::min(end, Now() + 1));
            rig.Pump();
        }
    }
};

// Only EMCIDeviceError is caught, and other exceptions propagate. A call that does not throw gives
// "(no error)", so a missing error shows up as a mismatch.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EMCIDeviceError& e) {
        return e.Message;
    }
    return "(no error)";
}

// A notified play of a range ends with one successful notice, posted on the millisecond the
// range has been heard, and the position stands at the range's end.
TEST_F(MediaPlayerTest, APlayedRangeIsNotifiedWhenItHasBeenHeard) {
    player->SetFileName("E:\\TONE.WAV");
    player->Open();
    EXPECT_EQ(player->OpenedDeviceType(), dtWaveAudio);
    EXPECT_EQ(player->Mode(), mpStopped);
    EXPECT_EQ(player->Length(), 1000);
    player->SetStartPos(100);
    player->SetEndPos(400);
    player->SetNotify(true);
    const TTick start = Now();
    player->Play();
    EXPECT_EQ(player->Mode(), mpPlaying);
    // Playing 100..400 from position 100 gives 100 + 150 = 250 here. The range takes 300 ms, so
    // its notice lands at start + 300, inside the following 350 ms run.
    Run(150);
    EXPECT_EQ(player->Position(), 250);
    EXPECT_TRUE(notices.empty());
    Run(200);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(start + 300, nvSuccessful));
    EXPECT_EQ(player->Position(), 400);
    EXPECT_EQ(player->Mode(), mpStopped);
    // Notify applied to that play only: the next one ends without a notice.
    player->Play();
    Run(1000);
    EXPECT_EQ(notices.size(), 1u);
    // The position ends at the file's length of 1000.
    EXPECT_EQ(player->Position(), 1000);
}

// Stop reports aborted. A new notified Play while one is still running reports superseded. The 50
// ms range finishes inside its 100 ms run and reports successful.
TEST_F(MediaPlayerTest, AnInterruptedPlayIsReportedAbortedOrSupersededNeverDone) {
    player->SetFileName("E:\\tone.wav");
    player->Open();
    player->SetNotify(true);
    player->Play();
    Run(100);
    player->Stop();
    EXPECT_EQ(player->Mode(), mpStopped);
    Run(10);
    player->SetNotify(true);
    player->Play();
    Run(100);
    player->SetNotify(true);
    player->SetStartPos(0);
    player->SetEndPos(50);
    player->Play();
    Run(100);
    std::vector<TMPNotifyValues> values;
    for (auto& n : notices) values.push_back(n.second);
    EXPECT_EQ(values, (std::vector<TMPNotifyValues>{nvAborted, nvSuperseded, nvSuccessful}));
    // Pausing holds the position.
    player->Play();
    Run(100);
    player->Pause();
    EXPECT_EQ(player->Mode(), mpPaused);
    const int64_t held = player->Position();
    Run(300);
    EXPECT_EQ(player->Position(), held);
}

TEST_F(MediaPlayerTest, FailuresCarryAClearMessage) {
    EXPECT_EQ(ErrorOf([&] { player->Play(); }), "The media device is not open.");
    // Error() holds the code of the failed call after it throws.
    EXPECT_EQ(player->Error(), 263);
    player->SetFileName("E:\\missing.wav");
    EXPECT_EQ(ErrorOf([&] { player->Open(); }), "The media file \"E:\\missing.wav\" was not found.");
    player->SetFileName("E:\\broken.wav");
    EXPECT_EQ(ErrorOf([&] { player->Open(); }), "The media file \"E:\\broken.wav\" cannot be played: not a WAV or AVI file");
    // A failed Open leaves the player closed.
    EXPECT_FALSE(player->IsOpen());
    player->SetFileName("E:\\colours.avi");
    player->SetDeviceType(dtWaveAudio);
    // Forcing the wave audio device refuses the AVI file, while auto-select below opens it.
    EXPECT_EQ(ErrorOf([&] { player->Open(); }), "The media file \"E:\\colours.avi\" cannot be played on the chosen device.");
    player->SetDeviceType(dtAutoSelect);
    player->Open();
    EXPECT_EQ(ErrorOf([&] { player->SetTimeFormat(tfFrames); }), "The media device keeps time in milliseconds only.");
}

// Pictures are painted into the display control, stretched to the display rectangle, and clicks
// on the picture reach the display.
TEST_F(MediaPlayerTest, VideoPaintsIntoTheDisplayAndLetsClicksThrough) {
    auto* panel = new TWinControl(form);
    panel->SetBounds(10, 10, 120, 90);
    panel->SetColor(clGreen);
    panel->SetParent(form);
    int clicks = 0;
    panel->OnClick = [&](TObject*) { ++clicks; };
    player->SetDisplay(panel);
    player->SetFileName("E:\\colours.avi");
    player->Open();
    EXPECT_EQ(player->OpenedDeviceType(), dtAVIVideo);
    // The display rectangle spans y 10 to 70 inside the panel, so y = 20 falls in the top half of
    // the picture and y = 60 in the bottom half. x = 5 is outside the rectangle, where the panel's
    // own green shows.
    player->SetDisplayRect({20, 10, 100, 70});
    player->Play();
    rig.Pump();
    const TPoint origin = panel->ClientToScreen({0, 0});
    // The mask drops the top byte, so only the colour channels are compared.
    auto at = [&](int x, int y) { return rig.Pixel({origin.X + x, origin.Y + y}) & 0xFFFFFF; };
    // Picture i is expected after i runs of 100 ms.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(at(60, 20), FrameColour(i)) << "picture " << i;  // top half of the picture
        EXPECT_EQ(at(60, 60), 0xFFFFFFu) << "picture " << i;       // bottom half
        EXPECT_EQ(at(5, 5), ColorToPixel(clGreen) & 0xFFFFFF);     // the panel outside the rectangle
        Run(100);
    }
    // The click falls inside the picture, at panel y = 40, and must still reach the panel's
    // OnClick.
    rig.sys.InjectClick(origin.X + 60, origin.Y + 40);
    rig.Pump();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
