// The sample CD's pictures, drawn with the program's own canvas. Each function answers a true-colour
// bitmap; the CD writer stores it as an 8-bit BMP file with a palette of its own colours.
#pragma once

#include "core/codepage.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"

#include <string>
#include <vector>

namespace samplecd {

using qva::TBitmap;
using qva::TCanvas;
using qva::TColor;
using qva::TRect;

// Colours written as 0xRRGGBB, as designers give them.
constexpr TColor Rgb(uint32_t rrggbb) { return qva::RGBColor(int(rrggbb >> 16), int(rrggbb >> 8 & 0xFF), int(rrggbb & 0xFF)); }
TColor Mix(TColor a, TColor b, double t);

// The colours the pictures share, so that the cells of painted controls blend into the
// backgrounds they stand on.
namespace palette {
inline constexpr TColor Banner = Rgb(0x0A1F3C);
inline constexpr TColor Gold = Rgb(0xE8B84A);
inline constexpr TColor Panel = Rgb(0xF2F5FA);
inline constexpr TColor Ink = Rgb(0x14305A);
inline constexpr TColor Muted = Rgb(0x5E718A);
inline constexpr TColor FlagsDialog = Rgb(0x053E87);  // the flags dialog's form colour
inline constexpr TColor Notice = Rgb(0x000080);       // the requirements notice's form colour (navy)
}  // namespace palette

// Texts are given in UTF-8 and drawn in the code page of their language.
struct TTextStyle {
    int Height = 16;  // pixels
    TColor Color = palette::Ink;
    bool Bold = false;
    uint32_t Flags = qva::DT_CENTER | qva::DT_VCENTER | qva::DT_SINGLELINE;
    qva::TCodePage CodePage = qva::TCodePage::cp1252;
};
void DrawTextIn(TCanvas& canvas, TRect r, const std::string& utf8, const TTextStyle& style);
void VerticalGradient(TCanvas& canvas, const TRect& r, TColor top, TColor bottom);
void Fill(TCanvas& canvas, const TRect& r, TColor color);
// Shapes filled without an outline.
void FillEllipse(TCanvas& canvas, const TRect& r, TColor color);
void FillPolygon(TCanvas& canvas, const std::vector<qva::TPoint>& points, TColor color);
void RoundPanel(TCanvas& canvas, const TRect& r, int radius, TColor fill, TColor border, int borderWidth);
// What a disabled row shows: the picture washed out to grey, except the background it stands on.
void WashOut(TBitmap& bitmap, const TRect& r, TColor background);

// A painted control's cells: `rows` rows of `columns` cells, each drawn by `cell`(canvas, column,
// row) with the canvas origin at the cell's top left.
template <typename F>
TBitmap CellArray(int cellWidth, int cellHeight, int columns, int rows, F&& cell) {
    TBitmap bitmap(cellWidth * columns, cellHeight * rows);
    TCanvas& canvas = bitmap.Canvas();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            canvas.SetWindowOrg({-column * cellWidth, -row * cellHeight});
            canvas.SelectClipRgn(nullptr);
            canvas.IntersectClipRect({0, 0, cellWidth, cellHeight});
            cell(canvas, column, row);
        }
    canvas.SetWindowOrg({0, 0});
    canvas.SelectClipRgn(nullptr);
    return bitmap;
}

// The painted button rows of the framework: normal, disabled, pressed (or down), hot.
enum TButtonRow { br_Normal, br_Disabled, br_Down, br_Hot };

// ---- the home form
struct TCourse {
    int Flag;                            // column of the flag table
    std::string Name, Levels;            // UTF-8
};
TBitmap WelcomeBanner(const std::string& title, const std::string& subtitle, qva::TCodePage cp);  // 640 x 96
TBitmap CourseCards(const std::vector<TCourse>& courses, qva::TCodePage cp);  // 4 rows of 196 x 200 cells

// ---- the flags dialog and the requirements notice
// Flag i of the flags dialog's table, filling r.
void DrawFlag(TCanvas& canvas, int flag, const TRect& r);
inline constexpr int kFlagCount = 21;
TBitmap FlagButtons();                   // 21 columns x 4 rows of 85 x 61
TBitmap FlagsCaptionText();              // the caption bar's start, with its text
TBitmap FlagsCaptionBar();               // a slice of the bar, tiled to the right
TBitmap FlagsCloseButton();              // 4 rows of 30 x 30
TBitmap NoticeFrame();                   // 8 cells of 12 x 12: four corners, then top, right, bottom, left
TBitmap NoticeOkButton();                // 4 rows of 72 x 29

}  // namespace samplecd
