// Small sound and video files for tests, made here so every expected value is known: tones of a
// given frequency and length, and pictures of known colours.
#pragma once

#include "platform/media_encoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qva::test {

// A sine tone of `hz` lasting `ms`, interleaved over `channels` (the same in each), at 3/4 of full
// scale.
std::vector<int16_t> Tone(double hz, int64_t ms, int rate, int channels);

// The frequency of a tone measured by its rising zero crossings over the first channel.
double MeasureFrequency(const std::vector<int16_t>& samples, int rate, int channels);

// A WAV file of a tone in the given codec.
std::vector<uint8_t> ToneWav(const std::string& codec, int rate, int channels, int64_t ms, double hz = 440);

// `frames` pictures of width x height: picture i has its top half in FrameColour(i) and its bottom
// half white, so both the colour and the orientation can be checked.
std::vector<std::vector<uint32_t>> ColourFrames(int frames, int width, int height);
uint32_t FrameColour(int index);

// An AVI of those pictures at `fps`, with a 440 Hz tone as long as the pictures when `sound`.
std::vector<uint8_t> ColourAvi(const std::string& codec, int frames, int width, int height, int fps, bool sound);

// True when each channel of a and b differs by at most `tolerance`.
bool NearColour(uint32_t a, uint32_t b, int tolerance);

}  // namespace qva::test
