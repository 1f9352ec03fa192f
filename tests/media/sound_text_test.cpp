// Sound texts and the rich-text player on a headless screen: marks and their activation, the
// companion files of a sound file, and speaking ranges against a player whose position follows the
// virtual clock, with the real media scripts written beside the narration.
#include "media/rt_player.h"
#include "media/sound_text.h"

#include "app/data_classes.h"
#include "app/hidden_form.h"
#include "framework/my_timer.h"
#include "runtime/context.h"
#include "runtime/object_io.h"
#include "support/app_rig.h"
#include "support/exception_message.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"
#include "media/sound_test_player.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qva;

namespace {

// Relative sound file names resolve under this root: "Snd\\Lesson.Wav" becomes
// E:\Data\Snd\Lesson.Wav.
constexpr const char* kRoot = "E:\\Data\\";

// Bookmarks of the narration: X is a sentence the text leaves out.
const char* kScript =
    "object TMediaScript\n"
    "  object TNSBookmark\n    Id = 'A'\n  end\n"
    "  object TNSBookmark\n    Id = 'B'\n    Time = 1\n  end\n"
    "  object TNSBookmark\n    Id = 'X'\n    Time = 2\n  end\n"
    "  object TNSBookmark\n    Id = 'C'\n    Time = 2.5\n  end\n"
    "  object TNSBookmark\n    Id = 'Konec'\n    Time = 4\n  end\n"
    "end\n";

// A, then its sentence part B, then C, then D without sound.
const char* kMarkup =
    "<!TSoundMark Guid = 'A'!> One two <!TSoundMark Guid = 'B' Ussage = [sf_Sounded, sf_SntPart]!> three "
    "<!TSoundMark Guid = 'C'!> four five <!TSoundMark Guid = 'D' Ussage = []!> six";

// Builds a form holding one sound file and one sound text whose four marks all point at that file,
// over a virtual E: drive with Lesson.Wav and its script. The player is a ClockPlayer on the rig's
// virtual clock, handed to the shared RTPlayer, and the timer manager runs on the same clock.
// Advance therefore moves both the playback position and the timers that step through the
// bookmarks.
struct SoundTextTest : ::testing::Test {
    test::VirtualDrives drives;
    test::AppRig rig;
    TSXForm form{&rig.app};
    // The form owns file and text, and RTPlayer owns player once it is handed over; these pointers
    // are only views for the fixture's lifetime.
    TSoundFile* file;
    TSoundText* text;
    test::ClockPlayer* player;

    SoundTextTest() {
        // Registration comes first so that the markup below can create its TSoundMark objects by
        // class name.
        RegisterDataClasses();
        GetContext().Reset();
        drives.MountDrive('E');
        drives.root().WriteFile("E/Data/Snd/Lesson.Wav", "RIFF");
        drives.root().WriteFile("E/Data/Snd/Lesson.Msc", kScript);
        GetContext().SetServerPath(kRoot);
        // The timers must share the player's clock, or the highlight would not follow the position
        // that Advance moves.
        TTimerManager::Instance().SetClock(&rig.sys.VirtualClock());
        auto p = std::make_unique<test::ClockPlayer>(rig.sys.VirtualClock());
        player = p.get();
        RTPlayer().SetPlayer(std::move(p));

        form.SetBounds(0, 0, 400, 200);
        file = new TSoundFile(&form);
        file->SetParent(&form);
        file->SetFileName("Snd\\Lesson.Wav");
        text = new TSoundText(&form);
        text->SetName("Text");
        text->SetParent(&form);
        text->SetBounds(0, 0, 400, 200);
        text->InsertMarkup(0, kMarkup);
        // The markup names no sound file, so each mark is tied to file by hand.
        for (const char* id : {"A", "B", "C", "D"}) Mark(id)->SetSoundFile(file);
        form.Show();
        rig.Pump();
    }
    // Stops playback and detaches the handler and the player before the form and its marks are
    // destroyed, and unhooks the virtual clock from the shared timer manager.
    ~SoundTextTest() override {
        RTPlayer().Stop();
        RTPlayer().OnEnd.Clear();
        RTPlayer().SetPlayer(nullptr);
        TTimerManager::Instance().SetClock(nullptr);
        GetContext().Reset();
    }

