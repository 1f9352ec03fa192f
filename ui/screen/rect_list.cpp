/*
 * Keeps lists of non-overlapping rectangles. SubtractRect splits a rectangle around a cut, and
 * AddDisjointRect uses it to add only the new parts of a rectangle, merging exact continuations
 * and collapsing the list past a limit.
 */
#include "ui/screen/rect_list.h"

namespace qva {

// For r (0,0,10,10) and cut (3,3,6,6) this gives top (0,0,10,3), left (0,3,3,6), right (6,3,10,6)
// and bottom (0,6,10,10); the sides span only the cut's rows, so the pieces never overlap.
void SubtractRect(const TRect& r, const TRect& cut, std::vector<TRect>& out) {
    TRect c = r.Intersect(cut);
    if (c.IsEmpty()) {
        if (!r.IsEmpty()) out.push_back(r);
        return;
    }
    if (r.Top < c.Top) out.push_back({r.Left, r.Top, r.Right, c.Top});
    if (r.Left < c.Left) out.push_back({r.Left, c.Top, c.Left, c.Bottom});
    if (c.Right < r.Right) out.push_back({c.Right, c.Top, r.Right, c.Bottom});
    if (c.Bottom < r.Bottom) out.push_back({r.Left, c.Bottom, r.Right, r.Bottom});
}

// Merges only two rectangles that share a whole edge, so the union covers exactly both and nothing
// more.
static bool TryMerge(TRect& a, const TRect& b) {
    if (a.Top == b.Top && a.Bottom == b.Bottom && (a.Right == b.Left || b.Right == a.Left)) {
        a = a.Union(b);
        return true;
    }
    if (a.Left == b.Left && a.Right == b.Right && (a.Bottom == b.Top || b.Bottom == a.Top)) {
        a = a.Union(b);
        return true;
    }
    return false;
}

// Each listed rectangle cuts the pieces in turn; when nothing is left, r was already covered and
// the list is unchanged.
void AddDisjointRect(std::vector<TRect>& list, const TRect& r, size_t limit) {
    if (r.IsEmpty()) return;
    std::vector<TRect> pieces{r}, next;
    for (const TRect& have : list) {
        next.clear();
        for (const TRect& p : pieces) SubtractRect(p, have, next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    for (const TRect& p : pieces) {
        bool merged = false;
        for (TRect& have : list)
            if (TryMerge(have, p)) {
                merged = true;
                break;
            }
        if (!merged) list.push_back(p);
    }
    if (list.size() > limit) {
        TRect all;
        for (const TRect& have : list) all = all.Union(have);
        list.assign(1, all);
    }
}

}  // namespace qva
