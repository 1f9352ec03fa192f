#include "narration.h"

#include "core/binary_io.h"
#include "core/stream.h"
#include "platform/media_decoder.h"
#include "platform/process.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <numbers>
#include <random>

namespace samplecd {

namespace fs = std::filesystem;

namespace {

// A synthesiser that takes longer than this over one sentence is taken to be stuck.
constexpr int kSentenceTimeoutMs = 30000;
// Sentences spoken at the same time: each run of the synthesiser spends much of its time starting
// up and waiting rather than computing, and the machines that build the CD are often busy with
// the compiler.
constexpr size_t kParallelVoices = 6;
// Below this a sample counts as silence when the synthesiser's lead-in and tail are cut.
constexpr int kSilenceLevel = 96;
// Speaking rate in words per minute: a little slower than the synthesiser's default, for learners.
constexpr int kWordsPerMinute = 150;

// ---- the tone that stands in for a voice --------------------------------------------------------------

constexpr double kSecondsPerWord = 0.34;

int WordCount(const std::string& s) {
    int n = 0;
    bool inWord = false;
    for (char c : s) {
        const bool letter = c != ' ';
        if (letter && !inWord) ++n;
        inWord = letter;
    }
    return n;
}

// A sentence as a voice would shape it: a fundamental falling slowly over the sentence with a few
// harmonics, its loudness rising and falling with each syllable.
std::vector<int16_t> Tone(int words, double pitch) {
    std::vector<int16_t> samples;
    const double seconds = words * kSecondsPerWord;
    const int n = static_cast<int>(seconds * kNarrationRate);
    const double syllables = words * 1.6;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double f = pitch * (1.15 - 0.3 * t);
        phase += 2 * std::numbers::pi * f / kNarrationRate;
        const double voice = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase) + 0.12 * std::sin(5 * phase);
        const double syllable = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * syllables * t);
        const double edges = std::min({1.0, t * 20, (1 - t) * 20});
        samples.push_back(static_cast<int16_t>(voice * syllable * edges * 6500));
    }
    return samples;
}

// ---- the synthesiser's output --------------------------------------------------------------------------

std::vector<int16_t> ReadSpeech(const fs::path& wav) {
    std::unique_ptr<qva::TMediaDecoder> decoder = qva::TMediaDecoder::OpenFile(wav.string());
    if (!decoder->Info().HasAudio) throw qva::Exception("no sound in " + wav.string());
    const qva::TAudioFormat format = decoder->AudioFormat();
    std::vector<int16_t> frames;
    while (decoder->DecodeMore()) decoder->TakeAudio(frames, decoder->AudioFramesReady());
    decoder->TakeAudio(frames, decoder->AudioFramesReady());
    return ToNarrationFormat(frames, format.Channels, format.Rate);
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text << '\n';
    if (!out) throw qva::Exception("cannot write " + file.string());
}

fs::path MakeScratchFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path folder = fs::temp_directory_path() / ("qva-narration-" + std::to_string(random()));
        if (fs::create_directory(folder)) return folder;
    }
    throw qva::Exception("cannot make a scratch folder in " + fs::temp_directory_path().string());
}

}  // namespace

TNarrator::TNarrator(std::string synthesiser) : synthesiser_(std::move(synthesiser)) {}

TNarrator::~TNarrator() {
    if (scratch_.empty()) return;
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
}

void TNarrator::FallBack(const std::string& why) {
    std::cerr << "qva_sample_cd: warning: " << why << "; the slide shows are narrated by tones instead of speech\n";
    synthesising_ = false;
}

std::vector<std::vector<int16_t>> TNarrator::Speak(const std::vector<TUtterance>& utterances) {
    if (synthesising_) {
        try {
            return Synthesise(utterances);
        } catch (const std::exception& e) {
            FallBack(e.what());
        }
    }
    std::vector<std::vector<int16_t>> spoken;
    for (size_t i = 0; i < utterances.size(); ++i) spoken.push_back(Tone(WordCount(utterances[i].Text), i % 2 ? 118.0 : 132.0));
    return spoken;
}

