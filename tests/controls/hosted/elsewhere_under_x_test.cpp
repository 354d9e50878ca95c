// A host installed away from the control library and its help topics: this program
// lies in a folder of its own (bin/elsewhere, which holds no Trellan.topics), and the
// library is installed into a folder of the test's own. The host knows the library only
// by its folder: controls and pages are made by class id. Keys go through a real X
// server, as a user gives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>
#include <vector>

#include "controls/trellan/trellan_typelib.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/automation/class_registry.h"
#include "platform/widgets/automation/control_site.h"
#include "platform/widgets/automation/property_sheet.h"
#include "tests/support/x_input.h"

namespace morvane::trellan {
namespace {

using automation::AutomationError;
using automation::Control;
using automation::PropertySheet;
using testing::XInput;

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

// A key tapped through the server, once the application has had its release.
bool Tap(const QString& key) {
  KeyReleases releases;
  return XInput::Key(key) && XInput::WaitUntil([&] { return releases.count >= 1; });
}

// libTrellan.so installed into a folder of its own, without its topics, and a registry
// that finds it there.
struct Installed {
  QTemporaryDir folder;
  automation::MemoryClassStore store;
  std::unique_ptr<automation::ClassRegistry> registry;
  bool ok = false;

  Installed() {
    ok = QFile::copy(QStringLiteral(MORVANE_BINARY_DIR "/bin/libTrellan.so"),
                     folder.filePath(QStringLiteral("libTrellan.so")));
    registry = std::make_unique<automation::ClassRegistry>(store, QStringList{folder.path()});
  }
};

Installed& Library() {
  static Installed installed;
  return installed;
}

// Two splitters on a form, each with a site; the first has the focus.
struct TwoBars {
  automation::ControlSite siteA{QStringLiteral("ucTrellan")};
  automation::ControlSite siteB{QStringLiteral("ucOther")};
  QWidget form;
  Control* a = nullptr;
  Control* b = nullptr;

  TwoBars() {
    form.setObjectName(QStringLiteral("fwTest"));
    form.resize(600, 400);
    siteA.setContainer(&form);
    siteB.setContainer(&form);
    for (const char* name : {"tvCoord", "lblLast"}) {
      auto* sibling = new QFrame(&form);
      sibling->setObjectName(QLatin1String(name));
    }
    a = Make(siteA);
    b = Make(siteB);
    a->widget()->setGeometry(200, 0, 6, 400);
    b->widget()->setGeometry(400, 0, 6, 400);
    form.show();
  }
  Control* Make(automation::ControlSite& site) {
    Control* bar = Library().registry->create(QString::fromLatin1(kClassId), &form);
    bar->widget()->setObjectName(site.name());
    bar->setSite(&site);
    bar->InitProperties();
    return bar;
  }
  // The first bar has the focus, through the server.
  bool FocusBar() {
    if (!XInput::Focus(&form)) return false;
    a->widget()->setFocus();
    return XInput::WaitUntil([&] { return a->widget()->hasFocus(); });
  }
};

// The error box a sheet shows over itself, when it is up.
QMessageBox* ErrorBoxOver(const PropertySheet* sheet) {
  if (sheet == nullptr) return nullptr;
  for (QMessageBox* box : sheet->findChildren<QMessageBox*>(QStringLiteral("ErrorBox"))) {
    if (box->isVisible()) return box;
  }
  return nullptr;
}

// Error 53's text for this host: the library's folder, then the program's.
QString NotFoundText() {
  return QStringLiteral("Cannot find the help file \"Trellan.topics\". Looked for \"%1\", then \"%2\".")
      .arg(Library().folder.filePath(QStringLiteral("Trellan.topics")),
           QCoreApplication::applicationDirPath() + QStringLiteral("/Trellan.topics"));
}

TEST(ElsewhereUnderX, TheHostsFolderHoldsNoTopicsAndTheLibraryComesFromItsOwn) {
  ASSERT_TRUE(Library().ok);
  EXPECT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/Trellan.topics"));
  EXPECT_EQ(Library().registry->LibraryOfClass(QString::fromLatin1(kClassId)), std::nullopt)
      << "found by its folder, not registered";
}

TEST(ElsewhereUnderX, F1WithoutTopicsNamesEveryPlaceLookedInInOrder) {
  ASSERT_TRUE(Library().ok);
  std::vector<AutomationError> reported;
  const automation::ScopedErrorHandler host([&](const AutomationError& e) { reported.push_back(e); });
  TwoBars bars;
  ASSERT_TRUE(bars.FocusBar());
  ASSERT_TRUE(Tap(QStringLiteral("F1")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return !reported.empty(); }));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].number(), 53);
  EXPECT_EQ(reported[0].description(), NotFoundText());
}