    TSoundMark* Mark(const std::string& id) { return text->FindSoundMark(id); }
    std::string Active() {
        std::string out;
        for (const char* id : {"A", "B", "C", "D"})
            if (Mark(id)->Active()) out += id;
        return out;
    }
    void Advance(int ms) { rig.sys.VirtualClock().Advance(ms); }
    // Returns the screen centre of the first word item with this text. Item coordinates are in
    // content space, so the scroll position is subtracted before converting.
    TPoint WordPoint(const std::string& word) {
        for (int i = 0; i < text->Count(); ++i) {
            TParItem* it = text->Items(i);
            if (IsWordType(it->Type()) && static_cast<TWordObj*>(it->O())->T() == word)
                return text->ClientToScreen({it->Left + it->Width / 2, it->Top + it->Height / 2 - text->ScrollPosition()});
        }
        ADD_FAILURE() << word;
        return {};
    }
};

}  // namespace

TEST_F(SoundTextTest, MarksAreActivatedOneAtATimeInTheirForm) {
    TSoundMark* a = Mark("A");
    // A new mark gets a 32-character Guid, different each time, and its usage defaults to
    // sf_Sounded alone.
    EXPECT_EQ(TSoundMark().Guid().size(), 32u);
    EXPECT_NE(TSoundMark().Guid(), TSoundMark().Guid());
    EXPECT_EQ(TSoundMark().Ussage(), TSoundMarkUssages{sf_Sounded});

    std::vector<std::string> heard;
    for (const char* id : {"A", "C"})
        Mark(id)->OnActivated = [&heard](TSoundMark* m, bool on) { heard.push_back(m->Guid() + (on ? "+" : "-")); };
    a->SetActive(true);
    // Activating C turns A off first: one mark per form is active, and the off event comes before
    // the on.
    a->SetActive(true);  // already active: nobody hears again
    Mark("C")->SetActive(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"A+", "A-", "C+"}));
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(text->ActiveSoundMark(), Mark("C"));

    // A mark whose form is not built on the program's form base cannot take part.
    TForm plain(&rig.app);
    auto* t = new TSoundText(&plain);
    t->SetParent(&plain);
    t->InsertMarkup(0, "<!TSoundMark!> x");
    // Activation goes through the mark's form, here a plain TForm, so the cast to the program's
    // form type fails with EInvalidCast.
    EXPECT_THROW(t->NextSoundMark(nullptr)->SetActive(true), EInvalidCast);
}

TEST_F(SoundTextTest, MarksWithoutSoundAreSkippedTakeNoRoomAndIgnoreClicks) {
    EXPECT_EQ(text->NextSoundMark(nullptr), Mark("A"));
    EXPECT_EQ(text->NextSoundMark(Mark("A")), Mark("B"));
    // NextSoundMark skips marks without sf_Sounded; D's usage is empty, so nothing follows C.
    EXPECT_EQ(text->NextSoundMark(Mark("C")), nullptr);  // D has no sound
    EXPECT_EQ(Mark("D")->Width(), 0);
    // A sounded mark is 10 pixels wide and an unsounded one takes no width; SetParSoundmarkSize
    // sets the mark height.
    EXPECT_EQ(Mark("A")->Width(), 10);
    text->SetParSoundmarkSize(14);
    EXPECT_EQ(Mark("A")->Height(), 14);
    Mark("D")->Click();
    EXPECT_EQ(Active(), "");
    EXPECT_TRUE(player->device.empty());

    TSoundMark stranger;
    // A mark that is not in this text makes NextSoundMark throw instead of returning null.
    EXPECT_EQ(test::MessageOf([&] { text->NextSoundMark(&stranger); }), "TSoundText.NextSoundMark: Something Wrong");
}

