/*
 * Implements a single-line edit and a multi-line memo on one custom-drawn base. The text lives in
 * the control's Text, and the selection is the pair anchor_ and caret_. Lines caches the visual
 * lines, each mapping a text range to a row, and rebuilds them when layoutValid_ is cleared. User
 * edits go through ReplaceSelection or SetEditText, which set editing_ so that CMTextChanged keeps
 * the caret instead of resetting it; CMTextChanged then rescrolls, repaints and raises OnChange.
 * ScrollCaretIntoView adjusts topLine_ and scrollX_, and ScrollChanged reports them, which TMemo
 * uses to drive its bars. TMemoStrings presents the memo's text as a list of lines by splitting
 * and rejoining it.
 */
#include "ui/std/edits.h"

#include "core/class_registry.h"
#include "core/codepage.h"
#include "ui/clipboard.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_ENUM_INFO(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")

namespace {

// Text sits this far inside the client area.
constexpr int kMargin = 1;
// The desktop's caret blink time.
constexpr int kCaretBlinkMs = 530;

// Punctuation counts as a word character here; only spaces, tabs and line breaks separate words.
bool IsBreak(char c) { return c == '\r' || c == '\n'; }
bool IsWordChar(char c) { return c != ' ' && c != '\t' && !IsBreak(c); }

// Letter case in the code page: ASCII, Latin-1 letters and the Latin Extended-A pairs both
// Windows code pages draw from.
char32_t UpperOf(char32_t u) {
    if (u >= 'a' && u <= 'z') return u - 32;
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 32;
    if (u == 0xFF) return 0x178;
    if (u >= 0x100 && u <= 0x17F) {
        // Most Extended-A pairs have the capital at the even code, but two runs are shifted by
        // one. Example: 0x101 is odd outside those runs and maps to 0x100; 0x13A is even inside
        // one and maps to 0x139.
        const bool oddUpper = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        if (oddUpper ? (u % 2 == 0) : (u % 2 == 1)) return u - 1;
    }
    if (u == 0x161 || u == 0x17E || u == 0x153) return u - 1;
    return u;
}
char32_t LowerOf(char32_t u) {
    if (u >= 'A' && u <= 'Z') return u + 32;
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return u + 32;
    if (u == 0x178) return 0xFF;
    if (u >= 0x100 && u <= 0x17F) {
        const bool oddUpper = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        if (oddUpper ? (u % 2 == 1) : (u % 2 == 0)) return u + 1;
    }
    return u;
}

}  // namespace

// The byte is mapped through Unicode and back. If the case partner has no byte in the code page,
// the result is '?' and the original byte is kept.
char UpCaseIn(char c, TCodePage cp) {
    const char32_t u = CodePageToUnicode(static_cast<unsigned char>(c), cp);
    const char32_t m = UpperOf(u);
    const char b = m == u ? c : UnicodeToCodePage(m, cp);
    return b == '?' ? c : b;
}

char LoCaseIn(char c, TCodePage cp) {
    const char32_t u = CodePageToUnicode(static_cast<unsigned char>(c), cp);
    const char32_t m = LowerOf(u);
    const char b = m == u ? c : UnicodeToCodePage(m, cp);
    return b == '?' ? c : b;
}

// ---- TCustomEdit ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TCustomEdit) {}

