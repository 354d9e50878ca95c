#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "app/contour_tree.h"
#include "app/work_picture.h"
#include "app/field_strips.h"
#include "engine/contour_points.h"
#include "document/widgets/batch_output_panel.h"
#include "platform/widgets/help_viewer.h"
#include "platform/widgets/keyed_tool_bar.h"
#include "platform/widgets/menu_model.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/app/help_fixture.h"
#include "tests/app/window_under_x.h"
#include "tests/support/x_server.h"

namespace morvane::testing {
namespace {

// The window on the sample picture with the program's topics beside it, shown on the
// real server and focused there: help topics appear in the help viewer's own popup.
struct TopicWindow : PictureWindowUnderX {
  TopicWindow()
      : PictureWindowUnderX([](const TempFolder& into) {
          QFile::copy(SourceTopicsFile(), QString::fromStdString(into.File("Morvane.topics")));
          return WriteSample(into);
        }) {}
  ~TopicWindow() {
    if (QWidget* popup = widgets::HelpViewer::CurrentPopup()) popup->close();
  }

  QWidget* ToolButton(const char* key) const {
    return w->ToolBars()[0]->Button(QString::fromLatin1(key))->Widget();
  }
  QWidget* Field(const char* name) const { return w->findChild<QWidget*>(QString::fromLatin1(name)); }
  static QWidget* Topic() {
    QWidget* popup = widgets::HelpViewer::CurrentPopup();
    return popup != nullptr && popup->isVisible() ? popup : nullptr;
  }
  static QString TopicText() {
    auto* label = qobject_cast<QLabel*>(Topic());
    return label != nullptr ? label->text() : QString();
  }
  // F5 traces the picture only when it reaches the window.
  bool F5Traces() const {
    w->Host().Model().ResetContours();
    if (!XInput::Key(QStringLiteral("F5"))) return false;
    return XInput::WaitUntil(
        [&] { return !w->Run().Running() && engine::UpperBound(w->Host().Model().Points()) > 0; }, 3000);
  }
};

// Each way of asking for a topic, each way of sending it away: the topic goes, the key
// or click that sent it away does nothing else, and the window has its keys again.
TEST(HelpPopupUnderX, ClosesOnAKeyOrAClickAndGivesTheKeysBack) {
  struct Row {
    const char* name;
    bool traced;                            // the picture traced first, the tree with the focus
    std::function<bool(TopicWindow&)> ask;  // true once a topic is up
    const char* topicWords;                 // in the topic shown
    std::function<bool(TopicWindow&)> dismiss;
  };
  const auto f1Over = [](const char* key) {
    return [key](TopicWindow& x) {
      return XInput::MoveTo(XInput::On(x.ToolButton(key))) && XInput::Key(QStringLiteral("F1")) &&
             XInput::WaitUntil([] { return TopicWindow::Topic() != nullptr; });
    };
  };
  const auto key = [](const char* name) {
    return [name](TopicWindow&) { return XInput::Key(QString::fromLatin1(name)); };
  };
  // The keyboard focus leaves the program (to the screen's root window).
  const auto focusElsewhere = [](TopicWindow&) {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--maxdepth"),
                                             QStringLiteral("0"), QString()});
    if (!search.waitForFinished(5000)) return false;
    const QString root = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
    return !root.isEmpty() && XInput::Send({QStringLiteral("windowfocus"), root});
  };
  // The same on the picture, which has no mode armed.
  const auto rightClickPicture = [](TopicWindow& x) {
    return XInput::ClickAt(x.Viewport(), QPoint(5, 5), 3) &&
           XInput::WaitUntil([] { return TopicWindow::Topic() != nullptr; });
  };
  const auto clickOnStatusBar = [](TopicWindow& x) { return XInput::ClickAt(x.w->StatusBar()); };
  const auto clickInside = [](TopicWindow&) { return XInput::ClickAt(TopicWindow::Topic()); };
  // A right click on a field's label: its release chooses "What's This?" in the popup
  // the press opened.
  const auto rightClickWhatsThis = [](TopicWindow& x) {
    return XInput::ClickAt(x.Field("tlShiftX"), QPoint(-1, -1), 3) &&
           XInput::WaitUntil([] { return TopicWindow::Topic() != nullptr; });
  };
  // The what's-this tool button, then a click on the Open button.
  const auto whatsThisMode = [](TopicWindow& x) {
    return XInput::ClickAt(x.ToolButton("Help")) && XInput::ClickAt(x.ToolButton("Open")) &&
           XInput::WaitUntil([] { return TopicWindow::Topic() != nullptr; });
  };
  // F1 on the first item of the File menu, opened from the keyboard.
  const auto f1InMenu = [](TopicWindow&) {
    return XInput::Hold({QStringLiteral("alt")}, QStringLiteral("f")) &&
           XInput::Key(QStringLiteral("Down")) && XInput::Key(QStringLiteral("F1")) &&
           XInput::WaitUntil([] { return TopicWindow::Topic() != nullptr; });
  };
  const Row rows[] = {
      {"F1 over a button, Escape", false, f1Over("Open"), "<b>Open</b>", key("Escape")},
      {"F1 over a button, a click elsewhere", false, f1Over("Open"), "<b>Open</b>", clickOnStatusBar},
      {"F1 over a button, a click in the topic", false, f1Over("Open"), "<b>Open</b>", clickInside},
      {"F1 over a button, the focus elsewhere", false, f1Over("Open"), "<b>Open</b>", focusElsewhere},
      {"F1 over a button, any key", false, f1Over("Open"), "<b>Open</b>", key("a")},
      // Delete, on its release, deletes the selected point of the tree.
      {"F1 over a button, Delete", true, f1Over("Open"), "<b>Open</b>", key("Delete")},
      {"right click's What's This?, Escape", false, rightClickWhatsThis, "<b>Shift Contour</b>",
       key("Escape")},
      {"right click's What's This?, a click elsewhere", false, rightClickWhatsThis,
       "<b>Shift Contour</b>", clickOnStatusBar},
      {"right click's What's This? on the picture, Escape", false, rightClickPicture, "<b>Picture</b>",
       key("Escape")},
      {"right click's What's This? on the picture, a click elsewhere", false, rightClickPicture,
       "<b>Picture</b>", clickOnStatusBar},
      {"what's-this mode, Escape", false, whatsThisMode, "<b>Open</b>", key("Escape")},
      {"what's-this mode, a click elsewhere", false, whatsThisMode, "<b>Open</b>", clickOnStatusBar},
      {"F1 in a menu, Escape", false, f1InMenu, "<b>Open</b>", key("Escape")},
      {"F1 in a menu, a click elsewhere", false, f1InMenu, "<b>Open</b>", clickOnStatusBar},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TopicWindow x;
    ASSERT_TRUE(x.w->isActiveWindow());
    if (row.traced) {
      ASSERT_TRUE(x.F5Traces());
      x.w->Tree()->setFocus();
    }
    ASSERT_TRUE(row.ask(x));
    EXPECT_TRUE(x.TopicText().contains(QLatin1String(row.topicWords))) << x.TopicText().toStdString();
    const std::int32_t upper = engine::UpperBound(x.w->Host().Model().Points());
    ASSERT_TRUE(row.dismiss(x));
    EXPECT_TRUE(XInput::WaitUntil([] { return TopicWindow::Topic() == nullptr; }, 2000));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(engine::UpperBound(x.w->Host().Model().Points()), upper);
    EXPECT_FALSE(x.w->Help().InWhatsThisMode());
    if (!x.w->isActiveWindow()) {
      ASSERT_TRUE(XInput::Focus(x.w.get()));
    }
    EXPECT_TRUE(x.F5Traces());
  }
}

