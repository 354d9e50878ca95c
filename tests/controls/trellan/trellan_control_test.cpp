/*
 * Drives the Trellan splitter bar through a test host. One scene is shaped like the main window: a
 * tree and a view are guided on either side of the bar, and the scene checks their layout after
 * host moves, Alt+arrow steps, drags, panel hiding and swaps. Other scenes lay out sibling widgets
 * to check which names the bar accepts as guided controls and which automation errors it raises.
 * Later groups cover property setters, the property bag round trip, the layout file section, help
 * popups and the controls property page. Settle is called before checking the guided widgets'
 * geometry, so queued events have been handled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "controls/kit/control_kit.h"
#include "controls/trellan/trellan.h"
#include "controls/trellan/trellan_page.h"
#include "controls/trellan/trellan_typelib.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/help_viewer.h"
#include "tests/support/hosted_control.h"

namespace morvane::trellan {
namespace {

using Host = testing::HostedControl<Trellan>;

// Runs five passes of the event loop, so events posted while earlier ones are handled are
// delivered as well.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A form shaped like the main window: a tree and a zoom view split by a vertical bar
// that cannot be dragged, from stored design data.
struct MainWindowShape {
  std::unique_ptr<Host> host;
  QTreeWidget* tree = nullptr;
  QFrame* view = nullptr;

  // Builds a 600 by 400 form with the tree and the view as the bar's siblings and reads stored
  // design data that names them as first and second guided controls. The bar starts at x 50 with
  // width 6. It is moved to 123 only after the form is shown and settled, so the tests see the
  // arrangement that follows a host's move.
  explicit MainWindowShape(bool moveable = false) {
    host = std::make_unique<Host>(QStringLiteral("ucTrellan"), QSize(600, 400));
    host->form().setObjectName(QStringLiteral("fwMain"));
    host->control().setObjectName(QStringLiteral("ucTrellan"));
    tree = new QTreeWidget(&host->form());
    tree->setObjectName(QStringLiteral("tvCoord"));
    view = new QFrame(&host->form());
    view->setObjectName(QStringLiteral("ucScopel"));
    automation::PropertyBag bag;
    bag.write(QStringLiteral("FirstControl"), QStringLiteral("tvCoord"));
    bag.write(QStringLiteral("SecondControl"), QStringLiteral("ucScopel"));
    bag.write(QStringLiteral("Orientation"), 2);
    bag.write(QStringLiteral("AutoPopupMenu"), false);
    bag.write(QStringLiteral("Moveable"), moveable);
    bag.write(QStringLiteral("DrawJunctions"), 3);
    host->control().ReadProperties(bag);
    host->control().setGeometry(50, 0, 6, 400);
    host->form().show();
    Settle();
    // The main window puts the bar at 123 px.
    host->control().move(123, 0);
    Settle();
  }
  Trellan& bar() { return host->control(); }
};

// The bar at 123 with width 6 leaves the tree at 0..123, width 123. The view starts at 123 + 6 =
// 129 and is 600 - 129 = 471 wide. After a resize to 800 by 300 the bar keeps its place, so only
// the view grows, to 800 - 129 = 671, and both panels take the new height 300.
TEST(MainWindowShape, BarAt123GuidesTreeAndView) {
  MainWindowShape w;
  EXPECT_EQ(w.tree->geometry(), QRect(0, 0, 123, 400));
  EXPECT_EQ(w.view->geometry(), QRect(129, 0, 471, 400));
  EXPECT_EQ(w.bar().geometry(), QRect(123, 0, 6, 400));

  w.host->form().resize(800, 300);
  Settle();
  EXPECT_EQ(w.tree->geometry(), QRect(0, 0, 123, 300));
  EXPECT_EQ(w.view->geometry(), QRect(129, 0, 671, 300));
}

// Alt+Left steps the bar one pixel per press even when Moveable is false: 123 - 2 = 121. The bar
// moves at once, but the panels are checked only after Alt is released and events settle. The view
// then starts at 121 + 6 = 127 and is 600 - 127 = 473 wide. One Alt+Right gives 122.
TEST(MainWindowShape, AltArrowsStepTheBarThoughNotMoveable) {
  MainWindowShape w;
  ASSERT_FALSE(w.bar().Moveable());
  QTest::keyClick(&w.bar(), Qt::Key_Left, Qt::AltModifier);
  QTest::keyClick(&w.bar(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(w.bar().x(), 121);
  QTest::keyRelease(&w.bar(), Qt::Key_Alt);
  Settle();
  EXPECT_EQ(w.tree->width(), 121);
  EXPECT_EQ(w.view->geometry(), QRect(127, 0, 473, 400));
  QTest::keyClick(&w.bar(), Qt::Key_Right, Qt::AltModifier);
  QTest::keyRelease(&w.bar(), Qt::Key_Alt);
  Settle();
  EXPECT_EQ(w.tree->width(), 122);
  // Up and down belong to a horizontal bar.
  QTest::keyClick(&w.bar(), Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(w.bar().pos(), QPoint(122, 0));
}

// PollCount must stay the same over twenty idle passes with short waits, so the bar does no
// periodic work while nothing happens.
TEST(MainWindowShape, NoWorkWhileIdle) {
  MainWindowShape w;
  const int polls = w.bar().PollCount();
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QTest::qWait(2);
  }
  EXPECT_EQ(w.bar().PollCount(), polls);
}

// With Moveable false, a right click neither raises RightClick nor opens the menu.
TEST(MainWindowShape, NotMoveableRightClickShowsNothing) {
  MainWindowShape w;
  QTest::mouseClick(&w.bar(), Qt::RightButton, {}, QPoint(3, 50));
  EXPECT_EQ(w.host->Count(eventid::RightClick), 0);
  EXPECT_FALSE(w.bar().Menu()->isVisible());
}

// Pressing at local x 3 and moving to local x 43 is a 40 pixel drag, so the bar follows at once to
// 123 + 40 = 163. The tree takes that width only after the release and Settle.
TEST(Drag, FollowsTheMouseAndArrangesOnRelease) {
  MainWindowShape w(true);
  QTest::mousePress(&w.bar(), Qt::LeftButton, {}, QPoint(3, 50));
  ASSERT_TRUE(w.bar().Dragging());
  QMouseEvent move(QEvent::MouseMove, QPointF(43, 50), w.bar().mapToGlobal(QPointF(43, 50)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&w.bar(), &move);
  EXPECT_EQ(w.bar().x(), 163);
  QTest::mouseRelease(&w.bar(), Qt::LeftButton, {}, QPoint(3, 50));
  Settle();
  EXPECT_FALSE(w.bar().Dragging());
  EXPECT_EQ(w.tree->width(), 163);
}

// A move whose held buttons no longer include the left one ends the drag and leaves the bar at
// 123, not at the mouse.
TEST(Drag, ALostReleaseEndsTheDrag) {
  MainWindowShape w(true);
  QTest::mousePress(&w.bar(), Qt::LeftButton, {}, QPoint(3, 50));
  ASSERT_TRUE(w.bar().Dragging());
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 50), w.bar().mapToGlobal(QPointF(20, 50)),
                   Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(&w.bar(), &move);
  EXPECT_FALSE(w.bar().Dragging());
  EXPECT_EQ(w.bar().x(), 123);
}

// A drag far past the left edge clamps the bar at x 0, and on release it hides panel 0 together
// with its tree.
TEST(Drag, ToTheEdgeHidesAPanel) {
  MainWindowShape w(true);
  QTest::mousePress(&w.bar(), Qt::LeftButton, {}, QPoint(3, 50));
  QMouseEvent move(QEvent::MouseMove, QPointF(-500, 50), w.bar().mapToGlobal(QPointF(-500, 50)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&w.bar(), &move);
  QTest::mouseRelease(&w.bar(), Qt::LeftButton, {}, QPoint(3, 50));
  Settle();
  EXPECT_TRUE(w.bar().PanelHidden(0));
  EXPECT_EQ(w.bar().x(), 0);
  EXPECT_FALSE(w.tree->isVisible());
}

TEST(RightClick, CancelKeepsTheMenuClosed) {
  MainWindowShape w(true);
  w.host->Let("AutoPopupMenu", true);
  // The handler writes 1 into the first event argument, which the bar takes as a cancel: the event
  // is counted once, but the menu stays closed.
  w.host->handler = [](automation::DispId id, QVariantList& args) {
    if (id == eventid::RightClick) args[0] = 1;
  };
  QTest::mouseClick(&w.bar(), Qt::RightButton, {}, QPoint(3, 50));
  EXPECT_EQ(w.host->Count(eventid::RightClick), 1);
  EXPECT_FALSE(w.bar().Menu()->isVisible());

  w.host->handler = nullptr;
  QTest::mouseClick(&w.bar(), Qt::RightButton, {}, QPoint(3, 50));
  EXPECT_TRUE(w.bar().Menu()->isVisible());
  // The menu holds five actions in this order, with an empty text for the separator. Index 4 is
  // the orientation item that the popup test below triggers.
  QStringList captions;
  for (QAction* action : w.bar().Menu()->actions()) captions << action->text();
  EXPECT_EQ(captions, (QStringList{"Hide &Left Panel", "Hide &Right Panel", "", "&Swap Panels",
                                   "&Horizontal Splitting"}));
  w.bar().Menu()->hide();
}

// Hiding panel 1 sends the bar to 600 - 6 = 594 and gives the tree that width. Toggling panel 0
// next hides it in place of panel 1. Toggling panel 0 again brings the bar back to 123, where it
// was before any panel was hidden.
TEST(PopupMenu, HidingAndShowingAPanel) {
  MainWindowShape w(true);
  w.bar().TogglePanel(1);
  Settle();
  EXPECT_TRUE(w.bar().PanelHidden(1));
  EXPECT_EQ(w.bar().x(), 594);
  EXPECT_EQ(w.tree->width(), 594);
  w.bar().TogglePanel(0);  // the other way: the return position stays
  EXPECT_TRUE(w.bar().PanelHidden(0));
  EXPECT_FALSE(w.bar().PanelHidden(1));
  w.bar().TogglePanel(0);
  Settle();
  EXPECT_EQ(w.bar().x(), 123);
  EXPECT_EQ(w.tree->width(), 123);
}

// A bar read from an empty bag and then given Orientation 0 still reports 0. Triggering the fifth
// menu action turns it to 2.
TEST(PopupMenu, OrientationItemTurnsAStoredZeroToVertical) {
  Host host(QStringLiteral("ucTrellan"));
  automation::PropertyBag bag;
  host->ReadProperties(bag);
  host.Let("Orientation", 0);
  ASSERT_EQ(host.Get("Orientation").toInt(), 0);
  host->PopupMenu();
  host->Menu()->actions().at(4)->trigger();
  EXPECT_EQ(host.Get("Orientation").toInt(), 2);
  host->Menu()->hide();
}

// With the second slot set to (None), Swap moves the tree into slot 1, to the bar's right at 123 +
// 6 = 129. A second Swap restores the names, the widgets and the tree's 0,0,123,400 geometry.
TEST(Swap, TwiceIsAsBefore) {
  MainWindowShape w;
  w.host->Let("SecondControl", QStringLiteral("(None)"));
  Settle();
  w.host->Call("Swap");
  EXPECT_EQ(w.bar().GuidedWidget(0), nullptr);
  EXPECT_EQ(w.bar().GuidedWidget(1), w.tree);
  EXPECT_EQ(w.bar().GuidedControlName(0), "(None)");
  EXPECT_EQ(w.bar().GuidedControlName(1), "tvCoord");
  EXPECT_EQ(w.tree->x(), 129);
  w.host->Call("Swap");
  EXPECT_EQ(w.bar().GuidedWidget(0), w.tree);
  EXPECT_EQ(w.bar().GuidedControlName(0), "tvCoord");
  EXPECT_EQ(w.bar().GuidedControlName(1), "(None)");
  EXPECT_EQ(w.tree->geometry(), QRect(0, 0, 123, 400));
}

// ---- checks of guided controls ----

struct CheckScene {
  std::unique_ptr<Host> host;
  QWidget* frame = nullptr;
  Trellan* other = nullptr;

  // Creates one sibling of each kind the checks name: a plain frame, a drop-down combo, a combo
  // with Style 1, a frame with Align 1, a frame holding a nested child, a second Trellan and a
  // frame that the second bar already guides. The second bar claims 'taken' before this bar
  // receives its own initial properties.
  CheckScene() {
    host = std::make_unique<Host>(QStringLiteral("ucTrellan"));
    host->form().setObjectName(QStringLiteral("fwMain"));
    host->control().setObjectName(QStringLiteral("ucTrellan"));
    auto add = [&](QWidget* w, const char* name) {
      w->setObjectName(QLatin1String(name));
      return w;
    };
    add(new QFrame(&host->form()), "plain");
    add(new QComboBox(&host->form()), "cboDrop");
    auto* simple = add(new QComboBox(&host->form()), "cboSimple");
    simple->setProperty("Style", 1);
    add(new QFrame(&host->form()), "docked")->setProperty("Align", 1);
    frame = add(new QFrame(&host->form()), "fraOuter");
    add(new QFrame(frame), "inner");
    other = new Trellan(&host->form());
    other->setObjectName(QStringLiteral("ucOther"));
    other->InitProperties();
    add(new QFrame(&host->form()), "taken");
    other->LetGuidedControl(0, QStringLiteral("taken"));
    host->control().InitProperties();
  }
};

// One assignment to FirstControl. A nonzero number is the expected error, with its text; for
// number 0, wantName is the name the bar reports afterwards.
struct CheckRow {
  const char* value;
  int number;  // 0: accepted or refused silently
  const char* description;
  const char* wantName;
};

TEST(Checks, GuidedControlsWithTheirErrors) {
  const std::vector<CheckRow> rows{
      {"plain", 0, "", "plain"},
      {"PLAIN", 0, "", "PLAIN"},
      {"cboSimple", 0, "", "cboSimple"},
      {"inner", 0, "", "(None)"},
      {"nosuch", 0, "", "(None)"},
      {"ucTrellan", 425, "'ucTrellan' is no Trellan's sibling.", nullptr},
      {"ucOther", 387, "'ucOther' is no completely resizable because of it is the Trellan.", nullptr},
      {"cboDrop", 387, "'cboDrop' is no completely resizable because of it is the ComboBox.", nullptr},
      {"docked", 382, "'docked' is no completely resizable because of it has an alignment.", nullptr},
      {"taken", 380, "'taken' is already guided by another Trellan 'ucOther'.", nullptr},
  };
  // A fresh scene for each row keeps a name accepted in one row out of the next. Each row first
  // sets 'plain', so a refused value must leave 'plain' in place. A differently cased name is
  // accepted and kept as written; a nested child or an unknown name silently becomes (None).
  for (const CheckRow& row : rows) {
    CheckScene scene;
    scene.host->Let("FirstControl", QStringLiteral("plain"));
    const QString before = scene.host->control().GuidedControlName(0);
    try {
      scene.host->Let("FirstControl", QString::fromLatin1(row.value));
      EXPECT_EQ(row.number, 0) << row.value;
      EXPECT_EQ(scene.host->control().GuidedControlName(0), QString::fromLatin1(row.wantName))
          << row.value;
    } catch (const automation::AutomationError& error) {
      EXPECT_EQ(error.number(), row.number) << row.value;
      EXPECT_EQ(error.description(), QString::fromLatin1(row.description)) << row.value;
      EXPECT_EQ(scene.host->control().GuidedControlName(0), before) << row.value;
    }
  }
}

// A bar inside fraOuter cannot guide fraOuter itself: its own container is refused with 425, as no
// sibling.
TEST(Checks, TheContainerItselfIsNoSibling) {
  CheckScene scene;
  auto* inside = new Trellan(scene.frame);
  inside->setObjectName(QStringLiteral("ucInside"));
  inside->InitProperties();
  try {
    inside->LetGuidedControl(0, QStringLiteral("fraOuter"));
    FAIL();
  } catch (const automation::AutomationError& error) {
    EXPECT_EQ(error.number(), 425);
    EXPECT_EQ(error.description(), "'fraOuter' is no Trellan's sibling.");
  }
}

// A non-object value gives 424, and a list, read as a control array without an index, gives 380.
// Giving the second slot the same widget as the first is ignored without error. At that point the
// changed list holds no name containing Control. An empty variant clears the first slot.
TEST(Checks, ObjectAssignments) {
  CheckScene scene;
  auto expectError = [&](const QVariant& value, int number, const char* text) {
    try {
      scene.host->Set("SecondControl", value);
      ADD_FAILURE() << number;
    } catch (const automation::AutomationError& error) {
      EXPECT_EQ(error.number(), number);
      EXPECT_EQ(error.description(), QString::fromLatin1(text));
    }
  };
  expectError(5, 424, "Object required.");
  expectError(QVariantList{1, 2}, 380, "Index in the control array is not specified.");
  QWidget* plain = scene.host->form().findChild<QWidget*>(QStringLiteral("plain"));
  scene.host->Set("FirstControl", QVariant::fromValue<QObject*>(plain));
  EXPECT_EQ(scene.host->control().GuidedControlName(0), "plain");
  // The first control cannot be the second too.
  scene.host->Set("SecondControl", QVariant::fromValue<QObject*>(plain));
  EXPECT_EQ(scene.host->control().GuidedControlName(1), "(None)");
  EXPECT_TRUE(scene.host->changed.filter(QStringLiteral("Control")).isEmpty());
  scene.host->Set("FirstControl", QVariant());
  EXPECT_EQ(scene.host->control().GuidedControlName(0), "(None)");
}

// A bar whose form reports TypeName UserControl refuses Refresh with 438 and a two-line message.
TEST(Checks, ADesignerContainerRefusesEachArrangement) {
  Host host(QStringLiteral("ucTrellan"));
  host.form().setProperty("TypeName", QStringLiteral("UserControl"));
  host->InitProperties();
  host.form().show();
  Settle();
  try {
    host.Call("Refresh");
    FAIL();
  } catch (const automation::AutomationError& error) {
    EXPECT_EQ(error.number(), 438);
    EXPECT_EQ(error.description(),
              "Trellan cannot be contained in a UserControl immediately.\r\n"
              "Remove TrellanControl from the components and then join it again.");
  }
}

// Forget clears the recorded changes. Refresh then looks the guided names up again, finds the same
// widgets and announces nothing.
TEST(Checks, RelookingUpANameAnnouncesNoChange) {
  MainWindowShape w;
  w.host->Forget();
  w.host->Call("Refresh");
  EXPECT_TRUE(w.host->changed.isEmpty());
}

// ---- properties ----

TEST(Properties, SettersAndTheirRules) {
  // A negative DashSize is raised to 0. Under the mover style, Proportional is stored as Ultimate.
  // Under the splitter style on a form, Adjacent is refused and Proportional is accepted. Setting
  // BackColor to its current value announces nothing; a new value announces exactly BackColor.
  Host host(QStringLiteral("ucTrellan"));
  host->InitProperties();
  host.Let("DashSize", -5);
  EXPECT_EQ(host.Get("DashSize").toInt(), 0);
  host.Let("Style", MoverStyle);
  host.Let("ResizeMode", Proportional);
  EXPECT_EQ(host.Get("ResizeMode").toInt(), Ultimate);
  host.Let("Style", SplitterStyle);
  host.Let("ResizeMode", Adjacent);  // on a form: refused
  EXPECT_EQ(host.Get("ResizeMode").toInt(), Ultimate);
  host.Let("ResizeMode", Proportional);
  EXPECT_EQ(host.Get("ResizeMode").toInt(), Proportional);
  host.Forget();
  host.Let("BackColor", host.Get("BackColor"));
  EXPECT_TRUE(host.changed.isEmpty());
  host.Let("BackColor", 0xFF);
  EXPECT_EQ(host.changed, QStringList{"BackColor"});
  EXPECT_EQ(host.Get("Version").toString(), "6.09");  // no leading blank
}

// Out-of-range numbers for Orientation, ResizeMode and Style are kept as given. Each is announced
// once, read back as an Int, written to the bag as an Int and read unchanged by a second bar.
TEST(Properties, ModesKeepAnyNumberAHostGivesThemAndStoreIt) {
  const struct {
    const char* label;
    const char* member;
    std::int32_t value;
  } rows[] = {
      {"an orientation that is neither", "Orientation", 7},
      {"a resize mode that is none of the three", "ResizeMode", 9},
      {"a style that is neither", "Style", 4},
      {"a negative orientation", "Orientation", -3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Host host(QStringLiteral("ucTrellan"));
    host->InitProperties();
    host.Forget();
    host.Let(row.member, row.value);
    EXPECT_EQ(host.changed, QStringList{row.member});
    const QVariant got = host.Get(row.member);
    EXPECT_EQ(got.typeId(), QMetaType::Int);
    EXPECT_EQ(got.toInt(), row.value);
    automation::PropertyBag bag;
    host->WriteProperties(bag);
    const QVariant stored = bag.read(QString::fromLatin1(row.member));
    EXPECT_EQ(stored.typeId(), QMetaType::Int);
    EXPECT_EQ(stored.toInt(), row.value);
    Host copy(QStringLiteral("ucTrellan"));
    copy->ReadProperties(bag);
    EXPECT_EQ(copy.Get(row.member).toInt(), row.value);
  }
}

// Reading a bag sets the values without announcing them; afterwards, setters announce as usual.
TEST(Properties, ReadingStoredPropertiesAnnouncesNothing) {
  Host host(QStringLiteral("ucTrellan"));
  automation::PropertyBag bag;
  bag.write(QStringLiteral("DashSize"), 45);
  bag.write(QStringLiteral("MousePointer"), 2);
  bag.write(QStringLiteral("BackColor"), 0xFF);
  host->ReadProperties(bag);
  EXPECT_TRUE(host.changed.isEmpty()) << host.changed.join(",").toStdString();
  EXPECT_EQ(host.Get("DashSize").toInt(), 45);
  EXPECT_EQ(host.Get("MousePointer").toInt(), 2);
  // Once read, a setter announces again.
  host.Let("DashSize", 60);
  EXPECT_EQ(host.changed, QStringList{"DashSize"});
}

// Refresh raises RefreshDone only once the bar has its properties, from InitProperties or from
// reading a bag, even an empty one.
TEST(Properties, NothingIsArrangedUntilTheBarHasItsProperties) {
  enum class Given { Nothing, New, Stored };
  const struct {
    const char* name;
    Given given;
    int arrangements;
  } rows[] = {
      {"not yet given", Given::Nothing, 0},
      {"a new bar", Given::New, 1},
      {"a stored bar", Given::Stored, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Host host(QStringLiteral("ucTrellan"));
    if (row.given == Given::New) host->InitProperties();
    if (row.given == Given::Stored) host->ReadProperties(automation::PropertyBag());
    host.Call("Refresh");
    EXPECT_EQ(host.Count(eventid::RefreshDone), row.arrangements);
  }
}

// Once shown, a new bar takes its orientation from its size: 6 by 100 gives 2, 100 by 6 gives 1,
// and a 20 by 20 square gives 2, the same as a tall bar.
TEST(Properties, NewBarTakesItsShape) {
  for (auto [size, want] :
       {std::pair{QSize(6, 100), 2}, std::pair{QSize(100, 6), 1}, std::pair{QSize(20, 20), 2}}) {
    Host host(QStringLiteral("ucTrellan"));
    host->InitProperties();
    host->resize(size);
    QApplication::sendPostedEvents();
    host.form().show();
    Settle();
    EXPECT_EQ(host.Get("Orientation").toInt(), want);
  }
}

// WriteProperties writes nineteen keys in a fixed order, and a bar that reads them writes the same
// bag back. Writing must leave the live bar working, so a later host move to 200 still gives the
// tree width 200.
TEST(Bag, WritesNineteenKeysAndReadsThemBack) {
  MainWindowShape w;
  w.host->Let("DashSize", 45);
  w.host->Let("BeginLine1Color", 0x123456);
  automation::PropertyBag bag;
  w.bar().WriteProperties(bag);
  EXPECT_EQ(bag.keys(),
            (QStringList{"ClipControls", "AutoPopupMenu", "FirstControl", "SecondControl", "Orientation",
                         "Style", "ResizeMode", "BackColor", "BeginLine1Color", "BeginLine2Color",
                         "FinishLine1Color", "FinishLine2Color", "DashSize", "DrawJunctions", "Enabled",
                         "MouseIcon", "Moveable", "CustomMouseIcon", "MousePointer"}));
  Host copy(QStringLiteral("ucTrellan"));
  copy->ReadProperties(bag);
  automation::PropertyBag again;
  copy->WriteProperties(again);
  EXPECT_EQ(again.toJson(), bag.toJson());

  // Writing leaves the control working: the host's move is still followed.
  w.bar().move(200, 0);
  Settle();
  EXPECT_EQ(w.tree->width(), 200);
}

// An empty FirstControl falls back to FirstControlName, and a missing SecondControl gives (None).
// A stored Orientation 0 reads as Vertical. A Moveable value that is not a Boolean leaves the bar
// moveable.
TEST(Bag, FallbackNamesAndOrientationZero) {
  automation::PropertyBag bag;
  bag.write(QStringLiteral("FirstControl"), QString());
  bag.write(QStringLiteral("FirstControlName"), QStringLiteral("tvCoord"));
  bag.write(QStringLiteral("Orientation"), 0);
  bag.write(QStringLiteral("Moveable"), QStringLiteral("not a Boolean"));
  Host host(QStringLiteral("ucTrellan"));
  host->ReadProperties(bag);
  EXPECT_EQ(host->GuidedControlName(0), "tvCoord");
  EXPECT_EQ(host->GuidedControlName(1), "(None)");
  EXPECT_EQ(host->Orientation(), Vertical);
  EXPECT_TRUE(host->Moveable());
}

// ---- layout file ----

QString ReadText(const QString& path) {
  // EXPECT is used rather than ASSERT because gtest allows ASSERT only in functions returning
  // void; a failed open yields empty text.
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll());
}

void WriteText(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

// The section is named form_control, and each of its seven keys ends in CR LF. After panel 0 is
// hidden, the saved position is still 123, the place the bar returns to. A second argument names
// the section. An empty path writes nothing and raises nothing.
TEST(LayoutFile, SavesTheSection) {
  MainWindowShape w;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("layout.ini"));
  w.host->Call("SaveToFile", {path});
  EXPECT_EQ(ReadText(path),
            "[fwMain_ucTrellan]\r\nOrientation=2\r\nPosition=123\r\nHidden1=0\r\nHidden2=0\r\n"
            "Control1=tvCoord\r\nControl2=ucScopel\r\n");
  // A hidden panel stores the position the bar returns to.
  w.bar().TogglePanel(0);
  w.host->Call("SaveToFile", {path, QStringLiteral("Other")});
  EXPECT_TRUE(
      ReadText(path).endsWith("[Other]\r\nOrientation=2\r\nPosition=123\r\nHidden1=1\r\nHidden2="
                              "0\r\nControl1=tvCoord\r\nControl2=ucScopel\r\n"));
  w.host->Call("SaveToFile", {QString()});  // no file: nothing
}

TEST(LayoutFile, RestoreRules) {
  MainWindowShape w;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("layout.ini"));
  // Unchanged: restoring what was saved changes nothing.
  w.host->Call("SaveToFile", {path});
  w.host->Call("RestoreFromFile", {path});
  Settle();
  EXPECT_EQ(w.bar().x(), 123);
  EXPECT_FALSE(w.bar().PanelHidden(0));

  // A section holding only Position, with plain LF line ends, moves the bar to 200 and leaves
  // everything else as it is.
  WriteText(path, "[fwMain_ucTrellan]\nPosition=200\n");
  w.host->Call("RestoreFromFile", {path});
  Settle();
  EXPECT_EQ(w.tree->width(), 200);

  // Both hidden: only the first is hidden again, and it returns to the stored place.
  WriteText(path, "[fwMain_ucTrellan]\nPosition=150\nHidden1=1\nHidden2=1\n");
  w.host->Call("RestoreFromFile", {path});
  Settle();
  EXPECT_TRUE(w.bar().PanelHidden(0));
  EXPECT_FALSE(w.bar().PanelHidden(1));
  EXPECT_EQ(w.bar().x(), 0);
  w.bar().TogglePanel(0);
  Settle();
  EXPECT_EQ(w.bar().x(), 150);

  // Written before the panels were swapped: swapped back.
  WriteText(path, "[fwMain_ucTrellan]\nControl1=ucScopel\nControl2=tvCoord\n");
  w.host->Call("RestoreFromFile", {path});
  Settle();
  EXPECT_EQ(w.bar().GuidedWidget(0), w.view);
  EXPECT_EQ(w.bar().GuidedControlName(0), "ucScopel");
}

// ---- help ----

TEST(Help, F1ShowsTheControlsOwnTopic) {
  // F1 on a bar without a help context opens a label popup with the bar's topic. Once the site has
  // help context 7, F1 opens no popup.
  MainWindowShape w;
  QTest::keyClick(&w.bar(), Qt::Key_F1);
  QWidget* popup = widgets::HelpViewer::CurrentPopup();
  ASSERT_NE(popup, nullptr);
  auto* label = qobject_cast<QLabel*>(popup);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->text().contains("Trellan splitter bar"));
  popup->close();
  Settle();
  // A bar with its own help context leaves help to the host.
  w.host->site().setHelpContextId(7);
  QTest::keyClick(&w.bar(), Qt::Key_F1);
  EXPECT_EQ(widgets::HelpViewer::CurrentPopup(), nullptr);
}

TEST(Help, TopicsFiles) {
  // A topic header is '#' followed by a number and a title. Lines starting with '##' are skipped,
  // a '#' not followed by a number stays body text, and both CR LF and LF split lines.
  // TopicsFileFor keeps only the base name, gives it the .topics suffix and places it in the given
  // directory. A missing help file fails with an error text, while Trellan.hlp with topic 503
  // opens the contents window.
  const auto file = widgets::HelpFile::Parse(
      "## comment\r\n#503 Title one\r\n<p>Text</p>\r\n#7 Second\nmore\n#x not a topic\n");
  ASSERT_EQ(file.topics().size(), 2);
  EXPECT_EQ(file.find(503)->title, "Title one");
  EXPECT_EQ(file.find(503)->text, "<p>Text</p>");
  EXPECT_EQ(file.find(7)->text, "more\n#x not a topic");
  EXPECT_EQ(file.find(8), nullptr);
  EXPECT_EQ(
      widgets::TopicsFileFor(QStringLiteral("C:\\WINDOWS\\help\\Trellan.HLP"), QStringLiteral("/opt/m")),
      "/opt/m/Trellan.topics");
  EXPECT_EQ(widgets::TopicsFileFor(QStringLiteral("Morvane.topics"), QStringLiteral("/opt/m")),
            "/opt/m/Morvane.topics");
  QString error;
  EXPECT_FALSE(widgets::HelpViewer::ShowContextPopup(QStringLiteral("Missing.hlp"), 1, {}, &error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(widgets::HelpViewer::ShowContents(QStringLiteral("Trellan.hlp"), 503));
  QWidget* contents = widgets::HelpViewer::CurrentContents();
  ASSERT_NE(contents, nullptr);
  contents->close();
}

// ---- property page ----

TEST(ControlsPage, ListsSnapBackAndApply) {
  // Each list offers (None), then the siblings the bar may guide, in creation order. cboDrop,
  // docked, inner and both bars are left out. A widget guided by another bar carries that bar's
  // name, and a control array member shows its Index in parentheses.
  CheckScene scene;
  auto* arrayMember = new QFrame(&scene.host->form());
  arrayMember->setObjectName(QStringLiteral("pic"));
  arrayMember->setProperty("Index", 2);
  scene.host->Let("FirstControl", QStringLiteral("plain"));
  ControlsPage page;
  int changes = 0;
  QObject::connect(&page, &ControlsPage::changed, [&](bool on) { changes += on ? 1 : 0; });
  page.setTarget(&scene.host->control());
  QStringList entries;
  for (int i = 0; i < page.list(0)->count(); ++i) entries << page.list(0)->itemText(i);
  EXPECT_EQ(entries, (QStringList{"(None)", "plain", "cboSimple", "fraOuter",
                                  "taken [guided by ucOther]", "pic(2)"}));
  EXPECT_EQ(page.list(0)->currentText(), "plain");
  EXPECT_EQ(page.list(1)->currentText(), "(None)");
  EXPECT_FALSE(page.isChanged());

  page.choose(1, 4);  // guided by another: back to (None)
  EXPECT_EQ(page.list(1)->currentText(), "(None)");
  page.choose(1, 1);  // the same as the first list
  EXPECT_EQ(page.list(1)->currentText(), "(None)");
  // Index 5 is pic(2). Choosing it marks the page changed, and apply then resolves the name with
  // its index to the array member widget.
  page.choose(1, 5);
  EXPECT_EQ(page.list(1)->currentText(), "pic(2)");
  EXPECT_TRUE(page.isChanged());
  EXPECT_GE(changes, 1);
  page.apply();
  EXPECT_EQ(scene.host->control().GuidedControlName(1), "pic(2)");
  EXPECT_EQ(scene.host->control().GuidedWidget(1), arrayMember);
}

TEST(ControlsPage, EmptyContainerAndDesignerWarnings) {
  // A bar alone on its form lists only (None). Under a container whose TypeName is UserControl,
  // the first list is disabled. A bar inside an inner frame of a UserDocument form gets the
  // PropertyPage warning, and its first list is hidden.
  Host host(QStringLiteral("ucTrellan"));
  host->InitProperties();
  ControlsPage page;
  page.setTarget(&host.control());
  EXPECT_EQ(page.list(0)->count(), 1);
  EXPECT_EQ(page.list(1)->itemText(0), "(None)");

  auto* frame = new QFrame(&host.form());
  frame->setProperty("TypeName", QStringLiteral("UserControl"));
  host->setParent(frame);
  ControlsPage direct;
  direct.setTarget(&host.control());
  EXPECT_FALSE(direct.list(0)->isEnabled());

  host->setParent(&host.form());
  host.form().setProperty("TypeName", QStringLiteral("UserDocument"));
  auto* inner = new QFrame(&host.form());
  host->setParent(inner);
  ControlsPage warned;
  warned.setTarget(&host.control());
  EXPECT_TRUE(warned.warning()->text().startsWith(
      "When the Trellan object is contained within a PropertyPage, "));
  EXPECT_TRUE(warned.list(0)->isHidden());
}

}  // namespace
}  // namespace morvane::trellan
