/*
 * Implements FormRig's constructor and helpers. The constructor registers the form, edit, mask
 * edit and list box classes and reads the given components through object text into the rig's
 * form. The helpers convert client-area points to screen points before injecting input or reading
 * pixels. Each action is followed by a pump so that events and painting have run.
 */
#include "form_rig.h"

#include "ui/std/edits.h"
#include "ui/std/list_boxes.h"
#include "ui/std/mask_edit.h"

namespace qva::test {

FormRig::FormRig(const std::string& children) {
    RegisterFormClasses();
    RegisterEditClasses();
    RegisterMaskEditClasses();
    RegisterListBoxClasses();
    std::string binary;
    ObjectTextToBinary("object Form1: TForm\n" + children + "end\n", 0, binary);
    BinaryToComponent(binary, form);
    Pump();
}

void FormRig::Click(TControl* c, int x, int y, TShiftState shift) {
    const TPoint p = At(c, x, y);
    sys.InjectClick(p.X, p.Y, TMouseButton::Left, shift);
    Pump();
}

void FormRig::Type(std::string_view utf8) {
    sys.InjectText(utf8);
    Pump();
}

uint32_t FormRig::Pixel(TControl* c, int x, int y) {
    const TPoint p = At(c, x, y);
    return Pixel(p.X, p.Y);
}

bool FormRig::Shows(TControl* c, const TRect& r, TColor color) {
    // Returns at the first match, so an empty rectangle yields false.
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (Pixel(c, x, y) == ColorToPixel(color)) return true;
    return false;
}

}  // namespace qva::test
