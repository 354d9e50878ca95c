#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

#include "platform/core/pixel_buffer.h"

namespace morvane::gui::loader {

// The first picture of a GIF: where it lies on the logical screen and where its
// compressed data begins.
struct GifFrame {
  int screenWidth = 0, screenHeight = 0;
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  qsizetype palette = -1;  // offset of the colour table used, -1 for none
  int paletteSize = 0;
  int transparent = -1;
  int minCodeSize = 0;
  qsizetype data = 0;  // the first sub-block
};

std::optional<GifFrame> FindGifFrame(const QByteArray& b);

// The size a GIF declares: its logical screen, grown to hold its first picture; empty
// when no picture is found.
QSize GifDeclaredSize(const QByteArray& b);

// True when the file holds the whole first picture, up to the end of its data.
bool GifComplete(const QByteArray& b);

// True when the first picture's data decodes, code by code, to all its pixels.
bool GifDataSound(const QByteArray& b);

// Qt's GIF reader takes no picture of 2^28 pixels or more, and the largest promised
// picture has exactly that many: it is decoded here, onto a white screen with the
// transparent entry white. Each string after the first of a table is copied from where
// it first stood in the output, so the work is a copy per code, not a step per pixel.
QImage DecodeLargeGif(const QByteArray& b);

// The first picture of a whole GIF decoded as Qt's reader decodes it, straight into the
// engine's buffer: the reader makes a 32-bit picture of its own, which the buffer would
// then copy, two pictures' memory at once. Only where this repeats the reader's result
// exactly: a picture that fills its screen, with a colour table, a minimum code size of
// 2 to 8, extensions in whole blocks (a graphic control block of 4 bytes), and not
// interlaced with 3 or 4 rows, which the reader lays out its own way. The colours are
// the reader's as the loader flattens them: with a transparent entry, its pixels and
// indices past the table are white; without one, an index past the table is 0x00ffffff,
// as the reader leaves it.
enum class GifAsReader {
  kDecoded,    // image holds the picture
  kDamaged,    // the data does not decode to every pixel; image is empty
  kNotDecoded  // another kind of file: the reader takes it; image is empty
};
GifAsReader DecodeGifAsReader(const QByteArray& b, core::RgbImage& image);

}  // namespace morvane::gui::loader