// Default size is 121 by 21 with a tab stop. The blink timer has no owner and starts disabled;
// WMSetFocus turns it on, and each tick flips caretOn_ and repaints only the caret strip.
TCustomEdit::TCustomEdit(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    controlStyle_.Exclude(csSetCaption);
    blink_ = std::make_unique<TTimer>(nullptr);
    blink_->SetEnabled(false);
    blink_->SetInterval(kCaretBlinkMs);
    blink_->OnTimer = [this](TObject*) {
        caretOn_ = !caretOn_;
        InvalidateCaret();
    };
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::SetPasswordChar(char c) {
    if (c == passwordChar_) return;
    passwordChar_ = c;
    Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle s) {
    // Any style other than bsNone becomes bsSingle, so only these two states are ever stored.
    if (s != bsNone) s = bsSingle;
    if (s == borderStyle_) return;
    borderStyle_ = s;
    InvalidateLayout();
    FrameChanged();
}

void TCustomEdit::SetCharCase(TEditCharCase c) {
    if (c == charCase_) return;
    charCase_ = c;
    if (c == ecNormal) return;
    // The same letters in another case: the caret and selection stay where they were.
    const int anchor = anchor_, caret = caret_;
    editing_ = true;
    SetText(ApplyCharCase(Text()));
    editing_ = false;
    anchor_ = anchor;
    caret_ = caret;
}

std::string TCustomEdit::ApplyCharCase(std::string_view s) const {
    std::string r(s);
    if (charCase_ == ecNormal) return r;
    const TCodePage cp = font_.CodePage();
    // The conversion uses the font's code page, one byte at a time.
    for (char& c : r) c = charCase_ == ecUpperCase ? UpCaseIn(c, cp) : LoCaseIn(c, cp);
    return r;
}

// ---- selection and editing

void TCustomEdit::SetSelStart(int pos) {
    const int len = static_cast<int>(Text().size());
    // Setting the start collapses the selection onto the clamped position.
    pos = std::clamp(pos, 0, len);
    anchor_ = caret_ = pos;
    ScrollCaretIntoView();
    Invalidate();
}

void TCustomEdit::SetSelLength(int len) {
    const int start = SelStart();
    anchor_ = start;
    // The selection is anchored at the current SelStart. Negative lengths count as 0. Example:
    // text "hello", start 2, length 10 gives caret 5.
    caret_ = std::clamp(start + std::max(0, len), 0, static_cast<int>(Text().size()));
    ScrollCaretIntoView();
    Invalidate();
}

std::string TCustomEdit::SelText() const { return Text().substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())); }

void TCustomEdit::SetSelText(std::string_view text) {
    // The read-only flag and the length limit are lifted only around this one replacement and
    // restored afterwards.
    const bool ro = readOnly_;
    const int max = maxLength_;
    // Program code replaces what it likes; the limits are the user's.
    readOnly_ = false;
    maxLength_ = 0;
    ReplaceSelection(text);
    readOnly_ = ro;
    maxLength_ = max;
}

void TCustomEdit::SelectAll() {
    anchor_ = 0;
    caret_ = static_cast<int>(Text().size());
    ScrollCaretIntoView();
    Invalidate();
}

void TCustomEdit::ClearSelection() {
    if (SelLength() > 0) ReplaceSelection("");
}

void TCustomEdit::CopyToClipboard() {
    // With a password character set, nothing leaves the box through the clipboard, and a cut
    // deletes nothing either.
    if (passwordChar_ || SelLength() == 0) return;
    Clipboard().SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
    if (passwordChar_ || readOnly_ || SelLength() == 0) return;
    CopyToClipboard();
    ReplaceSelection("");
}

void TCustomEdit::PasteFromClipboard() {
    if (!Clipboard().HasText()) return;
    std::string text = Clipboard().AsText();
    if (!MultiLine()) {
        // One line: the text up to its first line break, as the platform's edit box takes it.
        const size_t brk = text.find_first_of("\r\n");
        if (brk != std::string::npos) text.resize(brk);
    }
    std::string accepted;
    // Line breaks reach this point only in a memo. Every other character must pass AcceptsChar,
    // and the survivors are then cased.
    for (char c : text)
        if (IsBreak(c) || AcceptsChar(c)) accepted += c;
    ReplaceSelection(ApplyCharCase(accepted));
}

bool TCustomEdit::ReplaceSelection(std::string_view text) {
    if (readOnly_) return false;
    const std::string& old = Text();
    const int start = SelStart(), len = SelLength();
    std::string insert(text);
    if (maxLength_ > 0) {
        // room is the limit minus the text left after the selection is removed. Example: limit 10,
        // text 8, selection 3 gives room 5, so "abcdefg" becomes "abcde".
        const int room = maxLength_ - (static_cast<int>(old.size()) - len);
        if (room < static_cast<int>(insert.size())) {
            insert.resize(static_cast<size_t>(std::max(0, room)));
            // Never leave half of a line break behind.
            if (!insert.empty() && insert.back() == '\r') insert.pop_back();
        }
    }
    // Inserting nothing over no selection changes nothing, so no OnChange is raised and the result
    // is false.
    if (insert.empty() && len == 0) return false;
    std::string now = old.substr(0, static_cast<size_t>(start)) + insert + old.substr(static_cast<size_t>(start + len));
    // The caret lands after the inserted text and the selection collapses there. Clearing
    // desiredX_ makes the next Up or Down measure from this caret.
    anchor_ = caret_ = start + static_cast<int>(insert.size());
    desiredX_ = -1;
    modified_ = true;
    editing_ = true;
    // The guard clears editing_ on any exit from SetText, including an exception.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{editing_};
    SetText(now);
    return true;
}