TEST_F(SoundTextTest, TheCompanionFilesOfASoundFile) {
    struct Case { const char* fileName; const char* stored; TFileFormat format; const char* media; };
    // An absolute name keeps its drive, and a relative one is joined to kRoot. A numbered name
    // such as Lesson.1.Wav is stored as Lesson, without number or extension. The format picks the
    // extension, and an empty name gives an empty path.
    const Case cases[] = {
        {"C:\\x\\Lesson", "C:\\x\\Lesson", ff_Wav, "C:\\x\\Lesson.Wav"},
        {"Wav\\Lesson", "Wav\\Lesson", ff_Wav, "E:\\Data\\Wav\\Lesson.Wav"},
        {"a\\b\\Lesson.1.Wav", "a\\b\\Lesson", ff_Msc, "E:\\Data\\a\\b\\Lesson.Msc"},
        {"Lesson", "Lesson", ff_Dfx, "E:\\Data\\Lesson.Dfx"},
        {"", "", ff_Wav, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        TSoundFile f;
        f.SetFileName(c.fileName);
        EXPECT_EQ(f.FileName(), c.stored);
        EXPECT_EQ(f.MediaFileName(c.format), c.media);
    }
    TSoundFile f;
    f.SetBounds(5, 5, 300, 300);
    // A sound file takes no room on the form: SetBounds still leaves it 0 by 0.
    EXPECT_EQ(f.Width(), 0);
    EXPECT_EQ(f.Height(), 0);
}

TEST_F(SoundTextTest, SavingWritesTheScriptAndTheDfxThatLoadsBackIntoAForm) {
    file->SetFileName("Out\\Show");
    drives.root().MakeDirs("E/Data/Out");
    file->InsertMarkup(0, "<!TSoundMark Guid = 'P1'!> Hello there <!TSoundMark Guid = 'P2' Ussage = []!> quiet "
                          "<!TSoundMark Guid = 'P3'!> Bye");
    // Setting the save status writes the .Msc and .Dfx next to the file name and then clears the
    // status.
    file->SetSaveStatus(true);
    EXPECT_FALSE(file->SaveStatus());

    std::unique_ptr<TMediaScript> script(LoadMediaScript("E:\\Data\\Out\\Show.Msc"));
    // P1 and P3 are sounded. P2 has an empty usage and gets no bookmark, and a closing "Konec"
    // bookmark is appended. A bookmark's description is the text after its mark up to the next
    // mark.
    ASSERT_EQ(script->Count(), 3);
    EXPECT_EQ(script->Bookmarks(0)->Id, "P1");
    EXPECT_EQ(script->Bookmarks(0)->Description, "Hello there");
    EXPECT_EQ(script->Bookmarks(1)->Id, "P3");
    EXPECT_EQ(script->Bookmarks(2)->Id, "Konec");
    EXPECT_EQ(script->Bookmarks(2)->Description, "Konec");

    TSXForm other(&rig.app);
    auto* back = new TSoundFile(&other);
    back->SetParent(&other);
    back->InsertMarkup(0, "old words");
    // Loading replaces "old words" entirely and restores the stored file name.
    back->LoadDfx("E:\\Data\\Out\\Show.Dfx");
    EXPECT_EQ(back->FileName(), "Out\\Show");
    EXPECT_EQ(back->PlainText(), "Hello there quiet Bye");
    TSoundMark* p3 = back->FindSoundMark("P3");
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3->Owner(), &other);  // the form owns the marks, so it can deactivate them
    back->FindSoundMark("P1")->SetActive(true);
    // Marks loaded from the Dfx share one active mark through their form, so activating P3 turns
    // P1 off.
    p3->SetActive(true);
    EXPECT_FALSE(back->FindSoundMark("P1")->Active());
    EXPECT_FALSE(back->FindSoundMark("P2")->IsSounded());

    // A Dfx that does not exist throws.
    EXPECT_THROW(back->LoadDfx("E:\\Data\\Out\\None.Dfx"), Exception);
}

