/*
 * Parses an edit mask into one position per shown character and runs a masked edit box on top of
 * it. TEditMaskFormat turns the mask into positions (kind, literal, case). It converts between the
 * shown text, which has literals in place and the blank character in empty positions, and the Text
 * the program reads. It also checks that every required position is filled. TMaskEdit keeps a
 * format in step with its mask and takes over typing, Delete, Backspace, cut and paste, so edits
 * overwrite or blank editable positions and never shift characters. Without a mask it leaves every
 * key to TCustomEdit.
 */
#include "ui/std/mask_edit.h"

#include "core/class_registry.h"
#include "ui/clipboard.h"

#include <algorithm>

namespace qva {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Letters of either Windows code page: ASCII letters and the accented ones from 0xC0 up (0xD7 and
// 0xF7 are the multiplication and division signs), plus the few letters 1250 places lower.
bool IsLetter(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
    switch (c) {
        case 0x8A: case 0x8C: case 0x8D: case 0x8E: case 0x8F: case 0x9A: case 0x9C: case 0x9D: case 0x9E:
        case 0x9F: case 0xA3: case 0xA5: case 0xAA: case 0xAF: case 0xB3: case 0xB9: case 0xBA: case 0xBC:
        case 0xBE: case 0xBF: return true;
        default: return false;
    }
}
// The characters that make an editable position; every other character that is not escaped or a
// case or '!' marker becomes a literal.
bool IsMaskChar(char c) {
    switch (c) {
        case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': return true;
        default: return false;
    }
}
// Only these kinds make Complete fail while blank; '9', '#', 'l', 'a' and 'c' may stay empty.
bool Required(char kind) { return kind == '0' || kind == 'L' || kind == 'A' || kind == 'C'; }

}  // namespace

// ---- TEditMaskFormat ------------------------------------------------------------------------------------

TEditMaskFormat::TEditMaskFormat(std::string_view mask) {
    // The case mode applies to each editable position parsed after a '>' or '<' until '<>' resets
    // it; literals always get caNone.
    TCase mode = caNone;
    size_t i = 0;
    for (; i < mask.size(); ++i) {
        const char c = mask[i];
        // The first unescaped ';' ends the characters; i keeps its place so the fields after it
        // can be read below.
        if (c == ';') break;
        if (c == '\\') {
            // A backslash with nothing after it adds no position. Example: "\0" gives a literal
            // '0', not a digit position.
            if (i + 1 < mask.size()) pos_.push_back({0, mask[++i], caNone});
            continue;
        }
        // '<>' is tested before the lone '<' and '>', so the pair resets the case instead of
        // turning on lower case.
        if (c == '<' && i + 1 < mask.size() && mask[i + 1] == '>') {
            mode = caNone;
            ++i;
            continue;
        }
        if (c == '>') { mode = caUpper; continue; }
        if (c == '<') { mode = caLower; continue; }
        if (c == '!') continue;  // blanks lead instead of trail: the entry reads the same
        if (IsMaskChar(c))
            pos_.push_back({c, 0, mode});
        else
            pos_.push_back({0, c, caNone});
    }
    // The fields after the characters: save-literals flag, then the blank character.
    if (i < mask.size()) {
        // Example: "00/00;0;*" leaves rest as "0;*", so save is "0" (literals left out of Text)
        // and '*' becomes the blank. An empty save field keeps literals saved, any first character
        // but '0' saves them, and a missing third field keeps '_'.
        const std::string_view rest = mask.substr(i + 1);
        const size_t semi = rest.find(';');
        const std::string_view save = rest.substr(0, semi);
        if (!save.empty()) saveLiterals_ = save[0] != '0';
        if (semi != std::string_view::npos && semi + 1 < rest.size()) blank_ = rest[semi + 1];
    }
}

// Returns 0 for literals and out-of-range positions, so callers use the result both as a test and
// as the character to store.
char TEditMaskFormat::Accept(int i, char c) const {
    if (!Editable(i)) return 0;
    const TPos& p = Pos(i);
    bool ok = false;
    switch (p.Kind) {
        case '0': case '9': ok = IsDigit(c); break;
        case '#': ok = IsDigit(c) || c == '+' || c == '-'; break;
        case 'L': case 'l': ok = IsLetter(c); break;
        case 'A': case 'a': ok = IsLetter(c) || IsDigit(c); break;
        // 'C' and 'c' refuse only control characters, those below 32.
        case 'C': case 'c': ok = static_cast<unsigned char>(c) >= 32; break;
        default: break;
    }
    if (!ok) return 0;
    // Case is applied only after the check, in the format's CodePage.
    if (p.Case == caUpper) return UpCaseIn(c, CodePage);
    if (p.Case == caLower) return LoCaseIn(c, CodePage);
    return c;
}

int TEditMaskFormat::NextEditable(int i) const {
    // A negative start is clamped to 0, and a start past the end returns Length().
    i = std::max(i, 0);
    while (i < Length() && !Editable(i)) ++i;
    return i;
}

int TEditMaskFormat::PrevEditable(int i) const {
    // A start past the end is clamped to the last position, so PrevEditable(Length()) finds the
    // last editable one.
    i = std::min(i, Length() - 1);
    while (i >= 0 && !Editable(i)) --i;
    return i;
}

std::string TEditMaskFormat::EmptyText() const {
    std::string s;
    // Example: "00/00" gives "__/__".
    for (const TPos& p : pos_) s += p.Kind ? blank_ : p.Literal;
    return s;
}

// Shown characters missing at the end count as blanks. Each blank becomes a space, and literals
// are copied only when the save-literals flag is set. Example: "00/00;0" with shown "1_/25" gives
// "1 25".
std::string TEditMaskFormat::TextOf(std::string_view shown) const {
    std::string s;
    for (int i = 0; i < Length(); ++i) {
        const char c = i < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(i)] : blank_;
        if (!Editable(i)) {
            if (saveLiterals_) s += Pos(i).Literal;
            continue;
        }
        s += c == blank_ ? ' ' : c;
    }
    return s;
}

