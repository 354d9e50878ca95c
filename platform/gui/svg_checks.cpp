#include "platform/gui/svg_checks.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QStringView>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>

namespace morvane::gui::loader {
namespace {

bool IsGzip(const QByteArray& b) { return b.startsWith("\x1F\x8B"); }

enum class Inflation { kDone, kTooLarge, kDamaged, kCut };

// A gzip stream's text, stopped as soon as it passes maxBytes; further members continue
// it, as gunzip reads them.
Inflation Inflate(const QByteArray& gzip, qint64 maxBytes, QByteArray& out) {
  out.clear();
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return Inflation::kDamaged;
  const auto* in = reinterpret_cast<const Bytef*>(gzip.constData());
  qint64 unread = gzip.size();
  const auto feed = [&] {
    const auto piece = static_cast<uInt>(std::min<qint64>(unread, qint64{1} << 30));
    stream.next_in = const_cast<Bytef*>(in + (gzip.size() - unread));
    stream.avail_in = piece;
    unread -= piece;
  };
  feed();
  // One byte over the cap tells a text that ends at the cap from a longer one.
  const qint64 limit = maxBytes + 1;
  constexpr qint64 kStep = qint64{1} << 20;
  Inflation result = Inflation::kDone;
  for (;;) {
    if (stream.avail_in == 0 && unread > 0) feed();
    if (out.size() >= limit) {
      result = Inflation::kTooLarge;
      break;
    }
    const qsizetype before = out.size();
    const auto room = static_cast<qsizetype>(std::min(kStep, limit - before));
    out.resize(before + room);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    stream.avail_out = static_cast<uInt>(room);
    const int status = inflate(&stream, Z_NO_FLUSH);
    out.resize(before + room - static_cast<qsizetype>(stream.avail_out));
    if (status == Z_OK) continue;
    if (status == Z_STREAM_END) {
      if (stream.avail_in == 0 && unread > 0) feed();
      const bool another = stream.avail_in >= 2 && stream.next_in[0] == 0x1F && stream.next_in[1] == 0x8B;
      if (another && inflateReset(&stream) == Z_OK) continue;
      break;
    }
    // Output room was given: no progress means no input is left.
    result = status == Z_BUF_ERROR ? Inflation::kCut : Inflation::kDamaged;
    break;
  }
  inflateEnd(&stream);
  if (result == Inflation::kDone && out.size() > maxBytes) result = Inflation::kTooLarge;
  return result;
}

// The last part of a name the XML reader gives whole: prefixes count for nothing, as
// the renderer, reading without namespaces, matches its attributes by their written
// names ("xlink:href", and "href" in later versions) whatever the prefix is bound to.
QStringView LocalPart(QStringView name) {
  const qsizetype colon = name.lastIndexOf(u':');
  return colon < 0 ? name : name.sliced(colon + 1);
}

// A reference as the user may read it in a message.
QString Shown(QString reference) {
  for (QChar& c : reference) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'?';
  }
  if (reference.size() > 80) reference = reference.left(77) + QStringLiteral("...");
  return reference;
}

QString RefersElsewhere(const QString& reference) {
  return QStringLiteral("the SVG refers to the file \"%1\"; only pictures held inside the SVG are drawn")
      .arg(Shown(reference));
}

QString HeldTooLarge(int maxSide) {
  return QStringLiteral("the pictures held inside the SVG are larger than %1 x %1 pixels together")
      .arg(maxSide);
}

// Printable ASCII and blanks: what a URL parser passes on as it stands.
bool IsPlainText(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'%';
  });
}

