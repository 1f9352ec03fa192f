// Reads a form file (object text, a binary component stream or one behind a resource header)
// through the class registry, as
// qva --show-form does, shows the form on the headless screen and paints it. Whatever the bytes,
// the file is either refused with a read error or comes up and paints; a form that came up writes
// back into a file that reads again.
#include "headless_program.h"

#include "core/form_file.h"
#include "core/object_text.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace qva;

// Larger files only make each run slower without reaching new code.
constexpr size_t kMaxInput = 64 * 1024;

// Whichever of the three forms the file is in, as qva --show-form reads it.
std::string BinaryForm(const uint8_t* data, size_t size) {
    TBytesStream input(data, size);
    TMemoryStream binary;
    FormFileToBinary(input, binary);
    return std::string(binary.View());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterProgramClasses();
        return true;
    }();
    (void)registered;
    if (size > kMaxInput) return 0;
    std::string binary;
    try {
        binary = BinaryForm(data, size);
    } catch (const Exception& e) {
        fuzz::ReportRefusal(e);
        return 0;
    }

    fuzz::THeadlessProgram program;
    program.System.SetRunUntilIdle(true);
    TForm* form = nullptr;
    try {
        TBytesStream stream(binary.data(), binary.size());
        form = CreateFormFromStream(stream, &program.App);
    } catch (const Exception& e) {
        fuzz::ReportRefusal(e);
        return 0;
    }
    program.ShowAndPaint(*form);

    // What came up writes back, and what it wrote reads again.
    const std::string written = ComponentToBinary(form);
    delete form;
    try {
        TBytesStream again(written.data(), written.size());
        std::unique_ptr<TForm> reread(CreateFormFromStream(again, &program.App));
    } catch (const Exception& e) {
        std::string text;
        ObjectBinaryToText(written, 0, text);
        std::cerr << "A form that read does not read again after writing: " << e.Message << "\n" << text << "\n";
        std::abort();
    }
    return 0;
}
