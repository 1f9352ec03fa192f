/*
 * Decodes generated WAV and AVI fixtures through TMediaDecoder, then checks the reported
 * TMediaInfo against the values each fixture was built with, and checks the decoded sound and
 * pictures themselves. Parameterised suites cover each audio and each video codec. Sound is pulled
 * with DecodeMore followed by TakeAudio, and pictures with VideoFramesReady followed by TakeVideo.
 * Further tests cover sample-exact seeking, the messages for damaged or foreign headers and the
 * message for a missing file.
 */
#include "platform/media_decoder.h"
#include "support/media_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qva;
using namespace qva::test;

namespace {

// Drains the decoder by taking every ready frame after each DecodeMore step. One last TakeAudio
// after DecodeMore returns false collects whatever its final call left ready. Samples are
// interleaved, so the vector holds frames times channels values.
std::vector<int16_t> DecodeAllSound(TMediaDecoder& d) {
    std::vector<int16_t> out;
    while (d.DecodeMore()) d.TakeAudio(out, d.AudioFramesReady());
    d.TakeAudio(out, d.AudioFramesReady());
    return out;
}

// One WAV form: the codec name the decoder must report, plus the rate and channel count the tone
// is built with.
struct WavCase {
    const char* codec;
    int rate;
    int channels;
};

class WavForms : public ::testing::TestWithParam<WavCase> {};

// Each form the CDs used decodes to the tone it was made from: the right length, rate, channel
// count and pitch.
TEST_P(WavForms, DecodeToTheToneTheyHold) {
    const WavCase c = GetParam();
    // A 500 ms, 440 Hz tone built in memory; the name passed here is the one that appears in open
    // errors.
    auto d = TMediaDecoder::OpenMemory(ToneWav(c.codec, c.rate, c.channels, 500, 440), "tone.wav");
    const TMediaInfo& info = d->Info();
    EXPECT_EQ(info.Container, "wav");
    EXPECT_EQ(info.AudioCodec, c.codec);
    EXPECT_FALSE(info.HasVideo);
    EXPECT_EQ(info.SampleRate, c.rate);
    EXPECT_EQ(info.Channels, c.channels);
    EXPECT_EQ(d->AudioFormat(), (TAudioFormat{c.rate, c.channels}));
    // ADPCM pads its last block (about 2040 frames) with silence.
    const int64_t padMs = std::string(c.codec).find("adpcm") == 0 ? 2048 * 1000 / c.rate + 1 : 0;
    // For ADPCM at 22050 Hz the slack is 2048*1000/22050+1 = 93 ms, so LengthMs may lie anywhere
    // in 500..593; PCM forms must report exactly 500.
    EXPECT_GE(info.LengthMs, 500);
    EXPECT_LE(info.LengthMs, 500 + padMs);
    std::vector<int16_t> sound = DecodeAllSound(*d);
    const int64_t frames = static_cast<int64_t>(sound.size()) / c.channels;
    // The reported length must agree with the decoded frame count converted by FramesToMs, so any
    // padding counts toward the length just as it is decoded.
    EXPECT_EQ(FramesToMs(frames, c.rate), info.LengthMs);
    // A pitch within 4 Hz of 440 shows that both the sample values and the channel interleaving
    // came out right.
    EXPECT_NEAR(MeasureFrequency(sound, c.rate, c.channels), 440, 4);
}

// The name generator yields names like pcm_u8_11025_1, because gtest needs parameter names that
// are unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Codecs, WavForms,
                         ::testing::Values(WavCase{"pcm_u8", 11025, 1}, WavCase{"pcm_u8", 22050, 2},
                                           WavCase{"pcm_s16le", 22050, 2}, WavCase{"pcm_s16le", 44100, 1},
                                           WavCase{"adpcm_ima_wav", 22050, 1}, WavCase{"adpcm_ima_wav", 11025, 2},
                                           WavCase{"adpcm_ms", 22050, 1}, WavCase{"adpcm_ms", 44100, 2}),
                         [](const auto& info) {
                             return std::string(info.param.codec) + "_" + std::to_string(info.param.rate) + "_" +
                                    std::to_string(info.param.channels);
                         });

// One AVI form: the video codec the decoder must report, and whether the fixture carries a sound
// track.
struct AviCase {
    const char* codec;
    bool sound;
    int tolerance;  // per channel: the lossy codecs shift colours a little
};

class AviForms : public ::testing::TestWithParam<AviCase> {};

