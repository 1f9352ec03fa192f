// qva's start as a user meets it: a whole process on the sample CD, from its launch to its first
// painted frame (headless, asked to close at program time 0: the hidden window has made the first
// jump and the loop has composed and presented the screen once), then its end. Each benchmark
// reports the median wall time of its runs ("median_ms"), the median processor time of a run
// ("median_cpu_ms", user and system: the wall time of an idle machine, about) and the largest peak
// resident memory of a run ("peak_rss_mb"), both from the child's resource usage. Goals: under
// 150 ms and under 60 MB.
//
// The first frame is the entry video's: the start topic is painted when the video has played its
// 3 s and slid away. BM_StartToFirstTopic runs to that moment of program time (4 s), so that its
// wall time is the start-up, the video's decoding and the topic's first painting, without the 3 s
// the video is meant to last (a user on the desktop waits those on top). Goal: under 300 ms.
//
// BM_CoursesShowPeakMemory plays the sample CD's Courses show to its end (opened from the
// presentations page, as a user opens it) and reports the process's peak resident memory. Goal:
// under 80 MB. A screenshot in the show's first part makes sure it did play.
//
// BM_SecondStart measures a later start while a presentation runs: from its launch until it has
// handed over to the running one and ended. Goal: 200 ms.
//
// Run: build/release/bench/bench_startup (QVA=path to measure another qva, QVA_CD=another CD,
// QVA_BENCH_RUNS=how many runs).
#include "platform/instance_names.h"
#include "support/png_image.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const int kRuns = std::getenv("QVA_BENCH_RUNS") ? std::max(1, std::atoi(std::getenv("QVA_BENCH_RUNS"))) : 15;

