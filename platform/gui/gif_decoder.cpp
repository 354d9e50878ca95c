#include "platform/gui/gif_decoder.h"

#include <QImageIOHandler>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gui/picture_bytes.h"

namespace morvane::gui::loader {
namespace {

bool SkipSubBlocks(const QByteArray& b, qsizetype& at) {
  while (at < b.size()) {
    const int n = static_cast<std::uint8_t>(b[at]);
    at += 1 + n;
    if (n == 0) return at <= b.size();
  }
  return false;
}

// ---- Pixel data that does not decode to the whole picture ---------------------------

// Walks a GIF's LZW stream up to the wanted number of pixels, handing each code to sink
// with the index of its first pixel and the tables that spell it out; produced counts
// the pixels. False for a code that cannot occur in a sound stream.
struct LzwTables {
  std::uint16_t prefix[4096];
  std::uint8_t suffix[4096];
  std::uint8_t first[4096];
  std::uint16_t length[4096];
  // Where the entry's string first stands in the output: its previous code's string
  // and the next pixel after it.
  std::int64_t position[4096];
};

template <typename Sink>
bool WalkGifLzw(const QByteArray& b, const GifFrame& frame, std::int64_t wanted, std::int64_t& produced,
                Sink sink) {
  produced = 0;
  const int minSize = frame.minCodeSize;
  if (minSize < 1 || minSize > 11) return false;
  auto tables = std::make_unique<LzwTables>();
  const int clear = 1 << minSize, eoi = clear + 1;
  for (int c = 0; c < clear; ++c) {
    tables->prefix[c] = 0;
    tables->suffix[c] = static_cast<std::uint8_t>(c);
    tables->first[c] = static_cast<std::uint8_t>(c);
    tables->length[c] = 1;
  }
  int width = minSize + 1, avail = clear + 2, old = -1;
  std::int64_t oldStart = 0;
  std::uint32_t acc = 0;
  int bits = 0;
  qsizetype at = frame.data;
  qsizetype blockEnd = at;
  while (produced < wanted) {
    while (bits < width) {
      if (at >= blockEnd) {
        if (at >= b.size()) return true;  // the caller counts what came
        const int n = static_cast<std::uint8_t>(b[at]);
        if (n == 0) return true;
        blockEnd = std::min(b.size(), at + 1 + n);
        ++at;
        continue;
      }
      acc |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at++])) << bits;
      bits += 8;
    }
    const int code = static_cast<int>(acc & ((1u << width) - 1));
    acc >>= width;
    bits -= width;
    if (code == clear) {
      width = minSize + 1;
      avail = clear + 2;
      old = -1;
      continue;
    }
    if (code == eoi) return true;
    if (old < 0) {
      if (code > clear) return false;
      sink(produced, code, *tables);
      oldStart = produced;
      produced += 1;
      old = code;
      continue;
    }
    if (code > avail || (code == avail && avail >= 4096)) return false;
    if (avail < 4096) {
      // The new entry: the previous string and the first pixel of this one (of the
      // previous one when this code is the entry being made).
      const int firstPixel = code < avail ? tables->first[code] : tables->first[old];
      tables->prefix[avail] = static_cast<std::uint16_t>(old);
      tables->suffix[avail] = static_cast<std::uint8_t>(firstPixel);
      tables->first[avail] = tables->first[old];
      tables->length[avail] = static_cast<std::uint16_t>(tables->length[old] + 1);
      tables->position[avail] = oldStart;
      ++avail;
      if (avail == (1 << width) && width < 12) ++width;
    }
    sink(produced, code, *tables);
    oldStart = produced;
    produced += tables->length[code];
    old = code;
  }
  return true;
}

