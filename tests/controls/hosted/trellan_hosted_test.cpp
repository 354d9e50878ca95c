// The splitter from libTrellan.so, as a host that has only the library and its
// public header meets it.
#include <gtest/gtest.h>

#include <QFile>
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controls/trellan/trellan_typelib.h"
#include "platform/widgets/automation/automation_error.h"
#include "tests/controls/hosted/library_host.h"

namespace morvane::trellan {
namespace {

using testing::LibraryHost;
using testing::Settle;

// A bar between two panels of a 600 x 400 form, or of a frame at the form's corner,
// from stored design data.
struct Split {
  std::unique_ptr<LibraryHost> host;
  QFrame* frame = nullptr;
  QFrame* first = nullptr;
  QFrame* second = nullptr;

  struct Design {
    std::int32_t orientation = Vertical;
    bool moveable = true;
    std::int32_t style = SplitterStyle;
    bool withSecond = true;
    bool withFirst = true;
    std::optional<QSize> frame = std::nullopt;  // the panels and the bar lie in a frame of this size
  };

  explicit Split(Design design) {
    host = std::make_unique<LibraryHost>(kClassId, QStringLiteral("ucTrellan"));
    QWidget* container = &host->form();
    if (design.frame) {
      frame = new QFrame(&host->form());
      frame->setObjectName(QStringLiteral("fraPanels"));
      frame->setGeometry(QRect(QPoint(0, 0), *design.frame));
      host->PutInto(frame);
      container = frame;
    }
    first = new QFrame(container);
    first->setObjectName(QStringLiteral("pnlFirst"));
    second = new QFrame(container);
    second->setObjectName(QStringLiteral("pnlSecond"));
    automation::PropertyBag bag;
    bag.write(QStringLiteral("FirstControl"),
              design.withFirst ? QStringLiteral("pnlFirst") : QStringLiteral("(None)"));
    bag.write(QStringLiteral("SecondControl"),
              design.withSecond ? QStringLiteral("pnlSecond") : QStringLiteral("(None)"));
    bag.write(QStringLiteral("Orientation"), design.orientation);
    bag.write(QStringLiteral("Moveable"), design.moveable);
    bag.write(QStringLiteral("Style"), design.style);
    bag.write(QStringLiteral("AutoPopupMenu"), false);
    host->control().ReadProperties(bag);
    if (design.orientation == Vertical) bar()->setGeometry(200, 0, 6, 400);
    else bar()->setGeometry(0, 200, 600, 6);
    host->form().show();
    Settle();
    // A mover bar lays out at no poll; the host asks once, as after loading a form.
    host->Call(dispid::Refresh);
    Settle();
  }
  QWidget* bar() { return host->widget(); }
  QVariant Get(automation::DispId id) { return host->Get(id); }
  void Let(automation::DispId id, const QVariant& value) {
    host->Let(id, value);
    Settle();
  }
};

// Laid out as a horizontal bar across the form, or as a vertical one down it, with
// both panels beside it.
void ExpectHorizontal(Split& s) {
  EXPECT_EQ(s.bar()->size(), QSize(600, 6));
  EXPECT_TRUE(s.first->isVisible());
  EXPECT_TRUE(s.second->isVisible());
  EXPECT_EQ(s.first->geometry(), QRect(0, 0, 600, s.bar()->y()));
  EXPECT_EQ(s.second->y(), s.bar()->y() + 6);
}

void ExpectVertical(Split& s) {
  EXPECT_EQ(s.bar()->size(), QSize(6, 400));
  EXPECT_TRUE(s.first->isVisible());
  EXPECT_TRUE(s.second->isVisible());
  EXPECT_EQ(s.first->geometry(), QRect(0, 0, s.bar()->x(), 400));
  EXPECT_EQ(s.second->x(), s.bar()->x() + 6);
}

// ---- orientation: only a change between vertical and horizontal turns the bar ----

struct TurnRow {
  std::int32_t from;
  std::int32_t to;
  bool turns;
};

TEST(HostedTrellan, OrientationTurnsOnlyBetweenVerticalAndHorizontal) {
  const TurnRow rows[] = {
      {1, 0, false}, {1, 3, false}, {0, 1, false}, {3, 0, false}, {2, 2, false},
      {1, 2, true},  {0, 2, true},  {3, 2, true},  {2, 1, true},  {2, 0, true}, {2, 3, true},
  };
  for (const TurnRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.from << " -> " << row.to);
    // A stored 0 reads as vertical, so a bar that is 0 starts as 1 and is set to 0.
    Split s({.orientation = row.from == 0 ? Horizontal : row.from});
    if (row.from == 0) s.Let(dispid::Orientation, 0);
    ASSERT_EQ(s.Get(dispid::Orientation).toInt(), row.from);
    const bool wasVertical = row.from == Vertical;
    if (wasVertical) ExpectVertical(s);
    else ExpectHorizontal(s);

    s.Let(dispid::Orientation, row.to);
    EXPECT_EQ(s.Get(dispid::Orientation).toInt(), row.to);  // kept as given
    const bool isVertical = row.to == Vertical;
    EXPECT_EQ(isVertical != wasVertical, row.turns);
    if (isVertical) ExpectVertical(s);
    else ExpectHorizontal(s);
    // The bar keeps its place along the axis it moves on.
    EXPECT_EQ(isVertical ? s.bar()->x() : s.bar()->y(), 200);
  }
}

// ---- the layout file ----

QString WriteSection(const QTemporaryDir& dir, const QString& body) {
  const QString path = dir.filePath(QStringLiteral("layout.ini"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(("[fwTest_ucTrellan]\r\n" + body + "\r\n").toUtf8());
  return path;
}

// Restores a section; the error number, 0 when none.
int Restore(Split& s, const QString& path) {
  try {
    s.host->Call(dispid::RestoreFromFile, {path});
  } catch (const automation::AutomationError& error) {
    return error.number();
  }
  Settle();
  return 0;
}

// What the bar saves of itself now, key by key.
struct Saved {
  int orientation;
  int position;
  int hidden1;
  int hidden2;
};
Saved SaveNow(Split& s, const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("saved.ini"));
  QFile::remove(path);
  s.host->Call(dispid::SaveToFile, {path, QStringLiteral("Now")});
  QSettings ini(path, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("Now"));
  return {ini.value("Orientation").toInt(), ini.value("Position").toInt(), ini.value("Hidden1").toInt(),
          ini.value("Hidden2").toInt()};
}

struct FileRow {
  const char* body;
  int error;     // 6 overflow, or 0
  int barLeft;   // where the bar stands after
  int position;  // what it saves as its position (its place, or where it returns to)
  int hidden1;
  int hidden2;
};

TEST(HostedTrellan, LayoutFileNumbersOutOfRangeAreRefusedWithOverflow) {
  const FileRow rows[] = {
      {"Position=99999999999", 6, 200, 200, 0, 0},
      {"Position=1e12", 6, 200, 200, 0, 0},
      {"Position=-1e12", 6, 200, 200, 0, 0},
      {"Position=1e308", 6, 200, 200, 0, 0},
      {"Orientation=1e10", 6, 200, 200, 0, 0},
      {"Orientation=1e10\r\nPosition=300", 6, 200, 200, 0, 0},
      {"Position=300\r\nHidden1=1e308", 6, 200, 200, 0, 0},
      {"Position=&HFFFFFFFFF", 6, 200, 200, 0, 0},
      // The last pixel whose twips fit in 32 bits (past the far limit, which hides the
      // second panel), and the first that does not.
      {"Position=143165576", 0, 594, 200, 0, 1},
      {"Position=143165577", 6, 200, 200, 0, 0},
      {"Position=300abc", 0, 300, 300, 0, 0},
      {"Position=abc", 0, 200, 200, 0, 0},  // no number: the current place
      {"Position=150\r\nOrientation=2.4", 0, 150, 150, 0, 0},
      // Before the near edge: the first panel is hidden, the regular way.
      {"Position=-10", 0, 0, 200, 1, 0},
      {"Position=-10\r\nHidden1=1", 0, 0, 200, 1, 0},
  };
  for (const FileRow& row : rows) {
    SCOPED_TRACE(row.body);
    QTemporaryDir dir;
    Split s({.orientation = Vertical});
    ASSERT_EQ(Restore(s, WriteSection(dir, QStringLiteral("Position=200"))), 0);
    ASSERT_EQ(s.bar()->x(), 200);

    EXPECT_EQ(Restore(s, WriteSection(dir, QString::fromLatin1(row.body))), row.error);
    Settle();
    EXPECT_EQ(s.bar()->x(), row.barLeft);
    EXPECT_EQ(s.Get(dispid::Orientation).toInt(), Vertical);
    const Saved saved = SaveNow(s, dir);
    EXPECT_EQ(saved.position, row.position);
    EXPECT_EQ(saved.hidden1, row.hidden1);
    EXPECT_EQ(saved.hidden2, row.hidden2);
    EXPECT_EQ(s.first->isVisible(), row.hidden1 == 0);
    EXPECT_EQ(s.second->isVisible(), row.hidden2 == 0);
  }
}

// A panel that another bar hid leaves a container without size: a place far out, its
// twips still 32-bit, is laid out with the bar's thickness added and no overflow.
struct FarRow {
  const char* label;
  std::int32_t orientation;
  QSize frame;
  const char* body;
  int barAt;  // along the bar's axis, after the restore
  int hidden1;
};

TEST(HostedTrellan, FarPositionsInAContainerWithoutSizeAreLaidOutWithoutOverflow) {
  const FarRow rows[] = {
      {"horizontal, far", Horizontal, {600, 0}, "Position=143165576", 143165576, 0},
      {"vertical, far", Vertical, {0, 400}, "Position=143165576", 143165576, 0},
      {"horizontal, near the end", Horizontal, {600, 0}, "Position=143165570", 143165570, 0},
      // Before the near edge there is still a limit: the first panel is hidden.
      {"horizontal, far before", Horizontal, {600, 0}, "Position=-143165576", 0, 1},
  };
  for (const FarRow& row : rows) {
    SCOPED_TRACE(row.label);
    QTemporaryDir dir;
    Split s({.orientation = row.orientation, .frame = row.frame});
    const bool vertical = row.orientation == Vertical;
    auto along = [vertical](const QWidget* w) { return vertical ? w->x() : w->y(); };
    auto length = [vertical](const QWidget* w) { return vertical ? w->width() : w->height(); };
    ASSERT_EQ(along(s.bar()), 200);

    EXPECT_EQ(Restore(s, WriteSection(dir, QString::fromLatin1(row.body))), 0);
    Settle();
    EXPECT_EQ(along(s.bar()), row.barAt);
    EXPECT_EQ(along(s.first), 0);
    // The second panel lies beyond the bar, never before its container.
    EXPECT_GE(along(s.second), along(s.bar()));
    EXPECT_FALSE(s.second->isVisible());
    const Saved saved = SaveNow(s, dir);
    EXPECT_EQ(saved.position, row.hidden1 != 0 ? 200 : row.barAt);
    EXPECT_EQ(saved.hidden1, row.hidden1);
    EXPECT_EQ(saved.hidden2, 0);

    // The panel is shown again: the bar comes back inside it, at the far limit.
    s.frame->resize(600, 400);
    Settle();
    if (row.hidden1 != 0) continue;
    EXPECT_EQ(along(s.bar()) + 6, vertical ? 600 : 400);
    EXPECT_EQ(length(s.first), along(s.bar()));
    EXPECT_EQ(along(s.second), along(s.bar()) + 6);
  }
}

// ---- a stored position at a limit hides that panel, as a drag to it does ----

struct LimitRow {
  const char* body;
  int barLeft;
  int hidden;  // the panel hidden, 0 first, 1 second, -1 none
  int saved;   // the position saved: where the bar returns to
};

TEST(HostedTrellan, AStoredPositionAtALimitHidesThatPanelWithItsFlag) {
  const LimitRow rows[] = {
      {"Position=-10", 0, 0, 200},
      // 6 twips: the bar stands on pixel 0.
      {"Position=0.4", 0, 0, 200},
      {"Position=1", 1, -1, 1},
      {"Position=593", 593, -1, 593},
      {"Position=594", 594, 1, 200},
      {"Position=5000", 594, 1, 200},
  };
  for (const LimitRow& row : rows) {
    SCOPED_TRACE(row.body);
    QTemporaryDir dir;
    Split s({.orientation = Vertical});
    ASSERT_EQ(Restore(s, WriteSection(dir, QString::fromLatin1(row.body))), 0);
    EXPECT_EQ(s.bar()->x(), row.barLeft);
    const Saved saved = SaveNow(s, dir);
    EXPECT_EQ(saved.position, row.saved);
    EXPECT_EQ(saved.hidden1, row.hidden == 0 ? 1 : 0);
    EXPECT_EQ(saved.hidden2, row.hidden == 1 ? 1 : 0);
    EXPECT_EQ(s.first->isVisible(), row.hidden != 0);
    EXPECT_EQ(s.second->isVisible(), row.hidden != 1);
    if (row.hidden < 0) continue;

    // The popup menu offers to show the hidden panel, and showing it returns the bar.
    s.host->Call(dispid::PopupMenu, {0, 0});
    QMenu* menu = s.bar()->findChild<QMenu*>(QStringLiteral("Menu_Trellan"));
    ASSERT_NE(menu, nullptr);
    QAction* item = menu->actions().at(row.hidden);
    EXPECT_EQ(item->text(), row.hidden == 0 ? "Show &Left Panel" : "Show &Right Panel");
    menu->hide();
    item->trigger();
    Settle();
    EXPECT_EQ(s.bar()->x(), 200);
    ExpectVertical(s);
  }
}

TEST(HostedTrellan, LayoutFileOrientationZeroKeepsAHorizontalBar) {
  QTemporaryDir dir;
  Split s({.orientation = Horizontal});
  ASSERT_EQ(s.bar()->geometry(), QRect(0, 200, 600, 6));
  EXPECT_EQ(Restore(s, WriteSection(dir, QStringLiteral("Orientation=0"))), 0);
  EXPECT_EQ(s.Get(dispid::Orientation).toInt(), 0);
  EXPECT_EQ(s.bar()->geometry(), QRect(0, 200, 600, 6));
  ExpectHorizontal(s);
  EXPECT_EQ(SaveNow(s, dir).orientation, 0);
}

// The names a file holds swap the controls back only when it names a control.
struct SwapRow {
  const char* label;
  bool withFirst;
  bool withSecond;
  const char* body;
  const char* wantFirst;
  const char* wantSecond;
};

TEST(HostedTrellan, LayoutFileSwapsOnlyByTheNamesOfControls) {
  const SwapRow rows[] = {
      {"only the first, a file without controls", true, false, "Control1=(None)\r\nControl2=(None)",
       "pnlFirst", "(None)"},
      {"only the second, a file without controls", false, true, "Control1=(None)\r\nControl2=(None)",
       "(None)", "pnlSecond"},
      {"only the first, written after a swap", true, false, "Control1=(None)\r\nControl2=pnlFirst",
       "(None)", "pnlFirst"},
      {"both, written after a swap", true, true, "Control1=pnlSecond\r\nControl2=pnlFirst", "pnlSecond",
       "pnlFirst"},
      {"both, as they are", true, true, "Control1=pnlFirst\r\nControl2=pnlSecond", "pnlFirst",
       "pnlSecond"},
  };
  for (const SwapRow& row : rows) {
    SCOPED_TRACE(row.label);
    QTemporaryDir dir;
    Split s({.orientation = Vertical, .withSecond = row.withSecond, .withFirst = row.withFirst});
    ASSERT_EQ(Restore(s, WriteSection(dir, QString::fromLatin1(row.body))), 0);
    auto nameOf = [](const QVariant& control) {
      QObject* object = control.value<QObject*>();
      return object != nullptr ? object->objectName() : QStringLiteral("(None)");
    };
    EXPECT_EQ(nameOf(s.Get(dispid::FirstControl)), row.wantFirst);
    EXPECT_EQ(nameOf(s.Get(dispid::SecondControl)), row.wantSecond);
  }
}

TEST(HostedTrellan, ShowingAPanelHiddenByANegativePositionReturnsTheBar) {
  QTemporaryDir dir;
  Split s({.orientation = Vertical});
  ASSERT_EQ(Restore(s, WriteSection(dir, QStringLiteral("Position=-10"))), 0);
  ASSERT_FALSE(s.first->isVisible());
  // The host's popup menu item for the first panel now shows it again.
  s.host->Call(dispid::PopupMenu, {0, 0});
  QMenu* menu = s.bar()->findChild<QMenu*>(QStringLiteral("Menu_Trellan"));
  ASSERT_NE(menu, nullptr);
  QAction* first = menu->actions().at(0);
  EXPECT_EQ(first->text(), "Show &Left Panel");
  menu->hide();
  first->trigger();
  Settle();
  EXPECT_EQ(s.bar()->x(), 200);
  ExpectVertical(s);
}

// ---- a return place at or past a limit: the panel shows again, and stays shown ----

// An item of the bar's popup menu chosen, as a user chooses it.
void ChooseFromMenu(Split& s, int index, const QString& want) {
  s.host->Call(dispid::PopupMenu, {0, 0});
  QMenu* menu = s.bar()->findChild<QMenu*>(QStringLiteral("Menu_Trellan"));
  ASSERT_NE(menu, nullptr);
  QAction* item = menu->actions().at(index);
  EXPECT_EQ(item->text(), want);
  menu->hide();
  item->trigger();
  Settle();
}

struct ReturnRow {
  const char* label;
  std::int32_t orientation;
  int barBefore;  // where the host put the bar before the restore
  const char* body;
  int hidden;  // the panel the file hides
  int back;    // where the bar returns when that panel is shown
};

TEST(HostedTrellan, AStoredReturnPlaceAtOrPastALimitGetsAPlaceInsideTheLimits) {
  // A 600 x 400 form: a vertical bar stands between 0 and 594, a horizontal one between
  // 0 and 394. A place inside is kept; one at or past a limit gives way to where the bar
  // stood, or, when that is at a limit too, to the middle.
  const ReturnRow rows[] = {
      {"vertical, left hidden, 700 from a wider form", Vertical, 200, "Hidden1=1\r\nPosition=700", 0,
       200},
      {"vertical, right hidden, 700", Vertical, 200, "Hidden2=1\r\nPosition=700", 1, 200},
      {"vertical, left hidden, at the far limit", Vertical, 200, "Hidden1=1\r\nPosition=594", 0, 200},
      {"vertical, right hidden, at the near limit", Vertical, 200, "Hidden2=1\r\nPosition=0.4", 1, 200},
      {"vertical, left hidden, before the near edge", Vertical, 200, "Hidden1=1\r\nPosition=-10", 0,
       200},
      {"vertical, left hidden, inside", Vertical, 200, "Hidden1=1\r\nPosition=593", 0, 593},
      {"vertical, right hidden, inside", Vertical, 200, "Hidden2=1\r\nPosition=1", 1, 1},
      {"horizontal, top hidden, 500 from a taller form", Horizontal, 200, "Hidden1=1\r\nPosition=500", 0,
       200},
      {"horizontal, bottom hidden, at the far limit", Horizontal, 200, "Hidden2=1\r\nPosition=394", 1,
       200},
      {"horizontal, top hidden, before the near edge", Horizontal, 200, "Hidden1=1\r\nPosition=-3", 0,
       200},
      {"horizontal, bottom hidden, inside", Horizontal, 200, "Hidden2=1\r\nPosition=393", 1, 393},
      {"vertical, the bar itself at the far limit", Vertical, 594, "Hidden1=1\r\nPosition=700", 0, 297},
      {"horizontal, the bar itself at the near limit", Horizontal, 0, "Hidden2=1\r\nPosition=-3", 1,
       197},
  };
  for (const ReturnRow& row : rows) {
    SCOPED_TRACE(row.label);
    QTemporaryDir dir;
    Split s({.orientation = row.orientation});
    const bool vertical = row.orientation == Vertical;
    auto along = [vertical](const QWidget* w) { return vertical ? w->x() : w->y(); };
    auto expectBoth = [&] {
      if (vertical) ExpectVertical(s);
      else ExpectHorizontal(s);
    };
    if (row.barBefore != 200) {
      s.bar()->move(vertical ? QPoint(row.barBefore, 0) : QPoint(0, row.barBefore));
      Settle();
      ASSERT_EQ(along(s.bar()), row.barBefore);
    }
    const QString side[2] = {
        vertical ? QStringLiteral("&Left Panel") : QStringLiteral("&Top Panel"),
        vertical ? QStringLiteral("&Right Panel") : QStringLiteral("&Bottom Panel")};
    const int other = 1 - row.hidden;

    ASSERT_EQ(Restore(s, WriteSection(dir, QString::fromLatin1(row.body))), 0);
    const Saved saved = SaveNow(s, dir);
    EXPECT_EQ(saved.hidden1, row.hidden == 0 ? 1 : 0);
    EXPECT_EQ(saved.hidden2, row.hidden == 1 ? 1 : 0);
    EXPECT_EQ(saved.position, row.back) << "the place the bar returns to";
    EXPECT_EQ(s.first->isVisible(), row.hidden != 0);
    EXPECT_EQ(s.second->isVisible(), row.hidden != 1);

    // Shown again: the bar returns, and both panels are there, neither without its flag.
    ChooseFromMenu(s, row.hidden, QStringLiteral("Show ") + side[row.hidden]);
    EXPECT_EQ(along(s.bar()), row.back);
    expectBoth();
    const Saved shown = SaveNow(s, dir);
    EXPECT_EQ(shown.hidden1 + shown.hidden2, 0);
    EXPECT_EQ(shown.position, row.back);
    // The other panel hidden and shown again comes back too.
    ChooseFromMenu(s, other, QStringLiteral("Hide ") + side[other]);
    EXPECT_EQ((other == 0 ? s.first : s.second)->isVisible(), false);
    ChooseFromMenu(s, other, QStringLiteral("Show ") + side[other]);
    EXPECT_EQ(along(s.bar()), row.back);
    expectBoth();
  }
}

TEST(HostedTrellan, APanelTheHostsPlacingHidHidesAndShowsAgainFromTheMenu) {
  // The host puts the bar at the far limit by code: the second panel has no room left,
  // though its flag is not set. Hidden and shown from the menu, it comes back.
  Split s({.orientation = Vertical});
  s.bar()->move(594, 0);
  Settle();
  ASSERT_EQ(s.bar()->x(), 594);
  ASSERT_FALSE(s.second->isVisible());
  ChooseFromMenu(s, 1, QStringLiteral("Hide &Right Panel"));
  ChooseFromMenu(s, 1, QStringLiteral("Show &Right Panel"));
  EXPECT_EQ(s.bar()->x(), 297);  // the middle: the place it left was at the limit
  ExpectVertical(s);
}

// ---- keyboard: Alt and the arrows ----

struct AltRow {
  std::int32_t orientation;
  Qt::Key key;
  QPoint barAfter;
};

TEST(HostedTrellan, AltArrowsMoveTheBarAlongTheAxisItIsLaidOutOn) {
  const AltRow rows[] = {
      {1, Qt::Key_Down, {0, 201}}, {1, Qt::Key_Up, {0, 199}},   {0, Qt::Key_Down, {0, 201}},
      {0, Qt::Key_Up, {0, 199}},   {3, Qt::Key_Down, {0, 201}}, {3, Qt::Key_Up, {0, 199}},
      {0, Qt::Key_Left, {0, 200}}, {3, Qt::Key_Right, {0, 200}}, {2, Qt::Key_Down, {200, 0}},
      {2, Qt::Key_Up, {200, 0}},   {2, Qt::Key_Right, {201, 0}}, {2, Qt::Key_Left, {199, 0}},
  };
  for (const AltRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.orientation << " key " << row.key);
    Split s({.orientation = row.orientation == Vertical ? Vertical : Horizontal, .moveable = false});
    if (row.orientation != Horizontal && row.orientation != Vertical) s.Let(dispid::Orientation, row.orientation);
    QTest::keyClick(s.bar(), row.key, Qt::AltModifier);
    EXPECT_EQ(s.bar()->pos(), row.barAfter);
    QTest::keyRelease(s.bar(), Qt::Key_Alt);
    Settle();
    if (row.orientation == Vertical) ExpectVertical(s);
    else ExpectHorizontal(s);
  }
}

// ---- mouse: the release, and what makes a click ----

struct ReleaseRow {
  const char* name;
  bool moveable;
  Qt::MouseButton button;
  bool follows;
};

TEST(HostedTrellan, ALeftReleaseLaysOutWhatTheHostMoved) {
  // A mover bar is laid out at a release, not at its polls: so what a release does
  // shows.
  const ReleaseRow rows[] = {
      {"not moveable, left", false, Qt::LeftButton, true},
      {"moveable, left", true, Qt::LeftButton, true},
      {"not moveable, right", false, Qt::RightButton, false},
      {"not moveable, middle", false, Qt::MiddleButton, false},
  };
  for (const ReleaseRow& row : rows) {
    SCOPED_TRACE(row.name);
    Split s({.orientation = Vertical, .moveable = row.moveable, .style = MoverStyle, .withSecond = false});
    ASSERT_EQ(s.first->width(), 200);
    s.bar()->move(250, 0);  // the host moves the bar by code
    Settle();
    ASSERT_EQ(s.first->width(), 200);
    QTest::mouseClick(s.bar(), row.button, {}, QPoint(3, 50));
    Settle();
    EXPECT_EQ(s.first->width(), row.follows ? 250 : 200);
  }
}

struct ClickRow {
  const char* name;
  std::function<void(QWidget*)> input;
  int clicks;
  int doubleClicks;
};

std::vector<ClickRow> ClickRows() {
  return {
      {"left click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 50)); }, 1, 0},
      {"right click", [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton, {}, QPoint(3, 50)); }, 0, 0},
      {"middle click", [](QWidget* w) { QTest::mouseClick(w, Qt::MiddleButton, {}, QPoint(3, 50)); }, 0, 0},
      {"left press, release outside",
       [](QWidget* w) {
         QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 50));
         QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(w->width() + 40, 50));
       },
       0, 0},
      {"double click",
       [](QWidget* w) {
         // A double click as Qt delivers it: press, release, double click, release.
         QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 50));
         QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(3, 50));
         QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 50));
       },
       1, 1},
  };
}