std::string Setting(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

struct Run {
    double ms = 0;
    double cpuMs = 0;  // user and system time of the process: what the run costs on a busy machine
    double peakMb = 0;
    int code = -1;
};

// Starts one qva process, its output thrown away; the user folders go to `home` so that no
// setting of the user's own changes what is measured. -1 when it cannot start.
pid_t SpawnQva(const std::string& qva, const std::vector<std::string>& args, const fs::path& home,
               const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> argv = {qva};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (home / "config").string(),
                                    "XDG_DATA_HOME=" + (home / "data").string(),
                                    "XDG_CACHE_HOME=" + (home / "cache").string(),
                                    "XDG_RUNTIME_DIR=" + (home / "run").string()};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_", 0) != 0 && std::string(*e).rfind("SDL_", 0) != 0) env.push_back(*e);
    std::vector<char*> a, e;
    for (std::string& s : argv) a.push_back(s.data());
    for (std::string& s : env) e.push_back(s.data());
    a.push_back(nullptr);
    e.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, qva.c_str(), &actions, nullptr, a.data(), e.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// One qva process from its launch to its end.
Run RunQva(const std::string& qva, const std::vector<std::string>& args, const fs::path& home) {
    Run run;
    const auto start = std::chrono::steady_clock::now();
    if (const pid_t pid = SpawnQva(qva, args, home); pid > 0) {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid) {
            run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
            auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
            run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
            run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    return run;
}

// The running presentation a second start hands over to, on the desktop backend with SDL's
// offscreen driver (a headless one would run its clock to its end at once); ended on destruction.
class TRunningPresentation {
public:
    TRunningPresentation(const std::string& qva, const std::string& cd, const fs::path& home) : home_(home) {
        pid_ = SpawnQva(qva, {"--cd", cd, "--quit-after", "600000"}, home,
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
        auto names = qva::platform::CreateSocketInstanceNames((home / "run" / "qva").string());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pid_ > 0 && !names->IsClaimed("TDemoHiddenForm") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ready_ = pid_ > 0 && names->IsClaimed("TDemoHiddenForm");
    }
    ~TRunningPresentation() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    bool Ready() const { return ready_; }

private:
    fs::path home_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// `played`, when given, tells after each run whether the run did what is measured.
void Measure(benchmark::State& state, const std::vector<std::string>& extra, bool secondStart = false,
             const std::function<bool()>& played = {}) {
    const std::string qva = Setting("QVA", QVA_EXE);
    const std::string cd = Setting("QVA_CD", QVA_SAMPLE_CD);
    if (!fs::exists(fs::path(cd) / "access.tx")) {
        state.SkipWithError(("no sample CD at " + cd + " (build the sample_cd target, or set QVA_CD)").c_str());
        return;
    }
    const fs::path home = fs::temp_directory_path() / ("qva_bench_startup_" + std::to_string(::getpid()));
    for (const char* sub : {"config", "data", "cache", "run"}) fs::create_directories(home / sub);
    std::unique_ptr<TRunningPresentation> running;
    if (secondStart) {
        running = std::make_unique<TRunningPresentation>(qva, cd, home);
        if (!running->Ready()) {
            running.reset();
            fs::remove_all(home);
            state.SkipWithError("the first presentation did not come up");
            return;
        }
    }
    std::vector<std::string> args = {"--headless", "--cd", cd};
    args.insert(args.end(), extra.begin(), extra.end());
    // Warms the file cache and the fonts' cache (and clears what a check looks at).
    if (RunQva(qva, args, home).code == 0 && played) played();
    std::vector<double> ms, cpuMs;
    double peak = 0;
    for (auto _ : state) {
        ms.clear();
        cpuMs.clear();
        for (int i = 0; i < kRuns; ++i) {
            const Run run = RunQva(qva, args, home);
            if (run.code != 0 || (played && !played())) {
                state.SkipWithError(run.code != 0 ? "qva did not end normally" : "qva did not do what is measured");
                running.reset();
                fs::remove_all(home);
                return;
            }
            ms.push_back(run.ms);
            cpuMs.push_back(run.cpuMs);
            peak = std::max(peak, run.peakMb);
        }
    }
    running.reset();
    fs::remove_all(home);
    std::sort(ms.begin(), ms.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["median_cpu_ms"] = cpuMs[cpuMs.size() / 2];
    state.counters["fastest_ms"] = ms.front();
    state.counters["peak_rss_mb"] = peak;
    state.SetLabel(std::to_string(kRuns) + " runs");
}

// Start-up to the first painted frame, and the end.
void BM_StartToFirstFrame(benchmark::State& state) { Measure(state, {"--quit-after", "0"}); }
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with a screenshot of that frame written as PNG: what a CD author's check costs.
void BM_StartToScreenshot(benchmark::State& state) {
    const fs::path shot = fs::temp_directory_path() / ("qva_bench_startup_" + std::to_string(::getpid()) + ".png");
    Measure(state, {"--after", "0", "--screenshot", shot.string()});
    fs::remove(shot);
}
BENCHMARK(BM_StartToScreenshot)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up to the start topic painted after the entry video, and the end.
void BM_StartToFirstTopic(benchmark::State& state) { Measure(state, {"--quit-after", "4000"}); }
BENCHMARK(BM_StartToFirstTopic)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Courses show played to its end: where the presentations button and the show's hotspot lie
// on the sample CD's 1024 x 768 screen, and a point beside the slide that the presentation window
// covers with black while it shows.
void BM_CoursesShowPeakMemory(benchmark::State& state) {
    const fs::path base = fs::temp_directory_path() / ("qva_bench_show_" + std::to_string(::getpid()));
    const std::string script = base.string() + ".txt", shot = base.string() + ".png";
    std::ofstream(script) << "wait 4000\nclick 748 126\nwait 500\nclick 158 288\nwait 1000\nscreenshot " << shot
                          << "\nwait 120000\nkey ESCAPE\nwait 500\nquit\n";
    Measure(state, {"--script", script}, false, [&] {
        const qva::test::TPngImage png = qva::test::ReadPng(shot);
        fs::remove(shot);
        return !png.Empty() && png.Pixel(132, 384) == 0x000000u;
    });
    fs::remove(script);
}
BENCHMARK(BM_CoursesShowPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A later start while the presentation runs: it asks the running one to come to the front and ends.
void BM_SecondStart(benchmark::State& state) { Measure(state, {}, true); }
BENCHMARK(BM_SecondStart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