// The caret is clamped to the new text. When the text is unchanged, the control only rescrolls,
// restarts the blink and repaints, with no modified flag and no change event.
void TCustomEdit::SetEditText(const std::string& text, int caret) {
    const int len = static_cast<int>(text.size());
    anchor_ = caret_ = std::clamp(caret, 0, len);
    desiredX_ = -1;
    if (text == Text()) {
        ScrollCaretIntoView();
        RestartCaretBlink();
        Invalidate();
        return;
    }
    modified_ = true;
    editing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{editing_};
    TControl::SetText(text);
}

void TCustomEdit::CMTextChanged(TMessage& m) {
    InvalidateLayout();
    const int len = static_cast<int>(Text().size());
    if (!editing_) {
        // Text set from outside (editing_ false) is cased here. A changed result calls SetText
        // again, which re-enters with text already cased and continues, so OnChange fires once.
        if (charCase_ != ecNormal) {
            std::string cased = ApplyCharCase(Text());
            if (cased != Text()) {
                SetText(cased);  // comes back here once with the cased text
                return;
            }
        }
        // An outside change starts over: the caret and view reset to the top-left.
        anchor_ = caret_ = 0;
        scrollX_ = 0;
        SetTopLine(0);
    }
    // The text may have shrunk under the selection, so both ends are clamped to its length.
    anchor_ = std::min(anchor_, len);
    caret_ = std::min(caret_, len);
    ScrollCaretIntoView();
    ScrollChanged();
    Invalidate();
    Change();
}

void TCustomEdit::CMFontChanged(TMessage& m) {
    InvalidateLayout();
    Invalidate();
}

void TCustomEdit::Resize() {
    TCustomControl::Resize();
    InvalidateLayout();
    ScrollChanged();
}

void TCustomEdit::Change() { OnChange(this); }

// ---- layout

int TCustomEdit::TextWidth(std::string_view text) const {
    if (text.empty()) return 0;
    return font_.Handle().TextWidth(text, font_.CodePage());
}

// At least 1, so VisibleLineCount and PosAt never divide by zero.
int TCustomEdit::LineHeight() const { return std::max(1, font_.Metrics().Height); }

// At least one line, even when the client area is shorter than a line.
int TCustomEdit::VisibleLineCount() const { return std::max(1, (ClientHeight() - 2 * kMargin) / LineHeight()); }

