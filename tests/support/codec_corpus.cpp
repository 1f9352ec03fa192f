/*
 * Builds test inputs for the codec: prose from a weighted word list, instruction-like bytes from a
 * fixed opcode table, the running executable's own bytes, and uniform noise. The seeded generators
 * repeat their output for a given size and seed. The text and machine-code generators append until
 * they reach at least `size` and then cut to exactly `size`. ExecutableCorpus hands over to
 * MachineCodeCorpus when it cannot read its own file.
 */
#include "support/codec_corpus.h"

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <random>

namespace qva::testing {

std::string TextCorpus(size_t size, uint32_t seed) {
    static const std::array<const char*, 48> words = {
        "the",      "of",     "and",     "a",        "to",      "in",       "is",      "you",
        "that",     "it",     "he",      "was",      "for",     "on",       "are",     "as",
        "with",     "his",    "they",    "course",   "lesson",  "language", "word",    "sentence",
        "student",  "learn",  "speak",   "listen",   "grammar", "teacher",  "book",    "page",
        "exercise", "answer", "question", "dictionary", "pronunciation", "vocabulary", "Czech",
        "English",  "German", "French",  "between",  "because", "without",  "through", "before",
        "after"};
    std::mt19937 rng(seed);
    // Zipf-like choice: low indexes far more often, as in real prose.
    std::array<double, words.size()> weights{};
    // The weight of index i is 1/(i+1): "the" gets 1, "of" 1/2 and "after" 1/48, so the first word
    // is picked 48 times as often as the last.
    for (size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 / double(i + 1);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::string s;
    s.reserve(size + 32);
    size_t lineStart = 0;
    bool sentenceStart = true;
    while (s.size() < size) {
        std::string w = words[static_cast<size_t>(pick(rng)) % words.size()];
        // Capitalizes the first word of the text and every word after a period; no word in the
        // list is empty, so w[0] always exists.
        if (sentenceStart) w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        s += w;
        // About one word in nine ends a sentence; only when it does not, one in thirteen gets a
        // comma instead.
        sentenceStart = rng() % 9 == 0;
        if (sentenceStart) s += '.';
        else if (rng() % 13 == 0) s += ',';
        // The break is decided after a word is added, so lines run somewhat past 70 characters; a
        // CRLF then takes the place of the space.
        if (s.size() - lineStart > 70) {
            s += "\r\n";
            lineStart = s.size();
        } else {
            s += ' ';
        }
    }
    // Trims the overshoot, so the cut may fall mid-word or between the \r and \n.
    s.resize(size);
    return s;
}

std::string MachineCodeCorpus(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    static const uint8_t opcodes[] = {0x55, 0x89, 0x8B, 0x83, 0xE8, 0xC3, 0x50, 0x53, 0x56, 0x57, 0x5D,
                                      0x74, 0x75, 0xEB, 0xFF, 0x0F, 0x85, 0x84, 0x31, 0x33, 0x01, 0x29};
    std::string s;
    s.reserve(size + 16);
    while (s.size() < size) {
        const uint32_t r = rng();
        s += static_cast<char>(opcodes[r % sizeof opcodes]);
        // Bits from 8 up of the same random value choose one of six follow-ups; cases 4 and 5 add
        // nothing, so about a third of opcodes stand alone.
        switch ((r >> 8) % 6) {
        // Two bytes: 0x45, 0x4D, 0x55 or 0x5D from bits 12-13, then a multiple of four from bits
        // 16-23.
        case 0: s += static_cast<char>(0x45 + ((r >> 12) & 3) * 8); s += static_cast<char>((r >> 16) & 0xFC); break;
        case 1: {  // a call or jump target near other ones
            // Targets run from 0x00401000 to 0x00404FFC in steps of four and are written least
            // significant byte first.
            const uint32_t addr = 0x00401000u + ((r >> 12) & 0xFFF) * 4;
            for (int i = 0; i < 4; ++i) s += static_cast<char>(addr >> (8 * i));
            break;
        }
        // One byte in the range 0xC0..0xFF.
        case 2: s += static_cast<char>(0xC0 + ((r >> 12) & 0x3F)); break;
        // Zero to seven zero bytes of padding.
        case 3: s.append((r >> 12) % 8, '\0'); break;
        default: break;
        }
    }
    s.resize(size);
    return s;
}

std::string ExecutableCorpus(size_t size) {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::string exe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Used when /proc/self/exe is missing or unreadable; the default seed 1 then applies.
    if (exe.empty()) return MachineCodeCorpus(size);
    std::string s;
    while (s.size() < size) s += exe;
    // Whole copies of the file are appended until the size is reached, then the last copy is cut.
    s.resize(size);
    return s;
}

std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

}  // namespace qva::testing
