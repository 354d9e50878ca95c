#include "platform/gui/image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/file_system.h"
#include "platform/gui/bmp_decoder.h"
#include "platform/gui/gif_decoder.h"
#include "platform/gui/metafile_converter.h"
#include "platform/gui/picture_checks.h"
#include "platform/gui/svg_checks.h"

namespace morvane::gui {
namespace {

using namespace loader;

// Transparent parts over white. A picture with alpha is blended in its own memory: the
// largest picture takes a gigabyte, and a second one is not needed.
QImage FlattenOverWhite(QImage image) {
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  if (image.format() != QImage::Format_ARGB32) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return {};
  }
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      if (a == 255) continue;
      auto blend = [a](std::uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      row[x] = 0xff000000u | (blend((p >> 16) & 0xff) << 16) | (blend((p >> 8) & 0xff) << 8) |
               blend(p & 0xff);
    }
  }
  image.reinterpretAsFormat(QImage::Format_RGB32);
  return image;
}

QString OutOfMemory() { return QStringLiteral("not enough memory for the picture"); }

QString CannotDecode() { return QStringLiteral("the picture cannot be decoded"); }

QString Incomplete() { return QStringLiteral("the file is incomplete"); }

QString Damaged() { return QStringLiteral("the image data is damaged"); }

QString FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

QString TooLarge(int maxSide) {
  return QStringLiteral("the picture is larger than %1 x %1 pixels").arg(maxSide);
}

// A load that failed: the reason, and the message that names the file.
template <typename Load>
Load FailedLoad(const QString& name, const QString& reason) {
  Load load;
  load.reason = reason;
  load.message = QStringLiteral("Cannot load the image \"%1\": %2.").arg(name, reason);
  return load;
}

// What a decode hands on before the picture is flattened: the picture as the decoder
// made it, or, where the caller takes the engine's buffer and the decoder could write
// into it, that buffer; or why there is none.
struct Decoded {
  QImage image;
  core::RgbImage buffer;
  QString reason;  // "" on success

  bool Failed() const { return !reason.isEmpty(); }
};

Decoded Failure(QString reason) { return {{}, {}, std::move(reason)}; }
Decoded OfImage(QImage image) { return {std::move(image), {}, {}}; }
Decoded OfBuffer(core::RgbImage buffer) { return {{}, std::move(buffer), {}}; }

// What the caller takes: Qt's picture, or the engine's buffer, which a decoder that can
// writes straight into, so that no second 32-bit picture stands beside it.
enum class Into { kPicture, kBuffer };

