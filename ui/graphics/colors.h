// Colour values as the platform's painting code and the form files hold them: red in the lowest
// byte, system colours as 0x80000000 | index, palette-relative colours with 0x02000000, and the
// two markers clNone and clDefault. Pixels of a TSurface hold 0x00RRGGBB instead; every colour
// reaching a pixel goes through ColorToPixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qva {

using TColor = int32_t;

constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }
// A colour the palette-aware painting maps to the nearest entry of the selected palette.
constexpr TColor PaletteRGB(int r, int g, int b) { return static_cast<TColor>(0x02000000) | RGBColor(r, g, b); }

constexpr TColor SysColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index)); }

constexpr TColor clScrollBar = SysColor(0);
constexpr TColor clBackground = SysColor(1);
constexpr TColor clActiveCaption = SysColor(2);
constexpr TColor clInactiveCaption = SysColor(3);
constexpr TColor clMenu = SysColor(4);
constexpr TColor clWindow = SysColor(5);
constexpr TColor clWindowFrame = SysColor(6);
constexpr TColor clMenuText = SysColor(7);
constexpr TColor clWindowText = SysColor(8);
constexpr TColor clCaptionText = SysColor(9);
constexpr TColor clActiveBorder = SysColor(10);
constexpr TColor clInactiveBorder = SysColor(11);
constexpr TColor clAppWorkSpace = SysColor(12);
constexpr TColor clHighlight = SysColor(13);
constexpr TColor clHighlightText = SysColor(14);
constexpr TColor clBtnFace = SysColor(15);
constexpr TColor clBtnShadow = SysColor(16);
constexpr TColor clGrayText = SysColor(17);
constexpr TColor clBtnText = SysColor(18);
constexpr TColor clInactiveCaptionText = SysColor(19);
constexpr TColor clBtnHighlight = SysColor(20);
constexpr TColor cl3DDkShadow = SysColor(21);
constexpr TColor cl3DLight = SysColor(22);
constexpr TColor clInfoText = SysColor(23);
constexpr TColor clInfoBk = SysColor(24);
constexpr int SystemColorCount = 25;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The classic desktop scheme the skins were drawn against (teal desktop, silver 3-D faces).
TColor GetSysColor(int index);

// A system colour becomes its scheme value; every other colour is returned as it is (clNone and
// clDefault included, as the platform does).
TColor ColorToRGB(TColor color);

// The 0x00RRGGBB pixel of a colour: system colours resolved, palette flags dropped.
constexpr uint32_t RGBToPixel(TColor rgb) {
    uint32_t c = static_cast<uint32_t>(rgb);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline uint32_t ColorToPixel(TColor color) { return RGBToPixel(ColorToRGB(color)); }
constexpr TColor PixelToColor(uint32_t pixel) {
    return static_cast<TColor>(((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16));
}

// The identifiers form files use for colours ("clBtnFace"); unknown names give nothing.
std::optional<TColor> IdentToColor(std::string_view ident);
std::optional<std::string> ColorToIdent(TColor color);
// "clRed" or "$00FF8000" as the platform writes colours it has no name for.
std::string ColorToString(TColor color);
// Identifier or integer (decimal or "$" hexadecimal); EConvertError otherwise.
TColor StringToColor(std::string_view text);

}  // namespace qva
