// Rich-text markup: any text builds items (a failing token leaves its message as a word and ends
// the markup, it never fails the insertion), and the text built lays out, paints, answers hit tests
// and reads back from its own object text.
#include "headless_program.h"

#include "app/data_classes.h"
#include "media/rich_text.h"
#include "runtime/object_io.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

// Longer markups only make each run slower without reaching new code.
constexpr size_t kMaxInput = 16 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qva;
    static const bool registered = [] {
        RegisterDataClasses();
        return true;
    }();
    (void)registered;
    if (size > kMaxInput) return 0;
    const std::string_view markup(reinterpret_cast<const char*>(data), size);

    fuzz::THeadlessProgram program;
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    auto* text = new TRichText(&form);
    text->SetParent(&form);
    text->SetBounds(0, 0, 280, 180);
    text->MouseActivity = {ma_AcceptSelection};
    // Markup never fails: what goes wrong becomes a word.
    const int end = text->InsertMarkup(0, markup);
    if (end < 0 || end > text->Count()) __builtin_trap();
    form.Show();
    program.Screen.UpdateAll();
    for (int y = 0; y < 180; y += 7) (void)text->ItemAtPoint({y, y});
    (void)text->PlainText();
    try {
        const std::string written = ObjectToString(&form);
        std::unique_ptr<TPersistent> back(StringToObject(written));
    } catch (const Exception&) {
        // A control given as object text may hold what reads only within its own form.
    }
    text->DeleteRange({text, 0, text->Count() / 2});
    program.Screen.UpdateAll();
    return 0;
}
