#include "platform/core/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace morvane::core {
namespace {

constexpr int kSide = 256 / kVgaCellsPerAxis;

// The palette's channels, red first.
struct Channels {
  int of[16][3];
  Channels() {
    for (int i = 0; i < 16; ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        of[i][axis] =
            static_cast<int>((kVgaPalette[static_cast<std::size_t>(i)] >> (16 - 8 * axis)) & 0xFFu);
      }
    }
  }
};
const Channels kChannels;

// The palette indices, in order, that can be nearest to some colour of the cell whose
// lowest corner is lo: one whose least squared distance to the cell exceeds another's
// greatest is farther from every colour in it, so it never wins, not even a tie. The
// 16 tests over these alone answer as over all 16, and mostly there is one.
struct Contenders {
  int index[16];
  int count = 0;
};

Contenders ContendersFor(const int (&lo)[3]) {
  int least[16], most[16];
  for (int i = 0; i < 16; ++i) {
    least[i] = most[i] = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const int c = kChannels.of[i][axis];
      const int nearest = std::clamp(c, lo[axis], lo[axis] + kSide - 1);
      const int farthest = std::max(c - lo[axis], lo[axis] + kSide - 1 - c);
      least[i] += (nearest - c) * (nearest - c);
      most[i] += farthest * farthest;
    }
  }
  const int bound = *std::min_element(most, most + 16);
  Contenders contenders;
  for (int i = 0; i < 16; ++i) {
    if (least[i] <= bound) contenders.index[contenders.count++] = i;
  }
  return contenders;
}

Contenders AllSixteen() {
  Contenders all;
  for (int i = 0; i < 16; ++i) all.index[all.count++] = i;
  return all;
}

// The 16 tests' answer: the least squared distance, ties to the lower index.
int Nearest(const int (&rgb)[3], const Contenders& among) {
  int best = -1, bestDistance = 0;
  for (int k = 0; k < among.count; ++k) {
    const int* c = kChannels.of[among.index[k]];
    const int d = (rgb[0] - c[0]) * (rgb[0] - c[0]) + (rgb[1] - c[1]) * (rgb[1] - c[1]) +
                  (rgb[2] - c[2]) * (rgb[2] - c[2]);
    if (best < 0 || d < bestDistance) {
      best = among.index[k];
      bestDistance = d;
    }
  }
  return best;
}

// Every colour, a cell at a time: a settled cell's index is the 16 tests' answer for
// each of its 512 colours; a mixed cell holds two answers at least, each among the
// contenders it names; and the converter (cells, cache and tests together) gives the
// 16 tests' answer for every colour.
TEST(VgaCellsTest, AgreeWithTheSixteenTestsForEveryColour) {
  const auto& cells = VgaCells();
  const Contenders all = AllSixteen();
  VgaConverter converter;
  int settled = 0, wrongCells = 0, mixedButOne = 0, wrongConverter = 0, wrongContenders = 0;
  std::uint32_t firstWrong = 0xFFFFFFFF;
  for (std::uint32_t cell = 0; cell < cells.size(); ++cell) {
    const int lo[3] = {static_cast<int>(cell >> 10) * kSide, static_cast<int>((cell >> 5) & 31) * kSide,
                       static_cast<int>(cell & 31) * kSide};
    const int claimed = cells[cell] >= kVgaFirstMixed ? -1 : cells[cell];
    const std::uint16_t mayBe = claimed >= 0 ? 0 : VgaMixedContenders(cells[cell]);
    settled += claimed >= 0 ? 1 : 0;
    const Contenders contenders = ContendersFor(lo);
    // The shortcut checked against all 16 tests and NearestVgaIndex at the cell's corners.
    for (int k = 0; k < 8; ++k) {
      const int corner[3] = {lo[0] + (k & 1) * (kSide - 1), lo[1] + ((k >> 1) & 1) * (kSide - 1),
                             lo[2] + ((k >> 2) & 1) * (kSide - 1)};
      const auto rgb = static_cast<std::uint32_t>((corner[0] << 16) | (corner[1] << 8) | corner[2]);
      const int index = Nearest(corner, all);
      wrongContenders += Nearest(corner, contenders) != index || NearestVgaIndex(rgb) != index ? 1 : 0;
    }
    const int sole = contenders.count == 1 ? contenders.index[0] : -1;
    int firstIndex = -1;
    bool differ = false;
    int rgb[3];
    for (rgb[0] = lo[0]; rgb[0] < lo[0] + kSide; ++rgb[0]) {
      for (rgb[1] = lo[1]; rgb[1] < lo[1] + kSide; ++rgb[1]) {
        for (rgb[2] = lo[2]; rgb[2] < lo[2] + kSide; ++rgb[2]) {
          const int index = sole >= 0 ? sole : Nearest(rgb, contenders);
          firstIndex = firstIndex < 0 ? index : firstIndex;
          differ = differ || index != firstIndex;
          const auto packed = static_cast<std::uint32_t>((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
          const bool cellWrong = claimed >= 0 ? index != claimed : ((mayBe >> index) & 1) == 0;
          const bool converterWrong = converter.IndexOf(packed) != index;
          wrongCells += cellWrong ? 1 : 0;
          wrongConverter += converterWrong ? 1 : 0;
          if ((cellWrong || converterWrong) && firstWrong == 0xFFFFFFFF) firstWrong = packed;
        }
      }
    }
    mixedButOne += claimed < 0 && !differ ? 1 : 0;
  }
  EXPECT_EQ(wrongContenders, 0);
  EXPECT_EQ(wrongCells, 0) << "first wrong colour " << std::hex << firstWrong;
  EXPECT_EQ(wrongConverter, 0) << "first wrong colour " << std::hex << firstWrong;
  // A cell left mixed though one index holds it costs only time, but a table that
  // settles few cells saves none.
  EXPECT_EQ(mixedButOne, 0);
  EXPECT_GT(settled, static_cast<int>(cells.size()) * 3 / 4);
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
