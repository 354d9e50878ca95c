/*
 * Implements the shape-cutting image control. A stored picture (picture_) is copied to the surface
 * (shown_), stretched under AutoSize or redrawn with a draw effect, and RebuildMask cuts the
 * widget's mask from the shown picture or from the mask picture at the mask colour. Setters
 * announce each change to the host, and ReadProperties replays a stored bag through them in an
 * order that matters. Style goes through DecideStyle with facts taken from the form, and may cut
 * the form's region, change its frame or keep its caption; an event filter on the top-level window
 * keeps that caption in sync. Mouse and key input becomes host events in twips, and a press in the
 * title area of some styles drags the window.
 */
#include "controls/vitrane/vitrane_image.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "controls/kit/control_kit.h"
#include "controls/vitrane/vitrane_library.h"
#include "controls/vitrane/vitrane_typelib.h"
#include "platform/core/colors.h"
#include "platform/core/units.h"
#include "platform/gui/ole_color.h"
#include "platform/widgets/automation/control_events.h"
#include "platform/widgets/automation/variant_args.h"

namespace morvane::vitrane {

namespace {

constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::int32_t kTwips = core::kTwipsPerPixel;
// A stop icon with a Help button (the help file's context 203).
constexpr std::int32_t kMenuConflictStyle = 0x4000 | core::kMbIconStop;

// Turns a 32-bit colour value into the pixel form that picture pixels are compared against.
QRgb PixelOf(std::uint32_t color) { return gui::ResolveColor(color); }

// Only these two styles give the form a mask, so only they have a mask for UndoStyle to clear.
bool IsShaping(std::int32_t style) {
  return style == VitraneParentTitled || style == VitraneParentUntitled;
}

// Positions go to the host unrounded, so a fractional pixel position keeps its fraction in twips.
float Twips(double pixels) { return static_cast<float>(pixels * kTwips); }

}  // namespace

// The pointer setting reports its own changes to MouseIcon or MousePointer through this callback,
// so the host hears of them like any other property.
VitraneImage::VitraneImage(QWidget* parent)
    : QWidget(parent), pointer_([this](const char* property) { AnnounceChange(property); }) {
  // MouseMove reaches the host without a button held, too.
  setMouseTracking(true);
}

// followed_ is a QPointer, so a window destroyed first leaves it null and nothing is touched.
VitraneImage::~VitraneImage() {
  if (followed_ != nullptr) followed_->removeEventFilter(this);
}

// With no site, or a site that does not answer the ambient, this counts as run time.
bool VitraneImage::UserMode() const {
  return site() == nullptr || site()->ambient(QStringLiteral("UserMode"), true).toBool();
}

bool VitraneImage::Aligned() const { return property("Align").toInt() != 0; }

QWidget* VitraneImage::Form() const {
  // The parent form is the window that holds the control, through any frames and
  // panels between; a hosted control on the way (a user control) is the parent instead.
  for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
    // Stops at the nearest ancestor that is either a hosted control or a window, whichever comes
    // first.
    if (dynamic_cast<automation::Control*>(up) != nullptr || up->isWindow()) return up;
  }
  return nullptr;
}

void VitraneImage::ApplyFormRegion(QWidget* form) {
  // The form keeps exactly the pixels the control shows, where it shows them: the
  // region is the control's own shape, cut from its mask picture when it has one, and
  // never more than the control's rectangle (a mask picture may be larger).
  if (shown_.isNull()) return;
  // With no mask on the widget (RebuildMask found no region), the whole rectangle is shown.
  const QRegion shown = mask().isEmpty() ? QRegion(rect()) : shape_.intersected(rect());
  // The region is shifted by the control's offset in the form; a control at (8,30) inside the form
  // gives a region moved by (8,30).
  SetWindowRegion(form, shown.translated(mapTo(form, QPoint(0, 0))));
}

// --- life cycle -------------------------------------------------------------------

void VitraneImage::InitProperties() {
  // The default mask colour for a new control; a picture set later replaces it with its corner
  // colour.
  maskColor_ = kWhite;
  setFocusPolicy(Qt::ClickFocus);  // the extender's TabStop := False
  update();
}

