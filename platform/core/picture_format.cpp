/*
 * Tells a picture's format from its first bytes alone. SniffPicture cuts the head to
 * kPictureHeadBytes and tests in a fixed order: the GIF, PNG and JPEG signatures, then the
 * signatures of formats that are known but not read, then formats told by header values (DIB, EMF,
 * WMF, icons, netpbm), and last the text formats (XPM, gzipped SVG, SVG, XBM). The helpers read
 * fields through LittleEndian, which gives 0 past the end, so a short head fails the checks
 * instead of reading out of bounds. IsReadFormat then splits the result into formats the loader
 * reads and those it only recognises.
 */
#include "platform/core/picture_format.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string>

namespace morvane::core {
namespace {

using namespace std::string_view_literals;

// Gives 0 when the field does not fit in b. The bytes are read from the last one down, so 28 00 00
// 00 gives 40.
std::uint32_t LittleEndian(std::string_view b, std::size_t at, std::size_t size) {
  if (at + size > b.size()) return 0;
  std::uint32_t value = 0;
  for (std::size_t k = size; k-- > 0;) value = (value << 8) | static_cast<unsigned char>(b[at + k]);
  return value;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A DIB's info header at at, of a size the program knows and with one plane: read
// (kBmp or kDib as the caller names it) or, for the 52- and 56-byte headers, kBmpV3.
PictureFormat DibFormat(std::string_view b, std::size_t at, PictureFormat read) {
  // The plane count sits at offset 8 in the 12-byte core header, whose width and height are
  // 16-bit, and at offset 12 in every other header.
  const std::uint32_t size = LittleEndian(b, at, 4);
  const bool later = size == 52 || size == 56;
  if (!(IsDibHeaderSize(size) || later) || LittleEndian(b, at + (size == 12 ? 8 : 12), 2) != 1)
    return PictureFormat::kNone;
  // A 52- or 56-byte header gives kBmpV3 whatever the caller passed as read.
  return later ? PictureFormat::kBmpV3 : read;
}

bool IsEmf(std::string_view b) {
  // The header record is type 1 and carries a fixed signature value at offset 40.
  return LittleEndian(b, 0, 4) == 1 && LittleEndian(b, 40, 4) == 0x464D4520;
}

bool IsWmf(std::string_view b) {
  if (LittleEndian(b, 0, 4) == 0x9AC6CDD7) return true;  // placeable
  const std::uint32_t type = LittleEndian(b, 0, 2), words = LittleEndian(b, 2, 2),
                      version = LittleEndian(b, 4, 2);
  // The file type is 1 or 2, the header is 9 words long, and it has one of two versions.
  return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
}

// An icon directory (type 1) or a cursor's (type 2): a first entry with its reserved
// byte clear, whose image lies after the directory.
PictureFormat IconFormat(std::string_view b) {
  // 22 bytes hold the 6-byte directory and one 16-byte entry.
  if (b.size() < 22 || LittleEndian(b, 0, 2) != 0) return PictureFormat::kNone;
  const std::uint32_t type = LittleEndian(b, 2, 2), count = LittleEndian(b, 4, 2);
  // b[9] is the first entry's reserved byte: 6 for the directory plus 3.
  if ((type != 1 && type != 2) || count == 0 || b[9] != '\0') return PictureFormat::kNone;
  // Offset 18 holds the first image's offset, which must lie past every entry. With count 1 it
  // must be at least 22.
  if (LittleEndian(b, 18, 4) < 6 + 16 * count) return PictureFormat::kNone;
  return type == 1 ? PictureFormat::kIco : PictureFormat::kCur;
}

// P1 to P7 and the white space that ends a netpbm magic number.
PictureFormat NetpbmFormat(std::string_view b) {
  // "P6\n" and "P6#" pass, while "P6x" does not.
  if (b.size() < 3 || b[0] != 'P' || !(IsSpace(b[2]) || b[2] == '#')) return PictureFormat::kNone;
  switch (b[1]) {
    case '1':
    case '4': return PictureFormat::kPbm;
    case '2':
    case '5': return PictureFormat::kPgm;
    case '3':
    case '6': return PictureFormat::kPpm;
    case '7': return PictureFormat::kPam;
    default: return PictureFormat::kNone;
  }
}

// The first line that begins with '#' defines the width, as the reader wants it:
// "#define NAME_width N".
bool IsXbm(std::string_view b) {
  std::size_t at = 0;
  // Skips whole lines that do not begin with '#'. A head with no '#' line before its last newline
  // is no XBM.
  while (at < b.size() && b[at] != '#') {
    const std::size_t end = b.find('\n', at);
    if (end == std::string_view::npos) return false;
    at = end + 1;
  }
  // When the line has no newline, the length passed wraps to a huge value, and substr clamps it to
  // the end of the head.
  std::string_view line = b.substr(at, b.find('\n', at) - at);
  // The size check guards line[7], which must be a space or a tab, so "#defined" is refused.
  if (!line.starts_with("#define") || line.size() < 8 || (line[7] != ' ' && line[7] != '\t'))
    return false;
  line.remove_prefix(7);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  std::size_t name = 0;
  while (name < line.size() && line[name] != ' ' && line[name] != '\t') ++name;
  // For example, "#define icon_width 16" gives the name "icon_width" and then the digit 1.
  if (!line.substr(0, name).ends_with("_width")) return false;
  line.remove_prefix(name);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return !line.empty() && line.front() >= '0' && line.front() <= '9';
}

// An XML text whose root element is svg: the declaration, processing instructions,
// comments and a document type may come first.
bool IsSvgText(std::string_view t) {
  // A UTF-8 byte order mark is skipped.
  std::size_t at = t.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    while (at < t.size() && IsSpace(t[at])) ++at;
    const std::string_view rest = t.substr(at);
    if (rest.starts_with("<?") || rest.starts_with("<!--")) {
      const bool comment = rest.starts_with("<!--");
      // A prolog item whose end marker is not in the head makes the text count as no SVG.
      const std::size_t end = t.find(comment ? "-->" : "?>", at + (comment ? 4 : 2));
      if (end == std::string_view::npos) return false;
      at = end + (comment ? 3 : 2);
    } else if (rest.starts_with("<!DOCTYPE")) {
      // Up to its '>', past an internal subset and quoted texts.
      char quote = 0;
      bool subset = false;
      // Scanning starts just past the nine characters of "<!DOCTYPE". Brackets only switch the
      // subset flag on and off; they do not nest.
      std::size_t k = at + 9;
      for (; k < t.size(); ++k) {
        const char c = t[k];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '[') {
          subset = true;
        } else if (c == ']') {
          subset = false;
        } else if (c == '>' && !subset) {
          break;
        }
      }
      // No closing '>' within the head.
      if (k >= t.size()) return false;
      at = k + 1;
    } else if (rest.starts_with("<")) {
      std::size_t end = 1;
      while (end < rest.size() && !IsSpace(rest[end]) && rest[end] != '>' && rest[end] != '/') ++end;
      // A root name that runs to the end of the head cannot be told.
      if (end == rest.size()) return false;
      std::string_view name = rest.substr(1, end - 1);
      const std::size_t colon = name.find(':');
      // A namespace prefix is dropped, so "<svg:svg" counts too.
      if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
      return name == "svg";
    } else {
      // Any other text before the root element means it is not SVG.
      return false;
    }
  }
}

// An ISO media file (HEIF, AVIF) whose file type box names an image brand, as its
// major brand or among the compatible ones.
bool IsHeif(std::string_view b) {
  // The box size fills bytes 0 to 3 and its type bytes 4 to 7. The major brand comes at 8 and the
  // minor version at 12, and the compatible brands follow from 16.
  if (b.size() < 16 || b.substr(4, 4) != "ftyp") return false;
  constexpr std::array<std::string_view, 13> kImageBrands = {
      "heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "mif2", "msf1", "avif", "avis"};
  const auto isImage = [&](std::size_t at) {
    for (std::string_view brand : kImageBrands) {
      if (b.substr(at, 4) == brand) return true;
    }
    return false;
  };
  if (isImage(8)) return true;
  std::uint32_t size = 0;  // the box's, big-endian
  for (std::size_t k = 0; k < 4; ++k) size = (size << 8) | static_cast<unsigned char>(b[k]);
  // The compatible brands are read no further than the box or the head. A box of size 24 is tested
  // at 16 and 20, and one smaller than 20 gets no compatible brand tested.
  const std::size_t end = std::min<std::size_t>(size, b.size());
  for (std::size_t at = 16; at + 4 <= end; at += 4) {
    if (isImage(at)) return true;
  }
  return false;
}

// Formats the loader does not read, each by its signature.
PictureFormat UnreadFormat(std::string_view b) {
  struct Signature {
    std::string_view start;
    PictureFormat format;
  };
  // The sv literals keep their embedded zero bytes. A plain literal would end the string_view at
  // its first zero.
  static constexpr Signature kSignatures[] = {
      {"II*\0"sv, PictureFormat::kTiff},
      {"MM\0*"sv, PictureFormat::kTiff},
      {"II+\0"sv, PictureFormat::kTiff},
      {"MM\0+"sv, PictureFormat::kTiff},
      {"\0\0\0\x0CjP  \r\n\x87\n"sv, PictureFormat::kJpeg2000},
      {"\xFF\x4F\xFF\x51"sv, PictureFormat::kJpeg2000},
      {"\0\0\0\x0CJXL \r\n\x87\n"sv, PictureFormat::kJpegXl},
      {"\xFF\x0A"sv, PictureFormat::kJpegXl},
      {"8BPS\0\x01"sv, PictureFormat::kPsd},
      {"8BPS\0\x02"sv, PictureFormat::kPsd},
      {"qoif"sv, PictureFormat::kQoi},
      {"icns"sv, PictureFormat::kIcns},
      {"\x76\x2F\x31\x01"sv, PictureFormat::kExr},
      {"#?RADIANCE"sv, PictureFormat::kHdr},
      {"#?RGBE"sv, PictureFormat::kHdr},
      {"gimp xcf "sv, PictureFormat::kXcf},
      {"DDS \x7C\0\0\0"sv, PictureFormat::kDds},
      {"\x8AMNG\r\n\x1A\n"sv, PictureFormat::kMng},
      {"\x8BJNG\r\n\x1A\n"sv, PictureFormat::kMng},
  };
  // The first prefix that matches wins.
  for (const Signature& signature : kSignatures) {
    if (b.starts_with(signature.start)) return signature.format;
  }
  // A RIFF file counts only when its form type at offset 8 names WebP.
  if (b.starts_with("RIFF") && b.size() >= 12 && b.substr(8, 4) == "WEBP") return PictureFormat::kWebp;
  if (IsHeif(b)) return PictureFormat::kHeif;
  return PictureFormat::kNone;
}

// The start of a gzip stream's text, as much as its first bytes give.
std::string Inflated(std::string_view gzip) {
  // The output is capped at the head size, since only the start of the text matters.
  std::string out(kPictureHeadBytes, '\0');
  z_stream stream{};
  // 16 + MAX_WBITS makes zlib expect a gzip wrapper. If setup fails, the empty text returned is
  // rejected by IsSvgText.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return {};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  stream.avail_in = static_cast<uInt>(gzip.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  inflate(&stream, Z_SYNC_FLUSH);  // a head cut off mid-stream gives what it holds
  // Keeps only the bytes that were inflated, whatever inflate returned.
  out.resize(out.size() - stream.avail_out);
  inflateEnd(&stream);
  return out;
}

}  // namespace

bool IsDibHeaderSize(std::uint32_t size) {
  // 52 and 56 are left out on purpose; DibFormat adds them as kBmpV3.
  return size == 12 || size == 40 || size == 64 || size == 108 || size == 124;
}

bool IsReadFormat(PictureFormat format) {
  // Every enumerator is listed. The not-read group falls out of the switch to false.
  switch (format) {
    case PictureFormat::kGif:
    case PictureFormat::kPng:
    case PictureFormat::kJpeg:
    case PictureFormat::kBmp:
    case PictureFormat::kDib:
    case PictureFormat::kEmf:
    case PictureFormat::kWmf:
    case PictureFormat::kIco:
    case PictureFormat::kCur:
    case PictureFormat::kPbm:
    case PictureFormat::kPgm:
    case PictureFormat::kPpm:
    case PictureFormat::kXbm:
    case PictureFormat::kXpm:
    case PictureFormat::kSvg:
    case PictureFormat::kSvgz: return true;
    case PictureFormat::kNone:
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
  return false;
}

PictureFormat SniffPicture(std::string_view head) {
  // Longer input is cut, so a caller passing a whole file gets the same answer as one passing just
  // its head.
  if (head.size() > kPictureHeadBytes) head = head.substr(0, kPictureHeadBytes);
  if (head.starts_with("GIF87a") || head.starts_with("GIF89a")) return PictureFormat::kGif;
  if (head.starts_with("\x89PNG\r\n\x1a\n")) return PictureFormat::kPng;
  if (head.starts_with("\xFF\xD8\xFF")) return PictureFormat::kJpeg;
  // Clear signatures before the formats told by their headers' values.
  if (const PictureFormat unread = UnreadFormat(head); unread != PictureFormat::kNone) return unread;
  // A "BM" file whose info header is not one the program knows falls through to the later tests.
  if (head.starts_with("BM")) {
    if (const PictureFormat bmp = DibFormat(head, 14, PictureFormat::kBmp); bmp != PictureFormat::kNone)
      return bmp;
  }
  // A bare DIB starts with its info header at offset 0.
  if (const PictureFormat dib = DibFormat(head, 0, PictureFormat::kDib); dib != PictureFormat::kNone)
    return dib;
  if (IsEmf(head)) return PictureFormat::kEmf;
  if (IsWmf(head)) return PictureFormat::kWmf;
  if (const PictureFormat icon = IconFormat(head); icon != PictureFormat::kNone) return icon;
  if (const PictureFormat netpbm = NetpbmFormat(head); netpbm != PictureFormat::kNone) return netpbm;
  if (head.starts_with("/* XPM */")) return PictureFormat::kXpm;
  // gzip's magic bytes and its deflate method. Only an SVG inside counts, and any other gzip
  // stream is kNone with no further tests.
  if (head.starts_with("\x1F\x8B\x08"))
    return IsSvgText(Inflated(head)) ? PictureFormat::kSvgz : PictureFormat::kNone;
  if (IsSvgText(head)) return PictureFormat::kSvg;
  // XBM comes last because its test looks past leading lines for a '#' anywhere in the head.
  if (IsXbm(head)) return PictureFormat::kXbm;
  return PictureFormat::kNone;
}

}  // namespace morvane::core
