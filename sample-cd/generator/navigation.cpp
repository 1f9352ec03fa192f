// The navigation panel's part of the CD: the catalogue outline of each language (data file 13)
// and the panel's skins. The border is the dialogs' frame, drawn for the notice, and the close
// button the dialogs' one, drawn with the presentations.
#include "artwork.h"
#include "cd_writer.h"

#include "core/object_text.h"

#include <filesystem>

namespace samplecd {

using namespace qva;

namespace {

// The panel's own light blue, so the icons' cells blend into the rows they stand on.
constexpr TColor kPanel = Rgb(0xA6CAF0);
constexpr TColor kBandTop = Rgb(0x2F5D9E), kBandBottom = Rgb(0x0B2A5A);
constexpr TColor kBook = Rgb(0x14305A), kPage = Rgb(0xFFFFFF);

void Fill(TCanvas& c, const TRect& r, TColor color) {
    c.Brush.Color = color;
    c.FillRect(r);
}

// A slice of the caption band, tiled across the panel's top.
TBitmap CaptionBand() {
    TBitmap b(24, 16);
    VerticalGradient(b.Canvas(), {0, 0, 24, 16}, kBandTop, kBandBottom);
    Fill(b.Canvas(), {0, 15, 24, 16}, palette::Gold);
    return b;
}

// The entries' icons, 13 x 13: a closed book, an open book, a page.
TBitmap NodeIcons() {
    return CellArray(13, 13, 3, 1, [](TCanvas& c, int column, int) {
        Fill(c, {0, 0, 13, 13}, kPanel);
        switch (column) {
            case 0:
                Fill(c, {3, 1, 11, 12}, kBook);
                Fill(c, {4, 2, 5, 11}, palette::Gold);
                break;
            case 1:
                Fill(c, {1, 3, 12, 11}, kBook);
                Fill(c, {2, 4, 6, 10}, kPage);
                Fill(c, {7, 4, 11, 10}, kPage);
                break;
            default:
                Fill(c, {3, 1, 10, 12}, kBook);
                Fill(c, {4, 2, 9, 11}, kPage);
                for (int y = 4; y < 10; y += 2) Fill(c, {5, y, 8, y + 1}, palette::Muted);
                break;
        }
    });
}

constexpr int kBar = 16;

TBitmap BarBody() {
    TBitmap b(kBar, 4);
    Fill(b.Canvas(), {0, 0, kBar, 4}, Rgb(0xD6E4F5));
    Fill(b.Canvas(), {7, 0, 9, 4}, Rgb(0x9DB5D6));
    return b;
}

// Columns: up, down; rows: normal, pressed.
TBitmap BarArrows() {
    return CellArray(kBar, kBar, 2, 2, [](TCanvas& c, int column, int row) {
        VerticalGradient(c, {0, 0, kBar, kBar}, row ? kBandBottom : kBandTop, row ? kBandTop : kBandBottom);
        const int tip = column == 0 ? 5 : 10, base = column == 0 ? 10 : 5;
        c.Pen.Style = psClear;
        c.Brush.Color = kPage;
        c.Polygon({{8, tip}, {12, base}, {4, base}});
        c.Pen.Style = psSolid;
    });
}

// Top 4 and bottom 7 rows are the ends; the 9 rows between repeat as the thumb grows.
TBitmap BarThumb() {
    TBitmap b(kBar, 20);
    TCanvas& c = b.Canvas();
    Fill(c, {0, 0, kBar, 20}, kBandTop);
    Fill(c, {2, 0, 14, 3}, Rgb(0x6F93C6));
    for (int y = 4; y < 13; y += 3) Fill(c, {5, y + 1, 11, y + 2}, Rgb(0xD6E4F5));
    Fill(c, {2, 16, 14, 19}, kBandBottom);
    return b;
}

}  // namespace

void WriteNavigationPanel(TCdWriter& cd, const std::string& data, const std::filesystem::path& source) {
    for (const char* language : {"EN", "CZ"}) {
        const std::string text = ReadHostFile(source / "outline" / language / "outline.otx");
        const TCodePage cp = std::string(language) == "CZ" ? TCodePage::cp1250 : TCodePage::cp1252;
        const std::string coded = Utf8ToCodePage(text, cp);
        std::string checked;
        ObjectTextToBinary(coded, 0, checked);  // a broken source fails the build, not the program
        cd.WriteFile(data + language + "\\navigate\\outline.otx", coded);
    }
    const std::string dialog = data + "Design\\Picts\\Dialog\\", bars = data + "Design\\Picts\\SBars\\";
    TBitmap band = CaptionBand(), nodes = NodeIcons();
    cd.WriteBmp(dialog + "CaptionTrubka.bmp", band);
    cd.WriteBmp(dialog + "Nodes.bmp", nodes);
    TBitmap body = BarBody(), arrows = BarArrows(), thumb = BarThumb();
    cd.WriteBmp(bars + "Carka3.bmp", body);
    cd.WriteBmp(bars + "Sipky3.bmp", arrows);
    cd.WriteBmp(bars + "Palec3.bmp", thumb);
}

}  // namespace samplecd
