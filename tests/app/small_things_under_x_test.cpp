// Small things a user sees, driven through a real X server: a drag from another program
// over the zoom view, the tool tips, the colour dialogs beside the window, and
// a long statistics text in the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <string>
#include <vector>

#include "app/dialog_service.h"
#include "app/status_panels.h"
#include "document/document_state.h"
#include "platform/widgets/keyed_tool_bar.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/window_under_x.h"
#include "tests/support/x_protocol.h"
#include "tests/support/x_server.h"

namespace morvane::testing {
namespace {

// What a dragged file holds.
enum class Holds { Picture, Gif, Map, Page, Text };

std::string WriteHeld(const TempFolder& folder, const char* name, Holds holds) {
  switch (holds) {
    case Holds::Picture: return WriteArt(folder, name, kTwoSquares);
    case Holds::Gif: return folder.Write(name, ReadAll(MORVANE_SOURCE_DIR "/samples/shapes.gif"));
    case Holds::Map:
      return folder.Write(name,
                          "<html><body><img src='art.bmp' usemap='#art'><map name='art'>\r\n"
                          "<area href='#00' shape='polygon' coords='2,2,5,2,5,5,2,5'>\r\n"
                          "</map></body></html>\r\n");
    case Holds::Page: return folder.Write(name, "<html><body><p>Notes, no map.</p></body></html>\r\n");
    case Holds::Text: return folder.Write(name, "#pragma once\n// notes\n");
  }
  return {};
}

// Counts the drags that end at a window, by a leave or a drop.
class DragEnds : public QObject {
 public:
  explicit DragEnds(QWindow* window) { window->installEventFilter(this); }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::DragLeave || event->type() == QEvent::Drop) ++count_;
    return false;
  }

 private:
  int count_ = 0;
};

// A file dragged from another program onto the zoom view: the view takes the drag only
// when the drop would open something, and the source hears of a copy only then.
TEST(SmallThingsUnderX, ADragThatWouldOpenNothingIsRefusedOverTheView) {
  struct Dragged {
    const char* name;
    Holds holds;
  };
  struct Row {
    const char* what;
    std::vector<Dragged> files;
    bool opens;
  };
  const Row rows[] = {
      {"a header", {{"notes.h", Holds::Text}}, false},
      {"text under a picture's name", {{"fake.gif", Holds::Text}}, false},
      {"a page without a map", {{"notes.htm", Holds::Page}}, false},
      {"a picture", {{"plan.bmp", Holds::Picture}}, true},
      {"a GIF under a BMP's name", {{"shapes.bmp", Holds::Gif}}, true},
      {"a map", {{"plan.htm", Holds::Map}}, true},
      {"a header, then a picture", {{"notes.h", Holds::Text}, {"plan.bmp", Holds::Picture}}, true},
  };
  for (const bool drop : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (drop ? ", dropped" : ", left"));
      PictureWindowUnderX x(
          [](const TempFolder& folder) { return WriteArt(folder, "art.bmp", kTwoSquares); });
      std::vector<std::string> files;
      for (const Dragged& d : row.files) files.push_back(WriteHeld(x.folder.folder, d.name, d.holds));
      const std::string before = x.w->Host().State().ImagePath;
      const QPoint at = x.Viewport()->mapToGlobal(QPoint(30, 30));
      const DragEnds ends(x.w->windowHandle());
      XdndDrag drag(x.w->winId(), at.x(), at.y(), files, drop);
      ASSERT_TRUE(XInput::WaitUntil([&drag] { return drag.Done(); }));
      const XdndDrag::Answers& heard = drag.Result();
      ASSERT_TRUE(heard.connected);
      ASSERT_TRUE(heard.statusSeen);
      EXPECT_EQ(heard.accepted, row.opens);
      EXPECT_EQ(heard.copy, row.opens);
      // The drag's end reaches the window before the window goes: Qt 6.4 sends a later
      // drag's entry after a leave to the window of the last one, gone or not.
      ASSERT_TRUE(XInput::WaitUntil([&ends] { return ends.Count() > 0; }));
      if (!drop) continue;
      ASSERT_TRUE(heard.finishedSeen);
      EXPECT_EQ(heard.dropAccepted, row.opens);
      EXPECT_EQ(heard.dropCopied, row.opens);
      const document::DocumentState& state = x.w->Host().State();
      if (row.opens) {
        EXPECT_TRUE(state.ImagePath == files.back() || state.MapPath == files.back());
      } else {
        EXPECT_EQ(state.ImagePath, before);
      }
      EXPECT_TRUE(x.services.messageBoxes.shown.empty());
    }
  }
}

