#include "platform/core/palette.h"

#include <algorithm>
#include <bit>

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

namespace {

// Index of the colour nearest to rgb among those of the set (bit i for index i), by the
// same distance and tie rule as NearestVgaIndex.
int NearestAmong(std::uint32_t rgb, std::uint16_t set) {
  int best = 0;
  int bestDistance = 1 << 30;
  // In ascending order of index, so that ties go to the lower one.
  for (unsigned rest = set; rest != 0; rest &= rest - 1) {
    const int i = std::countr_zero(rest);
    const std::uint32_t c = kVgaPalette[static_cast<std::size_t>(i)];
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int delta =
          static_cast<int>((rgb >> shift) & 0xffu) - static_cast<int>((c >> shift) & 0xffu);
      d += delta * delta;
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

struct CellTables {
  std::array<std::uint8_t, kVgaCellCount> nearest{};
  std::array<std::uint16_t, kVgaCellCount> candidates{};
};

const CellTables& Cells() {
  static const CellTables tables = [] {
    CellTables t;
    // An index may be nearest somewhere in a cell only when its distance to the cell is
    // not more than another's to the cell's farthest colour. Both distances add up over
    // the channels, from the squares of each channel's nearest and farthest gaps
    // between the index's colour and the cell's 8 values on that channel.
    constexpr std::size_t kColours = kVgaPalette.size();
    using Gaps = std::array<std::array<int, kColours>, 32>;  // [cell on the channel][index]
    std::array<Gaps, 3> nearGap{}, farGap{};
    for (std::size_t channel = 0; channel < 3; ++channel) {
      for (int cell = 0; cell < 32; ++cell) {
        const int lo = cell * 8, hi = lo + 7;
        for (std::size_t i = 0; i < kColours; ++i) {
          const int v = static_cast<int>((kVgaPalette[i] >> (16 - 8 * channel)) & 0xffu);
          const int near = v < lo ? lo - v : v > hi ? v - hi : 0;
          const int far = std::max(v - lo, hi - v);
          nearGap[channel][static_cast<std::size_t>(cell)][i] = near * near;
          farGap[channel][static_cast<std::size_t>(cell)][i] = far * far;
        }
      }
    }
    for (std::uint32_t c = 0; c < kVgaCellCount; ++c) {
      const std::size_t r = (c >> 10) & 31u, g = (c >> 5) & 31u, b = c & 31u;
      std::array<int, kColours> toCell{};
      int leastToFarthest = 1 << 30;
      for (std::size_t i = 0; i < kColours; ++i) {
        toCell[i] = nearGap[0][r][i] + nearGap[1][g][i] + nearGap[2][b][i];
        leastToFarthest = std::min(leastToFarthest, farGap[0][r][i] + farGap[1][g][i] + farGap[2][b][i]);
      }
      std::uint16_t set = 0;
      for (std::size_t i = 0; i < kColours; ++i) {
        set = static_cast<std::uint16_t>(set | (toCell[i] <= leastToFarthest ? 1u << i : 0u));
      }
      // The cell's lowest colour; it spans 8 values on each channel.
      const auto low = static_cast<std::uint32_t>((r << 19) | (g << 11) | (b << 3));
      // The eight corners, each nearest to one of the set: where they agree, the
      // whole cell lies in that index's region.
      const int first = NearestAmong(low, set);
      bool agree = true;
      for (std::uint32_t k = 1; k < 8 && agree && !std::has_single_bit(set); ++k) {
        const std::uint32_t corner = low + ((k & 4u) != 0 ? 0x70000u : 0) +
                                     ((k & 2u) != 0 ? 0x700u : 0) + ((k & 1u) != 0 ? 0x7u : 0);
        agree = NearestAmong(corner, set) == first;
      }
      t.nearest[c] = agree ? static_cast<std::uint8_t>(first) : kMixedCell;
      t.candidates[c] = agree ? static_cast<std::uint16_t>(1u << first) : set;
    }
    return t;
  }();
  return tables;
}

}  // namespace

const std::array<std::uint8_t, kVgaCellCount>& VgaCells() { return Cells().nearest; }

const std::array<std::uint16_t, kVgaCellCount>& VgaCellCandidates() { return Cells().candidates; }

VgaConverter::VgaConverter() : cells_(VgaCells()) {
  // An entry that no masked colour can equal, so the first lookup of every slot misses.
  cache_.fill(Entry{0xffffffffu, 0});
}

}  // namespace morvane::core
