// The standard controls' desk with a whole set of components read from object text into its form,
// and the user's actions aimed at points of a control's client area.
#pragma once

#include "std_rig.h"

#include <string>
#include <string_view>

namespace qva::test {

struct FormRig : TStdRig {
    // `children`: the object text of the form's components.
    explicit FormRig(const std::string& children);

    template <class T>
    T* Get(const char* name) {
        return dynamic_cast<T*>(form->FindComponent(name));
    }
    // Screen coordinates of a point in a control's client area.
    TPoint At(TControl* c, int x, int y) { return c->ClientToScreen({x, y}); }
    using TStdRig::Click;
    void Click(TControl* c, int x, int y, TShiftState shift = 0);
    void Type(std::string_view utf8);
    void Run() { Pump(); }
    using TStdRig::Pixel;
    uint32_t Pixel(TControl* c, int x, int y);
    // Whether any pixel of the client rectangle has the colour.
    bool Shows(TControl* c, const TRect& r, TColor color);
};

}  // namespace qva::test
