/*
 * Tests media scripts (timed, named bookmarks read from a text file next to a sound) and the
 * player that reports those bookmarks while a range of the sound plays. FakePlayer records each
 * device request as a string and derives its position from the virtual clock, so one clock.Advance
 * makes the player's timer fire and the Recorder stamps each reported event with the virtual time.
 * The fixture writes one sound and its script to a virtual drive, and points the timer manager at
 * the test's clock until TearDown.
 */
#include "media/media_script.h"

#include "app/data_classes.h"
#include "core/files.h"
#include "runtime/object_io.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qva;

namespace {

// A device whose playing position follows the virtual clock from the last seek.
class FakePlayer : public TMediaScriptPlayer {
public:
    explicit FakePlayer(TVirtualClock& clock) : clock_(clock) {}
    std::vector<std::string> device;  // what the device was asked to do
    double length = 10.0;
    // When set, the position comes from here instead of the clock.
    std::function<double()> position;

protected:
    void DoOpen() override { device.push_back("open " + FileName()); }
    void DoClose() override { device.push_back("close"); }
    void CreateMediaScript() override { LoadScriptOfFile(); }
    void DoSeek(double s) override {
        seek_ = s;
        // The seek is recorded in whole milliseconds, so 1.25 s appears as "seek 1250".
        device.push_back("seek " + std::to_string(static_cast<int>(std::lround(s * 1000))));
    }
    double GetPosition() override {
        if (position) return position();
        // While playing, the position is the last seek plus the elapsed time: a seek to 1.25 s and
        // 750 ms of clock give 2.0 s.
        return playing_ ? seek_ + (clock_.Now() - started_) / 1000.0 : seek_;
    }
    void DoPlay() override {
        playing_ = true;
        started_ = clock_.Now();
        device.push_back("play");
    }
    void DoStop() override {
        // The position has to be read while playing_ is still true, so that later reads return the
        // point where playing stopped.
        if (playing_) seek_ = GetPosition();
        playing_ = false;
        device.push_back("stop");
    }
    void DoPause() override {}
    double GetLength() override { return length; }

private:
    TVirtualClock& clock_;
    double seek_ = 0;
    TTick started_ = 0;
    bool playing_ = false;
};

// The bookmarks are out of time order on purpose. S0 has no Time line and sorts first, so it reads
// as 0. S2b at 2.1 s is the bookmark that ends a range whose last bookmark is S2.
const char* kScript =
    "object TMediaScript\n"
    "  Title = 'Lesson'\n"
    "  object TNSBookmark\n    Id = 'S3'\n    Time = 3.5\n  end\n"
    "  object TNSBookmark\n    Id = 'S1'\n    Time = 1.25\n  end\n"
    "  object TNSBookmark\n    Id = 'S0'\n  end\n"
    "  object TNSBookmark\n    Id = 'S2'\n    Time = 2\n    Description = 'Dobry den'\n  end\n"
    "  object TNSBookmark\n    Id = 'S2b'\n    Time = 2.1\n  end\n"
    "end\n";

class MediaScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDataClasses();
        drives.MountDrive('E');
        drives.root().WriteFile("E/Sound/Lesson.v1.Wav", "RIFF");
        drives.root().WriteFile("E/Sound/Lesson.v1.Msc", kScript);
        // The player's timers run on this virtual clock; TearDown clears it so the manager keeps
        // no pointer to the fixture's clock.
        TTimerManager::Instance().SetClock(&clock);
    }
    void TearDown() override { TTimerManager::Instance().SetClock(nullptr); }

    test::VirtualDrives drives;
    TVirtualClock clock;
};

struct Recorder {
    std::vector<std::string> events;
    TPlayerEvent Callback(TVirtualClock& clock) {
        return [this, &clock](TMediaScriptPlayer*, TPlayerEventKind kind, const std::string& id) {
            // The array is indexed by the kind's value, so its order has to follow
            // TPlayerEventKind. Ticks are dropped, leaving only bookmark changes and the end.
            static const char* names[] = {"tick", "end", "enter", "leave"};
            if (kind != pk_Tick) events.push_back(std::to_string(clock.Now()) + " " + names[kind] + " " + id);
        };
    }
};

}  // namespace

