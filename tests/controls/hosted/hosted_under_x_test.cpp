// The splitter from libTrellan.so under a real X server, with keys and the mouse
// through the server, as a user gives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

#include "controls/trellan/trellan_typelib.h"
#include "platform/widgets/automation/class_registry.h"
#include "platform/widgets/automation/control_site.h"
#include "tests/controls/hosted/library_host.h"
#include "tests/support/x_input.h"

namespace morvane::trellan {
namespace {

using testing::LibraryHost;
using testing::XInput;

// A bar at 200 px between two panels of a 600 x 400 form, shown and focused.
struct BarUnderX {
  std::unique_ptr<LibraryHost> host;
  QFrame* first = nullptr;

  BarUnderX(std::int32_t orientation, bool moveable, std::int32_t style) {
    host = std::make_unique<LibraryHost>(kClassId, QStringLiteral("ucTrellan"));
    first = new QFrame(&host->form());
    first->setObjectName(QStringLiteral("pnlFirst"));
    automation::PropertyBag bag;
    bag.write(QStringLiteral("FirstControl"), QStringLiteral("pnlFirst"));
    // A stored 0 reads as vertical: such a bar is stored as 1 and set to 0.
    bag.write(QStringLiteral("Orientation"), orientation == 0 ? Horizontal : orientation);
    bag.write(QStringLiteral("Moveable"), moveable);
    bag.write(QStringLiteral("Style"), style);
    bag.write(QStringLiteral("AutoPopupMenu"), false);
    host->control().ReadProperties(bag);
    if (orientation == Vertical) bar()->setGeometry(200, 0, 6, 400);
    else bar()->setGeometry(0, 200, 600, 6);
    host->form().show();
    XInput::Focus(&host->form());
    host->Call(dispid::Refresh);
    if (orientation == 0) host->Let(dispid::Orientation, 0);
    bar()->setFocus();
    XInput::Settle(100);
  }
  QWidget* bar() { return host->widget(); }
};

struct AltRow {
  std::int32_t orientation;
  const char* key;
  QPoint barAfter;
  QSize firstAfter;
};

TEST(HostedTrellanUnderX, AltAndAnArrowMoveTheBarAsItIsLaidOut) {
  const AltRow rows[] = {
      {0, "Down", {0, 201}, {600, 201}}, {3, "Down", {0, 201}, {600, 201}},
      {1, "Up", {0, 199}, {600, 199}},   {2, "Down", {200, 0}, {200, 400}},
      {2, "Right", {201, 0}, {201, 400}},
  };
  for (const AltRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.orientation << " Alt+" << row.key);
    BarUnderX x(row.orientation, false, SplitterStyle);
    ASSERT_TRUE(x.bar()->hasFocus());
    ASSERT_TRUE(XInput::Hold({QStringLiteral("alt")}, QString::fromLatin1(row.key)));
    EXPECT_EQ(x.bar()->pos(), row.barAfter);
    EXPECT_EQ(x.first->size(), row.firstAfter);
  }
}

TEST(HostedTrellanUnderX, ALeftClickOnABarThatDoesNotDragLaysItOut) {
  // A mover bar is laid out at a release and not at its polls.
  BarUnderX x(Vertical, false, MoverStyle);
  ASSERT_EQ(x.first->width(), 200);
  x.bar()->move(250, 0);  // the host moves the bar by code
  XInput::Settle(100);
  ASSERT_EQ(x.first->width(), 200);
  x.host->events.clear();
  ASSERT_TRUE(XInput::ClickAt(x.bar(), QPoint(3, 50), 3));  // right: nothing
  EXPECT_EQ(x.first->width(), 200);
  EXPECT_EQ(x.host->Count(eventid::Click), 0);
  ASSERT_TRUE(XInput::ClickAt(x.bar(), QPoint(3, 50), 1));
  EXPECT_EQ(x.first->width(), 250);
  EXPECT_EQ(x.host->Count(eventid::Click), 1);
}

// ---- F1: the control's own help topics ----

// The popup a help request shows: a top-level label of the help viewer's.
QLabel* HelpPopup() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("helpPopup") && w->isVisible()) return qobject_cast<QLabel*>(w);
  }
  return nullptr;
}

struct HelpRow {
  const char* label;
  const char* topicsBesideLibrary;  // null: none there
  const char* want;                 // a text of the topic shown
};

TEST(HostedTrellanUnderX, F1ShowsTheTopicBesideTheLibraryFirstThenBesideTheProgram) {
  const HelpRow rows[] = {
      {"beside the library", "#503 Installed with the library\r\n<p>Found beside libTrellan.so.</p>\r\n",
       "Found beside libTrellan.so."},
      // The program's folder holds the build's own topics.
      {"beside the program only", nullptr, "Trellan splitter bar"},
  };
  for (const HelpRow& row : rows) {
    SCOPED_TRACE(row.label);
    // A host that lives elsewhere than the library: the library is installed in a
    // folder of its own and found there.
    QTemporaryDir installed;
    const QString library = installed.filePath(QStringLiteral("libTrellan.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MORVANE_BINARY_DIR "/bin/libTrellan.so"), library));
    if (row.topicsBesideLibrary != nullptr) {
      QFile topics(installed.filePath(QStringLiteral("Trellan.topics")));
      ASSERT_TRUE(topics.open(QIODevice::WriteOnly));
      topics.write(row.topicsBesideLibrary);
    }
    automation::MemoryClassStore store;
    automation::ClassRegistry registry(store, {installed.path()});
    ASSERT_EQ(registry.LibraryOfClass(QString::fromLatin1(kClassId)), std::nullopt);

    automation::ControlSite site(QStringLiteral("ucTrellan"));  // outlives the form's controls
    QWidget form;
    form.setObjectName(QStringLiteral("fwTest"));
    form.resize(600, 400);
    site.setContainer(&form);
    automation::Control* bar = registry.create(QString::fromLatin1(kClassId), &form);
    bar->widget()->setObjectName(QStringLiteral("ucTrellan"));
    bar->setSite(&site);
    bar->InitProperties();
    bar->widget()->setGeometry(200, 0, 6, 400);
    form.show();
    ASSERT_TRUE(XInput::Focus(&form));
    bar->widget()->setFocus();
    XInput::Settle(100);
    ASSERT_TRUE(bar->widget()->hasFocus());

    ASSERT_TRUE(XInput::Key(QStringLiteral("F1")));
    ASSERT_TRUE(XInput::WaitUntil([] { return HelpPopup() != nullptr; }));
    EXPECT_TRUE(HelpPopup()->text().contains(QLatin1String(row.want))) << HelpPopup()->text().toStdString();
    HelpPopup()->close();
  }
}

}  // namespace
}  // namespace morvane::trellan
