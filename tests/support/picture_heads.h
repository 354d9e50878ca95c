/*
 * Builds, without Qt, the opening bytes of a file in each picture format the program knows, each
 * paired with the format it should be told as. Bytes turns small integer tables into byte strings,
 * and Gzipped wraps text in a gzip stream through zlib. SvgText gives one SVG document that serves
 * both as plain text and, gzipped, as SVGZ. The two lists split the formats into those the loader
 * reads and those it does not, and EveryPictureHead joins them.
 */
#pragma once
// The first bytes of a file of each picture format the program knows, without Qt, for
// the tests of what is told a picture by its content: the formats the loader reads, and
// those a map never replaces though no reader here takes them.

#include <zlib.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/picture_format.h"

namespace morvane::testing {

// Each value becomes one char appended by value, so n values give n bytes and a 0 stays inside the
// string instead of ending it as it would in a C string literal.
inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Compresses text into a whole gzip stream in one call: 16 + MAX_WBITS asks zlib for the gzip
// wrapper rather than the zlib one, and memory level 9 is zlib's largest.
inline std::string Gzipped(const std::string& text) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest output the input can take, so the single Z_FINISH call below
  // has room for the whole stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // avail_out is the room deflate left unused, so this trims the string to the bytes actually
  // written.
  out.resize(out.size() - stream.avail_out);
  deflateEnd(&stream);
  return out;
}

// A 4 x 3 SVG: a black bar on the middle row, after a prolog.
inline std::string SvgText(const std::string& prolog = "<?xml version=\"1.0\"?>\n<!-- a bar -->\n") {
  // An empty prolog puts the svg element at the very first byte.
  return prolog +
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"3\">"
         "<rect x=\"1\" y=\"1\" width=\"2\" height=\"1\" fill=\"#000\"/></svg>\n";
}

// One case: a label, the format the content should be told as, and the opening bytes of such a
// file rather than a whole picture.
struct PictureHead {
  const char* what;
  core::PictureFormat format;
  std::string head;
};

// One head of each format the loader reads (two where a format has two kinds of header).
inline std::vector<PictureHead> EveryReadPictureHead() {
  using F = core::PictureFormat;
  // An info header of 40 bytes: 4 x 3, one plane, 24 bits.
  const std::string info =
      Bytes({40, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 24, 0}) + std::string(24, '\0');
  // The BMP case is "BM" and 12 more bytes, a 14-byte file header, followed by info, so the DIB
  // case below is the same bytes with those first 14 cut off. Each longer DIB header is 16 bytes
  // plus zeros that bring it to the length its first byte states: 16 + 48 = 64, 16 + 92 = 108, 16
  // + 108 = 124. The long prolog pushes the svg element more than 30000 bytes into the text, past
  // a comment and a DOCTYPE with an internal subset.
  return {
      {"GIF87a", F::kGif, "GIF87a" + Bytes({4, 0, 3, 0, 0x80, 0, 0})},
      {"GIF89a", F::kGif, "GIF89a" + Bytes({4, 0, 3, 0, 0x80, 0, 0})},
      {"PNG", F::kPng, Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}) + "IHDR"},
      {"JPEG", F::kJpeg, Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16}) + "JFIF" + Bytes({0, 1, 1})},
      {"BMP", F::kBmp, "BM" + Bytes({90, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}) + info},
      {"DIB without its file header", F::kDib, info},
      {"DIB with the core header", F::kDib, Bytes({12, 0, 0, 0, 4, 0, 3, 0, 1, 0, 24, 0})},
      {"DIB with the OS/2 header", F::kDib,
       Bytes({64, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 24, 0}) + std::string(48, '\0')},
      {"DIB with the version 4 header", F::kDib,
       Bytes({108, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 24, 0}) + std::string(92, '\0')},
      {"DIB with the version 5 header", F::kDib,
       Bytes({124, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 24, 0}) + std::string(108, '\0')},
      {"EMF", F::kEmf, Bytes({1, 0, 0, 0, 108, 0, 0, 0}) + std::string(32, '\0') + " EMF"},
      {"placeable WMF", F::kWmf, Bytes({0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 4, 0, 3, 0, 96, 0})},
      {"WMF without its placeable header", F::kWmf, Bytes({1, 0, 9, 0, 0, 3, 0x20, 0, 0, 0})},
      {"ICO", F::kIco, Bytes({0, 0, 1, 0, 1, 0, 4, 3, 0, 0, 1, 0, 32, 0, 104, 0, 0, 0, 22, 0, 0, 0})},
      {"CUR", F::kCur, Bytes({0, 0, 2, 0, 1, 0, 4, 3, 0, 0, 1, 0, 1, 0, 104, 0, 0, 0, 22, 0, 0, 0})},
      {"PBM as text", F::kPbm, "P1\n4 3\n0 0 0 0\n0 1 1 0\n0 0 0 0\n"},
      {"PBM", F::kPbm, "P4\n# a bar\n4 3\n" + Bytes({0, 0x60, 0})},
      {"PGM", F::kPgm, "P5\n4 3\n255\n"},
      {"PGM as text", F::kPgm, "P2 4 3 255\n"},
      {"PPM", F::kPpm, "P6\n4 3\n255\n"},
      {"PPM as text", F::kPpm, "P3\n4 3\n255\n"},
      {"XBM", F::kXbm,
       "#define bar_width 4\n#define bar_height 3\nstatic char bar_bits[] = {\n 0x00, 0x06, 0x00};\n"},
      {"XBM after a comment", F::kXbm, "/* a bar */\n#define bar_width 4\n#define bar_height 3\n"},
      {"XPM", F::kXpm, "/* XPM */\nstatic const char *bar[] = {\n\"4 3 2 1\",\n"},
      {"SVG", F::kSvg, SvgText()},
      {"SVG without a prolog", F::kSvg, SvgText("")},
      {"SVG after a long prolog", F::kSvg,
       SvgText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " + std::string(30000, 'x') +
               " -->\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
               "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [ <!ENTITY e \"<x>\"> ]>\n")},
      {"SVGZ", F::kSvgz, Gzipped(SvgText())},
  };
}

