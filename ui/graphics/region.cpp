/*
 * Implements regions as bands of spans. Every region apart from a plain rectangle is assembled by
 * TRgnBuilder, which merges each row's spans and folds a row into the previous band when it
 * continues that band with identical spans; Finish then derives the bounds. Shapes are rasterised
 * one pixel row at a time by pixel centres. Combine sweeps both band lists in y and each pair of
 * rows in x. Contains, Intersect and ForEachRectIn locate bands through FindBand.
 */
#include "ui/graphics/region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace qva {

// An empty rectangle gives the empty region with default bounds; any other gives one band holding
// one span.
TRgn::TRgn(const TRect& r) {
    if (r.IsEmpty()) return;
    bands_.push_back({r.Top, r.Bottom, 0, 1});
    spans_.push_back({r.Left, r.Right});
    bounds_ = r;
}

void TRgnBuilder::AddRows(int top, int bottom, const TRgnSpan* spans, size_t count) {
    // Rows of zero or negative height add nothing.
    if (bottom <= top) return;
    scratch_.clear();
    for (size_t i = 0; i < count; ++i) {
        if (spans[i].Right <= spans[i].Left) continue;
        // Spans must come sorted by Left; each one is merged into the previous when it starts at
        // or before that span's Right, e.g. {0,5},{5,8},{9,10} becomes {0,8},{9,10}.
        if (!scratch_.empty() && spans[i].Left <= scratch_.back().Right)
            scratch_.back().Right = std::max(scratch_.back().Right, spans[i].Right);
        else
            scratch_.push_back(spans[i]);
    }
    if (scratch_.empty()) return;
    auto& bands = rgn_.bands_;
    auto& all = rgn_.spans_;
    if (!bands.empty()) {
        TRgn::Band& last = bands.back();
        // The row extends the last band only when it starts exactly where that band ends and has
        // the same spans; a gap in y or any different span opens a new band.
        if (last.Bottom == top && last.Count == scratch_.size() &&
            std::equal(scratch_.begin(), scratch_.end(), all.begin() + last.First)) {
            last.Bottom = bottom;
            return;
        }
    }
    // A new band's spans go to the end of the shared spans_ array, and the band records where they
    // start and how many there are.
    bands.push_back({top, bottom, static_cast<uint32_t>(all.size()), static_cast<uint32_t>(scratch_.size())});
    all.insert(all.end(), scratch_.begin(), scratch_.end());
}

TRgn TRgnBuilder::Finish() {
    TRgn out = std::move(rgn_);
    // The builder is left empty, so it can build another region.
    rgn_ = TRgn();
    if (!out.bands_.empty()) {
        int left = INT_MAX, right = INT_MIN;
        // Spans within a band are sorted and disjoint, so the first gives the band's leftmost x
        // and the last its rightmost.
        for (const auto& b : out.bands_) {
            left = std::min(left, out.spans_[b.First].Left);
            right = std::max(right, out.spans_[b.First + b.Count - 1].Right);
        }
        out.bounds_ = {left, out.bands_.front().Top, right, out.bands_.back().Bottom};
    }
    return out;
}

size_t TRgn::FindBand(int y) const {
    // Bands are sorted and disjoint in y, so this finds the first band ending below y. That band
    // may still start below y: with bands [0,5) and [8,10), FindBand(6) gives the second band,
    // which Contains then rejects by its Top.
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.Bottom; });
    return static_cast<size_t>(it - bands_.begin());
}

bool TRgn::Contains(int x, int y) const {
    if (!bounds_.Contains({x, y})) return false;
    size_t i = FindBand(y);
    if (i >= bands_.size() || bands_[i].Top > y) return false;
    const TRgnSpan* s = Spans(bands_[i]);
    const TRgnSpan* e = s + bands_[i].Count;
    // The same search in x finds the first span whose Right lies past x; x is inside only if that
    // span starts at or before x.
    auto it = std::upper_bound(s, e, x, [](int v, const TRgnSpan& sp) { return v < sp.Right; });
    return it != e && it->Left <= x;
}

