// Long runs driven as a user drives them, through a real X server: the keys that stop
// a run, and what the pointer shows meanwhile.
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <iterator>
#include <vector>

#include "engine/contour_points.h"
#include "platform/widgets/keyed_tool_bar.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/window_under_x.h"
#include "tests/support/x_protocol.h"

namespace morvane::testing {
namespace {

// Black and white noise: every few pixels a figure of its own, so that a whole-image
// run takes long enough to be stopped by hand.
std::string WriteNoise(const TempFolder& folder, int side) {
  QImage noise(side, side, QImage::Format_RGB32);
  QRandomGenerator random(22);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
    for (int x = 0; x < side; ++x) line[x] = random.bounded(2) != 0 ? 0xff000000 : 0xffffffff;
  }
  const std::string path = folder.File("noise.bmp");
  noise.save(QString::fromStdString(path), "BMP");
  return path;
}

// What the window showed while a run went on, looked at each time the run let events
// through.
struct DuringTheRun {
  int stops = 0;  // the Stop command, run while the run went on
  bool busyPointer = true;
  bool looked = false;
};

void WatchTheRun(app::MainWindow& w, DuringTheRun& seen, QTimer& timer) {
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&w, &seen] {
    if (!w.Run().Running()) return;
    seen.looked = true;
    const QCursor* shown = QApplication::overrideCursor();
    seen.busyPointer = seen.busyPointer && shown != nullptr && shown->shape() == Qt::WaitCursor;
  });
  timer.start();
  // The Stop command as the window has it, counted.
  w.Commands().Bind("Stop", [&w, &seen](int) {
    if (w.Run().Running()) ++seen.stops;
    w.Host().Model().LetBatchRunning(false);
    w.Run().RequestStop();
  });
}

struct NoiseWindow : PictureWindowUnderX {
  explicit NoiseWindow(int side = 2048)
      : PictureWindowUnderX([side](const TempFolder& into) { return WriteNoise(into, side); }) {}
};

// Ctrl held, Pause tapped: with the standard layout the server reports the Break keysym,
// which is how the key reaches a window on X.
TEST(RunUnderX, CtrlPauseStopsARunAndTheBusyPointerEndsWithIt) {
  NoiseWindow x;
  app::MainWindow& w = *x.w;
  ASSERT_TRUE(w.isActiveWindow());
  DuringTheRun seen;
  QTimer watch;
  WatchTheRun(w, seen, watch);

  // The keys come while the run holds this thread: xdotool waits a moment first.
  QProcess keys;
  keys.start(
      QStringLiteral("xdotool"),
      {QStringLiteral("sleep"), QStringLiteral("0.5"), QStringLiteral("keydown"), QStringLiteral("ctrl"),
       QStringLiteral("key"), QStringLiteral("Pause"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
  ASSERT_TRUE(keys.waitForStarted(5000));
  ASSERT_TRUE(w.RunCommand("mFileCreate"));
  keys.waitForFinished(20000);
  watch.stop();

  EXPECT_TRUE(seen.looked);
  EXPECT_EQ(seen.stops, 1) << "Ctrl+Pause did not reach the run";
  EXPECT_TRUE(seen.busyPointer);
  EXPECT_FALSE(w.Run().Running());
  EXPECT_FALSE(w.Run().StopRequested());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Where the pointer is, as the test sorts it.
enum class Over { Stop, View, Elsewhere };

// The pointer's image as the server shows it, where the pointer was, and how long it
// had been there.
struct PointerSample {
  Over over;
  qint64 settledMs;
  ShownPointer shown;
};

// The screen with the pointer drawn in, since a capture of the screen leaves it out.
bool GrabScreenWithPointer(const QString& file, const ShownPointer& shown) {
  QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  QImage pointer(shown.width, shown.height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x)
      pointer.setPixel(x, y, shown.pixels[static_cast<std::size_t>(y * shown.width + x)]);
  }
  QPainter(&screen).drawImage(QCursor::pos() - QPoint(shown.xhot, shown.yhot), pointer);
  return screen.save(file, "PNG");
}

// During a run the pointer shows the busy pointer over the window, but the ordinary
// arrow over Stop, which takes the click that ends the run.
TEST(RunUnderX, OverStopTheArrowElsewhereTheBusyPointerDuringARun) {
  // A run of a few seconds at least.
  NoiseWindow x(4096);
  app::MainWindow& w = *x.w;
  QWidget* stop = w.ToolBars()[1]->Button(QStringLiteral("Stop"))->Widget();
  QWidget* view = x.Viewport();
  const QRect stopArea(stop->mapToGlobal(QPoint(0, 0)), stop->size());
  const QRect viewArea(view->mapToGlobal(QPoint(0, 0)), view->size());
  // The arrow, as the idle window shows it over Stop.
  ASSERT_TRUE(XInput::MoveTo(stopArea.center()));
  const ShownPointer arrow = PointerShown();
  ASSERT_GT(arrow.width, 0) << "the server shows no pointer image";
  ASSERT_TRUE(XInput::MoveTo(viewArea.center()));

  int stops = 0;
  w.Commands().Bind("Stop", [&w, &stops](int) {
    if (w.Run().Running()) ++stops;
    w.Run().RequestStop();
  });
  // While the run holds this thread the pointer goes to Stop, to the picture, back to
  // Stop, and clicks it: each step once the pointer has shown a few times where it is.
  const auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
  const QStringList steps[] = {
      QStringList{QStringLiteral("mousemove")} + at(stopArea.center()),
      QStringList{QStringLiteral("mousemove")} + at(viewArea.center()),
      QStringList{QStringLiteral("mousemove")} + at(stopArea.center() + QPoint(1, 1)),
      QStringList{QStringLiteral("click"), QStringLiteral("1")}};
  std::size_t step = 0;
  QProcess hand;
  std::vector<PointerSample> samples;
  Over last = Over::Elsewhere;
  QElapsedTimer since;
  since.start();
  int settledLooks = 0;
  bool shotStop = false, shotView = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!w.Run().Running()) return;
    const QPoint pointer = QCursor::pos();
    const Over over = stopArea.contains(pointer)   ? Over::Stop
                      : viewArea.contains(pointer) ? Over::View
                                                   : Over::Elsewhere;
    if (over != last) {
      last = over;
      since.restart();
      settledLooks = 0;
    }
    samples.push_back({over, since.elapsed(), PointerShown()});
    const PointerSample& sample = samples.back();
    // The pointer follows at the run's next look at its events.
    if (sample.settledMs >= 300) ++settledLooks;
    if (!ScreenshotFolder().isEmpty() && sample.settledMs >= 400) {
      if (over == Over::Stop && !shotStop) {
        shotStop = GrabScreenWithPointer(ScreenshotFolder() + QStringLiteral("/stop-pointer.png"),
                                         sample.shown);
      } else if (over == Over::View && !shotView) {
        shotView = GrabScreenWithPointer(ScreenshotFolder() + QStringLiteral("/busy-pointer.png"),
                                         sample.shown);
      }
    }
    const bool ready = step == 0 || (step == 1 && over == Over::Stop && settledLooks >= 5) ||
                       (step == 2 && over == Over::View && settledLooks >= 5) ||
                       (step == 3 && over == Over::Stop && settledLooks >= 3);
    if (step < std::size(steps) && ready && hand.state() == QProcess::NotRunning) {
      hand.start(QStringLiteral("xdotool"), steps[step++]);
    }
  });
  watch.start();
  ASSERT_TRUE(XInput::Key(QStringLiteral("F5")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return !w.Run().Running(); }));
  hand.waitForFinished(5000);
  watch.stop();

  EXPECT_EQ(stops, 1) << "the click on Stop did not end the run";
  EXPECT_FALSE(w.Run().Running());
  // Each look at least 300 ms after the pointer came. The busy pointer turns, and its
  // pictures differ from look to look.
  int overStop = 0, overView = 0, arrowsOverStop = 0, arrowsOverView = 0;
  for (const PointerSample& sample : samples) {
    if (sample.settledMs < 300) continue;
    const bool isArrow = sample.shown == arrow;
    if (sample.over == Over::Stop) {
      ++overStop;
      arrowsOverStop += isArrow ? 1 : 0;
    } else if (sample.over == Over::View) {
      ++overView;
      arrowsOverView += isArrow ? 1 : 0;
    }
  }
  ASSERT_GE(overStop, 3);
  ASSERT_GE(overView, 3);
  EXPECT_EQ(arrowsOverStop, overStop)
      << "Stop showed another pointer than " << ::testing::PrintToString(arrow);
  EXPECT_EQ(arrowsOverView, 0) << "the picture showed the arrow during the run";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Idle again, the picture shows the arrow.
  ASSERT_TRUE(XInput::MoveTo(viewArea.center() + QPoint(2, 2)));
  EXPECT_EQ(PointerShown(), arrow);
}

