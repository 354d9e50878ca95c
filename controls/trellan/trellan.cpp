/*
 * Runs a splitter bar that sits among the controls of its container and guides up to two of them,
 * one on each side, recomputing their boxes through the free function
 * trellan::ArrangeGuidedControls whenever the bar or the container changes. Nothing is arranged
 * while properties are being read, and arranging is guarded against re-entry, because the resizes
 * it makes come back as resize events. In user mode, event filters on the container and the window
 * schedule a zero-delay poll that follows container resizes and bar moves, and ends drags whose
 * release was lost. Mouse drags and Alt+arrow keys move the bar through DragSplitBar, and the
 * popup menu hides, shows and swaps panels or turns the bar. Painting draws solid or dashed
 * pieces, junctions with other bars, and a BorderCut overlay on a sunken frame, and the layout can
 * be saved to and restored from a profile section.
 */
#include "controls/trellan/trellan.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "controls/kit/control_kit.h"
#include "controls/kit/library_about.h"
#include "controls/trellan/trellan_form_controls.h"
#include "controls/trellan/trellan_typelib.h"
#include "platform/core/ini_profile.h"
#include "platform/gui/ole_color.h"
#include "platform/widgets/automation/class_registry.h"
#include "platform/widgets/automation/control_events.h"
#include "platform/widgets/automation/variant_args.h"
#include "platform/widgets/help_viewer.h"

namespace morvane::trellan {

namespace {

using automation::AutomationError;

// The topic id that the F1 popup asks the help viewer for.
constexpr int kHelpContext = 503;
// Stands for an empty slot in names_; AssignByName and RestoreFromFile treat it as naming no
// control.
const QString kNone = QStringLiteral("(None)");

// Twips are the unit of every stored and compared position; pixels are the unit of every widget
// call.
std::int32_t Px(std::int32_t twips) { return core::TwipsToPixels(twips); }
// A widget may stand farther out than 32 bits of twips reach: held at the range's ends.
std::int32_t Tw(std::int32_t pixels) {
  // The result is clamped as a 64-bit value, so a result past the 32-bit range becomes INT32_MIN
  // or INT32_MAX instead of wrapping.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(core::PixelsToTwips(pixels),
                                                            std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
// Each field is converted on its own, so the width comes from Px(width) rather than from the
// difference of converted edges.
QRect PixelRect(const Box& b) { return {Px(b.left), Px(b.top), Px(b.width), Px(b.height)}; }

// The library's icon 1 for its About box: a small bar between two panels.
QIcon LibraryIcon(std::int32_t id) {
  // Any id other than 1 gets an empty icon.
  if (id != 1) return {};
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  // On the 32 by 32 pixmap: grey panels 12 pixels wide at x 2 and x 18, with a 4-pixel dark blue
  // bar at x 14 running the full height between them.
  painter.fillRect(2, 2, 12, 28, QColor(0x80, 0x80, 0x80));
  painter.fillRect(18, 2, 12, 28, QColor(0x80, 0x80, 0x80));
  painter.fillRect(14, 0, 4, 32, QColor(0, 0, 0x80));
  return QIcon(pixmap);
}

// The container kinds a bar may not sit in directly: CheckTrellanContainer throws for them, and
// LetGuidedControl and an Adjacent ResizeMode are ignored there.
bool IsDesignerContainer(const QString& kind) {
  return kind == QLatin1String("UserControl") || kind == QLatin1String("PropertyPage") ||
         kind == QLatin1String("UserDocument");
}

// QString::toStdString produces UTF-8, which is what the profile functions are given.
std::string Utf8(const QString& text) { return text.toStdString(); }

// An address inside this library, to find the folder it was loaded from.
const char kLibraryAnchor = 0;

// Where the control's help topics were looked for, in order, and the file found (empty
// when none): beside its library, where it is installed with them, then beside the
// program that hosts it.
struct TopicsSearch {
  QStringList looked;
  QString found;
};

TopicsSearch FindHelpTopics(const QString& helpFile) {
  QStringList folders;
  // An empty library path leaves only the help folder to search.
  const QString library = automation::LibraryPathOf(&kLibraryAnchor);
  if (!library.isEmpty()) folders << QFileInfo(library).absolutePath();
  folders << widgets::HelpFolder();
  TopicsSearch search;
  for (const QString& folder : folders) {
    const QString topics = widgets::TopicsFileFor(helpFile, folder);
    // When the library folder and the help folder give the same topics path, it is looked at and
    // listed only once.
    if (search.looked.contains(topics)) continue;  // a library installed beside the program
    search.looked << topics;
    // Only a regular file counts; a directory of that name is passed over.
    if (QFileInfo(topics).isFile()) {
      search.found = topics;
      break;
    }
  }
  return search;
}

// Error 53's text when no topics were found: every place looked in, in order.
QString TopicsNotFoundText(const TopicsSearch& search) {
  QStringList places;
  for (const QString& place : search.looked) places << QLatin1Char('"') + place + QLatin1Char('"');
  // The file name is taken from the first place looked in. Example: looked = {"A/T", "B/T"} gives:
  // Cannot find the help file "T". Looked for "A/T", then "B/T".
  const QString name = search.looked.isEmpty() ? QString() : QFileInfo(search.looked.first()).fileName();
  return QStringLiteral("Cannot find the help file \"%1\". Looked for %2.")
      .arg(name, places.join(QStringLiteral(", then ")));
}

// The splitters on a form (the class has no meta-object of its own, so no qobject_cast).
QList<Trellan*> TrellansOn(const QWidget* form) {
  QList<Trellan*> bars;
  if (form == nullptr) return bars;
  // findChildren is recursive, so bars in nested containers of the form are found too.
  for (QWidget* w : form->findChildren<QWidget*>()) {
    // dynamic_cast is needed here because qobject_cast relies on a meta-object that Trellan does
    // not declare.
    if (auto* bar = dynamic_cast<Trellan*>(w)) bars << bar;
  }
  return bars;
}

// Puts the mouse cursor on the widget's centre; returns that point on the screen.
QPoint CenterCursorOnWindow(QWidget* widget) {
  // The centre is taken in the widget's own coordinates and mapped to the screen, which is also
  // where QCursor::setPos works.
  const QPoint centre = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
  QCursor::setPos(centre);
  return centre;
}

// A mode as the property bag stores it, a 32-bit number; `absent` without the key.
template <class Mode>
Mode StoredMode(const automation::PropertyBag& bag, const char* key, Mode absent) {
  // The default is passed to the bag as a 32-bit number, and whatever number comes back is cast to
  // Mode without a range check.
  return static_cast<Mode>(
      automation::ToInt32(bag.read(QLatin1String(key), static_cast<std::int32_t>(absent))));
}

}  // namespace

// The cut in a sunken container border where a bar meets it: drawn over the
// container's frame, transparent to the mouse.
class BorderCut : public QWidget {
 public:
  // Parented to the container rather than to the bar, so it can draw over the container's frame;
  // mouse transparency lets clicks fall through to the frame, and with no system background only
  // the pieces are painted.
  BorderCut(Trellan* bar, QWidget* container) : QWidget(container), bar_(bar) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }
  // Filled by PaintJunctions in the container's pixel coordinates, since the overlay covers the
  // whole frame rect.
  std::vector<Piece> pieces;

 protected:
  void paintEvent(QPaintEvent*) override {
    // An exception thrown while painting is stopped at the event boundary instead of unwinding
    // through Qt.
    automation::CatchAtEventBoundary([&] {
      QPainter painter(this);
      for (const Piece& p : pieces)
        painter.fillRect(p.x, p.y, p.width, p.height, QColor::fromRgb(p.color));
    });
  }

