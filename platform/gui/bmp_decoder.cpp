#include "platform/gui/bmp_decoder.h"

#include <QImageIOHandler>
#include <QList>

#include <fcntl.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/core/picture_format.h"
#include "platform/gui/picture_bytes.h"

namespace morvane::gui::loader {

QByteArray WithBmpFileHeader(const QByteArray& dib) {
  if (dib.startsWith("BM")) return dib;
  const std::uint32_t infoSize = Dword(dib, 0);
  if (!core::IsDibHeaderSize(infoSize)) return dib;
  std::uint32_t bitCount = 0, colours = 0, masks = 0;
  if (infoSize == 12) {
    bitCount = Word(dib, 10);
    colours = bitCount <= 8 ? (1u << bitCount) : 0;
    colours *= 3;  // RGBTRIPLE entries
  } else {
    bitCount = Word(dib, 14);
    const std::uint32_t compression = Dword(dib, 16);
    const std::uint32_t used = Dword(dib, 32);
    colours = (used != 0 ? used : (bitCount <= 8 ? (1u << bitCount) : 0)) * 4;
    if (infoSize == 40 && compression == 3) masks = 12;  // BI_BITFIELDS
  }
  const std::uint32_t offset = 14 + infoSize + masks + colours;
  QByteArray out(14, '\0');
  out[0] = 'B';
  out[1] = 'M';
  PutDword(out, 2, static_cast<std::uint32_t>(14 + dib.size()));
  PutDword(out, 10, offset);
  return out + dib;
}

QSize BmpDeclaredSize(const QByteArray& b) {
  if (Dword(b, 14) == 12) return QSize(Word(b, 18), Word(b, 20));
  const qint64 w = std::abs(qint64{SignedDword(b, 18)});
  const qint64 h = std::abs(qint64{SignedDword(b, 22)});
  return QSize(static_cast<int>(std::min<qint64>(w, INT_MAX)),
               static_cast<int>(std::min<qint64>(h, INT_MAX)));
}

bool BmpComplete(const QByteArray& b, qint64 fileSize) {
  if (b.size() < 26) return false;
  const std::uint32_t infoSize = Dword(b, 14);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0;
  if (infoSize == 12) {
    width = Word(b, 18);
    height = Word(b, 20);
    bits = Word(b, 24);
  } else {
    if (b.size() < 54) return false;
    width = SignedDword(b, 18);
    height = SignedDword(b, 22);
    bits = Word(b, 28);
    compression = Dword(b, 30);
  }
  if (compression != 0 && compression != 3) return true;  // run-length data has no fixed size
  const std::int64_t row = ((static_cast<std::int64_t>(bits) * std::abs(width) + 31) / 32) * 4;
  return Dword(b, 10) + row * std::abs(height) <= fileSize;
}

bool IsRunLengthBmp(const QByteArray& b) {
  if (!b.startsWith("BM") || Dword(b, 14) < 40) return false;
  const std::uint32_t compression = Dword(b, 30);
  const std::uint16_t bits = Word(b, 28);
  const bool runs = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
  return runs && SignedDword(b, 18) > 0 && SignedDword(b, 22) != 0 &&
         SignedDword(b, 22) != std::numeric_limits<std::int32_t>::min();
}

RunLengthPicture DecodeRunLengthBmp(const QByteArray& b) {
  const bool four = Dword(b, 30) == 2;
  const int width = SignedDword(b, 18);
  const std::int32_t declaredHeight = SignedDword(b, 22);
  const bool topDown = declaredHeight < 0;
  const int height = topDown ? -declaredHeight : declaredHeight;
  RunLengthPicture out;
  QImage& image = out.image;
  if (!QImageIOHandler::allocateImage(QSize(width, height), QImage::Format_Indexed8, &image)) return out;
  image.fill(0);

  // The palette follows the info header: the colours used, or all the bits allow.
  const int maxColours = four ? 16 : 256;
  const std::uint32_t used = Dword(b, 46);
  const int colours = used == 0 || used > static_cast<std::uint32_t>(maxColours) ? maxColours
                                                                                 : static_cast<int>(used);
  QList<QRgb> table(256, qRgb(0, 0, 0));
  const qsizetype palette = 14 + qsizetype{Dword(b, 14)};
  for (int i = 0; i < colours; ++i) {
    const qsizetype at = palette + 4 * qsizetype{i};
    if (at + 3 > b.size()) break;
    table[i] = qRgb(static_cast<std::uint8_t>(b[at + 2]), static_cast<std::uint8_t>(b[at + 1]),
                    static_cast<std::uint8_t>(b[at]));
  }
  image.setColorTable(table);

  const auto damaged = [&out] {
    out.image = QImage();
    out.damaged = true;
    return out;
  };
  // Data that begins inside the headers or the palette would be read as runs and as
  // colours at once.
  const std::uint32_t offset = Dword(b, 10);
  if (offset > static_cast<std::uint32_t>(b.size()) || offset < palette + 4 * qsizetype{colours}) {
    return damaged();
  }
  qsizetype at = offset;
  int x = 0, y = 0;  // y counts rows in the order they are stored
  const auto row = [&](int stored) { return image.scanLine(topDown ? stored : height - 1 - stored); };
  // Pixel k of a run: a byte each in RLE8, a nibble each (high first) in RLE4.
  const auto index = [four](std::uint8_t byte, int k) {
    return four ? static_cast<std::uint8_t>(k % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte;
  };
  while (at + 2 <= b.size()) {
    const int count = static_cast<std::uint8_t>(b[at]);
    const auto value = static_cast<std::uint8_t>(b[at + 1]);
    at += 2;
    if (count > 0) {
      if (y >= height || x + count > width) return damaged();
      uchar* line = row(y);
      for (int k = 0; k < count; ++k) line[x + k] = index(value, k);
      x += count;
    } else if (value == 0) {  // end of line
      if (y >= height) return damaged();
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return out;
    } else if (value == 2) {  // delta: right and up the picture
      if (at + 2 > b.size()) return damaged();
      x += static_cast<std::uint8_t>(b[at]);
      y += static_cast<std::uint8_t>(b[at + 1]);
      at += 2;
      if (x > width || y > height) return damaged();
    } else {  // absolute: value pixels as they stand, padded to a whole word
      const int n = value;
      const qsizetype bytes = four ? (n + 1) / 2 : n;
      if (at + bytes > b.size() || y >= height || x + n > width) return damaged();
      uchar* line = row(y);
      for (int k = 0; k < n; ++k) {
        line[x + k] = index(static_cast<std::uint8_t>(b[at + (four ? k / 2 : k)]), k);
      }
      x += n;
      at += (bytes + 1) & ~qsizetype{1};
    }
  }
  // Without its end-of-bitmap mark the data is whole when it filled the last row.
  if (y >= height || (y == height - 1 && x == width)) return out;
  return damaged();
}

std::optional<PlainBmpRows> FindPlainBmpRows(const QByteArray& b, qint64 fileSize, int maxSide) {
  if (!b.startsWith("BM") || b.size() < 54) return std::nullopt;
  const std::uint32_t infoSize = Dword(b, 14);
  if (infoSize != 40 && infoSize != 108 && infoSize != 124) return std::nullopt;
  if (b.size() < 14 + static_cast<qsizetype>(infoSize)) return std::nullopt;
  const std::int32_t width = SignedDword(b, 18), height = SignedDword(b, 22);
  const int bits = Word(b, 28);
  if (Word(b, 26) != 1 || Dword(b, 30) != 0 || (bits != 24 && bits != 32)) return std::nullopt;
  if (width <= 0 || width > maxSide || height == 0 || height < -maxSide || height > maxSide) {
    return std::nullopt;
  }
  // A 32-bit picture whose later header names the top byte alpha is read with alpha.
  if (bits == 32 && infoSize >= 108 && Dword(b, 66) != 0) return std::nullopt;
  // The reader starts at the offset only when it lies past the headers.
  const std::uint32_t start = Dword(b, 10);
  if (start < 14 + infoSize ||
      start > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  PlainBmpRows rows;
  rows.width = width;
  rows.height = std::abs(height);
  rows.topDown = height < 0;
  rows.bytesPerPixel = bits / 8;
  rows.start = start;
  rows.stride = (qint64{bits} * width + 31) / 32 * 4;
  if (rows.start + rows.stride * rows.height > fileSize) return std::nullopt;
  return rows;
}

namespace {

// Three bytes (blue, green, red) a pixel, as 0xffRRGGBB. Each pixel's four bytes are
// read: the row has one byte of room past its end.
void WidenRow(const std::uint8_t* in, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t v;
    std::memcpy(&v, in + 3 * x, 4);
    out[x] = v | 0xff000000u;
  }
}

#if defined(__x86_64__)
// The same four pixels at a time, where the processor can shuffle bytes: a large
// picture spends most of its reading here.
__attribute__((target("ssse3"))) void WidenRowShuffled(const std::uint8_t* in, std::uint32_t* out,
                                                       int width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  int x = 0;
  // Sixteen bytes are read for four pixels: they stay within the row and its byte of room.
  for (; x + 5 <= width; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_or_si128(_mm_shuffle_epi8(v, spread), opaque));
  }
  WidenRow(in + 3 * x, out + x, width - x);
}
#endif

// The widening the processor allows.
auto WidenRowHere() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("ssse3")) return WidenRowShuffled;
#endif
  return WidenRow;
}