// The picture a data: URI holds, checked as the renderer will decode it: base64 after
// a header, in plain text (no percent escapes, whose decoding the renderer may do its
// own way), and a picture that a reader here decodes, other than an SVG (whose own
// references no one would check). Some versions of the renderer open a file of the
// URI's name when its picture does not decode; here such a URI is refused. Adds the
// picture's pixels to held; a reason when it is refused.
QString CheckHeldPicture(const QString& uri, const PictureLimits& limits, qint64& held) {
  const QString unreadable = QStringLiteral("the SVG holds a picture that cannot be read");
  const QStringView rest = QStringView(uri).sliced(5);  // after "data:"
  const qsizetype comma = rest.indexOf(u',');
  if (!IsPlainText(uri) || rest.startsWith(u"//") || comma < 0 ||
      !rest.first(comma).trimmed().endsWith(u";base64", Qt::CaseInsensitive)) {
    return unreadable;
  }
  QByteArray payload = QByteArray::fromBase64(rest.sliced(comma + 1).toLatin1());
  QBuffer buffer(&payload);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);  // finds the format as QImage::fromData does
  if (reader.format().isEmpty() || reader.format().startsWith("svg")) return unreadable;
  const qint64 budget = qint64{limits.maxSide} * limits.maxSide;
  const QSize declared = reader.size();
  if (declared.isValid() && held + qint64{declared.width()} * declared.height() > budget) {
    return HeldTooLarge(limits.maxSide);
  }
  QImage picture;
  if (!reader.read(&picture) || picture.isNull()) return unreadable;
  held += qint64{picture.width()} * picture.height();
  if (held > budget) return HeldTooLarge(limits.maxSide);
  return {};
}

// Why the renderer would reach past the text; "" when it would not.
QString CheckReferences(const QByteArray& text, const PictureLimits& limits, qint64& held) {
  QXmlStreamReader xml(text);
  xml.setNamespaceProcessing(false);  // as the renderer reads
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::ProcessingInstruction) {
      if (xml.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0) {
        return QStringLiteral("the SVG refers to a style sheet in another file (%1)")
            .arg(Shown(xml.processingInstructionData().trimmed().toString()));
      }
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    const QStringView element = LocalPart(xml.qualifiedName());
    if (element == u"a") continue;  // a link is followed in a browser, never read
    const bool image = element.compare(u"image", Qt::CaseInsensitive) == 0;
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
      if (LocalPart(attribute.qualifiedName()).compare(u"href", Qt::CaseInsensitive) != 0) continue;
      // Trimmed as the renderer trims it.
      const QString value = attribute.value().toString().trimmed();
      if (value.isEmpty()) continue;
      // An image takes any other name for a file's, a fragment too.
      if (!image && value.startsWith(u'#')) continue;
      if (value.startsWith(u"data:")) {
        if (QString refused = CheckHeldPicture(value, limits, held); !refused.isEmpty()) return refused;
        continue;
      }
      return RefersElsewhere(value);
    }
  }
  // Past an error the renderer reads no further either.
  return {};
}

}  // namespace

SvgText CheckedSvg(const QByteArray& bytes, const PictureLimits& limits) {
  SvgText svg;
  if (IsGzip(bytes)) {
    switch (Inflate(bytes, limits.maxSvgBytes, svg.text)) {
      case Inflation::kDone: break;
      case Inflation::kTooLarge:
        svg.text.clear();
        svg.reason = QStringLiteral("the SVG unpacks to more than %1 MB").arg(limits.maxSvgBytes / (1024 * 1024));
        return svg;
      case Inflation::kDamaged:
        svg.text.clear();
        svg.reason = QStringLiteral("the image data is damaged");
        return svg;
      case Inflation::kCut:
        svg.text.clear();
        svg.reason = QStringLiteral("the file is incomplete");
        return svg;
    }
    // The renderer would inflate this again, past the check.
    if (IsGzip(svg.text)) {
      svg.text.clear();
      svg.reason = QStringLiteral("the image data is damaged");
      return svg;
    }
  } else {
    svg.text = bytes;
  }
  svg.reason = CheckReferences(svg.text, limits, svg.heldPixels);
  if (!svg.reason.isEmpty()) svg.text.clear();
  return svg;
}

}  // namespace morvane::gui::loader
