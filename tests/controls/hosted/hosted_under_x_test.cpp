// The splitter from libTrellan.so under a real X server, with keys and the mouse
// through the server, as a user gives them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/trellan/trellan_typelib.h"
#include "controls/vitrane/vitrane_typelib.h"
#include "platform/widgets/automation/class_registry.h"
#include "platform/widgets/automation/control_site.h"
#include "platform/widgets/automation/property_sheet.h"
#include "tests/controls/hosted/library_host.h"
#include "tests/support/x_input.h"
#include "tests/support/x_server.h"

namespace morvane {
namespace {

// The screen as the server shows it, kept in $MORVANE_SCREENSHOTS when that is set.
void SaveScreen(const QString& name) {
  const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
  if (!folder.isEmpty()) {
    EXPECT_TRUE(testing::XInput::GrabScreen(folder + QLatin1Char('/') + name));
  }
}

}  // namespace
}  // namespace morvane

namespace morvane::trellan {
namespace {

using testing::LibraryHost;
using testing::LibraryRegistry;
using testing::WindowManager;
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
    EXPECT_TRUE(HelpPopup()->text().contains(QLatin1String(row.want)))
        << HelpPopup()->text().toStdString();
    HelpPopup()->close();
  }
}

// ---- the Controls page, in its sheet, with the keys a user presses ----

// Counts the key releases the server delivers to this process's windows.
class KeyReleases : public QObject {
 public:
  KeyReleases() { qApp->installEventFilter(this); }
  ~KeyReleases() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease && qobject_cast<QWindow*>(watched) != nullptr &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      ++count;
    }
    return false;
  }
};

// A key tapped through the server, once the application has had its release: on a
// loaded machine the events may come later than the sending ends. The window that has
// the focus keeps it.
bool Tap(const QString& key) {
  KeyReleases releases;
  return XInput::Key(key) && XInput::WaitUntil([&] { return releases.count >= 1; });
}

// A splitter's sheet, shown and focused, over a form whose siblings are listed as
// (None), tvCoord, ucScopel, lblGuided [guided by ucOther], lblLast.
struct SheetUnderX {
  std::unique_ptr<LibraryHost> host;
  automation::Control* other = nullptr;
  std::unique_ptr<automation::PropertySheet> sheet;

  SheetUnderX() {
    host = std::make_unique<LibraryHost>(kClassId, QStringLiteral("ucTrellan"));
    for (const char* name : {"tvCoord", "ucScopel", "lblGuided", "lblLast"}) {
      auto* sibling = new QFrame(&host->form());
      sibling->setObjectName(QLatin1String(name));
    }
    other = LibraryRegistry().create(QString::fromLatin1(kClassId), &host->form());
    other->widget()->setObjectName(QStringLiteral("ucOther"));
    other->InitProperties();
    other->put(dispid::FirstControl, QStringLiteral("lblGuided"));
    host->control().InitProperties();
    sheet = std::make_unique<automation::PropertySheet>(LibraryRegistry(),
                                                        QList<automation::Control*>{&host->control()});
    sheet->show();
    focused = XInput::Focus(sheet.get());
    XInput::Settle(100);
  }
  bool focused = false;
  QComboBox* List(int slot) const {
    return sheet->findChild<QComboBox*>(QStringLiteral("cbControl%1").arg(slot));
  }
  // The list gets the focus as a click on it would give it, without opening it.
  void FocusList(int slot) {
    List(slot)->setFocus();
    XInput::Settle(50);
  }
  QMessageBox* ErrorBox() const {
    auto* box = sheet->findChild<QMessageBox*>(QStringLiteral("ErrorBox"));
    return box != nullptr && box->isVisible() ? box : nullptr;
  }
};

struct WalkRow {
  const char* label;
  const char* firstList;  // chosen in the first list before; null: left at (None)
  int slot;
  std::vector<std::pair<const char*, const char*>> steps;  // key, the entry shown after it
};

