/*
 * Checks that RecolorPicture turns a picture into a mask with one byte per pixel by a palette
 * rule. A pixel is white when its nearest of the 16 VGA colours is the key colour's nearest, and
 * black otherwise; a key outside 0..0xFFFFFF is taken as black. Besides the mask, the tests check
 * the count of black pixels per row, the row-written callback, the flag telling whether every
 * white pixel equals the key exactly, and drawing into an RgbImage target. ByTheSixteenTests and
 * the random test's loops apply the rule pixel by pixel as the reference, over hand-drawn art,
 * random rows, a photo and all 2^24 colours.
 */
#include "common/picture_recolor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/palette.h"
#include "tests/support/generated_images.h"
#include "tests/support/nearest_colours.h"
#include "tests/support/picture_rows.h"

namespace morvane::common {
namespace {

using core::Mask;
using core::RgbImage;

// 255 is 0x0000FF and comes out as "0,0,255", so the first number and first output take bits 16 to
// 23 and the last take the low byte; 16777215 (0xFFFFFF) is the largest value that is split.
TEST(ColorToRGBTextTest, SplitsHighByteFirstAndRefusesOutOfRange) {
  std::uint8_t a = 7, b = 7, c = 7;
  EXPECT_EQ(ColorToRGBText(255, a, b, c), "0,0,255");
  EXPECT_EQ(std::make_tuple(a, b, c), std::make_tuple(0, 0, 255));
  EXPECT_EQ(ColorToRGBText(16777215, a, b, c), "255,255,255");
  // The outputs are set to 9 first, so the check below shows that a refused value gives an empty
  // string and leaves all three outputs as they were.
  a = b = c = 9;
  EXPECT_EQ(ColorToRGBText(16777216, a, b, c), "");
  // With the top bit set the value is negative as an int32, and it is refused like one above
  // 0xFFFFFF.
  EXPECT_EQ(ColorToRGBText(static_cast<std::int32_t>(0x8000000Fu), a, b, c), "");
  EXPECT_EQ(std::make_tuple(a, b, c), std::make_tuple(9, 9, 9));
}

// Index 15 is white and 0 is black: 0xF0F0F0 lies nearest white, 0x202020 nearest black.
TEST(NearestVgaIndexTest, PicksNearestAndBreaksTiesLow) {
  EXPECT_EQ(core::NearestVgaIndex(0xFFFFFF), 15);
  EXPECT_EQ(core::NearestVgaIndex(0xF0F0F0), 15);
  EXPECT_EQ(core::NearestVgaIndex(0x202020), 0);
  // 0x400000 lies exactly between black (0) and maroon (1): the lower index wins.
  EXPECT_EQ(core::NearestVgaIndex(0x400000), 0);
}

// Pixels: white, near-white, maroon, light beige (off palette, maps to silver C0C0C0).
RgbImage FourPixels() {
  // One row of four opaque pixels; the top byte 0xff is alpha.
  RgbImage image(4, 1);
  image.pixels = {0xffFFFFFF, 0xffF4F4F4, 0xff800000, 0xffC8C4BC};
  return image;
}

// Runs the recolouring into a fresh Mask and returns its bytes, one per pixel in reading order.
std::vector<std::uint8_t> MaskOf(const RgbImage& image, std::int32_t colour) {
  Mask mask;
  RecolorPicture(image, colour, mask);
  return mask.bits;
}

TEST(RecolorPictureTest, KeyAndPixelsMeetInThePalette) {
  const RgbImage image = FourPixels();
  struct Case {
    const char* what;
    std::int32_t colour;
    std::vector<std::uint8_t> expected;
  };
  // Expected masks list the pixels in order, 255 where the pixel's nearest palette colour is the
  // key's. For 0xC8C4BC the key and the last pixel both map to silver, so only that pixel is
  // white; the system colour maps to black, which none of the four pixels is nearest.
  const Case cases[] = {
      {"palette white also takes the near-white pixel", 0xFFFFFF, {255, 255, 0, 0}},
      {"palette maroon", 0x800000, {0, 0, 255, 0}},
      {"an off-palette background picked from the picture", 0xC8C4BC, {0, 0, 0, 255}},
      {"a system colour compares as black", static_cast<std::int32_t>(0x8000000Fu), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskOf(image, c.colour), c.expected) << c.what;
  }
}

TEST(RecolorPictureTest, DrawsOnlyWhatFitsAndKeepsTheRestOfTheTarget) {
  const RgbImage image = FourPixels();
  // The target is filled with 0xff123456, so pixels the recolouring does not reach stay
  // recognisable.
  RgbImage small(2, 1, 0xff123456);
  // Only the 2x1 overlap is drawn: white and near-white both map to white, so both become opaque
  // white.
  RecolorPicture(image, 0xFFFFFF, small);
  EXPECT_EQ(small.pixels, (std::vector<std::uint32_t>{0xffffffff, 0xffffffff}));

  RgbImage large(5, 2, 0xff123456);
  // With maroon as key the first row's four pixels become black, black, white, black; the fifth
  // column and the whole second row lie outside the 4x1 source and keep the fill.
  RecolorPicture(image, 0x800000, large);
  EXPECT_EQ(large.pixels,
            (std::vector<std::uint32_t>{0xff000000, 0xff000000, 0xffffffff, 0xff000000, 0xff123456,
                                        0xff123456, 0xff123456, 0xff123456, 0xff123456, 0xff123456}));

  RgbImage empty;
  // The target still holds the previous call's pixels, so its first pixel stays opaque black.
  RecolorPicture(empty, 0xFFFFFF, large);  // nothing to read: target untouched
  EXPECT_EQ(large.pixels[0], 0xff000000u);
}

TEST(RecolorPictureTest, TellsWhetherEveryKeyPixelIsExactlyTheColour) {
  // The trace may read a pixel's exactness off the mask only when no pixel that turned
  // white is merely near the colour.
  const RgbImage four = FourPixels();
  // A 3x2 picture, all white but one black pixel, so every white pixel equals a white key exactly.
  RgbImage plain(3, 2, 0xffFFFFFF);
  plain.at(1, 1) = 0xff000000;
  struct Case {
    const char* what;
    const RgbImage* image;
    std::int32_t colour;
    bool exact;
  };
  // With white as key, 0xF4F4F4 turns white without being the key, so the answer is false; a key
  // no pixel is near gives true, because no white pixel is left to be inexact.
  const Case cases[] = {
      {"white with a near-white pixel", &four, 0xFFFFFF, false},
      {"maroon, met exactly", &four, 0x800000, true},
      {"a colour no pixel is near", &four, 0x0000FF, true},
      {"white and black only", &plain, 0xFFFFFF, true},
  };
  for (const Case& c : cases) {
    Mask mask;
    // Starts at the opposite of the answer, so the check shows the call wrote the flag.
    bool exact = !c.exact;
    // No black counts and no row callback are asked for, only the mask and the exactness.
    RecolorPicture(*c.image, c.colour, mask, nullptr, {}, &exact);
    EXPECT_EQ(exact, c.exact) << c.what;
  }
}

// Pictures whose colours mix in every way the recolouring takes a shortcut for: many
// colours in a row (a photograph), two colours in runs between stretches of many, and
// colours around the borders between palette colours, in rows that are no multiple of
// sixteen wide. Every mask byte, each row's black count and the exactness must be what
// the rule gives pixel by pixel.
constexpr std::int32_t kW = 53, kH = 19;
constexpr std::uint32_t kNear = 0xDCDCDC;  // a tint of white, a key that is no palette colour

TEST(RecolorPictureTest, EveryPixelFollowsTheRuleHoweverTheColoursMix) {
  struct Row {
    const char* label;
    std::function<std::uint32_t(std::mt19937&, std::int32_t x, std::int32_t y)> pixel;
  };
  const Row rows[] = {
      {"a new colour nearly every pixel, with a top byte of any value",
       [](std::mt19937& rng, std::int32_t, std::int32_t) { return static_cast<std::uint32_t>(rng()); }},
      {"two colours in runs after stretches of many",
       [](std::mt19937& rng, std::int32_t x, std::int32_t y) -> std::uint32_t {
         // k counts pixels in reading order across rows, so the pattern runs on over row ends: the
         // first 16 of every 48 are random opaque colours, the rest runs of three. k = 16 and 17
         // give 0x204060 (16 / 3 = 5, odd); k = 18 to 20 give kNear (6, even).
         const std::int32_t k = y * kW + x;
         if (k % 48 < 16) return 0xFF000000u | (rng() & 0xFFFFFFu);
         return (k / 3) % 2 == 0 ? 0xFF000000u | kNear : 0xFF204060u;
       }},
      {"two colours, then one of them and a third",
       [](std::mt19937& rng, std::int32_t x, std::int32_t y) -> std::uint32_t {
         // One time in five the right half's every fourth column takes 0xF0F0F0, near white but
         // not white, so with white as key only those pixels make the result inexact.
         const std::uint32_t third = (rng() % 5 == 0) ? 0xFFF0F0F0u : 0xFFFFFFFFu;
         return x < kW / 2 ? ((x + y) % 3 == 0 ? 0xFFFFFFFFu : 0xFF000000u)
                           : ((x % 4 == 0) ? third : 0xFF000000u);
       }},
      {"colours within a few levels of the border between white and silver",
       [](std::mt19937& rng, std::int32_t, std::int32_t) {
         // Each channel takes a level from 216 to 231, so the colours fall on both sides of the
         // place where white's and silver's regions meet.
         const auto level = [&rng] { return static_cast<std::uint32_t>(216 + rng() % 16); };
         return 0xFF000000u | (level() << 16) | (level() << 8) | level();
       }},
      {"one colour, exactly the key",
       [](std::mt19937&, std::int32_t, std::int32_t) { return 0xFF000000u | kNear; }},
  };
  // Palette colours, kNear as an off-palette key, and a system colour with the top bit set.
  const std::int32_t keys[] = {0xFFFFFF, static_cast<std::int32_t>(kNear),      0xC0C0C0, 0x000000,
                               0x204060, static_cast<std::int32_t>(0x8000000Fu)};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Reseeded for each kind of row, so the random pictures are the same on every run.
    std::mt19937 rng(7);
    RgbImage image(kW, kH);
    for (std::int32_t y = 0; y < kH; ++y) {
      for (std::int32_t x = 0; x < kW; ++x) image.at(x, y) = row.pixel(rng, x, y);
    }
    for (const std::int32_t key : keys) {
      SCOPED_TRACE(::testing::Message() << "key " << std::hex << key);
      // A key outside 0..0xFFFFFF counts as black, as it does in RecolorPicture.
      const std::uint32_t keyRgb = key >= 0 && key <= 0xFFFFFF ? static_cast<std::uint32_t>(key) : 0;
      const int keyIndex = core::NearestVgaIndex(keyRgb);
      std::vector<std::uint8_t> expected;
      std::vector<std::int32_t> expectedBlack(kH, 0);
      bool expectedExact = true;
      for (std::int32_t y = 0; y < kH; ++y) {
        for (std::int32_t x = 0; x < kW; ++x) {
          // The top byte is dropped, so the random alpha of the first kind of row has no say.
          const std::uint32_t rgb = image.at(x, y) & 0xFFFFFFu;
          const bool white = core::NearestVgaIndex(rgb) == keyIndex;
          expected.push_back(white ? 255 : 0);
          expectedBlack[static_cast<std::size_t>(y)] += white ? 0 : 1;
          // The key is compared as given: the system colour 0x8000000F equals no 24-bit colour, so
          // against it any white pixel makes the result false.
          expectedExact = expectedExact && (!white || rgb == static_cast<std::uint32_t>(key));
        }
      }
      Mask mask;
      std::vector<std::int32_t> black;
      bool exact = !expectedExact;
      // Asks for the mask, the black count per row and the exactness in one call, without a row
      // callback.
      RecolorPicture(image, key, mask, &black, {}, &exact);
      EXPECT_EQ(mask.bits, expected);
      EXPECT_EQ(black, expectedBlack);
      EXPECT_EQ(exact, expectedExact);
    }
  }
}

// The decision pixel by pixel through the 16 distance tests, as the recolouring must
// come out however it gets there.
struct Decided {
  std::vector<std::uint8_t> bits;
  std::vector<std::int32_t> blackPerRow;
  bool exact = true;
};

// Reference result, applying NearestVgaIndex pixel by pixel just as the random test's loop does,
// to compare with whatever path the recolouring takes.
Decided ByTheSixteenTests(const RgbImage& image, std::int32_t colour) {
  const bool plain = colour >= 0 && colour <= 0xFFFFFF;
  const int key = core::NearestVgaIndex(plain ? static_cast<std::uint32_t>(colour) : 0);
  Decided d;
  // One count per row, including rows with no black pixel.
  d.blackPerRow.assign(static_cast<std::size_t>(image.height), 0);
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      const std::uint32_t rgb = image.at(x, y) & 0xFFFFFFu;
      const bool white = core::NearestVgaIndex(rgb) == key;
      d.bits.push_back(white ? core::kMaskWhite : core::kMaskBlack);
      d.blackPerRow[static_cast<std::size_t>(y)] += white ? 0 : 1;
      d.exact = d.exact && (!white || rgb == static_cast<std::uint32_t>(colour));
    }
  }
  return d;
}

