// Form files from the CD created through the form reader, as the dispatcher creates them: the
// bytes are the file (plain or in the compressed container, resource header first), the form of
// the class it names is constructed with its ancestors' built-in layouts, shown, painted and
// freed. Any input is either refused with an exception or comes up; none crashes or hangs.
#include "headless_program.h"

#include "core/stream.h"
#include "framework/read_form_obj.h"
#include "runtime/compressed_stream.h"

#include <cstddef>
#include <cstdint>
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

    fuzz::THeadlessProgram program;
    program.System.SetRunUntilIdle(true);
    std::unique_ptr<TForm> form;
    try {
        TReadFormObj reader(&program.App);
        reader.SetStream(OpenVirtStream(std::make_unique<TBytesStream>(data, size)));
        form.reset(reader.CreateForm());
    } catch (const Exception& e) {
        fuzz::ReportRefusal(e);
        return 0;
    }
    program.ShowAndPaint(*form);
    return 0;
}
