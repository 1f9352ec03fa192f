// Screen composition costs as multiples of one full-screen copy: each benchmark reports
// "per_memcpy", its time divided by the time of copying a 1024 x 768 32-bit framebuffer with
// memcpy, measured in the same iterations, so figures stay comparable on a noisy shared machine.
#include "platform/headless.h"
#include "ui/screen/virtual_screen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace qva;

namespace {

template <class F>
void Timed(benchmark::State& state, F&& body) {
    static std::vector<uint32_t> a(1024 * 768, 0x123456), b(1024 * 768);
    double bodyNs = 0, copyNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        body();
        auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        auto c0 = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        auto c1 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        bodyNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        copyNs += std::chrono::duration<double, std::nano>(c1 - c0).count();
    }
    state.counters["per_memcpy"] = copyNs > 0 ? bodyNs / copyNs : 0;
}

void BM_FramebufferMemcpy(benchmark::State& state) {
    std::vector<uint32_t> a(1024 * 768, 0x123456), b(1024 * 768);
    Timed(state, [&] {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(b.data());
    });
}
BENCHMARK(BM_FramebufferMemcpy);

// One full-screen window repainted: compose the whole screen and present it to the headless
// display (which copies it into its own framebuffer, as an upload to the desktop would).
void BM_ComposeAndPresentFullScreen(benchmark::State& state) {
    THeadlessSystem sys(1024, 768);
    TVirtualScreen screen(sys.Display());
    TTopSurface main(screen, Bounds(0, 0, 1024, 768));
    main.SetVisible(true);
    screen.Update();
    Timed(state, [&] {
        main.InvalidateAll();
        screen.Update();
    });
}
BENCHMARK(BM_ComposeAndPresentFullScreen);

// The presentation's typical stack: a full-screen main window, a navigation panel, a dialog on
// top of both, a stay-on-top notice and a hidden window parked off-screen; the whole screen is
// invalidated (a desktop colour change), so every pixel is composed from the topmost window.
void BM_ComposeAndPresentStackedWindows(benchmark::State& state) {
    THeadlessSystem sys(1024, 768);
    TVirtualScreen screen(sys.Display());
    std::vector<std::unique_ptr<TTopSurface>> windows;
    for (TRect r : {Bounds(0, 0, 1024, 768), Bounds(0, 0, 240, 768), Bounds(262, 184, 500, 400),
                    Bounds(700, 20, 300, 120), Bounds(3000, 0, 544, 375)}) {
        windows.push_back(std::make_unique<TTopSurface>(screen, r));
        windows.back()->SetVisible(true);
    }
    windows[3]->SetStayOnTop(true);
    screen.Update();
    uint32_t color = 0;
    Timed(state, [&] {
        screen.SetDesktopColor(++color);
        screen.Update();
    });
}
BENCHMARK(BM_ComposeAndPresentStackedWindows);

// A button repainted: a 100 x 30 area of the main window.
void BM_ComposeAndPresentButton(benchmark::State& state) {
    THeadlessSystem sys(1024, 768);
    TVirtualScreen screen(sys.Display());
    TTopSurface main(screen, Bounds(0, 0, 1024, 768));
    main.SetVisible(true);
    screen.Update();
    Timed(state, [&] {
        main.Invalidate(Bounds(400, 300, 100, 30));
        screen.Update();
    });
}
BENCHMARK(BM_ComposeAndPresentButton);

}  // namespace