// An info header of size bytes (52 or 56, the sizes between the Windows 3 and the
// version 4 headers): 4 x 3, one plane, 32 bits in bit fields, and the masks.
inline std::string LaterInfoHeader(int size) {
  // Counted out: 20 leading bytes, 20 zeros and 12 mask bytes give 52, the first byte being the
  // size the header states.
  std::string info = Bytes({size, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 32, 0, 3, 0, 0, 0}) +
                     std::string(20, '\0') + Bytes({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0});
  // Only 56 gets the four extra bytes; any other size gives the 52-byte form.
  if (size == 56) info += Bytes({0, 0, 0, 0xFF});
  return info;
}

// One head of each format that the guard knows and the loader does not read.
inline std::vector<PictureHead> EveryUnreadPictureHead() {
  using F = core::PictureFormat;
  // Puts the 14-byte file header ("BM" and 12 bytes) in front of a header from LaterInfoHeader; 14
  // + size places the pixel offset right after both, 66 for the 52-byte header.
  const auto bmp = [](int size) {
    return "BM" + Bytes({110, 0, 0, 0, 0, 0, 0, 0, 14 + size, 0, 0, 0}) + LaterInfoHeader(size);
  };
  // Four cases share kBmpV3: both header sizes, each with and without the file header.
  return {
      {"BMP with the 52-byte info header", F::kBmpV3, bmp(52)},
      {"BMP with the 56-byte info header", F::kBmpV3, bmp(56)},
      {"DIB with the 52-byte header", F::kBmpV3, LaterInfoHeader(52)},
      {"DIB with the 56-byte header", F::kBmpV3, LaterInfoHeader(56)},
      {"TIFF, little-endian", F::kTiff, Bytes({'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0})},
      {"TIFF, big-endian", F::kTiff, Bytes({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1})},
      {"BigTIFF", F::kTiff, Bytes({'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0})},
      {"WebP", F::kWebp, "RIFF" + Bytes({36, 0, 0, 0}) + "WEBPVP8 " + Bytes({24, 0, 0, 0})},
      {"JPEG 2000", F::kJpeg2000,
       Bytes({0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10, 0, 0, 0, 20}) + "ftypjp2 "},
      {"JPEG 2000 codestream", F::kJpeg2000, Bytes({0xFF, 0x4F, 0xFF, 0x51, 0, 47})},
      {"JPEG XL", F::kJpegXl, Bytes({0xFF, 0x0A, 0xFA, 0x7F})},
      {"JPEG XL in its container", F::kJpegXl,
       Bytes({0, 0, 0, 12, 'J', 'X', 'L', ' ', 13, 10, 0x87, 10, 0, 0, 0, 20}) + "ftypjxl "},
      {"HEIC", F::kHeif, Bytes({0, 0, 0, 24}) + "ftypheic" + Bytes({0, 0, 0, 0}) + "mif1heic"},
      {"AVIF", F::kHeif, Bytes({0, 0, 0, 28}) + "ftypavif" + Bytes({0, 0, 0, 0}) + "avifmif1miaf"},
      {"HEIF of a general major brand", F::kHeif,
       Bytes({0, 0, 0, 24}) + "ftypiso8" + Bytes({0, 0, 0, 0}) + "mif1miaf"},
      {"PSD", F::kPsd, "8BPS" + Bytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 3})},
      {"PSB", F::kPsd, "8BPS" + Bytes({0, 2, 0, 0, 0, 0, 0, 0, 0, 3})},
      {"QOI", F::kQoi, "qoif" + Bytes({0, 0, 0, 4, 0, 0, 0, 3, 3, 0})},
      {"ICNS", F::kIcns, "icns" + Bytes({0, 0, 1, 0}) + "ic07"},
      {"PAM", F::kPam, "P7\nWIDTH 4\nHEIGHT 3\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n"},
      {"OpenEXR", F::kExr, Bytes({0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0}) + "channels"},
      {"Radiance HDR", F::kHdr, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 3 +X 4\n"},
      {"GIMP XCF", F::kXcf, std::string("gimp xcf v011") + '\0'},
      {"DDS", F::kDds, "DDS " + Bytes({124, 0, 0, 0, 7, 0x10, 0, 0})},
      {"MNG", F::kMng, Bytes({0x8A, 'M', 'N', 'G', 13, 10, 0x1A, 10, 0, 0, 0, 28}) + "MHDR"},
      {"JNG", F::kMng, Bytes({0x8B, 'J', 'N', 'G', 13, 10, 0x1A, 10, 0, 0, 0, 16}) + "JHDR"},
  };
}

// Every picture the guard knows.
inline std::vector<PictureHead> EveryPictureHead() {
  // The read heads come first and the unread ones follow, each list in its own order.
  std::vector<PictureHead> heads = EveryReadPictureHead();
  // The range-for keeps the returned temporary alive for the whole loop, so moving its elements
  // out is sound.
  for (PictureHead& head : EveryUnreadPictureHead()) heads.push_back(std::move(head));
  return heads;
}

}  // namespace morvane::testing