TEST(HostedPagesUnderX, ArrowKeysStepOverEntriesThatCannotBeChosen) {
  const WalkRow rows[] = {
      {"the first list, down and up",
       nullptr,
       0,
       {{"Down", "tvCoord"},
        {"Down", "ucScopel"},
        {"Down", "lblLast"},  // over the guided entry
        {"Down", "lblLast"},  // the end: it stays
        {"Up", "ucScopel"},
        {"Up", "tvCoord"},
        {"Up", "(None)"},
        {"Up", "(None)"}}},
      {"the second list beside tvCoord",
       "tvCoord",
       1,
       {{"Down", "ucScopel"},  // over the first list's control
        {"Down", "lblLast"},
        {"Down", "lblLast"},
        {"Up", "ucScopel"},
        {"Up", "(None)"},
        {"End", "lblLast"},
        {"Home", "(None)"},
        {"Next", "ucScopel"}}},
      {"the second list beside lblLast",
       "lblLast",
       1,
       {{"End", "ucScopel"},  // back over both refused entries at the end
        {"Next", "ucScopel"},
        {"Prior", "tvCoord"},
        {"Home", "(None)"}}},
  };
  for (const WalkRow& row : rows) {
    SCOPED_TRACE(row.label);
    SheetUnderX x;
    ASSERT_TRUE(x.focused);
    ASSERT_EQ(x.List(0)->count(), 5);
    ASSERT_EQ(x.List(0)->itemText(3), "lblGuided [guided by ucOther]");
    if (row.firstList != nullptr)
      x.List(0)->setCurrentIndex(x.List(0)->findText(QLatin1String(row.firstList)));
    x.FocusList(row.slot);
    ASSERT_TRUE(x.List(row.slot)->hasFocus());
    for (const auto& [key, want] : row.steps) {
      ASSERT_TRUE(Tap(QLatin1String(key)));
      EXPECT_EQ(x.List(row.slot)->currentText(), want) << key;
      EXPECT_FALSE(x.List(row.slot)->view()->isVisible()) << "the list stays closed";
    }
  }
}

TEST(HostedPagesUnderX, AControlsRefusalAtOkIsShownOverTheSheet) {
  WindowManager manager;
  ASSERT_TRUE(manager.Running());
  SheetUnderX x;
  x.FocusList(0);
  ASSERT_TRUE(x.focused);
  ASSERT_TRUE(Tap(QStringLiteral("End")));
  ASSERT_EQ(x.List(0)->currentText(), "lblLast");
  ASSERT_TRUE(x.sheet->applyButton()->isEnabled());
  // Meanwhile another bar takes the control.
  x.other->put(dispid::SecondControl, QStringLiteral("lblLast"));

  ASSERT_TRUE(XInput::Key(QStringLiteral("Return")));
  ASSERT_TRUE(
      XInput::WaitUntil([&] { return x.ErrorBox() != nullptr && x.ErrorBox()->isActiveWindow(); }));
  EXPECT_EQ(x.ErrorBox()->text(),
            "Error 380: 'lblLast' is already guided by another Trellan 'ucOther'.");
  SaveScreen(QStringLiteral("sheet_refusal.png"));
  // The sheet stays open with its change, and nothing reached the control.
  EXPECT_TRUE(x.sheet->isVisible());
  EXPECT_TRUE(x.sheet->applyButton()->isEnabled());
  EXPECT_EQ(x.List(0)->currentText(), "lblLast");
  EXPECT_EQ(x.host->Get(dispid::FirstControl).value<QObject*>(), nullptr);

  // Return on the box closes it, and the sheet is as it was.
  ASSERT_TRUE(XInput::Key(QStringLiteral("Return")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return x.ErrorBox() == nullptr; }));
  EXPECT_TRUE(x.sheet->isVisible());
  EXPECT_TRUE(x.sheet->applyButton()->isEnabled());
}

struct MnemonicRow {
  const char* key;
  bool alt;      // held with Alt
  bool open;     // the sheet stays open
  bool applied;  // the choice reached the control
};