// Why the path names no picture file: nothing there, no regular file, or one too large
// for any picture; nothing when it may be read.
std::optional<QString> WhyNoPictureFile(const std::string& path) {
  struct stat info {};
  if (path.empty() || core::StatPath(path, info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR || path.empty()) {
      return QStringLiteral("the file does not exist");
    }
    return QString::fromLocal8Bit(std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) return QStringLiteral("it is a folder, not a file");
  if (!S_ISREG(info.st_mode)) return QStringLiteral("it is not a regular file");
  if (info.st_size > kMaxFileBytes) {
    return QStringLiteral("the file is larger than any picture of %1 x %1 pixels").arg(kMaxSide);
  }
  return std::nullopt;
}

// The file's bytes, once WhyNoPictureFile has found none; nothing when they cannot be
// read, and then why in *reason.
std::optional<std::string> ReadPictureBytes(const std::string& path, QString* reason) {
  core::FileContents contents = core::ReadFileBytes(path, static_cast<std::size_t>(kMaxFileBytes));
  if (contents.status != core::FileContents::kOk) {
    const std::string prefix = path + ": ";
    std::string why = contents.error;
    if (why.starts_with(prefix)) why.erase(0, prefix.size());
    if (reason != nullptr) *reason = QString::fromStdString(why);
    return std::nullopt;
  }
  return std::move(contents.bytes);
}

// The file's bytes for the decoder without a copy: one copy of a large file is enough.
// The decoders only read them, and nothing they make points into them.
QByteArray Unowned(const std::string& bytes) {
  return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string NativePath(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  return std::string(native.constData(), static_cast<std::size_t>(native.size()));
}

// Before the first decode of a run: the readers may allocate the largest picture, and
// what killed runs left of their conversions is cleared away.
void PrepareDecoding() {
  RaiseAllocationLimit();
  static const bool swept = [] {
    SweepStaleConversionFolders();
    return true;
  }();
  (void)swept;
}

// libpng writes its errors straight to standard error ("libpng error: Read Error"),
// past Qt's messages. While Qt's PNG reader looks at a picture, standard error goes to
// a file in memory instead; what libpng said there gives a failure its reason.
class LibpngErrors {
 public:
  LibpngErrors() {
    std::fflush(stderr);
    memory_ = ::memfd_create("morvane-libpng", MFD_CLOEXEC);
    saved_ = memory_ < 0 ? -1 : ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(memory_, STDERR_FILENO) < 0) {
      ::close(saved_);
      saved_ = -1;
    }
  }
  ~LibpngErrors() {
    Restore();
    if (memory_ >= 0) ::close(memory_);
  }
  LibpngErrors(const LibpngErrors&) = delete;
  LibpngErrors& operator=(const LibpngErrors&) = delete;

  // Standard error back as it was; the reason libpng gave for failing, if it said one.
  std::optional<QString> Reason() {
    Restore();
    char said[4096];
    const ssize_t n = memory_ < 0 ? -1 : ::pread(memory_, said, sizeof said, 0);
    const std::string_view text(said, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (text.find("libpng error") == std::string_view::npos) return std::nullopt;
    // A read past the end is a file cut short; anything else is damage.
    if (text.find("libpng error: Read Error") != std::string_view::npos) {
      return QStringLiteral("the file is incomplete");
    }
    return QStringLiteral("the image data is damaged");
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  int memory_ = -1;
  int saved_ = -1;
};

// Decodes through Qt's reader; into the engine's buffer where the caller takes one, the
// picture is 32-bit and the reader writes into the memory it is given.
Decoded ReadThroughReader(QImageReader& reader, const PictureLimits& limits, Into into) {
  const QSize size = reader.size();
  core::RgbImage buffer;
  QImage image;
  if (into == Into::kBuffer && reader.imageFormat() == QImage::Format_RGB32 && size.width() > 0 &&
      size.height() > 0 && size.width() <= limits.maxSide && size.height() <= limits.maxSide) {
    buffer = core::RgbImage(size.width(), size.height());
    image = QImage(reinterpret_cast<uchar*>(buffer.pixels.data()), size.width(), size.height(),
                   qsizetype{size.width()} * 4, QImage::Format_RGB32);
  }
  if (!reader.read(&image) || image.isNull()) {
    QString reason = reader.errorString();
    if (reason.isEmpty() || reason == QLatin1String("Unknown error")) {
      reason = CannotDecode();
    }
    return Failure(reason);
  }
  const bool inPlace = !buffer.empty() &&
                       image.constBits() == reinterpret_cast<const uchar*>(buffer.pixels.data()) &&
                       image.format() == QImage::Format_RGB32 && image.size() == size;
  if (inPlace) return OfBuffer(std::move(buffer));
  // The decoder made its own picture: the buffer, which holds nothing, goes.
  return OfImage(std::move(image));
}

// The checks after a decode: a file cut short, a picture larger than the limits.
Decoded Checked(Decoded decoded, bool complete, const PictureLimits& limits) {
  if (!complete) return Failure(Incomplete());
  const QSize size =
      decoded.buffer.empty() ? decoded.image.size() : QSize(decoded.buffer.width, decoded.buffer.height);
  if (size.width() > limits.maxSide || size.height() > limits.maxSide) {
    return Failure(TooLarge(limits.maxSide));
  }
  return decoded;
}

// An SVG, once checked, drawn over white at its own size straight into the memory the
// picture is handed on in (the engine's buffer, when the caller takes it): one picture's
// memory, where the reader's transparent picture and its flattened copy would take two.
Decoded DecodeSvg(const QByteArray& bytes, const PictureLimits& limits, Into into) {
  const SvgText svg = CheckedSvg(bytes, limits);
  if (!svg.reason.isEmpty()) return Failure(svg.reason);
  QSvgRenderer renderer;
  if (!renderer.load(svg.text)) return Failure(CannotDecode());
  const QSize size = renderer.defaultSize();
  if (size.isEmpty()) return Failure(CannotDecode());
  if (size.width() > limits.maxSide || size.height() > limits.maxSide) {
    return Failure(TooLarge(limits.maxSide));
  }
  // The pictures it holds stay decoded beside it while it is drawn.
  if (qint64{size.width()} * size.height() + svg.heldPixels > qint64{limits.maxSide} * limits.maxSide) {
    return Failure(QStringLiteral("the SVG and the pictures it holds are larger than %1 x %1 "
                                  "pixels together")
                       .arg(limits.maxSide));
  }
  const auto draw = [&renderer](QImage& canvas) {
    QPainter painter(&canvas);
    renderer.render(&painter);
    painter.end();
  };
  if (into == Into::kBuffer) {
    core::RgbImage buffer(size.width(), size.height());  // white
    QImage canvas(reinterpret_cast<uchar*>(buffer.pixels.data()), size.width(), size.height(),
                  qsizetype{size.width()} * 4, QImage::Format_RGB32);
    draw(canvas);
    return OfBuffer(std::move(buffer));
  }
  QImage canvas(size, QImage::Format_RGB32);
  if (canvas.isNull()) return Failure(OutOfMemory());
  canvas.fill(0xffffffffu);
  draw(canvas);
  return OfImage(std::move(canvas));
}

// The decoding that LoadPictureData and LoadRgbPicture share; the picture comes as
// decoded, not yet flattened.
Decoded DecodePictureData(QByteArray bytes, const MetafileConverters& converters,
                          const PictureLimits& limits, Into into) {
  PrepareDecoding();
  if (bytes.isEmpty()) return Failure(QStringLiteral("the file is empty"));

  // The content alone chooses the reader, as it tells the save guard a picture.
  const core::PictureFormat kind = SniffedFormat(bytes);
  if (kind == core::PictureFormat::kEmf || kind == core::PictureFormat::kWmf) {
    Converted converted = ConvertMetafile(bytes, kind == core::PictureFormat::kEmf, converters, limits);
    if (converted.image.isNull()) return Failure(converted.reason);
    return OfImage(std::move(converted.image));
  }
  if (kind == core::PictureFormat::kSvg || kind == core::PictureFormat::kSvgz)
    return DecodeSvg(bytes, limits, into);
  // Pictures the guard knows and no reader here takes are refused as text is.
  if (!core::IsReadFormat(kind)) return Failure(QStringLiteral("Unsupported image format"));

  if (kind == core::PictureFormat::kDib) bytes = WithBmpFileHeader(bytes);
  const QByteArray format = ReaderFormat(kind);
  const FamilyChecks checks = ChecksOf(kind);
  std::optional<LibpngErrors> libpng;
  if (format == "png") libpng.emplace();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  const QSize declared = checks.DeclaredSize(bytes, format);
  if (declared.width() > limits.maxSide || declared.height() > limits.maxSide) {
    return Failure(TooLarge(limits.maxSide));
  }
  const bool complete = checks.Complete(bytes);
  // Cut short, an XBM would be read as a whole white picture first.
  if (!complete && format == "xbm") return Failure(Incomplete());
  const bool largeGif =
      format == "gif" && qint64{declared.width()} * declared.height() > limits.gifReaderMaxPixels;
  // Into the buffer, a GIF is decoded here as the reader would decode it, where it can
  // be: the reader's own picture and the copy of it would stand side by side. Its data
  // is checked as it is decoded.
  if (into == Into::kBuffer && complete && format == "gif" && !largeGif) {
    core::RgbImage gif;
    switch (DecodeGifAsReader(bytes, gif)) {
      case GifAsReader::kDecoded: return OfBuffer(std::move(gif));
      case GifAsReader::kDamaged: return Failure(Damaged());
      case GifAsReader::kNotDecoded: break;
    }
  }
  if (complete && !checks.DataSound(bytes)) return Failure(Damaged());
  Decoded decoded;
  if (largeGif) {
    QImage image = DecodeLargeGif(bytes);
    if (image.isNull()) return Failure(Damaged());
    decoded = OfImage(std::move(image));
  } else if (format == "bmp" && IsRunLengthBmp(bytes)) {
    // Left in its palette: it is flattened a band at a time like any other.
    RunLengthPicture runs = DecodeRunLengthBmp(bytes);
    if (runs.damaged) return Failure(Damaged());
    if (runs.image.isNull()) return Failure(OutOfMemory());
    decoded = OfImage(std::move(runs.image));
  } else {
    decoded = ReadThroughReader(reader, limits, into);
    if (decoded.Failed()) {
      const std::optional<QString> libpngReason = libpng ? libpng->Reason() : std::nullopt;
      return libpngReason ? Failure(*libpngReason) : decoded;
    }
  }
  libpng.reset();
  return Checked(std::move(decoded), complete, limits);
}

// How much of a file is read first to tell whether it is streamed: far more than the
// headers and palette of any BMP.
constexpr qint64 kHeadBytes = 64 * 1024;

// An uncompressed BMP is decoded from the file, its rows read as they are decoded, so
// that no copy of the file stands beside the picture. The same checks come first as
// for the file's bytes in memory, from its headers and its size. Nothing (nullopt)
// when the file is no such BMP or no larger than its head: it is then read whole.
std::optional<Decoded> DecodeStreamedBmp(const std::string& path, Into into) {
  const int fd = core::OpenPath(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;  // the whole read tells why
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= kHeadBytes ||
      info.st_size > kMaxFileBytes) {
    return std::nullopt;
  }
  const QByteArray head = file.read(kHeadBytes);
  if (head.size() != kHeadBytes || SniffedFormat(head) != core::PictureFormat::kBmp ||
      IsRunLengthBmp(head) || !file.seek(0)) {
    return std::nullopt;
  }
  PrepareDecoding();
  QImageReader reader(&file, "bmp");
  reader.setAutoDetectImageFormat(false);
  const PictureLimits limits;
  const QSize declared = BmpDeclaredSize(head);
  if (declared.width() > limits.maxSide || declared.height() > limits.maxSide) {
    return Failure(TooLarge(limits.maxSide));
  }
  const qint64 size = info.st_size;
  // The common BMP is read here, each pixel written once, where Qt's reader would be
  // handed a buffer filled white first and write it again pixel by pixel.
  if (into == Into::kBuffer) {
    if (const std::optional<PlainBmpRows> rows = FindPlainBmpRows(head, size, limits.maxSide)) {
      core::RgbImage buffer;
      if (!ReadPlainBmpRows(file.handle(), *rows, buffer)) return Failure(Incomplete());
      return OfBuffer(std::move(buffer));
    }
  }
  bool complete = BmpComplete(head, size);
  Decoded decoded = ReadThroughReader(reader, limits, into);
  if (decoded.Failed()) return decoded;
  // A file cut shorter while it was read has left rows out.
  if (::fstat(fd, &info) != 0 || info.st_size < size) complete = false;
  return Checked(std::move(decoded), complete, limits);
}

// A file's picture, decoded as DecodePictureData decodes it.
Decoded DecodePictureFile(const std::string& path, const MetafileConverters& converters, Into into) {
  if (const std::optional<QString> why = WhyNoPictureFile(path)) return Failure(*why);
  if (std::optional<Decoded> streamed = DecodeStreamedBmp(path, into)) return *std::move(streamed);
  QString unreadable;
  const std::optional<std::string> bytes = ReadPictureBytes(path, &unreadable);
  if (!bytes) return Failure(unreadable);
  // The bytes go before the caller flattens the picture.
  return DecodePictureData(Unowned(*bytes), converters, {}, into);
}

// A decoded picture as the picture boxes take it: transparent parts over white.
PictureLoad AsPicture(Decoded decoded, const QString& fileName) {
  if (decoded.Failed()) return FailedLoad<PictureLoad>(fileName, decoded.reason);
  QImage image = FlattenOverWhite(std::move(decoded.image));
  if (image.isNull()) return FailedLoad<PictureLoad>(fileName, OutOfMemory());
  return {std::move(image), {}, {}};
}

// A decoded picture as the engine's buffer: as decoded into it, or flattened into it a
// band at a time.
RgbPictureLoad AsBuffer(Decoded decoded, const QString& fileName) {
  if (decoded.Failed()) return FailedLoad<RgbPictureLoad>(fileName, decoded.reason);
  if (!decoded.buffer.empty()) return {std::move(decoded.buffer), {}, {}};
  core::RgbImage image = ToRgbImage(decoded.image);
  decoded.image = QImage();
  if (image.empty()) return FailedLoad<RgbPictureLoad>(fileName, OutOfMemory());
  return {std::move(image), {}, {}};
}

}  // namespace

PictureLoad LoadPicture(const std::string& path, const MetafileConverters& converters) {
  return AsPicture(DecodePictureFile(path, converters, Into::kPicture), FileNameOf(path));
}

PictureLoad LoadPicture(const QString& path, const MetafileConverters& converters) {
  return LoadPicture(NativePath(path), converters);
}

PictureLoad LoadPictureData(QByteArray bytes, const QString& fileName,
                            const MetafileConverters& converters, const PictureLimits& limits) {
  return AsPicture(DecodePictureData(std::move(bytes), converters, limits, Into::kPicture), fileName);
}

RgbPictureLoad LoadRgbPicture(const std::string& path, const MetafileConverters& converters) {
  return AsBuffer(DecodePictureFile(path, converters, Into::kBuffer), FileNameOf(path));
}

RgbPictureLoad LoadRgbPicture(const QString& path, const MetafileConverters& converters) {
  return LoadRgbPicture(NativePath(path), converters);
}

core::RgbImage ToRgbImage(const QImage& image) {
  if (image.isNull()) return {};
  // Every row is copied: none is filled first.
  core::RowByRowImage out(image.width(), image.height());
  // Any other format is flattened a band of rows at a time, so that no whole 32-bit
  // copy stands beside the buffer.
  constexpr int kBand = 256;
  for (int top = 0; top < image.height(); top += kBand) {
    const int rows = std::min(kBand, image.height() - top);
    const QImage band = image.format() == QImage::Format_RGB32
                            ? image
                            : FlattenOverWhite(image.copy(0, top, image.width(), rows));
    if (band.isNull()) return {};  // no memory for the band
    const int first = image.format() == QImage::Format_RGB32 ? top : 0;
    for (int y = 0; y < rows; ++y) {
      out.AddRow(reinterpret_cast<const std::uint32_t*>(band.constScanLine(first + y)));
    }
  }
  return out.Take();
}

QImage FromRgbImage(const core::RgbImage& image) {
  if (image.empty()) return {};
  QImage out(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
    const auto first = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    std::copy(first, first + image.width, row);
  }
  return out;
}

}  // namespace morvane::gui
