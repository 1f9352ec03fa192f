// A full-screen list box scrolled by one page and repainted, as a ratio to copying one
// framebuffer. The items run from a hundred to a hundred thousand: only the rows that show are
// painted, so the ratio should stay flat across them.
#include "bench/memcpy_ratio.h"
#include "core/strings.h"
#include "ui/std/list_boxes.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qva;

void BM_ListBoxPageScrollRepaint(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TSurface surface(1024, 768, 0);
    TListBox list(nullptr);
    list.SetBounds(0, 0, 1024, 768);
    list.SetPaintSurface(&surface);
    for (int i = 0; i < count; ++i) list.Items()->Add("List item " + IntToStr(i));
    list.SetItemIndex(count / 2);
    list.SetTopIndex(0);
    list.Update();
    const int page = list.VisibleCount();
    bench::TimedAgainstMemcpy(state, [&] {
        // A page forward, back to the top at the end.
        const int next = list.TopIndex() + page;
        list.SetTopIndex(next > count - page ? 0 : next);
        list.Update();
        benchmark::DoNotOptimize(surface.Pixel(10, 100));
    });
    state.counters["items"] = count;
}
BENCHMARK(BM_ListBoxPageScrollRepaint)->Arg(100)->Arg(10000)->Arg(100000);

}  // namespace
