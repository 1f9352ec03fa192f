// Text entry controls: the one-line edit box and the multi-line memo.
//
// Both keep their text as one 8-bit string in the font's code page (a memo's lines joined by
// CR LF, as the platform's multi-line edit holds them) and share one editing core: a caret and a
// selection anchor as byte offsets, display lines laid out from the text (one for an edit box;
// the text's lines, wrapped to the width when WordWrap is on, for a memo), keys and mouse
// handled in terms of those lines, and painting of only the lines that show.
#pragma once

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/std/scroll_bars.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

// Letter case of one byte of text in a code page (accented letters included).
char UpCaseIn(char c, TCodePage cp);
char LoCaseIn(char c, TCodePage cp);

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
QVA_DECLARE_ENUM_INFO(TEditCharCase);

class TCustomEdit : public TCustomControl {
    QVA_CLASS(TCustomEdit, TCustomControl)
    explicit TCustomEdit(TComponent* owner = nullptr);
    ~TCustomEdit() override;

    // 0: no limit. Typing and pasting stop at the limit; setting Text does not.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    // Shows every character as this one (0: the text itself); copying is refused then.
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char c);
    // As form files hold it: one character, or nothing for none.
    std::string PasswordCharText() const { return passwordChar_ ? std::string(1, passwordChar_) : std::string(); }
    void SetPasswordCharText(const std::string& s) { SetPasswordChar(s.empty() ? '\0' : s[0]); }
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool v) { autoSelect_ = v; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase c);
    bool Modified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }

    // The selection: its first byte and length; the caret sits at its active end.
    int SelStart() const { return std::min(anchor_, caret_); }
    int SelLength() const { return std::abs(caret_ - anchor_); }
    void SetSelStart(int pos);
    void SetSelLength(int len);
    std::string SelText() const;
    // Replaces the selection (or inserts at the caret); the caret ends after the new text.
    void SetSelText(std::string_view text);
    void SelectAll();
    void ClearSelection();
    int CaretPos() const { return caret_; }
    // How far the text is scrolled left, in pixels.
    int HorzScroll() const { return scrollX_; }

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Clear() { SetText(""); }

    // Whether the caret is drawn now (it blinks while the control has the focus).
    bool CaretShown() const { return Focused() && caretOn_; }

    TNotifyEvent OnChange;

protected:
    struct TLine {
        int Start = 0;  // first byte
        int End = 0;    // after the last byte shown
        int Next = 0;   // first byte of the next line (after the line break, if any)
    };

    bool HasClientEdge() const override { return borderStyle_ == bsSingle; }
    void Paint() override;
    void WMEraseBkgnd(TMessage& m) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMSetFocus(TMessage& m) override;
    void WMKillFocus(TMessage& m) override;
    void CMTextChanged(TMessage& m) override;
    void CMFontChanged(TMessage& m) override;
    void Resize() override;
    virtual void Change();

    virtual bool MultiLine() const { return false; }
    virtual bool WordWrapping() const { return false; }
    virtual bool WantReturns() const { return false; }
    // Whether a typed character may go in at the caret (the masked edit narrows it).
    virtual bool AcceptsChar(char c) { return true; }
    // The text as shown (the password character over every byte of an edit box).
    std::string DisplayText(int start, int end) const;
    const std::vector<TLine>& Lines();
    int LineOf(int pos);
    int TextWidth(std::string_view text) const;
    int LineHeight() const;
    int VisibleLineCount() const;
    // The byte nearest a client point.
    int PosAt(int x, int y);
    // Moves the caret (and the anchor unless extending), scrolling it into view.
    void MoveCaret(int pos, bool extend);
    void ScrollCaretIntoView();
    // The text with the selection replaced; answers false when nothing could change.
    bool ReplaceSelection(std::string_view text);
    void InvalidateLayout() { layoutValid_ = false; }
    int TopLine() const { return topLine_; }
    void SetTopLine(int line);
    // Called when the top line or the line count changed (scroll bars follow).
    virtual void ScrollChanged() {}
    int WordStart(int pos) const;
    int WordEnd(int pos) const;
    void RestartCaretBlink();

    // Replaces the whole text as an edit (OnChange, Modified) and places the caret.
    void SetEditText(const std::string& text, int caret);
    std::string ApplyCharCase(std::string_view s) const;
    int anchor_ = 0;
    int caret_ = 0;
    int scrollX_ = 0;

private:
    void InvalidateCaret();

    int maxLength_ = 0;
    bool readOnly_ = false;
    char passwordChar_ = 0;
    bool autoSelect_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    TEditCharCase charCase_ = ecNormal;
    bool modified_ = false;
    bool caretOn_ = true;
    bool selecting_ = false;
    bool mouseFocus_ = false;
    bool editing_ = false;  // the text changes by editing (the caret is already placed)
    int topLine_ = 0;
    int desiredX_ = -1;  // the column vertical moves keep to
    bool layoutValid_ = false;
    std::vector<TLine> lines_;
    std::unique_ptr<TTimer> blink_;
};

class TEdit : public TCustomEdit {
    QVA_CLASS(TEdit, TCustomEdit)
    explicit TEdit(TComponent* owner = nullptr);
};

class TMemo;

// A memo's lines: a view of its text, where every change lands at once.
class TMemoStrings : public TStrings {
    QVA_CLASS(TMemoStrings, TStrings)
    explicit TMemoStrings(TMemo* memo = nullptr) : memo_(memo) {}
    int Count() const override;
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    void Insert(int index, const std::string& s) override;
    void Delete(int index) override;
    void Clear() override;

private:
    std::vector<std::string> Split() const;
    void Store(const std::vector<std::string>& lines);
    TMemo* memo_;
};

class TMemo : public TCustomEdit {
    QVA_CLASS(TMemo, TCustomEdit)
    explicit TMemo(TComponent* owner = nullptr);
    ~TMemo() override;

    TStrings* Lines() { return &lines_; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    bool WantReturns() const override { return wantReturns_; }
    void SetWantReturns(bool v) { wantReturns_ = v; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    // The first line shown, and the line the caret is on.
    int TopLine() const { return TCustomEdit::TopLine(); }
    void SetTopLine(int line) { TCustomEdit::SetTopLine(line); }
    int CaretLine() { return LineOf(caret_); }
    int LineCount() { return static_cast<int>(TCustomEdit::Lines().size()); }

    TWindowScrollBar& VertScrollBar() { return bars_.Vert; }
    TWindowScrollBar& HorzScrollBar() { return bars_.Horz; }

protected:
    bool MultiLine() const override { return true; }
    bool WordWrapping() const override { return wordWrap_; }
    void WndProc(TMessage& m) override;
    void ScrollChanged() override;
    IWindowScrollBars* WindowScrollBars() override { return &bars_; }
    TMemoStrings lines_{this};
    TWindowScrollBars bars_{*this};
    bool wordWrap_ = true;
    bool wantReturns_ = true;
    TScrollStyle scrollBars_ = ssNone;
};

// Registers the edit box and memo classes (idempotent).
void RegisterEditClasses();


}  // namespace qva
