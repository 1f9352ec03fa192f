// The persistent form of a rich text: any bytes, as object text or a binary component stream, either
// read into a form holding a text (items attached to their controls by tag, bookmarks activated,
// laid out and painted) or fail with an exception.
#include "headless_program.h"

#include "app/data_classes.h"
#include "core/object_text.h"
#include "core/reader.h"
#include "media/rich_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr size_t kMaxInput = 32 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qva;
    static const bool registered = [] {
        RegisterDataClasses();
        return true;
    }();
    (void)registered;
    if (size > kMaxInput) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    fuzz::THeadlessProgram program;
    TForm form;
    try {
        std::string binary;
        if (input.substr(0, 4) == "TPF0")
            binary = std::string(input);
        else
            ObjectTextToBinary(input, 0, binary);
        BinaryToComponent(binary, &form);
    } catch (const Exception&) {
        return 0;
    }
    form.Show();
    program.Screen.UpdateAll();
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* text = dynamic_cast<TRichText*>(form.Components(i))) {
            (void)text->PlainText();
            for (int y = 0; y < text->Height(); y += 9) (void)text->ItemAtLinePoint({y, y});
        }
    return 0;
}
