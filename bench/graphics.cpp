// Painting costs as multiples of one full-screen copy: each benchmark reports "per_memcpy", its
// time divided by the time of copying a 1024 x 768 32-bit framebuffer with memcpy, measured in
// the same iterations, so figures stay comparable on a noisy shared machine.
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"

#include "bench/memcpy_ratio.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace qva;

namespace {

using bench::TimedAgainstMemcpy;

// 1,000 buttons' worth of rectangles, filled and framed, spread over the screen; with `hole`
// under a clip region that excludes it, as a panel paints around an opaque child.
void FillAndFrame1000Rects(benchmark::State& state, const TRect* hole) {
    TSurface screen(1024, 768);
    TCanvas c(&screen);
    if (hole) c.ExcludeClipRect(*hole);
    std::vector<TRect> rects;
    for (int i = 0; i < 1000; ++i) rects.push_back(Bounds((i * 97) % 960, (i * 53) % 720, 24 + i % 40, 16 + i % 30));
    TimedAgainstMemcpy(state, [&] {
        for (const TRect& r : rects) {
            c.Brush.Color = clBtnFace;
            c.FillRect(r);
            c.Brush.Color = clBlack;
            c.FrameRect(r);
        }
        benchmark::DoNotOptimize(screen.Data());
    });
}

void BM_FillAndFrame1000Rects(benchmark::State& state) { FillAndFrame1000Rects(state, nullptr); }
BENCHMARK(BM_FillAndFrame1000Rects);

void BM_FillAndFrame1000RectsClipped(benchmark::State& state) {
    const TRect hole{300, 200, 700, 500};
    FillAndFrame1000Rects(state, &hole);
}
BENCHMARK(BM_FillAndFrame1000RectsClipped);

// 10,000 glyphs from the cache: 250 lines of 40 characters in the default font.
void BM_Draw10000CachedGlyphs(benchmark::State& state) {
    TSurface screen(1024, 768, 0xFFFFFF);
    TCanvas c(&screen);
    c.Brush.Style = bsClear;
    c.Font.SetColor(clBlack);
    const std::string line = "The quick brown fox jumps over the lazy ";
    c.TextOut(0, 0, line);  // fill the glyph cache
    TimedAgainstMemcpy(state, [&] {
        for (int i = 0; i < 250; ++i) c.TextOut((i % 4) * 250, (i * 3) % 760, line);
        benchmark::DoNotOptimize(screen.Data());
    });
}
BENCHMARK(BM_Draw10000CachedGlyphs);

// A 640 x 480 skin of 256 colours copied with a transparent colour.
void BM_TransparentCopy640x480(benchmark::State& state) {
    std::string bmp;
    {
        TBitmap b(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                b.Surface().SetPixel(x, y, ((x / 16 + y / 16) % 3 == 0) ? 0x00FF00 : static_cast<uint32_t>((x * 7 + y * 13) % 200) * 0x010101);
        b.SetPixelFormat(pf8bit);
        TMemoryStream s;
        b.SaveToStream(s);
        bmp.assign(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
    }
    TBitmap skin;
    skin.LoadFromBytes(bmp.data(), bmp.size());
    TSurface screen(1024, 768, 0x808080);
    TCanvas c(&screen);
    TimedAgainstMemcpy(state, [&] {
        c.TransparentCopy({100, 100, 740, 580}, skin.Surface(), {0, 0, 640, 480}, clLime);
        benchmark::DoNotOptimize(screen.Data());
    });
}
BENCHMARK(BM_TransparentCopy640x480);

}  // namespace
