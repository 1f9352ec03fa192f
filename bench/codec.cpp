// The implode codec against StormLib's build of the PKWARE library, on the same data in the same
// run: throughput counts uncompressed bytes (corpus 0: text, 1: this executable); "packed" is the compressed size and "ratio" the
// compressed size over the original. Type binary with a 4 KB dictionary, as the container uses.
#include "runtime/pkware_codec.h"

#include "support/codec_corpus.h"
#include "support/stormlib_pklib.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace qva;

// One mebibyte, 1,048,576 bytes, for each corpus.
constexpr size_t kCorpusSize = 1 << 20;
constexpr unsigned kDict = 4096;

// Both corpora are built on the first call, which each benchmark makes before its timed loop; 0
// selects the text, any other value the executable.
const std::string& Corpus(int which) {
    static const std::string text = testing::TextCorpus(kCorpusSize);
    static const std::string binary = testing::ExecutableCorpus(kCorpusSize);
    return which == 0 ? text : binary;
}

// Adapter for the codec's callback interface: the void pointer handed to implode or explode is
// this object, Read serves the input from at onward and Write appends to out.
struct TMemoryIO {
    std::string_view in;
    size_t at = 0;
    std::string out;

    static unsigned Read(char* buffer, unsigned size, void* param) {
        auto* io = static_cast<TMemoryIO*>(param);
        // Clamps to what is left, so a request of 4096 bytes with 1000 remaining copies 1000, and
        // at the end 0 is returned.
        const size_t n = std::min<size_t>(size, io->in.size() - io->at);
        std::copy_n(io->in.data() + io->at, n, buffer);
        io->at += n;
        return static_cast<unsigned>(n);
    }
    static void Write(const char* buffer, unsigned size, void* param) {
        static_cast<TMemoryIO*>(param)->out.append(buffer, size);
    }
};

std::string OurImplode(std::string_view data) {
    TMemoryIO io{data};
    // Reserving the input size keeps appends from reallocating unless the packed form grows past
    // the original.
    io.out.reserve(data.size());
    std::vector<char> work(kImplodeWorkSize);
    implode(&TMemoryIO::Read, &TMemoryIO::Write, work.data(), &io, CMP_BINARY, kDict);
    return std::move(io.out);
}

std::string OurExplode(std::string_view stream, size_t expected) {
    TMemoryIO io{stream};
    io.out.reserve(expected);
    std::vector<char> work(kExplodeWorkSize);
    explode(&TMemoryIO::Read, &TMemoryIO::Write, work.data(), &io);
    return std::move(io.out);
}

// Throughput counts the uncompressed size once per iteration, for implode and explode alike; ratio
// is packed over original, so 262,144 packed from 1,048,576 reads 0.25.
void Report(benchmark::State& state, const std::string& data, size_t packed) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["packed"] = double(packed);
    state.counters["ratio"] = double(packed) / double(data.size());
}

void BM_Implode_Ours(benchmark::State& state) {
    const std::string& data = Corpus(int(state.range(0)));
    size_t packed = 0;
    for (auto _ : state) packed = OurImplode(data).size();
    Report(state, data, packed);
}

void BM_Explode_Ours(benchmark::State& state) {
    const std::string& data = Corpus(int(state.range(0)));
    // Compressed once outside the loop, so only expansion is timed.
    const std::string stream = OurImplode(data);
    for (auto _ : state) {
        const std::string out = OurExplode(stream, data.size());
        // A length that differs from the corpus ends the benchmark with an error instead of a
        // timing.
        if (out.size() != data.size()) state.SkipWithError("round trip failed");
    }
    Report(state, data, stream.size());
}

#ifdef QVA_HAVE_STORMLIB

void BM_Implode_StormLib(benchmark::State& state) {
    const std::string& data = Corpus(int(state.range(0)));
    size_t packed = 0;
    std::string out;
    for (auto _ : state) {
        testing::StormImplode(data, CMP_BINARY, kDict, out);
        packed = out.size();
    }
    Report(state, data, packed);
}

void BM_Explode_StormLib(benchmark::State& state) {
    const std::string& data = Corpus(int(state.range(0)));
    std::string stream;
    // The same input and settings as the codec under test, so both explode timings start from
    // comparable streams.
    testing::StormImplode(data, CMP_BINARY, kDict, stream);
    std::string out;
    for (auto _ : state) {
        testing::StormExplode(stream, out);
        if (out.size() != data.size()) state.SkipWithError("round trip failed");
    }
    Report(state, data, stream.size());
}

// Registered only when QVA_HAVE_STORMLIB is defined; Arg 0 and 1 become state.range(0), the corpus
// index passed to Corpus.
BENCHMARK(BM_Implode_StormLib)->ArgName("corpus")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Explode_StormLib)->ArgName("corpus")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#endif

BENCHMARK(BM_Implode_Ours)->ArgName("corpus")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Explode_Ours)->ArgName("corpus")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
