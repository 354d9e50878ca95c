/*
 * Reads a JPEG's frame size by walking its marker segments, and checks that a scan is followed by
 * an end-of-image mark.
 */
#include "platform/gui/jpeg_checks.h"

#include <cstdint>

#include "platform/gui/picture_bytes.h"

namespace morvane::gui::loader {

QSize JpegDeclaredSize(const QByteArray& b) {
  // Starts past the two-byte start-of-image mark.
  qsizetype at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<std::uint8_t>(b[at]) != 0xFF) return {};
    const auto marker = static_cast<std::uint8_t>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // C4, C8 and CC share the range but are not frame headers; a frame header holds height, then
    // width.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return QSize(BigWord(b, at + 7), BigWord(b, at + 5));
    }
    if (marker == 0xD9 || marker == 0xDA) return {};
    // The segment length counts its own two bytes, not the marker's.
    at += 2 + BigWord(b, at + 2);
  }
  return {};
}

bool JpegComplete(const QByteArray& b) {
  const qsizetype scan = b.indexOf("\xFF\xDA");
  return scan >= 0 && b.lastIndexOf("\xFF\xD9") > scan;
}

}  // namespace morvane::gui::loader