 private:
  QPointer<Trellan> bar_;
};

// The order of colors_ is BackColor, BeginLine1Color, BeginLine2Color, FinishLine1Color,
// FinishLine2Color, which is the same order as the key lists and LetBarColor's index. The help
// file name is the class name followed by ".hlp".
Trellan::Trellan(QWidget* parent)
    : QWidget(parent),
      colors_{core::SystemColorValue(core::SystemColor::kButtonFace),
              core::SystemColorValue(core::SystemColor::kButtonFace),
              core::SystemColorValue(core::SystemColor::kButtonHighlight),
              core::SystemColorValue(core::SystemColor::kButtonShadow),
              core::SystemColorValue(core::SystemColor::k3DDarkShadow)},
      helpFileName_(QString::fromLatin1(kClassName) + QStringLiteral(".hlp")) {
  // Nothing is arranged until the bar has its properties: given, read, or at the first
  // show without either.
  StartReadingProperties();
  // StrongFocus stays for a bar read from a bag; only InitProperties lowers it to ClickFocus.
  setFocusPolicy(Qt::StrongFocus);
  // Tracking lets mouseMoveEvent run with no button held, so MouseMove is raised then as well.
  setMouseTracking(true);  // MouseMove is raised without buttons too
  // The solid bar paints every pixel; LetDashSize clears this attribute for the dashed bar.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The menu is a child of the bar and is deleted with it.
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("Menu_Trellan"));
  // The first, second and orientation items start without text; PopupMenu sets their texts each
  // time it opens the menu.
  menuFirst_ = menu_->addAction(QString());
  menuFirst_->setObjectName(QStringLiteral("MenuFirst"));
  menuSecond_ = menu_->addAction(QString());
  menuSecond_->setObjectName(QStringLiteral("MenuSecond"));
  menu_->addSeparator()->setObjectName(QStringLiteral("MenuSeparator"));
  menuSwap_ = menu_->addAction(QStringLiteral("&Swap Panels"));
  menuSwap_->setObjectName(QStringLiteral("MenuSwap"));
  menuOrientation_ = menu_->addAction(QString());
  menuOrientation_->setObjectName(QStringLiteral("MenuOrientation"));
  // Wraps each handler so an exception thrown from a menu action is stopped at the event boundary
  // rather than escaping the signal.
  auto guarded = [](auto body) { return [body] { automation::CatchAtEventBoundary(body); }; };
  connect(menuFirst_, &QAction::triggered, this, guarded([this] { TogglePanel(0); }));
  connect(menuSecond_, &QAction::triggered, this, guarded([this] { TogglePanel(1); }));
  connect(menuSwap_, &QAction::triggered, this, guarded([this] { Swap(); }));
  // The item turns the bar as it is seen: a stored 0 is horizontal and becomes vertical.
  connect(menuOrientation_, &QAction::triggered, this,
          guarded([this] { LetOrientation(state_.vertical() ? Horizontal : Vertical); }));
}

Trellan::~Trellan() {
  // The overlay's parent is the container, not the bar, so it would outlive the bar; the QPointer
  // is null when the container has already deleted it.
  if (borderCut_) delete borderCut_.data();
}

// ---- life cycle ----

bool Trellan::UserMode() const {
  // A bar with no site counts as running, and a site without the ambient UserMode also counts as
  // running.
  return site() == nullptr || site()->ambient(QStringLiteral("UserMode"), true).toBool();
}

// The top-level window stands for the form in name lookups and in section names.
QWidget* Trellan::ParentForm() const { return window(); }

void Trellan::InitProperties() {
  // While newInstance is set, resizeEvent derives the orientation from the bar's shape; the first
  // show clears it.
  state_.newInstance = true;
  moveable_ = true;
  // Ends the reading state at once, since a new instance has nothing to read.
  EndReadingProperties();
  setFocusPolicy(Qt::ClickFocus);  // TabStop False
}

void Trellan::ReadProperties(const automation::PropertyBag& bag) {
  // While reading, ArrangeGuidedControls returns at once, so none of the setters called below lays
  // anything out.
  StartReadingProperties();
  // Each step on its own: a value that cannot be read leaves its field as it was.
  for (int slot = 0; slot < 2; ++slot) {
    // The name is looked up under FirstControl or SecondControl, then under the older key with a
    // Name suffix; an empty result is stored as "(None)".
    ReadKey([&] {
      const char* key = slot == 0 ? "FirstControl" : "SecondControl";
      const char* fallback = slot == 0 ? "FirstControlName" : "SecondControlName";
      QString name = automation::ToText(bag.read(QLatin1String(key), QString()));
      if (name.isEmpty()) name = automation::ToText(bag.read(QLatin1String(fallback), QString()));
      names_[static_cast<std::size_t>(slot)] = name.isEmpty() ? kNone : name;
    });
  }
  ReadKey([&] {
    // ClipControls, the colours, MouseIcon and CustomMouseIcon are only assigned when their key is
    // present, so an absent key keeps the current value.
    if (bag.contains(QStringLiteral("ClipControls")))
      clipControls_ = automation::ToBool(bag.read(QStringLiteral("ClipControls")));
  });
  ReadKey([&] { autoPopupMenu_ = automation::ToBool(bag.read(QStringLiteral("AutoPopupMenu"), true)); });
  ReadKey([&] {
    // A stored 0 reads as Vertical.
    const auto orientation = StoredMode(bag, "Orientation", Vertical);
    // After reading, the field never holds 0.
    state_.orientation = orientation == 0 ? Vertical : orientation;
  });
  ReadKey([&] { state_.style = StoredMode(bag, "Style", SplitterStyle); });
  ReadKey([&] { state_.resizeMode = StoredMode(bag, "ResizeMode", Ultimate); });
  // The index of each key is its index in colors_.
  static const char* const kColorKeys[5] = {"BackColor", "BeginLine1Color", "BeginLine2Color",
                                            "FinishLine1Color", "FinishLine2Color"};
  for (int i = 0; i < 5; ++i) {
    ReadKey([&] {
      if (bag.contains(QLatin1String(kColorKeys[i]))) {
        colors_[static_cast<std::size_t>(i)] =
            automation::ToColor(bag.read(QLatin1String(kColorKeys[i])));
      }
    });
  }
  ReadKey([&] { drawJunctions_ = automation::ToInt32(bag.read(QStringLiteral("DrawJunctions"), 0)); });
  // LetDashSize also clamps a negative size to 0, updates the paint attribute and the mask, and
  // announces the change.
  ReadKey([&] { LetDashSize(automation::ToInt32(bag.read(QStringLiteral("DashSize"), 0))); });
  // Goes to QWidget directly, so reading does not announce an Enabled change as LetEnabled would.
  ReadKey([&] { QWidget::setEnabled(automation::ToBool(bag.read(QStringLiteral("Enabled"), true))); });
  // MouseIcon and CustomMouseIcon are read before MousePointer, so the pointer applied below
  // already sees them.
  ReadKey([&] {
    if (bag.contains(QStringLiteral("MouseIcon")))
      mouseIcon_ = automation::PictureOf(bag.read(QStringLiteral("MouseIcon")));
  });
  ReadKey([&] {
    if (bag.contains(QStringLiteral("CustomMouseIcon"))) {
      customMouseIcon_ = automation::ToBool(bag.read(QStringLiteral("CustomMouseIcon")));
    }
  });
  ReadKey([&] { moveable_ = automation::ToBool(bag.read(QStringLiteral("Moveable"), true)); });
  // An invalid pointer number throws inside LetMousePointer before mousePointer_ is assigned.
  ReadKey([&] { LetMousePointer(automation::ToInt16(bag.read(QStringLiteral("MousePointer"), 0))); });
  // The help file name is never stored in the bag; reading resets it to the class default.
  helpFileName_ = QString::fromLatin1(kClassName) + QStringLiteral(".hlp");
  EndReadingProperties();
  // In user mode a default pointer of 0 or 99 is turned into the split cursor unless a custom icon
  // is set.
  if (UserMode()) UpdateBarPointer();
}

