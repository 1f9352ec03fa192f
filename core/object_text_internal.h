// What the object text parser and printer share: the nesting limit, the failure they raise inside,
// and direct access to a stream's bytes when it keeps them in memory.
#pragma once

#include "core/stream.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qva::object_text {

// Objects, lists, collections and items nested deeper than this are refused rather than risking
// the stack on a hostile file.
inline constexpr int kMaxDepth = 200;

// A failure at a byte offset of the input; the public entry points turn it into the exception with
// a line number (text) or an offset (binary).
struct ParseFailure {
    size_t Offset;
    std::string Message;
};

// The whole content of a stream that keeps its bytes in memory, so that converting block after
// block reads each byte once instead of copying the rest of the input for every block.
inline bool MemoryOf(TStream& s, std::string_view& content) {
    if (auto* m = dynamic_cast<TMemoryStream*>(&s)) {
        content = m->View();
        return true;
    }
    if (auto* m = dynamic_cast<TStringStream*>(&s)) {
        content = m->DataString();
        return true;
    }
    return false;
}

}  // namespace qva::object_text
