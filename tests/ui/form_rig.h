// A form read from object text, shown on a headless screen under a running application object,
// with the user's actions injected through the platform's input queue.
#pragma once

#include "platform/headless.h"
#include "ui/application.h"

#include <string>
#include <string_view>

namespace qva::test {

struct FormRig {
    THeadlessSystem sys{400, 300};
    TVirtualScreen vs{sys.Display(), 0};
    TScreen screen{vs};
    TApplication app{sys, screen};
    TForm* form = nullptr;

    // `children`: the object text of the form's components (the form is 300 x 250 at 0, 0).
    explicit FormRig(const std::string& children);

    template <class T>
    T* Get(const char* name) {
        return dynamic_cast<T*>(form->FindComponent(name));
    }
    // Screen coordinates of a point in a control's client area.
    TPoint At(TControl* c, int x, int y) { return c->ClientToScreen({x, y}); }
    void Click(TControl* c, int x, int y, TShiftState shift = 0);
    void Key(TVirtualKey k, TShiftState shift = 0);
    void Type(std::string_view utf8);
    // Handles what waits and paints the screen.
    void Run();
    uint32_t Pixel(TControl* c, int x, int y);
    // Whether any pixel of the client rectangle has the colour.
    bool Shows(TControl* c, const TRect& r, TColor color);
};

}  // namespace qva::test
