// The sample CD's generator and its speech synthesiser: the synthesiser is found on the PATH and
// each sentence's sound, whatever its rate and channels, is brought to the CD's 22050 Hz mono with
// its bookmarks where it begins; without a synthesiser the CD is still written, with one warning.
#include "core/drives.h"
#include "core/paths.h"
#include "media/media_script.h"
#include "platform/media_decoder.h"
#include "support/media_fixtures.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace qva::test {
namespace {

namespace fs = std::filesystem;

// Writes the CD into `drive` (a mounted host folder); answers the run.
ProgramRun Generate(const std::string& drive, const std::string& path) {
    RegisterMediaScriptClasses();
    return RunProgram("PATH='" + path + "' '" + QVA_SAMPLE_CD_GENERATOR + "' '" + QVA_SAMPLE_CD_SOURCES + "' '" + drive +
                      "/sample-cd' 2>&1");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The narrations the generator wrote: each ".Msc" below the data folder, as the program names it.
std::vector<std::string> Scripts(const std::string& drive) {
    std::vector<std::string> names;
    const fs::path data = fs::path(drive) / "sample-cd" / "QVA" / "QVA" / "QVADemo";
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.path().extension() == ".Msc") {
            std::string name = "E:\\sample-cd\\QVA\\QVA\\QVADemo\\" + entry.path().lexically_relative(data).string();
            std::replace(name.begin(), name.end(), '/', '\\');
            names.push_back(name);
        }
    return names;
}

TEST(SampleCdGenerator, EachSynthesisedSentenceIsResampledToTheCdsRateAndBookmarkedWhereItBegins) {
    VirtualDrives drives;
    const std::string drive = drives.MountDrive('E');
    // A synthesiser that says every sentence as one second of 440 Hz at 44100 Hz stereo, and notes
    // the voice it was asked for.
    TempDir bin;
    bin.WriteFile("tone.wav", [] {
        const std::vector<uint8_t> bytes = ToneWav("pcm_s16le", 44100, 2, 1000);
        return std::string(bytes.begin(), bytes.end());
    }());
    bin.WriteFile("espeak-ng", "#!/bin/sh\n"
                               "while [ $# -gt 0 ]; do\n"
                               "  case \"$1\" in\n"
                               "    -v) echo \"$2\" >> '" + bin / "voices" + "' ;;\n"
                               "    -w) cp '" + bin / "tone.wav" + "' \"$2\" ;;\n"
                               "  esac\n"
                               "  shift\n"
                               "done\n");
    fs::permissions(bin.path() / "espeak-ng", fs::perms::owner_all);
    const ProgramRun run = Generate(drive, bin.str() + ":/usr/bin:/bin");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Lines(run.output), std::vector<std::string>{});

    const std::vector<std::string> scripts = Scripts(drive);
    ASSERT_EQ(scripts.size(), 6u);  // five shows in English, one of them in Czech as well
    int sentences = 0, czech = 0;
    for (const std::string& file : scripts) {
        SCOPED_TRACE(file);
        std::unique_ptr<TMediaScript> script(LoadMediaScript(file));
        ASSERT_TRUE(script);
        // A second of tone and the pause after it, from each bookmark to the next.
        for (int i = 0; i + 1 < script->Count(); ++i)
            EXPECT_NEAR(script->Bookmarks(i + 1)->Time - script->Bookmarks(i)->Time, 1.6, 0.002) << script->Bookmarks(i)->Id;
        sentences += script->Count() - 1;
        if (file.find("\\CZ\\") != std::string::npos) czech += script->Count() - 1;

        std::unique_ptr<TMediaDecoder> sound = TMediaDecoder::OpenFile(Drives().Resolve(ChangeFileExt(file, ".Wav")).host);
        EXPECT_EQ(sound->AudioFormat(), (TAudioFormat{22050, 1}));
        std::vector<int16_t> samples;
        while (sound->DecodeMore()) sound->TakeAudio(samples, sound->AudioFramesReady());
        sound->TakeAudio(samples, sound->AudioFramesReady());
        const auto first = static_cast<size_t>(script->Bookmarks(0)->Time * 22050);
        ASSERT_GT(samples.size(), first + 22050);
        const std::vector<int16_t> spoken(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                          samples.begin() + static_cast<std::ptrdiff_t>(first + 22000));
        EXPECT_NEAR(MeasureFrequency(spoken, 22050, 1), 440, 2);
    }
    EXPECT_GT(czech, 0);
    // One run of the synthesiser per sentence, in the voice of its folder.
    std::ifstream log(bin / "voices");
    int en = 0, cs = 0, other = 0;
    for (std::string voice; std::getline(log, voice);) ++(voice == "en" ? en : voice == "cs" ? cs : other);
    EXPECT_EQ(en, sentences - czech);
    EXPECT_EQ(cs, czech);
    EXPECT_EQ(other, 0);
}

TEST(SampleCdGenerator, WithoutASynthesiserTheCdIsNarratedByTonesAfterOneWarning) {
    VirtualDrives drives;
    const std::string drive = drives.MountDrive('E');
    TempDir empty;
    const ProgramRun run = Generate(drive, empty.str());
    ASSERT_EQ(run.code, 0) << run.output;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_NE(lines[0].find("warning: Cannot find program \"espeak-ng\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("tones"), std::string::npos) << lines[0];
    for (const std::string& file : Scripts(drive)) {
        SCOPED_TRACE(file);
        std::unique_ptr<TMediaScript> script(LoadMediaScript(file));
        ASSERT_TRUE(script);
        EXPECT_GE(script->Count(), 4);
        EXPECT_TRUE(fs::exists(Drives().Resolve(ChangeFileExt(file, ".Wav")).host));
    }
}

}  // namespace
}  // namespace qva::test