void Trellan::WriteProperties(automation::PropertyBag& bag) {
  bag.write(QStringLiteral("ClipControls"), clipControls_);
  bag.write(QStringLiteral("AutoPopupMenu"), autoPopupMenu_);
  bag.write(QStringLiteral("FirstControl"), names_[0]);
  bag.write(QStringLiteral("SecondControl"), names_[1]);
  // The orientation is written as held, whichever number it is.
  bag.write(QStringLiteral("Orientation"), static_cast<std::int32_t>(state_.orientation));
  bag.write(QStringLiteral("Style"), static_cast<std::int32_t>(state_.style));
  bag.write(QStringLiteral("ResizeMode"), static_cast<std::int32_t>(state_.resizeMode));
  bag.write(QStringLiteral("BackColor"), automation::FromColor(colors_[0]));
  bag.write(QStringLiteral("BeginLine1Color"), automation::FromColor(colors_[1]));
  bag.write(QStringLiteral("BeginLine2Color"), automation::FromColor(colors_[2]));
  bag.write(QStringLiteral("FinishLine1Color"), automation::FromColor(colors_[3]));
  bag.write(QStringLiteral("FinishLine2Color"), automation::FromColor(colors_[4]));
  bag.write(QStringLiteral("DashSize"), dashSize_);
  bag.write(QStringLiteral("DrawJunctions"), drawJunctions_);
  bag.write(QStringLiteral("Enabled"), isEnabled());
  // A null icon is written as an empty QVariant.
  bag.write(QStringLiteral("MouseIcon"),
            mouseIcon_.isNull() ? QVariant() : QVariant::fromValue(mouseIcon_));
  bag.write(QStringLiteral("Moveable"), moveable_);
  bag.write(QStringLiteral("CustomMouseIcon"), customMouseIcon_);
  bag.write(QStringLiteral("MousePointer"), mousePointer_);
}

QStringList Trellan::PropertyPages() const {
  // The control's own page first, then the standard colour and picture pages.
  return {QString::fromLatin1(kControlsPageClassId), QString::fromLatin1(automation::kStandardColorPageId),
          QString::fromLatin1(automation::kStandardPicturePageId)};
}

QStringList Trellan::PropertiesOfKind(automation::PropertyKind kind) const {
  // Any other kind has no properties and gets an empty list.
  switch (kind) {
    case automation::PropertyKind::Color:
      return {QStringLiteral("BackColor"), QStringLiteral("BeginLine1Color"), QStringLiteral("BeginLine2Color"),
              QStringLiteral("FinishLine1Color"), QStringLiteral("FinishLine2Color")};
    case automation::PropertyKind::Picture: return {QStringLiteral("MouseIcon")};
  }
  return {};
}

void Trellan::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show does this work; later shows just pass to QWidget.
  if (shown_) return;
  automation::CatchAtEventBoundary([&] {
    // A bar that got neither InitProperties nor ReadProperties ends reading here, so arranging can
    // begin.
    EndReadingProperties();
    shown_ = true;
    // In design mode the controls are arranged once and no poll runs; in user mode polling starts
    // and follows the container from here on.
    if (!UserMode()) ArrangeGuidedControls(false);
    else {
      pollEnabled_ = true;
      WatchContainer();
      SchedulePoll();
    }
    // From here on, resizeEvent no longer reorients the bar.
    state_.newInstance = false;
  });
}

void Trellan::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  automation::CatchAtEventBoundary([&] {
    // Example: a new bar of 10 by 200 becomes Vertical, 200 by 10 becomes Horizontal, and a square
    // one becomes Vertical.
    if (state_.newInstance) state_.orientation = height() >= width() ? Vertical : Horizontal;
    ArrangeGuidedControls(false);
    PaintSplitBar();
    // Resize is raised after the controls have been arranged and the bar repainted, so handlers
    // see the new layout.
    Raise(eventid::Resize);
  });
}

void Trellan::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Does nothing until polling is enabled, at the first show in user mode or at a left press.
  SchedulePoll();
}

void Trellan::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // After a reparent, the filters move to the new container and window.
  if (event->type() == QEvent::ParentChange) WatchContainer();
}

// ---- polling: the container's size, the bar's position, a drag without moves ----

void Trellan::WatchContainer() {
  // Swaps the filter from the old container to the new one; the same object is never filtered
  // twice.
  if (watched_ != Container()) {
    if (watched_) watched_->removeEventFilter(this);
    watched_ = Container();
    if (watched_) watched_->installEventFilter(this);
  }
  if (watchedWindow_ != window()) {
    // The old window keeps its filter when it is the current container, since removing it would
    // also remove the container's.
    if (watchedWindow_ && watchedWindow_ != watched_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    // The bar itself is never filtered, for the case where it is its own window.
    if (watchedWindow_ && watchedWindow_ != this) watchedWindow_->installEventFilter(this);
  }
}

bool Trellan::eventFilter(QObject* watched, QEvent* event) {
  // Only size, position, state and show changes of the container or the window lead to a poll.
  if (watched == watched_ || watched == watchedWindow_) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::WindowStateChange:
      case QEvent::Show: SchedulePoll(); break;
      default: break;
    }
  }
  // Never consumes an event; the watched object handles it as usual.
  return QWidget::eventFilter(watched, event);
}

void Trellan::SchedulePoll() {
  // At most one poll is pending at a time, so a burst of events causes a single poll.
  if (!pollEnabled_ || pollPending_) return;
  pollPending_ = true;
  // The zero-delay timer runs after the current events are handled; with this as context it is
  // dropped if the bar is destroyed first.
  QTimer::singleShot(0, this, [this] {
    // Cleared before Poll runs, so anything Poll triggers can schedule the next poll.
    pollPending_ = false;
    automation::CatchAtEventBoundary([this] { Poll(); });
  });
}

void Trellan::Poll() {
  ++pollCount_;
  QWidget* container = Container();
  if (container == nullptr) return;
  if (dragging_) {
    // A release that never reached us ends the drag at the next look.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) EndDrag();
    else DragStep(QCursor::pos());
    return;
  }
  // A mover bar does not follow its container's size.
  if (state_.style == MoverStyle) return;
  const Box c = BoxOf(container);
  // A change of the container's width or height is arranged as a container change. Example: the
  // stored width differs from the current one, so ArrangeGuidedControls(true) runs before the new
  // size is stored.
  if (c.width != state_.containerWidth || c.height != state_.containerHeight) {
    ArrangeGuidedControls(true);
    // Measured again, because the arrangement itself may have resized the container.
    state_.StoreContainer(BoxOf(container));
  } else if (BarPosition() != state_.barPosition) {
    ArrangeGuidedControls(false);
  }
}

// ---- geometry ----

Box Trellan::BoxOf(const QWidget* widget) const {
  // For a top-level window, pos() and size() are used rather than geometry().
  const QRect r = widget->isWindow() ? QRect(widget->pos(), widget->size()) : widget->geometry();
  return {Tw(r.x()), Tw(r.y()), Tw(r.width()), Tw(r.height())};
}

// A vertical bar moves along x and a horizontal one along y.
std::int32_t Trellan::BarPosition() const { return state_.vertical() ? Tw(x()) : Tw(y()); }

void Trellan::LetBarPosition(std::int32_t twips) {
  if (state_.vertical()) move(Px(twips), y());
  else move(x(), Px(twips));
}