void VitraneImage::ReadProperties(const automation::PropertyBag& bag) {
  using namespace automation;
  const PropertyReading reading(*this);
  ReadKey([&] { LetEnabled(ToBool(bag.read("Enabled", true))); });
  ReadKey([&] {
    if (bag.contains("FillColor")) LetFillColor(ToColor(bag.read("FillColor")));
  });
  ReadKey([&] {
    if (bag.contains("MouseIcon")) {
      const QVariant icon = bag.read("MouseIcon");
      // A present but non-picture value is a type mismatch; an invalid QVariant (Nothing) clears
      // the icon.
      if (icon.isValid() && !IsPicture(icon)) throw AutomationError(kErrTypeMismatch);
      SetMouseIcon(PictureOf(icon));
    }
  });
  ReadKey([&] {
    if (bag.contains("MousePointer")) LetMousePointer(ToInt16(bag.read("MousePointer")));
  });
  ReadKey([&] { maskColor_ = ToColor(bag.read("MaskColor", FromColor(kWhite))); });
  // SetPicture rewrites autoSize_ when it ends, so the stored value is held here and put back once
  // the picture is set.
  std::int32_t autoSize = autoSize_;
  ReadKey([&] {
    if (bag.contains("AutoSize")) autoSize_ = autoSize = ToInt32(bag.read("AutoSize"));
  });
  // Keeps the MaskColor just read from being replaced by the picture's corner colour. SetPicture
  // clears the flag itself, and it is cleared again after this call for bags that have no Picture.
  keepMaskColor_ = true;
  ReadKey([&] {
    if (bag.contains("Picture")) {
      const QVariant picture = bag.read("Picture");
      if (picture.isValid() && !IsPicture(picture)) throw AutomationError(kErrTypeMismatch);
      SetPicture(picture);
    }
  });
  keepMaskColor_ = false;
  autoSize_ = autoSize;
  // Read after the picture, so its region replaces the one SetPicture cut from the picture.
  ReadKey([&] {
    if (bag.contains("MaskPicture")) {
      const QVariant picture = bag.read("MaskPicture");
      if (picture.isValid() && !IsPicture(picture)) throw AutomationError(kErrTypeMismatch);
      SetMaskPicture(picture);
    }
  });
  ReadKey([&] {
    if (bag.contains("DrawEffect")) LetDrawEffect(ToInt32(bag.read("DrawEffect")));
  });
  ReadKey([&] {
    // These stored values are taken as they are, without the setters' clamp or announcement; the
    // TitleLeft, TitleTop and TitleWidth reads below do the same.
    if (bag.contains("ParentTitleOffset")) parentTitleOffset_ = ToInt16(bag.read("ParentTitleOffset"));
  });
  ReadKey([&] {
    if (bag.contains("ParentTitleY")) parentTitleY_ = ToInt16(bag.read("ParentTitleY"));
  });
  ReadKey([&] {
    // Read after the picture, so ShapeForm can size the form to it and DecideStyle sees the
    // current form.
    if (bag.contains("Style")) LetStyle(ToInt32(bag.read("Style")));
  });
  ReadKey([&] {
    if (bag.contains("TitleLeft")) title_.left = ToInt32(bag.read("TitleLeft"));
  });
  ReadKey([&] {
    if (bag.contains("TitleTop")) title_.top = ToInt32(bag.read("TitleTop"));
  });
  ReadKey([&] {
    if (bag.contains("TitleWidth")) title_.width = ToInt32(bag.read("TitleWidth"));
  });
  ReadKey([&] {
    // Goes through the setter, so at design time a zero height with a positive width becomes the
    // caption height.
    if (bag.contains("TitleHeight")) LetTitleHeight(ToInt32(bag.read("TitleHeight")));
  });
  // Last, so that the stored AutoSize (a PictureToControl stretch) wins over the
  // picture and draw effect read before it.
  ReadKey([&] { ResizeProcedure(); });
  // At run time the control follows its top-level window to keep the caption, except in the
  // untitled style.
  if (UserMode() && style_ != VitraneParentUntitled) FollowWindow();
  update();
}

