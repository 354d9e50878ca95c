/*
 * Tests the Qt-backed services a Document uses: QtDialogControl with the real file dialog for
 * batch and open commands, and QtImageSource loading pictures from disk. Because the dialogs are
 * modal and block the call that opens them, each dialog test queues a zero-delay timer that runs
 * inside the dialog's event loop, inspects the active modal widget, fills it in and closes it. The
 * batch test then checks that the typed report path lands in DocumentState, that the chosen files
 * reach the fake run sequence and that the report is written through the fake files. The image
 * tests write real encoded bytes under each extension in kImagePatterns and check the loaded size.
 */
#include "document/widgets/qt_services.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "document/document.h"
#include "document/widgets/batch_output_panel.h"
#include "platform/widgets/file_dialog.h"
#include "tests/document/fakes.h"
#include "tests/support/picture_files.h"
#include "tests/support/temp_folder.h"

namespace morvane::document {
namespace {

// The batch command through the real dialogs: the panel is in the batch dialog, what
// is typed in it reaches the settings, and the chosen files reach the run.
TEST(QtDialogControlTest, BatchDialogCarriesThePanelAndTheChoice) {
  QTemporaryDir dir;
  for (const char* name : {"a.gif", "b.gif"}) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(dir.filePath(name), "BMP"));  // content decides, not the name
  }
  testing::WindowSide side;
  DocumentState& state = side.model.state;
  testing::FakeFiles files;
  // The fake file system must list the folder, with its trailing slash, and each picture, or the
  // Document would not find what the dialog returns.
  files.folders.insert(dir.path().toStdString() + "/");
  for (const char* name : {"a.gif", "b.gif"}) files.files[dir.filePath(name).toStdString()] = "";
  QtImageSource images;
  widgets::FileDialog dialogs;
  QtDialogControl control(dialogs, side.model, [] { return true; });
  Document doc(side.model, side.view.Roles(), side.runs, files, images, control);
  state.ImagePath = dir.filePath("a.gif").toStdString();  // the dialogs open in its folder

  bool panelShown = false;
  QString title;
  // The zero-delay timer fires only once RunBatch's modal dialog is running its event loop, so the
  // lambda finds that dialog as the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    title = d->windowTitle();
    auto* panel = d->findChild<BatchOutputPanel*>();
    ASSERT_NE(panel, nullptr);
    panelShown = panel->isVisible();
    panel->tbOutput()->setText(dir.filePath("report.txt"));
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(QStringLiteral("\"a.gif\" \"b.gif\""));
    QMetaObject::invokeMethod(d, "accept");
  });
  doc.RunBatch();
  EXPECT_TRUE(panelShown);
  EXPECT_EQ(title, QStringLiteral("Batch..."));
  EXPECT_EQ(state.TextOutputPath, dir.filePath("report.txt").toStdString());
  EXPECT_EQ(side.runs.createRuns, 2);
  EXPECT_EQ(side.view.status[engine::StatusField::Progress1], "2 images processed.");
  // The report lists each processed file name on its own line ending in a space and CRLF.
  EXPECT_EQ(files.files[dir.filePath("report.txt").toStdString()], "a.gif \r\nb.gif \r\n");

  // Outside a batch the same control shows no panel.
  bool panelInOpen = true;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    panelInOpen = d->findChild<BatchOutputPanel*>() != nullptr;
    d->reject();
  });
  // The second timer closes the open dialog with reject, so OpenFile returns without loading
  // anything.
  doc.OpenFile();
  EXPECT_FALSE(panelInOpen);
}