Insets Trellan::ContainerInsets(QWidget* container) const {
  Insets border;
  const bool window = container->isWindow();
  if (!window) {
    // The border is what lies outside the contents rect. Example: width 100 with the contents from
    // pixel 2 to pixel 97 gives a right inset of 100 - 97 - 1 = 2 pixels.
    const QRect inner = container->contentsRect();
    border = {Tw(inner.left()), Tw(inner.top()), Tw(container->width() - inner.right() - 1),
              Tw(container->height() - inner.bottom() - 1)};
  }
  std::vector<AlignedChild> aligned;
  for (QObject* child : container->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Only visible-in-container children with a nonzero AlignOf take room from the container;
    // top-level windows are skipped.
    if (w == nullptr || w->isWindow() || AlignOf(w) == 0) continue;
    aligned.push_back({AlignOf(w), Tw(w->width()), Tw(w->height())});
  }
  // A window's children start inside its frame; a child container's at its corner.
  return GetContainerInsets(border, !window, aligned);
}

Arrangement Trellan::CurrentArrangement() const {
  Arrangement a;
  // Slots without a guided control keep an empty box.
  a.container = BoxOf(Container());
  a.insets = ContainerInsets(Container());
  a.bar = BoxOf(this);
  for (std::size_t i = 0; i < 2; ++i) {
    if (guided_[i]) a.guided[i] = BoxOf(guided_[i]);
  }
  return a;
}

int Trellan::LimitAt(std::int32_t twips) const {
  // Without a container there are no limits, and -1 means the position is not at a limit.
  if (Container() == nullptr) return -1;
  // The bar stands on whole pixels.
  const std::int64_t landed = Tw(Px(twips));
  const BarLimits limits = ArrangeLimits(state_, CurrentArrangement());
  // The near limit is checked first, and a position equal to a limit counts as at it; 0 means the
  // near panel and 1 the far one.
  if (landed <= limits.nearLimit) return 0;
  if (limits.farLimit && landed >= *limits.farLimit) return 1;
  return -1;
}

// Returns the first of twips, fallback, or a computed place that is not at a limit.
std::int32_t Trellan::ReturnPlace(std::int32_t twips, std::int32_t fallback) const {
  // A place at a limit would hide the panel again as it is shown, and leave it so.
  if (LimitAt(twips) < 0) return twips;
  if (LimitAt(fallback) < 0) return fallback;
  const BarLimits limits = ArrangeLimits(state_, CurrentArrangement());
  const std::int64_t middle =
      limits.farLimit ? (limits.nearLimit + *limits.farLimit) / 2 : limits.nearLimit + kTwipsPerPixel;
  // Clamped to 32 bits, then rounded to a whole pixel like every bar position.
  return Tw(Px(static_cast<std::int32_t>(std::clamp<std::int64_t>(
      middle, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))));
}

void Trellan::ArrangeGuidedControls(bool containerChanged) {
  // The lock stops re-entry: the setGeometry calls below raise resize events, and resizeEvent
  // arranges again. Reading properties, a missing container and a minimized window also return
  // without arranging.
  if (window() == nullptr || arrangeLock_ >= 1 || ReadingProperties()) return;
  if (Container() == nullptr) return;
  if (window()->isMinimized()) return;
  ++arrangeLock_;
  // The guard restores the lock on every return, including when CheckTrellanContainer throws.
  struct Unlock {
    int& lock;
    ~Unlock() { --lock; }
  } unlock{arrangeLock_};
  // Before the first show the container is not checked and stored names are not resolved.
  if (shown_ && !CheckTrellanContainer()) return;
  QWidget* container = Container();

  Arrangement a = CurrentArrangement();
  // The free function rewrites the boxes in a, together with the visibility and the
  // container-resize flag, from the state.
  trellan::ArrangeGuidedControls(state_, a, containerChanged);

  for (std::size_t i = 0; i < 2; ++i) {
    // Slots without a control, or without a box from the arrangement, are left alone.
    if (!guided_[i] || !a.guided[i]) continue;
    guided_[i]->setGeometry(PixelRect(*a.guided[i]));
    // In mover style the second control's visibility is not touched.
    const bool mover = i == 1 && state_.style == MoverStyle;
    if (!mover) guided_[i]->setVisible(a.visible[i]);
  }
  setGeometry(PixelRect(a.bar));
  // The arrangement may grow or shrink the container, and it is resized here after the bar.
  if (a.containerResized) container->resize(Px(a.container.width), Px(a.container.height));
  PaintSplitBar();
  // Kept above the guided controls it overlaps.
  raise();
  // Passes true so that other solid bars repaint their junctions with this one.
  PaintJunctions(true);
  // RefreshDone is raised only after a full arrangement, never on an early return.
  Raise(eventid::RefreshDone);
}

// ---- painting ----

BarColors Trellan::ResolvedColors() const {
  BarColors resolved{};
  // Only the low 24 bits, the RGB part, of each resolved colour are kept.
  for (std::size_t i = 0; i < 5; ++i) resolved[i] = gui::ResolveColor(colors_[i]) & 0xFFFFFFu;
  return resolved;
}

void Trellan::PaintSplitBar() {
  // A dashed bar masks itself to its dashes.
  if (dashSize_ > 0) {
    QRegion region;
    const std::int32_t dash = core::TwipsToPixels(dashSize_);
    for (const Piece& p :
         DashedBarPieces(width(), height(), state_.vertical(), ResolvedColors(), dash)) {
      region += QRect(p.x, p.y, p.width, p.height);
    }
    // The gaps are not part of the bar: they show what lies behind and let clicks through.
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
  } else {
    clearMask();
  }
  update();
  // Border cuts and junctions belong to the solid bar only.
  if (dashSize_ == 0) PaintJunctions(false);
}

void Trellan::PaintJunctions(bool repaintOthers) {
  // The sunken border of a framed container is opened where the bar meets it.
  auto* frame = qobject_cast<QFrame*>(Container());
  const bool vertical = state_.vertical();
  // The cut is made only in a non-window QFrame with a sunken frame at least 2 pixels wide, for a
  // solid bar with junctions on that is at least 4 pixels thick across its axis.
  const bool cut = frame != nullptr && !frame->isWindow() && drawJunctions_ != JunctionNone &&
                   dashSize_ <= 0 && frame->frameShadow() == QFrame::Sunken &&
                   frame->frameWidth() >= 2 && (vertical ? width() : height()) >= 4;
  if (cut) {
    // A new overlay is made when the container changed, and the old one is deleted first.
    if (!borderCut_ || borderCut_->parentWidget() != frame) {
      if (borderCut_) delete borderCut_.data();
      borderCut_ = new BorderCut(this, frame);
    }
    borderCut_->setGeometry(frame->rect());
    // The bar's geometry in its parent's pixels, together with the frame's size, gives the pieces
    // that open the frame.
    borderCut_->pieces = BorderCutPieces({x(), y(), width(), height()}, vertical, frame->width(),
                                         frame->height(), ResolvedColors());
    borderCut_->show();
    borderCut_->raise();
    borderCut_->update();
  } else if (borderCut_) {
    // Hidden rather than deleted, so it can be shown again when the cut applies.
    borderCut_->hide();
  }
  // Other bars are only asked to repaint when this bar itself draws junctions.
  if (!repaintOthers || drawJunctions_ == JunctionNone || dashSize_ > 0) return;
  for (Trellan* other : TrellansOn(window())) {
    // Only other solid bars that draw junctions are updated.
    if (other != this && other->dashSize_ == 0 && other->drawJunctions_ != JunctionNone) other->update();
  }
}

