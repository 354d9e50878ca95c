#include "platform/gui/image_loader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <utility>

#include "tests/support/peak_memory.h"
#include "tests/support/picture_files.h"
#include "tests/support/picture_heads.h"
#include "tests/support/picture_of_each_format.h"

namespace morvane::gui {
namespace {

using morvane::testing::AppendDword;
using morvane::testing::AppendWord;
using morvane::testing::MakeEmf;
using morvane::testing::MakeGif;
using morvane::testing::MakeUniformGif;
using morvane::testing::MakeWmf;
using morvane::testing::PictureRows;
using morvane::testing::WmfShape;
using morvane::testing::WriteFile;

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kWhite = 0xffffffff;

// 8 x 4: a red block at the left, a blue one at the right, white between.
QImage Blocks() {
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(kWhite);
  for (int y = 0; y < 4; ++y) {
    image.setPixel(0, y, kRed);
    image.setPixel(1, y, kRed);
    image.setPixel(6, y, kBlue);
    image.setPixel(7, y, kBlue);
  }
  return image;
}

QByteArray Encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format, quality));
  return bytes;
}

QByteArray BlocksGif() {
  return MakeGif(R"(
rr....bb
rr....bb
rr....bb
rr....bb
)",
                 ".rb", {kWhite, kRed, kBlue});
}

int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

class ImageLoaderTest : public ::testing::Test {
 protected:
  QString Put(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(ImageLoaderTest, ReadsRasterFormatsByContent) {
  const QByteArray bmp = Encoded(Blocks(), "BMP");
  struct Case {
    const char* name;
    QByteArray bytes;
    int tolerance;  // JPEG is lossy
  };
  const Case cases[] = {
      {"blocks.bmp", bmp, 0},
      {"blocks.gif", BlocksGif(), 0},
      {"blocks.jpg", Encoded(Blocks(), "JPEG", 100), 120},
      {"blocks.jpeg", Encoded(Blocks(), "JPEG", 100), 120},
      {"blocks.dib", bmp, 0},
      {"bare.dib", bmp.mid(14), 0},  // a DIB without the BMP file header
      {"upper.GIF", BlocksGif(), 0},
      {"really-a-gif.bmp", BlocksGif(), 0},  // the extension lies
      {"really-a-bmp.jpg", bmp, 0},
      {"really-a-gif.wmf", BlocksGif(), 0},  // a metafile name on a raster picture
      {"really-a-bmp.EMF", bmp, 0},
  };
  for (const Case& c : cases) {
    const PictureLoad load = LoadPicture(Put(c.name, c.bytes));
    ASSERT_TRUE(load.ok()) << c.name << ": " << load.message.toStdString();
    EXPECT_EQ(load.image.format(), QImage::Format_RGB32) << c.name;
    EXPECT_EQ(load.image.size(), QSize(8, 4)) << c.name;
    EXPECT_LE(Distance(load.image.pixel(0, 0), kRed), c.tolerance) << c.name;
    EXPECT_LE(Distance(load.image.pixel(3, 2), kWhite), c.tolerance) << c.name;
    EXPECT_LE(Distance(load.image.pixel(7, 3), kBlue), c.tolerance) << c.name;
    EXPECT_TRUE(load.reason.isEmpty()) << c.name;
  }
}

// The content chooses the reader, whatever the name: the picture loads under its own
// name, under a map's name and with its name in upper case.
TEST_F(ImageLoaderTest, ReadsEveryFormatOnItsList) {
  for (const testing::PictureFile& file : testing::EveryPictureFile()) {
    const QString own = QString::fromLatin1(file.name);
    for (const QString& name : {own, QStringLiteral("picture.htm"), own.toUpper()}) {
      SCOPED_TRACE(std::string(file.what) + " as " + name.toStdString());
      EXPECT_NE(core::SniffPicture(std::string_view(file.bytes.constData(), file.bytes.size())),
                core::PictureFormat::kNone);
      const PictureLoad load = LoadPicture(Put(name, file.bytes));
      ASSERT_TRUE(load.ok()) << load.message.toStdString();
      ASSERT_EQ(load.image.size(), QSize(4, 3));
      const int tolerance = file.lossy ? 120 : 0;
      EXPECT_LE(Distance(load.image.pixel(0, 0), kWhite), tolerance);
      EXPECT_LE(Distance(load.image.pixel(1, 1), 0xff000000u), tolerance);
      EXPECT_LE(Distance(load.image.pixel(2, 1), 0xff000000u), tolerance);
      EXPECT_LE(Distance(load.image.pixel(3, 2), kWhite), tolerance);
    }
  }
}

TEST_F(ImageLoaderTest, FlattensTransparencyOverWhite) {
  const QByteArray gif = MakeGif(R"(
t.r
rrt
)",
                                 "t.r", {0xff00ff00, 0xff000000, kRed}, 't');
  QImage argb(2, 1, QImage::Format_ARGB32);
  argb.setPixel(0, 0, 0x00000000);  // fully transparent black
  argb.setPixel(1, 0, 0x80000000);  // half transparent black
  const PictureLoad fromGif = LoadPicture(Put("holes.gif", gif));
  const PictureLoad fromPng = LoadPicture(Put("shade.png", Encoded(argb, "PNG")));
  ASSERT_TRUE(fromGif.ok() && fromPng.ok());
  EXPECT_EQ(fromGif.image.pixel(0, 0), kWhite);  // transparent entry, not its green
  EXPECT_EQ(fromGif.image.pixel(1, 0), 0xff000000u);
  EXPECT_EQ(fromGif.image.pixel(2, 1), kWhite);
  EXPECT_EQ(fromPng.image.pixel(0, 0), kWhite);
  EXPECT_LE(Distance(fromPng.image.pixel(1, 0), 0xff7f7f7f), 3);
}

TEST_F(ImageLoaderTest, UnreadableFilesNameTheFileAndTheReason) {
  const QByteArray bmp = Encoded(Blocks(), "BMP");
  const QByteArray gif = BlocksGif();
  struct Case {
    const char* name;
    QByteArray bytes;  // null: no file at all
  };
  const Case cases[] = {
      {"missing.gif", QByteArray()},
      {"empty.bmp", QByteArray("")},
      {"notes.gif", QByteArray("these are not the pixels you are looking for\n")},
      {"cut.bmp", bmp.left(bmp.size() / 2)},
      {"cut-header.bmp", bmp.left(20)},
      {"cut.gif", gif.left(gif.size() - 12)},
      {"cut.jpg", Encoded(Blocks(), "JPEG").left(120)},
  };
  for (const Case& c : cases) {
    const QString path = c.bytes.isNull() ? dir_.filePath(c.name) : Put(c.name, c.bytes);
    const PictureLoad load = LoadPicture(path);
    EXPECT_FALSE(load.ok()) << c.name;
    EXPECT_FALSE(load.reason.isEmpty()) << c.name;
    EXPECT_TRUE(load.message.contains(QString::fromLatin1(c.name))) << load.message.toStdString();
    EXPECT_TRUE(load.message.contains(load.reason)) << load.message.toStdString();
  }
}

// A file larger than any picture the program takes is refused before it is read: a
// sparse file here, so the test writes nothing to disk.
TEST_F(ImageLoaderTest, AFileLargerThanAnyPictureIsNotRead) {
  const QString path = dir_.filePath("huge.bmp");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Encoded(Blocks(), "BMP"));
  ASSERT_TRUE(file.resize(qint64{1200} * 1024 * 1024));
  file.close();
  const PictureLoad load = LoadPicture(path);
  EXPECT_FALSE(load.ok());
  EXPECT_EQ(load.reason, QStringLiteral("the file is larger than any picture of 16384 x 16384 pixels"));
  EXPECT_TRUE(load.message.contains("huge.bmp")) << load.message.toStdString();
}

