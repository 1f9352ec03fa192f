#include "support/app_rig.h"

#include "core/object_text.h"
#include "core/reader.h"
#include "core/writer.h"

namespace qva::test {

AppRig::AppRig(int width, int height) : sys(width, height), vs(sys.Display(), 0), screen(vs), app(sys, screen) {
    RegisterFormClasses();
}

void AppRig::LoadAndShow(TForm& form, std::string_view objectText) {
    std::string binary;
    ObjectTextToBinary(objectText, 0, binary);
    BinaryToComponent(binary, &form);
    form.Show();
    Pump();
}

void AppRig::Pump() {
    app.ProcessMessages();
    screen.UpdateAll();
}

std::string ComponentText(TComponent* component) {
    std::string text;
    ObjectBinaryToText(ComponentToBinary(component), 0, text);
    std::erase(text, '\r');
    return text;
}

}  // namespace qva::test
