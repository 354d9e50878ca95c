#include "common/picture_recolor.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/core/large_pages.h"
#include "platform/core/palette.h"

namespace morvane::common {

std::string ColorToRGBText(std::int32_t colour, std::uint8_t& first, std::uint8_t& second,
                           std::uint8_t& third) {
  if (colour < 0 || colour >= 0x1000000) {
    return {};
  }
  const auto value = static_cast<std::uint32_t>(colour);
  first = static_cast<std::uint8_t>(value >> 16);
  second = static_cast<std::uint8_t>(value >> 8);
  third = static_cast<std::uint8_t>(value);
  return std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(third);
}

namespace {

int KeyIndex(std::int32_t colour) {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  std::uint8_t third = 0;
  ColorToRGBText(colour, first, second, third);
  const std::uint32_t key = (std::uint32_t{first} << 16) | (std::uint32_t{second} << 8) | third;
  return core::NearestVgaIndex(key);
}

// Calls put(x, y, isKey) for every pixel of the w x h top-left block of source.
template <typename Put>
void ClassifyPixels(const core::RgbImage& source, std::int32_t colour, std::int32_t w, std::int32_t h,
                    Put put) {
  const int key = KeyIndex(colour);
  core::VgaConverter converter;
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      put(x, y, converter.IndexOf(source.at(x, y)) == key);
    }
  }
}

}  // namespace

void RecolorPicture(const core::RgbImage& source, std::int32_t colour, core::RgbImage& target) {
  if (source.empty() || target.empty()) {
    return;
  }
  const std::int32_t w = std::min(source.width, target.width);
  const std::int32_t h = std::min(source.height, target.height);
  ClassifyPixels(source, colour, w, h, [&target](std::int32_t x, std::int32_t y, bool isKey) {
    target.at(x, y) = isKey ? 0xffffffffu : 0xff000000u;
  });
}