// The tip label QToolTip shows now; null when none.
QLabel* ShownTip() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* label = qobject_cast<QLabel*>(top);
    if (label != nullptr && label->objectName() == QStringLiteral("qtooltip_label") &&
        label->isVisible())
      return label;
  }
  return nullptr;
}

// Each button of the four bands, the pointer resting on it: its tip shows whole on one
// line.
TEST(SmallThingsUnderX, EachToolTipShowsOnOneLine) {
  PictureWindowUnderX x;
  int looked = 0;
  for (widgets::KeyedToolBar* tools : x.w->ToolBars()) {
    for (int i = 1; i <= tools->Count(); ++i) {
      widgets::ToolBarButton* button = tools->ButtonAt(i);
      QToolButton* widget = button->Widget();
      if (widget == nullptr || !widget->isVisible() || button->ToolTip().isEmpty()) continue;
      SCOPED_TRACE(button->ToolTip().toStdString());
      ASSERT_TRUE(XInput::MoveTo(XInput::On(widget)));
      ASSERT_TRUE(XInput::WaitUntil(
          [widget] {
            return QToolTip::isVisible() && QToolTip::text() == widget->toolTip() &&
                   ShownTip() != nullptr;
          },
          5000));
      const QLabel* tip = ShownTip();
      const QFontMetrics metrics = tip->fontMetrics();
      EXPECT_LT(tip->contentsRect().height(), 2 * metrics.lineSpacing());
      EXPECT_GE(tip->contentsRect().width(), metrics.horizontalAdvance(button->ToolTip()));
      ++looked;
    }
  }
  EXPECT_GE(looked, 23);
}

