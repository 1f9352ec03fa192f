// Areas of pixels for clipping and hit testing: a list of horizontal bands, each holding sorted,
// disjoint x-spans, as the platform's region objects are kept. Point tests and clipping walk the
// bands with a binary search, so a painted button's round shape costs no more than a rectangle.
// Shapes follow the platform's pixel rules: a pixel belongs to a shape when its centre lies inside,
// so a shape built from a rectangle never covers its right column or bottom row.
#pragma once

#include "platform/geometry.h"

#include <cstdint>
#include <vector>

namespace qva {

enum class TPolyFillMode { pfAlternate, pfWinding };
enum class TRgnOp { rgnAnd, rgnOr, rgnDiff, rgnXor, rgnCopy };

struct TRgnSpan {
    int Left = 0;
    int Right = 0;  // exclusive
    friend bool operator==(const TRgnSpan&, const TRgnSpan&) = default;
};

class TRgn {
public:
    struct Band {
        int Top = 0;
        int Bottom = 0;     // exclusive
        uint32_t First = 0;  // index of its first span
        uint32_t Count = 0;
    };

    TRgn() = default;
    explicit TRgn(const TRect& r);

    static TRgn Rectangle(const TRect& r) { return TRgn(r); }
    // The ellipse inscribed in r.
    static TRgn Ellipse(const TRect& r);
    // r with its corners cut by quarter ellipses of the given full width and height.
    // A `limit` keeps only the rows inside it (painting builds shapes only where it can paint).
    static TRgn RoundRect(const TRect& r, int ellipseWidth, int ellipseHeight, const TRect* limit = nullptr);
    static TRgn Polygon(const TPoint* points, size_t count, TPolyFillMode mode, const TRect* limit = nullptr);
    static TRgn Polygon(const std::vector<TPoint>& points, TPolyFillMode mode, const TRect* limit = nullptr) {
        return Polygon(points.data(), points.size(), mode, limit);
    }
    // rgnCopy answers a.
    static TRgn Combine(const TRgn& a, const TRgn& b, TRgnOp op);

    TRgn operator&(const TRgn& o) const { return Combine(*this, o, TRgnOp::rgnAnd); }
    TRgn operator|(const TRgn& o) const { return Combine(*this, o, TRgnOp::rgnOr); }
    TRgn operator-(const TRgn& o) const { return Combine(*this, o, TRgnOp::rgnDiff); }
    TRgn operator^(const TRgn& o) const { return Combine(*this, o, TRgnOp::rgnXor); }

    void Offset(int dx, int dy);
    TRect Bounds() const { return bounds_; }
    bool IsEmpty() const { return bands_.empty(); }
    // One rectangle (or nothing).
    bool IsRect() const { return bands_.size() <= 1 && spans_.size() <= 1; }
    bool Contains(int x, int y) const;
    bool Contains(TPoint p) const { return Contains(p.X, p.Y); }
    TRgn Intersect(const TRect& r) const;
    // The region as disjoint rectangles, top to bottom, left to right.
    std::vector<TRect> Rects() const;

    const std::vector<Band>& Bands() const { return bands_; }
    const TRgnSpan* Spans(const Band& b) const { return spans_.data() + b.First; }
    // Index of the first band whose Bottom lies below y (bands_.size() when none).
    size_t FindBand(int y) const;

    // Calls f(top, bottom, left, right) for every piece of the region inside r.
    template <class F>
    void ForEachRectIn(const TRect& r, F&& f) const {
        if (r.IsEmpty()) return;
        for (size_t i = FindBand(r.Top); i < bands_.size(); ++i) {
            const Band& b = bands_[i];
            if (b.Top >= r.Bottom) break;
            int top = b.Top > r.Top ? b.Top : r.Top;
            int bottom = b.Bottom < r.Bottom ? b.Bottom : r.Bottom;
            const TRgnSpan* s = Spans(b);
            for (uint32_t k = 0; k < b.Count; ++k) {
                if (s[k].Right <= r.Left) continue;
                if (s[k].Left >= r.Right) break;
                f(top, bottom, s[k].Left > r.Left ? s[k].Left : r.Left, s[k].Right < r.Right ? s[k].Right : r.Right);
            }
        }
    }

    friend bool operator==(const TRgn& a, const TRgn& b);

private:
    friend class TRgnBuilder;
    std::vector<Band> bands_;
    std::vector<TRgnSpan> spans_;
    TRect bounds_;
};

// Builds a region from rows given top to bottom; equal neighbouring rows share one band.
class TRgnBuilder {
public:
    // spans sorted by Left; overlapping or touching spans are merged, empty ones dropped.
    void AddRows(int top, int bottom, const TRgnSpan* spans, size_t count);
    void AddRow(int y, const TRgnSpan* spans, size_t count) { AddRows(y, y + 1, spans, count); }
    TRgn Finish();

private:
    TRgn rgn_;
    std::vector<TRgnSpan> scratch_;
};

}  // namespace qva
