// An SVG, a file's or a metafile converter's, reaches no file the user did not choose,
// and costs no more than one picture's memory.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/image_loader.h"
#include "tests/support/peak_memory.h"
#include "tests/support/picture_files.h"
#include "tests/support/picture_heads.h"
#include "tests/support/picture_rows.h"

namespace morvane::gui {
namespace {

using morvane::testing::MakeEmf;
using morvane::testing::PictureRows;
using morvane::testing::WriteFile;

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;

// Tells whether anything opened a FIFO for reading while it watched. An open for
// reading waits for a writer; the watch's open for writing, which succeeds only while
// a reader has the FIFO open, lets it go on, so a load that would block for good ends
// and is seen.
class FifoWatch {
 public:
  explicit FifoWatch(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  ~FifoWatch() { Stop(); }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

  bool Opened() {
    Stop();
    return opened_;
  }

 private:
  void Run() {
    while (!stop_) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        opened_ = true;
        ::close(fd);  // the reader sees the end of the file
      } else {
        ::usleep(1000);
      }
    }
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

// 8 x 4: red in the two left columns, black in the two right ones, white between.
QImage RedAndBlack() {
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(kWhite);
  for (int y = 0; y < 4; ++y) {
    for (int x : {0, 1}) image.setPixel(x, y, kRed);
    for (int x : {6, 7}) image.setPixel(x, y, kBlack);
  }
  return image;
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QString DataUri(const QByteArray& picture, const char* type = "image/png") {
  return QStringLiteral("data:%1;base64,").arg(QLatin1String(type)) + QString::fromLatin1(picture.toBase64());
}

// The picture as rows from the top: '.' white, '#' black, 'r' red, '?' any other.
std::vector<std::string> Rows(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      row += p == kWhite ? '.' : p == kBlack ? '#' : p == kRed ? 'r' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

QByteArray Gzipped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return QByteArray::fromStdString(testing::Gzipped(utf8.toStdString()));
}

const QString kOpen = QStringLiteral(
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
    "width='8' height='4'>");

class SvgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    fifo_ = dir_.filePath(QStringLiteral("pipe")).toStdString();
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    secret_ = Put("secret.png", Png(RedAndBlack()));
    // Relative names are taken from the working folder: this one holds both files.
    home_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  }
  void TearDown() override { QDir::setCurrent(home_); }

  QString Put(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }
  QString Fifo() const { return QString::fromStdString(fifo_); }

