#include "main_window.h"

#include <algorithm>
#include <cmath>

namespace samplecd {

using qva::TPoint;
using namespace qva;

namespace {

// The frame's steel blue, between the banner and the white of the pages.
constexpr TColor kSteel = Rgb(0x1C5A8A);
constexpr TColor kDeep = Rgb(0x0E2A4F);
constexpr TColor kWhite = Rgb(0xFFFFFF);
// A button's face in its rows; the program's tests look for them.
constexpr TColor kFaceNormal = Rgb(0x1B3F6E), kFaceDisabled = Rgb(0x2A3548), kFaceHot = Rgb(0x2B5C9A),
                 kFaceDown = Rgb(0x0F2C52);

void HorizontalGradient(TCanvas& c, const TRect& r, TColor left, TColor right) {
    for (int x = r.Left; x < r.Right; ++x)
        Fill(c, {x, r.Top, x + 1, r.Bottom}, Mix(left, right, r.Width() > 1 ? double(x - r.Left) / (r.Width() - 1) : 0));
}

// ---- frame pieces around the view

TBitmap TopFramePiece() {
    TBitmap b(695, 12);
    VerticalGradient(b.Canvas(), {0, 0, 695, 9}, kDeep, kSteel);
    Fill(b.Canvas(), {0, 9, 695, 10}, palette::Gold);
    Fill(b.Canvas(), {0, 10, 695, 12}, kSteel);
    return b;
}

TBitmap RightFramePiece() {
    TBitmap b(21, 488);
    HorizontalGradient(b.Canvas(), {0, 0, 21, 488}, kSteel, kDeep);
    Fill(b.Canvas(), {2, 0, 3, 488}, palette::Gold);
    return b;
}

TBitmap BottomFramePiece() {
    TBitmap b(695, 20);
    VerticalGradient(b.Canvas(), {0, 0, 695, 20}, kSteel, kDeep);
    Fill(b.Canvas(), {0, 2, 695, 3}, palette::Gold);
    return b;
}

// Eight cells of 8 x 8 that fade from the frame's blue into the white of the page: left-top,
// right-top, right-bottom, left-bottom, top, right, bottom, left.
TBitmap FramerToWhite() {
    auto shade = [](int fromOutside) { return Mix(kSteel, kWhite, std::min(1.0, fromOutside / 7.0)); };
    return CellArray(8, 8, 8, 1, [&](TCanvas& c, int cell, int) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int fromLeft = x, fromRight = 7 - x, fromTop = y, fromBottom = 7 - y;
                int d = 7;
                switch (cell) {
                    case 0: d = std::min(fromLeft, fromTop); break;
                    case 1: d = std::min(fromRight, fromTop); break;
                    case 2: d = std::min(fromRight, fromBottom); break;
                    case 3: d = std::min(fromLeft, fromBottom); break;
                    case 4: d = fromTop; break;
                    case 5: d = fromRight; break;
                    case 6: d = fromBottom; break;
                    case 7: d = fromLeft; break;
                }
                c.SetPixel(x, y, shade(d));
            }
    });
}

// ---- the top panel

// Flat where the buttons stand, so that their cells blend in.
TBitmap TopPanelBackground() {
    TBitmap b(526, 80);
    Fill(b.Canvas(), {0, 0, 526, 80}, palette::Banner);
    return b;
}

// Two rows of 274 x 80: the series title over ordinary pages, and a quieter one over wide pages. `subtitle` in UTF-8, drawn in `cp`.
TBitmap SeriesTitle(const std::string& subtitle, TCodePage cp) {
    return CellArray(274, 80, 1, 2, [&](TCanvas& c, int, int row) {
        const TColor back = palette::Banner;
        Fill(c, {0, 0, 274, 80}, back);
        FillEllipse(c, {14, 10, 74, 70}, palette::Gold);
        FillEllipse(c, {19, 15, 69, 65}, back);
        DrawTextIn(c, {14, 10, 74, 70}, "Q", {32, palette::Gold, true});
        DrawTextIn(c, {86, 10, 274, 46}, "QVA", {34, kWhite, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE});
        DrawTextIn(c, {86, 46, 274, 70}, subtitle,
                   {15, row == 0 ? palette::Gold : Rgb(0xB8C7D9), false, DT_LEFT | DT_VCENTER | DT_SINGLELINE, cp});
    });
}