// The first picture of a GIF: its screen and colour table, the blocks before the
// picture, each extension read by readExtension (at on its 0x21, moved past the block;
// false ends the walk with nothing), and the picture's descriptor. Nothing for any other
// kind of block and for a file that ends before the picture's data.
template <typename ReadExtension>
std::optional<GifFrame> FirstFrame(const QByteArray& b, ReadExtension readExtension) {
  if (b.size() < 13) return std::nullopt;
  GifFrame frame;
  frame.screenWidth = Word(b, 6);
  frame.screenHeight = Word(b, 8);
  qsizetype at = 13;
  const auto flags = static_cast<std::uint8_t>(b[10]);
  if (flags & 0x80) {
    frame.palette = at;
    frame.paletteSize = 2 << (flags & 7);
    at += 3 * qsizetype{frame.paletteSize};
  }
  while (at < b.size()) {
    const auto kind = static_cast<std::uint8_t>(b[at]);
    if (kind == 0x21) {
      if (!readExtension(at, frame)) return std::nullopt;
    } else if (kind == 0x2C) {
      if (at + 11 > b.size()) return std::nullopt;
      frame.left = Word(b, at + 1);
      frame.top = Word(b, at + 3);
      frame.width = Word(b, at + 5);
      frame.height = Word(b, at + 7);
      const auto local = static_cast<std::uint8_t>(b[at + 9]);
      frame.interlaced = (local & 0x40) != 0;
      at += 10;
      if (local & 0x80) {
        frame.palette = at;
        frame.paletteSize = 2 << (local & 7);
        at += 3 * qsizetype{frame.paletteSize};
      }
      if (at >= b.size()) return std::nullopt;
      frame.minCodeSize = static_cast<std::uint8_t>(b[at]);
      frame.data = at + 1;
      return frame;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The first picture as Qt's reader finds it, where its reading of the blocks before the
// picture is the plain one: extensions in whole sub-blocks, a graphic control block of 4
// bytes (the last one before the picture names the transparent entry, if any) and an
// application block that is not empty. Nothing for any other file.
std::optional<GifFrame> FrameAsReaderFindsIt(const QByteArray& b) {
  return FirstFrame(b, [&b](qsizetype& at, GifFrame& frame) {
    if (at + 2 >= b.size()) return false;
    const auto label = static_cast<std::uint8_t>(b[at + 1]);
    at += 2;
    const auto first = static_cast<std::uint8_t>(b[at]);
    if (label == 0xF9) {
      if (first != 4 || at + 5 > b.size()) return false;
      frame.transparent =
          (static_cast<std::uint8_t>(b[at + 1]) & 1) ? static_cast<std::uint8_t>(b[at + 4]) : -1;
      at += 5;
    } else if (label == 0xFF && first == 0) {
      return false;  // the reader would take the next byte for the block's data
    }
    return SkipSubBlocks(b, at);
  });
}

// The rows of an interlaced picture in the order they are stored: every 8th from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> InterlacedRows(int height) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  for (const auto& [first, step] :
       {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
    for (int y = first; y < height; y += step) rows.push_back(y);
  }
  return rows;
}

}  // namespace

GifAsReader DecodeGifAsReader(const QByteArray& b, core::RgbImage& image) {
  image = {};
  const std::optional<GifFrame> frame = FrameAsReaderFindsIt(b);
  if (!frame || frame->palette < 0 || frame->palette + 3 * qsizetype{frame->paletteSize} > b.size() ||
      frame->minCodeSize < 2 || frame->minCodeSize > 8) {
    return GifAsReader::kNotDecoded;
  }
  const int w = frame->width, h = frame->height;
  if (w < 1 || h < 1 || frame->left != 0 || frame->top != 0 || w != frame->screenWidth ||
      h != frame->screenHeight || (frame->interlaced && (h == 3 || h == 4))) {
    return GifAsReader::kNotDecoded;
  }
  // Each index's pixel as the reader writes it and the loader flattens it.
  std::uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    const qsizetype at = frame->palette + 3 * qsizetype{i};
    std::uint32_t c = i < frame->paletteSize
                          ? qRgb(static_cast<std::uint8_t>(b[at]), static_cast<std::uint8_t>(b[at + 1]),
                                 static_cast<std::uint8_t>(b[at + 2]))
                          : 0x00ffffffu;
    if (i == frame->transparent) c &= 0x00ffffffu;
    if (frame->transparent >= 0 && qAlpha(c) == 0) c = 0xffffffffu;
    colours[i] = c;
  }

  const std::int64_t total = std::int64_t{w} * h;
  std::int64_t produced = 0;
  bool valid = false;
  if (!frame->interlaced) {
    // The stream is the picture's pixels in order: each row is taken as the codes reach it.
    core::RowByRowImage picture(w, h);
    valid =
        WalkGifLzw(b, *frame, total, produced, [&](std::int64_t start, int code, const LzwTables& t) {
          const std::int64_t length = std::min<std::int64_t>(t.length[code], total - start);
          std::uint32_t* out = picture.UpTo(static_cast<std::size_t>(start + length));
          if (t.length[code] == 1) {
            out[start] = colours[t.suffix[code]];
            return;
          }
          // The string stands earlier in the picture; the entry made by this very code ends
          // with its own first pixel.
          const std::int64_t from = t.position[code];
          const std::int64_t ready = std::min(length, start - from);
          std::memcpy(out + start, out + from, static_cast<std::size_t>(ready) * 4);
          if (ready < length) out[start + ready] = out[from];
        });
    if (valid && produced >= total) image = picture.Take();
  } else {
    // Rows come out of order: the picture is made whole first (every pixel is written).
    core::RgbImage picture(w, h);
    const std::vector<int> rows = InterlacedRows(h);
    std::uint32_t* const pixels = picture.pixels.data();
    const auto pixel = [&](std::int64_t p) {
      return pixels + std::int64_t{rows[static_cast<std::size_t>(p / w)]} * w + p % w;
    };
    valid =
        WalkGifLzw(b, *frame, total, produced, [&](std::int64_t start, int code, const LzwTables& t) {
          const std::int64_t length = std::min<std::int64_t>(t.length[code], total - start);
          if (t.length[code] == 1) {
            *pixel(start) = colours[t.suffix[code]];
            return;
          }
          std::int64_t from = t.position[code];
          const std::int64_t ready = std::min(length, start - from);
          const std::uint32_t first = *pixel(from);
          std::int64_t to = start;
          // Row by row: both runs may cross the ends of rows.
          for (std::int64_t left = ready; left > 0;) {
            const std::int64_t n = std::min({left, w - from % w, w - to % w});
            std::memcpy(pixel(to), pixel(from), static_cast<std::size_t>(n) * 4);
            from += n;
            to += n;
            left -= n;
          }
          if (ready < length) *pixel(to) = first;
        });
    if (valid && produced >= total) image = std::move(picture);
  }
  return image.empty() ? GifAsReader::kDamaged : GifAsReader::kDecoded;
}