// Pictures come out in order, at their times, right way up and in their colours.
TEST_P(AviForms, DecodeToThePicturesTheyHold) {
    const AviCase c = GetParam();
    auto d = TMediaDecoder::OpenMemory(ColourAvi(c.codec, 4, 64, 48, 10, c.sound), "colours.avi");
    const TMediaInfo& info = d->Info();
    EXPECT_EQ(info.Container, "avi");
    EXPECT_TRUE(info.HasVideo);
    EXPECT_EQ(info.VideoCodec, c.codec);
    EXPECT_EQ(info.Width, 64);
    EXPECT_EQ(info.Height, 48);
    EXPECT_EQ(info.FrameMs, 100);
    EXPECT_EQ(info.HasAudio, c.sound);
    // Four pictures of 100 ms each make 400 ms, with 1 ms allowed either way.
    EXPECT_NEAR(static_cast<double>(info.LengthMs), 400, 1);
    std::vector<TVideoFrame> pictures;
    std::vector<int16_t> sound;
    bool more = true;
    // Sound and pictures come out interleaved, so both queues are emptied after every DecodeMore.
    // The loop body runs once more after DecodeMore returns false, which catches what its last
    // call left ready.
    while (more) {
        more = d->DecodeMore();
        d->TakeAudio(sound, d->AudioFramesReady());
        while (d->VideoFramesReady() > 0) pictures.push_back(d->TakeVideo());
    }
    ASSERT_EQ(pictures.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const TVideoFrame& f = pictures[static_cast<size_t>(i)];
        EXPECT_EQ(f.TimeMs, i * 100);
        ASSERT_EQ(f.Width, 64);
        ASSERT_EQ(f.Height, 48);
        // Pixel (32,10) in the top half must carry the picture's own colour and pixel (32,40) in
        // the lower half must be white, so a picture stored upside down would fail both checks.
        EXPECT_PRED3(NearColour, f.Pixels[static_cast<size_t>(10 * 64 + 32)], FrameColour(i), c.tolerance) << "picture " << i;
        EXPECT_PRED3(NearColour, f.Pixels[static_cast<size_t>(40 * 64 + 32)], 0xFFFFFFu, c.tolerance) << "picture " << i;
    }
    if (c.sound) {
        // 0.4 s of mono sound at 22050 Hz is 8820 samples, with 300 allowed either way.
        EXPECT_NEAR(static_cast<double>(sound.size()), 22050 * 0.4, 300);
        EXPECT_NEAR(MeasureFrequency(sound, 22050, 1), 440, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, AviForms,
                         ::testing::Values(AviCase{"msvideo1", false, 8}, AviCase{"msvideo1", true, 8},
                                           AviCase{"cinepak", false, 40}, AviCase{"cinepak", true, 40},
                                           AviCase{"msrle", false, 0}, AviCase{"msrle", true, 0},
                                           AviCase{"rawvideo", false, 0}, AviCase{"rawvideo", true, 0}),
                         [](const auto& info) { return std::string(info.param.codec) + (info.param.sound ? "_sound" : "_silent"); });

TEST(MediaDecoder, SeekStartsTheSoundAtTheExactFrameAndShowsThePictureOfThatTime) {
    auto wav = TMediaDecoder::OpenMemory(ToneWav("adpcm_ima_wav", 22050, 1, 1000), "tone.wav");
    auto whole = DecodeAllSound(*wav);
    wav->Seek(300);
    auto tail = DecodeAllSound(*wav);
    // 300 ms at 22050 Hz is 6615 frames; the sound after the seek must equal the full decode from
    // that frame on, bit for bit.
    const size_t skip = 300 * 22050 / 1000;
    ASSERT_EQ(tail.size(), whole.size() - skip);
    EXPECT_EQ(0, std::memcmp(tail.data(), whole.data() + skip, tail.size() * sizeof(int16_t)));

    auto avi = TMediaDecoder::OpenMemory(ColourAvi("msvideo1", 4, 32, 32, 10, false), "c.avi");
    avi->Seek(250);
    // Decodes until a picture is queued; the condition does all the work, and a false DecodeMore
    // ends the loop at the end of the data.
    while (avi->VideoFramesReady() == 0 && avi->DecodeMore()) {
    }
    ASSERT_GT(avi->VideoFramesReady(), 0u);
    // The picture on screen at 250 ms is the one that started at 200 ms.
    EXPECT_PRED3(NearColour, avi->PeekVideo().Pixels[0], FrameColour(2), 8);
    // The peeked picture holds the image that started at 200 ms but is stamped with the seek time,
    // 250.
    EXPECT_EQ(avi->PeekVideo().TimeMs, 250);
}

// Returns a copy of bytes with the given values written from offset onward; at() throws instead of
// writing past the end.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, std::initializer_list<uint8_t> with) {
    size_t i = offset;
    for (uint8_t b : with) bytes.at(i++) = b;
    return bytes;
}

// Returns the EMediaError message for bytes, or "(opened)" if they open, so each case can be
// checked as text; any other exception propagates.
std::string OpenError(const std::vector<uint8_t>& bytes) {
    try {
        TMediaDecoder::OpenMemory(bytes, "bad.wav");
    } catch (const EMediaError& e) {
        return e.Message;
    }
    return "(opened)";
}

// Damaged headers end in a clear message naming the file, never in a crash or a huge allocation.
TEST(MediaDecoder, RefusesDamagedOrForeignFilesWithAMessage) {
    // 100 ms of mono 16-bit PCM, the intact base from which each damaged case is made.
    const std::vector<uint8_t> wav = ToneWav("pcm_s16le", 22050, 1, 100);
    // The format chunk starts at 20: tag, channels, rate, bytes per second, block size, bits.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"not media", std::vector<uint8_t>(200, 'x'), "not a WAV or AVI file"},
        {"empty", {}, "Cannot play \"bad.wav\""},
        {"header only", std::vector<uint8_t>(wav.begin(), wav.begin() + 30), "Cannot play \"bad.wav\""},
        {"200 channels", Patched(wav, 22, {200, 0}), "channels"},
        {"a rate of 7", Patched(wav, 24, {7, 0, 0, 0}), "sample rate"},
        {"an unknown codec", Patched(wav, 20, {0x34, 0x12}), "Cannot play \"bad.wav\""},
    };
    // Every message must carry the file-naming prefix and the case's own phrase; where that phrase
    // is the prefix itself, the second check repeats the first.
    for (const Case& c : cases) {
        const std::string message = OpenError(c.bytes);
        EXPECT_NE(message.find("Cannot play \"bad.wav\""), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST(MediaDecoder, AMissingFileIsNamedInTheMessage) {
    try {
        TMediaDecoder::OpenFile("/nonexistent/x.wav");
        FAIL();
    } catch (const EMediaError& e) {
        // The message quotes the path exactly as it was given.
        EXPECT_EQ(e.Message, "Cannot open media file \"/nonexistent/x.wav\"");
    }
}

}  // namespace
