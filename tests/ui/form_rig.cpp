/*
 * Builds the test form from object text after registering the control classes that text may name.
 * Each click, key or piece of typed text is followed by Run, so every action is handled and
 * painted before the test inspects pixels. Pixels are read from the headless display's shown image
 * at the screen positions given by At.
 */
#include "form_rig.h"

#include "core/object_text.h"
#include "core/reader.h"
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
    // The children's text goes between the fixed form header and the closing "end", so the form is
    // always 300 x 250 at the origin.
    ObjectTextToBinary("object Form1: TForm\n Left = 0\n Top = 0\n Width = 300\n Height = 250\n" + children + "end\n", 0, binary);
    form = app.CreateForm<TForm>();
    // Reads the properties and children into the form that CreateForm already made.
    BinaryToComponent(binary, form);
    form->Show();
    // Running once here means the first paint is done before any test reads a pixel.
    Run();
}

void FormRig::Click(TControl* c, int x, int y, TShiftState shift) {
    const TPoint p = At(c, x, y);
    sys.InjectClick(p.X, p.Y, TMouseButton::Left, shift);
    Run();
}

void FormRig::Key(TVirtualKey k, TShiftState shift) {
    sys.InjectKey(k, shift);
    Run();
}

void FormRig::Type(std::string_view utf8) {
    sys.InjectText(utf8);
    Run();
}

void FormRig::Run() {
    app.ProcessMessages();
    screen.UpdateAll();
}

uint32_t FormRig::Pixel(TControl* c, int x, int y) {
    const TPoint p = At(c, x, y);
    return sys.HeadlessDisplay().ShownPixel(p.X, p.Y);
}

// Scans the half-open rectangle, Top to Bottom - 1 and Left to Right - 1, so an empty rectangle
// returns false.
bool FormRig::Shows(TControl* c, const TRect& r, TColor color) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (Pixel(c, x, y) == ColorToPixel(color)) return true;
    return false;
}

}  // namespace qva::test