bool GifComplete(const QByteArray& b) {
  if (b.size() < 13) return false;
  qsizetype at = 13;
  const auto flags = static_cast<std::uint8_t>(b[10]);
  if (flags & 0x80) at += 3 * (qsizetype{2} << (flags & 7));
  while (at < b.size()) {
    const auto kind = static_cast<std::uint8_t>(b[at]);
    if (kind == 0x3B) return true;
    if (kind == 0x21) {
      at += 2;
      if (!SkipSubBlocks(b, at)) return false;
    } else if (kind == 0x2C) {
      if (at + 10 > b.size()) return false;
      const auto local = static_cast<std::uint8_t>(b[at + 9]);
      at += 10;
      if (local & 0x80) at += 3 * (qsizetype{2} << (local & 7));
      at += 1;  // code size
      // The first picture is the one shown: it must be whole.
      return SkipSubBlocks(b, at);
    } else {
      return false;
    }
  }
  return false;
}

std::optional<GifFrame> FindGifFrame(const QByteArray& b) {
  return FirstFrame(b, [&b](qsizetype& at, GifFrame& frame) {
    if (at + 1 < b.size() && static_cast<std::uint8_t>(b[at + 1]) == 0xF9 && at + 6 < b.size() &&
        (static_cast<std::uint8_t>(b[at + 3]) & 1)) {
      frame.transparent = static_cast<std::uint8_t>(b[at + 6]);
    }
    at += 2;
    return SkipSubBlocks(b, at);
  });
}