void VitraneImage::WriteProperties(automation::PropertyBag& bag) {
  using automation::FromColor;
  // Every key is written, defaults included; a null MouseIcon is written as Nothing.
  bag.write("AutoSize", AutoSize());
  bag.write("DrawEffect", DrawEffect());
  bag.write("Enabled", Enabled());
  bag.write("FillColor", FromColor(FillColor()));
  bag.write("ParentTitleOffset", parentTitleOffset_);
  bag.write("ParentTitleY", parentTitleY_);
  bag.write("Style", style_);
  bag.write("MaskColor", FromColor(MaskColor()));
  bag.write("MaskPicture", MaskPicture());
  bag.write("MouseIcon", MouseIcon().isNull() ? QVariant() : QVariant::fromValue(MouseIcon()));
  bag.write("MousePointer", static_cast<std::int32_t>(MousePointer()));
  bag.write("Picture", Picture());
  bag.write("TitleLeft", title_.left);
  bag.write("TitleTop", title_.top);
  bag.write("TitleWidth", title_.width);
  bag.write("TitleHeight", title_.height);
}

// --- picture display --------------------------------------------------------------

void VitraneImage::ShowStored() {
  // With PictureToControl, a 32x32 picture on a 64x48 control is shown at 64x48 without keeping
  // the aspect ratio. The stretched copy is marked as an icon again, so IsIcon still holds for it.
  shown_ = picture_;
  if (autoSize_ == PictureToControl && !picture_.isNull() && width() > 0 && height() > 0 &&
      picture_.size() != size()) {
    const bool icon = IsIcon(picture_);
    shown_ = picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (icon) shown_ = MarkedAsIcon(shown_);
  }
  update();
}

void VitraneImage::RebuildMask() {
  std::optional<QRegion> region;
  // An icon without a mask picture always shows at its own size with a white mask colour, and its
  // region is cut with key 0 rather than the mask colour.
  if (!hasMaskPicture_ && IsIcon(shown_)) {
    autoSize_ = ControlToPicture;
    maskColor_ = kWhite;
  }
  // A system colour is resolved here once; the form's region is this same shape.
  const QRgb maskRgb = PixelOf(maskColor_);
  if (!hasMaskPicture_) {
    region = IsIcon(shown_) ? RegionOfPicture(shown_, 0) : RegionOfPicture(shown_, maskRgb);
  } else {
    region = RegionOfPicture(maskPicture_, maskRgb);
  }
  shape_ = region.value_or(QRegion());
  // No region at all means no mask, so the whole control shows.
  if (!region) {
    clearMask();
  } else if (shape_.isEmpty()) {
    setMask(QRegion(-1, -1, 1, 1));  // Qt reads an empty mask as "no mask"
  } else {
    setMask(shape_);
  }
  update();
}

void VitraneImage::ResizeProcedure() {
  // resize() below sends a resize event that calls back into this method; the depth counter ends
  // that second pass at once.
  if (resizeDepth_ > 0) return;
  update();  // the border lines follow the edges
  // An aligned control is sized by the host, so it cannot shape its form and cannot size itself to
  // the picture.
  if (Aligned()) {
    style_ = Normal;
    if (autoSize_ == ControlToPicture) autoSize_ = None;
  }
  if (autoSize_ == None || picture_.isNull()) return;
  ++resizeDepth_;
  if (autoSize_ == ControlToPicture) {
    resize(picture_.size());
  } else if (autoSize_ == PictureToControl) {
    ShowStored();
    RebuildMask();
  }
  // Resize is raised only when an AutoSize rule was applied to a present picture.
  Raise(eventid::Resize);
  --resizeDepth_;
}

void VitraneImage::SetPicture(const QVariant& value) {
  picture_ = automation::PictureOf(value);
  // When stretched, ResizeProcedure re-shows the picture and rebuilds the mask. Otherwise the
  // picture is shown unstretched, the mask colour is taken from its corner unless kept, the
  // control is sized to the picture, and the mask is rebuilt.
  if (autoSize_ == PictureToControl) {
    ResizeProcedure();
  } else {
    ShowStored();
    if (!keepMaskColor_) maskColor_ = picture_.isNull() ? kWhite : CornerColor(shown_);
    autoSize_ = ControlToPicture;
    ResizeProcedure();
    RebuildMask();
  }
  keepMaskColor_ = false;
  // Draws the current effect again over the new surface.
  LetDrawEffect(drawEffect_);
  // Whatever AutoSize was before, it ends as ControlToPicture for an icon and None otherwise;
  // ReadProperties puts its stored value back afterwards.
  autoSize_ = IsIcon(picture_) ? ControlToPicture : None;
  update();
  AnnounceChange("Picture");
}

QVariant VitraneImage::Picture() const {
  return picture_.isNull() ? QVariant() : QVariant::fromValue(picture_);
}

