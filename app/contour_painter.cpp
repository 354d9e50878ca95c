/*
 * Draws the contours of a point array as closed polylines on an RgbImage or an RGB32 QImage, with
 * an optional colour for each point on top. ForEachSegment walks the contours, and
 * DrawContoursWith clips each segment to the picture and passes its pixels to a plot callback for
 * each target. One overload records every pixel it changes in a DrawnOver, which Undo restores.
 * CountContourPixels gives an upper count of the pixels a draw plots. DeferredCall merges repeated
 * Requests into one queued run of its action.
 */
#include "app/contour_painter.h"

#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "app/guarded_connect.h"
#include "platform/core/large_pages.h"
#include "platform/raster/raster.h"

namespace morvane::app {

namespace {

// segment(a, b) for each segment of each contour of two points or more, the closing
// one last; a contour of one point has none.
template <typename Segment>
void ForEachSegment(const engine::ContourPoints& points, Segment segment) {
  const std::int32_t upper = engine::UpperBound(points);
  const auto px = [&points](std::int32_t k) {
    const engine::ContourPoint& p = points[static_cast<std::size_t>(k)];
    return raster::Px{p.x, p.y};
  };
  // Element 0 is skipped. For example, points 1..3 with no separator and upper bound 3 give (1,2),
  // (2,3) and then the closing (3,1).
  std::int32_t a = 1;
  while (a <= upper) {
    if (engine::IsSeparator(points[static_cast<std::size_t>(a)])) {
      ++a;
      continue;
    }
    std::int32_t k = a + 1;
    if (k <= upper && !engine::IsSeparator(points[static_cast<std::size_t>(k)])) {
      for (; k <= upper && !engine::IsSeparator(points[static_cast<std::size_t>(k)]); ++k)
        segment(px(k - 1), px(k));
      segment(px(k - 1), px(a));
    }
    // k is the separator that ended the contour, or is past the upper bound, so the next contour
    // starts just after it.
    a = k + 1;
  }
}

// plot(x, y, colour) sets one pixel inside width x height.
template <typename Plot>
void DrawContoursWith(std::int32_t width, std::int32_t height, const engine::ContourPoints& points,
                      std::uint32_t line, std::optional<std::uint32_t> marks, Plot plot) {
  // Fewer than three elements draw nothing, and an empty picture has no clip rectangle.
  if (engine::UpperBound(points) < 3 || width <= 0 || height <= 0) return;
  const raster::Clip clip{0, 0, width - 1, height - 1};
  // Each segment leaves out its end pixel, which the next one starts with.
  ForEachSegment(points, [&](raster::Px a, raster::Px b) {
    raster::WalkLinePath(a, b, false, clip, [&](const raster::PathPixel& p) { plot(p.p.x, p.p.y, line); });
  });
  // Marks are plotted after all the lines, so a point's mark covers the line pixels beneath it.
  // Separators and points outside the picture are skipped.
  if (!marks) return;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const raster::Px p{points[k].x, points[k].y};
    if (!engine::IsSeparator(points[k]) && clip.Contains(p)) plot(p.x, p.y, *marks);
  }
}

}  // namespace

void DrawContours(core::RgbImage& picture, const engine::ContourPoints& points, std::uint32_t line,
                  std::optional<std::uint32_t> marks) {
  DrawContoursWith(picture.width, picture.height, points, line, marks,
                   [&picture](std::int32_t x, std::int32_t y, std::uint32_t c) { picture.at(x, y) = c; });
}

void DrawContours(QImage& picture, const engine::ContourPoints& points, std::uint32_t line,
                  std::optional<std::uint32_t> marks) {
  // Checked before bits(): the non-const bits() detaches a shared QImage, which is wasted work
  // when nothing is drawn.
  if (picture.format() != QImage::Format_RGB32 || engine::UpperBound(points) < 3) return;
  uchar* bits = picture.bits();
  const qsizetype stride = picture.bytesPerLine();
  DrawContoursWith(picture.width(), picture.height(), points, line, marks,
                   [bits, stride](std::int32_t x, std::int32_t y, std::uint32_t c) {
                     // Rows are addressed through bytesPerLine, because a QImage row may be padded
                     // past width × 4 bytes.
                     reinterpret_cast<std::uint32_t*>(bits + stride * y)[x] = c;
                   });
}

void DrawnOver::Undo(core::RgbImage& picture) {
  std::uint32_t* const pixels = picture.pixels.data();
  // Changes are restored newest first. If a pixel went A→B and then B→C, the entries (A) and (B)
  // are restored as B and then A, so the pixel ends at its first colour.
  for (auto k = pixels_.rbegin(); k != pixels_.rend(); ++k) pixels[k->at] = k->was;
  pixels_.clear();
}

void DrawnOver::Reserve(std::int64_t pixels) {
  // Nothing is done when the spare capacity already holds the request.
  if (pixels <= 0 || pixels_.capacity() - pixels_.size() >= static_cast<std::size_t>(pixels)) return;
  pixels_.reserve(pixels_.size() + static_cast<std::size_t>(pixels));
  core::AskForLargePages(pixels_);
}

// Swapping with an empty vector frees the storage, which clear() in Undo keeps.
void DrawnOver::Forget() { std::vector<Pixel>().swap(pixels_); }

std::int64_t CountContourPixels(const engine::ContourPoints& points, bool marks) {
  if (engine::UpperBound(points) < 3) return 0;
  // A segment takes a pixel per step along its longer axis; held to the picture's
  // range it takes no more.
  std::int64_t pixels = 0;
  ForEachSegment(points, [&pixels](raster::Px a, raster::Px b) {
    // A segment from (0,0) to (3,5) counts 5. The 64-bit difference cannot overflow for any pair
    // of 32-bit coordinates.
    pixels += std::max(std::llabs(std::int64_t{b.x} - a.x), std::llabs(std::int64_t{b.y} - a.y));
  });
  if (marks) {
    for (std::size_t k = 1; k < points.size(); ++k) pixels += engine::IsSeparator(points[k]) ? 0 : 1;
  }
  return pixels;
}

void DrawContours(core::RgbImage& picture, const engine::ContourPoints& points, std::uint32_t line,
                  std::optional<std::uint32_t> marks, DrawnOver& under) {
  // Indices are 32-bit, so a larger picture is not drawn and records nothing.
  if (core::RgbImage::Area(picture.width, picture.height) > UINT32_MAX) return;
  std::uint32_t* const pixels = picture.pixels.data();
  const auto width = static_cast<std::uint32_t>(picture.width);
  // Only a change is kept: a pixel set to the colour it has needs nothing given back.
  DrawContoursWith(picture.width, picture.height, points, line, marks,
                   [&](std::int32_t x, std::int32_t y, std::uint32_t c) {
                     // This cannot overflow, because the area check above keeps y·width + x under
                     // 2³².
                     const std::uint32_t at = static_cast<std::uint32_t>(y) * width + static_cast<std::uint32_t>(x);
                     if (pixels[at] == c) return;
                     under.pixels_.push_back({at, pixels[at]});
                     pixels[at] = c;
                   });
}

void DeferredCall::Request() {
  // Requests made before the queued call runs add nothing, so the action runs once.
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, Guarded([this] { Flush(); }));
}

void DeferredCall::Flush() {
  if (!pending_) return;
  // Cleared before the action runs, so the action can Request again. After a direct Flush, the
  // queued call finds nothing pending.
  pending_ = false;
  action_();
}

}  // namespace morvane::app
