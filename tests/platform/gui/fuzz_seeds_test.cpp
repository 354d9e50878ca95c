// The image loader's fuzz seeds are pictures the loader takes whole: a seed it refuses
// before decoding leaves the fuzzer's smoke run without a way into the decoder it was
// committed for.
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/image_loader.h"
#include "tests/support/picture_rows.h"

namespace morvane::gui {
namespace {

// The picture as rows from the top: '.' white, '#' black, 'r' the seeds' red, '?' any other.
std::vector<std::string> Rows(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      row += p == 0xffffffffu ? '.' : p == 0xff000000u ? '#' : p == 0xffcc0000u ? 'r' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(FuzzSeedsTest, TheImageLoaderSeedsLoad) {
  struct Row {
    const char* label;
    const char* file;
    QSize size;
    std::string_view rows;  // from the top; empty where lossy coding leaves no exact colour
  };
  const Row rows[] = {
      {"plain BMP", "blocks.bmp", QSize(6, 3), {}},
      {"GIF", "blocks.gif", QSize(6, 3), {}},
      {"JPEG", "blocks.jpeg", QSize(6, 3), {}},
      {"GIF for the loader's own decoder", "uniform.gif", QSize(90, 80), {}},
      {"RLE8: runs, an absolute run, ends of line, a delta and the end", "runs.bmp", QSize(8, 4),
       R"(
...rrr..
........
#rr#....
..####..
)"},
      {"RLE4: runs, an odd absolute run, ends of line, a delta and the end", "runs4.bmp",
       QSize(8, 4), R"(
..rrrr..
........
#rr##...
#r#r#r#r
)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const PictureLoad load =
        LoadPicture(QStringLiteral(MORVANE_SOURCE_DIR "/fuzz/corpus/image_loader/") +
                    QString::fromLatin1(row.file));
    ASSERT_TRUE(load.ok()) << load.message.toStdString();
    EXPECT_EQ(load.image.size(), row.size);
    if (!row.rows.empty()) {
      EXPECT_EQ(Rows(load.image), testing::PictureRows(row.rows));
    }
  }
}

}  // namespace
}  // namespace morvane::gui