std::string TCustomEdit::DisplayText(int start, int end) const {
    if (end <= start) return {};
    // Masking applies to a single-line edit only, with one mask character per byte.
    if (passwordChar_ && !MultiLine()) return std::string(static_cast<size_t>(end - start), passwordChar_);
    return Text().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// Each entry holds a start, the end before any break, and where the following line begins. A
// single-line edit has one entry over the whole text, breaks included.
const std::vector<TCustomEdit::TLine>& TCustomEdit::Lines() {
    if (layoutValid_) return lines_;
    lines_.clear();
    const std::string& t = Text();
    const int len = static_cast<int>(t.size());
    if (!MultiLine()) {
        lines_.push_back({0, len, len});
    } else {
        const int width = std::max(1, ClientWidth() - 2 * kMargin);
        const TCodePage cp = font_.CodePage();
        TFontHandle& face = font_.Handle();
        int start = 0;
        while (true) {
            int end = start;
            while (end < len && !IsBreak(t[static_cast<size_t>(end)])) ++end;
            int next = end;
            // A CR LF pair is skipped as one break of two characters; a lone CR or LF counts as
            // one.
            if (end < len) next += (t[static_cast<size_t>(end)] == '\r' && end + 1 < len && t[static_cast<size_t>(end) + 1] == '\n') ? 2 : 1;
            if (WordWrapping()) {
                // Break after the last space that fits; a word wider than the line breaks where
                // the width ends. The spaces after a break stay on the line they end.
                int s = start;
                while (true) {
                    int w = 0, p = s;
                    while (p < end) {
                        const int cw = face.GlyphOf(static_cast<unsigned char>(t[static_cast<size_t>(p)]), cp).Advance;
                        // Only a non-space character that would overflow stops the scan, so spaces
                        // hang past the width at the line's end.
                        if (w + cw > width && t[static_cast<size_t>(p)] != ' ') break;
                        w += cw;
                        ++p;
                    }
                    if (p >= end) {
                        lines_.push_back({s, end, next});
                        break;
                    }
                    int brk = p;
                    while (brk > s && t[static_cast<size_t>(brk) - 1] != ' ') --brk;
                    // With no space at all, the line breaks where the width ran out, and always
                    // after at least one character so the loop advances.
                    if (brk == s) brk = std::max(p, s + 1);
                    // A wrapped line consumes no break characters, so where it ends is where the
                    // next one begins.
                    lines_.push_back({s, brk, brk});
                    s = brk;
                }
            } else {
                lines_.push_back({start, end, next});
            }
            if (end >= len) break;
            start = next;
            if (start >= len) {
                lines_.push_back({len, len, len});  // the empty line after a final break
                break;
            }
        }
    }
    layoutValid_ = true;
    return lines_;
}

int TCustomEdit::LineOf(int pos) {
    const auto& lines = Lines();
    auto it = std::upper_bound(lines.begin(), lines.end(), pos, [](int p, const TLine& l) { return p < l.Start; });
    return it == lines.begin() ? 0 : static_cast<int>(it - lines.begin()) - 1;
}

int TCustomEdit::PosAt(int x, int y) {
    const auto& lines = Lines();
    int row = MultiLine() ? topLine_ + (y - kMargin) / LineHeight() : 0;
    // A y above the top margin aims at the line above the view, so dragging upward can move the
    // caret there; the row is then clamped to existing lines.
    if (y < kMargin && MultiLine()) row = topLine_ - 1;
    row = std::clamp(row, 0, static_cast<int>(lines.size()) - 1);
    const TLine& l = lines[static_cast<size_t>(row)];
    const int target = x - kMargin + scrollX_;
    int w = 0;
    for (int p = l.Start; p < l.End; ++p) {
        const int cw = TextWidth(DisplayText(p, p + 1));
        // A point on the left half of a character answers the position before it, and the right
        // half the position after it.
        if (target < w + cw / 2) return p;
        w += cw;
    }
    return l.End;
}

void TCustomEdit::SetTopLine(int line) {
    const int count = static_cast<int>(Lines().size());
    // The last page stays full: scrolling stops when the last line reaches the bottom.
    line = std::clamp(line, 0, std::max(0, count - VisibleLineCount()));
    if (line == topLine_) return;
    topLine_ = line;
    ScrollChanged();
    Invalidate();
}

void TCustomEdit::ScrollCaretIntoView() {
    const auto& lines = Lines();
    // The vertical scroll comes first, so the horizontal step below measures the caret's line once
    // it is in view.
    const int row = LineOf(caret_);
    if (MultiLine()) {
        const int visible = VisibleLineCount();
        if (row < topLine_) SetTopLine(row);
        else if (row >= topLine_ + visible) SetTopLine(row - visible + 1);
    }
    // Wrapped text never scrolls sideways.
    if (WordWrapping()) {
        scrollX_ = 0;
        return;
    }
    const TLine& l = lines[static_cast<size_t>(row)];
    const int view = std::max(1, ClientWidth() - 2 * kMargin);
    const int caretX = TextWidth(DisplayText(l.Start, caret_));
    const int old = scrollX_;
    // Past the right edge, the view scrolls so the caret sits in the last column. Left of the
    // view, it scrolls back leaving a third of the view before the caret. Example: view 90, caretX
    // 20, scrollX_ 50 gives max(0, 20 - 30), that is 0.
    if (caretX - scrollX_ >= view) scrollX_ = caretX - view + 1;
    else if (caretX < scrollX_) scrollX_ = std::max(0, caretX - view / 3);
    // Deleting at the end slides the text back so the box never shows blank space needlessly.
    const int lineW = TextWidth(DisplayText(l.Start, l.End));
    // The upper bound is the line width minus the view plus one. A memo may also keep its current
    // offset, since another line may be wider than this one.
    scrollX_ = std::clamp(scrollX_, 0, std::max(std::max(0, lineW - view + 1), MultiLine() ? scrollX_ : 0));
    if (scrollX_ != old) Invalidate();
}

void TCustomEdit::MoveCaret(int pos, bool extend) {
    const int len = static_cast<int>(Text().size());
    pos = std::clamp(pos, 0, len);
    // Nothing to do when the caret stays put and there is either an extension or no selection to
    // collapse.
    if (pos == caret_ && (extend || anchor_ == caret_)) return;
    caret_ = pos;
    if (!extend) anchor_ = pos;
    ScrollCaretIntoView();
    RestartCaretBlink();
    Invalidate();
}

int TCustomEdit::WordStart(int pos) const {
    const std::string& t = Text();
    // Backing over separators stops just after a line break, so Ctrl+Left never crosses one; the
    // scan then backs over the word itself.
    while (pos > 0 && !IsWordChar(t[static_cast<size_t>(pos) - 1])) {
        if (IsBreak(t[static_cast<size_t>(pos) - 1])) return pos;
        --pos;
    }
    while (pos > 0 && IsWordChar(t[static_cast<size_t>(pos) - 1])) --pos;
    return pos;
}

int TCustomEdit::WordEnd(int pos) const {
    // The scan goes through the word and the spaces or tabs after it, landing on the next word's
    // start; a line break stops it.
    const std::string& t = Text();
    const int len = static_cast<int>(t.size());
    while (pos < len && IsWordChar(t[static_cast<size_t>(pos)])) ++pos;
    while (pos < len && (t[static_cast<size_t>(pos)] == ' ' || t[static_cast<size_t>(pos)] == '\t')) ++pos;
    return pos;
}

// ---- caret

void TCustomEdit::RestartCaretBlink() {
    caretOn_ = true;
    // Toggling the timer off and on restarts its interval, so the caret stays lit a full period
    // after each move. This happens only while it is already running, that is, while focused.
    if (blink_->Enabled()) {
        blink_->SetEnabled(false);
        blink_->SetEnabled(true);
    }
}

void TCustomEdit::InvalidateCaret() {
    const int row = LineOf(caret_);
    const TLine& l = Lines()[static_cast<size_t>(row)];
    const TPoint o = ClientOrigin();
    (void)o;
    const int x = kMargin - scrollX_ + TextWidth(DisplayText(l.Start, caret_));
    const int y = kMargin + (row - topLine_) * LineHeight();
    // The repainted strip runs one pixel left and two right of the caret's x, over one line's
    // height.
    InvalidateRect({x - 1, y, x + 2, y + LineHeight()});
}

void TCustomEdit::WMSetFocus(TMessage& m) {
    caretOn_ = true;
    blink_->SetEnabled(true);
    // Auto-select happens only for keyboard focus in a single-line edit. MouseDown sets
    // mouseFocus_ around its SetFocus call so a click places the caret instead.
    if (autoSelect_ && !mouseFocus_ && !MultiLine()) SelectAll();
    Invalidate();
    TCustomControl::WMSetFocus(m);
}

void TCustomEdit::WMKillFocus(TMessage& m) {
    blink_->SetEnabled(false);
    // Losing focus ends any drag selection, so a later MouseMove cannot extend it.
    selecting_ = false;
    Invalidate();
    TCustomControl::WMKillFocus(m);
}

// ---- painting

void TCustomEdit::WMEraseBkgnd(TMessage& m) { TCustomControl::WMEraseBkgnd(m); }

void TCustomEdit::Paint() {
    TCanvas& c = Canvas();
    const auto& lines = Lines();
    const int lh = LineHeight();
    // The selection is painted only while focused; unfocused, the whole line draws as plain text.
    const bool showSel = Focused() && SelLength() > 0;
    const int selA = SelStart(), selB = SelStart() + SelLength();
    const TColor textColor = Enabled() ? font_.Color() : clGrayText;
    const TRect clip = c.ClipRect();
    // Only rows that meet the clip rectangle are drawn. last adds a row so a partly covered bottom
    // row is included.
    const int first = std::max(topLine_, topLine_ + (clip.Top - kMargin) / lh);
    const int last = std::min(static_cast<int>(lines.size()), topLine_ + (clip.Bottom - kMargin + lh - 1) / lh + 1);
    c.Brush.Style = bsSolid;
    for (int i = first; i < last; ++i) {
        const TLine& l = lines[static_cast<size_t>(i)];
        const int y = kMargin + (i - topLine_) * lh;
        int x = kMargin - scrollX_;
        // Each segment is clipped to the line, drawn with its own background and text colours, and
        // advances x by its width, so the three parts of a line sit side by side.
        auto segment = [&](int a, int b, bool selected) {
            a = std::max(a, l.Start);
            b = std::min(b, l.End);
            if (b <= a) return;
            const std::string s = DisplayText(a, b);
            c.Brush.Color = selected ? clHighlight : Color();
            c.Font.SetColor(selected ? clHighlightText : textColor);
            c.TextOut(x, y, s);
            x += TextWidth(s);
        };
        if (showSel) {
            segment(l.Start, selA, false);
            segment(selA, selB, true);
            segment(selB, l.End, false);
        } else {
            segment(l.Start, l.End, false);
        }
    }
    if (CaretShown() && Enabled()) {
        const int row = LineOf(caret_);
        // The +1 lets the caret show on a partly visible row below the last full one.
        if (row >= topLine_ && row < topLine_ + VisibleLineCount() + 1) {
            const TLine& l = lines[static_cast<size_t>(row)];
            const int x = kMargin - scrollX_ + TextWidth(DisplayText(l.Start, caret_));
            const int y = kMargin + (row - topLine_) * lh;
            c.Brush.Color = font_.Color();
            c.FillRect({x, y, x + 1, y + lh});
        }
    }
}

// ---- keyboard

void TCustomEdit::KeyDown(uint16_t& key, TShiftState shift) {
    // The inherited handler may consume the key by setting it to 0.
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    const bool ext = (shift & ssShift) != 0;
    const bool ctrl = (shift & ssCtrl) != 0;
    const std::string& t = Text();
    const int len = static_cast<int>(t.size());
    // Both steps treat CR LF as a single character, so the caret never stops between them.
    auto prevPos = [&](int p) {
        if (p >= 2 && t[static_cast<size_t>(p) - 1] == '\n' && t[static_cast<size_t>(p) - 2] == '\r') return p - 2;
        return std::max(0, p - 1);
    };
    auto nextPos = [&](int p) {
        if (p + 1 < len && t[static_cast<size_t>(p)] == '\r' && t[static_cast<size_t>(p) + 1] == '\n') return p + 2;
        return std::min(len, p + 1);
    };
    auto vertical = [&](int rows) {
        const auto& lines = Lines();
        const int row = LineOf(caret_);
        const TLine& l = lines[static_cast<size_t>(row)];
        // desiredX_ keeps the pixel column across a run of Up and Down, so passing a short line
        // does not lose it. Horizontal moves and edits reset it to -1.
        if (desiredX_ < 0) desiredX_ = TextWidth(DisplayText(l.Start, caret_));
        const int target = std::clamp(row + rows, 0, static_cast<int>(lines.size()) - 1);
        const int keepX = desiredX_;
        const int y = kMargin + (target - topLine_) * LineHeight();
        const int pos = PosAt(keepX + kMargin - scrollX_, y >= kMargin ? y : kMargin);
        int p = pos;
        // PosAt measures from the row on screen; a row off screen needs the row itself.
        if (target < topLine_ || target >= topLine_ + VisibleLineCount() + 1) {
            const TLine& tl = lines[static_cast<size_t>(target)];
            int w = 0;
            p = tl.End;
            for (int q = tl.Start; q < tl.End; ++q) {
                const int cw = TextWidth(DisplayText(q, q + 1));
                if (keepX < w + cw / 2) {
                    p = q;
                    break;
                }
                w += cw;
            }
        }
        MoveCaret(p, ext);
        desiredX_ = keepX;
    };
    const bool hadSel = SelLength() > 0;
    switch (key) {
        case VK_LEFT:
            desiredX_ = -1;
            // With a selection and no Shift, Left collapses to the selection's start instead of
            // moving; Right below does the same at its end.
            if (hadSel && !ext) MoveCaret(SelStart(), false);
            else MoveCaret(ctrl ? WordStart(caret_) : prevPos(caret_), ext);
            break;
        case VK_RIGHT:
            desiredX_ = -1;
            if (hadSel && !ext) MoveCaret(SelStart() + SelLength(), false);
            else MoveCaret(ctrl ? WordEnd(caret_) : nextPos(caret_), ext);
            break;
        case VK_UP:
            if (MultiLine()) vertical(-1);
            else MoveCaret(prevPos(caret_), ext);
            break;
        case VK_DOWN:
            if (MultiLine()) vertical(1);
            else MoveCaret(nextPos(caret_), ext);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            if (MultiLine()) {
                const int page = VisibleLineCount();
                const int rows = key == VK_PRIOR ? -page : page;
                // Paging scrolls the view by a page, then moves the caret the same number of rows.
                SetTopLine(topLine_ + rows);
                vertical(rows);
            }
            break;
        case VK_HOME:
            desiredX_ = -1;
            MoveCaret(ctrl ? 0 : Lines()[static_cast<size_t>(LineOf(caret_))].Start, ext);
            break;
        case VK_END:
            desiredX_ = -1;
            MoveCaret(ctrl ? len : Lines()[static_cast<size_t>(LineOf(caret_))].End, ext);
            break;
        case VK_DELETE:
            // Shift+Delete cuts. Otherwise a selection is deleted, or the next character (CR LF as
            // one) is selected by moving the anchor, then removed.
            if (ext) CutToClipboard();
            else if (hadSel) ReplaceSelection("");
            else if (caret_ < len && !readOnly_) {
                anchor_ = nextPos(caret_);
                ReplaceSelection("");
            }
            break;
        case VK_INSERT:
            if (ctrl) CopyToClipboard();
            else if (ext) PasteFromClipboard();
            break;
        // Keys not handled here return untouched for later handlers.
        default: return;
    }
}

void TCustomEdit::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    const unsigned char k = static_cast<unsigned char>(key);
    switch (k) {
        // Ctrl with a letter arrives as its control code, 1 for A through 26 for Z.
        case 0: return;
        case 1: SelectAll(); return;                // Ctrl+A
        case 3: CopyToClipboard(); return;          // Ctrl+C
        case 22: PasteFromClipboard(); return;      // Ctrl+V
        case 24: CutToClipboard(); return;          // Ctrl+X
        case 8: {                                   // Backspace
            if (readOnly_) return;
            if (SelLength() == 0 && caret_ > 0) {
                const std::string& t = Text();
                int p = caret_ - 1;
                // p points at the character before the caret. When that is the LF of a CR LF pair,
                // both are deleted together.
                if (p > 0 && t[static_cast<size_t>(p)] == '\n' && t[static_cast<size_t>(p) - 1] == '\r') --p;
                anchor_ = p;
            }
            ReplaceSelection("");
            return;
        }
        case 13:
            // Enter inserts a CR LF pair only in a memo whose WantReturns is set; otherwise it is
            // ignored here.
            if (MultiLine() && WantReturns()) ReplaceSelection("\r\n");
            return;
        default:
            // Other control codes and DEL are never inserted.
            if (k < 32 || k == 127) return;
            if (!AcceptsChar(key)) return;
            ReplaceSelection(ApplyCharCase(std::string(1, key)));
            return;
    }
}

