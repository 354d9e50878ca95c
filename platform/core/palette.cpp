#include "platform/core/palette.h"

#include <algorithm>

namespace morvane::core {

int NearestVgaIndex(std::uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xff);
  const int g = static_cast<int>((rgb >> 8) & 0xff);
  const int b = static_cast<int>(rgb & 0xff);
  const std::uint32_t* palette = kVgaPalette.data();
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < static_cast<int>(kVgaPalette.size()); ++i) {
    const std::uint32_t c = palette[i];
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

using Cells = std::array<std::uint8_t, std::size_t{kVgaCellsPerAxis} * kVgaCellsPerAxis * kVgaCellsPerAxis>;

constexpr int kCellSide = 256 / kVgaCellsPerAxis;

// Settles the cells of the box of n x n x n cells from cell (r, g, b). The colours
// that NearestVgaIndex sends to one index form a convex region: each is nearer to its
// colour than to every other (strictly so to a lower index, for the ties), and each
// such condition is linear in the colour, so the region is an intersection of
// half-spaces. A box whose eight corners lie in one region therefore lies in it whole,
// every colour inside included; any other box is halved down to single cells, and a
// cell whose corners differ stays mixed.
void SettleBox(Cells& cells, int r, int g, int b, int n) {
  const int lo[3] = {r * kCellSide, g * kCellSide, b * kCellSide};
  const int span = n * kCellSide - 1;
  const auto corner = [&lo, span](int k) {
    const auto at = [&](int axis) { return static_cast<std::uint32_t>(lo[axis] + ((k >> axis) & 1) * span); };
    return (at(0) << 16) | (at(1) << 8) | at(2);
  };
  const int first = NearestVgaIndex(corner(0));
  bool whole = true;
  for (int k = 1; k < 8 && whole; ++k) {
    whole = NearestVgaIndex(corner(k)) == first;
  }
  if (whole || n == 1) {
    const auto value = whole ? static_cast<std::uint8_t>(first) : kVgaMixedCell;
    for (int i = r; i < r + n; ++i) {
      for (int j = g; j < g + n; ++j) {
        const auto start = static_cast<std::size_t>((i * kVgaCellsPerAxis + j) * kVgaCellsPerAxis + b);
        std::fill_n(cells.begin() + static_cast<std::ptrdiff_t>(start), n, value);
      }
    }
    return;
  }
  const int half = n / 2;
  for (int k = 0; k < 8; ++k) {
    SettleBox(cells, r + (k & 1) * half, g + ((k >> 1) & 1) * half, b + ((k >> 2) & 1) * half, half);
  }
}

}  // namespace

const Cells& VgaCells() {
  static const Cells cells = [] {
    Cells built{};
    SettleBox(built, 0, 0, 0, kVgaCellsPerAxis);
    return built;
  }();
  return cells;
}

VgaConverter::VgaConverter() : cells_(VgaCells().data()) {
  // An entry that no masked colour can equal, so the first lookup of every slot misses.
  cache_.fill(Entry{0xffffffffu, 0});
}

}  // namespace morvane::core