TEST(HostedPagesUnderX, AltAndTheButtonsLettersApplyCloseAndCancel) {
  // Cancel's letter is N: C is the colour page's Choose. Escape stays Cancel.
  const MnemonicRow rows[] = {{"a", true, true, true},
                              {"o", true, false, true},
                              {"n", true, false, false},
                              {"Escape", false, false, false}};
  for (const MnemonicRow& row : rows) {
    SCOPED_TRACE(row.key);
    SheetUnderX x;
    x.FocusList(0);
    ASSERT_TRUE(x.focused);
    ASSERT_TRUE(Tap(QStringLiteral("Down")));
    ASSERT_EQ(x.List(0)->currentText(), "tvCoord");
    if (row.alt) ASSERT_TRUE(XInput::Hold({QStringLiteral("alt")}, QLatin1String(row.key)));
    else ASSERT_TRUE(XInput::Key(QLatin1String(row.key)));
    // What the button does shows once the keys have arrived: the sheet closes, or the
    // choice is applied.
    auto applied = [&] { return x.host->Get(dispid::FirstControl).value<QObject*>() != nullptr; };
    EXPECT_TRUE(XInput::WaitUntil([&] { return row.open ? applied() : !x.sheet->isVisible(); }));
    EXPECT_EQ(x.sheet->isVisible(), row.open);
    QObject* first = x.host->Get(dispid::FirstControl).value<QObject*>();
    EXPECT_EQ(first != nullptr ? first->objectName() : QString(), row.applied ? "tvCoord" : "");
    if (row.open) {
      EXPECT_FALSE(x.sheet->applyButton()->isEnabled());
    }
  }
}

TEST(HostedPagesUnderX, AltCOnTheColorPageOpensItsColourDialogAndKeepsTheSheet) {
  // Controls page, Alt+F, Down; Color tab, Alt+C: the colour dialog, not Cancel.
  SheetUnderX x;
  ASSERT_TRUE(x.focused);
  ASSERT_TRUE(XInput::Hold({QStringLiteral("alt")}, QStringLiteral("f")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return x.List(0)->hasFocus(); }));
  ASSERT_TRUE(Tap(QStringLiteral("Down")));
  ASSERT_EQ(x.List(0)->currentText(), "tvCoord");
  ASSERT_EQ(x.sheet->tabs()->tabText(1), "Color");
  QTabBar* tabs = x.sheet->tabs()->tabBar();
  ASSERT_TRUE(XInput::ClickAt(tabs, tabs->tabRect(1).center()));
  ASSERT_TRUE(XInput::WaitUntil([&] { return x.sheet->tabs()->currentIndex() == 1; }));

  // The dialog runs a loop of its own: it is seen, and sent away, from inside it.
  QString dialogTitle;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QColorDialog*>(w);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      dialogTitle = dialog->windowTitle();
      dialog->reject();
    }
  });
  watch.start();
  ASSERT_TRUE(XInput::Hold({QStringLiteral("alt")}, QStringLiteral("c")));
  EXPECT_TRUE(XInput::WaitUntil([&] { return !dialogTitle.isEmpty(); }));
  watch.stop();
  EXPECT_EQ(dialogTitle, "Color");
  // The sheet is still up with the pending choice of the Controls page.
  EXPECT_TRUE(x.sheet->isVisible());
  EXPECT_TRUE(x.sheet->applyButton()->isEnabled());
  EXPECT_EQ(x.List(0)->currentText(), "tvCoord");
  EXPECT_EQ(x.host->Get(dispid::FirstControl).value<QObject*>(), nullptr);
}

struct LetterRow {
  const char* label;
  const char* firstList;  // chosen in the first list before; null: left at (None)
  int slot;
  std::vector<std::pair<const char*, const char*>> steps;  // key, the entry shown after it
};