TEST_F(MediaScriptTest, ScriptFilesAreReadSortedOnFirstUseAndSearched) {
    // Only the extension of the file name is replaced; a dot in a directory name is not taken as
    // one.
    EXPECT_EQ(MediaScriptFileName("E:\\Sound\\Lesson.v1.Wav"), "E:\\Sound\\Lesson.v1.Msc");
    EXPECT_EQ(MediaScriptFileName("E:\\dir.x\\Lesson"), "E:\\dir.x\\Lesson.Msc");
    std::unique_ptr<TMediaScript> s(LoadMediaScript("E:\\Sound\\Lesson.v1.Msc"));
    ASSERT_EQ(s->Count(), 5);
    EXPECT_EQ(s->Title, "Lesson");
    EXPECT_EQ(s->Bookmarks(0)->Id, "S3");
    s->SortByTime();
    std::string ids;
    for (int i = 0; i < s->Count(); ++i) ids += s->Bookmarks(i)->Id + " ";
    EXPECT_EQ(ids, "S0 S1 S2 S2b S3 ");
    // BookmarkAt returns the last bookmark at or before the time, and null before the first: -0.5
    // gives null, 2.05 gives S2 (not S2b at 2.1), and 99 gives S3.
    EXPECT_EQ(s->BookmarkAt(-0.5), nullptr);
    EXPECT_EQ(s->BookmarkAt(0)->Id, "S0");
    EXPECT_EQ(s->BookmarkAt(2.05)->Id, "S2");
    EXPECT_EQ(s->BookmarkAt(99)->Id, "S3");
    EXPECT_EQ(s->NextBookmark(s->FindMark("S3")), nullptr);
    EXPECT_EQ(s->NextBookmark(s->FindMark("S1"))->Id, "S2");
    EXPECT_EQ(s->NextBookmark(nullptr), nullptr);
    EXPECT_EQ(s->IndexOfId("s1"), -1);  // identifiers are case-sensitive
    try {
        s->FindMark("s1");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TMediaScript.FindMark: Cannot find \"s1\" bookmark");
    }

    // Writing: a point as decimal separator, no Time line at 0, the script read back alike.
    s->SaveToFile("E:\\copy.Msc");
    std::string text = FileToString("E:\\copy.Msc");
    EXPECT_NE(text.find("Time = 1.25"), std::string::npos);
    // S0 sits at 0, so its written entry carries no Time line.
    EXPECT_EQ(text.find("Time = 0"), std::string::npos);
    TMediaScript again;
    // Reading into an existing script replaces its bookmarks: "old" is gone and the count is 5.
    // The copy was saved sorted, so index 1 is S1 and index 2 is S2.
    again.AddBookmark("old", 1);
    ASSERT_EQ(LoadMediaScript("E:\\copy.Msc", &again), &again);
    ASSERT_EQ(again.Count(), 5);
    EXPECT_EQ(again.Bookmarks(2)->Description, "Dobry den");
    EXPECT_DOUBLE_EQ(again.Bookmarks(1)->Time, 1.25);

    drives.root().WriteFile("E/empty.Msc", "");
    // An empty file yields null rather than an exception.
    EXPECT_EQ(LoadMediaScript("E:\\empty.Msc"), nullptr);
    drives.root().WriteFile("E/other.Msc", "object X: TNSBookmark\nend\n");
    // A file whose root object is not a TMediaScript is refused with an exception.
    EXPECT_THROW(LoadMediaScript("E:\\other.Msc"), Exception);
    try {
        LoadMediaScript("E:\\none.Msc");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "FileToString: Cannot read string from file \"E:\\none.Msc\"");
    }
}