void TRgn::Offset(int dx, int dy) {
    for (auto& b : bands_) {
        b.Top += dy;
        b.Bottom += dy;
    }
    for (auto& s : spans_) {
        s.Left += dx;
        s.Right += dx;
    }
    // An empty region keeps its default bounds unmoved.
    if (!bands_.empty()) bounds_ = bounds_.Offset(dx, dy);
}

TRgn TRgn::Intersect(const TRect& r) const {
    TRgnBuilder builder;
    std::vector<TRgnSpan> row;
    // Only bands that meet r's rows are visited; each band is clipped to r in both directions, and
    // AddRows drops rows left with no span.
    for (size_t i = FindBand(r.Top); i < bands_.size() && bands_[i].Top < r.Bottom; ++i) {
        row.clear();
        const Band& b = bands_[i];
        const TRgnSpan* s = Spans(b);
        for (uint32_t k = 0; k < b.Count; ++k) {
            int l = std::max(s[k].Left, r.Left), rr = std::min(s[k].Right, r.Right);
            if (l < rr) row.push_back({l, rr});
        }
        builder.AddRows(std::max(b.Top, r.Top), std::min(b.Bottom, r.Bottom), row.data(), row.size());
    }
    return builder.Finish();
}

std::vector<TRect> TRgn::Rects() const {
    std::vector<TRect> out;
    for (const auto& b : bands_)
        for (uint32_t k = 0; k < b.Count; ++k) out.push_back({spans_[b.First + k].Left, b.Top, spans_[b.First + k].Right, b.Bottom});
    return out;
}

bool operator==(const TRgn& a, const TRgn& b) {
    // Bounds are not compared; Finish derives them from the bands.
    if (a.bands_.size() != b.bands_.size()) return false;
    for (size_t i = 0; i < a.bands_.size(); ++i) {
        const auto& x = a.bands_[i];
        const auto& y = b.bands_[i];
        if (x.Top != y.Top || x.Bottom != y.Bottom || x.Count != y.Count) return false;
        if (!std::equal(a.Spans(x), a.Spans(x) + x.Count, b.Spans(y))) return false;
    }
    return true;
}

namespace {

bool Apply(TRgnOp op, bool a, bool b) {
    switch (op) {
        case TRgnOp::rgnAnd: return a && b;
        case TRgnOp::rgnOr: return a || b;
        case TRgnOp::rgnDiff: return a && !b;
        case TRgnOp::rgnXor: return a != b;
        case TRgnOp::rgnCopy: return a;
    }
    return false;
}

// One row of two span lists combined by a sweep over their edges.
void CombineSpans(const TRgnSpan* a, size_t na, const TRgnSpan* b, size_t nb, TRgnOp op, std::vector<TRgnSpan>& out) {
    out.clear();
    size_t ia = 0, ib = 0;  // edge indices: 2*i is Left of span i, 2*i+1 its Right
    bool inA = false, inB = false;
    auto edgeA = [&](size_t e) { return e & 1 ? a[e / 2].Right : a[e / 2].Left; };
    auto edgeB = [&](size_t e) { return e & 1 ? b[e / 2].Right : b[e / 2].Left; };
    const size_t ea = na * 2, eb = nb * 2;
    int start = 0;
    bool open = false;
    // Each step takes the smallest edge still left in either list, toggles inA or inB for every
    // edge at that x, and opens or closes an output span when the combined state changes. For
    // rgnXor with a = {0,4} and b = {2,6}: 0 opens a span, 2 closes {0,2}, 4 opens one and 6
    // closes {4,6}.
    while (ia < ea || ib < eb) {
        int x = INT_MAX;
        if (ia < ea) x = std::min(x, edgeA(ia));
        if (ib < eb) x = std::min(x, edgeB(ib));
        while (ia < ea && edgeA(ia) == x) {
            inA = !inA;
            ++ia;
        }
        while (ib < eb && edgeB(ib) == x) {
            inB = !inB;
            ++ib;
        }
        bool in = Apply(op, inA, inB);
        if (in && !open) {
            start = x;
            open = true;
        } else if (!in && open) {
            out.push_back({start, x});
            open = false;
        }
    }
}

}  // namespace

