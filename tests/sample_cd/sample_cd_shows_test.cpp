// The sample CD's five narrated shows as the build wrote them: each narration's bookmarks stand where
// its sentences begin in the sound (speech right after a bookmark, the pause silent before the
// next), and a Czech speaker hears the Czech narration where the CD has one, with the show's own
// words as subtitles, and reads translations under the English narration elsewhere.
#include "sample_cd/sample_cd_rig.h"

#include "app/presentation_settings.h"
#include "core/drives.h"
#include "media/media_script.h"
#include "media/presentation_form.h"
#include "platform/media_decoder.h"
#include "runtime/context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qva::test {
namespace {

struct TNarrationCase {
    const char* Folder;  // language folder of the narration
    const char* Show;
};

std::string Name(const TNarrationCase& c) { return std::string(c.Folder) + "_" + c.Show; }
void PrintTo(const TNarrationCase& c, std::ostream* out) { *out << Name(c); }

std::vector<int16_t> Decode(const std::string& wav, TAudioFormat& format) {
    std::unique_ptr<TMediaDecoder> decoder = TMediaDecoder::OpenFile(Drives().Resolve(wav).host);
    format = decoder->AudioFormat();
    std::vector<int16_t> frames;
    while (decoder->DecodeMore()) decoder->TakeAudio(frames, decoder->AudioFramesReady());
    decoder->TakeAudio(frames, decoder->AudioFramesReady());
    return frames;
}

// The loudest sample in [from, to) seconds of mono sound.
int Peak(const std::vector<int16_t>& samples, int rate, double from, double to) {
    const auto first = static_cast<size_t>(std::max(0.0, from) * rate);
    const auto last = std::min(samples.size(), static_cast<size_t>(to * rate));
    int peak = 0;
    for (size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

class SampleCdNarration : public ::testing::TestWithParam<TNarrationCase> {};

TEST_P(SampleCdNarration, EachBookmarkStandsWhereItsSentenceBeginsAndTheLastAtTheEnd) {
    const TNarrationCase c = GetParam();
    SampleCdRig cd;
    const std::string base = GetContext().GetServerPath() + c.Folder + "\\_Wav\\" + c.Show + "\\" + c.Show;
    std::unique_ptr<TMediaScript> script(LoadMediaScript(base + ".Msc"));
    ASSERT_TRUE(script);
    TAudioFormat format;
    const std::vector<int16_t> sound = Decode(base + ".Wav", format);
    EXPECT_EQ(format, (TAudioFormat{22050, 1}));
    const double length = static_cast<double>(sound.size()) / format.Rate;

    const int parts = script->Count() - 1;
    ASSERT_GE(parts, 3);
    ASSERT_LE(parts, 5);
    EXPECT_EQ(script->Bookmarks(parts)->Id, "Konec");
    EXPECT_NEAR(script->Bookmarks(parts)->Time, length, 0.001);
    // Loud enough to be a voice, quiet enough to be the pause between sentences.
    constexpr int kSpeech = 1000, kQuiet = 96;
    EXPECT_LE(Peak(sound, format.Rate, 0, script->Bookmarks(0)->Time - 0.002), kQuiet);
    for (int i = 0; i < parts; ++i) {
        const TNSBookmark* mark = script->Bookmarks(i);
        const double next = script->Bookmarks(i + 1)->Time;
        SCOPED_TRACE(mark->Id);
        EXPECT_EQ(mark->Id, std::to_string(i + 1));
        EXPECT_FALSE(mark->Description.empty());
        // Speech starts within a few milliseconds of the bookmark and lasts; the half second
        // before the next sentence is the pause.
        EXPECT_GT(Peak(sound, format.Rate, mark->Time, mark->Time + 0.1), kSpeech);
        ASSERT_GT(next - mark->Time, 1.5);
        EXPECT_GT(Peak(sound, format.Rate, mark->Time + 0.5, next - 0.7), kSpeech);
        EXPECT_LE(Peak(sound, format.Rate, next - 0.5, next - 0.002), kQuiet);
    }
}

INSTANTIATE_TEST_SUITE_P(Shows, SampleCdNarration,
                         ::testing::Values(TNarrationCase{"Default", "Lexor"}, TNarrationCase{"Default", "Courses"},
                                           TNarrationCase{"Default", "Zemfi"}, TNarrationCase{"Default", "VX"},
                                           TNarrationCase{"Default", "TAVO"}, TNarrationCase{"CZ", "Zemfi"}),
                         [](const auto& info) { return Name(info.param); });

TEST(SampleCdShows, CzechSpeakersHearZemfiInCzechAndReadTranslationsOfTheOtherShows) {
    SampleCdRig cd;
    Settings().CurrentLanguage = "CZ";
    TAVIPresentationForm form(&cd.rig.app);
    const std::string data = GetContext().GetServerPath();
    struct TExpected {
        int Type;
        const char* Sound;
        bool Translated;
    };
    for (const TExpected& e : {TExpected{1, "Default\\_Wav\\Lexor\\Lexor", true}, TExpected{2, "Default\\_Wav\\Courses\\Courses", true},
                               TExpected{3, "CZ\\_Wav\\Zemfi\\Zemfi", false}, TExpected{4, "Default\\_Wav\\VX\\VX", true},
                               TExpected{5, "Default\\_Wav\\TAVO\\TAVO", true}}) {
        SCOPED_TRACE(e.Sound);
        form.SetPresentationType(e.Type);
        EXPECT_EQ(form.SoundBase(), data + e.Sound);
        TSoundFile text(&cd.rig.app);
        text.LoadDfx(form.SoundBase() + ".Dfx");
        int parts = 0;
        for (TSoundMark* mark = text.NextSoundMark(nullptr); mark; mark = text.NextSoundMark(mark)) ++parts;
        if (!e.Translated) {
            EXPECT_EQ(form.Translations(), nullptr);
            continue;
        }
        ASSERT_NE(form.Translations(), nullptr);
        EXPECT_EQ(form.Translations()->Count(), parts);
    }
    EXPECT_EQ(cd.services.FatalErrors, std::vector<std::string>{});
}

}  // namespace
}  // namespace qva::test