void Trellan::paintEvent(QPaintEvent*) {
  automation::CatchAtEventBoundary([&] {
    QPainter painter(this);
    const BarColors colors = ResolvedColors();
    const bool vertical = state_.vertical();
    const std::vector<Piece> pieces =
        dashSize_ > 0
            ? DashedBarPieces(width(), height(), vertical, colors, core::TwipsToPixels(dashSize_))
            : SolidBarPieces(width(), height(), vertical, colors);
    // The whole rect is first filled with the key colour, and the dashes are drawn over it.
    if (dashSize_ > 0) painter.fillRect(rect(), QColor::fromRgb(DashKeyColor(colors)));
    for (const Piece& p : pieces)
      painter.fillRect(p.x, p.y, p.width, p.height, QColor::fromRgb(p.color));
    // Junctions are only drawn on a solid bar that has a window.
    if (dashSize_ > 0 || drawJunctions_ == JunctionNone || window() == nullptr) return;
    // Both bars are compared in window coordinates, so bars in different containers can still
    // meet.
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    const Box me{origin.x(), origin.y(), width(), height()};
    for (Trellan* other : TrellansOn(window())) {
      if (other == this || !other->isVisible()) continue;
      const QPoint o = other->mapTo(window(), QPoint(0, 0));
      const Box theirs{o.x(), o.y(), other->width(), other->height()};
      // The other bar's thickness across this bar's direction sets the size of the junction
      // pieces.
      const std::int32_t thickness = vertical ? other->height() : other->width();
      for (const JunctionSpot& spot : FindJunctions(drawJunctions_, vertical, me, theirs,
                                                    other->parentWidget() == parentWidget())) {
        // A junction is drawn in the other bar's colours.
        for (const Piece& p : JunctionPieces(spot, vertical, thickness, other->ResolvedColors())) {
          painter.fillRect(p.x, p.y, p.width, p.height, QColor::fromRgb(p.color));
        }
      }
    }
  });
}

// ---- properties ----

void Trellan::LetAutoPopupMenu(bool on) {
  // Announced even when the value did not change, as are ClipControls and Enabled.
  autoPopupMenu_ = on;
  AnnounceChange("AutoPopupMenu");
}

void Trellan::LetBarColor(int index, std::uint32_t color) {
  static const char* const kNames[5] = {"BackColor", "BeginLine1Color", "BeginLine2Color",
                                        "FinishLine1Color", "FinishLine2Color"};
  // at() throws std::out_of_range for an index outside 0 to 4; an unchanged colour returns before
  // the repaint and the announcement.
  auto& slot = colors_.at(static_cast<std::size_t>(index));
  if (slot == color) return;
  slot = color;
  PaintSplitBar();
  AnnounceChange(kNames[index]);
}

void Trellan::LetClipControls(bool on) {
  clipControls_ = on;
  AnnounceChange("ClipControls");
}

void Trellan::LetDashSize(std::int32_t twips) {
  // Example: -30 is stored as 0, which selects the solid bar.
  dashSize_ = std::max(twips, 0);
  // Only the solid bar claims to paint every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent, dashSize_ == 0);
  PaintSplitBar();
  AnnounceChange("DashSize");
}

void Trellan::LetDrawJunctions(std::int32_t mode) {
  if (mode == drawJunctions_) return;
  drawJunctions_ = mode;
  PaintSplitBar();
  AnnounceChange("DrawJunctions");
}

void Trellan::LetEnabled(bool on) {
  QWidget::setEnabled(on);
  AnnounceChange("Enabled");
}

void Trellan::LetMoveable(bool on) {
  // An unchanged value announces nothing.
  if (on == moveable_) return;
  moveable_ = on;
  UpdateBarPointer();
  AnnounceChange("Moveable");
}

void Trellan::LetMousePointer(std::int16_t pointer) {
  // An invalid number is refused before anything is assigned.
  if (!kit::ValidMousePointer(pointer)) throw AutomationError(automation::kErrInvalidPropertyValue);
  mousePointer_ = pointer;
  kit::ApplyMousePointer(*this, pointer, mouseIcon_);
  UpdateBarPointer();
  AnnounceChange("MousePointer");
}

void Trellan::SetMouseIcon(const QImage& icon) {
  mouseIcon_ = icon;
  // Setting any icon, even a null one, marks the icon as custom, which stops UpdateBarPointer from
  // replacing the pointer.
  customMouseIcon_ = true;
  kit::ApplyMousePointer(*this, mousePointer_, mouseIcon_);
  UpdateBarPointer();
  AnnounceChange("MouseIcon");
}

