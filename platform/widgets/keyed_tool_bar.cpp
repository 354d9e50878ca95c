/*
 * Lays out a row of keyed buttons and reports clicks and presses in twips. Each ToolBarButton
 * keeps its own state; its setters push that state to its QToolButton through Sync, or, for
 * visibility and width, ask the bar to Relayout. Relayout places the buttons left to right in
 * pixels. Position getters and MouseDown convert those pixels with TwipsOf. Buttons are numbered
 * from 1 in the order they were added.
 */
#include "platform/widgets/keyed_tool_bar.h"

#include "platform/core/units.h"
#include "platform/widgets/lengths.h"

#include <QMouseEvent>
#include <QToolButton>

namespace morvane::widgets {

namespace {
constexpr int kSeparatorWidth = 8;
}

void ToolBarButton::SetToolTip(const QString& text) {
  toolTip_ = text;
  Sync();
}

void ToolBarButton::SetImage(const QIcon& image) {
  image_ = image;
  Sync();
}

void ToolBarButton::SetEnabled(bool on) {
  enabled_ = on;
  Sync();
}

void ToolBarButton::SetValue(bool pressed) {
  value_ = pressed;
  Sync();
}

void ToolBarButton::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  // A visibility or width change moves every later button, so the whole bar is laid out again.
  bar_->Relayout();
}

void ToolBarButton::SetWidth(double twips) {
  placeholderWidth_ = twips;
  bar_->Relayout();
}

// rect_ is kept in pixels by Relayout and converted on each read.
double ToolBarButton::Left() const { return TwipsOf(rect_.x()); }
double ToolBarButton::Top() const { return TwipsOf(rect_.y()); }
double ToolBarButton::Width() const { return TwipsOf(rect_.width()); }
double ToolBarButton::Height() const { return TwipsOf(rect_.height()); }

void ToolBarButton::Sync() {
  // Only Default and Check buttons get a widget, so Separator and Placeholder entries stop here.
  if (!widget_) return;
  widget_->setIcon(image_);
  // The tool tip is the user's text: shown as it stands, never as markup, and on one
  // line (a tip in markup is wrapped to a width of the tip's own choosing, at a blank or
  // after a "/").
  widget_->setToolTip(
      toolTip_.isEmpty()
          ? QString()
          : QStringLiteral("<p style='white-space:pre'>%1</p>").arg(toolTip_.toHtmlEscaped()));
  widget_->setEnabled(enabled_);
  widget_->setCheckable(style_ == ButtonStyle::Check);
  // A Check button shows value_ as checked; any other style shows it as held down, so
  // SetValue(true) keeps a plain button pressed.
  widget_->setChecked(style_ == ButtonStyle::Check && value_);
  widget_->setDown(style_ != ButtonStyle::Check && value_);
}

KeyedToolBar::KeyedToolBar(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

KeyedToolBar::~KeyedToolBar() = default;

ToolBarButton* KeyedToolBar::AddButton(const QString& key, const QIcon& image, const QString& toolTip,
                                       const QString& tag, ButtonStyle style) {
  // The number passed is the button's 1-based index, the one ButtonAt takes.
  buttons_.push_back(std::unique_ptr<ToolBarButton>(new ToolBarButton(this, Count() + 1)));
  ToolBarButton* b = buttons_.back().get();
  b->key_ = key;
  b->style_ = style;
  b->tag_ = tag;
  b->toolTip_ = toolTip;
  b->image_ = image;
  if (style == ButtonStyle::Default || style == ButtonStyle::Check) {
    auto* w = new QToolButton(this);
    w->setAutoRaise(true);
    w->setFocusPolicy(Qt::NoFocus);
    w->installEventFilter(this);
    b->widget_ = w;
    // value_ is updated from the click before ButtonClick fires, so a handler sees the new state.
    connect(w, &QToolButton::clicked, this, [this, b](bool checked) {
      if (b->style_ == ButtonStyle::Check) b->value_ = checked;
      emit ButtonClick(b);
    });
  }
  b->Sync();
  Relayout();
  return b;
}

ToolBarButton* KeyedToolBar::ButtonAt(int index) const {
  // 1-based; 0 or any index past Count() gives null.
  return index >= 1 && index <= Count() ? buttons_[static_cast<std::size_t>(index - 1)].get() : nullptr;
}

// Keys are not checked for duplicates when added; the first button added with a key is the one
// returned.
ToolBarButton* KeyedToolBar::Button(const QString& key) const {
  for (const auto& b : buttons_) {
    if (b->Key() == key) return b.get();
  }
  return nullptr;
}

void KeyedToolBar::SetButtonSize(QSize pixels) {
  buttonSize_ = pixels;
  Relayout();
}

void KeyedToolBar::Relayout() {
  int x = 0;
  for (const auto& b : buttons_) {
    // A hidden button gets an empty rect at the current x and takes no room, so the next button
    // starts where it would have been.
    if (!b->visible_) {
      b->rect_ = QRect(x, 0, 0, 0);
      if (b->widget_) b->widget_->hide();
      continue;
    }
    int w = buttonSize_.width();
    if (b->style_ == ButtonStyle::Separator) w = kSeparatorWidth;
    if (b->style_ == ButtonStyle::Placeholder) w = core::TwipsToPixels(b->placeholderWidth_);
    b->rect_ = QRect(x, 0, w, buttonSize_.height());
    if (b->widget_) {
      b->widget_->setGeometry(b->rect_);
      // The icon is inset from the button: a 23x22 button holds a 16x16 icon.
      b->widget_->setIconSize(buttonSize_ - QSize(7, 6));
      b->widget_->show();
    }
    x += w;
  }
  setMinimumHeight(buttonSize_.height());
  updateGeometry();
}

QSize KeyedToolBar::sizeHint() const {
  int w = 0;
  // The width is the right edge of the last laid-out button. An empty rect at x has right() equal
  // to x-1, so a hidden button adds nothing past x.
  for (const auto& b : buttons_) w = std::max(w, b->rect_.right() + 1);
  return {w, buttonSize_.height()};
}

bool KeyedToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* me = static_cast<QMouseEvent*>(event);
    // Presses on the bar's own buttons are reported in bar coordinates. The event is not consumed,
    // so the button still clicks.
    if (w && w->parentWidget() == this) {
      const QPointF p = w->mapToParent(me->position());
      emit MouseDown(me->button(), me->modifiers(), TwipsOf(p.x()), TwipsOf(p.y()));
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Presses on the bar outside any button widget, such as on separators, placeholders or empty
// space, are reported here.
void KeyedToolBar::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->button(), event->modifiers(), TwipsOf(event->position().x()),
                 TwipsOf(event->position().y()));
  QWidget::mousePressEvent(event);
}

void KeyedToolBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

}  // namespace morvane::widgets
