// Feeds arbitrary bytes to the image loader as a picture file: format sniffing, the
// size checks made before decoding, the GIF and run-length BMP data checks, the
// loader's own GIF decoders and the flattening over white. Metafiles go to a stand-in
// converter that answers with a small SVG. Loading must not crash or hang, and a
// picture that loads is RGB32 within the limits. A GIF the loader decodes into the
// engine's buffer as Qt's reader would must be the reader's picture, and a plain BMP's
// rows are read from a file as the loader reads them.
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/gui/bmp_decoder.h"
#include "platform/gui/gif_decoder.h"
#include "platform/gui/image_loader.h"
#include "platform/gui/picture_checks.h"

namespace {

using namespace morvane::gui;
namespace core = morvane::core;

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Setup {
  std::unique_ptr<QGuiApplication> application;
  QTemporaryDir folder;
  MetafileConverters converters;
};

Setup* TheSetup() {
  static Setup* setup = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "image_loader_fuzz";
    static char* argv[] = {name, nullptr};
    auto* s = new Setup;
    s->application = std::make_unique<QGuiApplication>(argc, argv);
    const QString program = s->folder.filePath("convert.sh");
    QFile script(program);
    script.open(QIODevice::WriteOnly);
    // Both argument orders: the SVG goes to the argument after -o.
    script.write(
        "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
        "echo \"<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
        "<rect x='2' y='2' width='9' height='7' fill='red'/></svg>\" > \"$out\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    s->converters.emfProgram = program;
    s->converters.wmfProgram = program;
    s->converters.timeoutMs = 5000;
    return s;
  }();
  return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Setup* setup = TheSetup();
  // Small limits keep each input cheap; the checks are the same at any limit. GIFs of
  // more than 64 x 64 pixels go through the loader's own decoder.
  PictureLimits limits;
  limits.maxSide = 512;
  limits.maxSvgBytes = 4096;
  limits.gifReaderMaxPixels = 64 * 64;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The name's extension decides DIB and the metafile fallback: try both ways.
  for (const char* name : {"in.gif", "in.dib", "in.wmf"}) {
    const PictureLoad load =
        LoadPictureData(bytes, QString::fromLatin1(name), setup->converters, limits);
    if (!load.ok()) {
      Check(!load.reason.isEmpty());
      continue;
    }
    Check(load.image.format() == QImage::Format_RGB32);
    Check(load.image.width() <= limits.maxSide && load.image.height() <= limits.maxSide);
  }
  const core::PictureFormat format = loader::SniffedFormat(bytes);
  const QSize declared = format == core::PictureFormat::kGif ? loader::GifDeclaredSize(bytes)
                                                             : loader::BmpDeclaredSize(bytes);
  const bool small = declared.width() <= limits.maxSide && declared.height() <= limits.maxSide;
  // The loader takes a GIF into the buffer only once it is whole; Qt's reader decodes
  // those of this size.
  if (format == core::PictureFormat::kGif && small && loader::GifComplete(bytes) &&
      qint64{declared.width()} * declared.height() <= limits.gifReaderMaxPixels) {
    core::RgbImage image;
    if (loader::DecodeGifAsReader(bytes, image) == loader::GifAsReader::kDecoded) {
      const PictureLoad load =
          LoadPictureData(bytes, QStringLiteral("in.gif"), setup->converters, limits);
      const core::RgbImage reader = ToRgbImage(load.image);
      Check(reader.width == image.width && reader.height == image.height &&
            reader.pixels == image.pixels);
    }
  }
  if (format == core::PictureFormat::kBmp && small) {
    if (const std::optional<loader::PlainBmpRows> rows =
            loader::FindPlainBmpRows(bytes, bytes.size(), 512)) {
      const int fd = ::memfd_create("image_loader_fuzz", MFD_CLOEXEC);
      Check(fd >= 0 &&
            ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size());
      core::RgbImage image;
      Check(loader::ReadPlainBmpRows(fd, *rows, image));
      ::close(fd);
      const PictureLoad load =
          LoadPictureData(bytes, QStringLiteral("in.bmp"), setup->converters, limits);
      const core::RgbImage reader = ToRgbImage(load.image);
      Check(reader.width == image.width && reader.height == image.height &&
            reader.pixels == image.pixels);
    }
  }
  return 0;
}