// A painted button's face in its row, and the ink its symbol is drawn in; `d` shifts a pressed
// face.
struct TFace {
    TColor Face, Ink;
    int D;
};
TFace ButtonFace(TCanvas& c, int width, int height, int row, TColor back) {
    Fill(c, {0, 0, width, height}, back);
    const int d = row == br_Down ? 1 : 0;
    const TColor face = row == br_Hot ? kFaceHot : row == br_Down ? kFaceDown : row == br_Disabled ? kFaceDisabled : kFaceNormal;
    const TColor ink = row == br_Disabled ? Rgb(0x7A8699) : row == br_Hot ? Rgb(0xFFE39A) : palette::Gold;
    RoundPanel(c, TRect{2, 2, width - 2, height - 2}.Offset(d, d), 12, face, ink, 2);
    return {face, ink, d};
}

TBitmap QvaButton() {
    return CellArray(74, 69, 1, 4, [](TCanvas& c, int, int row) {
        const TFace f = ButtonFace(c, 74, 69, row, palette::Banner);
        // A globe: a ring with a meridian and the equator.
        const int cx = 37 + f.D, cy = 28 + f.D;
        FillEllipse(c, {cx - 17, cy - 17, cx + 18, cy + 18}, f.Ink);
        FillEllipse(c, {cx - 14, cy - 14, cx + 15, cy + 15}, f.Face);
        FillEllipse(c, {cx - 7, cy - 14, cx + 8, cy + 15}, f.Ink);
        FillEllipse(c, {cx - 5, cy - 12, cx + 6, cy + 13}, f.Face);
        Fill(c, {cx - 14, cy - 1, cx + 15, cy + 1}, f.Ink);
        DrawTextIn(c, TRect{4, 48, 70, 64}.Offset(f.D, f.D), "www", {13, f.Ink, true});
    });
}

// The symbols of the seven top buttons, centred on (cx, cy).
void ButtonSymbol(TCanvas& c, int column, int cx, int cy, const TFace& f) {
    switch (column) {
        case 0:  // back
            FillPolygon(c, {{cx - 14, cy}, {cx - 2, cy - 12}, {cx - 2, cy + 12}}, f.Ink);
            Fill(c, {cx - 3, cy - 5, cx + 14, cy + 5}, f.Ink);
            break;
        case 1:  // forward
            FillPolygon(c, {{cx + 14, cy}, {cx + 2, cy - 12}, {cx + 2, cy + 12}}, f.Ink);
            Fill(c, {cx - 14, cy - 5, cx + 3, cy + 5}, f.Ink);
            break;
        case 2:  // home
            FillPolygon(c, {{cx, cy - 15}, {cx - 15, cy - 2}, {cx + 15, cy - 2}}, f.Ink);
            Fill(c, {cx - 11, cy - 2, cx + 11, cy + 13}, f.Ink);
            Fill(c, {cx - 3, cy + 3, cx + 3, cy + 13}, f.Face);
            break;
        case 3:  // product index: a list
            for (int i = 0; i < 4; ++i) {
                Fill(c, {cx - 14, cy - 12 + 7 * i, cx - 9, cy - 7 + 7 * i}, f.Ink);
                Fill(c, {cx - 6, cy - 11 + 7 * i, cx + 14, cy - 8 + 7 * i}, f.Ink);
            }
            break;
        case 4:  // presentations: a screen with a play mark
            Fill(c, {cx - 15, cy - 12, cx + 15, cy + 9}, f.Ink);
            Fill(c, {cx - 13, cy - 10, cx + 13, cy + 7}, f.Face);
            FillPolygon(c, {{cx - 4, cy - 7}, {cx + 7, cy - 1}, {cx - 4, cy + 5}}, f.Ink);
            Fill(c, {cx - 2, cy + 9, cx + 2, cy + 13}, f.Ink);
            Fill(c, {cx - 8, cy + 13, cx + 8, cy + 15}, f.Ink);
            break;
        case 5:  // demo versions: a disc
            FillEllipse(c, {cx - 15, cy - 15, cx + 16, cy + 16}, f.Ink);
            FillEllipse(c, {cx - 4, cy - 4, cx + 5, cy + 5}, f.Face);
            FillEllipse(c, {cx - 11, cy - 11, cx - 3, cy - 3}, Mix(f.Ink, kWhite, 0.5));
            break;
        case 6:  // exit: a door left open
            Fill(c, {cx - 12, cy - 15, cx + 8, cy + 15}, f.Ink);
            Fill(c, {cx - 9, cy - 12, cx + 5, cy + 15}, f.Face);
            FillPolygon(c, {{cx - 9, cy - 12}, {cx + 2, cy - 8}, {cx + 2, cy + 15}, {cx - 9, cy + 15}}, f.Ink);
            FillEllipse(c, {cx - 2, cy, cx + 1, cy + 3}, f.Face);
            FillPolygon(c, {{cx + 15, cy}, {cx + 9, cy - 6}, {cx + 9, cy + 6}}, f.Ink);
            break;
    }
}

