#pragma once

#include <cstdint>

namespace morvane::core {

// A rectangle as a form's geometry holds it: left, top, width and height, in whatever
// unit its user keeps (pixels in the window layout, twips in the splitter, a map's
// points in the map's order), Coordinate wide enough for the widths it takes.
template <typename Coordinate>
struct BasicBox {
  Coordinate left = 0;
  Coordinate top = 0;
  Coordinate width = 0;
  Coordinate height = 0;

  // Just past the last column and row.
  Coordinate Right() const { return left + width; }
  Coordinate Bottom() const { return top + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  // Whether b lies within this box, sides included.
  bool Holds(const BasicBox& b) const {
    return left <= b.left && top <= b.top && b.Right() <= Right() && b.Bottom() <= Bottom();
  }
  bool operator==(const BasicBox&) const = default;
};

using Box = BasicBox<std::int32_t>;
// The box of 32-bit points, whose width may reach 2^32 (a map's contour from x
// -2^31 to 2^31 - 1).
using WideBox = BasicBox<std::int64_t>;

}  // namespace morvane::core
