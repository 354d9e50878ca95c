// Where the keyboard's focus is and what the window's keys and right clicks do there,
// with keys and clicks sent through a real X server.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/click_modes.h"
#include "app/contour_tree.h"
#include "app/edit_surface.h"
#include "app/work_picture.h"
#include "app/field_strips.h"
#include "document/document_state.h"
#include "engine/contour_points.h"
#include "platform/widgets/keyed_tool_bar.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/help_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/x_input.h"
#include "tests/support/x_server.h"

namespace morvane::testing {
namespace {

// The sample picture and the map morvane-trace made of it, opened as a user opens a map:
// the window starts on the image and finds the map beside it. Help goes to a recorder;
// the painter is a program of the test's own.
struct MapWindow {
  FakeServices services;
  AppFolder folder;
  RecordingHelp help;
  std::string image;
  std::unique_ptr<app::MainWindow> w;

  // realBoxes: the window's questions are its own boxes, answered with keys.
  explicit MapWindow(bool realBoxes = false) : services(realBoxes) {
    image = WriteSample(folder.folder);
    QProcess tool;
    tool.start(QStringLiteral(MORVANE_BINARY_DIR "/bin/morvane-trace"),
               {QStringLiteral("create"), QString::fromStdString(image), QStringLiteral("--output"),
                QString::fromStdString(document::DefaultMapPath(image))});
    tool.waitForFinished(60000);
    const std::string painter = folder.folder.Write("pinta", "#!/bin/sh\n");
    std::filesystem::permissions(painter, std::filesystem::perms::owner_all);
    folder.programs = {{"pinta", painter}};
    QFile::copy(SourceTopicsFile(), QString::fromStdString(folder.folder.File("Morvane.topics")));
    app::AppContext context = folder.Context({image});
    context.helpDisplay = &help;
    w = std::make_unique<app::MainWindow>(context);
    w->show();
    w->resize(900, 600);
    // A window manager frames the window first: it takes the keyboard once it is shown.
    XInput::WaitUntil([this] { return w->windowHandle() != nullptr && w->windowHandle()->isExposed(); });
    XInput::Focus(w.get());
  }
  ~MapWindow() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
  app::ContourTree* Tree() { return w->Tree(); }
  std::string Coords() { return w->Host().Doc().FormatOutputText("", ""); }
  QWidget* Viewport() const { return w->findChild<QWidget*>(QStringLiteral("pbZoom")); }
  QWidget* ZoomView() const { return w->findChild<QWidget*>(QStringLiteral("ucScopel")); }
  // A point of the zoom view's grey right of the picture, which is smaller than the view.
  QPoint Grey() const {
    const QRect picture = Viewport()->geometry();
    return {picture.right() + 40, picture.top() + 10};
  }
  QLineEdit* Field(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  // A node of the tree clicked as a user clicks it.
  bool ClickNode(std::int32_t node) {
    app::ContourTree* tree = Tree();
    const QRect r = tree->visualRect(tree->Model().IndexOfNode(node));
    return XInput::ClickAt(tree->viewport(), r.center());
  }
};

TEST(FocusUnderX, TheTreeHasTheFirstFocusAndCtrlCCopiesTheCoords) {
  MapWindow x;
  ASSERT_GT(engine::UpperBound(x.w->Host().Model().Points()), 0) << "the map was opened";
  EXPECT_EQ(QApplication::focusWidget(), x.Tree());
  ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("c")));
  EXPECT_EQ(x.services.clipboard.text.toStdString(), x.Coords());
}

TEST(FocusUnderX, CopyKeysInTheTreeCopyTheCoordsAndFieldsKeepTheirOwn) {
  struct Row {
    const char* what;
    const char* key;
    const char* field;  // the field that has the focus, or none: the tree
    bool labelEdit;     // a tree label is being edited
    bool coords;        // the window's copy runs
  };
  const Row rows[] = {
      {"Ctrl+C in the tree", "c", nullptr, false, true},
      {"Ctrl+Ins in the tree", "Insert", nullptr, false, true},
      {"Ctrl+C in Shift X", "c", "tbShiftX", false, false},
      {"Ctrl+Ins in Shift Y", "Insert", "tbShiftY", false, false},
      {"Ctrl+C in Factor", "c", "tbFactor", false, false},
      {"Ctrl+C in a tree label", "c", nullptr, true, false},
  };
  MapWindow x;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    x.services.clipboard.text.clear();
    // The window's copy goes to the test's clipboard; the system's is the widgets' own.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    if (row.field != nullptr) {
      ASSERT_TRUE(XInput::ClickAt(x.Field(row.field)));
    } else {
      ASSERT_TRUE(x.ClickNode(4));
    }
    if (row.labelEdit) {
      ASSERT_TRUE(XInput::Key(QStringLiteral("F2")));
    }
    ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QString::fromLatin1(row.key)));
    EXPECT_EQ(x.services.clipboard.text.toStdString(), row.coords ? x.Coords() : std::string());
    if (row.field == nullptr && !row.labelEdit) {
      EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"))
          << "the tree copied its node's text itself";
    }
    if (row.labelEdit) {
      ASSERT_TRUE(XInput::Key(QStringLiteral("Escape")));
    }
  }
}

