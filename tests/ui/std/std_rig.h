// The shared application rig with a borderless form at the screen's origin, for the standard
// controls' tests: components are read from object text onto the form and driven through the
// real input path, with timers on the virtual clock.
#pragma once

#include "core/object_text.h"
#include "core/reader.h"
#include "support/app_rig.h"

#include <string>
#include <string_view>

namespace qva::test {

struct TStdRig : AppRig {
    TForm* form = nullptr;

    TStdRig() : AppRig(320, 240) {
        form = app.CreateForm<TForm>();
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 320, 240);
        form->Show();
    }
    // Reads a component from object text and places it on the form.
    template <class T>
    T* Load(std::string_view text) {
        std::string binary;
        ObjectTextToBinary(text, 0, binary);
        auto* c = dynamic_cast<T*>(BinaryToComponent(binary, nullptr));
        if (!c) return nullptr;
        form->InsertComponent(c);
        c->SetParent(form);
        return c;
    }
    void Advance(int ms) {
        sys.VirtualClock().Advance(ms);
        Pump();
    }
    uint32_t Pixel(int x, int y) {
        screen.UpdateAll();
        return AppRig::Pixel({x, y});
    }
    // Pixels of `color` within the screen rectangle.
    int Count(const TRect& r, TColor color) {
        screen.UpdateAll();
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += vs.Framebuffer().Pixel(x, y) == ColorToPixel(color);
        return n;
    }
    void Click(int x, int y) {
        sys.InjectClick(x, y);
        Pump();
    }
    void Key(TVirtualKey k, TShiftState shift = 0) {
        sys.InjectKey(k, shift);
        Pump();
    }
};

}  // namespace qva::test
