// A full-screen string grid scrolled by one page and repainted, as a ratio to copying one
// framebuffer. The rows run from a hundred to a hundred thousand: the cost is that of the rows
// that show, so the ratio should stay flat across them.
#include "bench/memcpy_ratio.h"
#include "core/strings.h"
#include "ui/std/grids.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qva;

void BM_GridPageScrollRepaint(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TSurface surface(1024, 768, 0);
    TStringGrid grid(nullptr);
    grid.SetBounds(0, 0, 1024, 768);
    grid.SetColCount(8);
    grid.SetRowCount(rows);
    grid.SetPaintSurface(&surface);
    for (int r = 0; r < rows; ++r) {
        grid.SetCells(0, r, IntToStr(r));
        grid.SetCells(1, r, "Cell text");
    }
    grid.Update();
    const int page = grid.VisibleRowCount();
    bench::TimedAgainstMemcpy(state, [&] {
        // A page forward, back to the top at the end.
        const int next = grid.TopRow() + page;
        grid.SetTopRow(next > grid.RowCount() - page ? grid.FixedRows() : next);
        grid.Update();
        benchmark::DoNotOptimize(surface.Pixel(10, 100));
    });
    state.counters["rows"] = rows;
}
BENCHMARK(BM_GridPageScrollRepaint)->Arg(100)->Arg(10000)->Arg(100000);

}  // namespace
