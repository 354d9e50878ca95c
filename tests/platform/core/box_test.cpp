/*
 * Checks the box types' side arithmetic: Right and Bottom lie one past the last column and row, a
 * box without positive width or height is empty, and Holds compares sides inclusively, so a box
 * holds itself. A table covers the 32-bit Box, and a second test takes the 64-bit WideBox across
 * the whole int32 range.
 */
#include "platform/core/box.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace morvane::core {
namespace {

TEST(BoxTest, SidesEmptinessAndHolding) {
  // Boxes read as x, y, width, height: {2, 3, 4, 5} gives right 2 + 4 = 6 and bottom 3 + 5 = 8.
  const struct {
    const char* label;
    Box outer, inner;
    std::int32_t right, bottom;  // of outer
    bool empty, holds;
  } rows[] = {
      {"a box holds itself", {2, 3, 4, 5}, {2, 3, 4, 5}, 6, 8, false, true},
      {"one inside", {0, 0, 10, 10}, {2, 2, 3, 3}, 10, 10, false, true},
      {"one that reaches the right side", {0, 0, 10, 10}, {5, 5, 5, 5}, 10, 10, false, true},
      {"one a column past the right side", {0, 0, 10, 10}, {5, 5, 6, 5}, 10, 10, false, false},
      {"one a row past the bottom", {0, 0, 10, 10}, {5, 5, 5, 6}, 10, 10, false, false},
      {"one left of it", {0, 0, 10, 10}, {-1, 0, 2, 2}, 10, 10, false, false},
      {"one above it", {0, 0, 10, 10}, {0, -1, 2, 2}, 10, 10, false, false},
      {"no width", {4, 4, 0, 3}, {4, 4, 0, 3}, 4, 7, true, true},
      {"no height", {4, 4, 3, 0}, {4, 4, 1, 0}, 7, 4, true, true},
      {"a negative width", {4, 4, -2, 3}, {0, 0, 1, 1}, 2, 7, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.outer.Right(), row.right);
    EXPECT_EQ(row.outer.Bottom(), row.bottom);
    EXPECT_EQ(row.outer.Empty(), row.empty);
    EXPECT_EQ(row.outer.Holds(row.inner), row.holds);
  }
}

// A contour's box spans up to 2^32 columns: the wide box takes them whole.
TEST(BoxTest, AWideBoxTakesTheWholeRangeOfPoints) {
  const std::int64_t first = INT32_MIN, last = INT32_MAX;
  // The width INT32_MAX - INT32_MIN + 1 is 2^32, one more than an int32 can hold.
  const WideBox all{first, 0, last - first + 1, std::int64_t{last} + 1};
  EXPECT_EQ(all.width, std::int64_t{1} << 32);
  EXPECT_EQ(all.Right() - 1, last);
  EXPECT_FALSE(all.Empty());
  EXPECT_TRUE(all.Holds({first, 0, 1, 1}));
  EXPECT_TRUE(all.Holds({last, last, 1, 1}));
  EXPECT_FALSE(all.Holds({last, last, 2, 1}));
}

}  // namespace
}  // namespace morvane::core
