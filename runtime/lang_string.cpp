/*
 * Picks one language's text out of a tagged text. FindLanguagePart finds where that language's
 * part starts, and each public function then reads up to the next double quote. LangString
 * defaults to CZ and splits any text. LangStringLowEx splits only quoted texts and checks what
 * follows the part.
 */
#include "runtime/lang_string.h"

#include "core/format.h"
#include "core/strings.h"
#include "platform/exceptions.h"

namespace qva {

namespace {

// Start of the text of language's part (just after "\"LANG="), npos when there is none. Language
// codes compare without regard to case, as every name of the data does.
size_t FindLanguagePart(std::string_view text, std::string_view language) {
    std::string tag;
    tag.reserve(language.size() + 2);
    tag += '"';
    tag += language;
    tag += '=';
    // The tag includes the opening quote and the '=', so "EN" cannot match inside another code's
    // text.
    const size_t at = FindText(text, tag);
    return at == std::string_view::npos ? at : at + tag.size();
}

}  // namespace

std::string LangString(std::string_view text, std::string_view language) {
    if (text.empty()) return {};
    // Example: text "CZ=Ano","EN=Yes" with language "EN": the tag "EN= (with its opening quote) is
    // found at 9, start is 13, the closing quote is at 16, and the answer is Yes.
    const size_t start = FindLanguagePart(text, language.empty() ? std::string_view("CZ") : language);
    if (start == std::string_view::npos) return std::string(text);
    const size_t close = text.find('"', start);
    if (close == std::string_view::npos) throw EConvertError(Format("LowUtils.LowLangString: \"%s\"", text));
    return std::string(text.substr(start, close - start));
}

std::string LangStringLowEx(std::string_view text, std::string_view language) {
    if (language.empty()) language = "*";
    if (text.empty() || text.front() != '"' || language == "*") return std::string(text);
    const size_t start = FindLanguagePart(text, language);
    if (start == std::string_view::npos) return std::string(text);
    const size_t close = text.find('"', start);
    // For the CZ part of the same text, close is 7 and text.substr(8, 2) is ",\"", so the part is
    // accepted and Ano returned.
    const bool wellEnded = close != std::string_view::npos &&
                           (close + 1 == text.size() || text.substr(close + 1, 2) == ",\"");
    if (!wellEnded) throw EConvertError(Format("LowUtils.LangStringLowEx: \"%s\"", text));
    return std::string(text.substr(start, close - start));
}

}  // namespace qva