// The Help a file dialog shows: the dialog's own, or the batch panel's.
QPushButton* HelpButtonOf(QFileDialog& dialog) {
  if (auto* panel = dialog.findChild<QPushButton*>(QStringLiteral("bbHelp"))) return panel;
  auto* box = dialog.findChild<QDialogButtonBox*>();
  return box != nullptr ? box->button(QDialogButtonBox::Help) : nullptr;
}

// Each dialog's Help, clicked: its topic over the dialog, which Escape takes away and
// leaves the dialog up; a second Escape cancels the dialog.
TEST(DialogHelpUnderX, EachDialogsHelpShowsItsTopicOverTheDialog) {
  struct Row {
    const char* name;
    std::function<bool()> open;
    const char* topicWords;
    const char* screenshot;  // a picture to look at, or none
  };
  const Row rows[] = {
      {"Open (Ctrl+O)", [] { return XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("o")); },
       "<b>Open</b>", nullptr},
      {"Batch Processing (Ctrl+B), the output panel's Help",
       [] { return XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("b")); },
       "<b>Output Settings</b>", "batch-help.png"},
      {"Settings > Custom Painter",
       [] {
         return XInput::Hold({QStringLiteral("alt")}, QStringLiteral("s")) &&
                XInput::Key(QStringLiteral("u"));
       },
       "<b>Custom Painter</b>", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TopicWindow x;
    ASSERT_TRUE(x.w->isActiveWindow());
    QString text;
    bool overTheDialog = false;
    bool whole = false;
    bool dialogStayed = false;
    WhenFileDialogShows([&](QFileDialog& dialog) {
      QPushButton* help = HelpButtonOf(dialog);
      if (help != nullptr && XInput::ClickAt(help) &&
          XInput::WaitUntil([] { return TopicWindow::Topic() != nullptr; }, 5000)) {
        text = TopicWindow::TopicText();
        const QWidget* topic = TopicWindow::Topic();
        overTheDialog = dialog.frameGeometry().intersects(topic->frameGeometry());
        whole = topic->height() >= topic->heightForWidth(topic->width()) &&
                topic->screen()->availableGeometry().contains(topic->frameGeometry());
        if (row.screenshot != nullptr && !ScreenshotFolder().isEmpty()) {
          EXPECT_TRUE(
              XInput::GrabScreen(ScreenshotFolder() + QLatin1Char('/') + QLatin1String(row.screenshot)));
        }
        dialogStayed = XInput::Key(QStringLiteral("Escape")) &&
                       XInput::WaitUntil([] { return TopicWindow::Topic() == nullptr; }, 2000) &&
                       dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
      }
      XInput::Key(QStringLiteral("Escape"));
      if (dialog.isVisible()) dialog.reject();
    });
    ASSERT_TRUE(row.open());
    ASSERT_TRUE(XInput::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(text.contains(QLatin1String(row.topicWords))) << text.toStdString();
    EXPECT_TRUE(overTheDialog);
    EXPECT_TRUE(whole) << "every line of the topic shows";
    EXPECT_TRUE(dialogStayed);
  }
}

