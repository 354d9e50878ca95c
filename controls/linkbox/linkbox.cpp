/*
 * Implements LinkBox. A child QLabel shows the caption, and the control filters the label's mouse
 * events to raise MouseMove, MouseDown and MouseUp. A left release inside the label raises Click
 * and then opens Path or the caption through the shell service. With hot tracking, hovering or
 * focus underlines a copy of the font; each mouse move restarts a repeating timer whose check
 * removes the underline once the pointer is outside the control's screen rectangle. Most setters
 * update the label, lay out again and announce the change. ReadProperties writes several fields
 * directly and lays out once at the end.
 */
#include "controls/linkbox/linkbox.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include <cmath>

#include "controls/linkbox/linkbox_typelib.h"
#include "common/value_helpers.h"
#include "controls/kit/control_kit.h"
#include "platform/widgets/automation/control_events.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/automation/inprocess_classes.h"
#include "platform/widgets/automation/variant_args.h"
#include "platform/widgets/desktop_services.h"
#include "platform/core/units.h"

namespace morvane::linkbox {

using automation::AutomationError;

namespace {

// The timer repeats until OnTimer finds the pointer outside, so the underline goes within about
// this interval of the pointer leaving.
constexpr int kHotTrackingInterval = 100;  // ms
// The label's colours until others are set: the system's button face, and blue (red
// in the low byte).
constexpr std::uint32_t kButtonFace = 0x8000000Fu;
constexpr std::uint32_t kLinkBlue = 0x00FF0000u;

QVariant Color(std::uint32_t c) { return automation::FromColor(c); }

// Any value other than RightJustify or Center aligns left, and the text always sits at the top.
Qt::Alignment LabelAlignment(std::int32_t alignment) {
  switch (alignment) {
    case RightJustify: return Qt::AlignRight | Qt::AlignTop;
    case Center: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

}  // namespace

LinkBox::LinkBox(QWidget* parent)
    : QWidget(parent),
      StandardMembers(kButtonFace, kLinkBlue),
      tlCaption_(new QLabel(this)),
      toHotTracking_(new QTimer(this)) {
  setObjectName(QStringLiteral("LinkBox"));
  tlCaption_->setObjectName(QStringLiteral("tlCaption"));
  toHotTracking_->setObjectName(QStringLiteral("toHotTracking"));
  // Plain text keeps a caption that contains markup from being shown as rich text.
  tlCaption_->setTextFormat(Qt::PlainText);
  tlCaption_->setText(QStringLiteral("LinkBox"));
  tlCaption_->setAlignment(LabelAlignment(alignment_));
  // Without auto fill the label would not paint its Window colour, which is the BackColor.
  tlCaption_->setAutoFillBackground(true);
  // Mouse tracking delivers MouseMove with no button held, which the MouseMove event and hot
  // tracking need.
  tlCaption_->setMouseTracking(true);
  tlCaption_->setCursor(Qt::PointingHandCursor);
  // The label, not the control, receives the mouse, so the control watches the label's events.
  tlCaption_->installEventFilter(this);
  toHotTracking_->setInterval(kHotTrackingInterval);
  connect(toHotTracking_, &QTimer::timeout, this, [this] { OnTimer(); });
  setFocusPolicy(Qt::StrongFocus);
  // ApplyFont reads Font(), so the font object has to exist before it runs.
  TakeWidgetFont();
  ApplyFont();
  ApplyColors();
  Layout();
}

// ---- Properties ----

void LinkBox::LetAlignment(std::int32_t alignment) {
  // Only LeftJustify through Center are accepted; a value past Center raises invalid property
  // value and leaves the alignment unchanged.
  if (alignment < LeftJustify || alignment > Center)
    throw AutomationError(automation::kErrInvalidPropertyValue);
  // Setting the current alignment again returns before the notice, so nothing is announced.
  if (alignment == alignment_) return;
  alignment_ = alignment;
  tlCaption_->setAlignment(LabelAlignment(alignment));
  Layout();
  AnnounceChange("Alignment");
}

void LinkBox::LetAutoSize(bool on) {
  // Unlike Alignment, AutoSize announces even an unchanged value. Turning it on fits the control
  // to the label at once.
  autoSize_ = on;
  Layout();
  AnnounceChange("AutoSize");
}

void LinkBox::LetBackColor(std::uint32_t color) {
  // The standard setter runs only for a different colour, so repeating the current colour neither
  // repaints nor announces.
  if (color != BackColor()) StandardMembers::LetBackColor(color);
}

QString LinkBox::Caption() const { return tlCaption_->text(); }

void LinkBox::LetCaption(const QString& caption) {
  // An unchanged caption returns before the layout and the notice.
  if (caption == tlCaption_->text()) return;
  tlCaption_->setText(caption);
  Layout();
  AnnounceChange("Caption");
}

void LinkBox::LetCaptionIsPath(bool on) {
  captionIsPath_ = on;
  AnnounceChange("CaptionIsPath");
}

void LinkBox::SetFont(const automation::FontRef& font) {
  CheckFont(font);
  // CheckFont runs even for the current font, so an empty reference raises object required before
  // the comparison. The comparison is between references, so a different object with equal
  // attributes is still taken.
  if (font != Font()) StandardMembers::SetFont(font);
}

void LinkBox::LetHotTracking(bool on) {
  hotTracking_ = on;
  // Turning hot tracking on clears an underline being shown; it returns on the next hover or
  // focus.
  if (hotTracking_) ShowUnderline(false);
  AnnounceChange("HotTracking");
}

void LinkBox::LetPath(const QString& path) {
  path_ = path;
  AnnounceChange("Path");
}

// Reads the label's font, so this reports the hover underline as well as one set in the Font
// object.
bool LinkBox::Underlined() const { return tlCaption_->font().underline(); }

// ---- Showing ----

void LinkBox::ApplyNewFont() {
  // The hover state is cleared directly rather than through ShowUnderline, because ApplyFont
  // follows anyway.
  if (hotTracking_) hot_ = false;
  ApplyFont();
  Layout();
}

QWidget& LinkBox::ToolTipPart() { return *tlCaption_; }

void LinkBox::ShowUnderline(bool on) {
  // The early return avoids setting the label's font again on every mouse move while the pointer
  // hovers.
  if (hot_ == on) return;
  hot_ = on;
  ApplyFont();
}

void LinkBox::ApplyFont() {
  // The hover underline goes on a copy; the font object keeps its own underline.
  QFont shown = Font()->ToQFont();
  if (hot_) shown.setUnderline(true);
  // The control itself gets the plain font; only the label shows the underlined copy.
  setFont(Font()->ToQFont());
  tlCaption_->setFont(shown);
}

void LinkBox::ApplyColors() {
  QPalette palette = tlCaption_->palette();
  // Active and Inactive get both colours. Disabled gets only the back colour, so a disabled label
  // keeps the palette's disabled text colour.
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, kit::ColorOf(BackColor()));
    palette.setColor(group, QPalette::WindowText, kit::ColorOf(ForeColor()));
  }
  palette.setColor(QPalette::Disabled, QPalette::Window, kit::ColorOf(BackColor()));
  tlCaption_->setPalette(palette);
}

void LinkBox::Layout() {
  // An auto-sizing label fits its text at the top left and the control fits the
  // label; otherwise the label fills the control.
  tlCaption_->move(0, 0);
  if (autoSize_) {
    // adjustSize fits the label to its text, and the control then takes the label's size. When
    // resizeEvent runs Layout again, the sizes match and nothing more changes.
    tlCaption_->adjustSize();
    if (size() != tlCaption_->size()) resize(tlCaption_->size());
  } else if (tlCaption_->size() != size()) {
    tlCaption_->resize(size());
  }
}

void LinkBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void LinkBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show takes the host's help id and tool tip; later shows keep whatever
  // SetToolTipText has set since.
  if (shown_) return;
  shown_ = true;
  if (site() != nullptr) {
    tlCaption_->setProperty("WhatsThisHelpID", site()->whatsThisHelpId());
    tlCaption_->setToolTip(site()->toolTipText());
  }
}

