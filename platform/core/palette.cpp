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

using Cells = VgaCellTable;

constexpr int kCellSide = 256 / kVgaCellsPerAxis;

int Channel(int index, int axis) {
  return static_cast<int>((kVgaPalette[static_cast<std::size_t>(index)] >> (16 - 8 * axis)) & 0xFFu);
}

// Palette indices in ascending order.
struct Indices {
  std::array<std::uint8_t, 16> index{};
  int count = 0;
};

// Of the indices given, those that can be nearest to some colour of the box from lo
// with sides `side` long: one whose least squared distance to the box exceeds another's
// greatest is farther from every colour in it, so it never wins, not even a tie. The
// 16 tests over these alone answer as over all 16, in the box and in any box inside it.
Indices Contenders(const Indices& among, const int (&lo)[3], int side) {
  std::array<int, 16> least{}, most{};
  int bound = 1 << 30;
  for (int k = 0; k < among.count; ++k) {
    const int i = among.index[static_cast<std::size_t>(k)];
    for (int axis = 0; axis < 3; ++axis) {
      const int c = Channel(i, axis);
      const int nearest = std::clamp(c, lo[axis], lo[axis] + side - 1);
      const int farthest = std::max(c - lo[axis], lo[axis] + side - 1 - c);
      least[static_cast<std::size_t>(k)] += (nearest - c) * (nearest - c);
      most[static_cast<std::size_t>(k)] += farthest * farthest;
    }
    bound = std::min(bound, most[static_cast<std::size_t>(k)]);
  }
  Indices kept;
  for (int k = 0; k < among.count; ++k) {
    if (least[static_cast<std::size_t>(k)] <= bound) {
      kept.index[static_cast<std::size_t>(kept.count++)] = among.index[static_cast<std::size_t>(k)];
    }
  }
  return kept;
}

// NearestVgaIndex's answer, by the distance tests of the contenders only.
int NearestAmong(const Indices& contenders, const int (&rgb)[3]) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int k = 0; k < contenders.count; ++k) {
    const int i = contenders.index[static_cast<std::size_t>(k)];
    int d = 0;
    for (int axis = 0; axis < 3; ++axis) {
      d += (rgb[axis] - Channel(i, axis)) * (rgb[axis] - Channel(i, axis));
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// The sets of contenders of the mixed cells, each once, by code less kVgaFirstMixed.
// A few dozen sets occur; were there ever more than the codes, the last would stand
// for all 16.
struct MixedSets {
  std::array<std::uint16_t, 256 - kVgaFirstMixed> contenders{};
  int count = 0;
  std::uint8_t CodeOf(const Indices& set) {
    std::uint16_t bits = 0;
    for (int k = 0; k < set.count; ++k) {
      bits = static_cast<std::uint16_t>(bits | (1u << set.index[static_cast<std::size_t>(k)]));
    }
    int code = 0;
    while (code < count && contenders[static_cast<std::size_t>(code)] != bits) {
      ++code;
    }
    if (code == count) {
      if (count == static_cast<int>(contenders.size()) - 1) {
        contenders[static_cast<std::size_t>(count)] = 0xFFFF;
        return static_cast<std::uint8_t>(kVgaFirstMixed + count);
      }
      contenders[static_cast<std::size_t>(count++)] = bits;
    }
    return static_cast<std::uint8_t>(kVgaFirstMixed + code);
  }
};

MixedSets& TheMixedSets() {
  static MixedSets sets;
  return sets;
}

// Settles the cells of the box of n x n x n cells from cell (r, g, b). The colours
// that NearestVgaIndex sends to one index form a convex region: each is nearer to its
// colour than to every other (strictly so to a lower index, for the ties), and each
// such condition is linear in the colour, so the region is an intersection of
// half-spaces. A box whose eight corners lie in one region therefore lies in it whole,
// every colour inside included; so does a box with one contender. Any other box is
// halved down to single cells, and a cell whose corners differ stays mixed, with the
// code of its contenders.
void SettleBox(Cells& cells, MixedSets& mixed, const Indices& among, int r, int g, int b, int n) {
  const int lo[3] = {r * kCellSide, g * kCellSide, b * kCellSide};
  const int span = n * kCellSide - 1;
  const Indices contenders = Contenders(among, lo, span + 1);
  const auto cornerIndex = [&](int k) {
    const int corner[3] = {lo[0] + (k & 1) * span, lo[1] + ((k >> 1) & 1) * span,
                           lo[2] + ((k >> 2) & 1) * span};
    return NearestAmong(contenders, corner);
  };
  const int first = contenders.count == 1 ? contenders.index[0] : cornerIndex(0);
  bool whole = true;
  for (int k = 1; k < 8 && whole && contenders.count > 1; ++k) {
    whole = cornerIndex(k) == first;
  }
  if (whole || n == 1) {
    const auto value = whole ? static_cast<std::uint8_t>(first) : mixed.CodeOf(contenders);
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
    SettleBox(cells, mixed, contenders, r + (k & 1) * half, g + ((k >> 1) & 1) * half,
              b + ((k >> 2) & 1) * half, half);
  }
}

}  // namespace

const Cells& VgaCells() {
  static const Cells cells = [] {
    Cells built{};
    Indices all;
    for (std::size_t i = 0; i < kVgaPalette.size(); ++i) {
      all.index[static_cast<std::size_t>(all.count++)] = static_cast<std::uint8_t>(i);
    }
    SettleBox(built, TheMixedSets(), all, 0, 0, 0, kVgaCellsPerAxis);
    return built;
  }();
  return cells;
}

std::uint16_t VgaMixedContenders(std::uint8_t code) {
  VgaCells();
  return code < kVgaFirstMixed
             ? std::uint16_t{0}
             : TheMixedSets().contenders[static_cast<std::size_t>(code - kVgaFirstMixed)];
}

VgaConverter::VgaConverter() : cells_(VgaCells().data()) {
  // An entry that no masked colour can equal, so the first lookup of every slot misses.
  cache_.fill(Entry{0xffffffffu, 0});
}

}  // namespace morvane::core
