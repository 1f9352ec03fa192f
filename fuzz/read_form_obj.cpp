// Form files from the CD created through the form reader, as the dispatcher creates them: the
// bytes are the file (plain or in the compressed container, resource header first), the form of
// the class it names is constructed with its ancestors' built-in layouts, shown, painted and
// freed. Any input is either refused with an exception or comes up; none crashes or hangs.
#include "app/program_start.h"
#include "core/stream.h"
#include "framework/read_form_obj.h"
#include "platform/headless.h"
#include "runtime/compressed_stream.h"
#include "ui/application.h"
#include "ui/forms.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

using namespace qva;

// Larger files only make each run slower without reaching new code.
constexpr size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterProgramClasses();
        return true;
    }();
    (void)registered;
    if (size > kMaxInput) return 0;

    THeadlessSystem system(320, 240);
    system.SetRunUntilIdle(true);
    TVirtualScreen vs(system.Display());
    TScreen screen(vs);
    TApplication app(system, screen);
    TApplicationConnection connection(app);
    std::unique_ptr<TForm> form;
    try {
        TReadFormObj reader(&app);
        reader.SetStream(OpenVirtStream(std::make_unique<TBytesStream>(data, size)));
        form.reset(reader.CreateForm());
    } catch (const Exception& e) {
        // QVA_FUZZ_VERBOSE=1 tells why an input was refused (to check that seeds read through).
        if (std::getenv("QVA_FUZZ_VERBOSE")) std::cerr << e.ClassName() << ": " << e.Message << "\n";
        return 0;
    }
    form->Show();
    app.ProcessMessages();
    screen.UpdateAll();
    return 0;
}
