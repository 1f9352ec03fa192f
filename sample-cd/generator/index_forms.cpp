// The skins of the index forms the named addresses look up: the title index's heading in each
// language and the product index's course cards, shared by every language from "Default".
#include "artwork.h"
#include "cd_writer.h"

#include <string>

namespace samplecd {

using namespace qva;

namespace {

TBitmap IndexHeading(const std::string& text, TCodePage cp) {
    TBitmap b(640, 64);
    TCanvas& c = b.Canvas();
    VerticalGradient(c, {0, 0, 640, 64}, Rgb(0x123A6B), Rgb(0x1F6FA8));
    Fill(c, {0, 60, 640, 64}, palette::Gold);
    Fill(c, {16, 14, 22, 50}, palette::Gold);
    DrawTextIn(c, {36, 4, 636, 60}, text, {26, Rgb(0xFFFFFF), true, DT_LEFT | DT_VCENTER | DT_SINGLELINE, cp});
    return b;
}

// A flag card per course, in the painted button's four rows; the flags say it in every language.
TBitmap ProductCards(const std::vector<int>& flags) {
    TBitmap b = CellArray(132, 92, int(flags.size()), 4, [&](TCanvas& c, int column, int row) {
        Fill(c, {0, 0, 132, 92}, palette::Panel);
        const TColor border = row == br_Down ? Rgb(0xE0A526) : row == br_Hot ? Rgb(0x5B8FD0) : Rgb(0xB8C7D9);
        RoundPanel(c, {1, 1, 131, 91}, 10, Rgb(0xFFFFFF), border, row == br_Normal ? 1 : 3);
        DrawFlag(c, flags[size_t(column)], {12, 12, 120, 80});
    });
    for (int column = 0; column < int(flags.size()); ++column) WashOut(b, {column * 132, 92, column * 132 + 132, 184}, palette::Panel);
    return b;
}

}  // namespace

void WriteIndexForms(TCdWriter& cd, const std::string& data) {
    TBitmap en = IndexHeading("All topics", TCodePage::cp1252), cz = IndexHeading("Všechna témata", TCodePage::cp1250);
    cd.WriteBmp(data + "EN\\TitlIdx\\Heading.bmp", en);
    cd.WriteBmp(data + "CZ\\TitlIdx\\Heading.bmp", cz);
    TBitmap cards = ProductCards({5, 8, 17});
    cd.WriteBmp(data + "Default\\ProdIdx\\Courses.bmp", cards);
}

}  // namespace samplecd
