/*
 * Builds the CD's entry video: thirty 320 x 240 title frames at 10 fps with a growing gold bar,
 * and a three-second mono chime at 22050 Hz. WriteEntryVideo gathers both into one recipe, encodes
 * it as an AVI with Video 1 pictures and 16-bit PCM sound, and writes the same bytes to two paths
 * under the data folder.
 */
#include "media.h"

#include "artwork.h"

#include "platform/media_encoder.h"

#include <algorithm>
#include <cmath>

namespace samplecd {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFps = 10;
constexpr int kSeconds = 3;
constexpr int kRate = 22050;

// Three notes rising, each fading out: a chime under the title.
std::vector<int16_t> Chime() {
    const double notes[] = {523.25, 659.25, 783.99};
    const int total = kRate * kSeconds;
    std::vector<double> mix(static_cast<size_t>(total), 0.0);
    for (int n = 0; n < 3; ++n) {
        // Notes start a third of a second apart, at samples 0, 7350 and 14700, and each rings on
        // to the end of the three seconds.
        const int start = n * kRate / 3;
        for (int i = start; i < total; ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            // At 0.25 a note, the three overlapping notes stay below 1.0, so the clamp and the
            // 32000 scaling keep them within int16.
            mix[static_cast<size_t>(i)] += 0.25 * std::exp(-2.5 * t) * std::sin(2 * M_PI * notes[n] * t);
        }
    }
    std::vector<int16_t> out(mix.size());
    std::transform(mix.begin(), mix.end(), out.begin(),
                   [](double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000)); });
    return out;
}

// The title over the banner colour, a gold bar growing under it as the video runs.
std::vector<uint32_t> Frame(int index, int count) {
    TBitmap picture(kWidth, kHeight);
    TCanvas& canvas = picture.Canvas();
    VerticalGradient(canvas, {0, 0, kWidth, kHeight}, palette::Banner, Mix(palette::Banner, palette::Ink, 0.6));
    TTextStyle title;
    title.Height = 26;
    title.Bold = true;
    title.Color = palette::Panel;
    DrawTextIn(canvas, {0, 70, kWidth, 120}, "Language courses", title);
    TTextStyle line = title;
    line.Height = 16;
    line.Bold = false;
    line.Color = palette::Gold;
    DrawTextIn(canvas, {0, 120, kWidth, 150}, "The sample CD", line);
    // Over 30 frames the bar grows from 8 to 240 pixels: frame 0 gives 240 * 1 / 30 = 8, so it
    // runs from x = 40 to x = 280.
    const int bar = (kWidth - 80) * (index + 1) / count;
    canvas.Brush.Color = palette::Gold;
    canvas.Brush.Style = qva::bsSolid;
    canvas.FillRect({40, 170, 40 + bar, 176});
    const qva::TSurface& s = picture.Surface();
    return std::vector<uint32_t>(s.Data(), s.Data() + static_cast<size_t>(kWidth) * kHeight);
}

}  // namespace

void WriteEntryVideo(TCdWriter& cd, const std::string& data) {
    qva::TMediaRecipe recipe;
    recipe.Container = "avi";
    recipe.VideoCodec = "msvideo1";
    recipe.Width = kWidth;
    recipe.Height = kHeight;
    recipe.FramesPerSecond = kFps;
    // 30 frames at 10 fps last 3 s, as long as the chime.
    const int count = kFps * kSeconds;
    for (int i = 0; i < count; ++i) recipe.Frames.push_back(Frame(i, count));
    recipe.AudioCodec = "pcm_s16le";
    recipe.SampleRate = kRate;
    recipe.Channels = 1;
    recipe.Samples = Chime();
    const std::vector<uint8_t> bytes = qva::EncodeMedia(recipe);
    cd.WriteFile(data + "Default\\Avi\\Entry.Avi", std::string(bytes.begin(), bytes.end()));
    // The information topic's video hotspot plays the same film.
    cd.WriteFile(data + "Default\\Video\\Intro.avi", std::string(bytes.begin(), bytes.end()));
}

}  // namespace samplecd
