/*
 * Builds a virtual system, screen and application for tests, each from the one before. It loads
 * forms from object text, pumps messages and then redraws, answers modal dialogs from the idle
 * handler, and turns components back into text.
 */
#include "support/app_rig.h"

#include "core/object_text.h"
#include "core/reader.h"
#include "core/writer.h"
#include "platform/virtual_keys.h"

namespace qva::test {

AppRig::AppRig(int width, int height) : sys(width, height), vs(sys.Display(), 0), screen(vs), app(sys, screen) {
    RegisterFormClasses();
}

void AppRig::LoadAndShow(TForm& form, std::string_view objectText) {
    std::string binary;
    // The text goes through the binary form first because the component reader reads binary; the
    // form is filled before it shows.
    ObjectTextToBinary(objectText, 0, binary);
    BinaryToComponent(binary, &form);
    form.Show();
    Pump();
}

void AppRig::Pump() {
    // Messages are handled before the screen is updated, so the drawing reflects what they
    // changed.
    app.ProcessMessages();
    screen.UpdateAll();
}

void AppRig::AnswerDialogs(std::vector<std::string>& seen) {
    // Records each active dialog as caption and text and presses Return; setting done to false
    // keeps idle calls coming for the next dialog. A form that already has a modal result is
    // skipped.
    app.OnIdle = [this, &seen](TObject*, bool& done) {
        TForm* f = screen.ActiveForm();
        if (!f || f->ModalResult() != mrNone) return;
        // The dialog's text is its one non-windowed control with a caption.
        std::string text;
        for (int i = 0; i < f->ControlCount(); ++i)
            if (!dynamic_cast<TWinControl*>(f->Controls(i)) && !f->Controls(i)->Caption().empty())
                text = f->Controls(i)->Caption();
        seen.push_back(f->Caption() + ": " + text);
        sys.InjectKey(VK_RETURN);
        done = false;
    };
}

std::string ComponentText(TComponent* component) {
    std::string text;
    ObjectBinaryToText(ComponentToBinary(component), 0, text);
    // Carriage returns are dropped so the text compares equal to literals written with plain
    // newlines.
    std::erase(text, '\r');
    return text;
}

}  // namespace qva::test