// ---- sheets closed in any order: errors go over a shown sheet, or to the host ----

struct SheetRow {
  const char* label;
  // Each letter in turn: a/b gives sheet A/B the focus; A/B gives it the focus and
  // presses Escape on it.
  const char* steps;
  bool deleteA;  // the host deletes sheet A after the steps
  char errorTo;  // 'a' or 'b': shown over that sheet; 'h': the host's own handler
};

TEST(ElsewhereUnderX, AClosedSheetsErrorHandlerIsNeverPutBack) {
  const SheetRow rows[] = {
      // The host's handler was lost (A's put back by B) and, with A deleted, crashed.
      {"Escape on A, then on B; A deleted", "AB", true, 'h'},
      {"Escape on A, then on B", "AB", false, 'h'},
      {"Escape on B, then on A; A deleted", "BA", true, 'h'},
      {"Escape on A; A deleted", "A", true, 'b'},
      {"Escape on A", "A", false, 'b'},
      {"Escape on B", "B", false, 'a'},
      {"both up, B on top", "ab", false, 'b'},
      {"both up, A on top", "ba", false, 'a'},
  };
  ASSERT_TRUE(Library().ok);
  for (const SheetRow& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<AutomationError> reported;
    const automation::ScopedErrorHandler host([&](const AutomationError& e) { reported.push_back(e); });
    TwoBars bars;
    // Both modeless, as a host shows the pages of two controls side by side.
    auto sheetA = std::make_unique<PropertySheet>(*Library().registry, QList<Control*>{bars.a});
    auto sheetB = std::make_unique<PropertySheet>(*Library().registry, QList<Control*>{bars.b});
    sheetA->setWindowTitle(QStringLiteral("Sheet A"));
    sheetB->setWindowTitle(QStringLiteral("Sheet B"));
    sheetA->move(700, 40);
    sheetB->move(700, 460);
    sheetA->show();
    sheetB->show();
    for (const char* step = row.steps; *step != '\0'; ++step) {
      PropertySheet* sheet = (*step == 'a' || *step == 'A') ? sheetA.get() : sheetB.get();
      ASSERT_TRUE(XInput::Focus(sheet)) << *step;
      if (*step == 'A' || *step == 'B') {
        // The release goes to no window of ours: the sheet has gone at the press.
        ASSERT_TRUE(XInput::Key(QStringLiteral("Escape"))) << *step;
        ASSERT_TRUE(XInput::WaitUntil([&] { return !sheet->isVisible(); })) << *step;
      }
    }
    if (row.deleteA) sheetA.reset();

    // F1 over the bar, with no topics anywhere: error 53 reported.
    ASSERT_TRUE(bars.FocusBar());
    ASSERT_TRUE(Tap(QStringLiteral("F1")));
    PropertySheet* over = row.errorTo == 'a'   ? sheetA.get()
                          : row.errorTo == 'b' ? sheetB.get()
                                               : nullptr;
    if (over == nullptr) {
      ASSERT_TRUE(XInput::WaitUntil([&] { return !reported.empty(); }));
      EXPECT_EQ(reported.size(), 1u);
      EXPECT_EQ(reported[0].number(), 53);
      EXPECT_EQ(reported[0].description(), NotFoundText());
      EXPECT_EQ(ErrorBoxOver(sheetA.get()), nullptr);
      EXPECT_EQ(ErrorBoxOver(sheetB.get()), nullptr);
    } else {
      ASSERT_TRUE(XInput::WaitUntil([&] { return ErrorBoxOver(over) != nullptr; }));
      EXPECT_TRUE(over->isVisible());
      EXPECT_EQ(ErrorBoxOver(over)->text(), QStringLiteral("Error 53: ") + NotFoundText());
      EXPECT_TRUE(reported.empty());
      PropertySheet* otherSheet = over == sheetA.get() ? sheetB.get() : sheetA.get();
      EXPECT_EQ(ErrorBoxOver(otherSheet), nullptr);
      ErrorBoxOver(over)->close();
    }

    // With every sheet closed the host's own handler is in place again.
    if (sheetA) sheetA->hide();
    if (sheetB) sheetB->hide();
    reported.clear();
    automation::ReportError(AutomationError(automation::kErrInvalidPropertyValue));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].number(), automation::kErrInvalidPropertyValue);
    sheetB.reset();
    sheetA.reset();
    reported.clear();
    automation::ReportError(AutomationError(automation::kErrInvalidPropertyValue));
    EXPECT_EQ(reported.size(), 1u);
  }
}

}  // namespace
}  // namespace morvane::trellan