// ---- Input ----

void LinkBox::OnClick() {
  // Click is raised before the target is chosen, so a handler that changes Path or Caption has its
  // new value opened.
  Raise(eventid::Click);
  QString target;
  // CaptionIsPath picks the one source. An empty chosen source opens nothing even when the other
  // is set: with CaptionIsPath false, an empty Path and the caption "x", nothing opens.
  if (!path_.isEmpty() && !captionIsPath_) {
    target = path_;
  } else if (!Caption().isEmpty() && captionIsPath_) {
    target = Caption();
  }
  if (target.isEmpty()) return;
  // A target that cannot be opened gives no message.
  widgets::Shell().Open(target);
}

void LinkBox::OnTimer() {
  // Both edges of the window rectangle count as inside.
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  const QPoint pointer = QCursor::pos();
  // With the control's left edge at screen x 100 and a width of 50, a pointer at x 150 still
  // counts as inside and one at 151 does not.
  const bool inside = common::InRange(pointer.x(), topLeft.x(), topLeft.x() + width()) &&
                      common::InRange(pointer.y(), topLeft.y(), topLeft.y() + height());
  if (!inside) {
    ShowUnderline(false);
    // Stopping here ends the checks; the next mouse move over the label starts the timer again.
    toHotTracking_->stop();
  }
}

