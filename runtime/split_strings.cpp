/*
 * Both splitters share ForEachPiece, which walks the text from separator to separator and hands
 * each piece to a callback. SplitTrim trims the whole text and every piece into an existing list
 * inside BeginUpdate and EndUpdate, while SplitString adds untrimmed pieces to a new list.
 */
#include "runtime/split_strings.h"

#include "core/strings.h"

namespace qva {

namespace {

template <typename F>
void ForEachPiece(std::string_view text, std::string_view separator, F&& piece) {
    if (text.empty()) return;
    if (separator.empty()) {
        piece(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        // Example: "a,,b," with "," gives "a", "", "b" and a final empty piece.
        if (at == std::string_view::npos) {
            piece(text.substr(start));
            return;
        }
        piece(text.substr(start, at - start));
        start = at + separator.size();
    }
}

}  // namespace

void SplitTrim(std::string_view text, std::string_view separator, TStrings& list) {
    list.BeginUpdate();
    list.Clear();
    const std::string trimmed = Trim(text);
    ForEachPiece(trimmed, separator, [&](std::string_view p) { list.Add(Trim(p)); });
    list.EndUpdate();
}

std::unique_ptr<TStringList> SplitString(std::string_view text, std::string_view separator) {
    auto list = std::make_unique<TStringList>();
    ForEachPiece(text, separator, [&](std::string_view p) { list->Add(std::string(p)); });
    return list;
}

}  // namespace qva
