#pragma once

// The 16 distance tests' answer for every colour, made cheaply enough for a sanitizer
// build, where 2^24 times 16 tests one by one take ten seconds and more.

#include <cstdint>
#include <vector>

#include "platform/core/palette.h"

namespace morvane::testing {

// The nearest palette index (squared distance, ties to the lower index) of every colour
// 0xRRGGBB, at [rgb]. The colours are taken in cells of 8 x 8 x 8: a palette colour
// whose least squared distance to a cell exceeds another's greatest is farther than
// that one from every colour of the cell, so it wins nowhere there, not even a tie, and
// the tests of the others alone give the answer; mostly one is left, which then is the
// answer for the whole cell. At each cell's eight corners the answer is checked against
// core::NearestVgaIndex; wrongCorners counts where they differ.
inline std::vector<std::uint8_t> NearestOfEveryColour(std::uint64_t& wrongCorners) {
  int channel[16][3];
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) {
      channel[i][c] =
          static_cast<int>((core::kVgaPalette[static_cast<std::size_t>(i)] >> (16 - 8 * c)) & 0xFFu);
    }
  }
  std::vector<std::uint8_t> nearest(std::size_t{1} << 24);
  std::uint8_t* out = nearest.data();
  wrongCorners = 0;
  for (int cell = 0; cell < (1 << 15); ++cell) {
    const int lo[3] = {(cell >> 10) * 8, ((cell >> 5) & 31) * 8, (cell & 31) * 8};
    int least[16], most[16], bound = 1 << 30;
    for (int i = 0; i < 16; ++i) {
      least[i] = most[i] = 0;
      for (int c = 0; c < 3; ++c) {
        const int v = channel[i][c];
        const int nearGap = v < lo[c] ? lo[c] - v : v > lo[c] + 7 ? v - lo[c] - 7 : 0;
        const int farGap = v - lo[c] > lo[c] + 7 - v ? v - lo[c] : lo[c] + 7 - v;
        least[i] += nearGap * nearGap;
        most[i] += farGap * farGap;
      }
      bound = most[i] < bound ? most[i] : bound;
    }
    int kept[16], count = 0;
    for (int i = 0; i < 16; ++i) {
      if (least[i] <= bound) kept[count++] = i;
    }
    const auto answer = [&](int r, int g, int b) {
      int best = 0, bestDistance = 1 << 30;
      for (int k = 0; k < count; ++k) {
        const int* c = channel[kept[k]];
        const int d = (r - c[0]) * (r - c[0]) + (g - c[1]) * (g - c[1]) + (b - c[2]) * (b - c[2]);
        if (d < bestDistance) {
          bestDistance = d;
          best = kept[k];
        }
      }
      return best;
    };
    for (int r = lo[0]; r < lo[0] + 8; ++r) {
      for (int g = lo[1]; g < lo[1] + 8; ++g) {
        std::uint8_t* row = out + ((r << 16) | (g << 8) | lo[2]);
        for (int b = 0; b < 8; ++b) {
          row[b] = static_cast<std::uint8_t>(count == 1 ? kept[0] : answer(r, g, lo[2] + b));
        }
      }
    }
    for (int k = 0; k < 8; ++k) {
      const int r = lo[0] + 7 * (k & 1), g = lo[1] + 7 * ((k >> 1) & 1), b = lo[2] + 7 * ((k >> 2) & 1);
      const auto rgb = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
      wrongCorners += answer(r, g, b) != core::NearestVgaIndex(rgb) ? 1 : 0;
    }
  }
  return nearest;
}

}  // namespace morvane::testing
