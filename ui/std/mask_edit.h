// The masked edit box: an edit mask decides, position by position, what the user may type.
//
// A mask is "characters;save literals;blank". Its characters: 0 a digit, 9 an optional digit,
// # an optional digit or sign, L a letter, l an optional letter, A a letter or digit, a an optional
// one, C any character, c an optional one; > and < turn what follows to upper or lower case (<>
// ends that), \ makes the next character a literal, and every other character is a literal shown
// in place. "0" in the second field leaves the literals out of Text; the third field is the
// character shown in empty positions ('_' by default).
#pragma once

#include "ui/std/edits.h"

#include <string>
#include <vector>

namespace qva {

QVA_DECLARE_EXCEPTION(EMaskError, Exception);

// A parsed edit mask.
class TEditMaskFormat {
public:
    enum TCase : uint8_t { caNone, caUpper, caLower };
    struct TPos {
        char Kind = 0;  // the mask character; 0 for a literal
        char Literal = 0;
        TCase Case = caNone;
    };

    TEditMaskFormat() = default;
    explicit TEditMaskFormat(std::string_view mask);

    bool Empty() const { return pos_.empty(); }
    int Length() const { return static_cast<int>(pos_.size()); }
    const TPos& Pos(int i) const { return pos_[static_cast<size_t>(i)]; }
    bool Editable(int i) const { return i >= 0 && i < Length() && Pos(i).Kind != 0; }
    bool SaveLiterals() const { return saveLiterals_; }
    char Blank() const { return blank_; }

    // The character as it goes in at position i (case applied in the code page), or 0 when the
    // mask refuses it.
    char Accept(int i, char c) const;
    TCodePage CodePage = TCodePage::cp1252;
    // The first editable position at or after i (Length() when none), and at or before i (-1).
    int NextEditable(int i) const;
    int PrevEditable(int i) const;
    // The text shown for an empty entry: literals in place, blanks elsewhere.
    std::string EmptyText() const;
    // Text as the program reads it from the shown text, and the shown text for a Text.
    std::string TextOf(std::string_view shown) const;
    std::string ShownOf(std::string_view text) const;
    // Whether every required position is filled.
    bool Complete(std::string_view shown) const;

private:
    std::vector<TPos> pos_;
    bool saveLiterals_ = true;
    char blank_ = '_';
};

class TMaskEdit : public TCustomEdit {
    QVA_CLASS(TMaskEdit, TCustomEdit)
    explicit TMaskEdit(TComponent* owner = nullptr);

    const std::string& EditMask() const { return mask_; }
    void SetEditMask(const std::string& mask);
    // With a mask: the entry as the mask's save-literals flag says, blanks as spaces. Without a
    // mask: the text itself.
    std::string Text() const;
    void SetText(const std::string& text);
    // What the box shows, literals and blank characters included.
    const std::string& EditText() const { return TControl::Text(); }
    bool IsMasked() const { return !format_.Empty(); }
    // Fails with EMaskError when a required position is still empty.
    void ValidateEdit() const;

protected:
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;

private:
    void TypeChar(char c);
    // Blanks the editable positions of [from, to) in `shown`.
    void BlankRange(std::string& shown, int from, int to) const;
    void PasteMasked();

    std::string mask_;
    TEditMaskFormat format_;
};

void RegisterMaskEditClasses();

}  // namespace qva