QSize GifDeclaredSize(const QByteArray& b) {
  const auto frame = FindGifFrame(b);
  if (!frame) return {};
  return QSize(std::max(frame->screenWidth, frame->left + frame->width),
               std::max(frame->screenHeight, frame->top + frame->height));
}

bool GifDataSound(const QByteArray& b) {
  const auto frame = FindGifFrame(b);
  if (!frame) return true;  // the reader has refused it already
  const std::int64_t wanted = std::int64_t{frame->width} * frame->height;
  std::int64_t produced = 0;
  const bool valid = WalkGifLzw(b, *frame, wanted, produced, [](std::int64_t, int, const LzwTables&) {});
  return valid && produced >= wanted;
}

QImage DecodeLargeGif(const QByteArray& b) {
  const auto frame = FindGifFrame(b);
  if (!frame || frame->palette < 0) return {};
  const int w = frame->width, h = frame->height;
  const std::int64_t total = std::int64_t{w} * h;
  QImage pixels;  // the frame's indices in stream order, one row of w after another
  if (!QImageIOHandler::allocateImage(QSize(w, h), QImage::Format_Indexed8, &pixels)) return {};
  std::vector<std::uint8_t> stream(static_cast<std::size_t>(total));
  std::uint8_t* out = stream.data();
  std::int64_t produced = 0;
  const bool valid =
      WalkGifLzw(b, *frame, total, produced, [&](std::int64_t start, int code, const LzwTables& t) {
        const std::int64_t length = std::min<std::int64_t>(t.length[code], total - start);
        if (t.length[code] == 1) {
          out[start] = t.suffix[code];
          return;
        }
        const std::int64_t from = t.position[code];
        // The entry made by this very code ends with its own first pixel.
        const std::int64_t ready = std::min(length, start - from);
        std::memcpy(out + start, out + from, static_cast<std::size_t>(ready));
        if (ready < length) out[start + ready] = out[from];
      });
  if (!valid || produced < total) return {};

  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
  // from 2, every 2nd from 1.
  auto rowOf = [&](int k) {
    if (!frame->interlaced) return k;
    const int pass1 = (h + 7) / 8, pass2 = (h + 3) / 8, pass3 = (h + 1) / 4;
    if (k < pass1) return k * 8;
    k -= pass1;
    if (k < pass2) return 4 + k * 8;
    k -= pass2;
    if (k < pass3) return 2 + k * 4;
    return 1 + (k - pass3) * 2;
  };
  for (int n = 0; n < h; ++n) {
    std::memcpy(pixels.scanLine(rowOf(n)), out + std::int64_t{n} * w, static_cast<std::size_t>(w));
  }
  stream = std::vector<std::uint8_t>();

  QList<QRgb> colours(256, qRgb(0, 0, 0));
  for (int i = 0; i < std::min(frame->paletteSize, 256); ++i) {
    const qsizetype at = frame->palette + 3 * qsizetype{i};
    if (at + 3 > b.size()) break;
    colours[i] = qRgb(static_cast<std::uint8_t>(b[at]), static_cast<std::uint8_t>(b[at + 1]),
                      static_cast<std::uint8_t>(b[at + 2]));
  }
  if (frame->transparent >= 0) colours[frame->transparent] = qRgb(255, 255, 255);
  pixels.setColorTable(colours);
  QImage rgb = pixels.convertToFormat(QImage::Format_RGB32);
  pixels = QImage();
  const QSize screen = GifDeclaredSize(b);
  if (rgb.isNull() || screen == rgb.size()) return rgb;
  QImage image;
  if (!QImageIOHandler::allocateImage(screen, QImage::Format_RGB32, &image)) return {};
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(frame->left, frame->top, rgb);
  painter.end();
  return image;
}

}  // namespace morvane::gui::loader
