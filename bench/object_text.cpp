// Object text <-> binary component stream throughput on a generated form of about 10,000 objects
// (about 5 MB of text), compared in the same run with the Free Pascal converter (when fpc is
// installed) on the same file. The "vs_fpc" counter is how many times faster this converter is
// (the Free Pascal time per conversion divided by ours; median of several runs of its program).
// Both sides are timed on the wall clock, theirs inside its own process without loading or saving.
#include "core/object_text.h"
#include "support/fpc_converter.h"
#include "support/generated_form.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Data {
    std::string text, binary;
    fs::path dir;
    std::string fpc, why;
    double fpcTextToBinary = 0, fpcBinaryToText = 0;  // seconds per conversion
};

double FpcSeconds(const Data& d, const char* mode, const fs::path& in) {
    std::vector<double> runs;
    const int reps = 3;
    for (int i = 0; i < 5; ++i) {
        double ms = 0;
        std::string err;
        if (qva::test::RunFpcConverter(d.fpc, mode, in.string(), (d.dir / "fpc.out").string(), reps, &err, &ms) != 0)
            return 0;
        runs.push_back(ms / reps / 1000.0);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

const Data& Shared() {
    static Data d = [] {
        Data r;
        r.text = qva::test::GeneratedFormText();
        qva::ObjectTextToBinary(r.text, 0, r.binary);
        r.dir = fs::temp_directory_path() / ("qva_bench_objtext_" + std::to_string(::getpid()));
        fs::create_directories(r.dir);
        std::ofstream(r.dir / "in.txt", std::ios::binary) << r.text;
        std::ofstream(r.dir / "in.bin", std::ios::binary) << r.binary;
        r.fpc = qva::test::FpcConverter(&r.why);
        if (!r.fpc.empty()) {
            r.fpcTextToBinary = FpcSeconds(r, "txt2bin", r.dir / "in.txt");
            r.fpcBinaryToText = FpcSeconds(r, "bin2txt", r.dir / "in.bin");
        }
        fs::remove_all(r.dir);
        return r;
    }();
    return d;
}

void Report(benchmark::State& state, size_t bytes, double fpcSeconds, const std::string& why) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    if (fpcSeconds > 0) {
        // A rate of fpc-seconds per our second: the speed-up over the Free Pascal converter.
        state.counters["vs_fpc"] = benchmark::Counter(fpcSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["fpc_MB/s"] = double(bytes) / fpcSeconds / 1e6;
    } else {
        state.SetLabel("no Free Pascal comparison: " + why);
    }
}

void BM_ObjectTextToBinary(benchmark::State& state) {
    const Data& d = Shared();
    std::string out;
    for (auto _ : state) {
        out.clear();
        qva::ObjectTextToBinary(d.text, 0, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, d.text.size(), d.fpcTextToBinary, d.why);
    state.counters["objects"] = 10101;
}

void BM_ObjectBinaryToText(benchmark::State& state) {
    const Data& d = Shared();
    std::string out;
    for (auto _ : state) {
        out.clear();
        qva::ObjectBinaryToText(d.binary, 0, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, d.binary.size(), d.fpcBinaryToText, d.why);
}

// Through the stream interface, as callers with a TStream use it (reads the input in one piece).
void BM_ObjectTextToBinaryStream(benchmark::State& state) {
    const Data& d = Shared();
    for (auto _ : state) {
        qva::TStringStream in(d.text);
        qva::TMemoryStream out;
        qva::ObjectTextToBinary(in, out);
        benchmark::DoNotOptimize(out.Memory());
    }
    Report(state, d.text.size(), d.fpcTextToBinary, d.why);
}

BENCHMARK(BM_ObjectTextToBinary)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ObjectBinaryToText)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ObjectTextToBinaryStream)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
