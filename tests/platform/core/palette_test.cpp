#include "platform/core/palette.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace morvane::core {
namespace {

// Every one of the 2^24 colours: what the cells settle, the indices a cell may hold and
// what the converter answers all agree with the 16 distance tests.
TEST(VgaCellsTest, EveryColourAgreesWithTheSixteenTests) {
  const auto& cells = VgaCells();
  const auto& candidates = VgaCellCandidates();
  VgaConverter converter;
  std::uint64_t wrongCells = 0, missingCandidates = 0, wrongAnswers = 0;
  for (std::uint32_t rgb = 0; rgb < (1u << 24); ++rgb) {
    const int nearest = NearestVgaIndex(rgb);
    const std::uint32_t cell = VgaCellOf(rgb);
    if (cells[cell] != kMixedCell && cells[cell] != nearest) {
      if (++wrongCells == 1)
        ADD_FAILURE() << std::hex << "cell of " << rgb << " says " << int{cells[cell]};
    }
    if (((candidates[cell] >> nearest) & 1u) == 0) {
      if (++missingCandidates == 1)
        ADD_FAILURE() << std::hex << "cell of " << rgb << " lacks " << nearest;
    }
    // The top byte is no part of the colour.
    if (converter.IndexOf(rgb | (rgb << 24)) != nearest) {
      if (++wrongAnswers == 1) ADD_FAILURE() << std::hex << "converter on " << rgb;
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
