// A headless desktop with the screen and application objects, for tests that drive forms read
// from form files through the real message loop.
#pragma once

#include "platform/headless.h"
#include "ui/application.h"

#include <string>
#include <string_view>
#include <vector>

namespace qva::test {

struct AppRig {
    THeadlessSystem sys;
    TVirtualScreen vs;
    TScreen screen;
    TApplication app;

    explicit AppRig(int width = 640, int height = 480);
    // Reads a form file (object text) into `form`, then shows it.
    void LoadAndShow(TForm& form, std::string_view objectText);
    // Handles what waits (input, posted messages) and composes the screen.
    void Pump();
    uint32_t Pixel(TPoint p) const { return vs.Framebuffer().Pixel(p.X, p.Y); }
    // From now on every modal dialog that comes up is recorded in `seen` ("Caption: text") and
    // answered with Enter.
    void AnswerDialogs(std::vector<std::string>& seen);
};

// The object text of a component as the writer makes it, with plain line ends.
std::string ComponentText(TComponent* component);

}  // namespace qva::test
