#include "platform/core/palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/nearest_colours.h"

namespace morvane::core {
namespace {

// Every one of the 2^24 colours: what the cells settle, the indices a cell may hold and
// what the converter answers all agree with the 16 distance tests. A cell at a time, so
// that each cell's entries are read once.
TEST(VgaCellsTest, EveryColourAgreesWithTheSixteenTests) {
  const auto& cells = VgaCells();
  const auto& candidates = VgaCellCandidates();
  std::uint64_t wrongCorners = 0;
  const std::vector<std::uint8_t> nearestOf = testing::NearestOfEveryColour(wrongCorners);
  EXPECT_EQ(wrongCorners, 0u);
  VgaConverter converter;
  std::uint64_t wrongCells = 0, missingCandidates = 0, wrongAnswers = 0;
  for (std::uint32_t cell = 0; cell < kVgaCellCount; ++cell) {
    const int settled = cells[cell] == kMixedCell ? -1 : cells[cell];
    const std::uint32_t mayBe = candidates[cell];
    // The cell's lowest colour; it spans 8 values on each channel.
    const std::uint32_t low = ((cell >> 10) << 19) | (((cell >> 5) & 31u) << 11) | ((cell & 31u) << 3);
    for (std::uint32_t k = 0; k < 512; ++k) {
      const std::uint32_t rgb = low + ((k >> 6) << 16) + (((k >> 3) & 7u) << 8) + (k & 7u);
      const int nearest = nearestOf[rgb];
      if (settled >= 0 && settled != nearest) {
        if (++wrongCells == 1) ADD_FAILURE() << std::hex << "cell of " << rgb << " says " << settled;
      }
      if (((mayBe >> nearest) & 1u) == 0) {
        if (++missingCandidates == 1)
          ADD_FAILURE() << std::hex << "cell of " << rgb << " lacks " << nearest;
      }
      // The top byte is no part of the colour.
      if (converter.IndexOf(rgb | (rgb << 24)) != nearest) {
        if (++wrongAnswers == 1) ADD_FAILURE() << std::hex << "converter on " << rgb;
      }
    }
  }
  EXPECT_EQ(wrongCells, 0u);
  EXPECT_EQ(missingCandidates, 0u);
  EXPECT_EQ(wrongAnswers, 0u);
  // The cells are worth a lookup only where most of them settle their colours.
  std::size_t mixed = 0;
  for (const std::uint8_t cell : cells) mixed += cell == kMixedCell ? 1 : 0;
  EXPECT_LT(mixed, kVgaCellCount / 5);
}

TEST(VgaConverterTest, BreaksTiesLowAndIgnoresTheTopByte) {
  struct Row {
    const char* label;
    std::uint32_t rgb;
    int index;
  };
  const Row rows[] = {
      {"black and maroon tie: black", 0x400000, 0},
      {"eight colours tie: black, the first", 0x404040, 0},
      {"silver and grey tie: silver, the lower index", 0xA0A0A0, 7},
      {"just nearer silver than white", 0xDFDFDF, 7},
      {"just nearer white than silver", 0xE0E0E0, 15},
      {"green and teal tie: green", 0x008040, 2},
      {"a set top byte is ignored", 0xFF400000, 0},
      {"a set top byte on a near white", 0x80E0E0E0, 15},
      {"a palette colour is its own", 0x008080, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    VgaConverter converter;
    EXPECT_EQ(NearestVgaIndex(row.rgb), row.index);
    EXPECT_EQ(converter.IndexOf(row.rgb), row.index);
    EXPECT_EQ(converter.IndexOf(row.rgb), row.index);  // again, as the cache or a cell holds it
  }
}

}  // namespace
}  // namespace morvane::core
