// qvatool as its users run it: whole processes on whole files (start-up, reading, converting,
// writing), side by side in one run with the reference programs on the same files, alternating
// run by run so that a noisy machine slows both alike. Each benchmark reports the medians of its
// runs in milliseconds ("ours_ms", "ref_ms") and "vs_ref", the reference's median over ours: how
// many times faster qvatool is.
//
// Converters (txt2bin, bin2txt) against Free Pascal's converter on a generated form of 10,101
// objects (5.8 MB of object text); the codec (implode, explode) against bench_storm_codec, a
// small C program that reads the file, calls StormLib's codec and writes the result, on 8 MB of
// text. A missing reference is named in the label and only our figures are given. "dump" reads
// files of 4,000, 32,000 and 256,000 top-level objects through the class registry.
// Run: build/release/bench/bench_qvatool_process (QVATOOL=path to measure another qvatool).
#include "support/codec_corpus.h"
#include "support/fpc_converter.h"
#include "support/generated_form.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Measured runs per benchmark; QVA_BENCH_RUNS overrides (a slow older build, a quick look).
const int kRuns = std::getenv("QVA_BENCH_RUNS") ? std::max(1, std::atoi(std::getenv("QVA_BENCH_RUNS"))) : 9;

struct Files {
    fs::path dir;
    std::string fpc, fpcWhy;
    Files() {
        dir = fs::temp_directory_path() / ("qva_bench_qvatool_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Write("form.txt", qva::test::GeneratedFormText());
        Write("text8m.txt", qva::testing::TextCorpus(8 << 20));
        for (int blocks : {4000, 32000, 256000}) {
            std::string t;
            for (int i = 0; i < blocks; ++i)
                t += "object S" + std::to_string(i) + ": TScanDir\r\n  Extensions = 'avi'\r\n  FileToResult = False\r\nend\r\n";
            Write("blocks" + std::to_string(blocks) + ".txt", t);
        }
        fpc = qva::test::FpcConverter(&fpcWhy);
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

const Files& Shared() {
    static Files f;
    return f;
}

// Wall time of one process in milliseconds; its standard output goes to /dev/null. Negative when
// it could not be started or failed.
double RunMs(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs ours and the reference alternately kRuns times (after one unmeasured run of each, which
// also checks that both work) and reports the medians.
void SideBySide(benchmark::State& state, const std::vector<std::string>& ours, const std::vector<std::string>& ref,
                const std::string& noRef) {
    for (auto _ : state) {
        if (RunMs(ours) < 0) {
            state.SkipWithError("qvatool failed");
            return;
        }
        const bool haveRef = !ref.empty() && RunMs(ref) >= 0;
        std::vector<double> a, b;
        for (int i = 0; i < kRuns; ++i) {
            a.push_back(RunMs(ours));
            if (haveRef) b.push_back(RunMs(ref));
        }
        state.SetIterationTime(Median(a) / 1000);
        state.counters["ours_ms"] = Median(a);
        if (haveRef) {
            state.counters["ref_ms"] = Median(b);
            state.counters["vs_ref"] = Median(b) / Median(a);
        } else {
            state.SetLabel("no reference: " + (ref.empty() ? noRef : "the reference program failed"));
        }
    }
}

// QVATOOL in the environment measures another build (an older one, for before-and-after figures).
const std::string kQvatool = std::getenv("QVATOOL") ? std::getenv("QVATOOL") : QVATOOL_EXE;

void BM_TextToBinary(benchmark::State& state) {
    const Files& f = Shared();
    std::vector<std::string> ref;
    if (!f.fpc.empty()) ref = {f.fpc, "txt2bin", f / "form.txt", f / "fpc.bin", "1"};
    SideBySide(state, {kQvatool, "txt2bin", f / "form.txt", f / "form.bin"}, ref, f.fpcWhy);
}

void BM_BinaryToText(benchmark::State& state) {
    const Files& f = Shared();
    if (RunMs({kQvatool, "txt2bin", f / "form.txt", f / "form.bin"}) < 0) return state.SkipWithError("txt2bin failed");
    std::vector<std::string> ref;
    if (!f.fpc.empty()) ref = {f.fpc, "bin2txt", f / "form.bin", f / "fpc.txt", "1"};
    SideBySide(state, {kQvatool, "bin2txt", f / "form.bin", f / "back.txt"}, ref, f.fpcWhy);
}

#ifdef STORM_CODEC_EXE
const std::string kStorm = STORM_CODEC_EXE;
const char* const kNoStorm = "";
#else
const std::string kStorm;
const char* const kNoStorm = "StormLib (libstorm-dev) was not found when the benchmarks were built";
#endif

void BM_Implode(benchmark::State& state) {
    const Files& f = Shared();
    std::vector<std::string> ref;
    if (!kStorm.empty()) ref = {kStorm, "implode", f / "text8m.txt", f / "storm.imp"};
    SideBySide(state, {kQvatool, "implode", f / "text8m.txt", f / "text8m.imp"}, ref, kNoStorm);
}

void BM_Explode(benchmark::State& state) {
    const Files& f = Shared();
    if (RunMs({kQvatool, "implode", f / "text8m.txt", f / "text8m.imp"}) < 0) return state.SkipWithError("implode failed");
    std::vector<std::string> ref;
    if (!kStorm.empty()) ref = {kStorm, "explode", f / "text8m.imp", f / "storm.out"};
    SideBySide(state, {kQvatool, "explode", f / "text8m.imp", f / "text8m.out"}, ref, kNoStorm);
}

void BM_DumpBlocks(benchmark::State& state) {
    const Files& f = Shared();
    SideBySide(state, {kQvatool, "dump", f / ("blocks" + std::to_string(state.range(0)) + ".txt")}, {}, "none for dump");
}

BENCHMARK(BM_TextToBinary)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryToText)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Implode)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Explode)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpBlocks)->Arg(4000)->Arg(32000)->Arg(256000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