// A picture drawn one character a pixel: '.' white, '#' black, 'n' near white, 'm'
// maroon, and 'e' and 'f', two colours of one cell that white's region and silver's
// split (DFE0E0 is nearest white, D8E0E0 nearest silver).
RgbImage FromArt(std::string_view art) {
  const std::vector<std::string> rows = testing::PictureRows(art);
  // The width comes from the first row, so every row of the art must be as long.
  RgbImage image(static_cast<std::int32_t>(rows.front().size()), static_cast<std::int32_t>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      // Any other character, in practice 'f', gives 0xD8E0E0.
      const std::uint32_t rgb = c == '.'   ? 0xFFFFFF
                                : c == '#' ? 0x000000
                                : c == 'n' ? 0xF4F4F4
                                : c == 'm' ? 0x800000
                                : c == 'e' ? 0xDFE0E0
                                           : 0xD8E0E0;
      image.at(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) = 0xFF000000u | rgb;
    }
  }
  return image;
}

// A photo over the top rows, then flat white and black, so that the recolouring meets
// stretches of every kind one after the other.
RgbImage PhotoThenFlat() {
  // Rows 0 to 47 come from a photo 64 pixels wide. Below them, blocks 9 wide and 5 tall are black
  // where x / 9 + y / 5 is a multiple of three: x = 0..8, y = 48..52 gives 0 + 9, so black.
  const RgbImage photo = testing::Photo(64);
  RgbImage image(64, 80, 0xFFFFFFFFu);
  for (std::int32_t y = 0; y < 80; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      image.at(x, y) = y < 48 ? photo.at(x, y) : (x / 9 + y / 5) % 3 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
  return image;
}

TEST(RecolorPictureTest, EveryKindOfStretchComesOutAsTheSixteenTestsDecide) {
  const RgbImage photo = PhotoThenFlat();
  struct Row {
    const char* label;
    RgbImage image;
    std::int32_t colour;
  };
  const Row rows[] = {
      {"two colours in long stretches, each row ending in a short tail", FromArt(R"(
.....................................
..........#######################....
#####################################
)"),
       0xFFFFFF},
      {"a stretch that ends on a new colour, then stretches of that colour", FromArt(R"(
...............#################################################
)"),
       0xFFFFFF},
      {"a near-white pixel alone among stretches of white", FromArt(R"(
........................................
....................n...................
)"),
       0xFFFFFF},
      {"a near-white pixel in a row's tail", FromArt(R"(
...................................
.................................n.
)"),
       0xFFFFFF},
      {"three colours taking turns, so that no stretch is of two", FromArt(R"(
.#m.#m.#m.#m.#m.#m.#m.#m.#m.#m.#m.#m.#m.#m.#m.#m
m#.m#.m#.m#.m#.m#.m#.m#.m#.m#.m#.m#.m#.m#.m#.m#.
)"),
       0x800000},
      {"colours of a cell that white's region splits, white the key", FromArt(R"(
..........ef..........ef................
efefefefefefefefefefefefefefefefefefefef
)"),
       0xFFFFFF},
      {"the same cell with silver the key", FromArt(R"(
..........ef..........ef................
efefefefefefefefefefefefefefefefefefefef
)"),
       0xC0C0C0},
      {"a photo, then flat white and black again", photo, 0xFFFFFF},
      {"a photo against a colour picked from it", photo,
       static_cast<std::int32_t>(photo.at(10, 10) & 0xFFFFFFu)},
      {"a photo against a system colour, which compares as black", photo,
       static_cast<std::int32_t>(0x8000000Fu)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const Decided expected = ByTheSixteenTests(row.image, row.colour);
    Mask mask;
    std::vector<std::int32_t> blackPerRow;
    // Starts at the opposite of the reference, so the check shows the flag is written.
    bool exact = !expected.exact;
    // Each row is told as soon as it is written.
    std::vector<std::int32_t> told;
    // Called with a row index; checks that the mask already holds that row's final bytes at the
    // moment the row is told, not only at the end.
    const auto rowWritten = [&](std::int32_t y) {
      told.push_back(y);
      // Offset of row y in the mask at one byte per pixel: with width 64, row 3 starts at byte
      // 192.
      const auto from = static_cast<std::ptrdiff_t>(y) * row.image.width;
      EXPECT_TRUE(std::equal(mask.bits.begin() + from, mask.bits.begin() + from + row.image.width,
                             expected.bits.begin() + from))
          << "row " << y;
    };
    RecolorPicture(row.image, row.colour, mask, &blackPerRow, rowWritten, &exact);
    EXPECT_EQ(mask.bits, expected.bits);
    EXPECT_EQ(blackPerRow, expected.blackPerRow);
    EXPECT_EQ(exact, expected.exact);
    std::vector<std::int32_t> everyRow(static_cast<std::size_t>(row.image.height));
    for (std::size_t y = 0; y < everyRow.size(); ++y) everyRow[y] = static_cast<std::int32_t>(y);
    // Every row must be told exactly once, in order from 0 to height - 1.
    EXPECT_EQ(told, everyRow);
  }
}

// Every one of the 2^24 colours in one picture, against the keys whose regions split
// the most cells between them.
TEST(RecolorPictureTest, EveryColourComesOutAsTheSixteenTestsDecide) {
  // 4096 x 4096 is 2^24 pixels, so pixel number rgb holds colour rgb and mask byte rgb belongs to
  // it.
  RgbImage image(4096, 4096);
  // Through plain pointers: a sanitizer build checks every call of operator[].
  std::uint32_t* pixels = image.pixels.data();
  for (std::uint32_t rgb = 0; rgb < (1u << 24); ++rgb) pixels[rgb] = 0xFF000000u | rgb;
  std::uint64_t wrongCorners = 0;
  // Nearest palette index of every colour for reference; the helper's own count of failures,
  // reported through wrongCorners, must be zero for its table to serve.
  const std::vector<std::uint8_t> nearest = testing::NearestOfEveryColour(wrongCorners);
  EXPECT_EQ(wrongCorners, 0u);
  // White, silver and grey, the keys named above as splitting the most cells.
  for (const std::int32_t colour : {0xFFFFFF, 0xC0C0C0, 0x808080}) {
    SCOPED_TRACE(colour);
    Mask mask;
    RecolorPicture(image, colour, mask);
    const int key = core::NearestVgaIndex(static_cast<std::uint32_t>(colour));
    std::uint64_t wrong = 0;
    const std::uint8_t* bits = mask.bits.data();
    const std::uint8_t* nearestOf = nearest.data();
    for (std::uint32_t rgb = 0; rgb < (1u << 24); ++rgb) {
      const std::uint8_t expected = nearestOf[rgb] == key ? core::kMaskWhite : core::kMaskBlack;
      // Every mismatch is counted but only the first colour is reported, so a wrong mapping fails
      // with one message instead of millions.
      if (bits[rgb] != expected && ++wrong == 1) ADD_FAILURE() << std::hex << "colour " << rgb;
    }
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
}  // namespace morvane::common