TEST(FocusUnderX, CtrlERunsThePainterEvenFromATextField) {
  MapWindow x;
  for (const char* field : {"tbShiftX", "tbTitles"}) {
    SCOPED_TRACE(field);
    x.services.shell.started.clear();
    QLineEdit* box = x.Field(field);
    ASSERT_TRUE(box->isEnabled());
    ASSERT_TRUE(XInput::ClickAt(box));
    ASSERT_EQ(QApplication::focusWidget(), box);
    ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("e")));
    ASSERT_EQ(x.services.shell.started.size(), 1u);
    EXPECT_EQ(x.services.shell.started[0].arguments, QStringList{QString::fromStdString(x.image)});
  }
}

TEST(FocusUnderX, DelDeletesPointAfterPointFromTheTree) {
  MapWindow x;
  const std::int32_t before = engine::UpperBound(x.w->Host().Model().Points());
  ASSERT_TRUE(x.ClickNode(4));
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(XInput::Key(QStringLiteral("Delete")));
    EXPECT_EQ(engine::UpperBound(x.w->Host().Model().Points()), before - i);
    EXPECT_EQ(QApplication::focusWidget(), x.Tree());
  }
}

// A key pressed once a box or a dialog of the window has the keyboard, by a process of
// its own: the dialog's loop takes it as it takes a user's, and the window goes on from
// the answer at once, as it does for a user, before the window manager has given the
// window the keyboard back.
void PressInDialogOf(const QWidget* window, const QString& key) {
  auto* timer = new QTimer;
  timer->setInterval(50);
  QObject::connect(timer, &QTimer::timeout, [timer, window, key] {
    const QWidget* active = QApplication::activeWindow();
    if (active == nullptr || active == window) return;
    timer->stop();
    timer->deleteLater();
    QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
  });
  timer->start();
}

// The batch's file dialog answered with the picture's name typed into its name box and
// Return, which starts the batch.
void StartBatchOf(const QWidget* window, const std::string& picture) {
  auto* timer = new QTimer;
  timer->setInterval(50);
  QObject::connect(timer, &QTimer::timeout, [timer, window, picture] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isActiveWindow()) return;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr || !name->hasFocus()) return;
    timer->stop();
    timer->deleteLater();
    XInput::Send({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                  QString::fromStdString(picture)});
    // A completion list open over the box would take the Return.
    const QWidget* list = name->completer() != nullptr ? name->completer()->popup() : nullptr;
    if (list != nullptr && list->isVisible()) XInput::Key(QStringLiteral("Escape"));
    PressInDialogOf(window, QStringLiteral("Return"));
  });
  timer->start();
}