bool HasProgram(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// Every pixel is one of the given colours: nothing was antialiased.
void ExpectOnlyColours(const QImage& image, std::set<QRgb> allowed, const char* what) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y));
  }
  for (QRgb c : seen) {
    EXPECT_TRUE(allowed.count(c)) << what << ": stray colour " << std::hex << c;
  }
}

// A red rectangle at the top left and a blue triangle (slanted edges) at the right.
std::vector<WmfShape> Shapes() {
  return {{0x000000FF, {QPoint(4, 4), QPoint(16, 14)}},
          {0x00FF0000, {QPoint(40, 4), QPoint(56, 26), QPoint(24, 26)}}};
}

TEST_F(ImageLoaderTest, MetafilesAreDrawnCrispAtTheirOwnSize) {
  struct Case {
    const char* name;
    const char* program;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"shapes.wmf", "wmf2svg", MakeWmf(60, 30, Shapes())},
      {"shapes.emf", "emf2svg-conv", MakeEmf(60, 30, Shapes())},
      {"wmf-named.gif", "wmf2svg", MakeWmf(60, 30, Shapes())},
  };
  for (const Case& c : cases) {
    if (!HasProgram(c.program)) {
      ADD_FAILURE() << c.program << " is not installed (scripts/install-deps installs it)";
      continue;
    }
    const PictureLoad load = LoadPicture(Put(c.name, c.bytes));
    ASSERT_TRUE(load.ok()) << c.name << ": " << load.message.toStdString();
    EXPECT_EQ(load.image.size(), QSize(60, 30)) << c.name;
    EXPECT_EQ(load.image.pixel(10, 9), kRed) << c.name;
    EXPECT_EQ(load.image.pixel(40, 20), kBlue) << c.name;
    EXPECT_EQ(load.image.pixel(1, 1), kWhite) << c.name;
    EXPECT_EQ(load.image.pixel(22, 20), kWhite) << c.name;
    EXPECT_EQ(load.image.pixel(58, 28), kWhite) << c.name;
    ExpectOnlyColours(load.image, {kRed, kBlue, kWhite}, c.name);
  }
}

TEST_F(ImageLoaderTest, MetafileWithoutConverterOrStuckConverter) {
  const QString wmf = Put("shapes.wmf", MakeWmf(60, 30, Shapes()));
  const QString emf = Put("shapes.emf", MakeEmf(60, 30, Shapes()));

  MetafileConverters missing;
  missing.emfProgram = dir_.filePath("no-such-emf-tool");
  missing.wmfProgram = QStringLiteral("morvane-no-such-wmf-tool");
  for (const QString& path : {wmf, emf}) {
    const PictureLoad load = LoadPicture(path, missing);
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.reason, QStringLiteral("EMF/WMF not supported on this system"));
  }

  const QString stuck = Put("stuck.sh", "#!/bin/sh\nexec sleep 30\n");
  QFile::setPermissions(stuck, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString failing = Put("failing.sh", "#!/bin/sh\nexit 3\n");
  QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  MetafileConverters slow;
  slow.emfProgram = stuck;
  slow.timeoutMs = 300;
  MetafileConverters broken;
  broken.wmfProgram = failing;

  const PictureLoad timedOut = LoadPicture(emf, slow);
  EXPECT_FALSE(timedOut.ok());
  EXPECT_TRUE(timedOut.reason.contains("longer than")) << timedOut.reason.toStdString();
  const PictureLoad failed = LoadPicture(wmf, broken);
  EXPECT_FALSE(failed.ok());
  EXPECT_TRUE(failed.message.contains("shapes.wmf")) << failed.message.toStdString();
}

// An 8-bit run-length BMP with a grey palette; runs are (count, index) pairs, 0 0 ends
// a line and 0 1 the picture.
QByteArray MakeRleBmp(int width, int height, const QByteArray& runs) {
  QByteArray out("BM");
  const int palette = 256 * 4;
  AppendDword(out, 14 + 40 + palette + runs.size());
  AppendDword(out, 0);
  AppendDword(out, 14 + 40 + palette);
  AppendDword(out, 40);
  AppendDword(out, width);
  AppendDword(out, height);
  AppendWord(out, 1);
  AppendWord(out, 8);
  AppendDword(out, 1);  // BI_RLE8
  AppendDword(out, runs.size());
  AppendDword(out, 2835);
  AppendDword(out, 2835);
  AppendDword(out, 256);
  AppendDword(out, 0);
  for (int i = 0; i < 256; ++i) {
    const char v = static_cast<char>(i == 0 ? 255 : 0);
    out.append(v).append(v).append(v).append('\0');
  }
  return out + runs;
}

// Four rows of eight: colour 1 (black) at the left half, colour 0 (white) at the right.
QByteArray HalfRuns(int rows, bool endMark) {
  QByteArray runs;
  for (int y = 0; y < rows; ++y) runs.append("\x04\x01\x04\x00\x00\x00", 6);
  if (endMark) runs.append("\x00\x01", 2);
  return runs;
}

// The blocks GIF with its LZW bytes replaced by noise, sub-block lengths kept.
QByteArray GarbledGif() {
  QByteArray gif = BlocksGif();
  const qsizetype data = 13 + 768 + 10 + 1;  // the first sub-block's length byte
  const int length = static_cast<std::uint8_t>(gif[data]);
  for (int i = 0; i < length; ++i) gif[data + 1 + i] = static_cast<char>(0xF1 ^ (i * 37));
  return gif;
}

// A JPEG that declares its size and holds nothing else.
QByteArray JpegDeclaring(int width, int height) {
  QByteArray out("\xFF\xD8\xFF\xC0\x00\x0B\x08", 7);
  out.append(static_cast<char>(height >> 8)).append(static_cast<char>(height & 0xff));
  out.append(static_cast<char>(width >> 8)).append(static_cast<char>(width & 0xff));
  out.append("\x01\x01\x11\x00\xFF\xD9", 6);
  return out;
}

TEST_F(ImageLoaderTest, DeclaredSizeAndDamagedDataAreRefusedBeforeDecoding) {
  const QString tooLarge = QStringLiteral("the picture is larger than 16384 x 16384 pixels");
  const QString damaged = QStringLiteral("the image data is damaged");
  struct Case {
    const char* name;
    QByteArray bytes;
    QString reason;
  };
  const Case cases[] = {
      // A few hundred kilobytes that would decode to gigabytes.
      {"wide.gif", MakeUniformGif(16385, 16000), tooLarge},
      {"tall.gif", MakeUniformGif(10, 16385), tooLarge},
      {"bomb.bmp", MakeRleBmp(100000, 30000, QByteArray("\x00\x01", 2)), tooLarge},
      {"negative.bmp", MakeRleBmp(8, -20000, QByteArray("\x00\x01", 2)), tooLarge},
      {"huge.jpg", JpegDeclaring(20000, 100), tooLarge},
      // Pixel data that does not make the picture it declares.
      {"garbled.gif", GarbledGif(), damaged},
      {"short-runs.bmp", MakeRleBmp(8, 4, HalfRuns(2, false)), damaged},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const PictureLoad load = LoadPicture(Put(c.name, c.bytes));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(load.ok()) << c.name;
    EXPECT_EQ(load.reason, c.reason) << c.name << ": " << load.message.toStdString();
    EXPECT_LT(took, std::chrono::milliseconds(500)) << c.name << " was decoded before it was refused";
  }
  // Sound run-length data still loads, with its end-of-bitmap mark or without.
  for (const bool endMark : {true, false}) {
    const PictureLoad sound = LoadPicture(Put("runs.bmp", MakeRleBmp(8, 4, HalfRuns(4, endMark))));
    ASSERT_TRUE(sound.ok()) << sound.message.toStdString();
    EXPECT_EQ(sound.image.pixel(0, 0), 0xff000000u);
    EXPECT_EQ(sound.image.pixel(7, 3), kWhite);
  }
}

