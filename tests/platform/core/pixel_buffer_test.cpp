#include "platform/core/pixel_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace morvane::core {
namespace {

// A picture built row by row holds each row where it was added, and the pixels a reader
// wrote through UpTo stay put as the picture grows.
TEST(RowByRowImageTest, RowsLandWhereTheyAreAddedAndStay) {
  RowByRowImage rows(3, 2);
  EXPECT_FALSE(rows.Whole());
  const std::vector<std::uint32_t> top = {1, 2, 3}, bottom = {4, 5, 6}, extra = {7, 8, 9};
  rows.AddRow(top.data());
  EXPECT_FALSE(rows.Whole());
  rows.AddRow(bottom.data());
  rows.AddRow(extra.data());  // past the last row: nothing
  EXPECT_TRUE(rows.Whole());
  const RgbImage image = rows.Take();
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));

  RowByRowImage grown(4, 3);
  std::uint32_t* pixels = grown.UpTo(2);  // room for the first row
  pixels[0] = 10;
  pixels[3] = 13;
  EXPECT_FALSE(grown.Whole());
  pixels = grown.UpTo(9);  // and the next two, rounded up to whole rows
  EXPECT_TRUE(grown.Whole());
  pixels[11] = 21;
  const RgbImage whole = grown.Take();
  ASSERT_EQ(whole.pixels.size(), 12u);
  EXPECT_EQ(whole.at(0, 0), 10u);
  EXPECT_EQ(whole.at(3, 0), 13u);
  EXPECT_EQ(whole.at(3, 2), 21u);
}

}  // namespace
}  // namespace morvane::core