TEST(HostedPagesUnderX, TypedLettersStepOverEntriesThatCannotBeChosen) {
  const LetterRow rows[] = {
      {"the first list",
       nullptr,
       0,
       {{"l", "lblLast"},  // over lblGuided [guided by ucOther]
        {"l", "lblLast"},  // the only l that can be chosen
        {"t", "tvCoord"},
        {"u", "ucScopel"},
        {"l", "lblLast"},
        {"parenleft", "(None)"},
        {"x", "(None)"}}},  // no entry begins so: the list stays
      {"the second list beside lblLast",
       "lblLast",
       1,
       {{"l", "(None)"},  // both l entries are refused
        {"u", "ucScopel"},
        {"l", "ucScopel"},
        {"t", "tvCoord"}}},
  };
  for (const LetterRow& row : rows) {
    SCOPED_TRACE(row.label);
    SheetUnderX x;
    ASSERT_TRUE(x.focused);
    ASSERT_EQ(x.List(0)->itemText(3), "lblGuided [guided by ucOther]");
    if (row.firstList != nullptr)
      x.List(0)->setCurrentIndex(x.List(0)->findText(QLatin1String(row.firstList)));
    x.FocusList(row.slot);
    ASSERT_TRUE(x.List(row.slot)->hasFocus());
    for (const auto& [key, want] : row.steps) {
      // Letters typed in quick succession make one beginning; each step is a search of
      // its own.
      XInput::Settle(QApplication::keyboardInputInterval() + 100);
      ASSERT_TRUE(Tap(QLatin1String(key)));
      EXPECT_EQ(x.List(row.slot)->currentText(), want) << key;
      EXPECT_FALSE(x.List(row.slot)->view()->isVisible()) << "the list stays closed";
    }
  }
}

}  // namespace
}  // namespace morvane::trellan