TEST_F(SoundTextTest, TheHighlightFollowsTheBookmarksAndSkippedOnesSplitTheRange) {
    std::vector<std::string> seen;  // "time:active marks"
    for (const char* id : {"A", "B", "C"})
        Mark(id)->OnActivated = [&](TSoundMark*, bool on) {
            if (on) seen.push_back(std::to_string(rig.sys.VirtualClock().Now()) + ":" + Active());
        };
    int ends = 0;
    const TTick t0 = rig.sys.VirtualClock().Now();
    // A and B are contiguous in the script, but X comes next and is absent from the text, so the
    // first chunk ends at X (0 to 2000 ms). C starts a new chunk that runs to "Konec" (2500 to
    // 4000 ms).
    RTPlayer().PlayRange(text->WholeRange(), [&](TObject*) { ++ends; });
    ASSERT_EQ(RTPlayer().Marks().size(), 3u);  // D has no sound
    Advance(5000);
    // A and B follow the script: one piece up to X, which the text leaves out; then C to the end.
    EXPECT_EQ(player->device, (std::vector<std::string>{"open E:\\Data\\Snd\\Lesson.Wav", "play 0-2000", "stop",
                                                        "play 2500-4000", "stop"}));
    auto at = [&](int ms, const char* active) { return std::to_string(t0 + ms) + ":" + active; };
    // A lights at 1 ms and B at 1000 ms, when the position reaches its bookmark. C lights at 2001
    // ms on the clock while the media jumps to 2500, because the X range is never played.
    EXPECT_EQ(seen, (std::vector<std::string>{at(1, "A"), at(1000, "B"), at(2001, "C")}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Active(), "C");  // the last mark spoken stays active
    // Once the range has ended, Marks is empty again.
    EXPECT_TRUE(RTPlayer().Marks().empty());
}

TEST_F(SoundTextTest, ClickingAWordSpeaksItsWholeSentence) {
    // "two" lies in A's sentence.
    rig.sys.InjectClick(WordPoint("two").X, WordPoint("two").Y);
    rig.Pump();
    EXPECT_EQ(Active(), "A");
    // The sentence of A takes in its part B and stops before C.
    EXPECT_EQ(player->device.back(), "play 0-2000");
    // One second in, the position reaches B's bookmark at 1 s.
    Advance(1000);
    EXPECT_EQ(Active(), "B");

    // A click on the glyph of C speaks C alone.
    const TPoint c = Mark("C")->ClientToScreen({2, 2});
    rig.sys.InjectClick(c.X, c.Y);
    rig.Pump();
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(player->device.back(), "play 2500-4000");

    // A sentence handler may keep the sentence quiet.
    Mark("A")->OnSentenceClick = [](TSoundMark*, bool& stop) { stop = true; };
    rig.sys.InjectClick(WordPoint("One").X, WordPoint("One").Y);
    rig.Pump();
    EXPECT_EQ(Active(), "C");
}

TEST_F(SoundTextTest, TheActiveMarkIsDrawnInItsOwnColour) {
    Mark("B")->SetActive(true);
    rig.Pump();
    auto centre = [&](const char* id) {
        TSoundMark* m = Mark(id);
        return rig.Pixel(m->ClientToScreen({m->Width() / 2, m->Height() / 2}));
    };
    // The active mark is red and every other mark blue.
    EXPECT_EQ(centre("B"), ColorToPixel(clRed));
    EXPECT_EQ(centre("A"), ColorToPixel(clBlue));
    EXPECT_EQ(centre("C"), ColorToPixel(clBlue));
    Mark("C")->SetActive(true);
    rig.Pump();
    EXPECT_EQ(centre("B"), ColorToPixel(clBlue));
    EXPECT_EQ(centre("C"), ColorToPixel(clRed));
}

TEST_F(SoundTextTest, StopKeepsTheLastMarkAndCaseOnlyMatchesContinueARun) {
    int ends = 0;
    RTPlayer().PlayRange(text->WholeRange(), [&](TObject*) { ++ends; });
    // Stopping at 1.2 s is past B's bookmark: B stays active, the end callback is never called,
    // and further clock time changes nothing.
    Advance(1200);
    RTPlayer().Stop();
    Advance(3000);
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(player->Playing());

    // The script names B in lower case: the run goes on through it, but entering it activates
    // nothing, so A stays lit until C.
    drives.root().WriteFile("E/Data/Snd/Other.Wav", "RIFF");
    drives.root().WriteFile("E/Data/Snd/Other.Msc",
                            "object TMediaScript\n"
                            "  object TNSBookmark\n    Id = 'A'\n  end\n"
                            "  object TNSBookmark\n    Id = 'b'\n    Time = 1\n  end\n"
                            "  object TNSBookmark\n    Id = 'C'\n    Time = 2\n  end\n"
                            "end\n");
    // The new file name makes the next PlayRange use Other.Wav and Other.Msc.
    file->SetFileName("Snd\\Other");
    player->device.clear();
    RTPlayer().PlayRange(text->WholeRange(), [&](TObject*) { ++ends; });
    Advance(1500);
    EXPECT_EQ(Active(), "A");
    Advance(1000);
    EXPECT_EQ(Active(), "C");
    // Because "b" does not match B, A's chunk runs on through it to C. C is the last bookmark, so
    // the chunk plays to the media length, 30 s in ClockPlayer: 0 to 30000.
    EXPECT_EQ(player->device[1], "play 0-30000");  // C is the last bookmark: to the end of the media
}

TEST_F(SoundTextTest, FailuresOfTheFirstChunkAreShownAndTheEndStillComes) {
    test::RecordingServices services;
    int ends = 0;
    auto onEnd = [&](TObject*) { ++ends; };

    // Nothing sounded in the range: the end at once, no file touched.
    TTextRange quiet{text, text->Count() - 1, text->Count() - 1};
    RTPlayer().PlayRange(quiet, onEnd);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player->device.empty());

    TSoundMark* a = Mark("A");
    // A Guid with no bookmark in the script makes the first chunk fail. The error reaches the
    // services as an exception, and the end callback still runs.
    a->SetGuid("Q");
    RTPlayer().PlayRange(text->WholeRange(), onEnd);
    EXPECT_EQ(ends, 2);
    a->SetGuid("A");
    TSoundMark* c = Mark("C");
    c->SetGuid("Z");
    // C's sentence alone fails the same way once C's Guid has no bookmark.
    RTPlayer().PlayRange(text->SentenceRange(c, true), onEnd);
    EXPECT_EQ(ends, 3);
    file->SetFileName("Snd\\Missing");
    // A missing .Wav is reported as a message, not as an exception.
    RTPlayer().PlayRange(text->WholeRange(), onEnd);
    EXPECT_EQ(ends, 4);
    EXPECT_EQ(services.Messages,
              (std::vector<std::string>{"TMediaScriptPlayer.SetFileName: File \"E:\\Data\\Snd\\Missing.Wav\" does not exist"}));

    RTPlayer().SetPlayer(nullptr);
    TPlayerFactory saved = PlayerFactory();
    // With no player and no factory, GetPlayer fails. The factory is restored right after, so
    // later tests still get players.
    PlayerFactory() = nullptr;
    RTPlayer().PlayRange(text->WholeRange(), onEnd);
    PlayerFactory() = saved;
    EXPECT_EQ(ends, 5);
    EXPECT_EQ(services.Exceptions, (std::vector<std::string>{"TRTPlayer.PlayNextChunk: Cannot find bookmark \"Q\"",
                                                             "TRTPlayer.PlayNextChunk: Cannot find bookmark \"Z\"",
                                                             "TRTPlayer.GetPlayer: No Player"}));
}