void VitraneImage::LetAutoSize(std::int32_t value) {
  // Repeating the current value does nothing, and announces nothing.
  if (value == autoSize_) return;
  if (Aligned() && value == ControlToPicture) value = None;
  if (!picture_.isNull()) {
    // An icon keeps ControlToPicture whatever value is asked for.
    if (IsIcon(picture_)) {
      autoSize_ = ControlToPicture;
      AnnounceChange("AutoSize");
      return;
    }
    // Leaving PictureToControl: autoSize_ is changed first so that setting the picture again shows
    // it at its own size, and the mask colour is kept.
    if (value != PictureToControl && autoSize_ == PictureToControl) {
      keepMaskColor_ = true;
      autoSize_ = value;  // so that the picture is shown unstretched again
      SetPicture(Picture());
    }
  }
  // Any change of AutoSize drops the draw effect.
  LetDrawEffect(deNormal);
  autoSize_ = value;
  ResizeProcedure();
  AnnounceChange("AutoSize");
}

void VitraneImage::ApplyEffect(std::int32_t effect) {
  // Works on the current surface; callers show the stored picture again first, so that effects do
  // not stack.
  const QRgb highlight = PixelOf(core::SystemColorValue(core::SystemColor::kButtonHighlight));
  if (effect == deDisabled) {
    const QRgb back = palette().color(backgroundRole()).rgb();
    const QRgb shadow = PixelOf(core::SystemColorValue(core::SystemColor::kButtonShadow));
    shown_ = DisabledLook(shown_, back, shadow, highlight);
  } else {
    // The effects' colour: the union's chequer is drawn in FillColor.
    shown_ = UnionLook(shown_, PixelOf(fillColor_));
  }
  update();
}

void VitraneImage::LetDrawEffect(std::int32_t value) {
  // Without a picture nothing changes, and drawEffect_ keeps its old value.
  if (picture_.isNull()) return;
  if (value == deNormal) {
    ShowStored();
  } else if (value == deDisabled || value == deUnion) {
    // An effect shows the picture at its own size. Going from one effect to another shows the
    // stored picture first, so the new effect is drawn over a clean copy.
    autoSize_ = ControlToPicture;
    if (drawEffect_ != deNormal) ShowStored();
    ApplyEffect(value);
  }
  drawEffect_ = value;
  AnnounceChange("DrawEffect");
}

void VitraneImage::LetMaskColor(std::uint32_t color) {
  // Without a picture, or with an icon, the mask colour is pinned to white; an unchanged colour
  // rebuilds nothing.
  if (picture_.isNull() || IsIcon(picture_)) color = kWhite;
  if (color == maskColor_) return;
  maskColor_ = color;
  RebuildMask();
  AnnounceChange("MaskColor");
}

QVariant VitraneImage::MaskPicture() const {
  return hasMaskPicture_ ? QVariant::fromValue(maskPicture_) : QVariant();
}

void VitraneImage::SetMaskPicture(const QVariant& picture) {
  // A valid value sets a mask picture and an invalid one removes it; the same state twice is a
  // no-op.
  const bool has = picture.isValid();
  const QImage image = automation::PictureOf(picture);
  if (has == hasMaskPicture_ && image == maskPicture_) return;
  hasMaskPicture_ = has;
  maskPicture_ = image;
  RebuildMask();
  AnnounceChange("MaskPicture");
}

void VitraneImage::LetEnabled(bool on) {
  setEnabled(on);
  AnnounceChange("Enabled");
}

void VitraneImage::LetFillColor(std::uint32_t color) {
  if (color == fillColor_) return;
  fillColor_ = color;
  // Draws the current effect again, so the union's chequer picks up the new colour.
  LetDrawEffect(drawEffect_);
  AnnounceChange("FillColor");
}

void VitraneImage::LetParentTitleOffset(std::int32_t offset) {
  // Kept within the non-negative 16-bit range: -5 becomes 0 and 40000 becomes 32767.
  parentTitleOffset_ = static_cast<std::int16_t>(std::clamp<std::int32_t>(offset, 0, 32767));
  AnnounceChange("ParentTitleOffset");
}

void VitraneImage::LetParentTitleY(std::int16_t y) {
  parentTitleY_ = y;
  AnnounceChange("ParentTitleY");
}

