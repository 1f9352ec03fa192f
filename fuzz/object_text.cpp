// Object text -> binary -> text -> binary must either fail cleanly or come back byte for byte; the
// same input read as a binary stream must fail cleanly or give text that converts back.
#include "core/object_text.h"
#include "platform/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string binary;
    bool parsed = false;
    try {
        qva::ObjectTextToBinary(input, 0, binary);
        parsed = true;
    } catch (const qva::EParserError&) {
    }
    if (parsed) {
        // What the text converter wrote must read back, and its text must give the same bytes.
        std::string text, again;
        qva::ObjectBinaryToText(binary, 0, text);
        qva::ObjectTextToBinary(text, 0, again);
        if (again != binary) std::abort();
    }
    try {
        std::string text;
        const size_t end = qva::ObjectBinaryToText(input, 0, text);
        if (end > input.size()) std::abort();
        std::string back;
        qva::ObjectTextToBinary(text, 0, back);
    } catch (const qva::EReadError&) {
    } catch (const qva::EParserError&) {
        // Binary streams may hold what text cannot say (an identifier that is not one, a Null in a
        // list); refusing it is fine, crashing is not.
    }
    return 0;
}
