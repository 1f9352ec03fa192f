// Fonts as the form files describe them (name, size in points or height in pixels, style, colour,
// character set) resolved to installed faces, with the text metrics layouts are measured with.
// Texts are 8-bit in the code page of the font's character set.
#pragma once

#include "core/codepage.h"
#include "core/persistent.h"
#include "core/set.h"
#include "platform/exceptions.h"
#include "ui/graphics/colors.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qva {

namespace platform {
class FontFace;
}

QVA_DECLARE_EXCEPTION(EFontError, Exception);

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;

// The names form files give character sets ("DEFAULT_CHARSET"); other values are written as numbers.
std::optional<std::string> CharsetToIdent(int64_t charset);
std::optional<int64_t> IdentToCharset(std::string_view ident);

// The style members as form files name them, for the streamed Style set (same bits as TFontStyle).
enum class TFontStyleMember : uint8_t { Bold, Italic, Underline, StrikeOut };
struct TTypeInfo;
const TTypeInfo* QvaTypeInfo(TFontStyleMember*);
enum TFontPitch { fpDefault, fpVariable, fpFixed };
const TTypeInfo* QvaTypeInfo(TFontPitch*);

// Sizes in points convert to pixels at this resolution (the small-fonts screen of the CD's day).
constexpr int ScreenPixelsPerInch = 96;

// DEFAULT_CHARSET texts use the interface language's code page: Windows-1250 for Central European
// languages, Windows-1252 otherwise. The application sets it at start-up.
void SetDefaultCodePage(TCodePage cp);
TCodePage DefaultCodePage();
TCodePage CharsetToCodePage(TFontCharset charset);

// "MS Sans Serif" and "Arial" -> "Liberation Sans", "Times New Roman" -> "Liberation Serif",
// "Courier New" -> "Liberation Mono"; other names are left to the font matcher.
std::string SubstituteFontName(std::string_view name);

struct TTextMetric {
    int Height = 0;  // Ascent + Descent
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
};

// One installed face at one size and weight, with its rendered glyphs cached. Shared by every TFont
// with the same name, height, weight and slant.
class TFontHandle {
public:
    struct Glyph {
        int Width = 0;
        int Height = 0;
        int Left = 0;
        int Top = 0;
        int Advance = 0;
        std::vector<uint8_t> Coverage;
    };

    explicit TFontHandle(std::unique_ptr<platform::FontFace> face);
    ~TFontHandle();

    const TTextMetric& Metrics() const { return metrics_; }
    int UnderlineOffset() const { return underlineOffset_; }
    int UnderlineThickness() const { return underlineThickness_; }
    int StrikeOutOffset() const { return strikeOutOffset_; }
    int StrikeOutThickness() const { return strikeOutThickness_; }
    const std::string& FamilyName() const;
    const std::string& FileName() const;

    // The glyph of a byte of text in the given code page.
    const Glyph& GlyphOf(unsigned char byte, TCodePage cp) {
        auto& table = TableFor(cp);
        const Glyph* g = table[byte];
        return g ? *g : Load(byte, cp);
    }
    const Glyph& GlyphOfCodePoint(char32_t cp);
    int TextWidth(std::string_view text, TCodePage cp);

private:
    using Table = std::array<const Glyph*, 256>;
    Table& TableFor(TCodePage cp) { return cp == TCodePage::cp1250 ? table1250_ : table1252_; }
    const Glyph& Load(unsigned char byte, TCodePage cp);

    std::unique_ptr<platform::FontFace> face_;
    TTextMetric metrics_;
    int underlineOffset_ = 1, underlineThickness_ = 1, strikeOutOffset_ = -3, strikeOutThickness_ = 1;
    std::unordered_map<char32_t, Glyph> glyphs_;
    Table table1250_{};
    Table table1252_{};
};

// A font description; streamed as a control's Font sub-object (Font.Charset, Font.Color,
// Font.Height, Font.Name, Font.Style). Copies carry the description, never the change handler.
class TFont : public TPersistent {
    QVA_CLASS(TFont, TPersistent)
    TFont() = default;
    TFont(const TFont& o) : TPersistent() { Assign(o); }
    TFont& operator=(const TFont& o) {
        Assign(o);
        return *this;
    }

    // Copies the description, not the change handler.
    void Assign(const TFont& source);
    void Assign(const TPersistent* source) override;
    bool SameAs(const TFont& o) const {
        return name_ == o.name_ && height_ == o.height_ && style_ == o.style_ && color_ == o.color_ &&
               charset_ == o.charset_ && pitch_ == o.pitch_;
    }

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name);
    // Points, from the height: -Height * 72 / 96 rounded.
    int Size() const;
    void SetSize(int points);
    // Negative: the character height without internal leading, in pixels; positive: the cell height.
    int Height() const { return height_; }
    void SetHeight(int pixels);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset charset);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch pitch);
    TCodePage CodePage() const { return CharsetToCodePage(charset_); }

    // The face this description resolves to; EFontError when no font is installed at all.
    TFontHandle& Handle() const;
    const TTextMetric& Metrics() const { return Handle().Metrics(); }

    std::function<void()> OnChange;

private:
    void Changed();
    // Streaming accessors.
    int GetCharsetValue() const { return charset_; }
    void SetCharsetValue(int v);
    TSet<TFontStyleMember> GetStyleSet() const { return TSet<TFontStyleMember>::FromBits(style_); }
    void SetStyleSet(TSet<TFontStyleMember> s) { SetStyle(static_cast<TFontStyles>(s.Bits() & 0x0F)); }

    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = fpDefault;
    mutable std::shared_ptr<TFontHandle> handle_;
};

}  // namespace qva