TBitmap TopButtons() {
    return CellArray(64, 62, 7, 4, [](TCanvas& c, int column, int row) {
        const TFace f = ButtonFace(c, 64, 62, row, palette::Banner);
        ButtonSymbol(c, column, 32 + f.D, 31 + f.D, f);
    });
}

// ---- the navigation panel

// A compass rose in a ring, centred on (cx, cy) with radius r.
void Compass(TCanvas& c, int cx, int cy, int r) {
    FillEllipse(c, {cx - r, cy - r, cx + r + 1, cy + r + 1}, palette::Gold);
    FillEllipse(c, {cx - r + 3, cy - r + 3, cx + r - 2, cy + r - 2}, kDeep);
    const int s = r - 8, w = 7;
    const TColor light = Rgb(0xFFE39A), dark = Rgb(0xB88A2A);
    // Each point of the star in two halves, lit from the top left.
    FillPolygon(c, {{cx, cy - s}, {cx - w, cy}, {cx, cy}}, light);
    FillPolygon(c, {{cx, cy - s}, {cx + w, cy}, {cx, cy}}, dark);
    FillPolygon(c, {{cx, cy + s}, {cx - w, cy}, {cx, cy}}, dark);
    FillPolygon(c, {{cx, cy + s}, {cx + w, cy}, {cx, cy}}, light);
    FillPolygon(c, {{cx - s, cy}, {cx, cy - w}, {cx, cy}}, light);
    FillPolygon(c, {{cx - s, cy}, {cx, cy + w}, {cx, cy}}, dark);
    FillPolygon(c, {{cx + s, cy}, {cx, cy - w}, {cx, cy}}, dark);
    FillPolygon(c, {{cx + s, cy}, {cx, cy + w}, {cx, cy}}, light);
    FillEllipse(c, {cx - 3, cy - 3, cx + 4, cy + 4}, kWhite);
}

TBitmap NavigationPanel() {
    TBitmap b(105, 520);
    TCanvas& c = b.Canvas();
    VerticalGradient(c, {0, 0, 105, 520}, palette::Banner, kSteel);
    Fill(c, {102, 0, 105, 520}, palette::Gold);
    // The compass fills the label the user clicks: 97 x 120 at (4, 15).
    Compass(c, 52, 70, 44);
    DrawTextIn(c, {4, 116, 101, 134}, "N  \xC2\xB7  S  \xC2\xB7  E  \xC2\xB7  W", {11, Rgb(0xB8C7D9), false});
    return b;
}

// The title index button below the compass: its cells stand on the panel's gradient, so each row
// draws the slice of the gradient it covers before its face.
constexpr int kIndexLeft = 15, kIndexTop = 150, kIndexWidth = 74, kIndexHeight = 64;

TBitmap IndexButton() {
    return CellArray(kIndexWidth, kIndexHeight, 1, 4, [](TCanvas& c, int, int row) {
        auto at = [](int y) { return Mix(palette::Banner, kSteel, double(y) / 519); };
        VerticalGradient(c, {0, 0, kIndexWidth, kIndexHeight}, at(kIndexTop), at(kIndexTop + kIndexHeight - 1));
        const int d = row == br_Down ? 1 : 0;
        const TColor face = row == br_Hot ? kFaceHot : row == br_Down ? kFaceDown : row == br_Disabled ? kFaceDisabled : kFaceNormal;
        const TColor ink = row == br_Disabled ? Rgb(0x7A8699) : row == br_Hot ? Rgb(0xFFE39A) : palette::Gold;
        RoundPanel(c, TRect{2, 2, kIndexWidth - 2, kIndexHeight - 2}.Offset(d, d), 12, face, ink, 2);
        // An open book over the letters of an index.
        const int cx = kIndexWidth / 2 + d, top = 10 + d;
        FillPolygon(c, {{cx - 20, top}, {cx - 1, top + 4}, {cx - 1, top + 24}, {cx - 20, top + 20}}, ink);
        FillPolygon(c, {{cx + 20, top}, {cx + 1, top + 4}, {cx + 1, top + 24}, {cx + 20, top + 20}}, ink);
        for (int i = 0; i < 3; ++i) {
            Fill(c, {cx - 16, top + 6 + 5 * i, cx - 4, top + 7 + 5 * i}, face);
            Fill(c, {cx + 4, top + 6 + 5 * i, cx + 16, top + 7 + 5 * i}, face);
        }
        DrawTextIn(c, TRect{4, 38, kIndexWidth - 4, 58}.Offset(d, d), "A\xE2\x80\x93Z", {14, ink, true});
    });
}

