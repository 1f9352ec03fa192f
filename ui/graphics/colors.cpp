/*
 * Resolves colours for painting and converts them to and from text. System colours index a fixed
 * scheme table, and one table of named colours serves both name lookup and naming, with an integer
 * form as the fallback when parsing or writing.
 */
#include "ui/graphics/colors.h"

#include "core/strings.h"
#include "platform/exceptions.h"

#include <array>

namespace qva {

namespace {

// Entries are in system colour index order, clScrollBar first.
constexpr std::array<TColor, SystemColorCount> kScheme = {
    0xC0C0C0,  // scroll bar
    0x808000,  // desktop (teal)
    0x800000,  // active caption (navy)
    0x808080,  // inactive caption
    0xC0C0C0,  // menu
    0xFFFFFF,  // window
    0x000000,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0xFFFFFF,  // caption text
    0xC0C0C0,  // active border
    0xC0C0C0,  // inactive border
    0x808080,  // application work space
    0x800000,  // highlight (navy)
    0xFFFFFF,  // highlight text
    0xC0C0C0,  // button face
    0x808080,  // button shadow
    0x808080,  // grey text
    0x000000,  // button text
    0xC0C0C0,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x000000,  // 3-D dark shadow
    0xC0C0C0,  // 3-D light
    0x000000,  // tooltip text
    0xE1FFFF,  // tooltip background (pale yellow)
};

struct ColorName {
    TColor Color;
    const char* Name;
};

// Searched in order, first match wins; clLtGray and clDkGray share values with clSilver and
// clGray, so ColorToIdent names those values clSilver and clGray.
constexpr ColorName kNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};

}  // namespace

TColor GetSysColor(int index) {
    if (index < 0 || index >= SystemColorCount) return clBlack;
    return kScheme[static_cast<size_t>(index)];
}

TColor ColorToRGB(TColor color) {
    // Only system colours have the sign bit set; their low byte is the index, so indices 25 to 255
    // resolve to clBlack. Palette-relative colours, clNone and clDefault are positive and pass
    // through unchanged.
    if (color < 0) return GetSysColor(color & 0xFF);
    return color;
}

std::optional<TColor> IdentToColor(std::string_view ident) {
    for (const auto& n : kNames)
        if (SameText(ident, n.Name)) return n.Color;
    return std::nullopt;
}

std::optional<std::string> ColorToIdent(TColor color) {
    for (const auto& n : kNames)
        if (n.Color == color) return std::string(n.Name);
    return std::nullopt;
}

std::string ColorToString(TColor color) {
    if (auto name = ColorToIdent(color)) return *name;
    std::string text = "$";
    text += IntToHex(static_cast<uint32_t>(color), 8);
    return text;
}

TColor StringToColor(std::string_view text) {
    if (auto c = IdentToColor(text)) return *c;
    int64_t v = 0;
    // The range accepts both signed and unsigned 32-bit spellings: -2147483643 and 2147483653 both
    // wrap through uint32_t to 0x80000005, which is clWindow.
    if (!TryStrToInt64(text, v) || v < INT32_MIN || v > UINT32_MAX)
        throw EConvertError("'" + std::string(text) + "' is not a valid colour value");
    return static_cast<TColor>(static_cast<uint32_t>(v));
}

}  // namespace qva