TEST_F(MediaScriptTest, PlayingARangeReportsBookmarksAsThePositionReachesThem) {
    FakePlayer p(clock);
    p.SetFileName("E:\\Sound\\Lesson.v1.Wav");
    EXPECT_FALSE(p.Active());
    Recorder r;
    // The returned value is the start time of S1.
    EXPECT_DOUBLE_EQ(p.PlayBookmarkRange("S1", "S2", r.Callback(clock)), 1.25);
    EXPECT_TRUE(p.Active());
    EXPECT_DOUBLE_EQ(p.EndTime(), 2.1);  // ends where the bookmark after S2 begins
    clock.Advance(1000);
    // Starting at 1.25 s, S2 (2.0 s) is reached after 750 ms and the range end at 2.1 s after 850
    // ms.
    EXPECT_EQ(r.events, (std::vector<std::string>{"1 enter S1", "750 leave S1", "750 enter S2", "850 end "}));
    // Once the range ends, the timer is off and the receiver is dropped.
    EXPECT_FALSE(p.Timer().Enabled());
    EXPECT_FALSE(p.HasCallback());
    EXPECT_EQ(p.device, (std::vector<std::string>{"open E:\\Sound\\Lesson.v1.Wav", "seek 1250", "play", "stop"}));
}

TEST_F(MediaScriptTest, NothingIsEnteredBeforeTheFirstBookmarkAndTheLastPlaysToTheEnd) {
    FakePlayer p(clock);
    p.SetFileName("E:\\Sound\\Lesson.v1.Wav");
    p.length = 4.0;
    p.MediaScript()->FindMark("S0")->Time = 0.5;  // now the first bookmark lies after the start
    Recorder r;
    // A null first bookmark starts from 0 s. S0 now lies at 0.5 s, so nothing is entered until 500
    // ms.
    EXPECT_DOUBLE_EQ(p.PlayBookmarks(nullptr, p.MediaScript()->FindMark("S3"), r.Callback(clock)), 0.0);
    // S3 has no later bookmark, so the range runs to the sound's length.
    EXPECT_DOUBLE_EQ(p.EndTime(), 4.0);
    clock.Advance(499);
    EXPECT_TRUE(r.events.empty());
    clock.Advance(4000);
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.front(), "500 enter S0");
    EXPECT_EQ(r.events.back(), "4000 end ");
}

TEST_F(MediaScriptTest, RangesShorterThanAFifthOfASecondPlayNothing) {
    FakePlayer p(clock);
    p.SetFileName("E:\\Sound\\Lesson.v1.Wav");
    Recorder r;
    TNSBookmark* s2 = p.MediaScript()->FindMark("S2");
    // From S2 to S2b is only 0.1 s, so the player neither plays nor starts its timer, yet it still
    // returns the start time.
    EXPECT_DOUBLE_EQ(p.PlayBookmarks(s2, s2, r.Callback(clock)), 2.0);
    EXPECT_FALSE(p.Timer().Enabled());
    clock.Advance(1000);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(std::count(p.device.begin(), p.device.end(), "play"), 0);
}

TEST_F(MediaScriptTest, SkippedBookmarksAndAFailingReceiver) {
    FakePlayer p(clock);
    p.SetFileName("E:\\Sound\\Lesson.v1.Wav");
    double pos = 1.3;
    p.position = [&] { return pos; };
    Recorder r;
    p.PlayBookmarkRange("S0", "S3", r.Callback(clock));
    clock.Advance(1);
    pos = 3.6;  // S2 and S2b passed between two timer events
    clock.Advance(1);
    // Only the bookmark that holds the position (S3 at 3.6 s) is entered; S2 and S2b, passed
    // between two ticks, are never reported.
    EXPECT_EQ(r.events, (std::vector<std::string>{"1 enter S1", "2 leave S1", "2 enter S3"}));

    int calls = 0;
    p.PlayBookmarkRange("S0", "S3", [&](TMediaScriptPlayer*, TPlayerEventKind kind, const std::string&) {
        ++calls;
        if (kind == pk_Tick) throw Exception("receiver failed");
    });
    // At 0.1 s the position lies in S0 again, so an enter is due in the same tick as the failing
    // tick call.
    pos = 0.1;
    clock.Advance(1);
    // After the receiver throws, it is still given the events due in that tick and is then
    // forgotten; later ticks call nothing.
    EXPECT_EQ(calls, 2);  // tick (fails), then the enter still due in that tick
    EXPECT_FALSE(p.HasCallback());
    clock.Advance(5);
    EXPECT_EQ(calls, 2);
}

