#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace morvane::core {

// The standard 16 VGA colours as 0x00RRGGBB, in the order of a 16-colour DIB's table.
inline constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Index of the palette colour nearest to rgb (0x..RRGGBB; the top byte is ignored)
// by squared RGB distance; ties go to the lower index.
int NearestVgaIndex(std::uint32_t rgb);

// The colours split into 32 x 32 x 32 cells of 8 x 8 x 8 by the top five bits of each
// channel: VgaCellOf gives a colour's cell, VgaCells each cell's nearest palette index,
// or kMixedCell where the cell's colours have different ones. Each index's region (ties
// to the lower index) is an intersection of half-spaces, so convex: a cell whose eight
// corners agree lies wholly inside one region. Most cells do; a photo's colours are
// settled by one lookup instead of 16 distance tests. The tables are made once, on
// first use.
inline constexpr std::uint8_t kMixedCell = 0xFF;
inline constexpr std::size_t kVgaCellCount = std::size_t{1} << 15;
inline std::uint32_t VgaCellOf(std::uint32_t rgb) {
  return ((rgb >> 9) & 0x7C00u) | ((rgb >> 6) & 0x3E0u) | ((rgb >> 3) & 0x1Fu);
}
const std::array<std::uint8_t, kVgaCellCount>& VgaCells();

// For each cell, the palette indices that may be nearest to some colour of it (bit i
// for index i): those not farther from the cell than another index is from the cell's
// farthest colour; one bit for a settled cell. A mixed cell mostly has two or three,
// so whether a colour of it lies in one given index's region is mostly settled too:
// no, where that index is not among the cell's.
const std::array<std::uint16_t, kVgaCellCount>& VgaCellCandidates();

// Maps many pixels to palette indices: the cells first, then, for a colour of a mixed
// cell, a small direct-mapped cache in front of the 16 distance tests (real pictures
// hold few distinct colours). One converter per pass; not shared between threads.
class VgaConverter {
 public:
  VgaConverter();
  int IndexOf(std::uint32_t rgb) {
    rgb &= 0xffffffu;
    const std::uint8_t cell = cells_[VgaCellOf(rgb)];
    return cell != kMixedCell ? cell : IndexOfMixed(rgb);
  }
  // The same for a colour whose cell is mixed.
  int IndexOfMixed(std::uint32_t rgb) {
    rgb &= 0xffffffu;
    const std::uint32_t slot = (rgb * 2654435761u) >> (32 - kCacheBits);
    Entry& e = cache_[slot];
    if (e.rgb != rgb) {
      e.rgb = rgb;
      e.index = static_cast<std::uint8_t>(NearestVgaIndex(rgb));
    }
    return e.index;
  }

 private:
  static constexpr int kCacheBits = 12;
  struct Entry {
    std::uint32_t rgb;
    std::uint8_t index;
  };
  const std::array<std::uint8_t, kVgaCellCount>& cells_;
  std::array<Entry, std::size_t{1} << kCacheBits> cache_;
};

}  // namespace morvane::core
