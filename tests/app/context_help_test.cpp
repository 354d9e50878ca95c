/*
 * Drives the main window's context help through real widgets and records which topic ids it shows,
 * and where. Covered paths are: a right click that opens a What's This popup; F1 over the thing
 * under the pointer; What's This mode, where the next click asks for help instead of running a
 * command; and menu-bar title hilites. It also checks that the help items are off without a topics
 * file and that every id the window uses is in the topics file. Each test builds its own
 * HelpWindow and reads the shown topics from w.help, so clearing w.help.topics between steps keeps
 * each expectation about one step only. The helpers below turn the twips positions that buttons
 * and panels report into pixels, and move the pointer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <set>

#include "app/contour_tree.h"
#include "app/work_picture.h"
#include "app/field_strips.h"
#include "common/widgets/control_helpers.h"
#include "document/widgets/batch_output_panel.h"
#include "platform/core/units.h"
#include "platform/widgets/help_viewer.h"
#include "platform/widgets/keyed_tool_bar.h"
#include "platform/widgets/menu_model.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/help_fixture.h"

namespace morvane::testing {
namespace {

using app::MainWindow;
// Buttons and panels report Left, Width, Top and Height in twips; dividing by this gives pixels.
// For example, Left 30*kTpp and Width 20*kTpp give a centre x of 40.
constexpr int kTpp = core::kTwipsPerPixel;

// Looks up a menu entry of the window by name; every call in these tests uses the default index.
widgets::MenuEntry* Item(MainWindow& w, const char* name, int index = -1) {
  return w.Menus()->Item(QString::fromLatin1(name), index);
}

// The widget of a tool button and its centre on the screen.
QWidget* ButtonWidget(MainWindow& w, int bar, const char* key) {
  // The centre is summed in twips and only then divided, so truncation happens once. childAt can
  // return null if no child widget lies there, which is why callers assert on the result.
  widgets::KeyedToolBar* toolbar = w.ToolBars()[static_cast<std::size_t>(bar)];
  const widgets::ToolBarButton* button = toolbar->Button(QString::fromLatin1(key));
  const QPoint centre(static_cast<int>((button->Left() + button->Width() / 2) / kTpp),
                      static_cast<int>((button->Top() + button->Height() / 2) / kTpp));
  return toolbar->childAt(centre);
}

// Global screen coordinates, used both to place the cursor and as the point a recorded topic is
// compared with.
QPoint Centre(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

// Null both when no popup is open and when the open popup is not a QMenu.
QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Loops because closing one popup can leave its parent popup active; it ends only when no popup
// remains.
void CloseMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// Moves the pointer there and sends the move the window would see.
void MoveMouse(QWidget* widget, QPoint local) {
  // The real cursor is moved too, so lookups that go by the pointer's position agree with the
  // event. sendEvent delivers the move at once, so the hilite checks that follow need no
  // event-loop pass.
  QCursor::setPos(widget->mapToGlobal(local));
  QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(widget->mapToGlobal(local)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

void PressF1(QWidget* target) { QTest::keyClick(target, Qt::Key_F1); }

// A right press on bare tool-bar space must open nothing, while one on a button opens mPopup with
// its single What's This item.
TEST(ContextHelp, RightClickOnAToolButtonOffersItsTopicAndOutsideTheButtonsNothing) {
  HelpWindow w;
  widgets::KeyedToolBar* bar = w->ToolBars()[0];
  // A point of the bar that no button covers.
  QPoint empty(-1, -1);
  // Scans columns from the right edge leftwards and stops at the first column with a pixel that
  // ToolbarButtonAt (which takes twips) reports as covered by no button.
  for (int x = bar->width() - 1; x >= 0 && empty.x() < 0; --x) {
    for (int y = 0; y < bar->height(); ++y) {
      if (common::ToolbarButtonAt(bar, x * kTpp, y * kTpp) == 0) {
        empty = QPoint(x, y);
        break;
      }
    }
  }
  ASSERT_GE(empty.x(), 0) << "the bar has no room beside its buttons";
  // The press goes to whatever child widget sits at that spot, or to the bar itself when there is
  // none.
  QTest::mousePress(bar->childAt(empty) != nullptr ? bar->childAt(empty) : bar, Qt::RightButton, {},
                    empty);
  EXPECT_EQ(OpenPopup(), nullptr);
  // Releases the press so no right button is left held for the button press that follows.
  QTest::mouseRelease(bar, Qt::RightButton, {}, empty);

  QWidget* save = ButtonWidget(*w, 0, "Save");
  ASSERT_NE(save, nullptr);
  QCursor::setPos(Centre(save));
  QTest::mousePress(save, Qt::RightButton, {}, save->rect().center());
  QMenu* popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, Item(*w, "mPopup")->Popup());
  ASSERT_EQ(popup->actions().size(), 1);
  EXPECT_EQ(popup->actions()[0]->text(), QStringLiteral("&What's This?"));
  // Triggers the item's action directly instead of clicking inside the popup, then closes the
  // popup so later steps start with no menu open.
  Item(*w, "mPopupWhatsThis")->Action()->trigger();
  CloseMenus();
  EXPECT_EQ(w.help.topics, (std::vector<RecordingHelp::Shown>{{206, Centre(save)}}));
  // Once shown, the pending id is cleared back to 0, so a later request cannot show the same topic
  // again.
  EXPECT_EQ(w->Help().PendingId(), 0);
}

// Each case gets a fresh topic list, so Ids() holds exactly the topic of that one right click.
TEST(ContextHelp, RightClickOnStatusPanelsLabelsAndTheTreeShowsTheirTopics) {
  HelpWindow w;
  widgets::PanelStatusBar* status = w->StatusBar();
  const auto panelX = [&](const char* key) {
    const widgets::StatusBarPanel* panel = status->Panel(QString::fromLatin1(key));
    return static_cast<int>((panel->Left() + panel->Width() / 2) / kTpp);
  };
  struct Case {
    const char* what;
    QWidget* widget;
    QPoint at;
    int id;
  };
  const int y = status->height() / 2;
  // Status panels start at a small left margin, so x 0 lies on no panel and exercises the bar's
  // own topic, 311. Panel points are at the middle of each panel's width.
  const Case cases[] = {
      {"left edge of the status bar", status, QPoint(0, y), 311},
      {"panel Info", status, QPoint(panelX("Info"), y), 312},
      {"panel Time", status, QPoint(panelX("Time"), y), 315},
      {"label Shift X", w->findChild<QWidget*>(QStringLiteral("tlShiftX")), QPoint(2, 2), 302},
      {"label Factor", w->findChild<QWidget*>(QStringLiteral("tlFactor")), QPoint(2, 2), 303},
      {"label Digits", w->findChild<QWidget*>(QStringLiteral("tlDigits")), QPoint(2, 2), 304},
      {"label Title", w->findChild<QWidget*>(QStringLiteral("tlTitles")), QPoint(2, 2), 305},
      {"tree", w->Tree()->viewport(), QPoint(5, 5), 321},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.widget, nullptr) << c.what;
    w.help.topics.clear();
    QTest::mousePress(c.widget, Qt::RightButton, {}, c.at);
    ASSERT_NE(OpenPopup(), nullptr) << c.what;
    Item(*w, "mPopupWhatsThis")->Action()->trigger();
    CloseMenus();
    EXPECT_EQ(w.help.Ids(), std::vector<int>{c.id}) << c.what;
  }
}

// F1 uses the pointer's position, not the focus. Where the pointer is over something without a
// topic, the key goes on untouched to the focused control.
TEST(ContextHelp, F1ShowsWhatIsUnderThePointerOnceAndClearsTheCarrier) {
  HelpWindow w;
  QWidget* stop = ButtonWidget(*w, 1, "Stop");
  QCursor::setPos(Centre(stop));
  PressF1(w.window.get());
  EXPECT_EQ(w.help.topics, (std::vector<RecordingHelp::Shown>{{301, Centre(stop)}}));
  EXPECT_EQ(w->Help().PendingId(), 0);

  // Over something without a topic nothing more is shown.
  QWidget* bare = w->findChild<QWidget*>(QStringLiteral("pbCoolBar"));
  ASSERT_NE(bare, nullptr);
  w->Help().HelpAt(bare->mapToGlobal(QPoint(bare->width() - 2, bare->height() - 2)));
  EXPECT_EQ(w.help.topics.size(), 1u);
  // There, F1 goes on to the control that has the focus (the splitter has its own F1).
  struct KeySeen final : QObject {
    int f1 = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) ++f1;
      return false;
    }
  } seen;
  QWidget* field = w->findChild<QWidget*>(QStringLiteral("tbShiftX"));
  field->installEventFilter(&seen);
  QCursor::setPos(bare->mapToGlobal(QPoint(bare->width() - 2, bare->height() - 2)));
  PressF1(field);
  EXPECT_EQ(seen.f1, 1);
  EXPECT_EQ(w.help.topics.size(), 1u);
  // With the pointer back over Stop, the same F1 on the field shows Stop's topic. The count stays
  // at 1 because the key no longer reaches the field.
  QCursor::setPos(Centre(stop));
  PressF1(field);
  EXPECT_EQ(seen.f1, 1) << "a shown topic takes the key";
  EXPECT_EQ(w.help.topics.size(), 2u);
  // Detached while it is still alive, so the table below presses F1 without this counter watching.
  field->removeEventFilter(&seen);
  w.help.topics.clear();

  struct Case {
    const char* what;
    QWidget* widget;
    int id;
  };
  QTreeView* tree = w->Tree();
  // The splitter places the tree at its next poll.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QApplication::widgetAt(Centre(tree->viewport())) == tree->viewport(); }));
  // Each expected point is the centre the cursor was moved to, so a topic recorded at any other
  // position fails the match.
  const Case cases[] = {
      {"tree", tree->viewport(), 321},
      {"shift field", w->findChild<QWidget*>(QStringLiteral("tbShiftY")), 302},
      {"title box", w->Titles()->List(), 305},
      {"Copy button", ButtonWidget(*w, 0, "Copy"), 212},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.widget, nullptr) << c.what;
    w.help.topics.clear();
    const QPoint at = Centre(c.widget);
    QCursor::setPos(at);
    PressF1(w.window.get());
    EXPECT_EQ(w.help.topics, (std::vector<RecordingHelp::Shown>{{c.id, at}})) << c.what;
    // The pointer stays where it was (on the tree too).
    EXPECT_EQ(QCursor::pos(), at) << c.what;
  }
}

// The scroll bars' topic does not depend on the view holding a picture; the bars only have to be
// found under the pointer.
TEST(ContextHelp, TheZoomViewsScrollBarsHaveTheirTopic) {
  HelpWindow w;
  QWidget* view = w->findChild<QWidget*>(QStringLiteral("ucScopel"));
  ASSERT_NE(view, nullptr);
  const QList<QScrollBar*> bars = view->findChildren<QScrollBar*>();
  if (bars.isEmpty()) GTEST_SKIP() << "the zoom view has no scroll bar widgets";
  // Without a picture the strips are hidden; the bar's topic does not depend on that.
  for (QWidget* shown = bars[0]; shown != view; shown = shown->parentWidget()) shown->show();
  ASSERT_EQ(QApplication::widgetAt(Centre(bars[0])), bars[0]);
  w->Help().HelpAt(Centre(bars[0]));
  EXPECT_EQ(w.help.Ids(), std::vector<int>{app::kZoomScrollBarHelpId});
}

// In an open menu, the topic belongs to the item under the F1 or right release, and the menu
// closes afterwards.
TEST(ContextHelp, F1AndARightReleaseInAnOpenMenuShowTheItemsOwnTopic) {
  HelpWindow w;
  QMenu* file = Item(*w, "mFile")->Popup();
  ASSERT_NE(file, nullptr);

  file->popup(Centre(w.window.get()));
  file->setActiveAction(Item(*w, "mFileBatch")->Action());
  PressF1(file);
  EXPECT_EQ(w.help.Ids(), std::vector<int>{208});
  EXPECT_FALSE(file->isVisible());

  // The right-clicked item counts, not the one selected before.
  w.help.topics.clear();
  QMenu* settings = Item(*w, "mSettings")->Popup();
  settings->popup(Centre(w.window.get()));
  settings->setActiveAction(Item(*w, "mSettingsCentroid")->Action());
  const bool connected = w->Settings().connected;
  const QRect connectedItem = settings->actionGeometry(Item(*w, "mSettingsConnected")->Action());
  // Centroid is the active item, but the release is over Connected. Topic 241 therefore proves the
  // item under the pointer counts. An unchanged setting shows its command did not run.
  QTest::mouseRelease(settings, Qt::RightButton, {}, connectedItem.center());
  EXPECT_EQ(w.help.Ids(), std::vector<int>{241});
  EXPECT_EQ(w->Settings().connected, connected) << "the command did not run";
  EXPECT_FALSE(settings->isVisible());
}

// Starting the mode sets the What's This override cursor. A single click shows the clicked thing's
// topic, ends the mode and restores the cursor.
TEST(ContextHelp, WhatsThisModeShowsTheClickedThingAndEnds) {
  HelpWindow w;
  ASSERT_TRUE(w->RunCommand("mHelpWhatsThis"));
  EXPECT_TRUE(w->Help().InWhatsThisMode());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);

  QWidget* stop = ButtonWidget(*w, 1, "Stop");
  QCursor::setPos(Centre(stop));
  QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
  EXPECT_EQ(w.help.topics, (std::vector<RecordingHelp::Shown>{{301, Centre(stop)}}));
  EXPECT_FALSE(w->Help().InWhatsThisMode());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A click in the mode asks for help; it does not run the command.
  w.help.topics.clear();
  const bool connected = w->Settings().connected;
  ASSERT_TRUE(w->RunCommand("mHelpWhatsThis"));
  QWidget* connect = ButtonWidget(*w, 0, "Connect");
  // The Connect button and the Connected item share topic 241. An unchanged connected setting
  // shows the click only asked for help.
  QTest::mouseClick(connect, Qt::LeftButton, {}, connect->rect().center());
  EXPECT_EQ(w.help.Ids(), std::vector<int>{241});
  EXPECT_EQ(w->Settings().connected, connected);

  // In an open menu the clicked item's topic, and the command does not run.
  w.help.topics.clear();
  ASSERT_TRUE(w->RunCommand("mHelpWhatsThis"));
  QMenu* settings = Item(*w, "mSettings")->Popup();
  settings->popup(Centre(w.window.get()));
  const QRect connectedItem = settings->actionGeometry(Item(*w, "mSettingsConnected")->Action());
  QTest::mouseClick(settings, Qt::LeftButton, {}, connectedItem.center());
  EXPECT_EQ(w.help.Ids(), std::vector<int>{241});
  EXPECT_EQ(w->Settings().connected, connected);
  EXPECT_FALSE(settings->isVisible());
  EXPECT_FALSE(w->Help().InWhatsThisMode());

  // Esc ends the mode without a topic.
  w.help.topics.clear();
  ASSERT_TRUE(w->RunCommand("mHelpWhatsThis"));
  // Escape leaves the mode with no topic at all.
  QTest::keyClick(w.window.get(), Qt::Key_Escape);
  EXPECT_FALSE(w->Help().InWhatsThisMode());
  EXPECT_TRUE(w.help.topics.empty());
}

// The title's rectangle in the menu bar's own coordinates, which is also where the painted hilite
// widget is expected to sit.
QRect TitleRect(MainWindow& w, const char* menu) {
  return w.menuBar()->actionGeometry(Item(w, menu)->Action());
}

// Treats a hidden hilite widget the same as no hilite widget, so the tests can check both with one
// null comparison.
const QWidget* PaintedHilite(MainWindow& w) {
  const QWidget* painted = w.menuBar()->findChild<QWidget*>(QStringLiteral("menuBarHilite"));
  return painted != nullptr && painted->isVisible() ? painted : nullptr;
}

// Hilited titles are reported by position in the bar: mFile 0, mEdit 1, mView 2, mHelp 4, and -1
// for none.
TEST(ContextHelp, HoveringTheMenuBarInTheModeHilitesATitleWePaint) {
  HelpWindow w;
  ASSERT_TRUE(w->RunCommand("mHelpWhatsThis"));
  QMenuBar* bar = w->menuBar();
  MoveMouse(bar, TitleRect(*w, "mEdit").center());
  EXPECT_EQ(w->Help().HilitedMenuItem(), 1);
  ASSERT_NE(PaintedHilite(*w), nullptr);
  EXPECT_EQ(PaintedHilite(*w)->geometry(), TitleRect(*w, "mEdit"));
  MoveMouse(bar, TitleRect(*w, "mHelp").center());
  EXPECT_EQ(w->Help().HilitedMenuItem(), 4);
  EXPECT_EQ(PaintedHilite(*w)->geometry(), TitleRect(*w, "mHelp"));
  // Off the titles: no hilite.
  MoveMouse(bar, QPoint(bar->width() - 2, bar->height() / 2));
  EXPECT_EQ(w->Help().HilitedMenuItem(), -1);
  EXPECT_EQ(PaintedHilite(*w), nullptr);
}

TEST(ContextHelp, ACommandReachedByItsShortcutDuringAHiliteShowsItsTopicInstead) {
  HelpWindow w;
  // The window is made active first, since an F7 shortcut is only delivered to an active window.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  ASSERT_TRUE(w->RunCommand("mHelpWhatsThis"));
  MoveMouse(w->menuBar(), TitleRect(*w, "mView").center());
  ASSERT_EQ(w->Help().HilitedMenuItem(), 2);
  const bool connected = w->Settings().connected;
  // While a title is hilited, F7 shows the topic of the command it reaches instead of running it.
  // It also clears the hilite and ends the mode.
  QTest::keyClick(w.window.get(), Qt::Key_F7);
  EXPECT_EQ(w.help.Ids(), std::vector<int>{241});
  EXPECT_EQ(w->Settings().connected, connected) << "the command did not run";
  EXPECT_EQ(w->Help().HilitedMenuItem(), -1);
  EXPECT_EQ(PaintedHilite(*w), nullptr);
  EXPECT_FALSE(w->Help().InWhatsThisMode());

  // Without a hilite the shortcut runs its command.
  QTest::keyClick(w.window.get(), Qt::Key_F7);
  EXPECT_EQ(w->Settings().connected, !connected);
  EXPECT_EQ(w.help.topics.size(), 1u);
}

TEST(ContextHelp, AToolBarClickDuringAHiliteClearsItAndRuns) {
  HelpWindow w;
  // Sets a hilite directly, without entering the mode, so the click below meets a hilite but no
  // What's This mode.
  w->Help().HiliteMenuBarItem(3);
  ASSERT_NE(PaintedHilite(*w), nullptr);
  const bool connected = w->Settings().connected;
  QWidget* connect = ButtonWidget(*w, 0, "Connect");
  QTest::mouseClick(connect, Qt::LeftButton, {}, connect->rect().center());
  EXPECT_EQ(w->Help().HilitedMenuItem(), -1);
  EXPECT_EQ(PaintedHilite(*w), nullptr);
  EXPECT_EQ(w->Settings().connected, !connected);
  EXPECT_TRUE(w.help.topics.empty());
}

// Runs the same flow twice, once opening the hilited File title with F1 and once with a mouse
// click.
TEST(ContextHelp, F1OrAClickOnAHilitedTitleOpensItsMenuForHelp) {
  for (const bool byClick : {false, true}) {
    HelpWindow w;
    ASSERT_TRUE(w->RunCommand("mHelpWhatsThis"));
    QMenuBar* bar = w->menuBar();
    const QPoint title = TitleRect(*w, "mFile").center();
    MoveMouse(bar, title);
    ASSERT_EQ(w->Help().HilitedMenuItem(), 0);
    bool opened = false;
    // Queued before the press or F1 so it runs from the event loop while the dropped menu is open.
    // It records whether that menu is File's, triggers Batch to ask for Batch's topic, and closes
    // the menu so control returns.
    QTimer::singleShot(0, w.window.get(), [&] {
      QMenu* menu = OpenPopup();
      opened = menu == Item(*w, "mFile")->Popup();
      // Choosing an item of the dropped menu asks for its help.
      Item(*w, "mFileBatch")->Action()->trigger();
      if (menu != nullptr) menu->close();
    });
    if (byClick) {
      QTest::mousePress(bar, Qt::LeftButton, {}, title);
      QTest::mouseRelease(bar, Qt::LeftButton, {}, title);
    } else {
      PressF1(w.window.get());
    }
    EXPECT_TRUE(opened) << byClick;
    EXPECT_EQ(w.help.Ids(), std::vector<int>{208}) << byClick;
    EXPECT_EQ(w->Help().HilitedMenuItem(), -1) << byClick;
    EXPECT_FALSE(w->Help().InWhatsThisMode()) << byClick;
    EXPECT_EQ(PaintedHilite(*w), nullptr) << byClick;
    EXPECT_TRUE(w.services.messageBoxes.shown.empty()) << "the batch did not run";
  }
}

TEST(ContextHelp, HelpTopicsShowTheContents) {
  HelpWindow w;
  ASSERT_TRUE(w->RunCommand("mHelpTopics"));
  EXPECT_EQ(w.help.contents, 1);
}

TEST(ContextHelp, WithoutTheTopicsFileTheHelpItemsAreOff) {
  for (const bool present : {true, false}) {
    // The argument decides whether a topics file is present. Help availability, the three help
    // menu items and the tool bar's Help button must all follow it.
    HelpWindow w(present);
    EXPECT_EQ(w->Help().Available(), present);
    for (const char* name : {"mHelpTopics", "mHelpWhatsThis", "mPopupWhatsThis"}) {
      EXPECT_EQ(Item(*w, name)->Enabled(), present) << name;
    }
    EXPECT_EQ(w->ToolBars()[0]->Button(QStringLiteral("Help"))->Enabled(), present);
    // And nothing is shown from a file that is not there.
    w->Help().SetPendingId(301);
    w->Help().DisplayPending({});
    EXPECT_EQ(w.help.topics.size(), present ? 1u : 0u);
  }
}

// The topics explain what the window offers: none for a command no menu shows.
TEST(ContextHelp, NoTopicForACommandNoMenuShows) {
  HelpWindow w;
  QString error;
  // Loads the topics file the build ships; error receives the reason when loading fails.
  const std::optional<widgets::HelpFile> file = widgets::HelpFile::Load(SourceTopicsFile(), &error);
  ASSERT_TRUE(file) << error.toStdString();
  const widgets::MenuEntry* clockwise = w->Menus()->Item(QStringLiteral("mEditClockwise"));
  ASSERT_NE(clockwise, nullptr);
  ASSERT_FALSE(clockwise->Visible());
  // The command exists but is hidden, and no topic may be written for it.
  EXPECT_EQ(file->find(clockwise->HelpContextID()), nullptr);
}

// Gathers every help id the window can ask for and checks each one against the topics file.
TEST(ContextHelp, EveryHelpIdTheWindowUsesHasATopic) {
  HelpWindow w;
  QString error;
  const std::optional<widgets::HelpFile> file = widgets::HelpFile::Load(SourceTopicsFile(), &error);
  ASSERT_TRUE(file) << error.toStdString();
  struct Use {
    QString where;
    int id;
  };
  std::vector<Use> uses;
  for (const widgets::MenuEntry* item : w->Menus()->Items()) {
    // An item no menu shows asks for no topic; the recent-file entries show once filled.
    const bool shown = item->Visible() || item->Name() == QStringLiteral("mFileList");
    if (item->HelpContextID() != 0 && shown) uses.push_back({item->Name(), item->HelpContextID()});
  }
  for (const widgets::KeyedToolBar* bar : w->ToolBars()) {
    // Tool-bar buttons and status panels are numbered from 1 to Count, so both loops are 1-based.
    for (int i = 1; i <= bar->Count(); ++i) {
      const widgets::ToolBarButton* button = bar->ButtonAt(i);
      if (!button->Tag().isEmpty())
        uses.push_back({QStringLiteral("button ") + button->Key(), button->Tag().toInt()});
    }
  }
  for (int i = 1; i <= w->StatusBar()->Count(); ++i) {
    const widgets::StatusBarPanel* panel = w->StatusBar()->PanelAt(i);
    // Unlike buttons, a panel's Tag is taken even when empty. An empty tag converts to 0 and then
    // fails the id check below.
    uses.push_back({QStringLiteral("panel ") + panel->Key(), panel->Tag().toInt()});
  }
  std::set<QString> named;
  // Widgets carry their topic in a dynamic property; a value of 0 means none. Their names are kept
  // to check the fixed list below.
  for (const QWidget* widget : w->findChildren<QWidget*>()) {
    const int id = widget->property(app::kWhatsThisProperty).toInt();
    if (id != 0) {
      uses.push_back({widget->objectName(), id});
      named.insert(widget->objectName());
    }
  }
  uses.push_back({QStringLiteral("zoom view scroll bars"), app::kZoomScrollBarHelpId});
  uses.push_back({QStringLiteral("zoom view"), app::kZoomViewHelpId});
  uses.push_back({QStringLiteral("batch panel's Help"), document::kBatchPanelHelpId});
  for (const app::WhatsThisSpec& spec : app::WhatsThisTable()) {
    uses.push_back({QString::fromLatin1(spec.name), spec.helpId});
  }
  // The window's own fields, tree and progress bars carry their ids.
  for (const char* name : {"tlShiftX", "tbShiftX", "tbFactor", "sbDigits", "cbTitles", "tbTitles",
                           "tvCoord", "pbProgress"}) {
    EXPECT_TRUE(named.count(QString::fromLatin1(name))) << name;
  }
  // Guards against a gathering pass that finds almost nothing and so passes trivially.
  ASSERT_GT(uses.size(), 60u);
  for (const Use& use : uses) {
    EXPECT_GT(use.id, 0) << use.where.toStdString();
    // find returns null for an id with no topic, and the message names the place that uses that
    // id.
    EXPECT_NE(file->find(use.id), nullptr) << use.where.toStdString() << " uses " << use.id;
  }
}

}  // namespace
}  // namespace morvane::testing
