#include "platform/media_playback.h"
#include "support/media_fixtures.h"

#include <gtest/gtest.h>

using namespace qva;
using namespace qva::test;

namespace {

struct PlaybackTest : ::testing::Test {
    TVirtualClock clock;
    std::unique_ptr<IAudioOutput> audio = CreateClockAudioOutput(clock);
    std::vector<TTick> finishedAt;

    std::unique_ptr<TMediaPlayback> Open(std::vector<uint8_t> bytes) {
        auto p = std::make_unique<TMediaPlayback>(TMediaDecoder::OpenMemory(std::move(bytes), "m"), *audio);
        p->OnFinished = [this] { finishedAt.push_back(clock.Now()); };
        return p;
    }
};

// The position is the sound heard: on the virtual clock exactly the frames consumed, so a range
// ends on its own millisecond and the position then is the range's end.
TEST_F(PlaybackTest, APlayedRangeFollowsTheConsumedFramesAndEndsOnItsMillisecond) {
    auto p = Open(ToneWav("pcm_s16le", 22050, 1, 1000));
    EXPECT_EQ(p->LengthMs(), 1000);
    EXPECT_FALSE(p->Audible());
    p->Play(250, 750);
    EXPECT_EQ(p->State(), TPlaybackState::Playing);
    EXPECT_EQ(p->PositionMs(), 250);
    for (int ms : {1, 37, 100, 333, 499}) {
        clock.AdvanceTo(ms);
        EXPECT_EQ(p->PositionMs(), 250 + ms) << "at " << ms;
    }
    EXPECT_TRUE(finishedAt.empty());
    clock.AdvanceTo(500);
    EXPECT_EQ(finishedAt, std::vector<TTick>{500});
    EXPECT_EQ(p->State(), TPlaybackState::Stopped);
    EXPECT_EQ(p->PositionMs(), 750);
    clock.Advance(1000);
    EXPECT_EQ(finishedAt.size(), 1u);
    EXPECT_EQ(p->PositionMs(), 750);
}

TEST_F(PlaybackTest, PlayingToTheEndStopsAtTheLengthOfTheSound) {
    auto p = Open(ToneWav("adpcm_ms", 11025, 2, 600));
    p->Play(0, -1);
    clock.Advance(2000);
    ASSERT_EQ(finishedAt.size(), 1u);
    // The last ADPCM block is padded: the end is where the decoded sound ends.
    EXPECT_NEAR(static_cast<double>(finishedAt[0]), 600, 50);
    EXPECT_EQ(p->PositionMs(), finishedAt[0]);
}

TEST_F(PlaybackTest, PauseHoldsThePositionAndStopKeepsItWithoutFinishing) {
    auto p = Open(ToneWav("pcm_u8", 22050, 1, 1000));
    p->Play(0, 1000);
    clock.AdvanceTo(200);
    p->Pause();
    EXPECT_EQ(p->State(), TPlaybackState::Paused);
    clock.AdvanceTo(700);
    EXPECT_EQ(p->PositionMs(), 200);
    p->Resume();
    clock.AdvanceTo(900);
    EXPECT_EQ(p->PositionMs(), 400);
    p->Stop();
    clock.Advance(2000);
    EXPECT_EQ(p->PositionMs(), 400);
    EXPECT_TRUE(finishedAt.empty());
    // Playing from the position goes on from there.
    p->Play(-1, 600);
    clock.Advance(200);
    EXPECT_EQ(finishedAt, std::vector<TTick>{2900 + 200});
    p->Seek(5000);
    EXPECT_EQ(p->PositionMs(), 1000);
}

// Without sound the clock still runs: each picture shows on its own millisecond.
TEST_F(PlaybackTest, PicturesShowAtTheirTimesWithOrWithoutSound) {
    for (bool sound : {false, true}) {
        finishedAt.clear();
        const TTick start = clock.Now();
        auto p = Open(ColourAvi("msvideo1", 4, 32, 24, 10, sound));
        std::vector<std::pair<TTick, uint32_t>> shown;
        p->OnFrame = [&] { shown.emplace_back(clock.Now() - start, p->CurrentFrame()->Pixels[0]); };
        p->Play(0, -1);
        clock.Advance(1000);
        ASSERT_EQ(shown.size(), 4u) << "sound " << sound;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shown[static_cast<size_t>(i)].first, i * 100) << "sound " << sound;
            EXPECT_PRED3(NearColour, shown[static_cast<size_t>(i)].second, FrameColour(i), 8);
        }
        EXPECT_EQ(finishedAt, std::vector<TTick>{start + 400}) << "sound " << sound;
    }
}

// The clock sink on its own: frames consumed follow the clock exactly, and a dry sink restarts
// from the moment more is queued.
TEST(ClockAudioSink, ConsumesAtItsRateAndRestartsAfterRunningDry) {
    TVirtualClock clock;
    auto sink = CreateClockAudioSink(clock, {22050, 2});
    sink->Queue(nullptr, 22050);
    EXPECT_EQ(sink->MsUntilDrained(), 1000);
    clock.AdvanceTo(1);
    EXPECT_EQ(sink->FramesPlayed(), 22);
    clock.AdvanceTo(999);
    EXPECT_EQ(sink->FramesPlayed(), 22027);
    EXPECT_EQ(FramesToMs(sink->FramesPlayed(), 22050), 999);
    clock.AdvanceTo(1500);
    EXPECT_EQ(sink->FramesPlayed(), 22050);
    sink->Queue(nullptr, 2205);
    clock.AdvanceTo(1550);
    EXPECT_EQ(sink->FramesPlayed(), 22050 + 1102);
    sink->Flush();
    EXPECT_EQ(sink->FramesQueued(), sink->FramesPlayed());
}

}  // namespace