// ---- mouse

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::Left) {
        if (!Focused() && CanFocus()) {
            mouseFocus_ = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{mouseFocus_};
            SetFocus();
        }
        const int pos = PosAt(x, y);
        desiredX_ = -1;
        if (shift & ssDouble) {
            // If the click is on a word character, the search starts one past it, so WordStart
            // finds the start of the word under the click. The caret goes to WordEnd, which also
            // takes in the trailing spaces.
            anchor_ = WordStart(pos < static_cast<int>(Text().size()) && IsWordChar(Text()[static_cast<size_t>(pos)]) ? pos + 1 : pos);
            caret_ = WordEnd(anchor_);
            ScrollCaretIntoView();
            RestartCaretBlink();
            Invalidate();
        } else {
            MoveCaret(pos, (shift & ssShift) != 0);
            // selecting_ lets MouseMove extend the selection until the button is released or focus
            // is lost.
            selecting_ = true;
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
    if (selecting_ && (shift & ssLeft)) MoveCaret(PosAt(x, y), true);
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::Left) selecting_ = false;
    TCustomControl::MouseUp(button, shift, x, y);
}

// ---- TEdit ----------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TEdit) {
    // Caption is not stored because Text carries the content. The TabStop default matches the
    // constructor's SetTabStop(true).
    c.Str("Caption", &TControl::Caption, &TControl::SetCaption).Stored(false)
     .Bool("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true)
     .Enum("BorderStyle", &TEdit::BorderStyle, &TEdit::SetBorderStyle).Default(bsSingle)
     .Enum("CharCase", &TEdit::CharCase, &TEdit::SetCharCase).Default(ecNormal)
     .Int("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0)
     .Str("PasswordChar", &TEdit::PasswordCharText, &TEdit::SetPasswordCharText)
     .Bool("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false)
     .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
     .Str("Text", &TControl::Text, &TControl::SetText)
     .Event("OnChange", &TEdit::OnChange);
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {}

// ---- TMemo ----------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TMemoStrings) {}

// A final break yields no empty last entry, and empty text yields no lines. Store joins with CR
// LF, so "a\r\n" comes back as "a", and lone CR or LF breaks become CR LF after any Put, Insert or
// Delete.
std::vector<std::string> TMemoStrings::Split() const {
    std::vector<std::string> lines;
    const std::string& t = memo_->Text();
    size_t start = 0;
    while (start < t.size()) {
        size_t end = start;
        while (end < t.size() && !IsBreak(t[end])) ++end;
        lines.push_back(t.substr(start, end - start));
        if (end >= t.size()) break;
        start = end + ((t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

void TMemoStrings::Store(const std::vector<std::string>& lines) {
    std::string t;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) t += "\r\n";
        t += lines[i];
    }
    memo_->SetText(t);
}

// Every access re-splits the whole text, so each costs time linear in its length.
int TMemoStrings::Count() const { return static_cast<int>(Split().size()); }

std::string TMemoStrings::Get(int index) const {
    const auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    return lines[static_cast<size_t>(index)];
}

void TMemoStrings::Put(int index, const std::string& s) {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    lines[static_cast<size_t>(index)] = s;
    Store(lines);
}

void TMemoStrings::Insert(int index, const std::string& s) {
    auto lines = Split();
    // Insert also accepts an index equal to the count, which appends.
    if (index < 0 || index > static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    lines.insert(lines.begin() + index, s);
    Store(lines);
}

void TMemoStrings::Delete(int index) {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    lines.erase(lines.begin() + index);
    Store(lines);
}

void TMemoStrings::Clear() { memo_->SetText(""); }

QVA_DEFINE_CLASS(TMemo) {
    c.Str("Caption", &TControl::Caption, &TControl::SetCaption).Stored(false)
     .Enum("BorderStyle", &TMemo::BorderStyle, &TMemo::SetBorderStyle).Default(bsSingle)
     .Strings("Lines", &TMemo::Lines, 0)
     .Int("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0)
     .Bool("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false)
     .Enum("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone)
     .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
     .Bool("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true)
     .Bool("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true)
     .Event("OnChange", &TMemo::OnChange);
}

// A memo starts at 185 by 89 without auto-select, and WordWrap defaults to true per the published
// list.
TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) {
    SetBounds(0, 0, 185, 89);
    SetAutoSelect(false);
}

TMemo::~TMemo() = default;

void TMemo::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    // Wrapping never scrolls sideways, so the offset is dropped; the caret is then brought back
    // into view on the new layout.
    scrollX_ = 0;
    InvalidateLayout();
    ScrollCaretIntoView();
    Invalidate();
}

void TMemo::SetScrollBars(TScrollStyle s) {
    if (s == scrollBars_) return;
    scrollBars_ = s;
    // The memo's bars show whether or not there is anything to scroll.
    bars_.Vert.SetVisible(s == ssVertical || s == ssBoth);
    bars_.Horz.SetVisible(s == ssHorizontal || s == ssBoth);
    InvalidateLayout();
    ScrollChanged();
    FrameChanged();
}

void TMemo::ScrollChanged() {
    if (scrollBars_ == ssNone) return;
    const auto& lines = TCustomEdit::Lines();
    const int count = static_cast<int>(lines.size());
    // The vertical range runs from 0 to the last line, with a page of VisibleLineCount lines.
    bars_.Vert.SetParams(0, std::max(0, count - 1), TopLine(), VisibleLineCount());
    int widest = 0;
    // Only unwrapped text measures its widest line; with wrapping the horizontal range stays 0 to
    // 2.
    if (!wordWrap_)
        for (const TLine& l : lines) widest = std::max(widest, TextWidth(DisplayText(l.Start, l.End)));
    const int view = std::max(1, ClientWidth());
    bars_.Horz.SetParams(0, std::max(0, widest + 2), scrollX_, view);
}

void TMemo::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_VSCROLL: {
            // Only when the request yields a target line does SetTopLine move the view, and it
            // clamps that line; the bars are refreshed either way.
            if (auto line = ScrollRequestTarget(m.WParam, TopLine(), 1, VisibleLineCount(), 0, LineCount())) SetTopLine(*line);
            ScrollChanged();
            return;
        }
        case WM_HSCROLL: {
            const int view = std::max(1, ClientWidth());
            const int step = std::max(1, font_.Metrics().AveCharWidth);
            // One horizontal step is the font's average character width; the result is clamped to
            // the bar's range.
            int x = ScrollRequestTarget(m.WParam, scrollX_, step, view, 0, bars_.Horz.MaxPosition()).value_or(scrollX_);
            x = std::clamp(x, 0, std::max(0, bars_.Horz.MaxPosition()));
            if (x != scrollX_) {
                scrollX_ = x;
                Invalidate();
            }
            ScrollChanged();
            return;
        }
        default:
            break;
    }
    // Mouse messages go to the bars first, and those the bars handle never reach the edit's own
    // mouse handling.
    if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK && bars_.HandleMouse(m)) return;
    TCustomEdit::WndProc(m);
}

void RegisterEditClasses() {
    RegisterClasses({TEdit::StaticClass(), TMemo::StaticClass()});
}

}  // namespace qva