void VitraneImage::LetTitleLeft(std::int32_t twips) {
  // A negative value is dropped silently, with no announcement.
  if (twips < 0) return;
  title_.left = twips;
  AnnounceChange("TitleLeft");
}

void VitraneImage::LetTitleTop(std::int32_t twips) {
  title_.top = twips;
  AnnounceChange("TitleTop");
}

void VitraneImage::LetTitleWidth(std::int32_t twips) {
  title_.width = twips;
  // Runs the height rule again, since a zero height depends on the width.
  LetTitleHeight(title_.height);
  AnnounceChange("TitleWidth");
}

void VitraneImage::LetTitleHeight(std::int32_t twips) {
  title_.height = twips;
  // At design time, a caption of 24 pixels gives a height of 23 * kTwips.
  if (!UserMode() && twips == 0 && title_.width > 0) {
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    title_.height = (caption - 1) * kTwips;
  }
  AnnounceChange("TitleHeight");
}

QString VitraneImage::Version() const { return LibraryVersion(); }

void VitraneImage::AboutBox() { ShowAboutBox(); }

// --- parent window ----------------------------------------------------------------

StyleFacts VitraneImage::StyleFactsFor(QWidget* form) const {
  StyleFacts facts;
  facts.hasExtender = HasExtender();
  facts.aligned = Aligned();
  facts.parentHasControls = form != nullptr;
  facts.current = style_;
  facts.parentIsForm = form != nullptr && form->isWindow();
  facts.userMode = UserMode();
  facts.name = site() != nullptr ? site()->name() : objectName();
  // Without a form, the facts about the form keep their defaults.
  if (form == nullptr) return facts;
  const Qt::WindowFlags flags = form->windowFlags();
  facts.parentHasBorder = !flags.testFlag(Qt::FramelessWindowHint);
  facts.parentHasControlBox =
      flags.testFlag(Qt::WindowSystemMenuHint) || flags.testFlag(Qt::WindowCloseButtonHint);
  facts.formHasMenu = form->findChild<QMenuBar*>() != nullptr;
  // The class has no meta-object of its own, so its instances are told apart by type.
  for (QWidget* child : form->findChildren<QWidget*>()) {
    const auto* other = dynamic_cast<const VitraneImage*>(child);
    // Only the first other image that shapes the form is named.
    if (other != nullptr && other != this && IsShaping(other->style_)) {
      facts.otherShaped = other->site() != nullptr ? other->site()->name() : other->objectName();
      break;
    }
  }
  return facts;
}

void VitraneImage::LetStyle(std::int32_t value) {
  QWidget* form = Form();
  const StyleDecision decision = DecideStyle(StyleFactsFor(form), value);
  // Ignore changes nothing and announces nothing. Refuse throws the decision's error. MenuConflict
  // shows a message and stores Normal. Store undoes the current style at run time without applying
  // the new one. Apply undoes the current style, then applies the new one.
  switch (decision.outcome) {
    case StyleOutcome::Ignore: return;
    case StyleOutcome::Refuse:
      throw automation::AutomationError(automation::kErrInvalidPropertyValue, decision.error,
                                        ErrorSource());
    case StyleOutcome::StoreNormal: value = Normal; break;
    case StyleOutcome::MenuConflict:
      ShowMenuConflict();
      value = Normal;
      break;
    case StyleOutcome::Store:
      if (UserMode()) UndoStyle(form);
      break;
    case StyleOutcome::Apply:
      if (UserMode()) UndoStyle(form);
      if (value == ParentCustomTitled) {
        // Set before SyncCaption, which returns early unless the style is already
        // ParentCustomTitled.
        style_ = value;
        SyncCaption();
      } else {
        ShapeForm(form, value);
      }
      break;
  }
  style_ = value;
  AnnounceChange("Style");
}

void VitraneImage::ShowMenuConflict() {
  core::MessageBoxRequest request;
  request.text = MenuConflictText().toStdString();
  request.caption = kClassName;
  request.style = kMenuConflictStyle;
  MessageBoxes().Show(request);
}

void VitraneImage::UndoStyle(QWidget* form) {
  // Puts back the caption that SyncCaption saved, or removes the form's cut.
  if (style_ == ParentCustomTitled) {
    SetFormCaption(form, parentCaption_);
  } else if (IsShaping(style_)) {
    form->clearMask();
  }
}