TEST(QtImageSourceTest, LoadsOrNamesTheFile) {
  QTemporaryDir dir;
  QImage image(5, 2, QImage::Format_RGB32);
  // The fill colour comes back unchanged at the bottom-right pixel, showing the loader keeps the
  // alpha byte and channel order.
  image.fill(0xff336699);
  ASSERT_TRUE(image.save(dir.filePath("p.bmp"), "BMP"));
  QFile junk(dir.filePath("junk.gif"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("junk");
  junk.close();
  QtImageSource source;
  std::string message;
  const std::optional<core::RgbImage> rgb =
      source.LoadPicture(dir.filePath("p.bmp").toStdString(), &message);
  ASSERT_TRUE(rgb) << message;
  EXPECT_EQ(rgb->width, 5);
  EXPECT_EQ(rgb->at(4, 1), 0xff336699u);
  // Bytes that decode as no picture fail, and the message names the file.
  EXPECT_FALSE(source.LoadPicture(dir.filePath("junk.gif").toStdString(), &message));
  EXPECT_NE(message.find("junk.gif"), std::string::npos);
  // The one-argument form must fail the same way when no message is wanted.
  EXPECT_FALSE(source.LoadPicture(dir.filePath("junk.gif").toStdString())) << "without a message too";
}

// A gzip file of the bytes, stored without compression: what an .svgz is.
QByteArray Gzipped(const QByteArray& bytes) {
  // Standard CRC-32 computed bit by bit with the reflected polynomial, as the gzip trailer
  // requires.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  // A fixed ten-byte gzip header, followed by a single deflate stored block.
  QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
  out.append('\x01');  // the last block, stored
  // A stored block carries its 16-bit length and that length's ones' complement before the raw
  // bytes.
  morvane::testing::AppendWord(out, static_cast<int>(bytes.size()));
  morvane::testing::AppendWord(out, static_cast<int>(~bytes.size() & 0xFFFF));
  out.append(bytes);
  // The gzip trailer is the CRC followed by the uncompressed size.
  morvane::testing::AppendDword(out, crc);
  morvane::testing::AppendDword(out, bytes.size());
  return out;
}

// Every name the image patterns take is a picture the image source reads: a small
// picture written under each pattern's extension opens at its size.
TEST(QtImageSourceTest, EveryImagePatternIsAPictureItReads) {
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(0xff000000);
  for (int x = 0; x < 3; ++x) picture.setPixel(x, 1, 0xffffffff);
  const auto encoded = [&](const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format)) << format;
    return bytes;
  };
  // The SVG's width and height attributes fix the size the loader must report, 6 by 4.
  const QByteArray svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='6' height='4'><rect width='6' height='4'/></svg>";
  const std::vector<morvane::testing::WmfShape> shapes = {{0x000000FF, {QPoint(4, 4), QPoint(16, 14)}}};
  const std::map<std::string, std::pair<QByteArray, QSize>> files = {
      {"gif",
       {QByteArray::fromStdString(morvane::testing::ReadAll(MORVANE_SOURCE_DIR "/samples/shapes.gif")),
        QSize(200, 120)}},
      {"jpg", {encoded("JPEG"), QSize(6, 4)}},
      {"jpeg", {encoded("JPEG"), QSize(6, 4)}},
      {"png", {encoded("PNG"), QSize(6, 4)}},
      {"bmp", {encoded("BMP"), QSize(6, 4)}},
      {"dib", {encoded("BMP").mid(14), QSize(6, 4)}},  // without the file header
      {"emf", {morvane::testing::MakeEmf(60, 30, shapes), QSize(60, 30)}},
      {"wmf", {morvane::testing::MakeWmf(60, 30, shapes), QSize(60, 30)}},
      {"ico", {encoded("ICO"), QSize(6, 4)}},
      {"cur", {encoded("CUR"), QSize(6, 4)}},
      {"pbm", {encoded("PBM"), QSize(6, 4)}},
      {"pgm", {encoded("PGM"), QSize(6, 4)}},
      {"ppm", {encoded("PPM"), QSize(6, 4)}},
      {"xbm", {encoded("XBM"), QSize(6, 4)}},
      {"xpm", {encoded("XPM"), QSize(6, 4)}},
      {"svg", {svg, QSize(6, 4)}},
      {"svgz", {Gzipped(svg), QSize(6, 4)}},
  };
  QTemporaryDir dir;
  QtImageSource source;
  const std::string patterns(kImagePatterns);
  std::size_t start = 0;
  int checked = 0;
  while (start < patterns.size()) {
    // find returns npos for the last pattern, and min turns that into the string's end so the
    // final pattern is read without a trailing semicolon.
    const std::size_t semi = std::min(patterns.find(';', start), patterns.size());
    const std::string pattern = patterns.substr(start, semi - start);
    // Moving past the semicolon, or one beyond the end on the last pattern, ends the loop.
    start = semi + 1;
    SCOPED_TRACE(pattern);
    ASSERT_TRUE(pattern.starts_with("*."));
    const auto file = files.find(pattern.substr(2));
    // Each pattern needs an entry keyed by its extension without the leading "*.".
    ASSERT_NE(file, files.end()) << "a pattern without a picture to try";
    // The other case of letters is the same picture.
    for (const std::string& name :
         {"p." + pattern.substr(2),
          "P." + QString::fromStdString(pattern.substr(2)).toUpper().toStdString()}) {
      const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
      ASSERT_TRUE(morvane::testing::WriteFile(QString::fromStdString(path), file->second.first));
      EXPECT_TRUE(MatchesPatterns(path, kImagePatterns)) << name;
      std::string message;
      const std::optional<core::RgbImage> rgb = source.LoadPicture(path, &message);
      ASSERT_TRUE(rgb) << message;
      EXPECT_EQ(QSize(rgb->width, rgb->height), file->second.second) << name;
    }
    ++checked;
  }
  // Equality means every map entry was reached by some pattern, as long as no pattern repeats.
  EXPECT_EQ(checked, static_cast<int>(files.size()));
}

}  // namespace
}  // namespace morvane::document