TRgn TRgn::Combine(const TRgn& a, const TRgn& b, TRgnOp op) {
    // Cases settled without a sweep: an empty operand, or for rgnDiff bounds that do not meet,
    // leaves a, b or the empty region as the operator gives.
    if (op == TRgnOp::rgnCopy) return a;
    if (op == TRgnOp::rgnAnd && (a.IsEmpty() || b.IsEmpty())) return TRgn();
    if (op == TRgnOp::rgnDiff && (a.IsEmpty() || b.IsEmpty() || a.bounds_.Intersect(b.bounds_).IsEmpty())) return a;
    if ((op == TRgnOp::rgnOr || op == TRgnOp::rgnXor) && (a.IsEmpty() || b.IsEmpty())) return a.IsEmpty() ? b : a;

    TRgnBuilder builder;
    std::vector<TRgnSpan> row;
    size_t ia = 0, ib = 0;
    const size_t na = a.bands_.size(), nb = b.bands_.size();
    // Both regions are non-empty here, so each has a first band.
    int y = std::min(a.bands_[0].Top, b.bands_[0].Top);
    // y moves to the nearest band edge of either region, so each step is a strip in which neither
    // side changes. For a band [0,10) and b band [5,15) the strips are [0,5) with a only, [5,10)
    // with both and [10,15) with b only; strips inside a gap of both regions add nothing.
    while (ia < na || ib < nb) {
        const Band* ba = ia < na ? &a.bands_[ia] : nullptr;
        const Band* bb = ib < nb ? &b.bands_[ib] : nullptr;
        bool activeA = ba && ba->Top <= y;
        bool activeB = bb && bb->Top <= y;
        int next = INT_MAX;
        if (ba) next = std::min(next, activeA ? ba->Bottom : ba->Top);
        if (bb) next = std::min(next, activeB ? bb->Bottom : bb->Top);
        if (activeA || activeB) {
            CombineSpans(activeA ? a.Spans(*ba) : nullptr, activeA ? ba->Count : 0, activeB ? b.Spans(*bb) : nullptr,
                         activeB ? bb->Count : 0, op, row);
            builder.AddRows(y, next, row.data(), row.size());
        }
        y = next;
        // A band is left once y reaches its Bottom.
        if (ba && ba->Bottom <= y) ++ia;
        if (bb && bb->Bottom <= y) ++ib;
    }
    return builder.Finish();
}

namespace {

// A row's span from the left and right x of a shape's outline at the row's pixel centres: pixels
// whose centre lies in [xa, xb).
inline TRgnSpan CentreSpan(double xa, double xb) {
    // ceil(x - 0.5) is the first pixel whose centre x + 0.5 lies at or past x; e.g. 2.3 gives 2
    // and 2.6 gives 3. For the exclusive right end, xb = 5.5 gives 5, leaving out pixel 5, whose
    // centre is 5.5.
    return {static_cast<int>(std::ceil(xa - 0.5)), static_cast<int>(std::ceil(xb - 0.5))};
}

}  // namespace

TRgn TRgn::Ellipse(const TRect& r) {
    return RoundRect(r, r.Width(), r.Height());
}