void VitraneImage::ShapeForm(QWidget* form, std::int32_t value) {
  // The picture is shown at its own size and without an effect, so the form's region matches the
  // picture itself.
  if (!picture_.isNull()) LetAutoSize(ControlToPicture);
  LetDrawEffect(deNormal);
  if (!UserMode()) {
    // The form's design: a shaped form without a title has no frame and no buttons;
    // one that keeps its title cannot be maximised.
    Qt::WindowFlags flags = form->windowFlags();
    if (value == VitraneParentUntitled) {
      flags |= Qt::FramelessWindowHint;
      flags &= ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    } else {
      flags &= ~Qt::WindowMaximizeButtonHint;
    }
    form->setWindowFlags(flags);
  }
  // The client area's top left is the window's on a form without frame; a framed
  // form keeps its frame outside the client area, which the picture fills.
  if (pos() != QPoint(0, 0)) move(0, 0);
  // The form reaches to the control's far corner: a control in a frame lies the
  // frame's offset into the form, and its picture must not be cut off.
  if (value == VitraneParentTitled) {
    const QPoint at = mapTo(form, QPoint(0, 0));
    form->resize(at.x() + width(), at.y() + height());
  }
  // Only at run time is the form really cut, and its enabled state is restored to what it was
  // before.
  if (UserMode()) {
    const bool enabled = form->isEnabled();
    form->setEnabled(false);
    ApplyFormRegion(form);
    form->setEnabled(enabled);
  }
}

void VitraneImage::SetFormCaption(QWidget* form, const QString& text) {
  if (form == nullptr) return;
  // setWindowTitle sends the title change straight away; the flag makes WindowProcSimulation
  // ignore it, so SyncCaption is not entered again.
  captionSetting_ = true;
  form->setWindowTitle(text);
  captionSetting_ = false;
}

void VitraneImage::SyncCaption() {
  if (style_ != ParentCustomTitled) return;
  QWidget* form = Form();
  if (form == nullptr || !HasExtender()) return;
  // The window manager draws the title bar, so the whole caption goes there.
  if (parentCaption_.isEmpty()) parentCaption_ = form->windowTitle();
  if (form->windowTitle() != parentCaption_) SetFormCaption(form, parentCaption_);
}

void VitraneImage::FollowWindow() {
  QWidget* target = window();
  // A top-level control has no window to follow, and a window already followed is not filtered
  // twice.
  if (target == this || target == followed_) return;
  if (followed_ != nullptr) followed_->removeEventFilter(this);
  followed_ = target;
  followed_->installEventFilter(this);
}

bool VitraneImage::eventFilter(QObject* watched, QEvent* event) {
  // The filter only watches: it returns false, so the window still handles every event itself.
  if (watched != followed_) return false;
  automation::CatchAtEventBoundary([&] {
    switch (event->type()) {
      case QEvent::Resize:
      // A size, window-state or title change makes the caption sync again; an activation change
      // records whether the window is inactive.
      case QEvent::WindowStateChange: WindowProcSimulation(message::kSize, 0, 0); break;
      case QEvent::ActivationChange:
        WindowProcSimulation(message::kActivate, followed_->isActiveWindow() ? 1 : 0, 0);
        break;
      case QEvent::WindowTitleChange: WindowProcSimulation(message::kStyleChanged, 0, 0); break;
      default: break;
    }
  });
  return false;
}

void VitraneImage::WindowProcSimulation(std::int32_t message, std::int32_t wParam,
                                        std::int32_t /*lParam*/) {
  if (captionSetting_) return;
  switch (message) {
    case message::kSize:
    case message::kStyleChanged: SyncCaption(); break;
    // Only the low word is read: the filter passes 1 for active and 0 for inactive.
    case message::kActivate: parentInactive_ = (wParam & 0xffff) == 0; break;
    default: break;
  }
}

void VitraneImage::TitleArea(std::int32_t left, std::int32_t top, std::int32_t width,
                             const QVariant& height) {
  title_.left = left;
  title_.top = top;
  title_.width = width;
  // Height is optional, and an invalid value keeps the current height; none of these go through
  // the setters' checks.
  if (height.isValid()) title_.height = automation::ToInt32(height);
}

