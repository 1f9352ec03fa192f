// Language-tagged texts: "CZ=Ano","EN=Yes" holds one text per language; a text without such parts
// is the same in every language.
#pragma once

#include <string>
#include <string_view>

namespace qva {

// The part of text for language (empty: "CZ"); the whole text when it has no part for that
// language. "LowUtils.LowLangString: ..." when the selected part has no closing quote.
std::string LangString(std::string_view text, std::string_view language);

// The stricter form used for stored values: only a text that begins with a double quote is taken
// apart, and language "*" (also the meaning of an empty language) keeps every text as it is. The
// selected part must end the text or be followed by ",\"", else "LowUtils.LangStringLowEx: ...".
std::string LangStringLowEx(std::string_view text, std::string_view language);

}  // namespace qva
