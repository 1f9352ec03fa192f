// Installing a course, measured.
//
// - Decide: a run configuration of 10,000 dated files in 300 folders against an installed tree
//   where a third of the files are up to date, a third older and a third missing (and every 30th
//   folder missing altogether). Times the decision (PrepareInstall) from a cold folder cache and
//   counts the host folder listings it makes: "listings" against "folders", the folders that
//   exist on the way (install root, its parents, the CD's folders). Goals: no more listings than
//   folders, and under 50 ms.
// - Copy: 200 MB in 20 files installed through the installer's copy path (staged targets, progress
//   reported to a setup window) against `cp -r` of the same files, in the same iteration, both
//   into fresh folders of the same disk: "x_cp" is the installer's time over cp's (median).
//   Goal: at most 1.2.
//
// Everything lives in a temporary folder removed at the end.
// Run: build/release/bench/bench_installation (the machine is shared: compare ratios, not times).
#include "core/drives.h"
#include "core/file_date.h"
#include "core/stream.h"
#include "platform/host_files.h"
#include "runtime/file_utils.h"
#include "runtime/run_files_manager.h"
#include "runtime/run_values.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace qva;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kConfigPath = "E:\\QVA\\VX5\\run.cfg";
const int32_t kOlder = PackFileDate({2020, 5, 1, 12, 0, 0});
const int32_t kCurrent = PackFileDate({2020, 6, 1, 12, 0, 0});

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::unique_ptr<TFilesManager> LoadConfig(const std::string& text) {
    TStringStream stream(text);
    return std::make_unique<TFilesManager>(stream, kConfigPath);
}

std::string Item(const std::string& path, int32_t time, int64_t size) {
    return "  object TDatumValue\n    Path = '" + path + "'\n    Time = " + std::to_string(time) +
           "\n    DestSize = " + std::to_string(size) + "\n  end\n";
}

// A setup window that takes the progress as the real one does: figures per call, nothing drawn.
class CountingSetup : public ISetupCallBack {
public:
    void SetMessages(const std::string&, const std::string&) override {}
    TSetupProgressCallback GetProgressCallback() override {
        return [this](int64_t position, int64_t, TProgressInfo& progress) {
            ++calls;
            if (position >= 0) progress.CurrentSize = position;
        };
    }
    TProgressInfo& GetProgressInfo() override { return info; }
    TSetupTickCallback GetTickCallback() override { return {}; }
    void SetProgressRange(int, int) override {}
    void ShowRestartMessage(const std::string&) override {}

    TProgressInfo info;
    int64_t calls = 0;
};

// ---- deciding ----------------------------------------------------------------------------------------

constexpr int kFiles = 10000;
constexpr int kFolders = 300;

void Decide(benchmark::State& state) {
    RegisterRunObjClasses();
    test::VirtualDrives drives;
    drives.MountDrive('E');
    drives.root().MakeDirs("E/QVA/VX5");
    std::string items;
    int expected = 0;
    for (int i = 0; i < kFiles; ++i) {
        const int folder = i % kFolders;
        char name[32];
        std::snprintf(name, sizeof name, "d%03d\\f%05d.dat", folder, i);
        items += Item(name, kCurrent, 100);
        const bool folderMissing = folder % 30 == 29;
        const int kind = folderMissing ? 2 : (i / kFolders) % 3;  // 0 up to date, 1 older, 2 missing
        if (kind != 0) ++expected;
        if (kind == 2) continue;
        std::string relative = name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::string host = drives.SystemRoot() + "/WINDOWS/Qva/" + relative;
        fs::create_directories(fs::path(host).parent_path());
        std::ofstream(host) << "installed";
        if (!SetFileDate("C:\\WINDOWS\\Qva\\" + std::string(name), kind == 0 ? kCurrent : kOlder)) {
            state.SkipWithError("cannot date the installed tree");
            return;
        }
    }
    const std::string config = "object TFilesManager\n  Version = 1\n" + items + "end\n";
    // The folders on the way that exist: C:\, WINDOWS, Qva and the target folders; E:\, QVA, VX5.
    const int folders = 3 + (kFolders - kFolders / 30) + 3;

    std::vector<double> ms;
    uint64_t listings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = LoadConfig(config);
        Drives().InvalidateCache();
        const uint64_t before = platform::ListFolderCount();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        manager->PrepareInstall(nullptr);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        state.PauseTiming();
        listings = platform::ListFolderCount() - before;
        int needed = 0;
        for (TFileItem* item : manager->FileItems()) needed += item->NeedsInstall() ? 1 : 0;
        if (needed != expected) state.SkipWithError("the decision is wrong");
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["ms_median"] = Median(ms);
    state.counters["listings"] = static_cast<double>(listings);
    state.counters["folders"] = folders;
}
BENCHMARK(Decide)->Iterations(9)->Unit(benchmark::kMillisecond);

// ---- copying -----------------------------------------------------------------------------------------

constexpr int kCopyFiles = 20;
constexpr int64_t kCopyFileBytes = 10 * 1000 * 1000;

int RunShell(const std::string& command) { return std::system(command.c_str()); }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

void Copy(benchmark::State& state) {
    RegisterRunObjClasses();
    test::VirtualDrives drives;
    const std::string cd = drives.MountDrive('E');
    const std::string source = cd + "/QVA/VX5/big";
    fs::create_directories(source);
    std::string items;
    std::mt19937_64 random(7);
    std::vector<uint64_t> block(kCopyFileBytes / 8);
    for (int i = 0; i < kCopyFiles; ++i) {
        for (uint64_t& v : block) v = random();
        const std::string name = "f" + std::to_string(i) + ".bin";
        std::ofstream(source + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        items += Item("big\\" + name, kCurrent, kCopyFileBytes);
    }
    const std::string config = "object TFilesManager\n  Version = 1\n" + items + "end\n";
    const std::string installed = drives.SystemRoot() + "/WINDOWS/Qva/big";
    const std::string copied = drives.root() / "cp_target";

    std::vector<double> ratios, installMs, cpMs;
    int64_t progressCalls = 0;
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(installed);
        fs::remove_all(copied);
        Drives().InvalidateCache();
        RunShell("sync");
        auto manager = LoadConfig(config);
        CountingSetup setup;
        manager->PrepareInstall(&setup);
        state.ResumeTiming();
        auto t0 = Clock::now();
        manager->RunInstall(&setup);
        const double install = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.PauseTiming();
        RunShell("sync");
        t0 = Clock::now();
        const int rc = RunShell("cp -r " + Quoted(source) + " " + Quoted(copied));
        const double cp = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (rc != 0 || fs::file_size(installed + "/f0.bin") != static_cast<uintmax_t>(kCopyFileBytes)) {
            state.SkipWithError("a copy failed");
            break;
        }
        progressCalls = setup.calls;
        // The first round reads the files into the page cache for both.
        if (!first) {
            installMs.push_back(install);
            cpMs.push_back(cp);
            ratios.push_back(install / cp);
        }
        first = false;
        state.ResumeTiming();
    }
    fs::remove_all(installed);
    fs::remove_all(copied);
    state.counters["install_ms"] = Median(installMs);
    state.counters["cp_ms"] = Median(cpMs);
    state.counters["x_cp"] = Median(ratios);
    state.counters["progress_calls"] = static_cast<double>(progressCalls);
}
BENCHMARK(Copy)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