TRgn TRgn::RoundRect(const TRect& r, int ellipseWidth, int ellipseHeight, const TRect* limit) {
    if (r.IsEmpty()) return TRgn();
    // Corner sizes are clamped to between 0 and the rectangle's size and then halved into radii; a
    // zero radius gives the plain rectangle, clipped to limit when one is given.
    const double a = std::min(std::max(ellipseWidth, 0), r.Width()) / 2.0;
    const double b = std::min(std::max(ellipseHeight, 0), r.Height()) / 2.0;
    if (a <= 0 || b <= 0) return limit ? TRgn(r).Intersect(*limit) : TRgn(r);
    TRgnBuilder builder;
    const double topCentre = r.Top + b, bottomCentre = r.Bottom - b;
    const int firstRow = limit ? std::max(r.Top, limit->Top) : r.Top;
    const int lastRow = limit ? std::min(r.Bottom, limit->Bottom) : r.Bottom;
    for (int y = firstRow; y < lastRow; ++y) {
        double yc = y + 0.5;
        double inset = 0;
        // dy is the row centre's distance from the nearer corner ellipse centre in units of b;
        // rows between the two centres have dy 0 and keep the full width.
        double dy = yc < topCentre ? (topCentre - yc) / b : yc > bottomCentre ? (yc - bottomCentre) / b : 0;
        if (dy >= 1) continue;
        // With a = b = 10 and dy = 0.6 the inset is 10 - 10 * 0.8 = 2 on each side.
        if (dy > 0) inset = a - a * std::sqrt(1 - dy * dy);
        TRgnSpan s = CentreSpan(r.Left + inset, r.Right - inset);
        builder.AddRow(y, &s, 1);
    }
    return builder.Finish();
}

TRgn TRgn::Polygon(const TPoint* points, size_t count, TPolyFillMode mode, const TRect* limit) {
    // Fewer than three points enclose no area.
    if (count < 3) return TRgn();
    int minY = INT_MAX, maxY = INT_MIN;
    for (size_t i = 0; i < count; ++i) {
        minY = std::min(minY, points[i].Y);
        maxY = std::max(maxY, points[i].Y);
    }
    struct Cross {
        double X;
        int Dir;
    };
    std::vector<Cross> cross;
    std::vector<TRgnSpan> row;
    TRgnBuilder builder;
    if (limit) {
        minY = std::max(minY, limit->Top);
        maxY = std::min(maxY, limit->Bottom);
    }
    for (int y = minY; y < maxY; ++y) {
        const double yc = y + 0.5;
        cross.clear();
        for (size_t i = 0; i < count; ++i) {
            const TPoint& p = points[i];
            const TPoint& q = points[(i + 1) % count];
            // A horizontal edge never meets a row centre, so it is skipped.
            if (p.Y == q.Y) continue;
            const double y0 = std::min(p.Y, q.Y), y1 = std::max(p.Y, q.Y);
            // Row centres lie at half-integers and vertices at integers, so a centre never passes
            // exactly through a vertex.
            if (yc < y0 || yc >= y1) continue;
            double x = p.X + (yc - p.Y) * double(q.X - p.X) / double(q.Y - p.Y);
            // Dir is +1 for an edge running down (y increasing) and -1 for one running up; only
            // the winding rule uses it.
            cross.push_back({x, q.Y > p.Y ? 1 : -1});
        }
        std::sort(cross.begin(), cross.end(), [](const Cross& l, const Cross& r) { return l.X < r.X; });
        row.clear();
        if (mode == TPolyFillMode::pfAlternate) {
            // Alternate fill pairs the sorted crossings: pixels lie inside between the first and
            // second, the third and fourth, and so on.
            for (size_t k = 0; k + 1 < cross.size(); k += 2) row.push_back(CentreSpan(cross[k].X, cross[k + 1].X));
        } else {
            int winding = 0;
            double start = 0;
            for (const Cross& c : cross) {
                int before = winding;
                winding += c.Dir;
                // A span opens where the winding count leaves zero and closes where it returns to
                // zero, so overlapping loops that run the same way fill as one.
                if (before == 0 && winding != 0) start = c.X;
                else if (before != 0 && winding == 0) row.push_back(CentreSpan(start, c.X));
            }
        }
        // Empty rows are passed as well; AddRows drops them, and the next row that has spans then
        // starts a new band.
        builder.AddRow(y, row.data(), row.size());
    }
    return builder.Finish();
}

}  // namespace qva
