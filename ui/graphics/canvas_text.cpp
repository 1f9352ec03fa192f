// Text output of the canvas: glyph masks blended in the font colour, opaque backgrounds, underline
// and strike-out, and the platform's formatted text drawing (alignment, word breaks, tabs and
// "&" prefixes).
#include "ui/graphics/canvas.h"

#include <algorithm>

namespace qva {

namespace {

// Blends s over d with coverage a (0..255) in packed 0x00RRGGBB pixels. Red and blue are weighted
// together under the 0x00FF00FF mask because each channel's product stays below 2^16 and cannot
// carry into the other. The result's top byte is always zero.
inline uint32_t Blend(uint32_t d, uint32_t s, unsigned a) {
    // Stretches 255 to 256 so full coverage yields exactly s, while 0 stays 0; 128 becomes 129.
    a += a >> 7;  // 0..256
    const unsigned na = 256 - a;
    uint32_t rb = (((s & 0xFF00FFu) * a + (d & 0xFF00FFu) * na) >> 8) & 0xFF00FFu;
    uint32_t g = (((s & 0x00FF00u) * a + (d & 0x00FF00u) * na) >> 8) & 0x00FF00u;
    return rb | g;
}

// A line of DrawText after prefix processing: the characters to draw and which one is underlined.
struct TextLine {
    std::string Text;
    // Index into Text of the character drawn with the accelerator underline, or -1 for none.
    int Underline = -1;
};

// Removes "&" prefixes: "&&" yields one literal "&", a single "&" is dropped and marks the
// character after it, and a trailing "&" is dropped without a mark. With several marks the last
// wins. Example: "Save &As" gives "Save As" with Underline 5.
TextLine StripPrefixes(std::string_view text, uint32_t flags) {
    TextLine line;
    if (flags & DT_NOPREFIX) {
        line.Text = std::string(text);
        return line;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                line.Text += '&';
                ++i;
                continue;
            }
            if (i + 1 < text.size() && !(flags & DT_HIDEPREFIX)) line.Underline = static_cast<int>(line.Text.size());
            continue;
        }
        line.Text += text[i];
    }
    return line;
}

}  // namespace

// Draws one line with its cell's top-left at device (x, y), clipped to the canvas clip and further
// to clipRect when given. underlineIndex is a byte index into text whose glyph advance gets a
// one-pixel bar; -1 disables it.
void TCanvas::DrawTextLine(int x, int y, std::string_view text, const TRect* clipRect, int underlineIndex) {
    if (!surface_ || text.empty()) return;
    Changing();
    TFontHandle& face = Font.Handle();
    const TCodePage cp = Font.CodePage();
    const TTextMetric& tm = face.Metrics();
    const uint32_t color = ColorToPixel(Font.Color());
    TRgn clipped;
    const TRgn* area = &Clip();
    if (clipRect) {
        clipped = Clip().Intersect(*clipRect);
        area = &clipped;
    }
    if (area->IsEmpty()) return;
    const TRect areaBox = area->Bounds();
    // Glyph Top is measured up from the baseline, so each glyph box starts at baseline - Top.
    const int baseline = y + tm.Ascent;
    int penX = x;
    int underlineX0 = 0, underlineX1 = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const TFontHandle::Glyph& g = face.GlyphOf(static_cast<unsigned char>(text[i]), cp);
        if (static_cast<int>(i) == underlineIndex) {
            underlineX0 = penX;
            underlineX1 = penX + g.Advance;
        }
        if (g.Width > 0) {
            const int gx = penX + g.Left, gy = baseline - g.Top;
            TRect box{gx, gy, gx + g.Width, gy + g.Height};
            if (!box.Intersect(areaBox).IsEmpty()) {
                area->ForEachRectIn(box, [&](int top, int bottom, int left, int right) {
                    for (int yy = top; yy < bottom; ++yy) {
                        // Row yy - gy of the Width-wide coverage mask, offset by -gx so cov[xx]
                        // can be indexed directly by the surface column.
                        const uint8_t* cov = g.Coverage.data() + static_cast<size_t>(yy - gy) * static_cast<size_t>(g.Width) - gx;
                        uint32_t* row = surface_->Row(yy);
                        for (int xx = left; xx < right; ++xx) {
                            const unsigned a = cov[xx];
                            if (a == 0) continue;
                            row[xx] = a == 255 ? color : Blend(row[xx], color, a);
                        }
                    }
                });
            }
        }
        // The pen advances for every byte, so zero-width glyphs such as spaces still move it and
        // are covered by underline and strike-out.
        penX += g.Advance;
    }
    auto bar = [&](int x0, int x1, int top, int thickness) {
        TRect r{x0, top, x1, top + thickness};
        area->ForEachRectIn(r, [&](int t, int b, int l, int rr) {
            for (int yy = t; yy < b; ++yy) std::fill(surface_->Row(yy) + l, surface_->Row(yy) + rr, color);
        });
    };
    // Style underline and strike-out span the whole advance from x to the final pen position.
    if (Font.Style() & fsUnderline) bar(x, penX, baseline + face.UnderlineOffset(), face.UnderlineThickness());
    if (Font.Style() & fsStrikeOut) bar(x, penX, baseline + face.StrikeOutOffset(), face.StrikeOutThickness());
    if (underlineIndex >= 0 && underlineX1 > underlineX0) bar(underlineX0, underlineX1, baseline + face.UnderlineOffset(), 1);
}