TEST(HostedTrellan, ClickIsALeftPressAndReleaseOnTheBar) {
  for (const ClickRow& row : ClickRows()) {
    SCOPED_TRACE(row.name);
    Split s({.orientation = Vertical, .moveable = false});
    s.host->events.clear();
    row.input(s.bar());
    EXPECT_EQ(s.host->Count(eventid::Click), row.clicks);
    EXPECT_EQ(s.host->Count(eventid::DblClick), row.doubleClicks);
  }
}

// ---- names of guided controls ----

struct NameRow {
  const char* text;
  int index;  // the lblArr member found, -1 for the plain panel, -2 for none
};

TEST(HostedTrellan, NamesReadTheIndexByTheLeadingNumberRule) {
  const NameRow rows[] = {
      {"lblArr(2)", 2},      {"lblArr(2abc)", 2},   {"LBLARR( 2 )", 2},
      {"lblArr(1.5)", 2},    {"lblArr(2.5)", 2},    {"lblArr(&H1)", 1},
      {"lblArr(1e0)", 1},    {"lblArr(abc)", 0},    {"lblArr", 0},
      {"lblArr()", 0},       {"lblArr(7)", -2},     {"lblArr(99999999999999999999)", -2},
      {"lblArr(-1)", -2},    {"pnlFirst", -1},      {"(2)", -2},
  };
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.text);
    LibraryHost host(kClassId, QStringLiteral("ucTrellan"));
    std::vector<QFrame*> members;
    for (int i = 0; i < 3; ++i) {
      auto* member = new QFrame(&host.form());
      member->setObjectName(QStringLiteral("lblArr"));
      member->setProperty("Index", i);
      members.push_back(member);
    }
    auto* plain = new QFrame(&host.form());
    plain->setObjectName(QStringLiteral("pnlFirst"));
    host.control().InitProperties();
    host.Let(dispid::FirstControl, QString::fromLatin1(row.text));
    QObject* found = host.Get(dispid::FirstControl).value<QObject*>();
    QObject* want = row.index >= 0 ? members.at(static_cast<std::size_t>(row.index))
                    : row.index == -1 ? plain
                                      : nullptr;
    EXPECT_EQ(found, want);
  }
}

// ---- read-only members ----

TEST(HostedTrellan, VersionAndControls) {
  Split s({});
  EXPECT_EQ(s.Get(dispid::Version).toString(), "1.00");
  QStringList names;
  for (QObject* part : s.Get(dispid::Controls).value<QObjectList>()) names << part->objectName();
  EXPECT_EQ(names, (QStringList{"Menu_Trellan", "MenuFirst", "MenuSecond", "MenuSeparator", "MenuSwap",
                                "MenuOrientation"}));
}

}  // namespace
}  // namespace morvane::trellan