// A run-length BMP, 8-bit (RLE8) or 4-bit (RLE4) runs, its palette white (index 0),
// black (1) and red (2); rows are stored from the bottom up.
QByteArray RunLengthBmp(int width, int height, bool four, const QByteArray& runs) {
  const int colours = four ? 16 : 256;
  QByteArray out("BM");
  AppendDword(out, 14 + 40 + 4 * colours + runs.size());
  AppendDword(out, 0);
  AppendDword(out, 14 + 40 + 4 * colours);
  AppendDword(out, 40);
  AppendDword(out, width);
  AppendDword(out, height);
  AppendWord(out, 1);
  AppendWord(out, four ? 4 : 8);
  AppendDword(out, four ? 2 : 1);
  AppendDword(out, runs.size());
  AppendDword(out, 2835);
  AppendDword(out, 2835);
  AppendDword(out, 0);  // all the colours the bits allow
  AppendDword(out, 0);
  for (int i = 0; i < colours; ++i) {
    const QRgb c = i == 0 ? kWhite : i == 2 ? kRed : 0xff000000u;
    out.append(static_cast<char>(qBlue(c))).append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qRed(c))).append('\0');
  }
  return out + runs;
}

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

// The picture as rows from the top: '.' white, '#' black, 'r' red, '?' anything else.
std::vector<std::string> Rows(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      row += p == kWhite ? '.' : p == 0xff000000u ? '#' : p == kRed ? 'r' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(ImageLoaderTest, RunLengthPixelsThatAreSkippedAreIndexZero) {
  struct Case {
    const char* what;
    bool four;
    QByteArray runs;
    std::string_view rows;  // from the top, 8 x 4
  };
  const Case cases[] = {
      {"an early end after one run", false, Bytes({3, 1, 0, 1}), R"(
........
........
........
###.....
)"},
      {"delta skips", false, Bytes({2, 1, 0, 2, 3, 1, 2, 1, 0, 1}),
       R"(
........
........
.....##.
##......
)"},
      {"an end of line on the first row", false, Bytes({0, 0, 8, 1, 0, 0, 0, 1}),
       R"(
........
........
########
........
)"},
      {"an end of line mid-row", false, Bytes({2, 2, 0, 0, 1, 1, 0, 0, 0, 0, 3, 1, 0, 1}),
       R"(
###.....
........
#.......
rr......
)"},
      {"an absolute run, padded", false, Bytes({0, 3, 1, 2, 1, 0, 0, 1}), R"(
........
........
........
#r#.....
)"},
      {"a delta to the last row's end", false, Bytes({0, 2, 8, 3, 0, 1}), R"(
........
........
........
........
)"},
      {"four bits: a run alternates its two colours", true, Bytes({5, 0x12, 0, 1}),
       R"(
........
........
........
#r#r#...
)"},
      {"four bits: an odd absolute run", true, Bytes({0, 3, 0x21, 0x20, 0, 0, 2, 0x22, 0, 1}),
       R"(
........
........
rr......
r#r.....
)"},
      {"four bits: a delta, then the end", true, Bytes({0, 2, 6, 3, 2, 0x11, 0, 1}),
       R"(
......##
........
........
........
)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureLoad load = LoadPicture(Put("runs.bmp", RunLengthBmp(8, 4, c.four, c.runs)));
    ASSERT_TRUE(load.ok()) << load.message.toStdString();
    EXPECT_EQ(Rows(load.image), PictureRows(c.rows));
  }
  // 64 x 64 with one run of ten black pixels on the bottom row: the rest is white.
  const PictureLoad big = LoadPicture(Put("big.bmp", RunLengthBmp(64, 64, false, Bytes({10, 1, 0, 1}))));
  ASSERT_TRUE(big.ok()) << big.message.toStdString();
  std::vector<std::string> expected(64, std::string(64, '.'));
  expected.back().replace(0, 10, 10, '#');
  EXPECT_EQ(Rows(big.image), expected);
}

TEST_F(ImageLoaderTest, DamagedRunLengthDataIsSaidToBe) {
  QByteArray garbage;  // what a broken writer might leave: bytes of no pattern
  for (std::uint32_t k = 0, v = 12345; k < 200; ++k) {
    v = v * 1103515245u + 12345u;
    garbage.append(static_cast<char>(v >> 24));
  }
  struct Case {
    const char* what;
    bool four;
    QByteArray runs;
  };
  const Case cases[] = {
      {"a run past the row's end", false, Bytes({9, 1, 0, 1})},
      {"a second run past the row's end", false, Bytes({6, 1, 3, 1, 0, 1})},
      {"a run past the picture's end", false, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 1})},
      {"an end of line past the picture's end", false, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
      {"a delta past the right edge", false, Bytes({0, 2, 9, 0, 0, 1})},
      {"a delta past the top", false, Bytes({0, 2, 0, 5, 0, 1})},
      {"a delta cut off", false, Bytes({0, 2, 1})},
      {"an absolute run past the row's end", false, Bytes({0, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1})},
      {"an absolute run cut off", false, Bytes({0, 6, 1, 1})},
      {"no end-of-bitmap mark", false, Bytes({8, 1, 0, 0})},
      {"the data begins past the file's end", false, QByteArray()},
      {"garbage", false, garbage},
      {"four bits: a run past the row's end", true, Bytes({9, 0x11, 0, 1})},
      {"four bits: an absolute run past the row's end", true,
       Bytes({0, 9, 0x11, 0x11, 0x11, 0x11, 0x10, 0, 0, 1})},
      {"four bits: garbage", true, garbage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray bytes = RunLengthBmp(8, 4, c.four, c.runs);
    if (c.runs.isEmpty()) {  // the data offset, past the end
      const std::uint32_t past = static_cast<std::uint32_t>(bytes.size() + 10);
      for (int k = 0; k < 4; ++k) bytes[10 + k] = static_cast<char>(past >> (8 * k));
    }
    const PictureLoad load = LoadPicture(Put("damaged.bmp", bytes));
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.reason, QStringLiteral("the image data is damaged"));
    EXPECT_EQ(load.message,
              QStringLiteral("Cannot load the image \"damaged.bmp\": the image data is damaged."));
  }
}

// 4000 x 4000 in 86 bytes: RLE8 with a palette of two colours, which ends at byte 62,
// and runs said to begin at dataOffset.
QByteArray TwoColourRunsAt(std::uint32_t dataOffset) {
  QByteArray out("BM");
  AppendDword(out, 86);
  AppendDword(out, 0);
  AppendDword(out, dataOffset);
  AppendDword(out, 40);
  AppendDword(out, 4000);
  AppendDword(out, 4000);
  AppendWord(out, 1);
  AppendWord(out, 8);
  AppendDword(out, 1);  // BI_RLE8
  AppendDword(out, 24);
  AppendDword(out, 2835);
  AppendDword(out, 2835);
  AppendDword(out, 2);  // colours used
  AppendDword(out, 0);
  out += Bytes({0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0});
  for (int k = 0; k < 11; ++k) out += Bytes({200, 1});
  return out + Bytes({0, 1});
}