namespace morvane::vitrane {
namespace {

using testing::LibraryHost;
using testing::WindowManager;
using testing::XInput;

constexpr QRgb kKey = 0xffff00ff;   // magenta: cut away
constexpr QRgb kRing = 0xff006000;  // the disc's edge
constexpr QRgb kDisc = 0xffffa000;

// A 240 x 240 disc with a ring on a magenta key.
QImage Disc() {
  QImage image(240, 240, QImage::Format_RGB32);
  image.fill(kKey);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgb(kRing));
  p.drawEllipse(0, 0, 240, 240);
  p.setBrush(QColor::fromRgb(kDisc));
  p.drawEllipse(20, 20, 200, 200);
  return image;
}

// The screen as the server shows it: what the user sees.
QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// A screen pixel far from every window: what shows where a window is cut away.
QRgb Behind(const QImage& screen) { return screen.pixel(screen.width() - 5, screen.height() - 5); }

// A pixel of the control's picture as the screen should show it.
struct Probe {
  const char* what;
  QPoint at;         // in the control
  QRgb want;         // ignored for a cut pixel
  bool cut = false;  // shows what lies behind the window
};

// The probes the screen does not show as wanted, with the colour it shows.
std::vector<std::string> Mismatches(const QImage& screen, QPoint origin,
                                    const std::vector<Probe>& probes) {
  std::vector<std::string> wrong;
  for (const Probe& probe : probes) {
    const QRgb shown = screen.pixel(origin + probe.at) & 0xffffffu;
    const QRgb want = (probe.cut ? Behind(screen) : probe.want) & 0xffffffu;
    if (shown != want) {
      wrong.push_back(std::string(probe.what) + ": " + QString::number(shown, 16).toStdString() +
                      " instead of " + QString::number(want, 16).toStdString());
    }
  }
  return wrong;
}

// Waits until the screen shows the probes as wanted (the window manager and the
// server follow the window's shape and paint in their own time); what it then still
// shows wrong.
std::vector<std::string> ScreenShows(const QWidget* control, const std::vector<Probe>& probes) {
  const QPoint origin = control->mapToGlobal(QPoint(0, 0));
  std::vector<std::string> wrong;
  XInput::WaitUntil([&] {
    wrong = Mismatches(Screen(), origin, probes);
    return wrong.empty();
  });
  return wrong;
}

struct FramedRow {
  const char* label;
  bool inFrame;  // in a sunken frame at (60, 40), else on the form itself
  QSize wantForm;
};

TEST(HostedVitraneUnderX, ATitledImageInAFrameKeepsItsWholePictureOnTheScreen) {
  const FramedRow rows[] = {{"on the form", false, {240, 240}}, {"in a frame", true, {300, 280}}};
  for (const FramedRow& row : rows) {
    SCOPED_TRACE(row.label);
    WindowManager manager;
    ASSERT_TRUE(manager.Running());
    LibraryHost host(kClassId, QStringLiteral("liImage"), QSize(500, 400));
    if (row.inFrame) {
      auto* frame = new QFrame(&host.form());
      frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      frame->setLineWidth(2);
      frame->setGeometry(60, 40, 300, 300);
      host.PutInto(frame);
    }
    host.control().InitProperties();
    host.Set(dispid::Picture, QVariant::fromValue(Disc()));
    host.form().show();
    ASSERT_TRUE(XInput::Focus(&host.form()));
    host.Let(dispid::Style, VitraneParentTitled);
    XInput::WaitUntil([&] { return host.form().size() == row.wantForm; });
    EXPECT_EQ(host.form().size(), row.wantForm);

    const std::vector<Probe> probes = {
        {"the ring's right end", {237, 120}, kRing}, {"the ring's bottom", {120, 237}, kRing},
        {"the ring's left end", {2, 120}, kRing},    {"the disc", {120, 120}, kDisc},
        {"a cut corner", {3, 3}, 0, true},           {"the far cut corner", {236, 236}, 0, true},
    };
    EXPECT_EQ(ScreenShows(host.widget(), probes), std::vector<std::string>{});
    SaveScreen(QStringLiteral("vitrane_titled_%1.png").arg(row.inFrame ? "frame" : "form"));
  }
}

struct MaskRow {
  const char* label;
  int maskSize;  // the mask picture's side; the picture's is 200
  QSize form;
};

TEST(HostedVitraneUnderX, AMaskPictureCutsTheFormWhereItCutsTheControl) {
  constexpr QRgb kOrange = 0xffff8000;
  const MaskRow rows[] = {
      {"a mask as large as the picture", 200, {300, 300}},
      // A mask picture twice the picture's size on a larger form: the form shows the
      // control's rectangle and no more, with no L of form beside and below it.
      {"a mask larger than the picture", 400, {450, 450}},
  };
  for (const MaskRow& row : rows) {
    SCOPED_TRACE(row.label);
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(kOrange);
    QImage mask(row.maskSize, row.maskSize, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter(&mask).fillRect(50, 50, 100, 100, QColor::fromRgb(kKey));

    LibraryHost host(kClassId, QStringLiteral("liImage"), row.form);
    host.form().setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    host.control().InitProperties();
    host.Set(dispid::Picture, QVariant::fromValue(picture));
    host.Set(dispid::MaskPicture, QVariant::fromValue(mask));
    host.Let(dispid::MaskColor, QVariant::fromValue<std::uint32_t>(0xFF00FFu));
    host.form().move(100, 100);
    host.form().show();
    ASSERT_TRUE(XInput::Focus(&host.form()));
    host.Let(dispid::Style, VitraneParentUntitled);
    ASSERT_EQ(host.Get(dispid::Style).toInt(), VitraneParentUntitled);
    ASSERT_EQ(host.widget()->size(), QSize(200, 200));

    const QRgb form = host.form().palette().color(QPalette::Window).rgb();
    ASSERT_NE(Behind(Screen()) & 0xffffffu, form & 0xffffffu);
    // Through the square the control cuts, and beside and below the control, what lies
    // behind the form, not the form.
    const std::vector<Probe> probes = {
        {"the picture", {20, 20}, kOrange},
        {"the picture's right", {197, 100}, kOrange},
        {"the picture's bottom", {100, 197}, kOrange},
        {"the middle of the square", {100, 100}, 0, true},
        {"the square's corner", {52, 52}, 0, true},
        {"right of the picture", {240, 100}, 0, true},
        {"below the picture", {100, 240}, 0, true},
        {"right of and below the picture", {240, 240}, 0, true},
    };
    EXPECT_EQ(ScreenShows(host.widget(), probes), std::vector<std::string>{});
    SaveScreen(QStringLiteral("vitrane_mask_picture_%1.png").arg(row.maskSize));
  }
}

}  // namespace
}  // namespace morvane::vitrane