void Trellan::UpdateBarPointer() {
  // A fixed bar gets pointer 99 with no icon and no cursor of its own, so it shows its parent's
  // cursor.
  if (!moveable_) {
    mousePointer_ = 99;
    mouseIcon_ = QImage();
    unsetCursor();
    return;
  }
  // A default pointer (0 or 99) without a custom icon becomes 99 with the split cursor; any other
  // pointer is left as set.
  if ((mousePointer_ == 0 || mousePointer_ == 99) && !customMouseIcon_) {
    mousePointer_ = 99;
    // A vertical bar moves sideways, so it gets the horizontal-split cursor.
    setCursor(state_.vertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
  }
}

void Trellan::LetOrientation(TrellanOrientConst orientation) {
  if (orientation == state_.orientation) return;
  // Every value but Vertical is laid out as a horizontal bar: only a change between
  // the two turns it. The value itself is kept as given.
  const bool turn = state_.vertical() != (orientation == Vertical);
  state_.orientation = orientation;
  // Locked so that the resize caused by setGeometry does not arrange while the turn is half done.
  ++arrangeLock_;
  const QRect old = geometry();
  // The bar is turned by swapping its axes. Example: a horizontal bar at y 120 of 300 by 4 becomes
  // a vertical bar at x 120 of 4 by 300, and back again the same way.
  if (turn && orientation == Vertical) setGeometry(old.y(), 0, old.height(), old.width());
  else if (turn) setGeometry(0, old.x(), old.height(), old.width());
  UpdateBarPointer();
  --arrangeLock_;
  // One arrangement, after the lock is released, for the turned bar.
  ArrangeGuidedControls(false);
  AnnounceChange("Orientation");
}

void Trellan::LetResizeMode(TrellanResizeConst mode) {
  if (mode != state_.resizeMode) {
    const QString kind = Container() != nullptr ? TypeNameOf(Container()) : QString();
    // A mover bar always resizes in Ultimate mode, whatever mode is asked for.
    if (state_.style == MoverStyle) state_.resizeMode = Ultimate;
    else if (mode == Adjacent && (kind == QLatin1String("Form") || IsDesignerContainer(kind))) {
      // A form's own edges do not move against its contents: nothing to keep.
    } else {
      state_.resizeMode = mode;
    }
  }
  // Announced even when the request was refused or nothing changed.
  AnnounceChange("ResizeMode");
}

void Trellan::LetStyle(TrellanStyleConst style) {
  if (style == state_.style) return;
  state_.style = style;
  // Mover style forces Ultimate through LetResizeMode, which also announces ResizeMode.
  if (style == MoverStyle) LetResizeMode(Ultimate);
  AnnounceChange("Style");
}

QObjectList Trellan::Controls() const {
  // The constituents: the popup menu and its items, separator included, in menu order.
  QObjectList controls{menu_};
  for (QAction* item : menu_->actions()) controls << item;
  return controls;
}

QString Trellan::Version() const { return kit::PlainVersionText(); }

void Trellan::AboutBox() { kit::ShowLibraryAbout(&LibraryIcon); }

// Refresh arranges as if the container had changed size.
void Trellan::Refresh() { ArrangeGuidedControls(true); }

void Trellan::Repaint() { PaintSplitBar(); }

// ---- guided controls ----

QString Trellan::PlainName() const {
  // The site's name wins when there is one; otherwise the object name is used.
  return site() != nullptr && !site()->name().isEmpty() ? site()->name() : objectName();
}

QString Trellan::ControlName() const {
  const int index = site() != nullptr ? site()->index() : ControlIndex(this);
  // A bar in a control array is named with its index, for example Bar(2); an index below 0 gives
  // the plain name.
  return index >= 0 ? QStringLiteral("%1(%2)").arg(PlainName()).arg(index) : PlainName();
}

QVariant Trellan::GuidedControl(int slot) const {
  const auto i = static_cast<std::size_t>(slot);
  // Running, the guided object itself (an invalid value when the slot is empty); in design, the
  // stored name, with "(None)" for an empty one.
  if (UserMode()) return guided_[i] ? QVariant::fromValue<QObject*>(guided_[i].data()) : QVariant();
  return names_[i].isEmpty() ? kNone : names_[i];
}

// `value` is a copy: callers pass the stored name that this overwrites.
void Trellan::AssignByName(int slot, QString value) {
  QWidget* candidate = nullptr;
  // An empty name or "(None)" clears the slot.
  if (!value.isEmpty() && value != kNone) {
    // Without a form the slot is left exactly as it was.
    if (ParentForm() == nullptr) return;
    candidate = FindControlByName(ParentForm(), value);
    // ValidateGuidedControl may throw, and then the slot is unchanged as well.
    if (candidate != nullptr) candidate = ValidateGuidedControl(candidate);
  }
  if (slot == 0) {
    guided_[0] = candidate;
    names_[0] = kNone;
    if (candidate != nullptr) {
      names_[0] = value;
      // The first slot wins: when the second holds the same name, the second is emptied.
      if (value == names_[1]) {
        ++arrangeLock_;
        guided_[1] = nullptr;
        names_[1] = kNone;
        --arrangeLock_;
      }
    }
    // Assigning the first slot always arranges; the second arranges only when it got a control.
    ArrangeGuidedControls(false);
  } else {
    guided_[1] = candidate;
    names_[1] = kNone;
    // The second slot takes only a control whose name differs from the first's.
    if (candidate != nullptr && value != names_[0]) {
      names_[1] = value;
      ArrangeGuidedControls(false);
    } else if (value == names_[0]) {
      guided_[1] = nullptr;
    }
  }
}

void Trellan::LetGuidedControl(int slot, const QVariant& name) {
  // In a designer container the assignment is ignored and nothing is announced.
  if (Container() != nullptr && IsDesignerContainer(TypeNameOf(Container()))) return;
  AssignByName(slot, automation::ToText(name));
  AnnounceChange(slot == 0 ? "FirstControl" : "SecondControl");
}

void Trellan::SetGuidedControl(int slot, const QVariant& value) {
  const auto i = static_cast<std::size_t>(slot);
  // An invalid value or a null object clears the slot.
  if (!value.isValid() || (value.canConvert<QObject*>() && value.value<QObject*>() == nullptr)) {
    guided_[i] = nullptr;
    names_[i] = kNone;
    ArrangeGuidedControls(false);
    return;
  }
  if (value.typeId() == QMetaType::QObjectStar || value.canConvert<QObject*>()) {
    // an object: handled below
  } else if (value.canConvert<QObjectList>() || value.typeId() == QMetaType::QVariantList) {
    // A list here is taken as a control array given without its index.
    throw AutomationError(automation::kErrInvalidPropertyValue,
                          QStringLiteral("Index in the control array is not specified."));
  } else {
    throw AutomationError(automation::kErrObjectRequired, QStringLiteral("Object required."));
  }
  auto* control = qobject_cast<QWidget*>(value.value<QObject*>());
  if (control == nullptr) {
    throw AutomationError(automation::kErrObjectRequired, QStringLiteral("Object required."));
  }
  // A control without a name is ignored and the slot keeps what it held.
  if (ControlNameOf(control).isEmpty()) return;
  if (slot == 0) {
    guided_[0] = ValidateGuidedControl(control);
    names_[0] = guided_[0] ? ControlNameOf(guided_[0]) : kNone;
    // Giving the first slot the second slot's control empties the second.
    if (guided_[0] && names_[0] == names_[1]) {
      guided_[1] = nullptr;
      names_[1] = kNone;
    }
  } else if (control == guided_[0]) {
    guided_[1] = nullptr;
    names_[1] = kNone;
  } else {
    guided_[1] = ValidateGuidedControl(control);
    names_[1] = guided_[1] ? ControlNameOf(guided_[1]) : kNone;
  }
  ArrangeGuidedControls(false);
}

QWidget* Trellan::ValidateGuidedControl(QWidget* control) const {
  // An unnamed control quietly yields no control.
  if (control == nullptr || control->objectName().isEmpty()) return nullptr;
  const QString kind = TypeNameOf(control);
  const QString name = control->objectName();
  // A ComboBox is fixed in height unless its Style property is 1.
  const bool fixedCombo = kind == QLatin1String("ComboBox") && control->property("Style").toInt() != 1;
  const Trellan* other = TrellanOf(control);
  // The order of the checks matters: a top-level window other than a Form, the bar itself and its
  // container throw; a control outside the container is refused quietly; then the resizing and
  // ownership errors follow.
  if (control->isWindow() && kind != QLatin1String("Form")) {
    throw AutomationError(425, QStringLiteral("'%1' is no Trellan's sibling.").arg(name));
  }
  if (control == this || control == Container()) {
    throw AutomationError(425, QStringLiteral("'%1' is no Trellan's sibling.").arg(name));
  }
  if (control->parentWidget() != Container() || control->isWindow()) return nullptr;
  if (kind == QLatin1String(kClassName) || fixedCombo) {
    throw AutomationError(
        387, QStringLiteral("'%1' is no completely resizable because of it is the %2.").arg(name, kind));
  }
  if (AlignOf(control) != 0) {
    throw AutomationError(
        382,
        QStringLiteral("'%1' is no completely resizable because of it has an alignment.").arg(name));
  }
  // A control is guided by one bar only.
  if (other != nullptr && other != this) {
    throw AutomationError(
        380,
        QStringLiteral("'%1' is already guided by another Trellan '%2'.").arg(name, other->PlainName()));
  }
  return control;
}

bool Trellan::CheckTrellanContainer() {
  const QString kind = TypeNameOf(Container());
  // Throws inside designer containers; the message asks for the control to be removed and added
  // again.
  if (IsDesignerContainer(kind)) {
    throw AutomationError(
        438, QStringLiteral("Trellan cannot be contained in a %1 immediately.\r\n"
                            "Remove TrellanControl from the components and then join it again.")
                 .arg(kind));
  }
  // Empty slots with a stored name are looked up again, so names read before the form's controls
  // existed get resolved now.
  for (int slot = 0; slot < 2; ++slot) {
    const auto i = static_cast<std::size_t>(slot);
    if (guided_[i]) continue;
    const QString before = names_[i];
    AssignByName(slot, names_[i]);
    // Looking a control up again is no change of the design unless its name changed.
    if (names_[i] != before) AnnounceChange(slot == 0 ? "FirstControl" : "SecondControl");
  }
  // An alignment set after a control was assigned is refused here, at every arrangement after the
  // first show.
  for (const auto& control : guided_) {
    if (control && AlignOf(control) != 0) {
      throw AutomationError(
          382, QStringLiteral("'%1' is no completely resizable because of it has an alignment.")
                   .arg(control->objectName()));
    }
  }
  return true;
}

Trellan* Trellan::TrellanOf(const QObject* object) const {
  if (object == nullptr) return nullptr;
  // The bar's own slots are checked before the other bars on the window.
  if (object == guided_[0] || object == guided_[1]) return const_cast<Trellan*>(this);
  if (window() == nullptr) return nullptr;
  for (Trellan* other : TrellansOn(window())) {
    if (other->guided_[0] == object || other->guided_[1] == object) return other;
  }
  return nullptr;
}

void Trellan::Swap() {
  // Pointers and names are swapped together, so each name stays with its control.
  std::swap(guided_[0], guided_[1]);
  std::swap(names_[0], names_[1]);
  ArrangeGuidedControls(false);
}

void Trellan::TogglePanel(int index) {
  if (index != 0 && index != 1) throw AutomationError(9, QStringLiteral("Subscript out of range"));
  const auto i = static_cast<std::size_t>(index);
  const auto other = static_cast<std::size_t>(1 - index);
  // Showing the hidden panel returns the bar to its saved place, moved off any limit by
  // ReturnPlace.
  if (state_.panelHidden[i]) {
    // The panel is shown: never at a place that hides it (or the other) again.
    savedBarPosition_ = ReturnPlace(savedBarPosition_, savedBarPosition_);
    LetBarPosition(savedBarPosition_);
  } else {
    // The position is saved only while both panels show; when the other is hidden, the saved one
    // is already the place to return to.
    if (!state_.panelHidden[other]) savedBarPosition_ = BarPosition();
    // The far edge is the container's width or height in twips. Hiding panel 0 moves the bar to 0,
    // and hiding panel 1 moves it to that far edge.
    const std::int32_t far = Container() == nullptr ? 0
                             : state_.vertical()    ? Tw(Container()->width())
                                                    : Tw(Container()->height());
    LetBarPosition(index == 1 ? far : 0);
  }
  // Stored so that the next poll does not take the move for one made by the host.
  state_.barPosition = BarPosition();
  state_.panelHidden[i] = !state_.panelHidden[i];
  // Only one panel is hidden at a time: toggling one clears the other's flag.
  state_.panelHidden[other] = false;
  ArrangeGuidedControls(false);
}

// ---- input ----

void Trellan::RaiseMouse(automation::DispId id, QMouseEvent* event, Qt::MouseButtons buttons) {
  // Positions are passed in twips, as floats.
  QVariantList args = automation::MouseEventArgs(buttons, event->modifiers(),
                                                 static_cast<float>(Tw(event->position().x())),
                                                 static_cast<float>(Tw(event->position().y())));
  Raise(id, args);
}

void Trellan::mousePressEvent(QMouseEvent* event) {
  automation::CatchAtEventBoundary([&] {
    // MouseDown is raised before the Moveable check, so a fixed bar still reports presses.
    RaiseMouse(eventid::MouseDown, event, event->button());
    if (!moveable_) return;
    if (event->button() == Qt::RightButton) rightButtonDown_ = true;
    if (event->button() == Qt::LeftButton) {
      // The place to return to is saved at the start of a drag only when nothing is hidden.
      if (!state_.panelHidden[0] && !state_.panelHidden[1]) savedBarPosition_ = BarPosition();
      const QPoint cursor = event->globalPosition().toPoint();
      // The drag start is the screen position in twips along the bar's axis.
      state_.dragStart = Tw(state_.vertical() ? cursor.x() : cursor.y());
      dragging_ = true;
      // Polling is enabled so that a release lost outside the bar still ends the drag.
      pollEnabled_ = true;
      WatchContainer();
    }
  });
}

void Trellan::mouseMoveEvent(QMouseEvent* event) {
  automation::CatchAtEventBoundary([&] {
    RaiseMouse(eventid::MouseMove, event, event->buttons());
    if (!dragging_) return;
    // A release that never reached us must not leave the bar stuck to the pointer.
    if (!(event->buttons() & Qt::LeftButton)) {
      EndDrag();
      return;
    }
    DragStep(event->globalPosition().toPoint());
  });
}

void Trellan::mouseReleaseEvent(QMouseEvent* event) {
  // The flag is read and cleared first, whatever the handlers below do.
  const bool afterDoubleClick = std::exchange(doubleClicked_, false);
  automation::CatchAtEventBoundary([&] {
    RaiseMouse(eventid::MouseUp, event, event->button());
    // The host may have moved a bar that does not drag; its controls follow here too.
    if (event->button() == Qt::LeftButton) EndDrag();
    if (event->button() == Qt::RightButton && rightButtonDown_) {
      rightButtonDown_ = false;
      // RightClick gets one 16-bit argument starting at 0; a handler that leaves it nonzero stops
      // the automatic menu.
      QVariantList args{QVariant::fromValue<std::int16_t>(0)};
      Raise(eventid::RightClick, args);
      if (automation::ToInt16(args.value(0)) == 0 && autoPopupMenu_) PopupMenu();
    }
  });
  // A click is a left press and release on the bar; the release that ends a double
  // click makes none of its own.
  if (event->button() == Qt::LeftButton && !afterDoubleClick && rect().contains(event->position().toPoint()))
    Raise(eventid::Click);
}

void Trellan::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press goes to QWidget first; only a left double click is raised.
  QWidget::mouseDoubleClickEvent(event);  // the second press
  if (event->button() != Qt::LeftButton) return;
  doubleClicked_ = true;
  Raise(eventid::DblClick);
}

