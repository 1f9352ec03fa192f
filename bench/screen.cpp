// Screen composition costs as multiples of one full-screen copy: each benchmark reports
// "per_memcpy", its time divided by the time of copying a 1024 x 768 32-bit framebuffer with
// memcpy, measured in the same iterations, so figures stay comparable on a noisy shared machine.
#include "platform/headless.h"
#include "ui/screen/virtual_screen.h"

#include "bench/memcpy_ratio.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace qva;

namespace {

using bench::TimedAgainstMemcpy;

// An area of a full-screen main window repainted: composed and presented to the headless
// display (which copies it into its own framebuffer, as an upload to the desktop would).
void RepaintMainWindowArea(benchmark::State& state, TRect area) {
    THeadlessSystem sys(1024, 768);
    TVirtualScreen screen(sys.Display());
    TTopSurface main(screen, Bounds(0, 0, 1024, 768));
    main.SetVisible(true);
    screen.Update();
    TimedAgainstMemcpy(state, [&] {
        main.Invalidate(area);
        screen.Update();
    });
}

// The whole window.
void BM_ComposeAndPresentFullScreen(benchmark::State& state) { RepaintMainWindowArea(state, Bounds(0, 0, 1024, 768)); }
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
    TimedAgainstMemcpy(state, [&] {
        screen.SetDesktopColor(++color);
        screen.Update();
    });
}
BENCHMARK(BM_ComposeAndPresentStackedWindows);

// A button: a 100 x 30 area.
void BM_ComposeAndPresentButton(benchmark::State& state) { RepaintMainWindowArea(state, Bounds(400, 300, 100, 30)); }
BENCHMARK(BM_ComposeAndPresentButton);

}  // namespace
