#pragma once
// A small picture in each format the program reads, as whole files: 4 x 3, white, with
// a black bar of two pixels on the middle row.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <string>
#include <vector>

#include "tests/support/picture_files.h"
#include "tests/support/picture_heads.h"

namespace morvane::testing {

struct PictureFile {
  const char* what;
  const char* name;  // with the format's own extension
  QByteArray bytes;
  bool lossy = false;
};

inline QByteArray WrittenByQt(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, format == std::string("JPEG") ? 100 : -1);
  return bytes;
}

inline QByteArray FromStd(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::vector<PictureFile> EveryPictureFile() {
  QImage bar(4, 3, QImage::Format_RGB32);
  bar.fill(0xffffffffu);
  bar.setPixel(1, 1, 0xff000000u);
  bar.setPixel(2, 1, 0xff000000u);
  const QImage mono = bar.convertToFormat(QImage::Format_Mono);
  const QByteArray bmp = WrittenByQt(bar, "BMP");
  QByteArray cur = WrittenByQt(bar, "ICO");
  cur[2] = 2;  // a cursor's directory; its hot spot stands where an icon's planes do
  const std::vector<WmfShape> shapes = {{0x00000000, {QPoint(1, 1), QPoint(3, 2)}}};
  return {
      {"GIF", "bar.gif", MakeGif("....\n.##.\n....\n", ".#", {0xffffffffu, 0xff000000u})},
      {"PNG", "bar.png", WrittenByQt(bar, "PNG")},
      {"JPEG", "bar.jpg", WrittenByQt(bar, "JPEG"), true},
      {"BMP", "bar.bmp", bmp},
      {"DIB without its file header", "bar.dib", bmp.mid(14)},
      // The converter draws an EMF's shapes with their far edges in, and no rectangle
      // without height.
      {"EMF", "bar.emf",
       MakeEmf(4, 3, {{0x00000000, {QPoint(1, 1), QPoint(2, 1), QPoint(2, 1), QPoint(1, 1)}}})},
      {"WMF", "bar.wmf", MakeWmf(4, 3, shapes)},
      {"ICO", "bar.ico", WrittenByQt(bar, "ICO")},
      {"CUR", "bar.cur", cur},
      {"PBM", "bar.pbm", WrittenByQt(mono, "PBM")},
      {"PGM", "bar.pgm", WrittenByQt(bar, "PGM")},
      {"PPM", "bar.ppm", WrittenByQt(bar, "PPM")},
      {"XBM", "bar.xbm", WrittenByQt(mono, "XBM")},
      {"XPM", "bar.xpm", WrittenByQt(bar, "XPM")},
      {"SVG", "bar.svg", FromStd(SvgText())},
      {"SVGZ", "bar.svgz", FromStd(Gzipped(SvgText()))},
  };
}

}  // namespace morvane::testing