void Trellan::EndDrag() {
  // Arranging when the drag ends moves the guided controls to the bar's final place.
  dragging_ = false;
  ArrangeGuidedControls(false);
}

void Trellan::DragStep(QPoint cursorPixels) {
  QWidget* container = Container();
  if (container == nullptr) return;
  DragInput input;
  input.container = BoxOf(container);
  input.insets = ContainerInsets(container);
  input.bar = BoxOf(this);
  // Only the cursor coordinate along the bar's axis matters, in twips.
  input.cursor = Tw(state_.vertical() ? cursorPixels.x() : cursorPixels.y());
  // DragSplitBar returns the bar's new box from the state and the input, and the bar takes it in
  // pixels.
  setGeometry(PixelRect(DragSplitBar(state_, input)));
  raise();
}

void Trellan::KeyStep(int pixels) {
  // The drag start is set to the centre just put under the cursor, the bar is shifted by the step,
  // and DragSplitBar is then given that same centre.
  const QPoint centre = CenterCursorOnWindow(this);
  state_.dragStart = Tw(state_.vertical() ? centre.x() : centre.y());
  if (state_.vertical()) move(x() + pixels, y());
  else move(x(), y() + pixels);
  DragStep(centre);
}

void Trellan::keyPressEvent(QKeyEvent* event) {
  automation::CatchAtEventBoundary([&] {
    // The host's KeyDown handlers may change the arguments, and the key code and shift state acted
    // on below are read back from them.
    QVariantList args = automation::KeyEventArgs(*event);
    Raise(eventid::KeyDown, args);
    const std::int16_t key = automation::ToInt16(args.value(0));
    // Only the Alt bit of the shift argument is tested.
    const bool alt = (automation::ToInt16(args.value(1)) & automation::kAltKey) != 0;
    const bool vertical = state_.vertical();
    if (alt && vertical && key == automation::keycode::kLeft) KeyStep(-1);
    else if (alt && vertical && key == automation::keycode::kRight) KeyStep(1);
    // Every orientation but Vertical is the horizontal bar it is laid out as.
    else if (alt && !vertical && key == automation::keycode::kUp) KeyStep(-1);
    else if (alt && !vertical && key == automation::keycode::kDown) KeyStep(1);
    else if (!alt && key != 18) ArrangeGuidedControls(false);
    // KeyPress is raised only for a key with a nonzero character code.
    const std::int16_t ascii = automation::KeyAsciiOf(*event);
    if (ascii != 0) Raise(eventid::KeyPress, automation::KeyPressArgs(ascii));
  });
}

