/*
 * Synthesises audio and video whose content is known in advance, and measures decoded results
 * against it. Tone and ColourFrames produce raw samples and pixels. ToneWav and ColourAvi put them
 * into a TMediaRecipe and pass it to EncodeMedia. MeasureFrequency and NearColour compare decoded
 * output with the known values, leaving room for lossy codecs.
 */
#include "support/media_fixtures.h"

#include <cmath>
#include <cstdlib>

namespace qva::test {

std::vector<int16_t> Tone(double hz, int64_t ms, int rate, int channels) {
    // Integer division truncates: 10 ms at 22050 Hz gives 220 frames.
    const int64_t frames = ms * rate / 1000;
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        // Each frame's sample is computed once, starting at phase zero, and copied unchanged into
        // every channel.
        const auto s = static_cast<int16_t>(std::lround(24575.0 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
        for (int c = 0; c < channels; ++c) out.push_back(s);
    }
    return out;
}

double MeasureFrequency(const std::vector<int16_t>& samples, int rate, int channels) {
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t first = 0, last = 0;
    int crossings = 0;
    // Lossy codecs wobble around zero: a crossing counts only from clearly below to clearly above.
    bool below = false;
    for (size_t i = 0; i < frames; ++i) {
        // Only the first channel of each frame is read.
        const int s = samples[i * static_cast<size_t>(channels)];
        if (s < -2000) below = true;
        // A rise counts only after the signal has gone below -2000 and then above 2000, so noise
        // inside ±2000 adds no crossings.
        if (below && s > 2000) {
            below = false;
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // The crossings span (crossings - 1) periods between first and last: at 8000 Hz, 5 crossings
    // 80 frames apart give 4 * 8000 / 80 = 400 Hz. Fewer than two crossings give 0.
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

std::vector<uint8_t> ToneWav(const std::string& codec, int rate, int channels, int64_t ms, double hz) {
    TMediaRecipe recipe;
    recipe.Container = "wav";
    recipe.AudioCodec = codec;
    recipe.SampleRate = rate;
    recipe.Channels = channels;
    recipe.Samples = Tone(hz, ms, rate, channels);
    return EncodeMedia(recipe);
}

uint32_t FrameColour(int index) {
    static const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x000000, 0x808080};
    return colours[index % 8];
}

std::vector<std::vector<uint32_t>> ColourFrames(int frames, int width, int height) {
    std::vector<std::vector<uint32_t>> out;
    for (int i = 0; i < frames; ++i) {
        // Starts all white; rows 0..height/2-1 get the frame colour, so with an odd height the
        // bottom part is one row taller.
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFF);
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = FrameColour(i);
        out.push_back(std::move(pixels));
    }
    return out;
}

std::vector<uint8_t> ColourAvi(const std::string& codec, int frames, int width, int height, int fps, bool sound) {
    TMediaRecipe recipe;
    recipe.Container = "avi";
    recipe.VideoCodec = codec;
    recipe.Width = width;
    recipe.Height = height;
    recipe.FramesPerSecond = fps;
    recipe.Frames = ColourFrames(frames, width, height);
    // msrle gets a nine-entry palette, the eight frame colours plus white, so every pixel value
    // appears in it.
    if (codec == "msrle") {
        for (int i = 0; i < 8; ++i) recipe.Palette.push_back(FrameColour(i));
        recipe.Palette.push_back(0xFFFFFF);
    }
    if (sound) {
        recipe.AudioCodec = "pcm_s16le";
        recipe.SampleRate = 22050;
        recipe.Channels = 1;
        // The tone lasts as long as the pictures: 30 frames at 15 fps gives 2000 ms.
        recipe.Samples = Tone(440, int64_t(frames) * 1000 / fps, 22050, 1);
    }
    return EncodeMedia(recipe);
}

bool NearColour(uint32_t a, uint32_t b, int tolerance) {
    // Only the three low bytes are compared; bits 24-31 are ignored.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

}  // namespace qva::test
