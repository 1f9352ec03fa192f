/*
 * Draws the sample CD's pictures on bitmaps through the canvas, from small shape helpers up to
 * whole images for the home form, the flags dialog and the requirements notice. Painted controls
 * come from CellArray, with one column per item and one row per button state. For card and flag
 * controls the disabled row is drawn like the other rows and then greyed by WashOut. Helpers that
 * switch the pen or the brush to clear switch it back to solid, because all the calls share one
 * canvas. Texts go through DrawTextIn, which converts UTF-8 to the given code page.
 */
#include "artwork.h"

#include <algorithm>
#include <cmath>

namespace samplecd {

using namespace qva;

TColor Mix(TColor a, TColor b, double t) {
    // Each channel moves from a toward b by t and is rounded: a channel going from 0 to 255 at t =
    // 0.5 gives 127.5, which rounds to 128.
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return RGBColor(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

void DrawTextIn(TCanvas& canvas, TRect r, const std::string& utf8, const TTextStyle& style) {
    canvas.Font.SetName("Arial");
    // A negative font height asks for the character height in pixels, so style.Height is the
    // height of the letters themselves.
    canvas.Font.SetHeight(-style.Height);
    canvas.Font.SetStyle(style.Bold ? fsBold : 0);
    canvas.Font.SetColor(style.Color);
    // Only code page 1250 gets the East European character set; every other code page is drawn
    // with ANSI.
    canvas.Font.SetCharset(style.CodePage == TCodePage::cp1250 ? EASTEUROPE_CHARSET : ANSI_CHARSET);
    canvas.Brush.Style = bsClear;
    // DT_NOPREFIX shows "&" as it is instead of underlining the letter after it.
    canvas.DrawText(Utf8ToCodePage(utf8, style.CodePage), r, style.Flags | DT_NOPREFIX);
    canvas.Brush.Style = bsSolid;
}

void VerticalGradient(TCanvas& canvas, const TRect& r, TColor top, TColor bottom) {
    for (int y = r.Top; y < r.Bottom; ++y) {
        // t runs from 0 on the first row to 1 on the last. A 30-row band divides by 29, so row 29
        // gets exactly bottom; a one-row band takes top.
        canvas.Brush.Color = Mix(top, bottom, r.Height() > 1 ? double(y - r.Top) / (r.Height() - 1) : 0.0);
        canvas.FillRect({r.Left, y, r.Right, y + 1});
    }
}

void Fill(TCanvas& canvas, const TRect& r, TColor color) {
    canvas.Brush.Color = color;
    canvas.FillRect(r);
}

void FillEllipse(TCanvas& canvas, const TRect& r, TColor color) {
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = color;
    canvas.Ellipse(r);
    canvas.Pen.Style = psSolid;
}

void FillPolygon(TCanvas& canvas, const std::vector<TPoint>& points, TColor color) {
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = color;
    canvas.Polygon(points);
    canvas.Pen.Style = psSolid;
}

void RoundPanel(TCanvas& canvas, const TRect& r, int radius, TColor fill, TColor border, int borderWidth) {
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = border;
    // The border shape is one pixel wider and taller than r. The fill shape is then inset by
    // borderWidth on every side, with its radius reduced by the same amount but kept at 2 or more:
    // radius 18 with border 4 gives an inner radius of 14.
    canvas.RoundRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1, radius, radius);
    canvas.Brush.Color = fill;
    canvas.RoundRect(r.Left + borderWidth, r.Top + borderWidth, r.Right - borderWidth + 1, r.Bottom - borderWidth + 1,
                     std::max(2, radius - borderWidth), std::max(2, radius - borderWidth));
    canvas.Pen.Style = psSolid;
}

void WashOut(TBitmap& bitmap, const TRect& r, TColor background) {
    TSurface& s = bitmap.Surface();
    // The background is put in the surface's pixel layout, with red in bits 16 to 23, so that its
    // pixels compare exactly and are left untouched.
    const uint32_t keep = uint32_t(GetRValue(background)) << 16 | uint32_t(GetGValue(background)) << 8 | uint32_t(GetBValue(background));
    // The loops are clamped to the surface, so r may reach beyond the bitmap.
    for (int y = std::max(0, r.Top); y < std::min(s.Height(), r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x < std::min(s.Width(), r.Right); ++x) {
            const uint32_t p = s.Pixel(x, y);
            if (p == keep) continue;
            // Grey uses weights of 3, 6 and 1 tenths for red, green and blue, and is then moved
            // two thirds of the way toward 200. Black becomes 133 and white (grey 255) becomes
            // 218, so everything ends up light.
            const int grey = (int(p >> 16 & 0xFF) * 3 + int(p >> 8 & 0xFF) * 6 + int(p & 0xFF)) / 10;
            const int light = (grey + 2 * 200) / 3;
            s.SetPixel(x, y, uint32_t(light) << 16 | uint32_t(light) << 8 | uint32_t(light));
        }
}

// ---------------------------------------------------------------- the home form

TBitmap WelcomeBanner(const std::string& title, const std::string& subtitle, TCodePage cp) {
    TBitmap bitmap(640, 96);
    TCanvas& c = bitmap.Canvas();
    Fill(c, {0, 0, 640, 96}, palette::Panel);
    Fill(c, {0, 12, 6, 84}, palette::Gold);
    DrawTextIn(c, {22, 8, 640, 54}, title, {30, palette::Ink, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE, cp});
    DrawTextIn(c, {22, 54, 640, 88}, subtitle, {17, palette::Muted, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE, cp});
    return bitmap;
}

TBitmap CourseCards(const std::vector<TCourse>& courses, TCodePage cp) {
    TBitmap bitmap = CellArray(196, 200, int(courses.size()), 4, [&](TCanvas& c, int column, int row) {
        const TCourse& course = courses[size_t(column)];
        Fill(c, {0, 0, 196, 200}, palette::Panel);
        // Pressed cards are warm with a 4-pixel gold border, hot cards have a 2-pixel blue border,
        // and normal and disabled cards a 1-pixel grey one.
        const bool down = row == br_Down;
        const TColor fill = down ? Rgb(0xFFF6DD) : row == br_Hot ? Rgb(0xF7FBFF) : Rgb(0xFFFFFF);
        const TColor border = down ? Rgb(0xE0A526) : row == br_Hot ? Rgb(0x5B8FD0) : Rgb(0xB8C7D9);
        RoundPanel(c, {2, 2, 194, 198}, 18, fill, border, down ? 4 : row == br_Hot ? 2 : 1);
        // A grey box, 2 pixels larger than the flag on each side, frames it.
        Fill(c, {54, 26, 143, 91}, Rgb(0x8A9BB0));
        DrawFlag(c, course.Flag, {56, 28, 141, 89});
        DrawTextIn(c, {8, 104, 188, 138}, course.Name, {22, palette::Ink, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE, cp});
        DrawTextIn(c, {8, 138, 188, 164}, course.Levels, {15, palette::Muted, false, DT_CENTER | DT_VCENTER | DT_SINGLELINE, cp});
        if (down) {
            // The chosen course carries a tick.
            FillEllipse(c, {154, 10, 184, 40}, Rgb(0xE0A526));
            c.Pen.Color = Rgb(0xFFFFFF);
            c.Pen.Width = 3;
            c.Polyline({{162, 25}, {168, 31}, {177, 18}});
            c.Pen.Width = 1;
        }
    });
    // Row 1 (br_Disabled) of each column, y 200 to 400, is washed out. The panel colour around the
    // card is kept, so the cell still blends in.
    for (int column = 0; column < int(courses.size()); ++column) WashOut(bitmap, {column * 196, 200, column * 196 + 196, 400}, palette::Panel);
    return bitmap;
}

// ---------------------------------------------------------------- the requirements notice

TBitmap NoticeFrame() {
    // Gold lines with a light edge outside and a dark one inside.
    const TColor outer = Rgb(0xFFE7A8), mid = palette::Gold, inner = Rgb(0x8A6418);
    // The distance from the outer edge selects the band: 0 to 2 light, 3 to 8 gold, 9 to 11 dark.
    auto band = [&](int i) { return i < 3 ? outer : i < 9 ? mid : inner; };
    return CellArray(12, 12, 8, 1, [&](TCanvas& c, int cell, int) {
        Fill(c, {0, 0, 12, 12}, palette::Notice);
        switch (cell) {
            case 4:  // top
                for (int i = 0; i < 12; ++i) Fill(c, {0, i, 12, i + 1}, band(i));
                break;
            case 5:  // right
                // Side cells count i from their outer edge inward: in the right cell, column 11 is
                // i = 0.
                for (int i = 0; i < 12; ++i) Fill(c, {11 - i, 0, 12 - i, 12}, band(i));
                break;
            case 6:  // bottom
                for (int i = 0; i < 12; ++i) Fill(c, {0, 11 - i, 12, 12 - i}, band(i));
                break;
            case 7:  // left
                for (int i = 0; i < 12; ++i) Fill(c, {i, 0, i + 1, 12}, band(i));
                break;
            default:
                // Corners: the bands meet at a mitre, as on a picture frame.
                for (int y = 0; y < 12; ++y)
                    for (int x = 0; x < 12; ++x) {
                        // Cells 0 to 3 are top left, top right, bottom right and bottom left. Each
                        // pixel takes the smaller of its distances to the two outer edges, so
                        // pixel (2, 7) of the top-left cell is at distance 2 and light, and the
                        // bands turn along the diagonal.
                        const int fromSide = cell == 0 || cell == 3 ? x : 11 - x, fromEnd = cell <= 1 ? y : 11 - y;
                        c.SetPixel(x, y, band(std::min(fromSide, fromEnd)));
                    }
        }
    });
}

TBitmap NoticeOkButton() {
    return CellArray(72, 29, 1, 4, [](TCanvas& c, int, int row) {
        Fill(c, {0, 0, 72, 29}, palette::Notice);
        // A pressed button shifts its face and text 1 pixel down and right.
        const int d = row == br_Down ? 1 : 0;
        const TColor face = row == br_Hot ? Rgb(0xFFD56E) : row == br_Down ? Rgb(0xC99A2E) : palette::Gold;
        RoundPanel(c, TRect{1, 1, 70, 27}.Offset(d, d), 12, row == br_Disabled ? Rgb(0x8C8C9C) : face, Rgb(0xFFF1C9), 1);
        DrawTextIn(c, TRect{0, 0, 71, 28}.Offset(d, d), "OK",
                   {16, row == br_Disabled ? Rgb(0x50505A) : Rgb(0x1A1A40), true});
    });
}

// ---------------------------------------------------------------- the flags dialog

namespace {
const TColor kBarTop = Rgb(0x3C78C8), kBarBottom = Rgb(0x0A2E66);
}

TBitmap FlagsCaptionText() {
    TBitmap bitmap(380, 30);
    TCanvas& c = bitmap.Canvas();
    VerticalGradient(c, {0, 0, 380, 30}, kBarTop, kBarBottom);
    DrawTextIn(c, {14, 0, 380, 30}, "SELECT YOUR NATIVE LANGUAGE",
               {15, Rgb(0xFFFFFF), true, DT_LEFT | DT_VCENTER | DT_SINGLELINE});
    return bitmap;
}

TBitmap FlagsCaptionBar() {
    TBitmap bitmap(8, 30);
    // The same gradient as FlagsCaptionText, so the tiled slices continue its bar.
    VerticalGradient(bitmap.Canvas(), {0, 0, 8, 30}, kBarTop, kBarBottom);
    return bitmap;
}

TBitmap FlagsCloseButton() {
    return CellArray(30, 30, 1, 4, [](TCanvas& c, int, int row) {
        // The caption gradient sits behind the button so that its cells blend into the bar.
        VerticalGradient(c, {0, 0, 30, 30}, kBarTop, kBarBottom);
        const int d = row == br_Down ? 1 : 0;
        const TColor face = row == br_Hot ? Rgb(0xE04848) : row == br_Down ? Rgb(0x9A1E1E) : Rgb(0xC23030);
        RoundPanel(c, TRect{4, 4, 26, 26}.Offset(d, d), 8, row == br_Disabled ? Rgb(0x7F8A99) : face, Rgb(0xFFFFFF), 1);
        c.Pen.Color = Rgb(0xFFFFFF);
        c.Pen.Width = 2;
        c.MoveTo(10 + d, 10 + d);
        c.LineTo(20 + d, 20 + d);
        c.MoveTo(20 + d, 10 + d);
        c.LineTo(10 + d, 20 + d);
        c.Pen.Width = 1;
    });
}

TBitmap FlagButtons() {
    TBitmap bitmap = CellArray(85, 61, kFlagCount, 4, [](TCanvas& c, int flag, int row) {
        Fill(c, {0, 0, 85, 61}, palette::FlagsDialog);
        // Pressed moves the flag 2 pixels down and right onto its fixed shadow at 4, 4. Hot widens
        // the frame to 3 pixels.
        const int d = row == br_Down ? 2 : 0;
        const TColor frame = row == br_Hot ? Rgb(0xFFD84A) : row == br_Down ? Rgb(0x02214A) : Rgb(0xDCE6F5);
        Fill(c, {4, 4, 83, 59}, Rgb(0x021C40));  // shadow
        Fill(c, TRect{1, 1, 80, 56}.Offset(d, d), frame);
        const int inset = row == br_Hot ? 3 : 2;
        DrawFlag(c, flag, TRect{1 + inset, 1 + inset, 80 - inset, 56 - inset}.Offset(d, d));
    });
    // As with the course cards, row 1 of each flag column is greyed except for the dialog colour.
    for (int flag = 0; flag < kFlagCount; ++flag) WashOut(bitmap, {flag * 85, 61, flag * 85 + 85, 122}, palette::FlagsDialog);
    return bitmap;
}

}  // namespace samplecd