// Data is damaged when it begins where the headers or the palette are, or ends before
// the picture is filled; a stream that fills the picture needs no end-of-bitmap mark.
TEST_F(ImageLoaderTest, RunLengthDataMustLieAfterThePaletteAndFillThePicture) {
  const QByteArray row = Bytes({8, 1, 0, 0});  // a row of black, ended
  struct Case {
    const char* what;
    QByteArray bytes;
    bool damaged;
  };
  const Case cases[] = {
      {"the data begins inside the palette", TwoColourRunsAt(54), true},
      {"the data begins inside the info header", TwoColourRunsAt(30), true},
      {"the data begins inside the file header", TwoColourRunsAt(4), true},
      {"the data begins where the palette ends", TwoColourRunsAt(62), false},
      {"every row ended, no end mark", RunLengthBmp(8, 4, false, row + row + row + row), false},
      {"the last row filled, not ended, no end mark",
       RunLengthBmp(8, 4, false, row + row + row + Bytes({8, 1})), false},
      {"a delta to the last row's end, no end mark", RunLengthBmp(8, 4, false, Bytes({0, 2, 8, 3})),
       false},
      {"the last row short of its end, no end mark",
       RunLengthBmp(8, 4, false, row + row + row + Bytes({7, 1})), true},
      {"a row missing, no end mark", RunLengthBmp(8, 4, false, row + row + row), true},
      {"four bits: every row ended, no end mark", RunLengthBmp(8, 4, true, QByteArray(row).repeated(4)),
       false},
      {"four bits: a row missing, no end mark", RunLengthBmp(8, 4, true, QByteArray(row).repeated(3)),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureLoad load = LoadPicture(Put("runs.bmp", c.bytes));
    if (c.damaged) {
      EXPECT_EQ(load.reason, QStringLiteral("the image data is damaged"));
      EXPECT_FALSE(load.ok());
    } else {
      EXPECT_TRUE(load.ok()) << load.message.toStdString();
    }
  }
  ASSERT_EQ(TwoColourRunsAt(54).size(), 86);
  // Filled, the rows are what the runs say.
  const PictureLoad filled =
      LoadPicture(Put("runs.bmp", RunLengthBmp(8, 4, false, row + row + row + Bytes({8, 1}))));
  ASSERT_TRUE(filled.ok());
  EXPECT_EQ(Rows(filled.image), std::vector<std::string>(4, "########"));
}

// The largest picture the program promises loads, in every side; one more pixel does
// not. Each is a gigabyte of pixels, so they are few.
TEST_F(ImageLoaderTest, TheLargestPromisedPictureLoads) {
  struct Case {
    int width, height;
    bool loads;
  };
  for (const Case& c : {Case{16384, 16384, true}, Case{16384, 16383, true}}) {
    PictureLoad load = LoadPicture(Put("large.gif", MakeUniformGif(c.width, c.height)));
    ASSERT_EQ(load.ok(), c.loads) << c.width << "x" << c.height << ": " << load.message.toStdString();
    EXPECT_EQ(load.image.size(), QSize(c.width, c.height));
    EXPECT_EQ(load.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(load.image.pixel(0, 0), kWhite);
    EXPECT_EQ(load.image.pixel(c.width - 1, c.height - 1), kWhite);
  }
}

TEST_F(ImageLoaderTest, TheLoadersOwnGifDecoderMatchesTheReader) {
  // The decoder that takes the largest GIFs, tried on small ones against Qt's reader.
  constexpr std::string_view art = R"(
rr.tbb
r..tbb
rrttbb
......
bbrr.t
t.r.b.
rbrbrb
......
tttttt
)";
  const QByteArray plain = MakeGif(art, ".rbt", {kWhite, kRed, kBlue, 0xff00ff00});
  const QByteArray transparent = MakeGif(art, ".rbt", {kWhite, kRed, kBlue, 0xff00ff00}, 't');
  QByteArray interlaced = plain;
  interlaced[13 + 768 + 9] = static_cast<char>(0x40);     // rows stored in four passes
  const QByteArray uniform = MakeUniformGif(3000, 3000);  // 12-bit codes and clears
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  PictureLimits own;
  own.gifReaderMaxPixels = 0;
  for (const Case& c : {Case{"plain", plain}, Case{"transparent", transparent},
                        Case{"interlaced", interlaced}, Case{"uniform", uniform}}) {
    const PictureLoad viaReader = LoadPictureData(c.bytes, "x.gif");
    const PictureLoad viaOwn = LoadPictureData(c.bytes, "x.gif", {}, own);
    ASSERT_TRUE(viaReader.ok() && viaOwn.ok()) << c.name << ": " << viaOwn.message.toStdString();
    EXPECT_EQ(viaOwn.image, viaReader.image) << c.name;
  }
  QByteArray garbled = GarbledGif();
  EXPECT_EQ(LoadPictureData(garbled, "x.gif", {}, own).reason,
            QStringLiteral("the image data is damaged"));
}

TEST_F(ImageLoaderTest, SpecialFilesAndNamesGetTheirOwnReasons) {
  const std::string folder = dir_.path().toStdString();
  ASSERT_EQ(::mkfifo((folder + "/pipe.gif").c_str(), 0600), 0);
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.gif"));
  // A name in Latin-1, not valid UTF-8.
  const std::string latin1 = folder + "/caf\xE9.gif";
  {
    std::ofstream out(latin1, std::ios::binary);
    const QByteArray gif = BlocksGif();
    out.write(gif.constData(), gif.size());
  }
  const std::string locked = folder + "/locked.gif";
  {
    std::ofstream out(locked, std::ios::binary);
    out << "GIF89a";
  }
  ::chmod(locked.c_str(), 0);
  struct Case {
    const char* what;
    std::string path;
    QString reason;  // empty: loads
  };
  const Case cases[] = {
      {"a Latin-1 name", latin1, QString()},
      {"a missing file", folder + "/none.gif", QStringLiteral("the file does not exist")},
      {"a folder", folder + "/folder.gif", QStringLiteral("it is a folder, not a file")},
      {"a pipe", folder + "/pipe.gif", QStringLiteral("it is not a regular file")},
      {"a device", "/dev/zero", QStringLiteral("it is not a regular file")},
      {"an unreadable file", locked, QString::fromLocal8Bit(std::strerror(EACCES))},
  };
  for (const Case& c : cases) {
    if (c.path == locked && ::geteuid() == 0) continue;  // root reads it anyway
    const PictureLoad load = LoadPicture(c.path);
    EXPECT_EQ(load.reason, c.reason) << c.what << ": " << load.message.toStdString();
    EXPECT_EQ(load.ok(), c.reason.isEmpty()) << c.what;
  }
  EXPECT_EQ(LoadPicture(latin1).image.pixel(7, 3), kBlue);
}

// Resident memory of this process, in kB.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return 0;
}

// True when the process is gone (or only waits to be reaped).
bool ProcessGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t close = text.rfind(')');
  return text.empty() ||
         (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z');
}

