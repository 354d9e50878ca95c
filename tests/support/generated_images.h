#pragma once

// The generated images the benchmarks trace, one function per family. The tests trace
// small ones of each family too, so they are deterministic: their own random draws from
// mt19937's raw numbers, which every standard library gives alike.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/pixel_buffer.h"

namespace morvane::testing {

inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kBlack = 0xFF000000u;

// A number in [lo, hi] from the generator's raw output.
inline int Draw(std::mt19937& rng, int lo, int hi) {
  return lo + static_cast<int>(rng() % static_cast<std::uint32_t>(hi - lo + 1));
}

// Discs and rings of radius 3 to 20 px, about 10 000 on 4096 x 4096 and as dense on
// other sizes.
inline core::RgbImage DiscsAndRings(int size) {
  core::RgbImage image(size, size, kWhite);
  std::mt19937 rng(1234);
  const int count = static_cast<int>(10000.0 * size / 4096.0 * size / 4096.0);
  for (int n = 0; n < count; ++n) {
    const int r = Draw(rng, 3, 20), cx = Draw(rng, 20, size - 21), cy = Draw(rng, 20, size - 21);
    const int hole = Draw(rng, 0, 2) == 0 ? r / 2 : -1;
    for (int y = cy - r; y <= cy + r; ++y) {
      for (int x = cx - r; x <= cx + r; ++x) {
        const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d <= r * r) image.at(x, y) = d <= hole * hole ? kWhite : kBlack;
      }
    }
  }
  return image;
}

// One figure shaped like a comb: teeth `tooth` pixels wide with gaps as wide hanging
// from a spine, so that its boundary is very long.
inline core::RgbImage Comb(int width, int height, int teeth, int tooth) {
  core::RgbImage image(width, height, kWhite);
  const int right = std::min(width - 4, 4 + 2 * tooth * teeth);
  for (int x = 4; x < right; ++x) {
    for (int y = 4; y < 8; ++y) image.at(x, y) = kBlack;
  }
  for (int t = 0; t < teeth; ++t) {
    const int x0 = 4 + 2 * tooth * t;
    for (int y = 8; y < height - 4; ++y) {
      for (int x = x0; x < x0 + tooth && x < width - 4; ++x) image.at(x, y) = kBlack;
    }
  }
  return image;
}

// Each pixel black with the given chance in percent.
inline core::RgbImage Noise(int size, int percent) {
  core::RgbImage image(size, size, kWhite);
  std::mt19937 rng(99);
  for (auto& px : image.pixels) px = Draw(rng, 0, 99) < percent ? kBlack : kWhite;
  return image;
}

// Black and white pixels alternating in both directions: every black pixel touches
// others only at its corners.
inline core::RgbImage Checkerboard(int size) {
  core::RgbImage image(size, size, kWhite);
  for (int y = 0; y < size; ++y) {
    for (int x = (y & 1); x < size; x += 2) image.at(x, y) = kBlack;
  }
  return image;
}

// Squares of 10 x 10 pixels, one every 16 pixels in both directions: many figures in a
// regular grid, (size / 16)^2 of them.
inline core::RgbImage SquareGrid(int size) {
  core::RgbImage image(size, size, kWhite);
  for (int top = 3; top + 10 <= size; top += 16) {
    for (int left = 3; left + 10 <= size; left += 16) {
      for (int y = top; y < top + 10; ++y)
        for (int x = left; x < left + 10; ++x) image.at(x, y) = kBlack;
    }
  }
  return image;
}

// One disc as large as the image allows: a single long, smooth boundary.
inline core::RgbImage HugeDisc(int size) {
  core::RgbImage image(size, size, kWhite);
  const std::int64_t c = size / 2, r = size / 2 - 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if ((x - c) * (x - c) + (y - c) * (y - c) <= r * r) image.at(x, y) = kBlack;
    }
  }
  return image;
}

// A square spiral of a 2-pixel line with 2-pixel gaps winding in to the centre: one
// figure whose boundary runs about as long as the image has pixels over two.
inline core::RgbImage Spiral(int size) {
  core::RgbImage image(size, size, kWhite);
  const auto bar = [&image](int x0, int y0, int x1, int y1) {  // inclusive corners
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) image.at(x, y) = kBlack;
  };
  int left = 2, top = 2, right = size - 3, bottom = size - 3;
  while (right - left >= 4 && bottom - top >= 4) {
    bar(left, top, right, top + 1);         // along the top
    bar(right - 1, top, right, bottom);     // down the right
    bar(left, bottom - 1, right, bottom);   // along the bottom
    bar(left, top + 4, left + 1, bottom);   // up the left, stopping short of the top
    bar(left, top + 4, left + 5, top + 5);  // and in to the next turn
    left += 4;
    top += 4;
    right -= 4;
    bottom -= 4;
  }
  return image;
}

