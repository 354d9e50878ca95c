/*
 * Asks each format's family checks the three questions the loader puts to a file: the size it
 * declares, whether the file ends where its format says it should, and, for whole files only,
 * whether its data fills the declared picture. Files come from Qt's writers or are built by hand,
 * and incomplete ones are made by cutting bytes off the end. PNG files are left to their reader,
 * so a cut PNG still passes as complete, and an SVG declares no size here.
 */
#include "platform/gui/picture_checks.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/picture_files.h"
#include "tests/support/picture_of_each_format.h"

namespace morvane::gui::loader {
namespace {

using core::PictureFormat;

// Keeps all but the last `less` bytes: Cut(bmp, 6 * 4) drops 24 bytes, one row of six 4-byte
// pixels.
QByteArray Cut(const QByteArray& bytes, qsizetype less) { return bytes.left(bytes.size() - less); }

// A GIF that declares width x height and whose data holds only count pixels, each one
// whole block: the file ends as it should, the picture does not.
QByteArray ShortDataGif(int width, int height, int count) {
  testing::GifCodes codes;
  // With 8-bit roots, code 256 clears the table and 257 ends the data; both are 9 bits wide.
  codes.Put(256, 9);
  // Each code 0 gives one pixel, so ShortDataGif(6, 5, 4) fills 4 of the 30 declared pixels before
  // the end code.
  for (int k = 0; k < count; ++k) codes.Put(0, 9);
  codes.Put(257, 9);
  return testing::GifAround(width, height, {0xffffffffu}, -1, codes.Finish());
}

// Each family's checks, as the loader asks them of the format it sniffed.
TEST(FamilyChecksTest, EachFamilyChecksItsOwnFiles) {
  QImage picture(6, 5, QImage::Format_RGB32);
  picture.fill(0xff336699u);
  // XBM holds one bit per pixel, so its writer is given a one-bit picture.
  const QImage mono = picture.convertToFormat(QImage::Format_Mono);
  const QByteArray bmp = testing::WrittenByQt(picture, "BMP");
  const QByteArray jpeg = testing::WrittenByQt(picture, "JPEG");
  const QByteArray xbm = testing::WrittenByQt(mono, "XBM");
  const QByteArray png = testing::WrittenByQt(picture, "PNG");
  const QByteArray gif = testing::MakeUniformGif(6, 5);
  const std::optional<bool> notAsked;  // data is checked only in a whole file
  const struct {
    const char* label;
    PictureFormat format;
    QByteArray bytes;
    QSize declared;
    bool complete;
    // Left empty, DataSound is not called for the row.
    std::optional<bool> sound;
  } rows[] = {
      {"a BMP", PictureFormat::kBmp, bmp, {6, 5}, true, true},
      {"a BMP without its last row", PictureFormat::kBmp, Cut(bmp, 6 * 4), {6, 5}, false, notAsked},
      {"a DIB, with its file header, as a BMP",
       PictureFormat::kDib,
       Cut(bmp, 1),
       {6, 5},
       false,
       notAsked},
      {"a GIF", PictureFormat::kGif, gif, {6, 5}, true, true},
      {"a GIF cut in its data", PictureFormat::kGif, Cut(gif, 3), {6, 5}, false, notAsked},
      {"a GIF whose data ends early", PictureFormat::kGif, ShortDataGif(6, 5, 4), {6, 5}, true, false},
      {"a JPEG", PictureFormat::kJpeg, jpeg, {6, 5}, true, true},
      {"a JPEG without its end mark", PictureFormat::kJpeg, Cut(jpeg, 2), {6, 5}, false, notAsked},
      {"an XBM, sized by its reader", PictureFormat::kXbm, xbm, {6, 5}, true, true},
      {"an XBM cut in its bytes",
       PictureFormat::kXbm,
       xbm.left(xbm.indexOf("0x") + 4),
       {6, 5},
       false,
       notAsked},
      {"a PNG, left to its reader", PictureFormat::kPng, png, {6, 5}, true, true},
      {"a PNG cut short, left to its reader", PictureFormat::kPng, Cut(png, 20), {6, 5}, true, true},
      {"an SVG, which declares no size before its check",
       PictureFormat::kSvg,
       "<svg xmlns='http://www.w3.org/2000/svg' width='6' height='5'/>",
       {},
       true,
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const FamilyChecks checks = ChecksOf(row.format);
    EXPECT_EQ(checks.DeclaredSize(row.bytes, ReaderFormat(row.format)), row.declared);
    EXPECT_EQ(checks.Complete(row.bytes), row.complete);
    if (row.sound) {
      EXPECT_EQ(checks.DataSound(row.bytes), *row.sound);
    }
  }
}

}  // namespace
}  // namespace morvane::gui::loader