void VitraneImage::Refresh(const QVariant& timer) {
  // An explicit false does nothing; a missing or true argument refreshes.
  if (timer.isValid() && !automation::ToBool(timer)) return;
  keepMaskColor_ = true;
  // The surface, with its stretch or effect, becomes the stored picture, and the mask colour is
  // kept; a shaped form is then cut again.
  SetPicture(QVariant::fromValue(shown_));
  if (IsShaping(style_) && Form() != nullptr) ApplyFormRegion(Form());
  update();
}

// --- painting and input -----------------------------------------------------------

void VitraneImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!shown_.isNull()) {
    // Drawn unscaled at the top left; when stretched, shown_ is already the size of the control.
    painter.drawImage(0, 0, shown_);
    return;
  }
  if (UserMode()) return;
  // At design time an empty control shows its edges in a colour that stands out.
  const QRgb back = palette().color(backgroundRole()).rgb();
  const std::uint32_t line = ContrastColor(gui::QRgbToOle(back));
  painter.setPen(QColor::fromRgb(gui::OleToQRgb(line)));
  // The rectangle is pulled in by one pixel, so the right and bottom lines fall inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void VitraneImage::resizeEvent(QResizeEvent*) {
  automation::CatchAtEventBoundary([&] { ResizeProcedure(); });
}

void VitraneImage::mousePressEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  // Title drags happen only in these two styles. The point is rounded to whole twips so it can be
  // compared with title_, which is stored in twips.
  if (style_ == VitraneParentUntitled || style_ == ParentClingingArea) {
    const auto x = static_cast<std::int64_t>(std::nearbyint(pos.x() * kTwips));
    const auto y = static_cast<std::int64_t>(std::nearbyint(pos.y() * kTwips));
    if (event->button() == Qt::LeftButton && StartsTitleDrag(title_, x, y)) {
      QWidget* form = window();
      if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
          form->windowHandle() != nullptr) {
        // The compositor moves the window; the release may then never reach us.
        form->windowHandle()->startSystemMove();
      } else {
        // Elsewhere the window is moved by hand from the positions recorded at the press.
        dragging_ = true;
        dragStartGlobal_ = event->globalPosition().toPoint();
        formStart_ = form->pos();
      }
    }
  }
  // MouseDown is raised for every press, including one that starts a drag.
  Raise(eventid::MouseDown,
        automation::MouseEventArgs(event->button(), event->modifiers(), Twips(pos.x()), Twips(pos.y())));
}

void VitraneImage::mouseMoveEvent(QMouseEvent* event) {
  // A press at global (100,100) with the form at (50,40), then a move to (110,95), puts the form
  // at (60,35).
  if (dragging_) window()->move(formStart_ + (event->globalPosition().toPoint() - dragStartGlobal_));
  const QPointF pos = event->position();
  Raise(eventid::MouseMove, automation::MouseEventArgs(event->buttons(), event->modifiers(),
                                                       Twips(pos.x()), Twips(pos.y())));
}

void VitraneImage::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  // Reads the flag and clears it in one step, so only the first release after a double click is
  // affected.
  const bool afterDoubleClick = std::exchange(doubleClicked_, false);
  const QPointF pos = event->position();
  Raise(eventid::MouseUp,
        automation::MouseEventArgs(event->button(), event->modifiers(), Twips(pos.x()), Twips(pos.y())));
  // A click is a left press and release on the control; the release that ends a
  // double click makes none of its own.
  if (event->button() == Qt::LeftButton && !afterDoubleClick && rect().contains(pos.toPoint()))
    Raise(eventid::Click);
}

void VitraneImage::mouseDoubleClickEvent(QMouseEvent* event) {
  // This override replaces QWidget's, which would have treated the second press as a press.
  // Non-left double clicks therefore raise nothing, and a left one raises DblClick instead of a
  // second MouseDown.
  if (event->button() != Qt::LeftButton) return;
  doubleClicked_ = true;
  Raise(eventid::DblClick);
}

void VitraneImage::keyPressEvent(QKeyEvent* event) {
  Raise(eventid::KeyDown, automation::KeyEventArgs(*event));
  // KeyPress follows KeyDown only for keys that produce a character code; zero means none.
  const std::int16_t ascii = automation::KeyAsciiOf(*event);
  if (ascii != 0) Raise(eventid::KeyPress, automation::KeyPressArgs(ascii));
}

void VitraneImage::keyReleaseEvent(QKeyEvent* event) {
  Raise(eventid::KeyUp, automation::KeyEventArgs(*event));
}

}  // namespace morvane::vitrane