// The colour dialogs open beside the window, wherever the window stands on the screen,
// under a window manager that frames both: the dropper's, which stays open while the
// window takes clicks, and the modal Grid, Contour and Vertex Color.
TEST(SmallThingsUnderX, TheColourDialogsOpenBesideTheWindow) {
  enum class Side { Right, Left, ScreenEdge };
  struct Row {
    const char* what;
    QRect frame;  // where the window's frame is put
    Side side;
  };
  // The screen is 1280 x 900.
  const Row rows[] = {
      {"window at the left", {0, 0, 640, 560}, Side::Right},
      {"window at the right", {640, 40, 640, 560}, Side::Left},
      {"wide in the middle", {140, 20, 1000, 600}, Side::ScreenEdge},
  };
  struct Dialog {
    const char* what;
    const char* settingsKey;  // its letter in the Settings menu; none: the Dropper button
  };
  const Dialog dialogs[] = {
      {"the dropper's", nullptr}, {"Grid Color", "g"}, {"Contour Color", "c"}, {"Vertex Color", "v"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeServices services;
    WindowManager manager;
    ASSERT_TRUE(manager.Running());
    AppFolder folder;
    auto w = folder.Start({WriteSample(folder.folder)});
    ASSERT_TRUE(PutFrameAt(*w, row.frame))
        << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->frameGeometry().width()
        << "x" << w->frameGeometry().height();
    for (const Dialog& opened : dialogs) {
      SCOPED_TRACE(opened.what);
      ASSERT_TRUE(XInput::Focus(w.get()));
      // The dialog waits in an event loop of its own: it is looked at from there.
      QRect dialogFrame;
      bool closed = false;
      QTimer look;
      look.setInterval(50);
      QObject::connect(&look, &QTimer::timeout, [&] {
        QColorDialog* dialog = w->Dialogs().OpenColorDialog();
        if (dialog == nullptr || !dialog->isVisible() || !Framed(*dialog)) return;
        look.stop();
        XInput::Settle(300);
        dialogFrame = dialog->frameGeometry();
        if (!ScreenshotFolder().isEmpty() && row.side == Side::Right) {
          EXPECT_TRUE(XInput::GrabScreen(
              ScreenshotFolder() + QStringLiteral("/colour-dialog-beside-") +
              QString::fromLatin1(opened.settingsKey != nullptr ? opened.settingsKey : "dropper") +
              QStringLiteral(".png")));
        }
        XInput::Focus(dialog);
        closed = XInput::Key(QStringLiteral("Escape"));
      });
      look.start();
      if (opened.settingsKey == nullptr) {
        widgets::ToolBarButton* dropper = w->ToolBars()[0]->Button(QStringLiteral("Dropper"));
        ASSERT_TRUE(XInput::ClickAt(dropper->Widget()));
      } else {
        ASSERT_TRUE(XInput::Hold({QStringLiteral("alt")}, QStringLiteral("s")));
        ASSERT_TRUE(XInput::Key(QString::fromLatin1(opened.settingsKey)));
      }
      ASSERT_TRUE(
          XInput::WaitUntil([&] { return closed && w->Dialogs().OpenColorDialog() == nullptr; }));

      const QRect window = w->frameGeometry();
      const QRect screen = w->screen()->availableGeometry();
      EXPECT_TRUE(screen.contains(dialogFrame)) << dialogFrame.x() << "," << dialogFrame.y();
      EXPECT_EQ(dialogFrame.top(), window.top());
      switch (row.side) {
        case Side::Right: EXPECT_EQ(dialogFrame.left(), window.right() + 1); break;
        case Side::Left: EXPECT_EQ(dialogFrame.right(), window.left() - 1); break;
        case Side::ScreenEdge: EXPECT_EQ(dialogFrame.right(), screen.right()); break;
      }
    }
  }
}

// Small dots on white, each a figure of its own: a trace gives many contours at once.
std::string WriteDots(const TempFolder& folder) {
  QImage dots(200, 120, QImage::Format_RGB32);
  dots.fill(Qt::white);
  for (int y = 1; y + 2 < dots.height(); y += 4) {
    for (int x = 1; x + 2 < dots.width(); x += 4) {
      for (const QPoint p : {QPoint(x, y), QPoint(x + 1, y), QPoint(x, y + 1), QPoint(x + 1, y + 1)})
        dots.setPixel(p, qRgb(0, 0, 0));
    }
  }
  const std::string path = folder.File("dots.bmp");
  EXPECT_TRUE(dots.save(QString::fromStdString(path), "BMP"));
  return path;
}

// F5 on a picture of many figures in a narrow window: the statistics show whole, the
// empty panel beside them giving way.
TEST(SmallThingsUnderX, ALongStatisticsTextShowsWhole) {
  PictureWindowUnderX x(WriteDots, QSize(560, 420));
  // Connected Contour off: every dot a contour of its own.
  if (x.w->Settings().connected) {
    ASSERT_TRUE(XInput::Key(QStringLiteral("F7")));
  }
  ASSERT_FALSE(x.w->Settings().connected);
  ASSERT_TRUE(XInput::Key(QStringLiteral("F5")));
  widgets::PanelStatusBar* bar = x.w->StatusBar();
  const widgets::StatusBarPanel* statistics = bar->Panel(QStringLiteral("Progress1"));
  const widgets::StatusBarPanel* messages = bar->Panel(QStringLiteral("Progress2"));
  ASSERT_TRUE(
      XInput::WaitUntil([&] { return statistics->Text().endsWith(QStringLiteral("contours).")); }));
  XInput::Settle(200);
  const QString text = statistics->Text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("200x120 - "))) << text.toStdString();
  const QFontMetrics metrics = bar->fontMetrics();
  // Cut in the even half the two panels would share.
  const int room = statistics->Rect().width() + messages->Rect().width();
  ASSERT_GT(metrics.horizontalAdvance(text) + 2 * 4 + 2, room / 2)
      << "no long text: " << text.toStdString();
  // Whole: the text, its padding of 4 on each side and the gap of 2 to the next panel.
  EXPECT_GE(statistics->Rect().width(), metrics.horizontalAdvance(text) + 2 * 4 + 2)
      << text.toStdString();
  // The progress bar over "Progress2" follows its panel.
  const QRect progress = x.w->Status().ProgressBars()[2]->geometry();
  EXPECT_EQ(progress.left(), bar->OverlayRect(messages).left());
  if (!ScreenshotFolder().isEmpty()) {
    EXPECT_TRUE(XInput::GrabScreen(ScreenshotFolder() + QStringLiteral("/long-statistics.png")));
  }
}

}  // namespace
}  // namespace morvane::testing
