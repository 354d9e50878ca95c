// Create and Create from Point driven through a real X server: what F5, and Shift+F5
// with a click on the picture, trace of small figures, and what panel "Progress2" says
// when a click traces nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/contour_points.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/window_under_x.h"

namespace morvane::testing {
namespace {

using engine::ContourPoint;
using Points = std::vector<ContourPoint>;

// A square and a bar on the first rows, a diagonal stroke, a single pixel.
constexpr std::string_view kArt = R"(
##......##..........
##..................
....................
...#................
....#.......#.......
.....#..............
......#.............
....................
)";

struct SmallFiguresWindow : PictureWindowUnderX {
  SmallFiguresWindow()
      : PictureWindowUnderX([](const TempFolder& into) { return WriteArt(into, "figures.bmp", kArt); }) {
    // Each figure a contour of its own.
    if (w->Settings().connected) w->RunCommand("mSettingsConnected");
  }
  Points DocumentPoints() const {
    const engine::ContourPoints& points = w->Host().Model().Points();
    return {points.begin() + 1, points.end()};
  }
  QString Notice() const { return w->StatusBar()->Panel(QStringLiteral("Progress2"))->Text(); }
  bool Idle() const { return !w->Run().Running(); }
};

TEST(CreateUnderX, F5KeepsEveryFigureOfMoreThanOnePixel) {
  SmallFiguresWindow x;
  ASSERT_TRUE(x.w->isActiveWindow());
  ASSERT_TRUE(XInput::Key(QStringLiteral("F5")));
  const Points expected = {{0, 0}, {0, 1}, {1, 1},  {1, 0}, {1, -1},
                           {8, 0}, {9, 0}, {2, -1}, {3, 3}, {6, 6}};
  EXPECT_TRUE(XInput::WaitUntil([&] { return x.Idle() && x.DocumentPoints() == expected; }));
  EXPECT_EQ(x.w->Host().Model().TitleEntries(), (std::vector<std::string>{"#00", "#01", "#02"}));
  if (!ScreenshotFolder().isEmpty()) {
    // At 4:1 (Ctrl+PgDn), each contour drawn over its figure.
    ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("Next")));
    XInput::Settle(300);
    EXPECT_TRUE(XInput::GrabScreen(ScreenshotFolder() + QStringLiteral("/small-figures.png")));
  }
}

TEST(CreateUnderX, AClickSaysWhatItFound) {
  struct Row {
    const char* label;
    QPoint pixel;
    const char* notice;
    Points points;
  };
  const Row rows[] = {
      {"the single pixel", {12, 4}, "No figure of more than one pixel.", {}},
      {"the diagonal stroke", {5, 5}, "", {{3, 3}, {6, 6}}},
      {"the bar", {9, 0}, "", {{8, 0}, {9, 0}}},
      // The background: the first figure that follows the click, read like a page.
      {"the background of an empty row", {15, 2}, "", {{3, 3}, {6, 6}}},
      {"the background right of a row's last figure", {14, 0}, "", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"the background after every figure", {18, 6}, "No figure found.", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    SmallFiguresWindow x;
    ASSERT_TRUE(x.w->isActiveWindow());
    ASSERT_TRUE(XInput::Hold({QStringLiteral("shift")}, QStringLiteral("F5")));
    ASSERT_TRUE(XInput::ClickAt(x.Viewport(), row.pixel));
    EXPECT_TRUE(XInput::WaitUntil([&] {
      return x.Idle() && x.Notice() == QString::fromUtf8(row.notice) && x.DocumentPoints() == row.points;
    }));
  }
}

}  // namespace
}  // namespace morvane::testing