TEST_F(ImageLoaderTest, ConverterOutputAndLifetimeAreBounded) {
  const QString emf = Put("shapes.emf", MakeEmf(60, 30, Shapes()));
  QTemporaryDir scratch;  // the conversions' temporary folders go here
  const QByteArray oldTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", scratch.path().toLocal8Bit());
  const QString pidFile = dir_.filePath("child.pid");
  auto script = [&](const char* name, const QString& body) {
    const QString path = Put(name, ("#!/bin/sh\n" + body).toLocal8Bit());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  };
  const QString svg = QStringLiteral(
      "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='30'>"
      "<rect x='4' y='4' width='12' height='10' fill='red'/></svg>");
  struct Case {
    const char* what;
    QString program;
    QString reason;  // empty: loads
    bool leavesChild;
  };
  const Case cases[] = {
      {"floods its output", script("flood.sh", "exec yes flooding\n"),
       QStringLiteral("the conversion took longer than 1 seconds"), false},
      {"writes a huge picture", script("huge.sh", "head -c 3000000 /dev/zero > \"$4\"\n"),
       QStringLiteral("the converted picture is larger than 1 MB"), false},
      {"leaves a child behind",
       script("child.sh", "sleep 60 &\necho $! > '" + pidFile +
                              "'\n"
                              "echo \"" +
                              svg + "\" > \"$4\"\n"),
       QString(), true},
      {"hangs with a child", script("hang.sh", "sleep 60 &\necho $! > '" + pidFile + "'\nsleep 60\n"),
       QStringLiteral("the conversion took longer than 1 seconds"), true},
  };
  for (const Case& c : cases) {
    QFile::remove(pidFile);
    MetafileConverters tools;
    tools.emfProgram = c.program;
    tools.timeoutMs = 1000;
    PictureLimits limits;
    limits.maxSvgBytes = 1 << 20;
    const long before = ResidentKb();
    QFile file(emf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PictureLoad load = LoadPictureData(file.readAll(), "shapes.emf", tools, limits);
    EXPECT_EQ(load.reason, c.reason) << c.what;
    EXPECT_LT(ResidentKb() - before, 100 * 1024) << c.what << ": output piled up in memory";
    EXPECT_TRUE(QDir(scratch.path()).isEmpty()) << c.what << ": its temporary folder stayed";
    if (c.leavesChild) {
      QFile pid(pidFile);
      ASSERT_TRUE(pid.open(QIODevice::ReadOnly)) << c.what;
      const pid_t child = static_cast<pid_t>(pid.readAll().trimmed().toInt());
      ASSERT_GT(child, 0) << c.what;
      for (int i = 0; i < 100 && !ProcessGone(child); ++i) ::usleep(10000);
      EXPECT_TRUE(ProcessGone(child)) << c.what << ": the converter's child still runs";
    }
  }
  if (oldTmp.isNull()) {
    qunsetenv("TMPDIR");
  } else {
    qputenv("TMPDIR", oldTmp);
  }
}

TEST(SampleImageTest, TheCommittedSampleLoads) {
  const PictureLoad load = LoadPicture(QStringLiteral(MORVANE_SOURCE_DIR "/samples/shapes.gif"));
  ASSERT_TRUE(load.ok()) << load.message.toStdString();
  EXPECT_EQ(load.image.size(), QSize(200, 120));
  EXPECT_EQ(load.image.pixel(30, 30), 0xffcc0000u);   // the red rectangle
  EXPECT_EQ(load.image.pixel(108, 36), 0xff0066ccu);  // the blue disc
  EXPECT_EQ(load.image.pixel(160, 78), kWhite);       // the ring's hole
  EXPECT_EQ(load.image.pixel(0, 0), kWhite);
}

// Straight into the engine's buffer: the same pixels as the picture loaded and then
// copied, whether the decoder writes into the buffer (32-bit PNG, BMP) or the picture
// is flattened a band at a time (GIF, transparent PNG taller than a band, JPEG), and
// the same failures.
TEST_F(ImageLoaderTest, LoadsIntoTheBufferAsThePictureCopied) {
  QImage tall(5, 700, QImage::Format_ARGB32);
  for (int y = 0; y < tall.height(); ++y) {
    for (int x = 0; x < tall.width(); ++x)
      tall.setPixel(x, y, qRgba(x * 40, y % 256, 90, (x * 60 + y) % 256));
  }
  QImage wide(300, 3, QImage::Format_RGB32);
  for (int x = 0; x < wide.width(); ++x) {
    for (int y = 0; y < 3; ++y) wide.setPixel(x, y, qRgb(x % 256, y * 80, 255 - x % 256));
  }
  QByteArray runs;  // 6 x 600 in three colours, taller than a band
  for (int y = 0; y < 600; ++y) runs += Bytes({3, y % 3, 3, (y + 1) % 3, 0, 0});
  runs += Bytes({0, 1});
  struct Case {
    const char* name;
    QByteArray bytes;  // null: no file at all
  };
  const Case cases[] = {
      {"runs.bmp", RunLengthBmp(6, 600, false, runs)},
      {"damaged-runs.bmp", RunLengthBmp(6, 600, false, runs.left(100))},
      {"wide.png", Encoded(wide, "PNG")},
      {"blocks.bmp", Encoded(Blocks(), "BMP")},
      {"blocks.gif", BlocksGif()},
      {"tall.png", Encoded(tall, "PNG")},
      {"blocks.jpg", Encoded(Blocks(), "JPEG", 90)},
      {"missing.png", QByteArray()},
      {"cut.png", Encoded(wide, "PNG").left(60)},
  };
  for (const Case& c : cases) {
    const QString path = c.bytes.isNull() ? dir_.filePath(c.name) : Put(c.name, c.bytes);
    const PictureLoad load = LoadPicture(path);
    const RgbPictureLoad into = LoadRgbPicture(path);
    const core::RgbImage& direct = into.image;
    EXPECT_EQ(into.ok(), load.ok()) << c.name;
    EXPECT_EQ(into.reason, load.reason) << c.name;
    EXPECT_EQ(into.message, load.message) << c.name;
    const core::RgbImage copied = ToRgbImage(load.image);
    EXPECT_EQ(direct.width, copied.width) << c.name;
    EXPECT_EQ(direct.height, copied.height) << c.name;
    EXPECT_EQ(direct.pixels, copied.pixels) << c.name;
  }
}

// An uncompressed BMP of width x height at 24 or 32 bits, a colour per pixel from its
// place; height < 0 stores the rows from the top. The pixel data starts at offset,
// after a gap of zeros (0: right after the headers).
QByteArray PlainBmp(int width, int height, int bits, std::int64_t offset = 0) {
  const int rows = std::abs(height);
  const int stride = (bits * width + 31) / 32 * 4;
  const std::int64_t at = offset != 0 ? offset : 54;
  QByteArray out("BM");
  AppendDword(out, at + std::int64_t{stride} * rows);
  AppendDword(out, 0);
  AppendDword(out, at);
  AppendDword(out, 40);
  AppendDword(out, width);
  AppendDword(out, height);
  AppendWord(out, 1);
  AppendWord(out, bits);
  AppendDword(out, 0);  // no compression
  AppendDword(out, std::int64_t{stride} * rows);
  AppendDword(out, 2835);
  AppendDword(out, 2835);
  AppendDword(out, 0);
  AppendDword(out, 0);
  if (at > out.size() && at < (std::int64_t{1} << 24)) out.append(QByteArray(at - out.size(), '\0'));
  for (int y = 0; y < rows; ++y) {
    QByteArray row;
    for (int x = 0; x < width; ++x) {
      row.append(static_cast<char>(x * 7)).append(static_cast<char>(y * 3)).append(static_cast<char>(x ^ y));
      if (bits == 32) row.append('\0');
    }
    row.append(QByteArray(stride - row.size(), '\0'));
    out += row;
  }
  return out;
}

// Sets the little-endian dword at at.
QByteArray WithDword(QByteArray bytes, int at, std::int64_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xff);
  return bytes;
}