void RecolorPicture(const core::RgbImage& source, std::int32_t colour, core::Mask& target,
                    std::vector<std::int32_t>* blackPerRow,
                    const std::function<void(std::int32_t)>& rowWritten, bool* keyIsExact) {
  // The target's memory is reused when it is large enough: every byte is written
  // below, and fresh pages cost more than the recolouring. When it is not, it goes
  // first, so that the new one can take its place.
  const std::size_t area = core::RgbImage::Area(source.width, source.height);
  if (target.bits.capacity() < area) {
    target = core::Mask();
    target.bits.reserve(area);
    core::AskForLargePages(target.bits);
  }
  target.width = source.empty() ? 0 : source.width;
  target.height = source.empty() ? 0 : source.height;
  target.bits.resize(area);
  if (blackPerRow != nullptr) {
    blackPerRow->assign(static_cast<std::size_t>(target.height), 0);
  }
  if (keyIsExact != nullptr) {
    *keyIsExact = true;
  }
  if (source.empty()) {
    return;
  }
  const int key = KeyIndex(colour);
  core::VgaConverter converter;
  // What each cell of colours turns into: white or black where the whole cell is on
  // one side of the key's region, kAsk where the converter decides colour by colour.
  constexpr std::uint8_t kAsk = 1;
  std::vector<std::uint8_t> cellBytes(core::kVgaCellCount);
  {
    const auto& cells = core::VgaCells();
    const auto& candidates = core::VgaCellCandidates();
    for (std::size_t c = 0; c < core::kVgaCellCount; ++c) {
      const bool keyMayBeNearest = ((candidates[c] >> key) & 1u) != 0;
      cellBytes[c] = !keyMayBeNearest                             ? core::kMaskBlack
                     : cells[c] == static_cast<std::uint8_t>(key) ? core::kMaskWhite
                                                                  : kAsk;
    }
  }
  const std::uint8_t* cellByte = cellBytes.data();
  const auto keyRgb = static_cast<std::uint32_t>(colour);
  // Whether every pixel that turned white is exactly the colour.
  bool exact = true;
  const auto byteOf = [&converter, &exact, cellByte, key, keyRgb](std::uint32_t rgb) {
    std::uint8_t byte = cellByte[core::VgaCellOf(rgb)];
    if (byte == kAsk) {
      byte = converter.IndexOfMixed(rgb) == key ? core::kMaskWhite : core::kMaskBlack;
    }
    exact = exact && (byte != core::kMaskWhite || rgb == keyRgb);
    return byte;
  };
  constexpr std::size_t kChunk = 16;
  // Sixteen pixels through the cells, and those of split cells through the converter.
  // Whether the white ones are exactly the colour is looked at only while that is asked
  // and still true: a photo's first near-white pixel settles it.
  const bool lookAtExact = keyIsExact != nullptr;
  const auto throughCells = [cellByte, keyRgb, &byteOf, &exact](
                                auto lookAtExactly, const std::uint32_t* px, std::uint8_t* o) {
    std::uint32_t ask = 0;
    std::uint32_t whiteNotKey = 0;
    for (std::size_t i = 0; i < kChunk; ++i) {
      const std::uint8_t byte = cellByte[core::VgaCellOf(px[i])];
      o[i] = byte;
      ask |= static_cast<std::uint32_t>(byte == kAsk);
      if constexpr (decltype(lookAtExactly)::value) {
        whiteNotKey |= static_cast<std::uint32_t>(byte == core::kMaskWhite) &
                       static_cast<std::uint32_t>((px[i] & 0xFFFFFFu) != keyRgb);
      }
    }
    exact = exact && whiteNotKey == 0;
    if (ask != 0) {
      for (std::size_t i = 0; i < kChunk; ++i) {
        if (o[i] == kAsk) o[i] = byteOf(px[i] & 0xFFFFFFu);
      }
    }
  };
  // One pass over the whole picture in stretches of sixteen pixels. Most drawn
  // pictures have long stretches of two colours, a figure's and the background's: the
  // last two colours met are kept with their bytes, and a stretch that holds only them
  // is settled by loops the compiler vectorises. Other stretches, as most of a
  // photo's, go pixel by pixel through the cells, and only the colours of cells that
  // the key's region splits through the converter. Where stretches keep failing the
  // first test, as in a photo, it is tried less and less often.
  const std::uint32_t* in = source.pixels.data();
  std::uint8_t* out = target.bits.data();
  std::uint32_t colourA = in[0] & 0xFFFFFFu, colourB = colourA;
  std::uint8_t byteA = byteOf(colourA), byteB = byteA;
  constexpr int kMostSkipped = 8;
  int skip = 0, misses = 0;
  // The picture is read a page ahead, a line a stretch: the processor's own prefetching
  // stops at each 4 KB page, and a large picture's reading waited on memory as long as
  // the rest of the work took.
  constexpr std::size_t kAhead = 1024;
  const std::size_t lastPixel = area - 1;
  const auto w = static_cast<std::size_t>(source.width);
  // Row by row, so that a row's black pixels are counted while it is still in the cache.
  for (std::size_t y = 0; y < static_cast<std::size_t>(source.height); ++y) {
    const std::size_t rowEnd = (y + 1) * w;
    std::size_t k = y * w;
    for (; k + kChunk <= rowEnd; k += kChunk) {
      __builtin_prefetch(in + std::min(k + kAhead, lastPixel));
      const std::uint32_t* px = in + k;
      std::uint8_t* o = out + k;
      if (skip == 0) {
        std::uint8_t bytes[kChunk];
        std::uint32_t other = 0;
        // Kept a loop: unrolled at once, it is no longer vectorised.
#pragma GCC unroll 1
        for (std::size_t i = 0; i < kChunk; ++i) {
          const std::uint32_t rgb = px[i] & 0xFFFFFFu;
          const bool isA = rgb == colourA;
          bytes[i] = isA ? byteA : byteB;
          other |= static_cast<std::uint32_t>(!isA && rgb != colourB);
        }
        if (other == 0) {
          std::memcpy(o, bytes, kChunk);
          misses = 0;
          continue;
        }
        misses = std::min(misses + 1, kMostSkipped);
        skip = misses;
      } else {
        --skip;
      }
      if (lookAtExact && exact) {
        throughCells(std::true_type{}, px, o);
      } else {
        throughCells(std::false_type{}, px, o);
      }
      // The stretch's last colour is the likeliest next, with the one met before it.
      const std::uint32_t last = px[kChunk - 1] & 0xFFFFFFu;
      if (last != colourA) {
        colourB = colourA;
        byteB = byteA;
        colourA = last;
        byteA = o[kChunk - 1];
      }
    }
    for (; k < rowEnd; ++k) {
      out[k] = byteOf(in[k] & 0xFFFFFFu);
    }
    if (blackPerRow != nullptr) {
      const std::uint8_t* row = out + y * w;
      std::int32_t white = 0;
      for (std::size_t x = 0; x < w; ++x) {
        white += row[x] == core::kMaskWhite ? 1 : 0;
      }
      (*blackPerRow)[y] = static_cast<std::int32_t>(w) - white;
    }
    if (rowWritten) {
      rowWritten(static_cast<std::int32_t>(y));
    }
  }
  if (keyIsExact != nullptr) {
    *keyIsExact = exact;
  }
}

}  // namespace morvane::common