TEST(RunUnderX, CtrlPauseWhileIdleLeavesNoStopBehind) {
  NoiseWindow x;
  ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("Pause")));
  EXPECT_FALSE(x.w->Run().StopRequested());
}

}  // namespace
}  // namespace morvane::testing

namespace morvane::testing {
namespace {

// The sample at 1:1, in a window small enough that at 4:1 the view can scroll a long
// way on both axes.
struct SmallSampleWindow : PictureWindowUnderX {
  SmallSampleWindow() : PictureWindowUnderX(WriteSample, QSize(520, 420)) {}
  // The image pixel the status bar names for a point of the viewport, the pointer moved
  // there through the server.
  QString PixelAt(QPoint local) {
    XInput::MoveTo(XInput::On(Viewport(), local));
    return w->StatusBar()->Panel(QStringLiteral("Info"))->Text().section(QLatin1Char(' '), 0, 0);
  }
};

// F4, then a click on a pixel: at 4:1 that pixel is the 16th cell from the left and from
// the top (15 pixels of the image before it), or as near as the image's edge allows.
TEST(MagnifierUnderX, TheClickedPixelLandsFifteenPixelsFromTheTopLeft) {
  struct Row {
    QPoint pixel;
    QPoint cell;  // where it lands at 4:1, in cells from the viewport's top left
  };
  for (const Row& row : {Row{{100, 60}, {15, 15}}, Row{{5, 5}, {5, 5}}}) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(row.pixel.x()).arg(row.pixel.y()).toStdString());
    SmallSampleWindow x;
    ASSERT_EQ(x.w->Settings().zoomIndex, 0);
    ASSERT_TRUE(XInput::Key(QStringLiteral("F4")));
    ASSERT_TRUE(XInput::ClickAt(x.Viewport(), row.pixel));
    ASSERT_EQ(x.w->Settings().zoomIndex, 1);
    const QString wanted = QStringLiteral("%1,%2").arg(row.pixel.x()).arg(row.pixel.y());
    EXPECT_EQ(x.PixelAt(row.cell * 4 + QPoint(2, 2)), wanted);
    if (row.pixel == QPoint(100, 60) && !ScreenshotFolder().isEmpty()) {
      XInput::MoveTo(XInput::On(x.Viewport(), row.cell * 4 + QPoint(2, 2)));
      EXPECT_TRUE(XInput::GrabScreen(ScreenshotFolder() + QStringLiteral("/magnifier.png")));
    }
  }
}

}  // namespace
}  // namespace morvane::testing