  QTemporaryDir dir_;
  std::string fifo_;
  QString secret_;
  QString home_;
};

QString Refers(const QString& name) {
  return QStringLiteral("the SVG refers to the file \"%1\"; only pictures held inside the SVG are drawn")
      .arg(name);
}

const QString kUnreadable = QStringLiteral("the SVG holds a picture that cannot be read");

// Whatever form the name of another file takes, the SVG is refused before anything is
// read: a picture's name gives no outline of that picture, and a pipe's blocks nothing.
TEST_F(SvgTest, AnSvgThatNamesAnotherFileIsRefused) {
  const QString inner = kOpen + "<image width='8' height='4' xlink:href='" + Fifo() + "'/></svg>";
  struct Row {
    const char* label;
    QString svg;
    QString reason;
  };
  const Row rows[] = {
      {"another picture, by its path", kOpen + "<image width='8' height='4' xlink:href='" + secret_ + "'/></svg>",
       Refers(secret_)},
      {"another picture, by a name in the working folder",
       kOpen + "<image width='8' height='4' xlink:href='secret.png'/></svg>", Refers("secret.png")},
      {"a pipe, by its path", kOpen + "<image width='8' height='4' xlink:href='" + Fifo() + "'/></svg>",
       Refers(Fifo())},
      {"a pipe, by a name in the working folder", kOpen + "<image width='8' height='4' xlink:href='pipe'/></svg>",
       Refers("pipe")},
      {"href without a namespace", kOpen + "<image width='8' height='4' href='pipe'/></svg>", Refers("pipe")},
      {"another prefix bound to xlink's namespace",
       "<svg xmlns='http://www.w3.org/2000/svg' xmlns:q='http://www.w3.org/1999/xlink' width='8' height='4'>"
       "<image width='8' height='4' q:href='pipe'/></svg>",
       Refers("pipe")},
      {"a prefix on the SVG's own elements",
       "<s:svg xmlns:s='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='8' "
       "height='4'><s:image width='8' height='4' xlink:href='pipe'/></s:svg>",
       Refers("pipe")},
      {"names in upper case", kOpen + "<IMAGE width='8' height='4' XLINK:HREF='pipe'/></svg>", Refers("pipe")},
      {"the name in an entity",
       "<!DOCTYPE svg [<!ENTITY where 'pi'>]>" + kOpen +
           "<image width='8' height='4' xlink:href='&where;pe'/></svg>",
       Refers("pipe")},
      {"the name as the document type's default",
       "<!DOCTYPE svg [<!ATTLIST image xlink:href CDATA 'pipe'>]>" + kOpen +
           "<image width='8' height='4'/></svg>",
       Refers("pipe")},
      {"blanks around the name", kOpen + "<image width='8' height='4' xlink:href=' &#x2003;\tpipe&#10; '/></svg>",
       Refers("pipe")},
      {"a data scheme in upper case", kOpen + "<image width='8' height='4' xlink:href='DATA:pipe'/></svg>",
       Refers("DATA:pipe")},
      {"a file URL", kOpen + "<image width='8' height='4' xlink:href='file://" + Fifo() + "'/></svg>",
       Refers("file://" + Fifo())},
      {"a fragment, which an image takes for a file's name",
       kOpen + "<image width='8' height='4' xlink:href='#pipe'/></svg>", Refers("#pipe")},
      {"an element of another file", kOpen + "<use xlink:href='pipe#bar'/></svg>", Refers("pipe#bar")},
      {"an image inside a link", kOpen + "<a xlink:href='#top'><image width='8' height='4' xlink:href='pipe'/></a></svg>",
       Refers("pipe")},
      {"a style sheet in another file",
       "<?xml version='1.0'?>\n<?xml-stylesheet type=\"text/css\" href=\"pipe\"?>\n" + kOpen + "</svg>",
       QStringLiteral("the SVG refers to a style sheet in another file (type=\"text/css\" href=\"pipe\")")},
      {"an SVG held in a data: URI, which would name a file itself",
       kOpen + "<image width='8' height='4' xlink:href='" + DataUri(inner.toUtf8(), "image/svg+xml") + "'/></svg>",
       kUnreadable},
      {"a data: URI in percent escapes",
       kOpen + "<image width='8' height='4' xlink:href='data:image/png;base64,%69VBORw0KGgo='/></svg>",
       kUnreadable},
      {"a data: URI that is not base64",
       kOpen + "<image width='8' height='4' xlink:href='data:image/svg+xml,&lt;svg/&gt;'/></svg>", kUnreadable},
      {"a data: URI that holds no picture",
       kOpen + "<image width='8' height='4' xlink:href='data:image/png;base64,AAAA'/></svg>", kUnreadable},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const QString svg = Put("pic.svg", row.svg.toUtf8());
    const QString svgz = Put("pic.svgz", Gzipped(row.svg));
    FifoWatch watch(fifo_);
    const PictureLoad load = LoadPicture(svg);
    const RgbPictureLoad into = LoadRgbPicture(svg);
    const core::RgbImage& buffer = into.image;
    const PictureLoad packed = LoadPicture(svgz);
    EXPECT_FALSE(watch.Opened()) << "the pipe was opened";
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.reason, row.reason);
    EXPECT_EQ(load.message, "Cannot load the image \"pic.svg\": " + row.reason + ".");
    EXPECT_EQ(into.reason, row.reason);
    EXPECT_FALSE(into.ok());
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(packed.reason, row.reason);
  }
}

// What stays within the SVG is drawn: pictures held in data: URIs, references to its
// own elements, links (followed in a browser, never read), and text that only looks
// like an element.
TEST_F(SvgTest, AnSvgThatKeepsWithinItselfIsDrawn) {
  const QString png = DataUri(Png(RedAndBlack()));
  QString wrapped = png;  // as editors write it, in lines
  for (qsizetype at = 40; at < wrapped.size(); at += 41) wrapped.insert(at, u'\n');
  const QString bar = "<rect x='0' y='0' width='2' height='4' fill='red'/>";
  struct Row {
    const char* label;
    QString svg;
    std::string_view rows;
  };
  const Row rows[] = {
      {"a picture in a data: URI", kOpen + "<image width='8' height='4' xlink:href='" + png + "'/></svg>", R"(
rr....##
rr....##
rr....##
rr....##
)"},
      {"the same in lines, among blanks",
       kOpen + "<image width='8' height='4' xlink:href=' " + wrapped + " '/></svg>", R"(
rr....##
rr....##
rr....##
rr....##
)"},
      {"a link to another file", kOpen + "<a xlink:href='" + secret_ + "'>" + bar + "</a></svg>", R"(
rr......
rr......
rr......
rr......
)"},
      {"a use of its own element", kOpen + "<defs><rect id='bar' width='2' height='4' fill='red'/></defs>"
                                          "<use xlink:href='#bar' x='6'/></svg>",
       R"(
......rr
......rr
......rr
......rr
)"},
      {"an element's text in CDATA and a comment",
       kOpen + "<desc><![CDATA[<image xlink:href='pipe'/>]]></desc><!-- <image xlink:href='pipe'/> -->" + bar +
           "</svg>",
       R"(
rr......
rr......
rr......
rr......
)"},
      {"an empty href", kOpen + "<image width='8' height='4' xlink:href=''/>" + bar + "</svg>", R"(
rr......
rr......
rr......
rr......
)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const QString svg = Put("pic.svg", row.svg.toUtf8());
    FifoWatch watch(fifo_);
    const PictureLoad load = LoadPicture(svg);
    const RgbPictureLoad into = LoadRgbPicture(svg);
    const core::RgbImage& buffer = into.image;
    EXPECT_FALSE(watch.Opened()) << "the pipe was opened";
    ASSERT_TRUE(load.ok()) << load.message.toStdString();
    EXPECT_EQ(Rows(load.image), PictureRows(row.rows));
    EXPECT_TRUE(into.reason.isEmpty()) << into.message.toStdString();
    EXPECT_TRUE(into.ok());
    EXPECT_EQ(buffer.pixels, ToRgbImage(load.image).pixels);
  }
}

// A metafile's SVG, as the converter writes it, is checked as a file's is: the
// converter here writes what the row gives.
TEST_F(SvgTest, AConvertersSvgIsCheckedAsAFilesIs) {
  const QString script = Put("convert.sh", "#!/bin/sh\ncat \"$(dirname \"$0\")/converted\" > \"$4\"\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  MetafileConverters tools;
  tools.emfProgram = script;
  const QByteArray emf = MakeEmf(8, 4, {});
  const QString svgOpen = QStringLiteral(
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='8' height='4' "
      "viewBox='0 0 8 4'>");
  const QString image = svgOpen + "<image width='8' height='4' xlink:href='" + secret_ + "'/></svg>";
  const QString held = svgOpen + "<image width='8' height='4' xlink:href='" + DataUri(Png(RedAndBlack())) + "'/></svg>";
  struct Row {
    const char* label;
    QByteArray converted;
    QString reason;  // empty: loads
  };
  const Row rows[] = {
      {"an image of another file", image.toUtf8(), Refers(secret_)},
      {"an image of a pipe", (svgOpen + "<image width='8' height='4' xlink:href='pipe'/></svg>").toUtf8(),
       Refers("pipe")},
      {"gzip, which the renderer would inflate itself", Gzipped(image), Refers(secret_)},
      {"a picture in a data: URI", held.toUtf8(), {}},
      {"the same in gzip", Gzipped(held), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Put("converted", row.converted);
    FifoWatch watch(fifo_);
    const PictureLoad load = LoadPictureData(emf, "shapes.emf", tools);
    EXPECT_FALSE(watch.Opened()) << "the pipe was opened";
    EXPECT_EQ(load.reason, row.reason) << load.message.toStdString();
    if (row.reason.isEmpty() && load.ok()) {
      EXPECT_EQ(load.image.pixel(0, 0), kRed);
      EXPECT_EQ(load.image.pixel(7, 3), kBlack);
    }
  }
}

// A placeable WMF of 20 x 10 pixels whose one record stretches a 4 x 2 red bitmap over it.
QByteArray WmfOfABitmap() {
  using testing::AppendDword;
  using testing::AppendWord;
  QByteArray dib;
  for (int v : {40, 4, 2}) AppendDword(dib, v);
  AppendWord(dib, 1);
  AppendWord(dib, 24);
  for (int v : {0, 24, 2835, 2835, 0, 0}) AppendDword(dib, v);
  for (int k = 0; k < 8; ++k) dib.append("\x00\x00\xFF", 3);  // blue, green, red
  QByteArray window;  // origin 0, 0 and extent 20 x 10: a unit is a pixel
  AppendDword(window, 5);
  AppendWord(window, 0x020B);
  for (int v : {0, 0}) AppendWord(window, v);
  AppendDword(window, 5);
  AppendWord(window, 0x020C);
  for (int v : {10, 20}) AppendWord(window, v);
  QByteArray record;
  AppendDword(record, (6 + 22 + dib.size()) / 2);
  AppendWord(record, 0x0F43);  // StretchDIB
  AppendDword(record, 0x00CC0020);  // copy the source
  for (int v : {0, 2, 4, 0, 0, 10, 20, 0, 0}) AppendWord(record, v);  // usage, source, destination
  record += dib;
  QByteArray body = window + record;
  AppendDword(body, 3);
  AppendWord(body, 0);  // the end
  QByteArray header;
  for (int v : {1, 9, 0x0300}) AppendWord(header, v);
  AppendDword(header, (18 + body.size()) / 2);
  AppendWord(header, 0);
  AppendDword(header, record.size() / 2);
  AppendWord(header, 0);
  QByteArray placeable;
  AppendDword(placeable, 0x9AC6CDD7);
  for (int v : {0, 0, 0, 20, 10, 96}) AppendWord(placeable, v);
  AppendDword(placeable, 0);
  int checksum = 0;
  for (int i = 0; i < 10; ++i) {
    checksum ^= static_cast<std::uint8_t>(placeable[2 * i]) | (static_cast<std::uint8_t>(placeable[2 * i + 1]) << 8);
  }
  AppendWord(placeable, checksum);
  return placeable + header + body;
}

// An EMF of 20 x 10 pixels whose one record stretches the same bitmap over it.
QByteArray EmfOfABitmap() {
  using testing::AppendDword;
  using testing::AppendWord;
  QByteArray bitmap;  // its info header, then its rows
  for (int v : {40, 4, 2}) AppendDword(bitmap, v);
  AppendWord(bitmap, 1);
  AppendWord(bitmap, 24);
  for (int v : {0, 24, 2835, 2835, 0, 0}) AppendDword(bitmap, v);
  for (int k = 0; k < 8; ++k) bitmap.append("\x00\x00\xFF", 3);
  QByteArray records;
  AppendDword(records, 81);  // StretchDIBits
  AppendDword(records, 80 + bitmap.size());
  for (int v : {0, 0, 19, 9}) AppendDword(records, v);  // bounds
  for (int v : {0, 0, 0, 0, 4, 2}) AppendDword(records, v);  // destination, source
  for (int v : {80, 40, 120, 24, 0}) AppendDword(records, v);  // where the bitmap lies, colours
  AppendDword(records, 0x00CC0020);  // copy the source
  for (int v : {20, 10}) AppendDword(records, v);
  records += bitmap;
  for (int v : {14, 20, 0, 16, 20}) AppendDword(records, v);  // the end
  QByteArray header;
  for (int v : {1, 108, 0, 0, 19, 9, 0, 0, 499, 249, 0x464D4520, 0x10000}) AppendDword(header, v);
  AppendDword(header, 108 + records.size());
  AppendDword(header, 2);
  AppendWord(header, 0);
  AppendWord(header, 0);
  for (int v : {0, 0, 0, 1000, 1000, 250, 250, 0, 0, 0, 250000, 250000}) AppendDword(header, v);
  return header + records;
}

bool HasProgram(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// The converters put a metafile's bitmaps inside the SVG they write, where the check
// lets them through: the bitmap is drawn.
TEST_F(SvgTest, AMetafilesBitmapIsDrawnFromInsideTheConvertersSvg) {
  struct Row {
    const char* label;
    const char* program;
    const char* name;
    QByteArray bytes;
  };
  const Row rows[] = {
      {"WMF", "wmf2svg", "bitmap.wmf", WmfOfABitmap()},
      {"EMF", "emf2svg-conv", "bitmap.emf", EmfOfABitmap()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    if (!HasProgram(row.program)) {
      ADD_FAILURE() << row.program << " is not installed (scripts/install-deps installs it)";
      continue;
    }
    const PictureLoad load = LoadPicture(Put(row.name, row.bytes));
    ASSERT_TRUE(load.ok()) << load.message.toStdString();
    EXPECT_EQ(load.image.size(), QSize(20, 10));
    EXPECT_EQ(load.image.pixel(10, 5), kRed);
    EXPECT_EQ(load.image.pixel(18, 8), kRed);
  }
}

// A gzip stream of open, then blanks, then close; the blanks are written a piece at a
// time so that no test holds the text. With garbage, the stream breaks right after the
// blanks: an inflater that went on past its cap would say so.
QByteArray GzipAround(const QByteArray& open, qint64 blanks, const QByteArray& close, bool garbage = false) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  QByteArray out;
  const QByteArray piece(1 << 20, ' ');
  const auto put = [&](const QByteArray& in, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = static_cast<uInt>(in.size());
    do {
      char chunk[1 << 16];
      stream.next_out = reinterpret_cast<Bytef*>(chunk);
      stream.avail_out = sizeof chunk;
      deflate(&stream, flush);
      out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
    } while (stream.avail_out == 0);
  };
  put(open, Z_NO_FLUSH);
  for (qint64 left = blanks; left > 0; left -= piece.size()) put(piece.left(std::min<qint64>(left, piece.size())), Z_NO_FLUSH);
  if (garbage) {
    put({}, Z_SYNC_FLUSH);
    out.append(QByteArray(64, '\xFF'));
  } else {
    put(close, Z_FINISH);
  }
  deflateEnd(&stream);
  return out;
}

// An SVGZ is inflated under the cap a converter's SVG has: a bomb is refused once its
// text passes the cap, and what lies past the cap is never inflated.
TEST_F(SvgTest, AnSvgzIsInflatedUnderTheCap) {
  const QByteArray open = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='4'>";
  const QByteArray close = "<rect width='2' height='4' fill='red'/></svg>";
  const qint64 cap = qint64{1} << 20;
  const qint64 fits = cap - open.size() - close.size();
  const QByteArray twoMembers = QByteArray::fromStdString(testing::Gzipped(open.toStdString() + "\n")) +
                               QByteArray::fromStdString(testing::Gzipped(close.toStdString()));
  QByteArray badCheck = GzipAround(open, 1000, close);
  badCheck[badCheck.size() - 8] = static_cast<char>(badCheck[badCheck.size() - 8] ^ 0x55);
  const QByteArray whole = GzipAround(open, 1000, close);
  const QString tooLarge = QStringLiteral("the SVG unpacks to more than 1 MB");
  struct Row {
    const char* label;
    QByteArray bytes;
    QString reason;  // empty: loads
  };
  const Row rows[] = {
      {"its text as long as the cap", GzipAround(open, fits, close), {}},
      {"one byte longer", GzipAround(open, fits + 1, close), tooLarge},
      {"many times longer", GzipAround(open, 40 * cap, close), tooLarge},
      {"in two gzip members", twoMembers, {}},
      {"cut short", whole.left(whole.size() - 12), QStringLiteral("the file is incomplete")},
      {"with a wrong check sum", badCheck, QStringLiteral("the image data is damaged")},
  };
  PictureLimits limits;
  limits.maxSvgBytes = cap;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const PictureLoad load = LoadPictureData(row.bytes, "pic.svgz", {}, limits);
    EXPECT_EQ(load.reason, row.reason) << load.message.toStdString();
    if (row.reason.isEmpty() && load.ok()) {
      EXPECT_EQ(load.image.pixel(1, 3), kRed);
    }
  }
  // At the real cap, 300 MB of blanks in 300 kB: refused at 64 MB, before the broken
  // stream past it is reached.
  const QString bomb = Put("bomb.svgz", GzipAround(open, qint64{300} << 20, close, true));
  EXPECT_EQ(LoadPicture(bomb).reason, QStringLiteral("the SVG unpacks to more than 64 MB"));
  const QString cut = Put("cut.svgz", GzipAround(open, 1000, close, true));
  EXPECT_EQ(LoadPicture(cut).reason, QStringLiteral("the image data is damaged"));
}

// The largest SVG the program takes is drawn in one picture's memory, in the window's
// picture and in the engine's buffer alike.
TEST_F(SvgTest, TheLargestSvgTakesOnePicturesMemory) {
  const QString svg = Put("large.svg",
                          "<svg xmlns='http://www.w3.org/2000/svg' width='16384' height='16384'>"
                          "<rect x='1' y='1' width='2' height='1'/></svg>");
  constexpr long kPictureKb = 16384L * 16384 * 4 / 1024;
  for (const bool intoBuffer : {false, true}) {
    SCOPED_TRACE(intoBuffer ? "into the engine's buffer" : "as a picture");
    const long mark = testing::MarkPeak();
    long peak = 0;
    if (intoBuffer) {
      const RgbPictureLoad load = LoadRgbPicture(svg);
      peak = testing::PeakSinceMarkKb(mark);
      const core::RgbImage& buffer = load.image;
      ASSERT_TRUE(load.reason.isEmpty()) << load.message.toStdString();
      ASSERT_EQ(buffer.width, 16384);
      ASSERT_EQ(buffer.height, 16384);
      EXPECT_EQ(buffer.at(1, 1), kBlack);
      EXPECT_EQ(buffer.at(0, 0), kWhite);
      EXPECT_EQ(buffer.at(16383, 16383), kWhite);
    } else {
      const PictureLoad load = LoadPicture(svg);
      peak = testing::PeakSinceMarkKb(mark);
      ASSERT_TRUE(load.ok()) << load.message.toStdString();
      ASSERT_EQ(load.image.size(), QSize(16384, 16384));
      EXPECT_EQ(load.image.pixel(2, 1), kBlack);
      EXPECT_EQ(load.image.pixel(3, 1), kWhite);
      EXPECT_EQ(load.image.pixel(16383, 16383), kWhite);
    }
    EXPECT_LT(peak, kPictureKb * 3 / 2) << "more than one picture's memory at the peak";
  }
}

// The pictures an SVG holds stay decoded beside it while it is drawn: with them it may
// take no more than the largest picture.
TEST_F(SvgTest, AnSvgAndThePicturesItHoldsStayWithinOnePicture) {
  PictureLimits limits;
  limits.maxSide = 8;  // 64 pixels in all
  QImage half(8, 4, QImage::Format_RGB32);
  half.fill(kRed);
  const QString image = "<image width='8' height='4' xlink:href='" + DataUri(Png(half)) + "'/>";
  const auto svg = [](int height, const QString& inside) {
    return QStringLiteral(
               "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='8' "
               "height='%1'>")
               .arg(height) +
           inside + "</svg>";
  };
  struct Row {
    const char* label;
    QString svg;
    QString reason;  // empty: loads
  };
  const Row rows[] = {
      {"half a picture and one held", svg(4, image), {}},
      {"a whole picture and one held", svg(8, image),
       QStringLiteral("the SVG and the pictures it holds are larger than 8 x 8 pixels together")},
      {"two held that fill the largest picture", svg(2, image + image),
       QStringLiteral("the SVG and the pictures it holds are larger than 8 x 8 pixels together")},
      {"three held, larger than it", svg(1, image + image + image),
       QStringLiteral("the pictures held inside the SVG are larger than 8 x 8 pixels together")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const PictureLoad load = LoadPictureData(row.svg.toUtf8(), "pic.svg", {}, limits);
    EXPECT_EQ(load.reason, row.reason) << load.message.toStdString();
  }
}

}  // namespace
}  // namespace morvane::gui
