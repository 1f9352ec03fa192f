// A form of 100 controls: read from its binary form file and shown (created, painted, presented),
// and one full repaint of it, each as a multiple of one full-framebuffer memcpy ("per_memcpy").
#include "core/format.h"
#include "core/object_text.h"
#include "core/stream.h"
#include "platform/headless.h"
#include "ui/application.h"

#include "bench/memcpy_ratio.h"
#include <benchmark/benchmark.h>

#include <string>

using namespace qva;

namespace {

using bench::TimedAgainstMemcpy;

// A 1024 x 768 form with a 10 x 10 grid of windowed controls, every one with its own colour.
std::string HundredControlForm() {
    std::string text = "object Big: TForm\n  Left = 0\n  Top = 0\n  Width = 1024\n  Height = 768\n"
                       "  BorderStyle = bsNone\n  Caption = 'Big'\n  Color = clBtnFace\n";
    for (int i = 0; i < 100; ++i)
        text += Format("  object C%d: TWinControl\n    Left = %d\n    Top = %d\n    Width = 90\n    Height = 60\n"
                       "    Color = %d\n    TabOrder = %d\n  end\n",
                       i, 10 + (i % 10) * 100, 10 + (i / 10) * 75, static_cast<int>((i * 2654435761u) & 0xFFFFFF), i);
    text += "end\n";
    std::string binary;
    ObjectTextToBinary(text, 0, binary);
    return binary;
}

struct Desk {
    THeadlessSystem sys{1024, 768};
    TVirtualScreen vs{sys.Display()};
    TScreen screen{vs};
    TApplication app{sys, screen};
    Desk() { RegisterApplicationClasses(); }
};

void BM_FormReadAndShown(benchmark::State& state) {
    Desk d;
    const std::string binary = HundredControlForm();
    TimedAgainstMemcpy(state, [&] {
        TMemoryStream s;
        s.WriteBuffer(binary);
        s.SetPosition(0);
        TForm* f = CreateFormFromStream(s, &d.app);
        f->Show();
        d.screen.UpdateAll();
        state.PauseTiming();
        delete f;
        d.screen.UpdateAll();
        state.ResumeTiming();
    });
}
BENCHMARK(BM_FormReadAndShown);

void BM_FormFullRepaint(benchmark::State& state) {
    Desk d;
    const std::string binary = HundredControlForm();
    TMemoryStream s;
    s.WriteBuffer(binary);
    s.SetPosition(0);
    TForm* f = CreateFormFromStream(s, &d.app);
    f->Show();
    d.screen.UpdateAll();
    TimedAgainstMemcpy(state, [&] {
        f->Invalidate();
        d.screen.UpdateAll();
    });
}
BENCHMARK(BM_FormFullRepaint);

}  // namespace
