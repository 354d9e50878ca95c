/*
 * Tests a spin box control built from a text box and a scroll bar that runs inverted, hosted on a
 * form and driven the way a host drives it: typed text, keys, mouse clicks, drops, dispatch calls
 * (put, get, putRef, call), property bags and the class registry. Most tests build a fresh Hosted
 * fixture, call Forget so that only their own actions are counted, act, and then compare the text,
 * the bar position, the recorded events and the list of announced property names. Tables of cases
 * carry the clamping, rounding and range rules, and each case runs on its own fixture. Error
 * handlers and registered classes are process-wide, so the tests that install them also remove or
 * re-register them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "controls/kit/control_kit.h"
#include "platform/widgets/automation/control_events.h"
#include "controls/spinbox/spinbox.h"
#include "controls/spinbox/spinbox_typelib.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/automation/class_registry.h"
#include "platform/widgets/automation/handle_table.h"
#include "platform/widgets/automation/variant_args.h"
#include "tests/support/fake_services.h"
#include "tests/support/drop_events.h"
#include "tests/support/hosted_control.h"

namespace morvane::spinbox {
namespace {

using automation::AutomationError;
using automation::ControlSite;
using automation::FunctionSink;
using automation::PropertyBag;
using kit::TextWidthTwips;
using kit::VersionText;
using morvane::testing::SendDrop;

// A spin box on a host form, with its events and announcements recorded.
struct Hosted : testing::HostedControl<SpinBox> {
  // Set from the base's control(), which is built before this member, so the pointer is valid by
  // the time the constructor body runs.
  SpinBox* box = &control();

  // Min drops to the lowest Int16 first, so the Max written next never lies below a leftover Min.
  // Then the wanted Min is written. Forget drops the events and announcements these setup writes
  // raised.
  Hosted(std::int16_t min, std::int16_t max) : HostedControl(QStringLiteral("sbDigits")) {
    box->LetMin(-32768);
    box->LetMax(max);
    box->LetMin(min);
    Forget();
  }
  // Counts only recorded Change events; property announcements are kept apart in `changed`.
  int changes() const { return Count(eventid::Change); }
  // Reads the text box itself, so the rewritten text is checked rather than the stored Value.
  QString text() const { return box->textBox()->text(); }
};

// The table shows how typed text is read. Leading spaces and a sign are accepted, and trailing
// junk is dropped ("12abc" gives 12). A space after the sign, or no digits, reads as 0. Halves
// round to even (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), and an exponent is not read ("1e5"
// gives 1). Too many digits saturate to the nearer bound instead of wrapping. When Min > Max, as
// in 5..3, every input ends at Max.
TEST(SpinBox, TypedTextIsReadClampedAndRewritten) {
  // Four hundred digits, far past any integer type, show that the reading saturates.
  const QString huge = QString(400, QLatin1Char('9'));
  const struct {
    std::int16_t min, max;
    QString typed;
    QString after;
  } cases[] = {
      {1, 6, "", "1"},
      {-5, 5, "", "0"},
      {-5, 5, "abc", "0"},
      {1, 6, "  3", "3"},
      {1, 6, "+4", "4"},
      {-5, 5, "-3", "-3"},
      {-5, 5, " -3x", "-3"},
      {-5, 5, "- 3", "0"},
      {1, 6, "-5", "1"},
      {0, 100, "12abc", "12"},
      {0, 100, "1e5", "1"},
      {0, 100, "2.5", "2"},
      {0, 100, "3.5", "4"},
      {0, 100, ".5", "0"},
      {-5, 5, "-2.5", "-2"},
      {0, 100, "7.", "7"},
      {1, 6, "99999999999999999999", "6"},
      {1, 6, "-99999999999999999999", "1"},
      {1, 6, huge, "6"},
      {1, 6, "-" + huge, "1"},
      {-32768, 32767, "4294967296", "32767"},
      {5, 3, "4", "3"},
      {5, 3, "100", "3"},
      {5, 3, "-100", "3"},
  };
  for (const auto& c : cases) {
    // The trace is cut to 30 characters so the 400-digit case doesn't flood a failure message.
    SCOPED_TRACE(c.typed.left(30).toStdString() + " in " + std::to_string(c.min) + ".." +
                 std::to_string(c.max));
    Hosted h(c.min, c.max);
    h.box->textBox()->setText(QStringLiteral("x"));  // so that the typed text is a change
    h.box->textBox()->setText(c.typed);
    EXPECT_EQ(h.text(), c.after);
    EXPECT_EQ(h.box->Value(), c.after.toInt());
    // Position is min + max - value: in 1..6 a value of 4 puts the bar at 3.
    EXPECT_EQ(h.box->scrollBar()->value(), c.min + c.max - c.after.toInt()) << "the bar runs inverted";
  }
}

// Values written by put follow the same clamping and half-to-even rounding as typed text. The bar
// position is min + max - value, so in 5..3 the value 3 puts the bar at 5.
TEST(SpinBox, WrittenValuesAreClampedAndMoveTheBar) {
  const struct {
    std::int16_t min, max;
    QVariant written;
    QString text;
    int position;
  } cases[] = {
      {1, 6, 100, "6", 1},    {1, 6, -5, "1", 6}, {1, 6, 4, "4", 3},      {1, 6, 2.5, "2", 5},
      {1, 6, 1e12, "6", 1},  // any size of number is clamped, not an overflow
      {1, 6, -1e300, "1", 6}, {5, 3, 4, "3", 5},  {5, 3, -40000, "3", 5}, {5, 3, 40000, "3", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written.toString().toStdString());
    Hosted h(c.min, c.max);
    h.box->put(dispid::Value, c.written);
    EXPECT_EQ(h.text(), c.text);
    EXPECT_EQ(h.box->get(dispid::Value).toInt(), c.text.toInt());
    // Worked case: 100 written to 1..6 clamps to 6, and the bar sits at 1 + 6 - 6 = 1.
    EXPECT_EQ(h.box->scrollBar()->value(), c.position);
    EXPECT_EQ(h.box->get(dispid::Min).toInt(), c.min) << "Min > Max is kept as written";
    EXPECT_EQ(h.box->get(dispid::Max).toInt(), c.max);
  }
}

TEST(SpinBox, ChangeEventsFollowEachChangeOfTheText) {
  Hosted h(1, 6);
  h.box->LetValue(6);
  h.Forget();
  // Typing 7 after the 6 gives 67, rewritten to 6: the host sees two changes.
  h.box->textBox()->setCursorPosition(1);
  QTest::keyClick(h.box->textBox(), Qt::Key_7);
  EXPECT_EQ(h.text(), "6");
  // One Change for "67" and one for its rewrite to "6".
  EXPECT_EQ(h.changes(), 2);

  h.Forget();
  h.box->LetValue(6);  // unchanged
  EXPECT_EQ(h.changes(), 0);
  // Writing an equal value raises no Change event, yet it is still announced as "Value".
  EXPECT_EQ(h.changed, QStringList{"Value"}) << "a write announces, changed or not";
  h.box->LetValue(3);
  EXPECT_EQ(h.changes(), 1);

  // An edit that needs no correction is one change.
  Hosted wide(0, 100);
  wide.box->LetValue(1);
  wide.Forget();
  wide.box->textBox()->setCursorPosition(1);
  QTest::keyClick(wide.box->textBox(), Qt::Key_2);
  EXPECT_EQ(wide.text(), "12");
  EXPECT_EQ(wide.changes(), 1);
  EXPECT_EQ(wide.box->textBox()->cursorPosition(), 2) << "a canonical text is not rewritten";

  // Deleting the whole text of a 1..6 box leaves 1.
  h.box->textBox()->selectAll();
  // Deleting everything leaves an empty text, which reads as 0 and is clamped up to Min 1.
  QTest::keyClick(h.box->textBox(), Qt::Key_Delete);
  EXPECT_EQ(h.text(), "1");
}

// In the "Min above Max" case, the value 50 in 0..100 first moves to Min 200 and then clamps to
// Max 100, as in the 5..3 cases. The bar then sits at 100 + 200 - 100 = 200.
TEST(SpinBox, ARangeThatMovesTheValueRaisesOneChange) {
  // Min or Max written past the value moves it once: one new text, one Change, and the
  // bar at its inverted place. A range that keeps the value raises none.
  const struct {
    const char* what;
    bool setMin;
    std::int16_t bound;
    QString text;
    int changes;
    int position;
  } cases[] = {
      {"Min above the value", true, 70, "70", 1, 100 + 70 - 70},
      {"Min above Max", true, 200, "100", 1, 100 + 200 - 100},
      {"Max below the value", false, 30, "30", 1, 30 + 0 - 30},
      {"Max below Min", false, -20, "-20", 1, 0 - 20 + 20},
      {"Max that keeps the value", false, 90, "50", 0, 90 + 0 - 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh 0..100 box per case, with the value at 50, so each case moves from the same start.
    Hosted h(0, 100);
    h.box->LetValue(50);
    h.Forget();
    if (c.setMin) {
      h.box->LetMin(c.bound);
    } else {
      h.box->LetMax(c.bound);
    }
    EXPECT_EQ(h.text(), c.text);
    EXPECT_EQ(h.changes(), c.changes);
    EXPECT_EQ(h.box->scrollBar()->value(), c.position);
  }
}

TEST(SpinBox, AHostsErrorNeverUnwindsThroughQtsEventDispatch) {
  // Typing, the bar's arrows and Alt+Down reach the host as Change events and as the
  // Value announcement; a host whose handlers fail sees its errors reported, and the
  // control goes on with the corrected text.
  std::vector<int> reported;
  // The handler gathers error numbers that cannot be thrown back to a caller. It captures
  // `reported` by reference, so it is removed at the end before that vector goes out of scope.
  automation::SetErrorHandler([&](const AutomationError& e) { reported.push_back(e.number()); });
  Hosted h(1, 6);
  h.box->LetValue(3);
  // Both host paths fail: the announcement handler throws an AutomationError and the event sink
  // throws a plain std::runtime_error, so both kinds of exception are covered.
  h.site().setChangedHandler(
      [](const QString&) { throw AutomationError(automation::kErrInvalidPropertyValue); });
  FunctionSink failing(
      [](automation::DispId, QVariantList&) { throw std::runtime_error("host failed"); });
  h.box->events().advise(&failing);
  // Wherever the 9 lands next to the 3, the two-digit text exceeds 6 and is rewritten to 6.
  EXPECT_NO_THROW(QTest::keyClick(h.box->textBox(), Qt::Key_9));
  EXPECT_EQ(h.text(), "6");
  // Because the bar is inverted, adding a step to the bar lowers the value, here from 6 to 5.
  EXPECT_NO_THROW(h.box->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd));
  EXPECT_EQ(h.text(), "5");
  EXPECT_NO_THROW(QTest::keyClick(h.box->textBox(), Qt::Key_Down, Qt::AltModifier));
  EXPECT_EQ(h.text(), "6");
  EXPECT_FALSE(reported.empty());
  // A host's own write still hears of its failure.
  EXPECT_THROW(h.box->put(dispid::Value, 2), AutomationError);
  // Removes the handler so later tests don't report into the vector, which is gone by then.
  automation::SetErrorHandler({});
}

TEST(SpinBox, BarArrowsRaiseAndLowerTheValue) {
  Hosted h(1, 6);
  h.box->LetValue(3);
  h.Forget();
  // Subtracting a bar step raises the value (3 to 4), the inverse of the bar's own direction.
  h.box->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the upper arrow
  EXPECT_EQ(h.text(), "4");
  EXPECT_EQ(h.changes(), 1);
  h.box->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  h.box->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(h.text(), "2");
  // Ten steps from 2 stop at Max 6 instead of going past it.
  for (int i = 0; i < 10; ++i) h.box->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(h.text(), "6");
}

// Alt+Up subtracts SmallChange and Alt+Down adds it, then the result is clamped: 95 + 10 = 105
// ends at 100. The step still happens when Ctrl is also held. Up with no modifier, or Down with
// Shift, leaves the value as it was.
TEST(SpinBox, AltArrowsStepTheValueByTheSmallChange) {
  const struct {
    std::int16_t min, max, step;
    int start;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString after;
  } cases[] = {
      {1, 6, 1, 3, Qt::Key_Up, Qt::AltModifier, "2"},  // Alt+Up lowers, unlike the upper arrow
      {1, 6, 1, 3, Qt::Key_Down, Qt::AltModifier, "4"},
      {1, 6, 1, 1, Qt::Key_Up, Qt::AltModifier, "1"},  // Min - 1 is clamped back
      {1, 6, 1, 6, Qt::Key_Down, Qt::AltModifier, "6"},
      {0, 100, 10, 55, Qt::Key_Up, Qt::AltModifier, "45"},
      {0, 100, 10, 95, Qt::Key_Down, Qt::AltModifier, "100"},
      {1, 6, 1, 3, Qt::Key_Up, Qt::AltModifier | Qt::ControlModifier, "2"},
      {1, 6, 1, 3, Qt::Key_Up, Qt::NoModifier, "3"},
      {1, 6, 1, 3, Qt::Key_Down, Qt::ShiftModifier, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.toStdString());
    Hosted h(c.min, c.max);
    h.box->LetSmallChange(c.step);
    h.box->LetValue(c.start);
    h.Forget();
    QTest::keyClick(h.box->textBox(), c.key, c.modifiers);
    EXPECT_EQ(h.text(), c.after);
    ASSERT_FALSE(h.events.empty());
    // The arrow's key-up is the last event recorded, after any modifier key-ups.
    EXPECT_EQ(h.events.back().id, eventid::KeyUp);
    // KeyDown of the arrow (after those of the modifier keys), with the key code and
    // the shift state.
    const auto down = std::find_if(h.events.rbegin(), h.events.rend(),
                                   [](const auto& e) { return e.id == eventid::KeyDown; });
    ASSERT_NE(down, h.events.rend());
    // Up and Down are reported to the host with distinct key codes.
    EXPECT_EQ(down->args.value(0).toInt(), c.key == Qt::Key_Up ? 38 : 40);
    // The second argument is the shift state that ShiftMask derives from the Qt modifiers.
    EXPECT_EQ(down->args.value(1).toInt(), automation::ShiftMask(c.modifiers));
  }
}

TEST(SpinBox, CtrlAWithOrWithoutShiftSelectsTheWholeText) {
  for (Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
    Hosted h(0, 1000);
    h.box->LetValue(123);
    h.box->textBox()->setCursorPosition(1);
    // With or without Shift, the A is not typed into the text, and the whole text of 3 characters
    // is selected.
    QTest::keyClick(h.box->textBox(), Qt::Key_A, modifiers);
    EXPECT_EQ(h.box->SelStart(), 0);
    EXPECT_EQ(h.box->SelLength(), 3);
    EXPECT_EQ(h.text(), "123");
  }
}

// Right-clicks the text box as the window system does: the press, then the menu request.
// Returns whether the text box's own menu opened.
bool RightClick(SpinBox& box, Qt::KeyboardModifiers modifiers) {
  QLineEdit* edit = box.textBox();
  bool opened = false;
  // Queued before the click. If a menu's own event loop runs, the timer fires inside it, records
  // whether the popup is a QMenu and closes it so that the send below returns. If no menu opens,
  // the timer fires during processEvents and finds no popup.
  QTimer::singleShot(0, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      opened = qobject_cast<QMenu*>(popup) != nullptr;
      popup->close();
    }
  });
  const QPoint at(3, 3);
  QTest::mousePress(edit, Qt::RightButton, modifiers, at);
  // QTest's press alone produces no menu request, so the request is sent directly between press
  // and release.
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at), modifiers);
  QApplication::sendEvent(edit, &request);
  QTest::mouseRelease(edit, Qt::RightButton, modifiers, at);
  QApplication::processEvents();
  return opened;
}

TEST(SpinBox, CustomMenuKeepsTheBuiltInMenuClosedOnAPlainRightClick) {
  const struct {
    bool customMenu;
    Qt::KeyboardModifiers modifiers;
    bool builtInMenu;
  } cases[] = {
      {true, Qt::NoModifier, false},
      {true, Qt::ShiftModifier, true},
      {false, Qt::NoModifier, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.customMenu << " " << c.modifiers.toInt());
    Hosted h(0, 1000);
    h.form().show();
    h.box->LetCustomMenu(c.customMenu);
    h.box->LetValue(456);
    // A selection made before the click, so a click that opens no built-in menu can be shown to
    // leave it alone.
    h.box->textBox()->setSelection(1, 2);
    h.Forget();
    EXPECT_EQ(RightClick(*h.box, c.modifiers), c.builtInMenu);
    if (!c.builtInMenu) {
      EXPECT_EQ(h.box->SelStart(), 1);
      EXPECT_EQ(h.box->SelLength(), 2);
    }
    const auto down = std::find_if(h.events.begin(), h.events.end(),
                                   [](const auto& e) { return e.id == eventid::MouseDown; });
    ASSERT_NE(down, h.events.end()) << "the host hears the click to show its own menu";
    // Button 2 for the right button; a left button is reported as 1.
    EXPECT_EQ(down->args.value(0).toInt(), 2);
    // Twips of the control: the text box lies 2 pixels below the control's top.
    EXPECT_FLOAT_EQ(down->args.value(2).toFloat(), 3 * 15.0f);
    // The y is the click's 3 pixels plus the 2-pixel offset, 5 × 15 = 75 twips.
    EXPECT_FLOAT_EQ(down->args.value(3).toFloat(), 5 * 15.0f);
  }
}

TEST(SpinBox, ManualDropModeReportsDropsAndLeavesTheText) {
  const struct {
    std::int32_t mode;
    bool reported;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Hosted h(0, 100);
    h.box->LetValue(12);
    // Mode 0 turns dropping off on the text box; mode 1 turns it on and reports drops to the host.
    h.box->LetOLEDropMode(c.mode);
    EXPECT_EQ(h.box->textBox()->acceptDrops(), c.mode != 0);
    h.Forget();
    QMimeData data;
    data.setText(QStringLiteral("99"));
    // The drop carries "99" at (4, 5) as a copy with Shift held; the text is still expected to
    // keep 12.
    SendDrop(h.box->textBox(), data, QPoint(4, 5), Qt::CopyAction, Qt::ShiftModifier);
    EXPECT_EQ(h.text(), "12") << "the host decides what a drop does";
    const auto dropped = std::find_if(h.events.begin(), h.events.end(),
                                      [](const auto& e) { return e.id == eventid::OLEDragDrop; });
    ASSERT_EQ(dropped != h.events.end(), c.reported);
    if (!c.reported) continue;
    // The drop's data as the hosting layer's data object, as every control hands it.
    const auto dataObject = dropped->args.value(0).value<automation::DataObject>();
    EXPECT_EQ(dataObject.GetData(automation::kFormatText).toString(), "99");
    EXPECT_EQ(dropped->args.value(1).toInt(), 1);  // copy
    EXPECT_EQ(dropped->args.value(2).toInt(), 1);  // left button
    EXPECT_EQ(dropped->args.value(3).toInt(), 1);  // Shift
    // The y is the drop's 5 pixels plus the text box's 2-pixel offset, so 7 × 15 = 105 twips.
    EXPECT_FLOAT_EQ(dropped->args.value(5).toFloat(), 7 * 15.0f);
    const auto over = std::find_if(h.events.begin(), h.events.end(),
                                   [](const auto& e) { return e.id == eventid::OLEDragOver; });
    ASSERT_NE(over, h.events.end());
    // The drag-over seen first carries state 0 in its seventh argument.
    EXPECT_EQ(over->args.value(6).toInt(), 0) << "entering";
  }
}

TEST(SpinBox, PropertyBagRoundTrip) {
  Hosted a(-10, 250);
  a.box->LetSmallChange(5);
  a.box->LetBackColor(0x00336699u);
  a.box->LetForeColor(0x80000012u);
  a.box->LetCustomMenu(true);
  a.box->LetMousePointer(3);
  a.box->LetOLEDropMode(1);
  auto font = std::make_shared<automation::FontObject>();
  font->size = 14;
  font->bold = true;
  a.box->SetFont(font);
  a.box->LetValue(-7);
  a.box->LetEnabled(false);
  PropertyBag written;
  a.box->WriteProperties(written);
  // The bag holds exactly these thirteen keys in alphabetical order, including MouseIcon and
  // OLEDragMode, which this test never set.
  EXPECT_EQ(written.keys(), (QStringList{"BackColor", "CustomMenu", "Enabled", "Font", "ForeColor",
                                         "Max", "Min", "MouseIcon", "MousePointer", "OLEDragMode",
                                         "OLEDropMode", "SmallChange", "Value"}));
  // Goes through serialized JSON text and back, so b reads what parsing the text yields, not the
  // in-memory bag.
  const auto stored =
      PropertyBag::fromJson(QJsonDocument::fromJson(QJsonDocument(written.toJson()).toJson()).array());
  ASSERT_TRUE(stored.has_value());

  Hosted b(0, 100);
  // b started as 0..100; the bag replaces its range with -10..250, and its value with -7.
  b.box->ReadProperties(*stored);
  EXPECT_EQ(b.box->Min(), -10);
  EXPECT_EQ(b.box->Max(), 250);
  EXPECT_EQ(b.box->SmallChange(), 5);
  EXPECT_EQ(b.box->BackColor(), 0x00336699u);
  EXPECT_EQ(b.box->ForeColor(), 0x80000012u);
  EXPECT_TRUE(b.box->CustomMenu());
  EXPECT_EQ(b.box->MousePointer(), 3);
  EXPECT_EQ(b.box->OLEDropMode(), 1);
  EXPECT_EQ(*b.box->Font(), *font);
  EXPECT_NE(b.box->Font(), font) << "the stored font is a font of its own";
  EXPECT_FALSE(b.box->Enabled());
  EXPECT_EQ(b.text(), "-7");
  EXPECT_EQ(b.changes(), 1) << "the stored text reaches the host as a change";
  EXPECT_TRUE(b.changed.isEmpty()) << "reading the design announces no change of it: "
                                   << b.changed.join(QLatin1Char(',')).toStdString();
  PropertyBag again;
  b.box->WriteProperties(again);
  // Writing after reading gives back the same bag, so reading and writing keep every stored
  // property.
  EXPECT_EQ(again, written);
}

TEST(SpinBox, PropertyBagGapsAndBrokenKeys) {
  // Without "Value" the text is empty, which the change handler turns into the clamped 0.
  for (const auto& [min, max, text] : {std::tuple{1, 6, "1"}, std::tuple{-3, 3, "0"}}) {
    Hosted h(0, 100);
    h.box->LetValue(50);
    PropertyBag bag;
    bag.write("Min", min);
    bag.write("Max", max);
    h.box->ReadProperties(bag);
    EXPECT_EQ(h.text(), text);
    // Keys missing from the bag reset to defaults instead of keeping the fixture's earlier state.
    EXPECT_EQ(h.box->CustomMenu(), false);
    EXPECT_EQ(h.box->BackColor(), 0x80000005u);
    EXPECT_EQ(h.box->ForeColor(), 0x80000008u);
  }
  // A key that cannot be read or applied is skipped; the rest are read.
  const auto bag = PropertyBag::fromJson(QJsonDocument::fromJson(R"([["Max", "many"], ["Min", 2],
      ["MousePointer", 50], ["Font", {"type": "font"}], ["SmallChange", 3], ["Value", "4"]])")
                                             .array());
  ASSERT_TRUE(bag.has_value());
  // In that bag, "many" is no number, so Max stays 9. MousePointer 50 is refused, as in the
  // dispatch test, and a font entry with no fields is not applied. The Value "4", stored as a
  // string, is still read.
  Hosted h(0, 9);
  const auto fontBefore = h.box->Font();
  h.box->ReadProperties(*bag);
  EXPECT_EQ(h.box->Max(), 9);
  EXPECT_EQ(h.box->Min(), 2);
  EXPECT_EQ(h.box->MousePointer(), 0);
  EXPECT_EQ(h.box->Font(), fontBefore);
  EXPECT_EQ(h.box->SmallChange(), 3);
  EXPECT_EQ(h.text(), "4");
}

// The count of nines steps up at 32 and at 317, not at powers of ten. Any Max up to 31, even -5,
// gets one.
TEST(SpinBox, LayoutFitsTheDigitsOfMaxAndFollowsTheFont) {
  const struct {
    std::int16_t max;
    int nines;
  } cases[] = {{-5, 1}, {1, 1}, {10, 1}, {31, 1}, {32, 2}, {100, 2}, {316, 2}, {317, 3}, {32767, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    Hosted h(-10, c.max);
    h.form().show();
    // Asking for 1 × 1 shows the smallest layout the control allows.
    h.box->resize(1, 1);
    const int nine = TextWidthTwips(h.box->Font()->ToQFont(), "9");
    // Width in pixels is nines × twips of one 9 / 15, rounded. If a 9 measured 105 twips, two
    // nines would give 14 pixels.
    EXPECT_EQ(h.box->textBox()->width(), static_cast<int>(std::nearbyint(c.nines * nine / 15.0)));
    // A 2-pixel gap lies between the text box and the bar.
    EXPECT_EQ(h.box->scrollBar()->x(), h.box->textBox()->width() + 2);
    EXPECT_GE(h.box->width(), h.box->scrollBar()->x() + h.box->scrollBar()->width());
  }
  Hosted h(1, 6);
  h.form().show();
  h.box->resize(200, 5);
  const int height = h.box->height();
  EXPECT_EQ(h.box->width(), 200) << "a wider control keeps its width";
  // The text box is inset 2 pixels at top and bottom and ends 2 pixels before the bar.
  EXPECT_EQ(h.box->textBox()->geometry(), QRect(0, 2, h.box->scrollBar()->x() - 2, height - 4));
  // A copy of the font at twice the size: the height grows, the width set above is kept.
  auto big = std::make_shared<automation::FontObject>(*h.box->Font());
  big->size *= 2;
  h.box->SetFont(big);
  EXPECT_GT(h.box->height(), height);
  EXPECT_EQ(h.box->width(), 200);
}

TEST(SpinBox, AroundTheFieldAndArrowsTheFormShows) {
  struct Case {
    const char* what;
    QColor form;
    std::uint32_t backColor;
  };
  const Case cases[] = {
      {"grey form, default text colour", QColor(0xc0, 0xc0, 0xc0), 0x80000005u},
      {"dark form, a chosen text colour", QColor(0x20, 0x40, 0x60), 0x00336699u},
  };
  for (const Case& c : cases) {
    Hosted h(0, 10);
    QPalette palette = h.form().palette();
    palette.setColor(QPalette::Window, c.form);
    h.form().setPalette(palette);
    // Without auto fill the form would not paint its window colour, and the checks would compare
    // against nothing drawn.
    h.form().setAutoFillBackground(true);
    h.box->LetBackColor(c.backColor);
    h.form().resize(200, 60);
    h.box->move(10, 10);
    h.form().show();
    const QImage shot = h.form().grab().toImage();
    const QLineEdit* field = h.box->textBox();
    // The strip above the field, and the gap between the field and the arrows.
    const QPoint above = h.box->mapTo(&h.form(), QPoint(field->width() / 2, 0));
    // At x = field width + 1 the pixel falls in the 2-pixel gap; y = 0 lies above the field's
    // 2-pixel inset.
    const QPoint between = h.box->mapTo(&h.form(), QPoint(field->width() + 1, h.box->height() / 2));
    EXPECT_EQ(QColor(shot.pixel(above)), c.form) << c.what;
    EXPECT_EQ(QColor(shot.pixel(between)), c.form) << c.what;
  }
}

TEST(SpinBox, DispatchRangesAndErrors) {
  Hosted h(1, 6);
  const struct {
    automation::DispId id;
    QVariant value;
    int error;
  } cases[] = {
      {dispid::Max, 40000, automation::kErrOverflow},
      {dispid::MousePointer, 50, automation::kErrInvalidPropertyValue},
      {dispid::MousePointer, 70000, automation::kErrOverflow},
      {dispid::OLEDropMode, 3, automation::kErrInvalidPropertyValue},
      {dispid::Value, "abc", automation::kErrTypeMismatch},
      {dispid::hWnd, 1, automation::kErrNoSuchMember},
  };
  for (const auto& c : cases) {
    try {
      h.box->put(c.id, c.value);
      ADD_FAILURE() << c.id;
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), c.error) << c.id;
    }
  }
  // Names are matched without regard to case.
  EXPECT_EQ(h.box->idOfName(u"value"), dispid::Value);
  EXPECT_EQ(h.box->get(dispid::Version).toString(), " 1.05.0007");
  h.site().setToolTipText("digits");
  h.box->call(dispid::SetToolTipText);
  EXPECT_EQ(h.box->textBox()->toolTip(), "digits");
  h.box->call(dispid::SetToolTipText, {QStringLiteral("own")});
  EXPECT_EQ(h.box->textBox()->toolTip(), "own");
  EXPECT_GT(h.box->call(dispid::TextWidth, {QStringLiteral("99")}).toInt(),
            h.box->call(dispid::TextWidth, {QStringLiteral("9")}).toInt());
}

// ---- the standard members, as a host reaches them ----

struct StandardRow {
  const char* label;
  // Only dispatch calls are made here, so the announcements are those a host would cause.
  std::function<void(Hosted&)> act;  // through dispatch
  // The exact announcement list the act must cause, repeats included.
  QStringList announced;
  std::function<void(Hosted&)> check;
};

TEST(SpinBox, StandardMembersThroughDispatch) {
  const auto font = std::make_shared<automation::FontObject>();
  font->size = 14;
  font->bold = true;
  // Reads the Active colour group, the one the text box paints when the form has focus.
  const auto colorOf = [](Hosted& h, QPalette::ColorRole role) {
    return h.box->textBox()->palette().color(QPalette::Active, role);
  };
  const StandardRow rows[] = {
      {"BackColor is the text box's, announced at every write",
       [](Hosted& h) {
         h.box->put(dispid::BackColor, 0x00336699u);
         h.box->put(dispid::BackColor, 0x00336699u);
       },
       {"BackColor", "BackColor"},
       [&](Hosted& h) {
         EXPECT_EQ(h.box->get(dispid::BackColor).typeId(), QMetaType::UInt);
         EXPECT_EQ(h.box->get(dispid::BackColor).toUInt(), 0x00336699u);
         // The low byte of the written value becomes red: 0x00336699 shows as red 0x99, green 0x66
         // and blue 0x33.
         EXPECT_EQ(colorOf(h, QPalette::Base), QColor(0x99, 0x66, 0x33));
       }},
      {"ForeColor is the text box's, announced at every write",
       [](Hosted& h) {
         h.box->put(dispid::ForeColor, 0x00800000u);
         h.box->put(dispid::ForeColor, 0x00800000u);
       },
       {"ForeColor", "ForeColor"},
       [&](Hosted& h) {
         EXPECT_EQ(h.box->get(dispid::ForeColor).toUInt(), 0x00800000u);
         // The same byte order applies here: 0x00800000 shows as blue 0x80.
         EXPECT_EQ(colorOf(h, QPalette::Text), QColor(0, 0, 0x80));
       }},
      {"Enabled off disables the control and its parts",
       [](Hosted& h) { h.box->put(dispid::Enabled, false); },
       {"Enabled"},
       [](Hosted& h) {
         EXPECT_FALSE(h.box->get(dispid::Enabled).toBool());
         EXPECT_FALSE(h.box->textBox()->isEnabled());
         EXPECT_FALSE(h.box->scrollBar()->isEnabled());
       }},
      {"Font is the object set, shown by the text box, announced at every set",
       [&](Hosted& h) {
         h.box->putRef(dispid::Font, QVariant::fromValue(font));
         h.box->putRef(dispid::Font, QVariant::fromValue(font));
       },
       {"Font", "Font"},
       [&](Hosted& h) {
         EXPECT_EQ(automation::FontOf(h.box->get(dispid::Font)), font);
         EXPECT_EQ(h.box->textBox()->font().pointSizeF(), 14);
         EXPECT_TRUE(h.box->textBox()->font().bold());
       }},
      {"Font set to nothing is refused by 424 and keeps the font",
       [](Hosted& h) {
         const automation::FontRef before = h.box->Font();
         try {
           // A null FontRef is refused with kErrObjectRequired, and the font already set is kept.
           h.box->putRef(dispid::Font, QVariant::fromValue(automation::FontRef()));
           ADD_FAILURE() << "no error";
         } catch (const AutomationError& e) {
           EXPECT_EQ(e.number(), automation::kErrObjectRequired);
         }
         EXPECT_EQ(h.box->Font(), before);
       },
       {},
       [](Hosted&) {}},
      {"SetToolTipText sets the text box's, the host's text when none is given",
       [](Hosted& h) {
         h.site().setToolTipText("digits");
         h.box->call(dispid::SetToolTipText);
       },
       {},
       [](Hosted& h) {
         EXPECT_EQ(h.box->textBox()->toolTip(), "digits");
         h.box->call(dispid::SetToolTipText, {QStringLiteral("own")});
         EXPECT_EQ(h.box->textBox()->toolTip(), "own");
       }},
      {"TextHeight and TextWidth measure in the control's font",
       [&](Hosted& h) { h.box->putRef(dispid::Font, QVariant::fromValue(font)); },
       {"Font"},
       [&](Hosted& h) {
         // Two lines separated by CRLF, so both the height and the width of more than one line are
         // measured.
         const QString text = QStringLiteral("99\r\n9");
         EXPECT_EQ(h.box->call(dispid::TextHeight, {text}).toInt(),
                   kit::TextHeightTwips(font->ToQFont(), text));
         EXPECT_EQ(h.box->call(dispid::TextWidth, {text}).toInt(), TextWidthTwips(font->ToQFont(), text));
       }},
      {"hWnd names the control's widget",
       [](Hosted&) {},
       {},
       [](Hosted& h) {
         const QVariant wnd = h.box->get(dispid::hWnd);
         EXPECT_EQ(wnd.typeId(), QMetaType::Int);
         // The handle maps back, through the shared handle table, to the control itself.
         EXPECT_EQ(automation::HandleTable::ObjectOf(wnd.toInt()), h.box);
       }},
      {"hDC names a drawing surface of the control's own, the same at every read",
       [](Hosted&) {},
       {},
       [](Hosted& h) {
         const QVariant dc = h.box->get(dispid::hDC);
         EXPECT_EQ(dc.typeId(), QMetaType::Int);
         EXPECT_NE(dc.toInt(), 0);
         EXPECT_NE(dc.toInt(), h.box->get(dispid::hWnd).toInt());
         EXPECT_EQ(automation::HandleTable::ObjectOf(dc.toInt()), nullptr) << "a surface is no widget";
         EXPECT_NE(automation::HandleTable::AddressOf(dc.toInt()), nullptr);
         // Reading again gives the same handle, so the surface is created once and kept.
         EXPECT_EQ(h.box->get(dispid::hDC), dc);
       }},
  };
  for (const StandardRow& row : rows) {
    SCOPED_TRACE(row.label);
    // Each row gets a fresh fixture so fonts, colours and tool tips don't carry over between rows.
    Hosted h(1, 6);
    row.act(h);
    EXPECT_EQ(h.changed, row.announced);
    row.check(h);
  }
}

TEST(SpinBox, ItsHandlesFindNothingOnceItIsGone) {
  QWidget form;
  // Deleted by hand while the form still lives, so the handles are checked after the control alone
  // is gone.
  auto* box = new SpinBox(&form);
  const std::int32_t wnd = box->get(dispid::hWnd).toInt();
  const std::int32_t dc = box->get(dispid::hDC).toInt();
  ASSERT_NE(automation::HandleTable::AddressOf(dc), nullptr);
  // Destroying the control frees both handles from the handle table.
  delete box;
  EXPECT_EQ(automation::HandleTable::ObjectOf(wnd), nullptr);
  EXPECT_EQ(automation::HandleTable::AddressOf(dc), nullptr);
}

TEST(SpinBox, VersionAndAboutText) {
  const struct {
    int major, minor, revision;
    const char* text;
  } cases[] = {
      {1, 5, 0, " 1.05"}, {1, 5, 7, " 1.05.0007"}, {1, 5, 12, " 1.05.0012"}, {2, 10, 0, " 2.10"}};
  for (const auto& c : cases) {
    core::VersionRecord record;
    record.major = c.major;
    record.minor = c.minor;
    record.revision = c.revision;
    // A zero revision is left off. The minor has two digits and the revision has four, and a
    // leading space comes first.
    EXPECT_EQ(VersionText(record), c.text);
  }
  // Created before the call, so the message box is recorded in `services` instead of being shown.
  testing::FakeServices services;
  Hosted h(1, 6);
  h.box->call(dispid::AboutBox);
  ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
  EXPECT_EQ(services.messageBoxes.shown[0].text, "MorvaneTest\r\n\r\nVersion 1.05.0007");
  EXPECT_EQ(services.messageBoxes.shown[0].style, core::kMbIconInformation);
  EXPECT_EQ(services.messageBoxes.shown[0].title, "About...");
}

// ---- font sizes: the setter refuses what the stored design would refuse ----

struct FontSizeRow {
  double size;
  // Kept means a reloaded design keeps the size and the setter accepts it; the two must agree.
  bool kept;  // a reloaded design keeps it, and the setter takes it
};

// Whether a property bag holds a font through its stored form and back.
bool BagKeeps(const automation::FontRef& font) {
  PropertyBag bag;
  bag.write("Font", QVariant::fromValue(font));
  const auto stored =
      PropertyBag::fromJson(QJsonDocument::fromJson(QJsonDocument(bag.toJson()).toJson()).array());
  if (!stored) return false;
  try {
    return automation::FontOf(stored->read("Font")) != nullptr;
  } catch (const AutomationError&) {
    return false;
  }
}

// Sizes from 0.5 up to 2160 are accepted. NaN, zero, negatives, infinity and anything above 2160,
// even 2160.5, are refused, and then neither the font nor the announcements change.
TEST(SpinBox, FontSizesTheStoredDesignRefusesAreRefusedBy380) {
  const FontSizeRow rows[] = {
      {std::nan(""), false},
      {-5, false},
      {0, false},
      {5000, false},
      {1e6, false},
      {std::numeric_limits<double>::infinity(), false},
      {2160.5, false},
      {0.5, true},
      {8.25, true},
      {72, true},
      {2160, true},
  };
  // Registers the class so the registry below can make it by id.
  RegisterSpinBoxClass();
  automation::MemoryClassStore store;
  automation::ClassRegistry registry(store, {});
  for (const FontSizeRow& row : rows) {
    SCOPED_TRACE(row.size);
    // As a form makes it: by class id, on a site.
    QWidget form;
    ControlSite site(QStringLiteral("sbDigits"), &form);
    QStringList changed;
    site.setChangedHandler([&](const QString& property) { changed << property; });
    automation::Control* control = registry.create(QString::fromLatin1(kClassId), &form);
    control->setSite(&site);
    // InitProperties gives a new control its default font, which the refusal check compares
    // against.
    control->InitProperties();
    const automation::FontRef before = automation::FontOf(control->get(dispid::Font));
    ASSERT_NE(before, nullptr);
    // Setup announcements are dropped so only the putRef's are counted.
    changed.clear();

    auto font = std::make_shared<automation::FontObject>();
    font->size = row.size;
    ASSERT_EQ(BagKeeps(font), row.kept) << "the stored design's rule";
    int error = 0;
    try {
      control->putRef(dispid::Font, QVariant::fromValue(font));
    } catch (const AutomationError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, row.kept ? 0 : automation::kErrInvalidPropertyValue);
    if (!row.kept) {
      EXPECT_EQ(automation::FontOf(control->get(dispid::Font)), before) << "the font stays";
      EXPECT_TRUE(changed.isEmpty());
      continue;
    }
    EXPECT_EQ(automation::FontOf(control->get(dispid::Font)), font);
    EXPECT_EQ(changed, QStringList{"Font"});
    // Written and read back, the font is the one set.
    PropertyBag written;
    control->WriteProperties(written);
    const auto stored =
        PropertyBag::fromJson(QJsonDocument::fromJson(QJsonDocument(written.toJson()).toJson()).array());
    ASSERT_TRUE(stored.has_value());
    // A second control reads the stored design with no site and no InitProperties, so its font
    // comes from the bag alone.
    automation::Control* again = registry.create(QString::fromLatin1(kClassId), &form);
    again->ReadProperties(*stored);
    // An exact match: a size such as 8.25 survives the JSON text unchanged.
    EXPECT_EQ(automation::FontOf(again->get(dispid::Font))->size, row.size);
  }
}

TEST(SpinBox, FormsCreateItByClassIdOrProgId) {
  RegisterSpinBoxClass();
  automation::MemoryClassStore store;
  automation::ClassRegistry registry(store, {});
  QWidget form;
  for (const char* name :
       {kProgId, kClassId, "{72e7eb02-2278-4c35-b4ee-10f659070c5d}", "morvane.spinbox"}) {
    automation::Control* control = registry.create(name, &form);
    ASSERT_NE(dynamic_cast<SpinBox*>(control), nullptr) << name;
    EXPECT_EQ(control->widget()->parentWidget(), &form);
  }
  // A name nothing is registered under throws instead of returning null.
  EXPECT_THROW(registry.create("Morvane.NoSuchBox", &form), AutomationError);
}

}  // namespace
}  // namespace morvane::spinbox