// A BMP too large to be worth a copy in memory is decoded from the file as it is read;
// it loads as its bytes in memory load, picture and failure alike, and the checks on
// its headers and its size come first all the same.
TEST_F(ImageLoaderTest, LargeBmpFilesLoadAsTheirBytes) {
  const QString tooLarge = QStringLiteral("the picture is larger than 16384 x 16384 pixels");
  const QString incomplete = QStringLiteral("the file is incomplete");
  const QByteArray sound = PlainBmp(300, 120, 24);
  QImage indexed(600, 300, QImage::Format_Indexed8);
  indexed.setColorTable({kWhite, kRed, kBlue});
  for (int y = 0; y < indexed.height(); ++y) {
    for (int x = 0; x < indexed.width(); ++x) indexed.setPixel(x, y, (x / 10 + y / 7) % 3);
  }
  struct Case {
    const char* name;
    QByteArray bytes;
    QString reason;  // empty: loads
  };
  const Case cases[] = {
      {"rows.bmp", sound, {}},
      {"top-down.bmp", PlainBmp(300, -120, 24), {}},
      {"wide.bmp", PlainBmp(700, 40, 32), {}},
      {"palette.bmp", Encoded(indexed, "BMP"), {}},
      {"named.dib", sound, {}},
      {"after-a-gap.bmp", PlainBmp(300, 120, 24, 70000), {}},
      {"cut.bmp", sound.left(sound.size() - 5000), incomplete},
      {"cut-in-a-row.bmp", sound.left(sound.size() - 1), incomplete},
      {"offset-past-the-end.bmp", WithDword(sound, 10, 0x7fff0000), incomplete},
      {"offset-into-the-rows.bmp", WithDword(sound, 10, 90000), incomplete},
      {"taller-than-the-file.bmp", WithDword(sound, 22, 2000), incomplete},
      {"wider-than-allowed.bmp", WithDword(sound, 18, 16385), tooLarge},
      {"taller-than-allowed.bmp", WithDword(sound, 22, -20000), tooLarge},
      {"huge.bmp", WithDword(WithDword(sound, 18, 0x7fffffff), 22, 0x7fffffff), tooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 64 * 1024);
    const QString path = Put(c.name, c.bytes);
    const PictureLoad fromBytes = LoadPictureData(c.bytes, QString::fromLatin1(c.name));
    const PictureLoad fromFile = LoadPicture(path);
    EXPECT_EQ(fromFile.reason, c.reason) << fromFile.message.toStdString();
    EXPECT_EQ(fromFile.reason, fromBytes.reason);
    EXPECT_EQ(fromFile.message, fromBytes.message);
    EXPECT_EQ(fromFile.image, fromBytes.image);
    const RgbPictureLoad into = LoadRgbPicture(path);
    const core::RgbImage& direct = into.image;
    EXPECT_EQ(into.reason, c.reason);
    EXPECT_EQ(into.ok(), fromFile.ok());
    const core::RgbImage copied = ToRgbImage(fromBytes.image);
    EXPECT_EQ(direct.width, copied.width);
    EXPECT_EQ(direct.height, copied.height);
    EXPECT_EQ(direct.pixels, copied.pixels);
  }
  // The rows land where they belong.
  const PictureLoad rows = LoadPicture(dir_.filePath("rows.bmp"));
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(rows.image.pixel(10, 119), qRgb(10 ^ 0, 0, 70));
  EXPECT_EQ(rows.image.pixel(299, 0), qRgb((299 ^ 119) & 0xff, 119 * 3, (299 * 7) & 0xff));
  EXPECT_EQ(LoadPicture(dir_.filePath("top-down.bmp")).image.pixel(299, 0),
            qRgb(299 & 0xff, 0, (299 * 7) & 0xff));
}

// The save guard knows more pictures than the loader reads: those are refused as any
// content it does not know, before a reader sees them.
TEST_F(ImageLoaderTest, PicturesOnlyTheGuardKnowsAreUnsupported) {
  for (const testing::PictureHead& head : testing::EveryUnreadPictureHead()) {
    SCOPED_TRACE(head.what);
    const QByteArray bytes(head.head.data(), static_cast<qsizetype>(head.head.size()));
    const PictureLoad load = LoadPicture(Put("picture.bmp", bytes));
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.reason, QStringLiteral("Unsupported image format"));
  }
}

// An XBM whose data ends before the picture it declares is refused before anything is
// decoded, as other pictures cut short are: its reader would leave the rest white.
TEST_F(ImageLoaderTest, AnXbmCutShortIsRefusedBeforeItIsRead) {
  const auto xbm = [](int width, int height, const QByteArray& data) {
    return QStringLiteral("#define cut_width %1\n#define cut_height %2\nstatic char cut_bits[] = {\n")
               .arg(width)
               .arg(height)
               .toLatin1() +
           data + " };\n";
  };
  // The reader takes a line 299 bytes at a time and a byte only whole within a piece.
  const QByteArray split = QByteArray(297, ' ') + "0x01, 0x02,\n";
  const QByteArray whole = QByteArray(293, ' ') + "0x01, 0x02,\n";
  const QString incomplete = QStringLiteral("the file is incomplete");
  struct Row {
    const char* label;
    QByteArray bytes;
    QString reason;        // empty: loads
    std::string_view rows;  // what it loads as
  };
  const Row rows[] = {
      {"16384 x 16384 with one byte", xbm(16384, 16384, " 0x01"), incomplete, {}},
      {"two rows of two bytes, one missing", xbm(16, 2, " 0x01, 0x00,\n 0x80"), incomplete, {}},
      {"no data at all", xbm(16, 2, ""), incomplete, {}},
      {"a byte the reader loses where it cuts a long line", xbm(16, 1, split), incomplete, {}},
      {"every byte", xbm(16, 2, " 0x01, 0x00,\n 0x80, 0xff"), {}, R"(
#...............
.......#########
)"},
      {"every byte, a long line whole in its pieces", xbm(16, 1, whole), {}, R"(
#........#......
)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const long mark = testing::MarkPeak();
    const PictureLoad load = LoadPicture(Put("cut.xbm", row.bytes));
    EXPECT_EQ(load.reason, row.reason) << load.message.toStdString();
    if (!row.reason.isEmpty()) {
      EXPECT_LT(testing::PeakSinceMarkKb(mark), 16 * 1024) << "the picture was made before it was refused";
    } else if (load.ok()) {
      EXPECT_EQ(Rows(load.image), PictureRows(row.rows));
    }
  }
}

// What the engine's buffer held before the loader read pictures into it itself: the
// picture Qt's reader gives, flattened over white and copied. Failures alike, too.
void ExpectBufferAsThePictureCopied(const QString& path) {
  const PictureLoad load = LoadPicture(path);
  const RgbPictureLoad into = LoadRgbPicture(path);
  const core::RgbImage& direct = into.image;
  EXPECT_EQ(into.ok(), load.ok());
  EXPECT_EQ(into.reason, load.reason) << load.message.toStdString();
  EXPECT_EQ(into.message, load.message);
  const core::RgbImage copied = ToRgbImage(load.image);
  ASSERT_EQ(direct.width, copied.width);
  ASSERT_EQ(direct.height, copied.height);
  // The first pixel that differs, to tell what went wrong.
  const auto differ = std::mismatch(direct.pixels.begin(), direct.pixels.end(), copied.pixels.begin());
  if (differ.first != direct.pixels.end()) {
    const auto at = differ.first - direct.pixels.begin();
    ADD_FAILURE() << "pixel " << at % direct.width << "," << at / direct.width << ": " << std::hex
                  << *differ.first << " in the buffer, " << *differ.second << " in the picture";
  }
}

// A GIF put together from its parts, for the corners of the reader's decoding.
struct GifParts {
  int screenWidth = 0, screenHeight = 0;
  std::vector<QRgb> global;  // a power of two entries, or none
  QByteArray extensions;     // the blocks before the picture
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::vector<QRgb> local;
  int minCodeSize = 8;
  std::vector<std::uint8_t> indices;  // the picture's rows from the top, in order
};

QByteArray ColourTable(const std::vector<QRgb>& colours) {
  QByteArray out;
  for (const QRgb c : colours) {
    out.append(static_cast<char>(qRed(c))).append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qBlue(c)));
  }
  return out;
}

// The flag bits of a table of n entries (a power of two from 2 to 256).
int TableBits(std::size_t n) {
  int bits = 0;
  while ((std::size_t{2} << bits) < n) ++bits;
  return 0x80 | bits;
}

QByteArray BuildGif(const GifParts& p) {
  QByteArray out("GIF89a");
  AppendWord(out, p.screenWidth);
  AppendWord(out, p.screenHeight);
  out.append(static_cast<char>(p.global.empty() ? 0 : TableBits(p.global.size())));
  out.append(static_cast<char>(1));  // background: entry 1
  out.append('\0');
  out += ColourTable(p.global);
  out += p.extensions;
  out.append('\x2C');
  AppendWord(out, p.left);
  AppendWord(out, p.top);
  AppendWord(out, p.width);
  AppendWord(out, p.height);
  out.append(
      static_cast<char>((p.local.empty() ? 0 : TableBits(p.local.size())) | (p.interlaced ? 0x40 : 0)));
  out += ColourTable(p.local);
  out.append(static_cast<char>(p.minCodeSize));
  std::vector<std::uint8_t> stored = p.indices;
  if (p.interlaced) {  // rows in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
                       // every 2nd from 1
    stored.clear();
    for (const auto& [first, step] :
         {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
      for (int y = first; y < p.height; y += step) {
        const auto row = p.indices.begin() + static_cast<std::ptrdiff_t>(y) * p.width;
        stored.insert(stored.end(), row, row + p.width);
      }
    }
  }
  const QByteArray data = testing::CompressGifIndices(stored, p.minCodeSize);
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const QByteArray block = data.mid(at, 255);
    out.append(static_cast<char>(block.size()));
    out.append(block);
  }
  out.append('\0');
  out.append('\x3B');
  return out;
}