// Del deletes the tree's point; a step puts up a box, a dialog, a busy stretch or an
// editor of the tree's own; and the next Del deletes again from the tree: the keyboard
// stayed where the user works. Under a window manager, as the program runs for a user.
TEST(FocusUnderX, DelDeletesFromTheTreeAfterABoxAnEditorOrABusyStretch) {
  struct Row {
    const char* what;
    std::function<bool(MapWindow&, const std::string& batchPicture)> step;
    // What the step did to the points: their upper bounds before and after it.
    std::function<bool(std::int32_t before, std::int32_t after)> did;
  };
  const auto same = [](std::int32_t before, std::int32_t after) { return after == before; };
  const Row rows[] = {
      {"Delete Contour, Return for Yes",
       [](MapWindow& x, const std::string&) {
         // Delete Contour works on maps of separate contours.
         if (!XInput::Key(QStringLiteral("F7"))) return false;
         PressInDialogOf(x.w.get(), QStringLiteral("Return"));
         return XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("d"));
       },
       [](std::int32_t before, std::int32_t after) { return after < before - 1; }},
      {"Insert Point, a point typed, Enter",
       [](MapWindow& x, const std::string&) {
         if (!XInput::Key(QStringLiteral("Insert"))) return false;
         if (!XInput::WaitUntil([&] { return x.Tree()->NewPointBox()->hasFocus(); })) return false;
         return XInput::Send({QStringLiteral("type"), QStringLiteral("7,7")}) &&
                XInput::Key(QStringLiteral("Return"));
       },
       [](std::int32_t before, std::int32_t after) { return after == before + 1; }},
      {"Batch Processing, No to saving, a picture, Start",
       [](MapWindow& x, const std::string& picture) {
         // The deleted point is not saved: N for No.
         PressInDialogOf(x.w.get(), QStringLiteral("n"));
         StartBatchOf(x.w.get(), picture);
         if (!XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("b"))) return false;
         const widgets::StatusBarPanel* progress = x.w->StatusBar()->Panel(QStringLiteral("Progress1"));
         return XInput::WaitUntil(
             [&] { return progress->Text().startsWith(QStringLiteral("1 images")); });
       },
       // The batch leaves its picture's contours, traced with the window's settings.
       [](std::int32_t, std::int32_t after) { return after > 0; }},
      {"Background Color, Escape",
       [](MapWindow& x, const std::string&) {
         PressInDialogOf(x.w.get(), QStringLiteral("Escape"));
         return XInput::Hold({QStringLiteral("alt")}, QStringLiteral("s")) &&
                XInput::Key(QStringLiteral("k")) && x.w->Surface().Dropper() == nullptr;
       },
       same},
      {"Check for Update, up to date, Return",
       [](MapWindow& x, const std::string&) {
         LocalHttpServer server;
         server.body = R"({"version": "1.0"})";
         x.w->Update().Configure(server.Address(), {}, x.w->Update().Version());
         PressInDialogOf(x.w.get(), QStringLiteral("Return"));
         return XInput::Hold({QStringLiteral("alt")}, QStringLiteral("h")) &&
                XInput::Key(QStringLiteral("u")) && server.requests.size() == 1;
       },
       same},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WindowManager manager;
    ASSERT_TRUE(manager.Running());
    TempFolder batch;
    const std::string batchPicture = WriteSample(batch);
    MapWindow x(true);
    const auto upper = [&] { return engine::UpperBound(x.w->Host().Model().Points()); };
    const std::int32_t start = upper();
    ASSERT_TRUE(x.ClickNode(4));
    ASSERT_TRUE(XInput::Key(QStringLiteral("Delete")));
    ASSERT_EQ(upper(), start - 1);

    ASSERT_TRUE(row.step(x, batchPicture));
    XInput::Settle(300);
    const std::int32_t after = upper();
    EXPECT_TRUE(row.did(start - 1, after)) << start - 1 << " -> " << after;

    ASSERT_TRUE(XInput::Key(QStringLiteral("Delete")));
    EXPECT_EQ(upper(), after - 1) << "Del deleted a point";
    const QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, x.Tree()) << (focus != nullptr ? focus->objectName().toStdString() : "none");
  }
}

// A right press and release over each kind of control shows that control's own topic.
TEST(HelpUnderX, ARightClickShowsTheControlsOwnTopic) {
  MapWindow x;
  app::MainWindow& w = *x.w;
  const widgets::StatusBarPanel* time = w.StatusBar()->Panel(QStringLiteral("Time"));
  const QPoint timeCentre((time->Left() + time->Width() / 2) / engine::kTwipsPerPixel,
                          w.StatusBar()->height() / 2);
  struct Row {
    const char* what;
    QWidget* widget;
    QPoint local;
    int topic;
  };
  const Row rows[] = {
      {"the Create button", w.ToolBars()[0]->Button(QStringLiteral("Create"))->Widget(), {-1, -1}, 203},
      {"the Shift X label", w.findChild<QLabel*>(QStringLiteral("tlShiftX")), {-1, -1}, 302},
      {"the Time panel", w.StatusBar(), timeCentre, 315},
      {"the tree", x.Tree()->viewport(), {-1, -1}, 321},
      {"the picture", x.Viewport(), {5, 5}, app::kZoomViewHelpId},
      {"the grey beside the picture", x.ZoomView(), x.Grey(), app::kZoomViewHelpId},
  };
  ASSERT_EQ(x.ZoomView()->childAt(x.Grey()), nullptr) << "the grey is the zoom view's own";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(row.widget, nullptr);
    x.help.topics.clear();
    ASSERT_TRUE(XInput::MoveTo(XInput::On(row.widget, row.local)));
    ASSERT_TRUE(XInput::Press(3));
    ASSERT_TRUE(XInput::Release(3));
    EXPECT_EQ(x.help.Ids(), std::vector<int>{row.topic});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the popup closed";
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
}

