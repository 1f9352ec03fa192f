// A headless desk for the standard controls' tests: the application (so timers run on the virtual
// clock), a borderless form at the screen's origin, and input fed through the real dispatch.
#pragma once

#include "core/object_text.h"
#include "core/reader.h"
#include "platform/headless.h"
#include "ui/application.h"

#include <string>
#include <string_view>

namespace qva::test {

struct TStdRig {
    THeadlessSystem sys{320, 240};
    TVirtualScreen vs{sys.Display(), 0x000000};
    TScreen screen{vs};
    TApplication app{sys, screen};
    TForm* form = nullptr;

    TStdRig() {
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
    // Handles everything queued (input, posted messages, due timers) and paints.
    void Pump() {
        app.ProcessMessages();
        screen.UpdateAll();
    }
    void Advance(int ms) {
        sys.VirtualClock().Advance(ms);
        Pump();
    }
    uint32_t Pixel(int x, int y) {
        screen.UpdateAll();
        return vs.Framebuffer().Pixel(x, y);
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
