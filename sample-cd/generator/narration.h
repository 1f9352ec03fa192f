// The voice of the sample CD's slide shows. Each sentence is spoken by the espeak-ng speech
// synthesiser when one is on the PATH; a machine without it still builds the CD, with a voice-like
// tone of each sentence's length in place of speech and one warning saying so.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace samplecd {

// Every narration on the CD is 16-bit mono at this rate, as the CDs of the era carried it.
constexpr int kNarrationRate = 22050;

// A sentence (UTF-8) and the synthesiser's name of the voice that speaks it ("en", "cs").
struct TUtterance {
    std::string Text;
    std::string Voice;
};

class TNarrator {
public:
    // Where the synthesiser is looked for: a bare name is searched on the PATH.
    explicit TNarrator(std::string synthesiser = "espeak-ng");
    ~TNarrator();
    TNarrator(const TNarrator&) = delete;
    TNarrator& operator=(const TNarrator&) = delete;

    // Each utterance spoken, in order, as samples at kNarrationRate without the silence the
    // synthesiser puts around them. All of a CD's sentences go in one call: they are spoken
    // several at a time.
    std::vector<std::vector<int16_t>> Speak(const std::vector<TUtterance>& utterances);

    // False once the synthesiser was missing or failed and tones took its place.
    bool Synthesising() const { return synthesising_; }

private:
    std::vector<std::vector<int16_t>> Synthesise(const std::vector<TUtterance>& utterances);
    void FallBack(const std::string& why);

    std::string synthesiser_;
    bool synthesising_ = true;
    std::filesystem::path scratch_;  // the synthesiser's files; made on first use, removed at the end
};

// Mono samples at kNarrationRate from interleaved 16-bit frames of `channels` at `rate`: the
// channels averaged, the rate changed by linear interpolation.
std::vector<int16_t> ToNarrationFormat(const std::vector<int16_t>& frames, int channels, int rate);

// The samples without the near-silence at their start and end.
std::vector<int16_t> TrimSilence(std::vector<int16_t> samples);

// A PCM WAV file of 16-bit mono samples at kNarrationRate.
std::string WavFile(const std::vector<int16_t>& samples);

}  // namespace samplecd
