#pragma once
// The first bytes of a file of each picture format the program reads, without Qt, for
// the tests of what is told a picture by its content.

#include <zlib.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/picture_format.h"

namespace morvane::testing {

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

inline std::string Gzipped(const std::string& text) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(out.size() - stream.avail_out);
  deflateEnd(&stream);
  return out;
}

// A 4 x 3 SVG: a black bar on the middle row, after a prolog.
inline std::string SvgText(const std::string& prolog = "<?xml version=\"1.0\"?>\n<!-- a bar -->\n") {
  return prolog +
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"3\">"
         "<rect x=\"1\" y=\"1\" width=\"2\" height=\"1\" fill=\"#000\"/></svg>\n";
}

struct PictureHead {
  const char* what;
  core::PictureFormat format;
  std::string head;
};

// One head of each format (two where a format has two kinds of header).
inline std::vector<PictureHead> EveryPictureHead() {
  using F = core::PictureFormat;
  // An info header of 40 bytes: 4 x 3, one plane, 24 bits.
  const std::string info =
      Bytes({40, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 24, 0}) + std::string(24, '\0');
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

}  // namespace morvane::testing