// ---- the view's scroll bars

constexpr int kBar = 17;

TBitmap BarBody(bool vertical) {
    TBitmap b(vertical ? kBar : 32, vertical ? 32 : kBar);
    TCanvas& c = b.Canvas();
    Fill(c, {0, 0, b.Width(), b.Height()}, Rgb(0xDCE4EE));
    if (vertical)
        Fill(c, {8, 0, 9, 32}, Rgb(0xB8C7D9));
    else
        Fill(c, {0, 8, 32, 9}, Rgb(0xB8C7D9));
    return b;
}

// Column 0 the arrow towards the start, column 1 towards the end; row 0 normal, row 1 pressed.
TBitmap BarArrows(bool vertical) {
    return CellArray(kBar, kBar, 2, 2, [&](TCanvas& c, int column, int row) {
        Fill(c, {0, 0, kBar, kBar}, row ? kDeep : kSteel);
        const TColor ink = palette::Gold;
        const int m = kBar / 2;
        if (vertical)
            FillPolygon(c, column == 0 ? std::vector<TPoint>{{m, 4}, {3, 12}, {14, 12}} : std::vector<TPoint>{{m, 13}, {3, 5}, {14, 5}}, ink);
        else
            FillPolygon(c, column == 0 ? std::vector<TPoint>{{4, m}, {12, 3}, {12, 14}} : std::vector<TPoint>{{13, m}, {5, 3}, {5, 14}}, ink);
    });
}

TBitmap BarThumb(bool vertical) {
    const int length = 40;
    TBitmap b(vertical ? kBar : length, vertical ? length : kBar);
    TCanvas& c = b.Canvas();
    Fill(c, {0, 0, b.Width(), b.Height()}, kSteel);
    RoundPanel(c, {1, 1, b.Width() - 1, b.Height() - 1}, 6, kSteel, palette::Gold, 1);
    for (int i = -1; i <= 1; ++i)
        if (vertical)
            Fill(c, {5, length / 2 + 3 * i, 12, length / 2 + 3 * i + 1}, palette::Gold);
        else
            Fill(c, {length / 2 + 3 * i, 5, length / 2 + 3 * i + 1, 12}, palette::Gold);
    return b;
}

}  // namespace

void WriteMainWindow(TCdWriter& cd, const std::string& data) {
    const std::string main = data + "Default\\Design\\Picts\\Main\\", top = data + "Default\\Design\\Picts\\HorniLista\\",
                      bars = data + "Design\\Picts\\SBars\\";
    TBitmap pieces[] = {TopFramePiece(), RightFramePiece(), BottomFramePiece(), FramerToWhite(), NavigationPanel()};
    cd.WriteBmp(main + "TopPanel.bmp", pieces[0]);
    cd.WriteBmp(main + "RightPanel.bmp", pieces[1]);
    cd.WriteBmp(main + "BottomPanel.bmp", pieces[2]);
    cd.WriteBmp(main + "FramerDoBile.bmp", pieces[3]);
    cd.WriteBmp(main + "LeftPanel.bmp", pieces[4]);
    TBitmap index = IndexButton();
    cd.WriteBmp(main + "BtIndex.bmp", index);

    TBitmap background = TopPanelBackground(), title = SeriesTitle("Language Courses", TCodePage::cp1252),
            qva = QvaButton(), buttons = TopButtons();
    cd.WriteBmp(top + "PodkladHorniListy.bmp", background);
    cd.WriteBmp(top + "SXEnglishPanel.bmp", title);
    cd.WriteBmp(top + "BtQVAwww.bmp", qva);
    cd.WriteBmp(top + "Buttons.bmp", buttons);

    for (bool vertical : {true, false}) {
        const std::string k = vertical ? "V" : "H";
        TBitmap body = BarBody(vertical), arrows = BarArrows(vertical), thumb = BarThumb(vertical);
        cd.WriteBmp(bars + k + "Body.BMP", body);
        cd.WriteBmp(bars + k + "Arrows.BMP", arrows);
        cd.WriteBmp(bars + k + "Thumb.BMP", thumb);
    }

    // The series logo the window shows once it is open, in each language.
    TBitmap logoEn = SeriesTitle("Language Courses", TCodePage::cp1252),
            logoCz = SeriesTitle("Jazykové kurzy", TCodePage::cp1250);
    cd.WriteBmp(data + "EN\\BMP\\SX_Logo.bmp", logoEn);
    cd.WriteBmp(data + "CZ\\BMP\\SX_Logo.bmp", logoCz);
}

}  // namespace samplecd