// Starts from EmptyText, so positions the text does not fill stay blank.
std::string TEditMaskFormat::ShownOf(std::string_view text) const {
    std::string shown = EmptyText();
    if (saveLiterals_) {
        // Text holding its literals has every character at its own position.
        for (int i = 0; i < Length() && i < static_cast<int>(text.size()); ++i)
            if (const char c = Accept(i, text[static_cast<size_t>(i)])) shown[static_cast<size_t>(i)] = c;
        return shown;
    }
    // Text without literals fills the editable positions in order; a space leaves one blank, and
    // other characters the mask refuses (literals of a text that had them) are passed over.
    int i = NextEditable(0);
    // Example: "1 25" into "00/00;0": '1' fills position 0; the space skips position 1 to the next
    // editable position, 3; '2' and '5' fill positions 3 and 4. The result is "1_/25", so TextOf
    // and ShownOf round-trip.
    for (char ch : text) {
        if (i >= Length()) break;
        if (const char c = Accept(i, ch)) {
            shown[static_cast<size_t>(i)] = c;
            i = NextEditable(i + 1);
        } else if (ch == ' ' || ch == blank_) {
            i = NextEditable(i + 1);
        }
    }
    return shown;
}

// A shown text shorter than the mask counts its missing required positions as empty.
bool TEditMaskFormat::Complete(std::string_view shown) const {
    for (int i = 0; i < Length(); ++i)
        if (Editable(i) && Required(Pos(i).Kind) &&
            (i >= static_cast<int>(shown.size()) || shown[static_cast<size_t>(i)] == blank_))
            return false;
    return true;
}

// ---- TMaskEdit ------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TMaskEdit) {
    // Caption is not stored; the entry is streamed through Text, which passes through the mask in
    // both directions.
    c.Str("Caption", &TControl::Caption, &TControl::SetCaption).Stored(false)
     .Bool("AutoSelect", &TMaskEdit::AutoSelect, &TMaskEdit::SetAutoSelect).Default(true)
     .Enum("BorderStyle", &TMaskEdit::BorderStyle, &TMaskEdit::SetBorderStyle).Default(bsSingle)
     .Enum("CharCase", &TMaskEdit::CharCase, &TMaskEdit::SetCharCase).Default(ecNormal)
     .Str("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask)
     .Int("MaxLength", &TMaskEdit::MaxLength, &TMaskEdit::SetMaxLength).Default(0)
     .Str("PasswordChar", &TMaskEdit::PasswordCharText, &TMaskEdit::SetPasswordCharText)
     .Bool("ReadOnly", &TMaskEdit::ReadOnly, &TMaskEdit::SetReadOnly).Default(false)
     .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
     .Str("Text", &TMaskEdit::Text, &TMaskEdit::SetText)
     .Event("OnChange", &TMaskEdit::OnChange);
}

TMaskEdit::TMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

// The Text is read under the old format and written back under the new one, so the entry is laid
// out again for the new positions. Reading it after replacing format_ would parse the old shown
// text with the new mask.
void TMaskEdit::SetEditMask(const std::string& mask) {
    if (mask == mask_) return;
    const std::string text = Text();
    mask_ = mask;
    format_ = TEditMaskFormat(mask);
    // The format is built with the default code page, so the font's is copied in before SetText
    // converts case.
    format_.CodePage = font_.CodePage();
    SetText(text);
}

// TControl::Text holds the shown string; with a mask, the program's Text is derived from it.
std::string TMaskEdit::Text() const {
    if (format_.Empty()) return TControl::Text();
    return format_.TextOf(TControl::Text());
}

void TMaskEdit::SetText(const std::string& text) {
    // Without a mask the text goes in unchanged; with one it is laid out into positions, and
    // characters the mask refuses are dropped.
    TControl::SetText(format_.Empty() ? text : format_.ShownOf(text));
}

void TMaskEdit::ValidateEdit() const {
    // Only required positions are checked; optional ones may stay blank.
    if (!format_.Empty() && !format_.Complete(TControl::Text()))
        throw EMaskError("Invalid input value.  Use escape key to abandon changes");
}

