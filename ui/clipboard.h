// The clipboard edit controls cut, copy and paste through. It lives within the program: text
// moves between the program's own controls, in the data's 8-bit code page, and nothing reaches
// the desktop's clipboard.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qva {

class TClipboard {
public:
    // Empty when the clipboard holds no text.
    std::string AsText() const { return text_.value_or(std::string()); }
    void SetAsText(std::string_view text) { text_ = std::string(text); }
    bool HasText() const { return text_.has_value(); }
    void Clear() { text_.reset(); }

private:
    std::optional<std::string> text_;
};

// The program's one clipboard.
TClipboard& Clipboard();

}  // namespace qva
