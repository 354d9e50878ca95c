#pragma once

// The photo-like picture as a user's JPEG reaches the engine: encoded and decoded by
// Qt's codec in memory, so that its colours carry the codec's blocks and ringing.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdint>

#include "tests/support/generated_images.h"

namespace morvane::bench {

inline core::RgbImage PhotoLikeJpeg(int size, int quality = 85) {
  const core::RgbImage drawn = testing::PhotoLike(size);
  QImage out(drawn.width, drawn.height, QImage::Format_RGB32);
  for (int y = 0; y < drawn.height; ++y) {
    std::copy_n(drawn.pixels.begin() + static_cast<std::ptrdiff_t>(y) * drawn.width, drawn.width,
                reinterpret_cast<std::uint32_t*>(out.scanLine(y)));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  out.save(&buffer, "JPEG", quality);
  const QImage in = QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
  core::RgbImage image(in.width(), in.height(), testing::kWhite);
  for (int y = 0; y < in.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(in.constScanLine(y));
    std::copy_n(row, in.width(), image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * in.width());
  }
  return image;
}

}  // namespace morvane::bench