// F1 with the pointer over the picture, or over the grey beside a picture smaller than
// the view, shows the picture's topic, as a right click there does.
TEST(HelpUnderX, F1OverThePictureShowsItsTopic) {
  MapWindow x;
  ASSERT_EQ(x.ZoomView()->childAt(x.Grey()), nullptr) << "the grey is the zoom view's own";
  struct Row {
    const char* what;
    QWidget* widget;
    QPoint local;
    int topic;
  };
  const Row rows[] = {
      {"the picture", x.Viewport(), {5, 5}, app::kZoomViewHelpId},
      {"the grey beside the picture", x.ZoomView(), x.Grey(), app::kZoomViewHelpId},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    x.help.topics.clear();
    ASSERT_TRUE(XInput::MoveTo(XInput::On(row.widget, row.local)));
    ASSERT_TRUE(XInput::Key(QStringLiteral("F1")));
    EXPECT_EQ(x.help.Ids(), std::vector<int>{row.topic});
    EXPECT_EQ(QApplication::focusWidget(), x.Tree()) << "the keyboard stays in the tree";
  }
}

// A right click on the picture: with no click mode armed, the press opens the one-item
// popup and the release chooses "What's This?"; with a mode armed, it cancels the mode
// and asks for no help.
TEST(HelpUnderX, ARightClickOnThePictureShowsItsTopicOrCancelsTheMode) {
  struct Row {
    const char* what;
    std::function<bool(MapWindow&)> arm;
    app::ClickMode armed;
  };
  const auto keys = [](QStringList held, const char* key) {
    return [held, key](MapWindow&) { return XInput::Hold(held, QString::fromLatin1(key)); };
  };
  const Row rows[] = {
      {"no mode", [](MapWindow&) { return true; }, app::ClickMode::None},
      {"Create from Point", keys({QStringLiteral("shift")}, "F5"), app::ClickMode::CreateFromPoint},
      // Add Contour follows a figure traced from a click: the disc's.
      {"Add Contour",
       [](MapWindow& x) {
         return XInput::Hold({QStringLiteral("shift")}, QStringLiteral("F5")) &&
                XInput::ClickAt(x.Viewport(), QPoint(100, 30)) &&
                XInput::WaitUntil([&] { return x.w->Host().Model().ClickTraced(); }) &&
                XInput::ClickAt(x.w->ToolBars()[0]->Button(QStringLiteral("Add"))->Widget());
       },
       app::ClickMode::AddContour},
      {"the magnifier", keys({}, "F4"), app::ClickMode::Magnifier},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MapWindow x;
    ASSERT_TRUE(row.arm(x));
    const std::string coords = x.Coords();
    ASSERT_EQ(x.w->Surface().Mode(), row.armed);
    ASSERT_TRUE(XInput::MoveTo(XInput::On(x.Viewport(), QPoint(5, 5))));
    ASSERT_TRUE(XInput::Press(3));
    const auto popupUp = [] { return QApplication::activePopupWidget() != nullptr; };
    if (row.armed != app::ClickMode::None) XInput::Settle(500);
    const bool offered =
        row.armed == app::ClickMode::None ? XInput::WaitUntil(popupUp, 5000) : popupUp();
    if (offered && !ScreenshotFolder().isEmpty()) {
      EXPECT_TRUE(XInput::GrabScreen(ScreenshotFolder() + QStringLiteral("/picture-whats-this.png")));
    }
    ASSERT_TRUE(XInput::Release(3));
    EXPECT_EQ(offered, row.armed == app::ClickMode::None);
    EXPECT_EQ(x.help.Ids(), row.armed == app::ClickMode::None ? std::vector<int>{app::kZoomViewHelpId}
                                                              : std::vector<int>{});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(x.w->Surface().Mode(), app::ClickMode::None);
    EXPECT_EQ(x.Coords(), coords) << "the click traced nothing";
  }
}

}  // namespace
}  // namespace morvane::testing
