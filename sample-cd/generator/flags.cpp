// The flags of the flags dialog's table, simplified to what reads well at 85 x 61 pixels.
#include "artwork.h"

#include <cmath>

namespace samplecd {

using namespace qva;

namespace {

// Keeps a reference to the canvas and a copy of the target rectangle, and turns fractions of that
// rectangle (0 at its left or top edge, 1 at its right or bottom edge) into pixels. Each flag is
// drawn as a series of fills, and later fills paint over earlier ones.
struct TFlagPainter {
    TCanvas& c;
    TRect r;

    // Rounds to the nearest pixel. For example, with r.Left 12 and r.Width() 108, X(0.5) is 12 +
    // 54 = 66. Shapes that meet at the same fraction get the same pixel edge, so they leave no gap
    // and do not overlap.
    int X(double f) const { return r.Left + int(std::lround(f * r.Width())); }
    int Y(double f) const { return r.Top + int(std::lround(f * r.Height())); }
    // Leaves the brush set to `color`. Every other painter call sets its own colour, so none of
    // them depends on what was left before.
    void Box(double x1, double y1, double x2, double y2, TColor color) {
        c.Brush.Color = color;
        c.FillRect({X(x1), Y(y1), X(x2), Y(y2)});
    }
    // Draws equal bands from top to bottom, with h = 1/n. With three colours the bands start at 0,
    // 1/3 and 2/3. An empty list draws nothing, because the loop never runs.
    void HStripes(std::initializer_list<TColor> colors) {
        double y = 0, h = 1.0 / double(colors.size());
        for (TColor color : colors) Box(0, y, 1, y + h, color), y += h;
    }
    void VStripes(std::initializer_list<TColor> colors) {
        double x = 0, w = 1.0 / double(colors.size());
        for (TColor color : colors) Box(x, 0, x + w, 1, color), x += w;
    }
    // A circle of radius rf (fraction of the height) centred at (cx, cy).
    void Disc(double cx, double cy, double rf, TColor color) {
        // The radius comes from the height alone, so the disc stays round on a rectangle that is
        // wider than it is high. The +1 on the right and bottom makes the bounding box 2·rad + 1
        // pixels across, centred on the pixel at (cx, cy). The pen is cleared so that no outline
        // is drawn, and it is set back to psSolid afterwards.
        const int rad = int(std::lround(rf * r.Height()));
        c.Pen.Style = psClear;
        c.Brush.Color = color;
        c.Ellipse(X(cx) - rad, Y(cy) - rad, X(cx) + rad + 1, Y(cy) + rad + 1);
        c.Pen.Style = psSolid;
    }
    // Draws a filled polygon, with each corner given as a pair of fractions and no outline.
    void Shape(std::initializer_list<std::pair<double, double>> points, TColor color) {
        std::vector<TPoint> p;
        for (auto [x, y] : points) p.push_back({X(x), Y(y)});
        c.Pen.Style = psClear;
        c.Brush.Color = color;
        c.Polygon(p);
        c.Pen.Style = psSolid;
    }
    // A cross shifted towards the hoist, as the Nordic flags have it.
    void NordicCross(TColor color, double width) {
        // The vertical bar reaches width/2 to the left of 0.30 but only 0.72 of that to the right.
        // The horizontal bar's half-thickness is 1.39 × width/2 of the height. For width 0.12, the
        // bars span x 0.24–0.3432 and y 0.4166–0.5834.
        Box(0.30 - width / 2, 0, 0.30 + width / 2 * 0.72, 1, color);
        Box(0, 0.5 - width / 2 * 1.39, 1, 0.5 + width / 2 * 1.39, color);
    }
    // Builds ten points 36° (pi/5) apart, starting at -pi/2, so the first point is (cx, cy −
    // outer). Even points lie at `outer` and odd points at 0.4 × outer, both measured as fractions
    // of the height.
    void Star(double cx, double cy, double outer, TColor color) {
        std::vector<TPoint> p;
        const double pi = 3.14159265358979;
        for (int i = 0; i < 10; ++i) {
            const double a = -pi / 2 + i * pi / 5, rad = (i % 2 ? outer * 0.4 : outer) * r.Height();
            p.push_back({X(cx) + int(std::lround(rad * std::cos(a))), Y(cy) + int(std::lround(rad * std::sin(a)))});
        }
        c.Pen.Style = psClear;
        c.Brush.Color = color;
        c.Polygon(p);
        c.Pen.Style = psSolid;
    }
};

constexpr TColor kRed = Rgb(0xD52B1E), kWhite = Rgb(0xFFFFFF), kBlue = Rgb(0x0A3A8C), kGreen = Rgb(0x168A3A),
                 kYellow = Rgb(0xFFCC00), kBlack = Rgb(0x111111);

}  // namespace

// Valid indexes run from 0 to 20. Any other value gets a plain grey field.
void DrawFlag(TCanvas& canvas, int flag, const TRect& r) {
    TFlagPainter f{canvas, r};
    switch (flag) {
        case 0:  // Arabic
            f.Box(0, 0, 1, 1, Rgb(0x006C35));
            // A crescent: the second disc, in the field colour and shifted up and to the right,
            // covers most of the white one.
            f.Disc(0.5, 0.45, 0.26, kWhite);
            f.Disc(0.56, 0.40, 0.24, Rgb(0x006C35));
            f.Box(0.25, 0.78, 0.75, 0.82, kWhite);
            break;
        case 1:  // Portuguese (Brazil)
            f.Box(0, 0, 1, 1, Rgb(0x009C3B));
            f.Shape({{0.5, 0.1}, {0.92, 0.5}, {0.5, 0.9}, {0.08, 0.5}}, Rgb(0xFFDF00));
            f.Disc(0.5, 0.5, 0.22, Rgb(0x002776));
            break;
        case 2:  // Czech
            f.HStripes({kWhite, Rgb(0xD7141A)});
            f.Shape({{0, 0}, {0.5, 0.5}, {0, 1}}, Rgb(0x11457E));
            break;
        case 3:  // Danish
            f.Box(0, 0, 1, 1, Rgb(0xC8102E));
            f.NordicCross(kWhite, 0.12);
            break;
        case 4:  // Dutch
            f.HStripes({Rgb(0xAE1C28), kWhite, Rgb(0x21468B)});
            break;
        case 5: {  // English (United Kingdom)
            const TColor navy = Rgb(0x012169), red = Rgb(0xC8102E);
            f.Box(0, 0, 1, 1, navy);
            // Each diagonal is a six-cornered band from corner to corner: first the wide white
            // ones, then the narrow red ones. The white and then the red straight cross come last,
            // so they lie on top of the diagonals.
            f.Shape({{0, 0}, {0.1, 0}, {1, 0.86}, {1, 1}, {0.9, 1}, {0, 0.14}}, kWhite);
            f.Shape({{1, 0}, {1, 0.14}, {0.1, 1}, {0, 1}, {0, 0.86}, {0.9, 0}}, kWhite);
            f.Shape({{0, 0}, {0.05, 0}, {1, 0.93}, {1, 1}, {0.95, 1}, {0, 0.07}}, red);
            f.Shape({{1, 0}, {1, 0.07}, {0.05, 1}, {0, 1}, {0, 0.93}, {0.95, 0}}, red);
            f.Box(0.41, 0, 0.59, 1, kWhite);
            f.Box(0, 0.36, 1, 0.64, kWhite);
            f.Box(0.45, 0, 0.55, 1, red);
            f.Box(0, 0.41, 1, 0.59, red);
            break;
        }
        case 6:  // Finnish
            f.Box(0, 0, 1, 1, kWhite);
            f.NordicCross(Rgb(0x003580), 0.16);
            break;
        case 7:  // French
            f.VStripes({Rgb(0x0055A4), kWhite, Rgb(0xEF4135)});
            break;
        case 8:  // German
            f.HStripes({kBlack, Rgb(0xDD0000), kYellow});
            break;
        case 9: {  // Greek
            const TColor blue = Rgb(0x0D5EAF);
            // Nine stripes, with stripe 0 blue. The blue canton then covers the top five stripes,
            // and a white cross is drawn inside it.
            for (int i = 0; i < 9; ++i) f.Box(0, i / 9.0, 1, (i + 1) / 9.0, i % 2 ? kWhite : blue);
            f.Box(0, 0, 0.37, 5 / 9.0, blue);
            f.Box(0.155, 0, 0.215, 5 / 9.0, kWhite);
            f.Box(0, 2 / 9.0, 0.37, 3 / 9.0, kWhite);
            break;
        }
        case 10:  // Hungarian
            f.HStripes({Rgb(0xCD2A3E), kWhite, Rgb(0x436F4D)});
            break;
        case 11:  // Italian
            f.VStripes({Rgb(0x009246), kWhite, Rgb(0xCE2B37)});
            break;
        case 12:  // Japanese
            f.Box(0, 0, 1, 1, kWhite);
            f.Disc(0.5, 0.5, 0.3, Rgb(0xBC002D));
            break;
        case 13:  // Norwegian
            f.Box(0, 0, 1, 1, Rgb(0xBA0C2F));
            f.NordicCross(kWhite, 0.2);
            // The narrower blue cross on top of the white one leaves a white edge 0.05 wide on
            // each side.
            f.NordicCross(Rgb(0x00205B), 0.1);
            break;
        case 14:  // Polish
            f.HStripes({kWhite, Rgb(0xDC143C)});
            break;
        case 15:  // Portuguese (Portugal)
            f.Box(0, 0, 0.4, 1, Rgb(0x006600));
            f.Box(0.4, 0, 1, 1, Rgb(0xFF0000));
            f.Disc(0.4, 0.5, 0.22, kYellow);
            // The white disc inside the yellow one leaves a yellow ring 0.09 of the height thick.
            f.Disc(0.4, 0.5, 0.13, kWhite);
            break;
        case 16:  // Slovak
            f.HStripes({kWhite, Rgb(0x0B4EA2), Rgb(0xEE1C25)});
            // A red box inset by 0.02 inside a white one gives the shield its white border. The
            // two white boxes that follow form its cross.
            f.Box(0.2, 0.24, 0.42, 0.72, kWhite);
            f.Box(0.22, 0.26, 0.40, 0.70, Rgb(0xEE1C25));
            f.Box(0.295, 0.3, 0.325, 0.62, kWhite);
            f.Box(0.25, 0.38, 0.37, 0.43, kWhite);
            break;
        case 17:  // Spanish
            f.Box(0, 0, 1, 1, Rgb(0xAA151B));
            f.Box(0, 0.25, 1, 0.75, Rgb(0xF1BF00));
            break;
        case 18:  // Swedish
            f.Box(0, 0, 1, 1, Rgb(0x006AA7));
            f.NordicCross(Rgb(0xFECC00), 0.16);
            break;
        case 19:  // Turkish
            f.Box(0, 0, 1, 1, Rgb(0xE30A17));
            f.Disc(0.38, 0.5, 0.25, kWhite);
            f.Disc(0.43, 0.5, 0.2, Rgb(0xE30A17));
            f.Star(0.62, 0.5, 0.12, kWhite);
            break;
        case 20:  // Chinese (Traditional)
            f.Box(0, 0, 1, 1, Rgb(0xFE0000));
            f.Box(0, 0, 0.5, 0.5, Rgb(0x000095));
            f.Star(0.25, 0.25, 0.17, kWhite);
            break;
        default:
            f.Box(0, 0, 1, 1, Rgb(0x808080));
    }
}

}  // namespace samplecd