void Trellan::keyReleaseEvent(QKeyEvent* event) {
  automation::CatchAtEventBoundary([&] {
    QVariantList args = automation::KeyEventArgs(*event);
    Raise(eventid::KeyUp, args);
    const std::int16_t key = automation::ToInt16(args.value(0));
    // The key code 18 that keyPressEvent passes over is acted on here, at its release.
    if (key == 18) {
      ArrangeGuidedControls(false);
    } else if (key == automation::keycode::kF1) {
      // The built-in popup is shown only when the application has no HelpFile property and the
      // site gives no help context.
      const bool hostHelp = !qApp->property("HelpFile").toString().isEmpty();
      const int context = site() != nullptr ? site()->helpContextId() : 0;
      if (!hostHelp && context == 0) {
        const TopicsSearch topics = FindHelpTopics(helpFileName_);
        // A file found that cannot be read, or holds no topic 503, is told in the viewer's
        // words.
        QString error;
        const bool shown =
            !topics.found.isEmpty() &&
            widgets::HelpViewer::ShowContextPopup(topics.found, kHelpContext, QCursor::pos(), &error);
        if (!shown) {
          // Reported rather than thrown, so the key handler finishes normally.
          automation::ReportError(
              AutomationError(automation::kErrFileNotFound,
                              topics.found.isEmpty() ? TopicsNotFoundText(topics) : error));
        }
      }
    }
  });
}

void Trellan::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  automation::CatchAtEventBoundary([&] {
    // Losing focus ends a drag and arranges the controls at the bar's place.
    if (dragging_) dragging_ = false;
    ArrangeGuidedControls(false);
  });
}

void Trellan::PopupMenu(const QVariant& x, const QVariant& y) {
  const bool vertical = state_.vertical();
  // The orientation item names the orientation the bar would turn to.
  menuOrientation_->setText(vertical ? QStringLiteral("&Horizontal Splitting")
                                     : QStringLiteral("&Vertical Splitting"));
  const QString first = vertical ? QStringLiteral("&Left Panel") : QStringLiteral("&Top Panel");
  const QString second = vertical ? QStringLiteral("&Right Panel") : QStringLiteral("&Bottom Panel");
  menuFirst_->setText((state_.panelHidden[0] ? QStringLiteral("Show ") : QStringLiteral("Hide ")) +
                      first);
  menuSecond_->setText((state_.panelHidden[1] ? QStringLiteral("Show ") : QStringLiteral("Hide ")) +
                       second);
  // Each panel item needs its control, and Swap needs at least one of the two.
  menuFirst_->setEnabled(!guided_[0].isNull());
  menuSecond_->setEnabled(!guided_[1].isNull());
  menuSwap_->setEnabled(!guided_[0].isNull() || !guided_[1].isNull());
  QPoint at = QCursor::pos();
  // Both coordinates are needed; they are twips relative to the bar. Otherwise the menu opens at
  // the cursor.
  if (x.isValid() && y.isValid()) {
    at = mapToGlobal(QPoint(core::TwipsToPixels(automation::ToInt32(x)),
                            core::TwipsToPixels(automation::ToInt32(y))));
  }
  menu_->popup(at);
}

// ---- layout file ----

QString Trellan::SectionFor(const QString& section) const {
  if (!section.isEmpty()) return section;
  const QString form = ParentForm() != nullptr ? ParentForm()->objectName() : QString();
  // An explicit section wins; otherwise the form's name and the control name, for example
  // Main_Bar(2).
  return form + QLatin1Char('_') + ControlName();
}

void Trellan::SaveToFile(const QString& file, const QString& sectionName) {
  // An empty file name saves nothing.
  if (file.isEmpty()) return;
  const std::string path = Utf8(file);
  const std::string section = Utf8(SectionFor(sectionName));
  const bool hidden = state_.panelHidden[0] || state_.panelHidden[1];
  // While a panel is hidden, the place the bar returns to is saved instead of where it stands.
  const std::int32_t twips = hidden ? savedBarPosition_ : BarPosition();
  auto write = [&](const char* key, const QString& value) {
    std::string error;
    // An empty text is stored as one blank, as the profile writer always did.
    if (!core::WriteProfileString(path, section, key,
                                  Utf8(value.isEmpty() ? QStringLiteral(" ") : value), &error)) {
      // Any failed write stops the save with error 75 and the writer's message; keys written
      // before it stay in the file.
      throw AutomationError(75, QString::fromStdString(error));
    }
  };
  write("Orientation", QString::number(static_cast<std::int32_t>(state_.orientation)));
  // Stored in whole pixels, truncated.
  write("Position", QString::number(twips / kTwipsPerPixel));
  write("Hidden1", QString::number(state_.panelHidden[0] ? 1 : 0));
  write("Hidden2", QString::number(state_.panelHidden[1] ? 1 : 0));
  // An empty slot is stored as "(None)".
  write("Control1", names_[0]);
  write("Control2", names_[1]);
}

void Trellan::RestoreFromFile(const QString& file, const QString& sectionName) {
  if (file.isEmpty()) return;
  const std::string path = Utf8(file);
  const std::string section = Utf8(SectionFor(sectionName));
  auto text = [&](const char* key, const QString& fallback) {
    const auto value = core::ReadProfileString(path, section, key);
    // A missing key keeps the current name; a present one is trimmed.
    return value ? QString::fromStdString(*value).trimmed() : fallback;
  };
  // Every number is read before anything changes: one too large for its field refuses
  // the whole section with an overflow, and the bar stays as it was.
  auto number = [&](const char* key) -> std::optional<double> {
    const auto value = core::ReadProfileString(path, section, key);
    if (!value) return std::nullopt;
    const std::optional<double> n = LeadingNumber(QString::fromStdString(*value));
    if (!n) throw AutomationError(automation::kErrOverflow);
    return n;
  };
  const QString control1 = text("Control1", names_[0]);
  const QString control2 = text("Control2", names_[1]);
  const std::optional<double> hidden1 = number("Hidden1");
  const std::optional<double> hidden2 = number("Hidden2");
  const std::optional<double> orientation = number("Orientation");
  const std::optional<double> pixels = number("Position");
  // The orientation must fit 32 bits, and so must the position once converted to twips.
  if ((orientation && !core::FitsInt32(*orientation)) ||
      (pixels && !core::FitsInt32(*pixels * kTwipsPerPixel)))
    throw AutomationError(automation::kErrOverflow);

  // Any value above 0 marks the panel hidden.
  if (hidden1) state_.panelHidden[0] = *hidden1 > 0;
  if (hidden2) state_.panelHidden[1] = *hidden2 > 0;
  // Turned first, so that the positions read below lie along the new axis.
  if (orientation) LetOrientation(static_cast<TrellanOrientConst>(core::RoundToInt32(*orientation)));
  const std::int32_t current = BarPosition();
  // A position of 0, or a missing one, counts as not given and keeps the bar where it stands.
  std::int32_t position = pixels ? core::RoundToInt32(*pixels * kTwipsPerPixel) : 0;
  const bool given = position != 0;
  if (!given) position = current;
  const bool anyHidden = state_.panelHidden[0] || state_.panelHidden[1];
  // Limits are checked only for a given place with no panel hidden in the file.
  const int limit = given && !anyHidden ? LimitAt(position) : -1;
  if (limit >= 0) {
    // A place the arrangement holds at a limit hides that panel, the regular way: its
    // flag is set and the bar returns to where it stood.
    TogglePanel(limit);
    savedBarPosition_ = ReturnPlace(current, current);
  } else if (!anyHidden && current != position) {
    LetBarPosition(position);
  }
  for (int index = 0; index < 2; ++index) {
    const auto i = static_cast<std::size_t>(index);
    // Only the first hidden panel is handled: its flag is cleared so that TogglePanel hides it the
    // regular way, which also clears the other's flag.
    if (!state_.panelHidden[i] || !anyHidden) continue;
    state_.panelHidden[i] = false;
    TogglePanel(index);
    // The bar returns to the stored place, unless that lies at or past a limit (before
    // the near edge, or past the far one in a file from a larger form): then to where
    // it stood.
    savedBarPosition_ = ReturnPlace(position, current);
    break;
  }
  // "(None)" names no control: a file without controls swaps nothing.
  if ((control1 != kNone && control1 == names_[1]) || (control2 != kNone && control2 == names_[0]))
    Swap();
}

}  // namespace morvane::trellan
