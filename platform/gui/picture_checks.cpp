/*
 * Maps a file's first bytes to a picture format, then maps that format to the name of Qt's reader
 * and to the checks the loader runs around that reader. SniffedFormat's result feeds both
 * ReaderFormat and ChecksOf. A FamilyChecks with no size function falls back to
 * ReaderDeclaredSize, which asks Qt's reader itself. RaiseAllocationLimit sets Qt's process-wide
 * reader allocation cap on its first call, and later calls change nothing.
 */
#include "platform/gui/picture_checks.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <string_view>

#include "platform/gui/bmp_decoder.h"
#include "platform/gui/gif_decoder.h"
#include "platform/gui/jpeg_checks.h"
#include "platform/gui/xbm_checks.h"

namespace morvane::gui::loader {

core::PictureFormat SniffedFormat(const QByteArray& bytes) {
  // Only the first kPictureHeadBytes reach the sniffer, and a shorter file is passed whole.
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
    // Every format below has no reader name here and falls through to the empty array returned
    // after the switch.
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
  // The function-local static runs the lambda once, and C++ makes that first run thread-safe, so
  // repeated calls leave the limit as set.
  static const bool raised = [] {
    // Qt takes this limit in megabytes: 16384 × 16384 × 4 = 1 073 741 824 bytes, and dividing by 1
    // 048 576 gives 1024. The product is formed in qint64 because it does not fit in an int.
    QImageReader::setAllocationLimit(static_cast<int>(qint64{kMaxSide} * kMaxSide * 4 / (1024 * 1024)));
    return true;
  }();
  (void)raised;
}

QSize ReaderDeclaredSize(const QByteArray& bytes, const QByteArray& format) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // Only the header is read here. A format the reader cannot handle, or a size it cannot find,
  // gives an invalid QSize.
  return reader.size();
}

FamilyChecks ChecksOf(core::PictureFormat format) {
  using core::PictureFormat;
  switch (format) {
    case PictureFormat::kBmp:
    case PictureFormat::kDib:
      // BmpComplete also takes a length, and here that length is the file's full size.
      return {BmpDeclaredSize, [](const QByteArray& b) { return BmpComplete(b, b.size()); }, nullptr};
    case PictureFormat::kGif: return {GifDeclaredSize, GifComplete, GifDataSound};
    case PictureFormat::kJpeg: return {JpegDeclaredSize, JpegComplete, nullptr};
    case PictureFormat::kXbm: return {nullptr, XbmComplete, nullptr};
    case PictureFormat::kSvg:
    case PictureFormat::kSvgz:
    case PictureFormat::kEmf:
    // An empty size stops DeclaredSize from falling back to Qt's reader, which would read the SVG
    // before its references are checked.
    case PictureFormat::kWmf: return {[](const QByteArray&) { return QSize(); }, nullptr, nullptr};
    // All three pointers stay null, so the reader's size is used and the file is taken as whole
    // and sound.
    default: return {};
  }
}

}  // namespace morvane::gui::loader