// A graphic control block: flags bit 0 names the transparent entry.
QByteArray ControlBlock(int flags, int transparent, int size = 4) {
  QByteArray out = Bytes({0x21, 0xF9, size, flags, 0, 0});
  out.append(static_cast<char>(transparent));
  out.append(QByteArray(size - 4 > 0 ? size - 4 : 0, '\0'));
  out.append('\0');
  return out;
}

// Indices k * 7 + y * 3 (modulo count) across a picture of width x height.
std::vector<std::uint8_t> Pattern(int width, int height, int count) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % count));
  }
  return out;
}

// Into the engine's buffer a GIF is decoded by the loader where it can repeat the
// reader exactly, and by the reader elsewhere: either way the buffer holds what the
// reader's picture held, colour for colour, and failures are the same.
TEST_F(ImageLoaderTest, AGifIntoTheBufferIsTheReadersPicture) {
  const std::vector<QRgb> four = {kWhite, 0xff000000u, kRed, kBlue};
  const auto parts = [&](int width, int height, int count = 4) {
    GifParts p;
    p.screenWidth = p.width = width;
    p.screenHeight = p.height = height;
    p.global = four;
    p.minCodeSize = 2;
    p.indices = Pattern(width, height, count);
    return p;
  };
  struct Row {
    std::string label;
    QByteArray bytes;
  };
  std::vector<Row> rows;
  const auto add = [&rows](std::string label, QByteArray bytes) {
    rows.push_back({std::move(label), bytes});
  };
  add("plain", BuildGif(parts(9, 7)));
  {
    GifParts p = parts(40, 30);
    p.minCodeSize = 8;
    add("minimum code size 8", BuildGif(p));
    p.minCodeSize = 5;
    add("minimum code size 5", BuildGif(p));
    p.minCodeSize = 9;
    add("minimum code size 9", BuildGif(p));
  }
  {
    GifParts p = parts(12, 10);
    p.extensions = ControlBlock(1, 2);
    add("a transparent entry", BuildGif(p));
    p.extensions = ControlBlock(1, 2) + ControlBlock(0, 0);
    add("a later control block without one", BuildGif(p));
    p.extensions = ControlBlock(0, 0) + ControlBlock(1, 3);
    add("a later control block with one", BuildGif(p));
    p.extensions = ControlBlock(1, 200);
    add("a transparent entry past the table", BuildGif(p));
    p.extensions = ControlBlock(1, 2, 5);
    add("a control block of 5 bytes", BuildGif(p));
    p.extensions = Bytes({0x21, 0xF9, 3, 1, 0, 0, 0});
    add("a control block of 3 bytes", BuildGif(p));
    p.extensions = Bytes({0x21, 0xF9, 3, 1, 0, 0, 0, 0});
    add("a control block of 3 bytes and a byte", BuildGif(p));
  }
  {
    GifParts p = parts(12, 10, 7);  // indices 4 to 6 lie past the table
    p.minCodeSize = 3;
    add("indices past the table", BuildGif(p));
    p.extensions = ControlBlock(1, 0);
    add("indices past the table, a transparent entry", BuildGif(p));
  }
  {
    GifParts p = parts(10, 9);
    p.extensions = Bytes({0x21, 0xFF, 11}) + QByteArray("NETSCAPE2.0") + Bytes({3, 1, 0, 0, 0}) +
                   Bytes({0x21, 0xFE, 5}) + QByteArray("hello") + Bytes({0}) + ControlBlock(1, 1);
    add("application and comment blocks", BuildGif(p));
    p.extensions = Bytes({0x21, 0xFF, 0, 0x21, 0xFE, 0});
    add("an empty application block", BuildGif(p));
  }
  {
    GifParts p = parts(10, 6);
    p.local = {0xff00ff00u, 0xff123456u, kRed, 0xff000000u};
    add("a local table", BuildGif(p));
    p.global.clear();
    add("a local table alone", BuildGif(p));
    p.local.clear();
    add("no table", BuildGif(p));
  }
  for (int height = 1; height <= 10; ++height) {
    GifParts p = parts(6, height);
    p.interlaced = true;
    add("interlaced, " + std::to_string(height) + " rows", BuildGif(p));
    p.extensions = ControlBlock(1, 1);
    add("interlaced, " + std::to_string(height) + " rows, transparent", BuildGif(p));
  }
  {
    GifParts p = parts(300, 40, 256);
    p.global.clear();
    for (int i = 0; i < 256; ++i) p.global.push_back(qRgb(i, 255 - i, i * 3));
    p.minCodeSize = 8;
    for (std::size_t k = 0; k < p.indices.size(); ++k)
      p.indices[k] = static_cast<std::uint8_t>((k * k) % 251);
    add("a full table, cleared", BuildGif(p));
    p.interlaced = true;
    add("a full table, cleared, interlaced", BuildGif(p));
  }
  {
    GifParts p = parts(10, 8);
    p.screenWidth = 14;
    p.screenHeight = 11;
    add("a picture smaller than its screen", BuildGif(p));
    p.extensions = ControlBlock(1, 3);
    add("a picture smaller than its screen, transparent", BuildGif(p));
    p.extensions.clear();
    p.screenHeight = 8;
    add("a picture narrower than its screen", BuildGif(p));
    p.left = 4;
    add("a picture at the right of its screen", BuildGif(p));
    p.screenWidth = 10;
    p.screenHeight = 10;
    p.left = 0;
    add("a picture shorter than its screen", BuildGif(p));
    p.screenHeight = 8;
    p.left = 3;
    add("a picture reaching past its screen's right", BuildGif(p));
    p.left = 0;
    p.top = 2;
    add("a picture reaching past its screen's bottom", BuildGif(p));
    p.screenHeight = 11;
    p.left = 2;
    p.top = 1;
    add("a picture placed on its screen", BuildGif(p));
    p.screenWidth = 0;
    p.screenHeight = 0;
    add("a screen of no size", BuildGif(p));
  }
  {
    GifParts p = parts(8, 5);
    p.indices.resize(p.indices.size() + 17, 2);
    add("more pixels than the picture", BuildGif(p));
    p.indices.resize(8 * 5 - 9);
    add("fewer pixels than the picture", BuildGif(p));
  }
  add("uniform, 12-bit codes", MakeUniformGif(3000, 2000));
  add("garbled", GarbledGif());
  const QByteArray whole = BuildGif(parts(30, 20));
  add("cut in its data", whole.left(whole.size() - 6));
  add("cut before its end", whole.left(whole.size() - 1));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ExpectBufferAsThePictureCopied(Put("picture.gif", row.bytes));
  }
}