void TMaskEdit::BlankRange(std::string& shown, int from, int to) const {
    // Both ends are clamped to the mask, and literals inside the range are left untouched.
    for (int i = std::max(0, from); i < std::min(to, format_.Length()); ++i)
        if (format_.Editable(i)) shown[static_cast<size_t>(i)] = format_.Blank();
}

// Types over rather than inserting. The character goes to the first editable position at or after
// the caret, and any selection is blanked first. A refused character leaves even the selection as
// it was.
void TMaskEdit::TypeChar(char c) {
    if (ReadOnly()) return;
    // The font may have changed since the mask was set, so the code page is refreshed before the
    // case conversion in Accept.
    format_.CodePage = font_.CodePage();
    std::string shown = TControl::Text();
    const int start = SelStart();
    const int p = format_.NextEditable(start);
    if (p >= format_.Length()) return;
    // The box's CharCase is applied first, then the position's own case from the mask.
    const char accepted = format_.Accept(p, ApplyCharCase(std::string(1, c))[0]);
    if (!accepted) return;  // the position takes no such character: nothing changes
    BlankRange(shown, start, start + SelLength());
    shown[static_cast<size_t>(p)] = accepted;
    const int next = format_.NextEditable(p + 1);
    // The caret position passed is the next editable one after the typed character, capped at
    // Length() when none is left.
    SetEditText(shown, std::min(next, format_.Length()));
}

// Pastes only the first line of the clipboard, one character at a time through TypeChar, which
// moves SelStart. Characters the next editable position refuses are dropped, and pasting stops
// once no editable position is left.
void TMaskEdit::PasteMasked() {
    if (ReadOnly() || !Clipboard().HasText()) return;
    for (char c : Clipboard().AsText()) {
        if (c == '\r' || c == '\n') break;
        const int p = format_.NextEditable(SelStart());
        if (p >= format_.Length()) break;
        // A literal in the pasted text that matches the mask's own is stepped over.
        if (!format_.Accept(p, c)) continue;
        TypeChar(c);
    }
}

void TMaskEdit::KeyDown(uint16_t& key, TShiftState shift) {
    if (format_.Empty()) {
        TCustomEdit::KeyDown(key, shift);
        return;
    }
    const bool hadSel = SelLength() > 0;
    // Plain Delete is handled here without calling the base class, so OnKeyDown is fired here; a
    // handler that sets key to 0 cancels it.
    if (key == VK_DELETE && !(shift & ssShift) && !ReadOnly()) {
        OnKeyDown(this, key, shift);
        if (key == 0) return;
        // Delete blanks: the literals and the other positions keep their places.
        std::string shown = TControl::Text();
        const int start = SelStart();
        if (hadSel) BlankRange(shown, start, start + SelLength());
        else BlankRange(shown, format_.NextEditable(start), format_.NextEditable(start) + 1);
        SetEditText(shown, start);
        return;
    }
    // Shift+Delete and Shift+Insert become the cut (24) and paste (22) control characters and go
    // through KeyPress, so they share its masked paths.
    if ((key == VK_DELETE && (shift & ssShift)) || (key == VK_INSERT && (shift & ssShift))) {
        OnKeyDown(this, key, shift);
        if (key == 0) return;
        char k = key == VK_DELETE ? 24 : 22;
        KeyPress(k);
        return;
    }
    TCustomEdit::KeyDown(key, shift);
}

void TMaskEdit::KeyPress(char& key) {
    if (format_.Empty()) {
        TCustomEdit::KeyPress(key);
        return;
    }
    // OnKeyPress runs first; a handler that sets key to 0 stops the key, through the 0 case below.
    OnKeyPress(this, key);
    const unsigned char k = static_cast<unsigned char>(key);
    switch (k) {
        case 0: return;
        case 1: SelectAll(); return;
        case 3: CopyToClipboard(); return;
        case 22: PasteMasked(); return;
        case 24: {  // cut: copy, then blank what was taken
            // Cut does nothing when there is no selection, when read-only, or when a password
            // character hides the text.
            if (ReadOnly() || SelLength() == 0 || PasswordChar()) return;
            CopyToClipboard();
            std::string shown = TControl::Text();
            const int start = SelStart();
            BlankRange(shown, start, start + SelLength());
            SetEditText(shown, start);
            return;
        }
        case 8: {  // Backspace blanks the editable position before the caret
            if (ReadOnly()) return;
            std::string shown = TControl::Text();
            int start = SelStart();
            if (SelLength() > 0) {
                BlankRange(shown, start, start + SelLength());
            } else {
                // Steps back over literals. Example: with the caret just after the '/' of "12/__",
                // position 1 is blanked. At the first editable position nothing changes.
                start = format_.PrevEditable(start - 1);
                if (start < 0) return;
                BlankRange(shown, start, start + 1);
            }
            SetEditText(shown, start);
            return;
        }
        default:
            // Any other control character is swallowed, so it never reaches the shown text.
            if (k < 32) return;
            TypeChar(key);
            return;
    }
}

void RegisterMaskEditClasses() { RegisterClass(TMaskEdit::StaticClass()); }

}  // namespace qva
