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

// The colour cube cut into 32 x 32 x 32 cells of 8 x 8 x 8 colours, cell
// (r / 8, g / 8, b / 8) at (r / 8) * 1024 + (g / 8) * 32 + b / 8. A cell holds the
// palette index that NearestVgaIndex gives every colour in it (below kVgaFirstMixed),
// or where they differ a mixed cell's code: VgaMixedContenders(code) has a bit for
// every index that may be nearest to a colour of the cell, two at least; no other is
// nearest to any. Built once, on the first call.
inline constexpr int kVgaCellsPerAxis = 32;
inline constexpr std::uint8_t kVgaFirstMixed = 16;
using VgaCellTable =
    std::array<std::uint8_t, std::size_t{kVgaCellsPerAxis} * kVgaCellsPerAxis * kVgaCellsPerAxis>;
const VgaCellTable& VgaCells();
std::uint16_t VgaMixedContenders(std::uint8_t code);

inline std::size_t VgaCellOf(std::uint32_t rgb) {
  return ((rgb >> 9) & 0x7C00u) | ((rgb >> 6) & 0x3E0u) | ((rgb >> 3) & 0x1Fu);
}

// Maps many pixels to palette indices. Most colours lie in a cell that one palette
// colour holds whole, which settles them with one lookup. The rest lie where regions
// meet; real pictures hold few distinct ones there, so a small direct-mapped cache in
// front of the 16 distance tests makes such a pixel cost a lookup too. One converter
// per pass; not shared between threads.
class VgaConverter {
 public:
  VgaConverter();
  int IndexOf(std::uint32_t rgb) {
    rgb &= 0xffffffu;
    const std::uint8_t settled = cells_[VgaCellOf(rgb)];
    if (settled < kVgaFirstMixed) {
      return settled;
    }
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
  const std::uint8_t* cells_;
  std::array<Entry, std::size_t{1} << kCacheBits> cache_;
};

}  // namespace morvane::core
