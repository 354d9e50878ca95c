#include "platform/core/palette.h"

#include <algorithm>
#include <vector>

namespace morvane::core {

int NearestVgaIndex(std::uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xff);
  const int g = static_cast<int>((rgb >> 8) & 0xff);
  const int b = static_cast<int>(rgb & 0xff);
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < static_cast<int>(kVgaPalette.size()); ++i) {
    const std::uint32_t c = kVgaPalette[static_cast<std::size_t>(i)];
    const int dr = r - static_cast<int>((c >> 16) & 0xff);
    const int dg = g - static_cast<int>((c >> 8) & 0xff);
    const int db = b - static_cast<int>(c & 0xff);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

const std::array<std::uint8_t, kVgaCellCount>& VgaCells() {
  static const std::array<std::uint8_t, kVgaCellCount> cells = [] {
    // The nearest index at both ends of each cell's span on every channel: 0 and 7,
    // 8 and 15, ..., 248 and 255.
    constexpr int kEnds = 64;
    const auto end = [](int e) { return static_cast<std::uint32_t>(e / 2 * 8 + e % 2 * 7); };
    std::vector<std::uint8_t> corner(std::size_t{kEnds} * kEnds * kEnds);
    for (int r = 0; r < kEnds; ++r) {
      for (int g = 0; g < kEnds; ++g) {
        for (int b = 0; b < kEnds; ++b) {
          corner[(std::size_t(r) * kEnds + std::size_t(g)) * kEnds + std::size_t(b)] =
              static_cast<std::uint8_t>(NearestVgaIndex((end(r) << 16) | (end(g) << 8) | end(b)));
        }
      }
    }
    std::array<std::uint8_t, kVgaCellCount> table{};
    for (std::uint32_t c = 0; c < kVgaCellCount; ++c) {
      const std::size_t r = (c >> 10) & 31u, g = (c >> 5) & 31u, b = c & 31u;
      const std::uint8_t first = corner[((2 * r) * kEnds + 2 * g) * kEnds + 2 * b];
      bool agree = true;
      for (std::size_t k = 1; k < 8 && agree; ++k) {
        agree =
            corner[((2 * r + (k >> 2)) * kEnds + 2 * g + ((k >> 1) & 1u)) * kEnds + 2 * b + (k & 1u)] ==
            first;
      }
      table[c] = agree ? first : kMixedCell;
    }
    return table;
  }();
  return cells;
}

const std::array<std::uint16_t, kVgaCellCount>& VgaCellCandidates() {
  static const std::array<std::uint16_t, kVgaCellCount> candidates = [] {
    std::array<std::uint16_t, kVgaCellCount> table{};
    for (std::uint32_t c = 0; c < kVgaCellCount; ++c) {
      const int low[3] = {static_cast<int>((c >> 10) & 31u) * 8, static_cast<int>((c >> 5) & 31u) * 8,
                          static_cast<int>(c & 31u) * 8};
      // The squared distances from each palette colour to the nearest and to the
      // farthest colour of the cell, channel by channel.
      std::array<int, kVgaPalette.size()> nearest{};
      int closestFarthest = 1 << 30;
      for (std::size_t i = 0; i < kVgaPalette.size(); ++i) {
        int farthest = 0;
        for (int channel = 0; channel < 3; ++channel) {
          const int v = static_cast<int>((kVgaPalette[i] >> (16 - 8 * channel)) & 0xffu);
          const int lo = low[channel], hi = low[channel] + 7;
          const int near = v < lo ? lo - v : v > hi ? v - hi : 0;
          const int far = std::max(v - lo, hi - v);
          nearest[i] += near * near;
          farthest += far * far;
        }
        closestFarthest = std::min(closestFarthest, farthest);
      }
      const std::uint8_t settled = VgaCells()[c];
      for (std::size_t i = 0; i < kVgaPalette.size(); ++i) {
        if (settled == kMixedCell ? nearest[i] <= closestFarthest : i == settled) {
          table[c] = static_cast<std::uint16_t>(table[c] | (1u << i));
        }
      }
    }
    return table;
  }();
  return candidates;
}

VgaConverter::VgaConverter() : cells_(VgaCells()) {
  // An entry that no masked colour can equal, so the first lookup of every slot misses.
  cache_.fill(Entry{0xffffffffu, 0});
}

}  // namespace morvane::core