bool LinkBox::eventFilter(QObject* watched, QEvent* event) {
  // Events of any other object go to the base handler unchanged.
  if (watched != tlCaption_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      if (hotTracking_) {
        ShowUnderline(true);
        // Each move restarts the interval, so the checks run every 100 ms after the latest move.
        toHotTracking_->start();
      } else {
        // Without hot tracking, a timer still running from before is stopped.
        toHotTracking_->stop();
      }
      Raise(eventid::MouseMove,
            kit::MouseArgsOnPart(*tlCaption_, mouse.buttons(), mouse.modifiers(), mouse.position()));
      break;
    }
    case QEvent::MouseButtonPress: {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      Raise(eventid::MouseDown,
            kit::MouseArgsOnPart(*tlCaption_, mouse.button(), mouse.modifiers(), mouse.position()));
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      Raise(eventid::MouseUp,
            kit::MouseArgsOnPart(*tlCaption_, mouse.button(), mouse.modifiers(), mouse.position()));
      // Click needs the release inside the label, so a drag off the label before releasing raises
      // MouseUp but no Click.
      if (mouse.button() == Qt::LeftButton && tlCaption_->rect().contains(mouse.position().toPoint())) {
        OnClick();
      }
      break;
    }
    default: break;
  }
  // Returning false lets the label handle every event as well.
  return false;
}

void LinkBox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (hotTracking_) ShowUnderline(true);
}

void LinkBox::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (hotTracking_) ShowUnderline(false);
}

void LinkBox::keyPressEvent(QKeyEvent* event) {
  Raise(eventid::KeyDown, automation::KeyEventArgs(*event));
  // KeyPress follows KeyDown only when KeyAsciiOf gives a nonzero code for the key.
  if (const std::int16_t ascii = automation::KeyAsciiOf(*event); ascii != 0) {
    Raise(eventid::KeyPress, automation::KeyPressArgs(ascii));
  }
  QWidget::keyPressEvent(event);
}

void LinkBox::keyReleaseEvent(QKeyEvent* event) {
  Raise(eventid::KeyUp, automation::KeyEventArgs(*event));
  QWidget::keyReleaseEvent(event);
}

// ---- Life cycle and property bag ----

void LinkBox::InitProperties() {
  // The control's font is the label's; a new link opens its caption, in blue, with
  // hot tracking.
  LetCaptionIsPath(true);
  // Setting ForeColor to its own value still repaints and announces it, because the standard
  // setter does not compare.
  LetForeColor(ForeColor());
  LetHotTracking(true);
}

void LinkBox::ReadProperties(const automation::PropertyBag& bag) {
  using namespace automation;
  const PropertyReading reading(*this);
  ReadKey([&] {
    const QVariant v = bag.read("Alignment");
    // A missing Alignment reads as 0, and every value goes through LetAlignment's range check.
    LetAlignment(v.isValid() ? ToInt32(v) : 0);
  });
  // AutoSize, Caption, CaptionIsPath and HotTracking go straight to the fields or the label, so
  // they neither lay out nor announce one by one; the Layout at the end fits the result.
  ReadKey([&] { autoSize_ = ToBool(bag.read("AutoSize", false)); });
  // Each default is the current value, so a missing key keeps what the constructor set.
  ReadKey([&] { LetBackColor(ToColor(bag.read("BackColor", Color(BackColor())))); });
  ReadKey([&] { tlCaption_->setText(ToText(bag.read("Caption", Caption()))); });
  ReadKey([&] { captionIsPath_ = ToBool(bag.read("CaptionIsPath", true)); });
  ReadKey([&] { LetEnabled(ToBool(bag.read("Enabled", true))); });
  ReadKey([&] { SetFont(FontOf(bag.read("Font", QVariant::fromValue(Font())))); });
  ReadKey([&] { LetForeColor(ToColor(bag.read("ForeColor", Color(ForeColor())))); });
  ReadKey([&] { hotTracking_ = ToBool(bag.read("HotTracking", true)); });
  ReadKey([&] { LetPath(ToText(bag.read("Path", path_))); });
  Layout();
}

void LinkBox::WriteProperties(automation::PropertyBag& bag) {
  // Alignment is stored as a 16-bit integer.
  bag.write("Alignment", QVariant::fromValue<std::int16_t>(static_cast<std::int16_t>(alignment_)));
  bag.write("AutoSize", autoSize_);
  bag.write("BackColor", Color(BackColor()));
  bag.write("Caption", Caption());
  bag.write("CaptionIsPath", captionIsPath_);
  // Enabled is read from the widget itself.
  bag.write("Enabled", isEnabled());
  bag.write("Font", QVariant::fromValue(Font()));  // the font object, never the hover underline
  bag.write("ForeColor", Color(ForeColor()));
  bag.write("HotTracking", hotTracking_);
  bag.write("Path", path_);
}

// ---- Registration ----

void RegisterLinkBoxClass() {
  // The function-local factory is created once, and every call registers that same object.
  static automation::ClassFactoryOf<LinkBox> factory;
  automation::RegisterInProcessClass(
      {QString::fromLatin1(kClassId), QString::fromLatin1(kProgId), &factory});
}

}  // namespace morvane::linkbox
