// Rectangle-list arithmetic for the screen's dirty areas and occlusion.
#pragma once

#include "platform/geometry.h"

#include <vector>

namespace qva {

// Appends the parts of `r` outside `cut` (at most four disjoint rectangles) to `out`.
void SubtractRect(const TRect& r, const TRect& cut, std::vector<TRect>& out);

// Adds `r` to a list of disjoint rectangles, keeping them disjoint: only the parts not yet listed
// are appended, and a part that continues a listed rectangle exactly is merged into it. Past
// `limit` rectangles the list collapses into its bounding box.
void AddDisjointRect(std::vector<TRect>& list, const TRect& r, size_t limit = 64);

}  // namespace qva
