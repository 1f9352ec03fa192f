// A skinned 800 x 600 form on an 800 x 600 screen: a container panel of colour none over a
// background switcher, framed by a framer, holding 30 painted buttons, every picture an 8-bit
// skin. Measured as multiples of one full-framebuffer memcpy ("per_memcpy"): a full repaint of
// the form's pixels, the same followed by composing and presenting the screen, and one hover
// change over a button, which also reports the area it repainted ("area_px").
#include "core/format.h"
#include "core/object_text.h"
#include "core/stream.h"
#include "framework/framework_classes.h"
#include "framework/hover_tracker.h"
#include "framework/painted_controls.h"
#include "platform/headless.h"
#include "ui/application.h"

#include "bench/memcpy_ratio.h"
#include <benchmark/benchmark.h>

#include <string>

using namespace qva;

namespace {

using bench::TimedAgainstMemcpy;

constexpr int W = 800, H = 600;
constexpr int ButtonW = 100, ButtonH = 40, ButtonColumns = 6;

std::string SkinnedFormText() {
    std::string text = "object Skinned: TForm\n  Left = 0\n  Top = 0\n  Width = 800\n  Height = 600\n"
                       "  BorderStyle = bsNone\n"
                       "  object BackBA: TBmpArray\n  end\n"
                       "  object BtnBA: TBmpArray\n    Collumns = 6\n    Rows = 4\n  end\n"
                       "  object FrameBA: TBmpArray\n    Collumns = 8\n  end\n"
                       "  object Back: TSwitcher\n    Left = 0\n    Top = 0\n    BitmapArray = BackBA\n  end\n"
                       "  object Frm: TFramer\n    Visible = False\n    GBmpArray = FrameBA\n  end\n"
                       "  object Body: TContainerPanel\n    Align = alClient\n    Color = clNone\n"
                       "    BkgndBmp = Back\n    Framer = Frm\n";
    for (int i = 0; i < 30; ++i)
        text += Format("    object B%d: TPaintedButton\n      Left = %d\n      Top = %d\n      BitmapArray = BtnBA\n"
                       "      BmpArrayColumn = %d\n    end\n",
                       i, 40 + (i % 6) * 120, 40 + (i / 6) * 100, i % ButtonColumns);
    return text + "  end\nend\n";
}

// An 8-bit picture of w x h whose 256 colours change across it, so no run of pixels is alike.
void EightBitSkin(TBmpArray& array, int w, int h, int seed) {
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = b.Surface().Row(y);
        for (int x = 0; x < w; ++x) {
            const uint32_t i = static_cast<uint32_t>((x / 3 + y / 5 + seed) & 0xFF);
            row[x] = (i << 16) | ((255 - i) << 8) | ((i * 7) & 0xFF);
        }
    }
    b.SetPixelFormat(pf8bit);
    TMemoryStream s;
    b.SaveToStream(s);
    s.SetPosition(0);
    array.Picture()->LoadFromStream(s);
}

struct SkinnedDesk {
    THeadlessSystem sys{W, H};
    TVirtualScreen vs{sys.Display()};
    TScreen screen{vs};
    TApplication app{sys, screen};
    TForm* form = nullptr;

    SkinnedDesk() {
        RegisterApplicationClasses();
        RegisterFrameworkClasses();
        std::string binary;
        ObjectTextToBinary(SkinnedFormText(), 0, binary);
        TMemoryStream s;
        s.WriteBuffer(binary);
        s.SetPosition(0);
        form = CreateFormFromStream(s, &app);
        EightBitSkin(Array("BackBA"), W, H, 0);
        EightBitSkin(Array("BtnBA"), ButtonColumns * ButtonW, 4 * ButtonH, 50);
        EightBitSkin(Array("FrameBA"), 8 * 16, 16, 100);
        for (int i = 0; i < 30; ++i) Button(i)->AutoSize();
        form->Show();
        screen.UpdateAll();
    }
    TBmpArray& Array(const char* name) { return *dynamic_cast<TBmpArray*>(form->FindComponent(name)); }
    TPaintedButton* Button(int i) { return dynamic_cast<TPaintedButton*>(form->FindComponent(Format("B%d", i))); }
};

// The form's own pixels only: what its controls paint.
void BM_SkinnedFormPaint(benchmark::State& state) {
    SkinnedDesk d;
    TimedAgainstMemcpy(
        state,
        [&] {
            d.form->Invalidate();
            d.form->Update();
        },
        W * H);
    d.vs.Update();
}
BENCHMARK(BM_SkinnedFormPaint);

// As the user sees it: the form painted, composed onto the screen and presented.
void BM_SkinnedFormFullRepaint(benchmark::State& state) {
    SkinnedDesk d;
    TimedAgainstMemcpy(
        state,
        [&] {
            d.form->Invalidate();
            d.screen.UpdateAll();
        },
        W * H);
}
BENCHMARK(BM_SkinnedFormFullRepaint);

// The pointer moves onto a button and off it again, one change per iteration, through the hover
// tracker as the program runs it from idle time.
void BM_SkinnedFormHoverChange(benchmark::State& state) {
    SkinnedDesk d;
    TPaintedButton* target = d.Button(14);
    const TPoint on = target->ClientToScreen({ButtonW / 2, ButtonH / 2});
    const TPoint off = {on.X, on.Y + ButtonH + 10};  // the background between two rows
    bool inside = false;
    int64_t area = 0;
    int64_t changes = 0;
    TimedAgainstMemcpy(
        state,
        [&] {
            inside = !inside;
            const TPoint p = inside ? on : off;
            d.sys.InjectMouseMove(p.X, p.Y);
            d.app.ProcessMessages();
            THoverTracker::Instance().Check();
            d.form->Update();
            state.PauseTiming();
            TRgn dirty;
            for (const TRect& r : d.vs.DirtyAreas()) dirty = dirty | TRgn(r);
            for (const TRect& r : dirty.Rects()) area += static_cast<int64_t>(r.Width()) * r.Height();
            ++changes;
            if (target->State() != (inside ? 2 : 0)) state.SkipWithError("the hover change did not reach the button");
            state.ResumeTiming();
            d.vs.Update();
        },
        W * H);
    state.counters["area_px"] = changes ? static_cast<double>(area) / static_cast<double>(changes) : 0;
    state.counters["button_px"] = ButtonW * ButtonH;
}
BENCHMARK(BM_SkinnedFormHoverChange);

}  // namespace