// Width sums glyph advances with tabs measured as ordinary glyphs; height is the cell height
// without external leading.
TPoint TCanvas::TextExtent(std::string_view text) const {
    TFontHandle& face = Font.Handle();
    return {face.TextWidth(text, Font.CodePage()), face.Metrics().Height};
}

// With a solid brush the text cell is filled before drawing; the pen then moves to the end of the
// text in logical units, so a following TextOut continues there.
void TCanvas::TextOut(int x, int y, std::string_view text) {
    TPoint d = LogicalToDevice(TPoint{x, y});
    TPoint ext = TextExtent(text);
    if (Brush.Style == bsSolid && surface_) {
        Changing();
        FillDeviceRect({d.X, d.Y, d.X + ext.X, d.Y + ext.Y}, ColorToPixel(Brush.Color));
    }
    DrawTextLine(d.X, d.Y, text, nullptr, -1);
    penPos_ = {x + ext.X, y};
}

// Unlike TextOut, a solid brush fills all of r, the text is clipped to r and the pen position is
// left unchanged.
void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
    TRect dr = LogicalToDevice(r);
    TPoint d = LogicalToDevice(TPoint{x, y});
    if (Brush.Style == bsSolid && surface_) {
        Changing();
        FillDeviceRect(dr, ColorToPixel(Brush.Color));
    }
    DrawTextLine(d.X, d.Y, text, &dr, -1);
}

