// A skinned scroll box scrolled by one line and repainted, as a ratio to copying one framebuffer.
// The box fills the screen (the worst case: every pixel it shows moves) or a 600 x 400 pane as
// a presentation's text has; its content is a column of children from a hundred to a thousand.
// Only the line that comes into view is painted, so the cost is the pixel move plus one line,
// flat across the children's count but for walking them.
#include "bench/memcpy_ratio.h"
#include "media/sx_scrolling.h"
#include "ui/graphics/canvas.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qva;

// A child that paints a flat colour, as a line of text costs about as much per pixel.
class TRow : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override {
        Canvas().Brush.Color = static_cast<TColor>(0x102030 + Top());
        Canvas().FillRect(ClientRect());
    }
};

void BM_ScrollBoxLineScrollRepaint(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const int children = static_cast<int>(state.range(2));
    constexpr int rowHeight = 30;
    TSurface surface(1024, 768, 0);
    TWinControl root;
    root.SetBounds(0, 0, 1024, 768);
    auto* box = new TSXScrollBox(&root);
    box->SetParent(&root);
    box->SetBounds(0, 0, width, height);
    auto* bar = new TSXScrollBar(&root);
    bar->SetParent(&root);
    bar->SetSmallChange(rowHeight / 2);
    for (int i = 0; i < children; ++i) {
        auto* row = new TRow(&root);
        row->SetParent(box);
        row->SetBounds(0, i * rowHeight, width - 16, rowHeight);
    }
    box->SetSXScrollBar(bar);
    root.SetPaintSurface(&surface);
    root.Update();
    const int line = bar->SmallChange();
    bench::TimedAgainstMemcpy(state, [&] {
        // A line down, back to the top at the end.
        const int next = box->VertOffset() + line;
        box->ScrollToVertical(next > bar->Max() ? 0 : next);
        root.Update();
        benchmark::DoNotOptimize(surface.Pixel(10, 10));
    });
    state.counters["children"] = children;
}
BENCHMARK(BM_ScrollBoxLineScrollRepaint)
    ->Args({1024, 768, 100})
    ->Args({1024, 768, 1000})
    ->Args({600, 400, 100})
    ->Args({600, 400, 1000});

}  // namespace
