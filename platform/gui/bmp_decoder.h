#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

#include "platform/core/pixel_buffer.h"

namespace morvane::gui::loader {

// A DIB file may lack the 14-byte file header that a BMP carries: it then begins with
// the size of its info header. The file header is made up so the BMP reader takes it.
QByteArray WithBmpFileHeader(const QByteArray& dib);

// The width and height a BMP's info header declares (of a 12-byte header, or the
// magnitudes of a longer one's, held within int), read before anything is decoded.
QSize BmpDeclaredSize(const QByteArray& b);

// True when a file of fileSize bytes that begins with b (its headers at least) holds
// all the pixel rows its header declares.
bool BmpComplete(const QByteArray& b, qint64 fileSize);

// A run-length BMP: an info header of 40 bytes or more, 8-bit runs (RLE8) or 4-bit
// runs (RLE4) with the bit count they need, and a size to decode into.
bool IsRunLengthBmp(const QByteArray& b);

struct RunLengthPicture {
  QImage image;
  bool damaged = false;  // else a null image means no memory for it
};

// Decodes the runs itself: a reader that skips pixels (a delta, an early end of line or
// of the picture) leaves them as whatever its memory held, and the trace would depend
// on it. Skipped pixels are palette index 0, as the picture is filled with it first.
// Runs that go past the row's end or the picture's, a delta that leaves the picture,
// data that begins inside the headers or the palette and data that ends before the
// last row is filled (without an end-of-bitmap mark) are damage.
RunLengthPicture DecodeRunLengthBmp(const QByteArray& b);

// Where the rows of an uncompressed BMP of 24 or 32 bits per pixel lie in its file.
struct PlainBmpRows {
  int width = 0, height = 0;
  bool topDown = false;   // the first row stored is the top one
  int bytesPerPixel = 0;  // 3 or 4
  qint64 start = 0;       // the first row's offset
  qint64 stride = 0;      // bytes from one row to the next
};

// The rows of a file of fileSize bytes that begins with b (its headers at least), when
// it is a BMP that Qt's reader takes as 0xffRRGGBB pixels written whole, row by row from
// where its header says they start: a 40-, 108- or 124-byte info header, one plane, no
// compression, 24 bits or 32 bits without an alpha mask, a size within 16384 x 16384,
// data after the headers and every row in the file. Nothing for any other file, which
// the reader then takes itself.
std::optional<PlainBmpRows> FindPlainBmpRows(const QByteArray& b, qint64 fileSize, int maxSide);

// Reads such rows from the open file fd into image, top row first, each pixel written
// once as the reader would write it: no fill goes before. False (image empty) when the
// file ends before its last row, as when it is cut while it is read.
bool ReadPlainBmpRows(int fd, const PlainBmpRows& rows, core::RgbImage& image);

}  // namespace morvane::gui::loader