void OpaqueRow(const std::uint8_t* in, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t v;
    std::memcpy(&v, in + 4 * x, 4);
    out[x] = v | 0xff000000u;
  }
}

}  // namespace

bool ReadPlainBmpRows(int fd, const PlainBmpRows& rows, core::RgbImage& image) {
  image = {};
  // A bottom-up file is read from its end, a block of rows at a time, so that the
  // picture grows from its top: the system is told to read it all ahead.
  ::posix_fadvise(fd, rows.start, rows.stride * rows.height, POSIX_FADV_WILLNEED);
  const int perBlock = static_cast<int>(std::max<qint64>(1, (qint64{1} << 20) / rows.stride));
  // Four bytes of room past the last row: a pixel of three bytes is read as four.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(rows.stride * perBlock + 4));
  std::vector<std::uint32_t> row(static_cast<std::size_t>(rows.width));
  const auto widen = rows.bytesPerPixel == 4 ? OpaqueRow : WidenRowHere();
  core::RowByRowImage picture(rows.width, rows.height);
  for (int top = 0; top < rows.height; top += perBlock) {
    const int count = std::min(perBlock, rows.height - top);
    // The block's rows as stored: from the top one down, or from the bottom one up.
    const int firstStored = rows.topDown ? top : rows.height - top - count;
    const qint64 bytes = rows.stride * count;
    qint64 done = 0;
    while (done < bytes) {
      const ssize_t n = ::pread(fd, block.data() + done, static_cast<std::size_t>(bytes - done),
                                rows.start + rows.stride * firstStored + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += n;
    }
    for (int k = 0; k < count; ++k) {
      const int stored = rows.topDown ? k : count - 1 - k;
      widen(block.data() + rows.stride * stored, row.data(), rows.width);
      picture.AddRow(row.data());
    }
  }
  image = picture.Take();
  return true;
}

}  // namespace morvane::gui::loader
