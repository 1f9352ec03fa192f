// Rich-text layout and scrolling as ratios to copying one framebuffer: laying out a whole text at
// 600 pixels, laying it out again after one word is inserted in the middle (only that word is
// measured again), and scrolling a full-height text by one line with its repaint. Texts run from
// 2,000 to 200,000 words in paragraphs of about a hundred, in two fonts.
#include "bench/memcpy_ratio.h"
#include "core/strings.h"
#include "media/rich_text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace qva;

// A text of `words` words of 2 to 11 letters, a paragraph end every 100 words and a bold font
// change every 250.
std::unique_ptr<TRichText> MakeText(int words, TSurface* surface) {
    RegisterRichTextClasses();
    auto text = std::make_unique<TRichText>(nullptr);
    text->SetBounds(0, 0, 600, 768);
    text->Font().SetName("Arial");
    text->Font().SetSize(10);
    if (surface) text->SetPaintSurface(surface);
    std::string markup;
    uint32_t seed = 12345;
    for (int i = 0; i < words; ++i) {
        seed = seed * 1103515245 + 12345;
        const int length = 2 + static_cast<int>((seed >> 16) % 10);
        for (int k = 0; k < length; ++k) markup += static_cast<char>('a' + (seed >> (k + 3)) % 26);
        markup += ' ';
        if (i % 250 == 249) markup += (i / 250) % 2 ? "<$TFnt IncludeStyle = True Font.Style = [fsBold]$> " : "<$TFnt ExcludeStyle = True Font.Style = [fsBold]$> ";
        if (i % 100 == 99) markup += "<#hrt#> ";
    }
    text->InsertMarkup(0, markup);
    return text;
}

void BM_RichLayout(benchmark::State& state) {
    const int words = static_cast<int>(state.range(0));
    auto text = MakeText(words, nullptr);
    bench::TimedAgainstMemcpy(state, [&] {
        // Every word measured afresh, every line built.
        text->RemeasureAll();
        text->Realign();
        benchmark::DoNotOptimize(text->ContentHeight());
    });
    state.counters["words"] = words;
    state.counters["lines"] = text->LineCount();
}
BENCHMARK(BM_RichLayout)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_RichRelayoutAfterInsert(benchmark::State& state) {
    const int words = static_cast<int>(state.range(0));
    auto text = MakeText(words, nullptr);
    const int middle = text->Count() / 2;
    bench::TimedAgainstMemcpy(state, [&] {
        text->InsertWord(middle, "inserted");
        benchmark::DoNotOptimize(text->ContentHeight());
        state.PauseTiming();
        text->BeginUpdate();
        text->DeleteRange({text.get(), middle, middle});
        text->EndUpdate();
        state.ResumeTiming();
    });
    state.counters["words"] = words;
}
BENCHMARK(BM_RichRelayoutAfterInsert)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_RichScrollOneLine(benchmark::State& state) {
    const int words = static_cast<int>(state.range(0));
    TSurface surface(1024, 768, 0);
    auto text = MakeText(words, &surface);
    text->Update();
    const int line = text->Lines(1)->Top - text->Lines(0)->Top;
    bench::TimedAgainstMemcpy(state, [&] {
        const int next = text->ScrollPosition() + line;
        text->ScrollToPosition(next > text->ScrollRange() ? 0 : next);
        text->Update();
        benchmark::DoNotOptimize(surface.Pixel(10, 100));
    });
    state.counters["words"] = words;
}
BENCHMARK(BM_RichScrollOneLine)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
