#include "platform/gui/picture_checks.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/gui/bmp_decoder.h"
#include "platform/gui/gif_decoder.h"
#include "platform/gui/picture_bytes.h"

namespace morvane::gui::loader {
namespace {

bool JpegComplete(const QByteArray& b) {
  const qsizetype scan = b.indexOf("\xFF\xDA");
  return scan >= 0 && b.lastIndexOf("\xFF\xD9") > scan;
}

// Width and height of the SOF segment, the first one of them.
QSize JpegSize(const QByteArray& b) {
  qsizetype at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<std::uint8_t>(b[at]) != 0xFF) return {};
    const auto marker = static_cast<std::uint8_t>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return QSize(BigWord(b, at + 7), BigWord(b, at + 5));
    }
    if (marker == 0xD9 || marker == 0xDA) return {};
    at += 2 + BigWord(b, at + 2);
  }
  return {};
}

// Whether an XBM's data gives every byte of the size it declares, read as Qt's reader
// reads it: past the two header lines, lines of at most 299 bytes, where each "0x"
// with two more characters in its line is a byte. The reader leaves the bytes it does
// not find white, so a file cut short would load as a picture it does not hold.
bool XbmComplete(const QByteArray& b) {
  const QSize size = DeclaredPictureSize(b, "xbm");
  if (size.isEmpty()) return true;  // the reader refuses it itself
  const qint64 needed = qint64{(size.width() + 7) / 8} * size.height();
  qsizetype at = 0;
  // The next line as QIODevice::readLine(buffer, 300) reads it, up to a NUL as C's
  // string functions see it.
  const auto readLine = [&](std::string_view& line, qsizetype& length) {
    if (at >= b.size()) return false;
    qsizetype end = at;
    while (end < b.size() && end - at < 299) {
      if (b[end++] == '\n') break;
    }
    line = std::string_view(b.constData() + at, static_cast<std::size_t>(end - at));
    length = end - at;
    line = line.substr(0, line.find('\0'));
    at = end;
    return true;
  };
  std::string_view line;
  qsizetype length = 0;
  do {
    if (!readLine(line, length)) return true;
  } while (!line.starts_with('#'));  // the width's line
  if (!readLine(line, length)) return true;  // the height's
  std::size_t p = std::string_view::npos;
  while (p == std::string_view::npos) {
    if (!readLine(line, length)) return false;
    p = line.find("0x");
  }
  const auto isHex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  qint64 read = 0;
  while (read < needed) {
    if (p != std::string_view::npos && static_cast<qsizetype>(p) < length - 3) {
      // A byte that is no hex makes the reader fail on its own.
      if (p + 3 >= line.size() || !isHex(line[p + 2]) || !isHex(line[p + 3])) return true;
      ++read;
      p = line.find("0x", p + 2);
    } else {
      if (!readLine(line, length)) return false;
      p = line.find("0x");
    }
  }
  return true;
}

}  // namespace

core::PictureFormat SniffedFormat(const QByteArray& bytes) {
  const auto size = std::min<qsizetype>(bytes.size(), static_cast<qsizetype>(core::kPictureHeadBytes));
  return core::SniffPicture(std::string_view(bytes.constData(), static_cast<std::size_t>(size)));
}

QByteArray ReaderFormat(core::PictureFormat format) {
  using core::PictureFormat;
  switch (format) {
    case PictureFormat::kGif: return "gif";
    case PictureFormat::kPng: return "png";
    case PictureFormat::kJpeg: return "jpeg";
    case PictureFormat::kBmp:
    case PictureFormat::kDib: return "bmp";
    case PictureFormat::kIco:
    case PictureFormat::kCur: return "ico";  // one reader for both
    case PictureFormat::kPbm: return "pbm";
    case PictureFormat::kPgm: return "pgm";
    case PictureFormat::kPpm: return "ppm";
    case PictureFormat::kXbm: return "xbm";
    case PictureFormat::kXpm: return "xpm";
    case PictureFormat::kSvg: return "svg";
    case PictureFormat::kSvgz: return "svgz";
    case PictureFormat::kNone:
    case PictureFormat::kEmf:
    case PictureFormat::kWmf:
    case PictureFormat::kBmpV3:
    case PictureFormat::kTiff:
    case PictureFormat::kWebp:
    case PictureFormat::kJpeg2000:
    case PictureFormat::kJpegXl:
    case PictureFormat::kHeif:
    case PictureFormat::kPsd:
    case PictureFormat::kQoi:
    case PictureFormat::kIcns:
    case PictureFormat::kPam:
    case PictureFormat::kExr:
    case PictureFormat::kHdr:
    case PictureFormat::kXcf:
    case PictureFormat::kDds:
    case PictureFormat::kMng: break;
  }
  return {};
}

void RaiseAllocationLimit() {
  static const bool raised = [] {
    QImageReader::setAllocationLimit(static_cast<int>(qint64{kMaxSide} * kMaxSide * 4 / (1024 * 1024)));
    return true;
  }();
  (void)raised;
}

bool Complete(const QByteArray& bytes, const QByteArray& format) {
  if (format == "bmp") return BmpComplete(bytes, bytes.size());
  if (format == "gif") return GifComplete(bytes);
  if (format == "jpeg" || format == "jpg") return JpegComplete(bytes);
  if (format == "xbm") return XbmComplete(bytes);
  return true;
}

// ---- What a file declares, checked before anything is decoded -------------------

QSize DeclaredPictureSize(const QByteArray& bytes, const QByteArray& format) {
  if (format == "gif") {
    const auto frame = FindGifFrame(bytes);
    if (!frame) return {};
    return QSize(std::max(frame->screenWidth, frame->left + frame->width),
                 std::max(frame->screenHeight, frame->top + frame->height));
  }
  if (format == "bmp") {
    if (Dword(bytes, 14) == 12) return QSize(Word(bytes, 18), Word(bytes, 20));
    const qint64 w = std::abs(qint64{SignedDword(bytes, 18)});
    const qint64 h = std::abs(qint64{SignedDword(bytes, 22)});
    return QSize(static_cast<int>(std::min<qint64>(w, INT_MAX)),
                 static_cast<int>(std::min<qint64>(h, INT_MAX)));
  }
  if (format == "jpeg" || format == "jpg") return JpegSize(bytes);
  // Read only once its references are checked, where it is drawn.
  if (format.startsWith("svg")) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  return reader.size();
}

bool DataSound(const QByteArray& bytes, const QByteArray& format) {
  if (format == "gif") return GifDataSound(bytes);
  return true;
}

}  // namespace morvane::gui::loader