// r is in logical units; the result is the summed height of all laid-out lines, and DT_CALCRECT
// only resizes r without drawing.
int TCanvas::DrawText(std::string_view text, TRect& r, uint32_t flags) {
    TFontHandle& face = Font.Handle();
    const TCodePage cp = Font.CodePage();
    const TTextMetric& tm = face.Metrics();
    const int lineHeight = tm.Height + ((flags & DT_EXTERNALLEADING) ? tm.ExternalLeading : 0);
    // Tab stops lie every eight average character widths; the floor of 1 keeps the stop arithmetic
    // from dividing by zero.
    const int tabWidth = std::max(1, 8 * tm.AveCharWidth);
    const bool expandTabs = (flags & DT_EXPANDTABS) != 0;

    // Widths with tabs expanded to the stops measured from the line start.
    auto measure = [&](std::string_view s) {
        int w = 0;
        for (unsigned char c : s) {
            // A tab jumps to the next stop after w even when w is already on one: with tabWidth
            // 48, both w 50 and w 48 become 96.
            if (c == '\t' && expandTabs) w = (w / tabWidth + 1) * tabWidth;
            else w += face.GlyphOf(c, cp).Advance;
        }
        return w;
    };

    std::vector<TextLine> lines;
    if (flags & DT_SINGLELINE) {
        std::string flat;
        for (char c : text)
            if (c != '\r' && c != '\n') flat += c;
        lines.push_back(StripPrefixes(flat, flags));
    } else {
        const int maxWidth = r.Width();
        size_t start = 0;
        // The <= lets empty text, or text ending in a line break, produce a final empty line.
        while (start <= text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            TextLine whole = StripPrefixes(para, flags);
            if (!(flags & DT_WORDBREAK) || measure(whole.Text) <= maxWidth) {
                lines.push_back(std::move(whole));
            } else {
                // Greedy breaking at spaces; a word wider than the rectangle stays whole on its line.
                const std::string& s = whole.Text;
                size_t lineStart = 0;
                while (lineStart < s.size()) {
                    size_t pos = lineStart, lastFit = std::string::npos;
                    while (pos < s.size()) {
                        size_t wordEnd = s.find(' ', pos);
                        if (wordEnd == std::string::npos) wordEnd = s.size();
                        // The candidate runs from lineStart through the next word, inner spaces
                        // included, and no break is taken before one word is accepted. With
                        // 6-pixel characters and width 60, "hello world again" gives "hello"
                        // ("hello world" is 66), then "world" and "again".
                        if (measure(std::string_view(s).substr(lineStart, wordEnd - lineStart)) > maxWidth && lastFit != std::string::npos)
                            break;
                        lastFit = wordEnd;
                        pos = wordEnd;
                        while (pos < s.size() && s[pos] == ' ') ++pos;
                    }
                    size_t lineEnd = lastFit == std::string::npos ? s.size() : lastFit;
                    TextLine l;
                    l.Text = s.substr(lineStart, lineEnd - lineStart);
                    // The accelerator index is rebased onto the piece that holds it; a mark on a
                    // space dropped at a break is lost.
                    if (whole.Underline >= static_cast<int>(lineStart) && whole.Underline < static_cast<int>(lineEnd))
                        l.Underline = whole.Underline - static_cast<int>(lineStart);
                    lines.push_back(std::move(l));
                    lineStart = lineEnd;
                    while (lineStart < s.size() && s[lineStart] == ' ') ++lineStart;
                }
                // An empty paragraph reaches this branch only when the rectangle's width is
                // negative; it still keeps its line.
                if (s.empty()) lines.push_back({});
            }
            if (end == std::string_view::npos) break;
            // CR LF, LF CR, CR and LF each end one line.
            start = end + 1;
            // A CR LF or LF CR pair ends one line, while CR CR or LF LF end two.
            if (start < text.size() && (text[start] == '\r' || text[start] == '\n') && text[start] != text[end]) ++start;
        }
    }

    if (flags & DT_END_ELLIPSIS) {
        // Lines too wide for the rectangle lose characters at the end in favour of "...".
        for (auto& l : lines) {
            if (measure(l.Text) <= r.Width()) continue;
            while (!l.Text.empty() && measure(l.Text + "...") > r.Width()) l.Text.pop_back();
            if (l.Underline >= static_cast<int>(l.Text.size())) l.Underline = -1;
            l.Text += "...";
        }
    }
    const int totalHeight = static_cast<int>(lines.size()) * lineHeight;
    int maxWidth = 0;
    std::vector<int> widths;
    for (const auto& l : lines) {
        // Widths are taken after ellipses are added, so alignment uses the shortened lines.
        widths.push_back(measure(l.Text));
        maxWidth = std::max(maxWidth, widths.back());
    }
    if (flags & DT_CALCRECT) {
        r.Right = r.Left + maxWidth;
        r.Bottom = r.Top + totalHeight;
        return totalHeight;
    }

    int y = r.Top;
    // Vertical alignment applies only with DT_SINGLELINE; multi-line text always starts at r.Top.
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER) y = (r.Top + r.Bottom - totalHeight) / 2;
        else if (flags & DT_BOTTOM) y = r.Bottom - totalHeight;
    }
    const TRect clipDev = LogicalToDevice(r);
    for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        const int w = widths[i];
        int x = r.Left;
        if (flags & DT_CENTER) x = (r.Left + r.Right - w) / 2;
        else if (flags & DT_RIGHT) x = r.Right - w;
        TPoint d = LogicalToDevice(TPoint{x, y});
        if (Brush.Style == bsSolid && surface_) {
            // The background covers the measured line width and the cell height, leaving the
            // external leading between lines unfilled.
            TRect bg{d.X, d.Y, d.X + w, d.Y + tm.Height};
            if (!(flags & DT_NOCLIP)) bg = bg.Intersect(clipDev);
            Changing();
            FillDeviceRect(bg, ColorToPixel(Brush.Color));
        }
        const TRect* clip = (flags & DT_NOCLIP) ? nullptr : &clipDev;
        if (expandTabs && lines[i].Text.find('\t') != std::string::npos) {
            // Draw the pieces between tabs at their stops.
            const std::string& s = lines[i].Text;
            int px = 0;
            size_t from = 0;
            while (from <= s.size()) {
                size_t tab = s.find('\t', from);
                std::string_view piece = std::string_view(s).substr(from, tab == std::string::npos ? std::string::npos : tab - from);
                // Each piece gets the accelerator index shifted by its start, or -1 if the mark
                // lies outside it.
                int ul = lines[i].Underline - static_cast<int>(from);
                DrawTextLine(d.X + px, d.Y, piece, clip, ul >= 0 && ul < static_cast<int>(piece.size()) ? ul : -1);
                // Pieces contain no tabs, so their width is a plain advance sum; px then moves to
                // the next stop exactly as measure does.
                px += measure(piece);
                if (tab == std::string::npos) break;
                px = (px / tabWidth + 1) * tabWidth;
                from = tab + 1;
            }
        } else {
            DrawTextLine(d.X, d.Y, lines[i].Text, clip, lines[i].Underline);
        }
    }
    return totalHeight;
}

}  // namespace qva
