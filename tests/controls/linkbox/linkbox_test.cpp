/*
 * Tests a link box control hosted on a shown form, driving it through its typed setters, through
 * dispatch ids, and through mouse and keyboard input. Each case then checks what the fake shell
 * opened, which events and property-change announcements the host recorded, and how the label
 * looks. Property bag cases serialise to JSON text and parse it back, so a stored design is
 * checked as it would reload. The font-size rows tie the setter's refusals to what that stored
 * form refuses. The last case draws the control beside a spin box and can save a screenshot.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "controls/kit/control_kit.h"
#include "controls/linkbox/linkbox.h"
#include "controls/spinbox/spinbox.h"
#include "controls/linkbox/linkbox_typelib.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/automation/class_registry.h"
#include "platform/widgets/automation/handle_table.h"
#include "tests/support/fake_services.h"
#include "tests/support/hosted_control.h"

namespace morvane::linkbox {
namespace {

using automation::AutomationError;
using automation::ControlSite;
using automation::FunctionSink;
using automation::PropertyBag;

// A link box on a shown host form, with a fake shell, its events and announcements.
struct Hosted : testing::HostedControl<LinkBox> {
  // Initialised in declaration order, so it is set before the constructor body runs and before
  // `other` is made.
  LinkBox* link = &control();
  // Parented to the form, which owns and deletes it; it lets the fixture start with focus away
  // from the link, since focus alone underlines the caption.
  QLineEdit* other = new QLineEdit(&form());  // somewhere for the focus to go
  testing::FakeServices services;

  // Order matters: properties are initialised before the form is shown, focus is parked in
  // `other`, and pending events are processed so show and focus changes land before `Forget()`
  // runs and any test begins.
  Hosted() : HostedControl(QStringLiteral("ltLink"), QSize(400, 200)) {
    other->move(0, 150);
    link->move(20, 30);
    link->InitProperties();
    form().show();
    other->setFocus();
    QApplication::processEvents();
    Forget();
  }
  // Moves the pointer over the label, each time to a new place (the window system
  // reports no move to the place the pointer already has).
  void Hover() {
    // The x offset cycles 2, 3, 4, 5, 6 and back to 2, so five hovers in a row each land on a new
    // place. Both the real cursor and a synthetic move are set, so any check of the real pointer
    // position agrees with the event.
    const QPoint at(2 + (hovers++ % 5), 2);
    QCursor::setPos(link->label()->mapToGlobal(at));
    QTest::mouseMove(link->label(), at);
  }
  int hovers = 0;
  // Moves only the real cursor and sends no event, so leaving the control is seen only by
  // something that polls the pointer, such as the hot-tracking timer.
  void MovePointer(QPoint global) { QCursor::setPos(global); }
};

TEST(LinkBox, AClickOpensTheChosenTargetThroughTheShell) {
  // Rows show which target opens. With CaptionIsPath true the caption opens, with false the path
  // opens, and an empty target opens nothing.
  const struct {
    bool captionIsPath;
    QString caption, path;
    QStringList opened;
  } cases[] = {
      {true, "", "/srv/manual.html", {}},
      {false, "https://example.org", "", {}},
      {true, "https://example.org/caption", "/srv/manual.html", {"https://example.org/caption"}},
      {false, "Manual", "/srv/manual.html", {"/srv/manual.html"}},
      {false, "Mail us", "mailto:help@example.org", {"mailto:help@example.org"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption.toStdString() + " / " + c.path.toStdString());
    Hosted h;
    h.link->LetCaption(c.caption);
    h.link->LetPath(c.path);
    h.link->LetCaptionIsPath(c.captionIsPath);
    // A fixed 120 by 20 size keeps the label under the click point at (3,3), even for an empty
    // caption that would auto-size to almost nothing.
    h.link->LetAutoSize(false);
    h.link->resize(120, 20);
    QTest::mouseClick(h.link->label(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(QStringList(h.services.shell.opened.begin(), h.services.shell.opened.end()), c.opened);
    EXPECT_EQ(h.Count(eventid::Click), 1) << "Click is raised whether or not a target opens";
    EXPECT_EQ(h.Count(eventid::MouseDown), 1);
    EXPECT_EQ(h.Count(eventid::MouseUp), 1);
    // The first MouseDown event; its arguments carry the button and the control-relative position.
    const auto down = std::find_if(h.events.begin(), h.events.end(),
                                   [](const auto& e) { return e.id == eventid::MouseDown; });
    ASSERT_NE(down, h.events.end());
    // Twips of the control, whose top left the label fills.
    EXPECT_EQ(down->args.value(0).toInt(), 1);
    EXPECT_FLOAT_EQ(down->args.value(2).toFloat(), 3 * 15.0f);
    EXPECT_FLOAT_EQ(down->args.value(3).toFloat(), 3 * 15.0f);
  }
}

TEST(LinkBox, KeysArePassedOnAndOpenNothing) {
  Hosted h;
  h.link->LetPath("/srv/manual.html");
  h.link->LetCaptionIsPath(false);
  h.link->setFocus();
  // Each of the three keys must yield exactly one KeyDown, KeyPress and KeyUp, and the shell must
  // open nothing.
  for (auto key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_A}) QTest::keyClick(h.link, key);
  EXPECT_TRUE(h.services.shell.opened.empty());
  EXPECT_EQ(h.Count(eventid::KeyDown), 3);
  EXPECT_EQ(h.Count(eventid::KeyPress), 3);
  EXPECT_EQ(h.Count(eventid::KeyUp), 3);
}

TEST(LinkBox, HoverUnderlinesUntilTheTimerFindsThePointerGone) {
  Hosted h;
  // A font object the host keeps a reference to; the checks below show hover underlining changes
  // the label but never this shared object.
  const auto hostFont = std::make_shared<automation::FontObject>();
  hostFont->size = 12;
  h.link->SetFont(hostFont);
  EXPECT_FALSE(h.link->Underlined());

  h.Hover();
  EXPECT_TRUE(h.link->Underlined());
  EXPECT_TRUE(h.link->hotTrackingTimer()->isActive());
  // The timer polls every 100 ms, so each 250 ms wait below spans at least two polls.
  EXPECT_EQ(h.link->hotTrackingTimer()->interval(), 100);
  EXPECT_FALSE(hostFont->underline) << "the host's font object is never underlined";
  EXPECT_EQ(h.Count(eventid::MouseMove), 1);

  // Resting on the right or bottom edge still counts as inside.
  const QPoint topLeft = h.link->mapToGlobal(QPoint(0, 0));
  // The pointer rests one pixel past the last column and row, and is still treated as inside. At
  // width+1 it is outside, so the timer stops and the underline goes.
  h.MovePointer(topLeft + QPoint(h.link->width(), h.link->height()));
  QTest::qWait(250);
  EXPECT_TRUE(h.link->Underlined());
  EXPECT_TRUE(h.link->hotTrackingTimer()->isActive());

  h.MovePointer(topLeft + QPoint(h.link->width() + 1, 0));
  QTest::qWait(250);
  EXPECT_FALSE(h.link->Underlined());
  EXPECT_FALSE(h.link->hotTrackingTimer()->isActive());
  EXPECT_FALSE(hostFont->underline);
  // Underlining never replaced the font object: the control still returns the host's own
  // reference.
  EXPECT_EQ(h.link->Font(), hostFont);
}

TEST(LinkBox, FocusUnderlinesAndHotTrackingOffUnderlinesNothing) {
  Hosted h;
  h.link->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(h.link->Underlined());
  h.other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(h.link->Underlined());

  // Turning hot tracking on while underlined removes the underline at once.
  h.Hover();
  ASSERT_TRUE(h.link->Underlined());
  // HotTracking is already true by default, so this write changes no value yet still drops the
  // underline at once.
  h.link->LetHotTracking(true);
  EXPECT_FALSE(h.link->Underlined());

  // With it off, neither the pointer nor the focus underlines, and a move stops the timer.
  h.Hover();
  // Writing false leaves both the timer and the current underline alone; the next pointer move is
  // what stops the timer.
  h.link->LetHotTracking(false);
  EXPECT_TRUE(h.link->hotTrackingTimer()->isActive());
  EXPECT_TRUE(h.link->Underlined()) << "writing false leaves the underline";
  h.Hover();
  EXPECT_FALSE(h.link->hotTrackingTimer()->isActive());
}

TEST(LinkBox, WithoutHotTrackingNothingUnderlines) {
  Hosted h;
  h.link->LetHotTracking(false);
  h.Hover();
  EXPECT_FALSE(h.link->Underlined());
  EXPECT_FALSE(h.link->hotTrackingTimer()->isActive());
  h.link->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(h.link->Underlined());
}

TEST(LinkBox, SettersAnnounceOnlyRealChanges) {
  Hosted h;
  // First writes set the values; the announcements they cause are cleared so only the repeated
  // writes are judged.
  h.link->LetCaption("Home");
  h.link->LetAlignment(Center);
  h.link->LetBackColor(0x00FFFFFFu);
  h.changed.clear();
  h.link->LetCaption("Home");
  h.link->LetAlignment(Center);
  h.link->LetBackColor(0x00FFFFFFu);
  h.link->SetFont(h.link->Font());
  EXPECT_TRUE(h.changed.isEmpty()) << h.changed.join(",").toStdString();
  // Unlike Caption, Alignment, BackColor and Font, these two announce even when the value written
  // is the one already held.
  h.link->LetAutoSize(h.link->AutoSize());
  h.link->LetForeColor(h.link->ForeColor());
  EXPECT_EQ(h.changed, (QStringList{"AutoSize", "ForeColor"}));
  // Alignment 3 is out of the accepted range and is refused with an automation error.
  EXPECT_THROW(h.link->put(dispid::Alignment, 3), automation::AutomationError);
  EXPECT_EQ(h.link->get(dispid::Version).toString(), " 1.05");
}

TEST(LinkBox, ReadingStoredPropertiesAnnouncesNothing) {
  Hosted h;
  PropertyBag bag;
  bag.write(QStringLiteral("Alignment"), Center);
  bag.write(QStringLiteral("BackColor"), 0x00EEEEEE);
  bag.write(QStringLiteral("Enabled"), false);
  bag.write(QStringLiteral("ForeColor"), 0x00800000);
  bag.write(QStringLiteral("Path"), QStringLiteral("/srv/manual.html"));
  // Loading a design sets the values without a single change announcement.
  h.link->ReadProperties(bag);
  EXPECT_TRUE(h.changed.isEmpty()) << h.changed.join(",").toStdString();
  EXPECT_EQ(h.link->Alignment(), Center);
  EXPECT_EQ(h.link->Path(), "/srv/manual.html");
  // Once read, a setter announces again.
  h.link->LetPath("/srv/other.html");
  EXPECT_EQ(h.changed, QStringList{"Path"});
}

TEST(LinkBox, AutoSizeFitsTheControlToTheCaption) {
  Hosted h;
  h.link->LetAutoSize(true);
  h.link->LetCaption("Short");
  const int shortWidth = h.link->width();
  h.link->LetCaption("A much longer caption than before");
  EXPECT_GT(h.link->width(), shortWidth);
  // With AutoSize on, the control takes exactly the label's size after each caption change.
  EXPECT_EQ(h.link->size(), h.link->label()->size());

  h.link->LetAutoSize(false);
  h.link->resize(300, 40);
  // With AutoSize off, the label fills the whole control, and a later caption change leaves the
  // control's size as set.
  EXPECT_EQ(h.link->label()->geometry(), QRect(0, 0, 300, 40));
  h.link->LetCaption("x");
  EXPECT_EQ(h.link->size(), QSize(300, 40));
}

TEST(LinkBox, PropertyBagRoundTripKeepsAStoredUnderline) {
  Hosted a;
  a.link->LetCaption("Manual");
  a.link->LetPath("/srv/manual.html");
  a.link->LetCaptionIsPath(false);
  a.link->LetAlignment(RightJustify);
  a.link->LetAutoSize(false);
  a.link->LetBackColor(0x00EEEEEEu);
  a.link->LetForeColor(0x00800000u);
  auto font = std::make_shared<automation::FontObject>();
  font->underline = true;
  font->italic = true;
  a.link->SetFont(font);
  // A hover is done before writing to show the transient hover underline is not what gets stored.
  a.Hover();  // the hover state is not stored
  PropertyBag written;
  a.link->WriteProperties(written);
  // Ten keys, in alphabetical order, with no key for hover state.
  EXPECT_EQ(written.keys(),
            (QStringList{"Alignment", "AutoSize", "BackColor", "Caption", "CaptionIsPath", "Enabled",
                         "Font", "ForeColor", "HotTracking", "Path"}));
  // Writes the bag to a JSON array, serialises it to bytes, parses it and rebuilds a bag, so the
  // stored text form is what gets read back; an empty optional means it failed to parse.
  const auto stored =
      PropertyBag::fromJson(QJsonDocument::fromJson(QJsonDocument(written.toJson()).toJson()).array());
  ASSERT_TRUE(stored.has_value());

  Hosted b;
  b.link->ReadProperties(*stored);
  EXPECT_EQ(b.link->Caption(), "Manual");
  EXPECT_EQ(b.link->Path(), "/srv/manual.html");
  EXPECT_FALSE(b.link->CaptionIsPath());
  EXPECT_EQ(b.link->Alignment(), RightJustify);
  EXPECT_FALSE(b.link->AutoSize());
  EXPECT_EQ(b.link->BackColor(), 0x00EEEEEEu);
  EXPECT_EQ(b.link->ForeColor(), 0x00800000u);
  EXPECT_TRUE(b.link->HotTracking());
  ASSERT_TRUE(b.link->Font());
  EXPECT_TRUE(b.link->Font()->underline) << "a stored underline survives loading";
  // Because the stored font carries an underline, the label is underlined without hover or focus,
  // and leaving the control after a hover keeps it.
  EXPECT_TRUE(b.link->Underlined());
  // Hovering and leaving leaves the stored underline shown.
  b.Hover();
  b.MovePointer(QPoint(0, 0));
  QTest::qWait(250);
  EXPECT_TRUE(b.link->Underlined());
  PropertyBag again;
  b.link->WriteProperties(again);
  // Writing the reloaded control gives a bag equal to the first one written, so nothing drifts
  // across a round trip.
  EXPECT_EQ(again, written);

  // Absent keys give the defaults.
  Hosted c;
  c.link->LetCaption("Kept");
  // With an empty bag every stored property takes its default, while the caption set beforehand is
  // kept.
  c.link->ReadProperties(PropertyBag());
  EXPECT_EQ(c.link->Caption(), "Kept");
  EXPECT_TRUE(c.link->CaptionIsPath());
  EXPECT_TRUE(c.link->HotTracking());
  EXPECT_FALSE(c.link->AutoSize());
  EXPECT_EQ(c.link->Alignment(), LeftJustify);
}

TEST(LinkBox, NewControlsOpenTheirCaptionInBlueWithHotTracking) {
  Hosted h;
  EXPECT_TRUE(h.link->CaptionIsPath());
  EXPECT_TRUE(h.link->HotTracking());
  // Colours are 0x00BBGGRR with red in the low byte, so 0x00FF0000 puts 0xFF in blue and the label
  // draws in (0,0,255).
  EXPECT_EQ(h.link->ForeColor(), 0x00FF0000u);
  EXPECT_EQ(h.link->label()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// ---- font sizes: the setter refuses what the stored design would refuse ----

struct FontSizeRow {
  double size;
  // Both directions must agree: the setter accepts a size only if a bag round trip keeps it.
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

TEST(LinkBox, FontSizesTheStoredDesignRefusesAreRefusedBy380) {
  // The rows bracket the accepted range. NaN, negatives, zero, infinity and anything above 2160,
  // including 2160.5, are refused, while sizes from 0.5 up to exactly 2160 are kept.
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
  RegisterLinkBoxClass();
  automation::MemoryClassStore store;
  automation::ClassRegistry registry(store, {});
  for (const FontSizeRow& row : rows) {
    SCOPED_TRACE(row.size);
    // As a form makes it: by class id, on a site.
    QWidget form;
    ControlSite site(QStringLiteral("ltLink"), &form);
    QStringList changed;
    site.setChangedHandler([&](const QString& property) { changed << property; });
    automation::Control* control = registry.create(QString::fromLatin1(kClassId), &form);
    control->setSite(&site);
    control->InitProperties();
    const automation::FontRef before = automation::FontOf(control->get(dispid::Font));
    ASSERT_NE(before, nullptr);
    // Announcements from InitProperties are dropped so only the font write is judged.
    changed.clear();

    auto font = std::make_shared<automation::FontObject>();
    font->size = row.size;
    // Checked first, so a row whose expectation disagrees with the bag's own rule fails here
    // rather than at the setter.
    ASSERT_EQ(BagKeeps(font), row.kept) << "the stored design's rule";
    // Stays 0 when the write does not throw.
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
    // A second control created from the same class reads the written design; its font size must
    // match the row exactly.
    automation::Control* again = registry.create(QString::fromLatin1(kClassId), &form);
    again->ReadProperties(*stored);
    EXPECT_EQ(automation::FontOf(again->get(dispid::Font))->size, row.size);
  }
}

// ---- the standard members, as a host reaches them ----

struct StandardRow {
  const char* label;
  // Each row runs its act through the dispatch members, then compares the exact list of
  // announcements, order and repeats included, before running its check.
  std::function<void(Hosted&)> act;  // through dispatch
  QStringList announced;
  std::function<void(Hosted&)> check;
};

TEST(LinkBox, StandardMembersThroughDispatch) {
  const auto font = std::make_shared<automation::FontObject>();
  font->size = 14;
  font->bold = true;
  // Reads the Active colour group of the label's palette, where the control's colours are shown.
  const auto colorOf = [](Hosted& h, QPalette::ColorRole role) {
    return h.link->label()->palette().color(QPalette::Active, role);
  };
  const StandardRow rows[] = {
      {"BackColor is the label's, announced only when it changes",
       [](Hosted& h) {
         h.link->put(dispid::BackColor, 0x00336699u);
         h.link->put(dispid::BackColor, 0x00336699u);
       },
       {"BackColor"},
       [&](Hosted& h) {
         EXPECT_EQ(h.link->get(dispid::BackColor).typeId(), QMetaType::UInt);
         EXPECT_EQ(h.link->get(dispid::BackColor).toUInt(), 0x00336699u);
         // With red in the low byte, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
         EXPECT_EQ(colorOf(h, QPalette::Window), QColor(0x99, 0x66, 0x33));
       }},
      {"ForeColor is the label's, announced at every write",
       [](Hosted& h) {
         h.link->put(dispid::ForeColor, 0x00008000u);
         h.link->put(dispid::ForeColor, 0x00008000u);
       },
       {"ForeColor", "ForeColor"},
       [&](Hosted& h) {
         EXPECT_EQ(h.link->get(dispid::ForeColor).toUInt(), 0x00008000u);
         EXPECT_EQ(colorOf(h, QPalette::WindowText), QColor(0, 0x80, 0));
       }},
      {"Enabled off disables the control and its label",
       [](Hosted& h) { h.link->put(dispid::Enabled, false); },
       {"Enabled"},
       [](Hosted& h) {
         EXPECT_FALSE(h.link->get(dispid::Enabled).toBool());
         EXPECT_FALSE(h.link->label()->isEnabled());
       }},
      {"Font is the object set, shown by the label, announced only when it is another",
       [&](Hosted& h) {
         h.link->putRef(dispid::Font, QVariant::fromValue(font));
         h.link->putRef(dispid::Font, QVariant::fromValue(font));
       },
       {"Font"},
       [&](Hosted& h) {
         EXPECT_EQ(automation::FontOf(h.link->get(dispid::Font)), font);
         EXPECT_EQ(h.link->label()->font().pointSizeF(), 14);
         EXPECT_TRUE(h.link->label()->font().bold());
       }},
      {"Font set to nothing is refused by 424 and keeps the font",
       [](Hosted& h) {
         // A null font is refused with the object-required error, the previous font stays, and the
         // empty announcement list shows nothing was announced.
         const automation::FontRef before = h.link->Font();
         try {
           h.link->putRef(dispid::Font, QVariant::fromValue(automation::FontRef()));
           ADD_FAILURE() << "no error";
         } catch (const AutomationError& e) {
           EXPECT_EQ(e.number(), automation::kErrObjectRequired);
         }
         EXPECT_EQ(h.link->Font(), before);
       },
       {},
       [](Hosted&) {}},
      {"SetToolTipText sets the label's, the host's text when none is given",
       [](Hosted& h) {
         // Without an argument the tooltip comes from the site's text; with one, the argument
         // wins.
         h.site().setToolTipText("manual");
         h.link->call(dispid::SetToolTipText);
       },
       {},
       [](Hosted& h) {
         EXPECT_EQ(h.link->label()->toolTip(), "manual");
         h.link->call(dispid::SetToolTipText, {QStringLiteral("own")});
         EXPECT_EQ(h.link->label()->toolTip(), "own");
       }},
      {"TextHeight and TextWidth measure in the control's font",
       [&](Hosted& h) { h.link->putRef(dispid::Font, QVariant::fromValue(font)); },
       {"Font"},
       [&](Hosted& h) {
         // A two-line text, so the height covers more than one line; both measures must equal the
         // kit's twip measures for the same font.
         const QString text = QStringLiteral("Manual\r\nHelp");
         EXPECT_EQ(h.link->call(dispid::TextHeight, {text}).toInt(),
                   kit::TextHeightTwips(font->ToQFont(), text));
         EXPECT_EQ(h.link->call(dispid::TextWidth, {text}).toInt(),
                   kit::TextWidthTwips(font->ToQFont(), text));
       }},
      {"hWnd names the control's widget",
       [](Hosted&) {},
       {},
       [](Hosted& h) {
         const QVariant wnd = h.link->get(dispid::hWnd);
         EXPECT_EQ(wnd.typeId(), QMetaType::Int);
         // The hWnd value is an integer handle that the handle table maps back to this control.
         EXPECT_EQ(automation::HandleTable::ObjectOf(wnd.toInt()), h.link);
       }},
      {"hDC names a drawing surface of the control's own, the same at every read",
       [](Hosted&) {},
       {},
       [](Hosted& h) {
         const QVariant dc = h.link->get(dispid::hDC);
         EXPECT_EQ(dc.typeId(), QMetaType::Int);
         EXPECT_NE(dc.toInt(), 0);
         // The hDC handle is nonzero, differs from hWnd, and maps to an address rather than an
         // object; reading it twice gives the same handle.
         EXPECT_NE(dc.toInt(), h.link->get(dispid::hWnd).toInt());
         EXPECT_EQ(automation::HandleTable::ObjectOf(dc.toInt()), nullptr) << "a surface is no widget";
         EXPECT_NE(automation::HandleTable::AddressOf(dc.toInt()), nullptr);
         EXPECT_EQ(h.link->get(dispid::hDC), dc);
       }},
  };
  for (const StandardRow& row : rows) {
    SCOPED_TRACE(row.label);
    Hosted h;
    row.act(h);
    EXPECT_EQ(h.changed, row.announced);
    row.check(h);
  }
}

TEST(LinkBox, ItsHandlesFindNothingOnceItIsGone) {
  QWidget form;
  auto* link = new LinkBox(&form);
  const std::int32_t wnd = link->get(dispid::hWnd).toInt();
  const std::int32_t dc = link->get(dispid::hDC).toInt();
  ASSERT_NE(automation::HandleTable::AddressOf(dc), nullptr);
  // Once the control is deleted, both of its handles look up to nothing.
  delete link;
  EXPECT_EQ(automation::HandleTable::ObjectOf(wnd), nullptr);
  EXPECT_EQ(automation::HandleTable::AddressOf(dc), nullptr);
}

TEST(LinkBox, FormsCreateItByClassIdOrProgId) {
  RegisterLinkBoxClass();
  automation::MemoryClassStore store;
  automation::ClassRegistry registry(store, {});
  QWidget form;
  // Creation by prog id and by class id must both yield a LinkBox.
  for (const char* name : {kProgId, kClassId}) {
    automation::Control* control = registry.create(name, &form);
    EXPECT_NE(dynamic_cast<LinkBox*>(control), nullptr) << name;
  }
}

// The rows of a picture of the label that hold the link colour, from the top.
std::vector<int> BlueRows(const QImage& image) {
  // Each entry is the count of strongly blue pixels (blue above 150, red and green below 100) in
  // one row that has any. Rows without any are skipped, so an entry's index is not its y.
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    int blue = 0;
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++blue;
    }
    if (blue > 0) rows.push_back(blue);
  }
  return rows;
}

// Both controls on one form as a person sees them. With MORVANE_SCREENSHOT_DIR set
// (under Xvfb) the form is saved there as controls.png for a look.
TEST(LinkBox, DrawnOnAFormBesideASpinBox) {
  QWidget form;
  form.setWindowTitle("Controls");
  form.resize(320, 110);
  auto* label = new QLabel("Digits:", &form);
  label->move(16, 22);
  auto* spin = new spinbox::SpinBox(&form);
  spin->move(80, 16);
  spin->LetMin(1);
  spin->LetMax(6);
  spin->LetValue(2);
  spin->resize(60, 1);
  auto* link = new LinkBox(&form);
  link->move(16, 64);
  link->InitProperties();
  link->LetCaption("https://morvane.example.org");
  auto* other = new QLineEdit(&form);
  other->setGeometry(200, 16, 100, 24);
  form.show();
  // Waits until the window is exposed, so grabs show painted pixels.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  other->setFocus();
  QApplication::processEvents();

  // A grab with focus elsewhere and no hover, so the caption is drawn without an underline.
  const QImage plain = link->grab().toImage();
  const std::vector<int> plainRows = BlueRows(plain);
  ASSERT_FALSE(plainRows.empty()) << "the caption is drawn in blue";
  QCursor::setPos(link->label()->mapToGlobal(QPoint(5, 5)));
  QTest::mouseMove(link->label(), QPoint(5, 5));
  QApplication::processEvents();
  const QImage hovered = link->grab().toImage();
  const std::vector<int> hoveredRows = BlueRows(hovered);
  // The underline is one blue row almost as wide as the caption.
  const int widest = *std::max_element(hoveredRows.begin(), hoveredRows.end());
  // The underline adds one blue row wider than any row of plain glyphs, and it must span more than
  // three quarters of the control's width.
  EXPECT_GT(widest, *std::max_element(plainRows.begin(), plainRows.end()));
  EXPECT_GT(widest, link->width() * 3 / 4);

  EXPECT_EQ(spin->textBox()->text(), "2");
  // The spin box's text box must be at least one digit wide.
  EXPECT_GE(spin->textBox()->width(), spin->textBox()->fontMetrics().horizontalAdvance("9"));
  if (const QString dir = qEnvironmentVariable("MORVANE_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QScreen* screen = form.screen();
    QPixmap shot = screen != nullptr ? screen->grabWindow(form.winId()) : QPixmap();
    // Falls back to the widget's own rendering when the screen grab is null or comes back all
    // grey.
    if (shot.isNull() || shot.toImage().allGray()) shot = form.grab();
    shot.save(dir + "/controls.png");
    // Four times as large, for a look at single pixels.
    shot.scaled(shot.size() * 4).save(dir + "/controls_x4.png");
  }
}

}  // namespace
}  // namespace morvane::linkbox