// Each sentence goes to the synthesiser in a file of its own, so that no text can be taken for an
// option, and comes back as a WAV file whose samples are counted here: the bookmarks of a show
// stand where its sentences really begin.
std::vector<std::vector<int16_t>> TNarrator::Synthesise(const std::vector<TUtterance>& utterances) {
    if (scratch_.empty()) scratch_ = MakeScratchFolder();
    struct TJob {
        size_t Index;
        std::unique_ptr<qva::platform::Process> Process;
    };
    std::deque<TJob> running;
    auto finish = [&](TJob& job) {
        if (!job.Process->Wait(kSentenceTimeoutMs)) {
            job.Process->Kill();
            throw qva::Exception(synthesiser_ + " did not finish a sentence within " + std::to_string(kSentenceTimeoutMs / 1000) + " s");
        }
        if (job.Process->ExitCode() != 0)
            throw qva::Exception(synthesiser_ + " -v " + utterances[job.Index].Voice + " ended with code " +
                                 std::to_string(job.Process->ExitCode()));
    };
    // Stops whatever still runs when a sentence fails, so nothing outlives the generator.
    struct TStopAll {
        std::deque<TJob>& Jobs;
        ~TStopAll() {
            for (TJob& job : Jobs)
                if (!job.Process->HasExited()) job.Process->Kill();
        }
    } stopAll{running};

    for (size_t i = 0; i < utterances.size(); ++i) {
        if (running.size() == kParallelVoices) {
            finish(running.front());
            running.pop_front();
        }
        const fs::path text = scratch_ / (std::to_string(i) + ".txt");
        const fs::path wav = scratch_ / (std::to_string(i) + ".wav");
        WriteText(text, utterances[i].Text);
        std::string error;
        auto process = qva::platform::Process::Start(
            synthesiser_, {"-v", utterances[i].Voice, "-s", std::to_string(kWordsPerMinute), "-w", wav.string(), "-f", text.string()}, error);
        if (!process) throw qva::Exception(error);
        running.push_back({i, std::move(process)});
    }
    while (!running.empty()) {
        finish(running.front());
        running.pop_front();
    }

    std::vector<std::vector<int16_t>> spoken;
    for (size_t i = 0; i < utterances.size(); ++i) {
        std::vector<int16_t> samples = TrimSilence(ReadSpeech(scratch_ / (std::to_string(i) + ".wav")));
        if (samples.empty())
            throw qva::Exception(synthesiser_ + " -v " + utterances[i].Voice + " said nothing for \"" + utterances[i].Text + "\"");
        spoken.push_back(std::move(samples));
    }
    return spoken;
}

std::vector<int16_t> ToNarrationFormat(const std::vector<int16_t>& frames, int channels, int rate) {
    if (channels < 1 || rate < 1) throw qva::Exception("sound of " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz");
    const size_t count = frames.size() / static_cast<size_t>(channels);
    std::vector<double> mono(count);
    for (size_t i = 0; i < count; ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) sum += frames[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        mono[i] = sum / channels;
    }
    if (rate == kNarrationRate) {
        std::vector<int16_t> out(count);
        std::transform(mono.begin(), mono.end(), out.begin(), [](double v) { return static_cast<int16_t>(std::lround(v)); });
        return out;
    }
    // The same length in time: out sample j lies at j * rate / kNarrationRate in the input.
    const size_t length = static_cast<size_t>(static_cast<int64_t>(count) * kNarrationRate / rate);
    std::vector<int16_t> out(length);
    for (size_t j = 0; j < length; ++j) {
        const double at = static_cast<double>(j) * rate / kNarrationRate;
        const size_t i = static_cast<size_t>(at);
        const double f = at - static_cast<double>(i);
        const double a = mono[std::min(i, count - 1)], b = mono[std::min(i + 1, count - 1)];
        out[j] = static_cast<int16_t>(std::lround(std::clamp(a + (b - a) * f, -32768.0, 32767.0)));
    }
    return out;
}

std::vector<int16_t> TrimSilence(std::vector<int16_t> samples) {
    auto loud = [](int16_t v) { return std::abs(static_cast<int>(v)) >= kSilenceLevel; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    if (first >= last) return {};
    return std::vector<int16_t>(first, last);
}

std::string WavFile(const std::vector<int16_t>& samples) {
    qva::TStringStream s;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    s.Write("RIFF", 4);
    qva::WriteU32(s, 36 + data);
    s.Write("WAVEfmt ", 8);
    qva::WriteU32(s, 16);
    qva::WriteU16(s, 1);  // PCM
    qva::WriteU16(s, 1);  // mono
    qva::WriteU32(s, kNarrationRate);
    qva::WriteU32(s, kNarrationRate * 2);
    qva::WriteU16(s, 2);
    qva::WriteU16(s, 16);
    s.Write("data", 4);
    qva::WriteU32(s, data);
    for (int16_t v : samples) qva::WriteU16(s, static_cast<uint16_t>(v));
    return s.DataString();
}

}  // namespace samplecd