TEST_F(MediaScriptTest, AFailedReceiverIsForgottenButTheRangeStillEndsAndTheDeviceStops) {
    FakePlayer p(clock);
    p.SetFileName("E:\\Sound\\Lesson.v1.Wav");
    double pos = 1.3;
    p.position = [&] { return pos; };
    int calls = 0;
    p.PlayBookmarkRange("S1", "S2", [&](TMediaScriptPlayer*, TPlayerEventKind, const std::string&) {
        ++calls;
        throw Exception("receiver failed");
    });
    clock.Advance(1);
    EXPECT_EQ(calls, 2);  // the tick, then the enter still due in that tick
    EXPECT_FALSE(p.HasCallback());
    // The timer keeps running without a receiver, so the range can still end.
    EXPECT_TRUE(p.Timer().Enabled());
    pos = 2.2;  // past the end of the range (2.1)
    clock.Advance(1);
    EXPECT_FALSE(p.Timer().Enabled());
    EXPECT_EQ(p.device.back(), "stop");
    EXPECT_EQ(calls, 2);  // nobody is told
}

TEST_F(MediaScriptTest, AScriptHoldingOtherComponentsThanBookmarksIsRefusedWhenRead) {
    drives.root().WriteFile("E/Sound/Stray.Msc",
                            "object TMediaScript\n"
                            "  object TNSBookmark\n    Id = 'S1'\n  end\n"
                            "  object TMediaScript\n  end\n"
                            "end\n");
    try {
        LoadMediaScript("E:\\Sound\\Stray.Msc");
        FAIL();
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message, "LoadMediaScript: \"E:\\Sound\\Stray.Msc\" holds a TMediaScript where only bookmarks belong");
    }
    TMediaScript existing;
    existing.AddBookmark("old", 1);
    EXPECT_THROW(LoadMediaScript("E:\\Sound\\Stray.Msc", &existing), EInvalidCast);
    // A refused read empties the script it was reading into.
    EXPECT_EQ(existing.Count(), 0);  // nothing half-read is left to look up

    // A player meets the refusal at the first use of the script, never on a timer tick.
    drives.root().WriteFile("E/Sound/Stray.wav", "RIFF");
    FakePlayer p(clock);
    p.SetFileName("E:\\Sound\\Stray.wav");
    // The script is read at the first play, so the refusal surfaces from this call and no timer is
    // started.
    EXPECT_THROW(p.PlayBookmarkRange("S1", "S1", {}), EInvalidCast);
    EXPECT_FALSE(p.Timer().Enabled());
}

TEST_F(MediaScriptTest, FileSelection) {
    FakePlayer p(clock);
    p.SetFileName("E:\\Sound\\Lesson.v1.Wav");
    p.MediaScript();
    p.SetActive(true);
    p.device.clear();
    // File names compare without regard to case, so the same file leaves the device open and
    // untouched.
    p.SetFileName("E:\\SOUND\\lesson.V1.wav");  // the same file: the device stays open
    EXPECT_TRUE(p.Active());
    EXPECT_TRUE(p.device.empty());

    test::RecordingServices services;
    std::vector<std::string>& shown = services.Messages;
    // A missing file aborts the call and shows a message, while the open device stays active.
    EXPECT_THROW(p.SetFileName("E:\\Sound\\none.wav"), EAbort);
    EXPECT_EQ(shown, std::vector<std::string>{"TMediaScriptPlayer.SetFileName: File \"E:\\Sound\\none.wav\" does not exist"});
    EXPECT_TRUE(p.Active());
    int notFound = 0;
    p.OnFileNotFound = [&](TObject* sender) {
        EXPECT_EQ(sender, &p);
        ++notFound;
    };
    // With OnFileNotFound set, the handler is called instead and no second message is shown.
    EXPECT_THROW(p.SetFileName("E:\\Sound\\none.wav"), EAbort);
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(shown.size(), 1u);

    drives.root().WriteFile("E/Sound/Other.wav", "RIFF");
    // Selecting a different file closes the device and drops the loaded script.
    p.SetFileName("E:\\Sound\\Other.wav");  // another file: closed, script dropped
    EXPECT_FALSE(p.Active());
    EXPECT_EQ(p.device, std::vector<std::string>{"close"});
    // No script beside it: the first use fails with the reading error.
    EXPECT_THROW(p.MediaScript(), Exception);
    drives.root().WriteFile("E/Sound/Other.Msc", "");
    EXPECT_EQ(p.MediaScript()->Count(), 0);  // an empty script file: no bookmarks
}