// The longest topic, asked for anywhere on the screen, shows every line of it on the
// screen, as near the point as it fits.
TEST(HelpPopupUnderX, ALongTopicShowsWholeOnTheScreen) {
  TempFolder folder;
  const QString topics = QString::fromStdString(folder.File("Morvane.topics"));
  ASSERT_TRUE(QFile::copy(SourceTopicsFile(), topics));
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  struct Row {
    const char* where;
    QPoint at;
  };
  const Row rows[] = {
      {"the top left", room.topLeft() + QPoint(10, 10)},
      {"the bottom right corner", room.bottomRight()},
      {"the bottom edge", QPoint(room.center().x(), room.bottom() - 5)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    ASSERT_TRUE(widgets::HelpViewer::ShowContextPopup(topics, document::kBatchPanelHelpId, row.at));
    QWidget* topic = widgets::HelpViewer::CurrentPopup();
    ASSERT_TRUE(XInput::WaitUntil([&] { return topic->isVisible(); }, 5000));
    EXPECT_GE(topic->height(), topic->heightForWidth(topic->width()));
    EXPECT_TRUE(room.contains(topic->frameGeometry()))
        << topic->frameGeometry().x() << "," << topic->frameGeometry().y();
    if (room.contains(row.at + QPoint(topic->width(), topic->height()))) {
      EXPECT_EQ(topic->pos(), row.at);
    }
    topic->close();
    XInput::Settle(100);
  }
}

// Help Topics from the menu, by keys: the topics window comes up with the keyboard, and
// Escape sends it away as it does every other help the window shows.
TEST(HelpPopupUnderX, EscapeClosesTheHelpTopicsWindow) {
  TopicWindow x;
  ASSERT_TRUE(XInput::Hold({QStringLiteral("alt")}, QStringLiteral("h")));
  ASSERT_TRUE(XInput::Key(QStringLiteral("h")));  // &Help Topics...
  const auto shown = [] {
    QWidget* contents = widgets::HelpViewer::CurrentContents();
    return contents != nullptr && contents->isVisible() ? contents : nullptr;
  };
  ASSERT_TRUE(XInput::WaitUntil([&] { return shown() != nullptr; }));
  ASSERT_TRUE(XInput::Focus(shown()));
  ASSERT_TRUE(XInput::Key(QStringLiteral("Escape")));
  EXPECT_TRUE(XInput::WaitUntil([&] { return shown() == nullptr; }, 5000));
  if (QWidget* left = shown()) left->close();
}

// Help Topics opens its window beside the main window, as the colour dialogs open, not
// where the window manager finds room on the screen.
TEST(HelpPopupUnderX, HelpTopicsOpensBesideTheWindow) {
  WindowManager manager;
  ASSERT_TRUE(manager.Running());
  TopicWindow x;
  const QRect window(0, 0, 640, 560);  // the screen is 1280 x 900
  ASSERT_TRUE(PutFrameAt(*x.w, window));
  ASSERT_TRUE(XInput::Focus(x.w.get()));
  ASSERT_TRUE(XInput::Hold({QStringLiteral("alt")}, QStringLiteral("h")));
  ASSERT_TRUE(XInput::Key(QStringLiteral("h")));  // &Help Topics...
  QWidget* contents = nullptr;
  ASSERT_TRUE(XInput::WaitUntil([&] {
    contents = widgets::HelpViewer::CurrentContents();
    return contents != nullptr && contents->isVisible() && Framed(*contents);
  }));
  XInput::Settle(300);
  if (!ScreenshotFolder().isEmpty()) {
    EXPECT_TRUE(XInput::GrabScreen(ScreenshotFolder() + QStringLiteral("/help-topics-beside.png")));
  }
  const QRect topics = contents->frameGeometry();
  EXPECT_EQ(topics.top(), window.top());
  EXPECT_EQ(topics.left(), window.right() + 1) << topics.x() << "," << topics.y();
  EXPECT_TRUE(x.w->screen()->availableGeometry().contains(topics));
  contents->close();
}

// F1 with the pointer over the batch panel's output file: its label, its box and Browse,
// enabled or not, show the output file's topic; Separate Files has none of its own.
TEST(DialogHelpUnderX, F1OverTheOutputFileShowsItsTopic) {
  struct Row {
    const char* name;
    const char* widget;
    bool separateFiles;      // ticked: the box and Browse are disabled
    const char* topicWords;  // none: no topic
  };
  const Row rows[] = {
      {"the label", "tlOutput", false, "<b>Output File</b>"},
      {"the box", "tbOutput", false, "<b>Output File</b>"},
      {"Browse", "bbOutput", false, "<b>Output File</b>"},
      {"the disabled box", "tbOutput", true, "<b>Output File</b>"},
      {"Browse disabled", "bbOutput", true, "<b>Output File</b>"},
      {"Separate Files", "chOutput1", true, nullptr},
  };
  TopicWindow x;
  ASSERT_TRUE(x.w->isActiveWindow());
  ASSERT_TRUE(x.w->Settings().connected) << "Separate Files can be cleared";
  x.w->Host().Model().LetSeparateFiles(false);
  std::vector<QString> shown(std::size(rows));
  std::vector<bool> ticked(std::size(rows), false);
  WhenFileDialogShows([&](QFileDialog& dialog) {
    auto* separate = dialog.findChild<QCheckBox*>(QStringLiteral("chOutput1"));
    for (std::size_t i = 0; i < std::size(rows) && separate != nullptr; ++i) {
      const Row& row = rows[i];
      // A click on the box itself, left of its caption.
      if (separate->isChecked() != row.separateFiles &&
          !XInput::ClickAt(separate, QPoint(6, separate->height() / 2)))
        break;
      ticked[i] = separate->isChecked();
      auto* target = dialog.findChild<QWidget*>(QString::fromLatin1(row.widget));
      if (target == nullptr || !XInput::MoveTo(XInput::On(target)) || !XInput::Key(QStringLiteral("F1")))
        break;
      if (row.topicWords != nullptr) {
        XInput::WaitUntil([] { return TopicWindow::Topic() != nullptr; }, 5000);
      } else {
        XInput::Settle(500);
      }
      shown[i] = TopicWindow::TopicText();
      if (TopicWindow::Topic() != nullptr) {
        XInput::Key(QStringLiteral("Escape"));
        XInput::WaitUntil([] { return TopicWindow::Topic() == nullptr; }, 2000);
      }
    }
    XInput::Key(QStringLiteral("Escape"));
    if (dialog.isVisible()) dialog.reject();
  });
  ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("b")));
  ASSERT_TRUE(XInput::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(ticked[i], rows[i].separateFiles);
    if (rows[i].topicWords != nullptr) {
      EXPECT_TRUE(shown[i].contains(QLatin1String(rows[i].topicWords))) << shown[i].toStdString();
    } else {
      EXPECT_TRUE(shown[i].isEmpty()) << shown[i].toStdString();
    }
  }
  EXPECT_FALSE(x.w->Host().State().BatchRunning);
}

}  // namespace
}  // namespace morvane::testing
