// Splitting a text at a separator into a string list.
#pragma once

#include "core/string_list.h"

#include <memory>
#include <string_view>

namespace qva {

// Fills list (emptied first) with the pieces of the trimmed text between separators, each piece
// trimmed. An empty text gives no piece; an empty separator gives the whole text as one piece.
void SplitTrim(std::string_view text, std::string_view separator, TStrings& list);

// A new list of the pieces of text between separators, untrimmed (none for an empty text).
std::unique_ptr<TStringList> SplitString(std::string_view text, std::string_view separator);

}  // namespace qva