// An uncompressed BMP of width x height pixels at 24 or 32 bits with an info header of
// infoSize bytes (40, 108 or 124), the later headers naming alphaMask; the rows start
// at offset and hold a colour per pixel from its place. height < 0 stores the rows
// from the top.
QByteArray BmpWithHeader(int width, int height, int bits, int infoSize, std::int64_t offset,
                         std::uint32_t alphaMask = 0, int compression = 0, bool blueFirst = false) {
  const int rows = std::abs(height);
  const int stride = (bits * width + 31) / 32 * 4;
  QByteArray out("BM");
  AppendDword(out, offset + std::int64_t{stride} * rows);
  AppendDword(out, 0);
  AppendDword(out, offset);
  AppendDword(out, infoSize);
  AppendDword(out, width);
  AppendDword(out, height);
  AppendWord(out, 1);
  AppendWord(out, bits);
  AppendDword(out, compression);
  AppendDword(out, std::int64_t{stride} * rows);
  AppendDword(out, 2835);
  AppendDword(out, 2835);
  AppendDword(out, 0);
  AppendDword(out, 0);
  if (infoSize >= 108) {
    const std::uint32_t red = blueFirst ? 0x000000ffu : 0x00ff0000u;
    const std::uint32_t blue = blueFirst ? 0x00ff0000u : 0x000000ffu;
    for (const std::uint32_t mask : {red, 0x0000ff00u, blue, alphaMask}) AppendDword(out, mask);
    out.append(QByteArray(infoSize - 56, '\0'));
  } else if (infoSize > 40) {
    out.append(QByteArray(infoSize - 40, '\0'));
  }
  const std::int64_t headers = out.size();
  if (offset > headers) out.append(QByteArray(offset - headers, '\x5A'));
  // An offset inside the headers: the reader starts after them all the same.
  const std::int64_t start = std::max(offset, headers);
  out.truncate(start);
  for (int y = 0; y < rows; ++y) {
    QByteArray row;
    for (int x = 0; x < width; ++x) {
      row.append(static_cast<char>(x * 5))
          .append(static_cast<char>(y * 3 + x))
          .append(static_cast<char>(x ^ y));
      if (bits == 32) row.append(static_cast<char>(x + y));
    }
    row.append(QByteArray(stride - row.size(), '\x33'));
    out += row;
  }
  return out;
}

// A BMP too large to be worth a copy in memory goes into the engine's buffer from its
// file, read by the loader where the reader would write 0xffRRGGBB pixels row by row,
// and by the reader elsewhere: the buffer holds what the reader's picture held.
TEST_F(ImageLoaderTest, ALargeBmpIntoTheBufferIsTheReadersPicture) {
  struct Row {
    const char* label;
    QByteArray bytes;
  };
  const QByteArray sound = BmpWithHeader(301, 90, 24, 40, 54);
  const Row rows[] = {
      {"24 bits, rows padded", sound},
      {"24 bits, from the top", BmpWithHeader(301, -90, 24, 40, 54)},
      {"24 bits, one pixel wide", BmpWithHeader(1, 20000, 24, 40, 54)},
      {"24 bits, two pixels wide", BmpWithHeader(2, 12000, 24, 40, 54)},
      {"24 bits, five pixels wide", BmpWithHeader(5, 6000, 24, 40, 54)},
      {"32 bits", BmpWithHeader(200, 90, 32, 40, 54)},
      {"32 bits, from the top", BmpWithHeader(200, -90, 32, 40, 54)},
      {"a 108-byte header", BmpWithHeader(301, 90, 24, 108, 122)},
      {"a 124-byte header", BmpWithHeader(301, -90, 24, 124, 138)},
      {"a 124-byte header, 32 bits", BmpWithHeader(200, 90, 32, 124, 138)},
      {"a 124-byte header, 32 bits with an alpha mask",
       BmpWithHeader(200, 90, 32, 124, 138, 0xff000000u)},
      {"a 108-byte header, 32 bits with another alpha mask",
       BmpWithHeader(200, 90, 32, 108, 122, 0x000000ffu)},
      {"rows after a gap", BmpWithHeader(301, 90, 24, 40, 3000)},
      {"an offset inside the headers", BmpWithHeader(301, 90, 24, 40, 20)},
      {"an offset of 0", BmpWithHeader(301, 90, 24, 124, 0)},
      {"bit fields", BmpWithHeader(200, 90, 32, 124, 138, 0, 3)},
      {"bit fields, blue first", BmpWithHeader(200, 90, 32, 124, 138, 0, 3, true)},
      {"masks, blue first, no compression", BmpWithHeader(200, 90, 32, 124, 138, 0, 0, true)},
      {"an OS/2 header of 64 bytes", BmpWithHeader(301, 90, 24, 64, 78)},
      {"16 bits", BmpWithHeader(400, 120, 16, 40, 54)},
      {"two planes", WithDword(sound, 26, 2 | (24 << 16))},
      {"cut", sound.left(sound.size() - 4000)},
      {"cut in its last row", sound.left(sound.size() - 1)},
      {"an offset past the rows", WithDword(sound, 10, 200)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ASSERT_GT(row.bytes.size(), 64 * 1024);
    ExpectBufferAsThePictureCopied(Put("picture.bmp", row.bytes));
  }
}

// A file cut short reads into the buffer as it did before the loader read pictures into
// it itself, whatever the format and wherever it is cut: no pixel is left as the
// buffer's memory held it.
TEST_F(ImageLoaderTest, CutFilesIntoTheBufferAsBefore) {
  QImage photo(120, 90, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) % 256));
  }
  GifParts interlaced;
  interlaced.screenWidth = interlaced.width = 60;
  interlaced.screenHeight = interlaced.height = 50;
  interlaced.global = {kWhite, 0xff000000u, kRed, kBlue};
  interlaced.minCodeSize = 2;
  interlaced.interlaced = true;
  interlaced.indices = Pattern(60, 50, 4);
  GifParts plain = interlaced;
  plain.interlaced = false;
  struct Format {
    const char* label;
    QByteArray bytes;
  };
  const Format formats[] = {
      {"bmp", BmpWithHeader(301, 90, 24, 40, 54)},
      {"small bmp", Encoded(photo, "BMP")},
      {"gif", BuildGif(plain)},
      {"interlaced gif", BuildGif(interlaced)},
      {"png", Encoded(photo, "PNG")},
      {"jpg", Encoded(photo, "JPEG", 90)},
      {"progressive jpg",
       [&] {
         QByteArray bytes;
         QBuffer buffer(&bytes);
         buffer.open(QIODevice::WriteOnly);
         QImageWriter writer(&buffer, "jpeg");
         writer.setProgressiveScanWrite(true);
         EXPECT_TRUE(writer.write(photo));
         return bytes;
       }()},
  };
  for (const Format& format : formats) {
    for (const int percent : {30, 60, 90, 99}) {
      const qsizetype keep = format.bytes.size() * percent / 100;
      SCOPED_TRACE(std::string(format.label) + " cut to " + std::to_string(percent) + "%");
      ExpectBufferAsThePictureCopied(Put("cut.pic", format.bytes.left(keep)));
    }
  }
}

// A GIF decoded into the buffer takes one picture's memory: the reader would make a
// picture of its own beside it.
TEST_F(ImageLoaderTest, AGifIntoTheBufferTakesOnePicturesMemory) {
  const QString gif = Put("large.gif", MakeUniformGif(4096, 4096));
  constexpr long kPictureKb = 4096L * 4096 * 4 / 1024;
  const long mark = testing::MarkPeak();
  const RgbPictureLoad load = LoadRgbPicture(gif);
  const long peak = testing::PeakSinceMarkKb(mark);
  const core::RgbImage& buffer = load.image;
  ASSERT_TRUE(load.reason.isEmpty()) << load.message.toStdString();
  ASSERT_EQ(buffer.width, 4096);
  EXPECT_EQ(buffer.at(4095, 4095), kWhite);
  EXPECT_LT(peak, kPictureKb * 3 / 2) << "more than one picture's memory at the peak";
}

TEST(RgbImageTest, CopiesPixelsBothWays) {
  const QImage image = Blocks();
  const core::RgbImage rgb = ToRgbImage(image);
  ASSERT_EQ(rgb.width, 8);
  ASSERT_EQ(rgb.height, 4);
  EXPECT_EQ(rgb.at(1, 3), kRed);
  EXPECT_EQ(rgb.at(6, 0), kBlue);
  EXPECT_EQ(rgb.at(4, 2), kWhite);
  EXPECT_EQ(FromRgbImage(rgb), image);
  EXPECT_TRUE(ToRgbImage(QImage()).empty());
  EXPECT_TRUE(FromRgbImage(core::RgbImage()).isNull());
}

}  // namespace
}  // namespace morvane::gui