// A picture like a photograph of a scene under a light sky: shading in octaves of value
// noise, light and colour apart as in a real scene (light varies more than hue), a sky
// that lightens upwards, shaded discs with soft rims and grain of a few levels, so that
// it holds very many colours, most of them met by few pixels and near others. Integer
// arithmetic only, so every build draws it alike. The benches put it through a JPEG
// round trip, which adds the codec's own blocks.
inline core::RgbImage PhotoLike(int size) {
  core::RgbImage image(size, size, kWhite);
  std::mt19937 rng(2718);
  // Random values every `step` pixels, read bilinearly.
  struct Lattice {
    int step = 1, nodes = 1;
    std::vector<int> values;  // in [-amplitude, amplitude]
    int At(int x, int y) const {
      const int cx = x / step, cy = y / step, fx = x % step, fy = y % step;
      const auto v = [&](int nx, int ny) { return values[static_cast<std::size_t>(ny * nodes + nx)]; };
      // The weights sum to step squared, so the sum stays below 128 * step^2.
      const int sum = v(cx, cy) * (step - fx) * (step - fy) + v(cx + 1, cy) * fx * (step - fy) +
                      v(cx, cy + 1) * (step - fx) * fy + v(cx + 1, cy + 1) * fx * fy;
      return sum / (step * step);
    }
  };
  const auto lattice = [&rng, size](int divisions, int amplitude) {
    Lattice l;
    l.step = std::clamp(size / divisions, 1, 2048);
    l.nodes = size / l.step + 2;
    l.values.resize(static_cast<std::size_t>(l.nodes) * l.nodes);
    for (int& v : l.values) v = Draw(rng, -amplitude, amplitude);
    return l;
  };
  // Light in four octaves and a texture of a few pixels; each channel's own tint in two.
  const Lattice light[] = {lattice(6, 70), lattice(24, 34), lattice(96, 16), lattice(384, 8)};
  const Lattice texture = lattice(std::max(1, size / 4), 20);
  Lattice tint[3][2];
  for (auto& channel : tint) {
    channel[0] = lattice(8, 34);
    channel[1] = lattice(48, 14);
  }
  const int horizon = size * 3 / 10;
  const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  const auto pack = [&clamp](const int(&rgb)[3]) {
    return 0xFF000000u | static_cast<std::uint32_t>(clamp(rgb[0]) << 16) |
           static_cast<std::uint32_t>(clamp(rgb[1]) << 8) | static_cast<std::uint32_t>(clamp(rgb[2]));
  };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int rgb[3];
      if (y < horizon) {
        // Sky: near white at the top, a pale blue towards the horizon, thin clouds.
        static constexpr int kTint[3] = {44, 26, 6};
        const int cloud = (light[1].At(x, y) + light[2].At(x, y)) / 3;
        for (int c = 0; c < 3; ++c) rgb[c] = 250 - kTint[c] * y / horizon + cloud;
      } else {
        const int l = 128 + light[0].At(x, y) + light[1].At(x, y) + light[2].At(x, y) +
                      light[3].At(x, y) + texture.At(x, y);
        for (int c = 0; c < 3; ++c) rgb[c] = l + tint[c][0].At(x, y) + tint[c][1].At(x, y);
      }
      image.at(x, y) = pack(rgb);
    }
  }
  // Shaded discs, most of them small, lit from the top left, their rim blended over two
  // pixels; they cover about a third of the picture.
  const int discs = std::max(1, static_cast<int>(400.0 * size / 4096.0 * size / 4096.0));
  for (int n = 0; n < discs; ++n) {
    const int t = Draw(rng, 0, 1000);
    const int r = 3 + static_cast<int>(std::int64_t{std::max(1, size / 24)} * t * t * t / 1000000000);
    const int cx = Draw(rng, 0, size - 1), cy = Draw(rng, 0, size - 1);
    const int grey = Draw(rng, 30, 225);
    const int base[3] = {grey + Draw(rng, -40, 40), grey + Draw(rng, -40, 40),
                         grey + Draw(rng, -40, 40)};
    const int outer = (r + 2) * (r + 2);
    for (int y = std::max(0, cy - r - 2); y <= std::min(size - 1, cy + r + 2); ++y) {
      for (int x = std::max(0, cx - r - 2); x <= std::min(size - 1, cx + r + 2); ++x) {
        const int dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
        if (d2 >= outer) continue;
        // Weight of the disc: 256 inside, falling to 0 across the rim.
        const int weight = d2 <= r * r ? 256 : 256 * (outer - d2) / (outer - r * r);
        const int shade = -60 * (dx + dy) / (2 * r);
        const std::uint32_t under = image.at(x, y);
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
          const int was = static_cast<int>((under >> (16 - 8 * c)) & 0xFFu);
          rgb[c] = (clamp(base[c] + shade) * weight + was * (256 - weight)) / 256;
        }
        image.at(x, y) = pack(rgb);
      }
    }
  }
  // Grain: mostly in the light, a little in each channel.
  for (auto& px : image.pixels) {
    const int grain = Draw(rng, -6, 6);
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      rgb[c] = static_cast<int>((px >> (16 - 8 * c)) & 0xFFu) + grain + Draw(rng, -2, 2);
    }
    px = pack(rgb);
  }
  return image;
}

}  // namespace morvane::testing
