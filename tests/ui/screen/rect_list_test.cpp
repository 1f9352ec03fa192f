// Lists of disjoint rectangles that the screen collects its changed areas in.
#include "ui/screen/rect_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace qva;

TEST(RectList, StaysDisjointAndMergesNeighbours) {
    std::vector<TRect> list;
    AddDisjointRect(list, Rect(0, 0, 10, 10));
    AddDisjointRect(list, Rect(5, 5, 15, 15));
    AddDisjointRect(list, Rect(2, 2, 4, 4));  // already covered
    int area = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        area += list[i].Width() * list[i].Height();
        for (size_t j = i + 1; j < list.size(); ++j) EXPECT_TRUE(list[i].Intersect(list[j]).IsEmpty());
    }
    EXPECT_EQ(area, 100 + 100 - 25);
    list.clear();
    AddDisjointRect(list, Rect(0, 0, 10, 10));
    AddDisjointRect(list, Rect(10, 0, 20, 10));
    EXPECT_EQ(list, (std::vector<TRect>{Rect(0, 0, 20, 10)}));
    // Past the limit the list collapses, and nothing added is lost.
    for (int i = 0; i < 10; ++i) AddDisjointRect(list, Bounds(30 + 3 * i, 30 + i, 1, 1), 4);
    EXPECT_LE(list.size(), 4u);
    for (int i = 0; i < 10; ++i) {
        TPoint p{30 + 3 * i, 30 + i};
        EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const TRect& r) { return r.Contains(p); })) << i;
    }
}
