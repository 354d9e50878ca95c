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

}  // namespace
}  // namespace morvane::core
