/*
 * Tests two splitters. SplitTrim refills a given list with trimmed pieces, and SplitString returns
 * a new list of untouched pieces.
 */
#include "runtime/split_strings.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitStrings, TrimmedAndUntrimmed) {
    TStringList list{"old"};
    // Only the given separator splits. The empty piece between two commas is kept, and ";;" stays
    // inside the last piece.
    SplitTrim("  a , b,,c ;; d  ", ",", list);
    EXPECT_EQ(list.ToVector(), (Lines{"a", "b", "", "c ;; d"}));
    SplitTrim(" x ;; y ", ";;", list);
    EXPECT_EQ(list.ToVector(), (Lines{"x", "y"}));
    SplitTrim("   ", ",", list);
    EXPECT_EQ(list.Count(), 0);

    EXPECT_EQ(SplitString(" a , b,", ",")->ToVector(), (Lines{" a ", " b", ""}));
    EXPECT_EQ(SplitString("abc", "")->ToVector(), (Lines{"abc"}));
    EXPECT_EQ(SplitString("", ",")->Count(), 0);
}

}  // namespace
}  // namespace qva
