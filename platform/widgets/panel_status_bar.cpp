#include "platform/widgets/panel_status_bar.h"

#include "platform/core/units.h"
#include "platform/widgets/lengths.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace morvane::widgets {

namespace {
constexpr int kGap = 2;      // between panels and at the bar's left edge
constexpr int kPadding = 4;  // text inside a panel

// The room beyond their minimum widths that the springs share, given what each needs
// beyond its minimum to show its whole text. While every text fits, the springs are as
// even as the texts allow (each gets at least its need); when they do not all fit, the
// smaller needs are met whole and the rest share what is left evenly. Odd pixels go to
// the later springs.
std::vector<int> ShareSprings(int room, const std::vector<int>& needs) {
  int needed = 0;
  for (const int need : needs) needed += need;
  const bool allFit = needed <= room;
  std::vector<int> shares(needs.size(), 0);
  std::vector<std::size_t> open(needs.size());
  for (std::size_t i = 0; i < open.size(); ++i) open[i] = i;
  // A spring whose need lies beyond an even share (all fit), or within it (not all fit),
  // takes exactly its need; the even share of the others is then looked at again.
  for (bool fixed = true; fixed && !open.empty();) {
    fixed = false;
    const int even = room / static_cast<int>(open.size());
    for (auto it = open.begin(); it != open.end(); ++it) {
      const int need = needs[*it];
      if (allFit ? need > even : need <= even) {
        shares[*it] = need;
        room -= need;
        open.erase(it);
        fixed = true;
        break;
      }
    }
  }
  int given = 0, k = 0;
  for (const std::size_t i : open) {
    ++k;
    const int share = room * k / static_cast<int>(open.size()) - given;
    shares[i] = share;
    given += share;
  }
  return shares;
}

}  // namespace

void StatusBarPanel::SetText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  if (autoSize_ != PanelAutoSize::None) bar_->Relayout();
  bar_->update(rect_);
}

void StatusBarPanel::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  if (autoSize_ != PanelAutoSize::None) bar_->Relayout();
  bar_->update(rect_);
}

void StatusBarPanel::SetAutoSize(PanelAutoSize a) {
  autoSize_ = a;
  bar_->Relayout();
}

void StatusBarPanel::SetMinWidth(double twips) {
  minWidth_ = twips;
  bar_->Relayout();
}

void StatusBarPanel::SetWidth(double twips) {
  width_ = twips;
  bar_->Relayout();
}

double StatusBarPanel::Left() const { return TwipsOf(rect_.x()); }
double StatusBarPanel::Width() const { return TwipsOf(rect_.width()); }

PanelStatusBar::PanelStatusBar(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

PanelStatusBar::~PanelStatusBar() = default;

StatusBarPanel* PanelStatusBar::AddPanel(const QString& key, double widthTwips, PanelAutoSize autoSize,
                                         const QString& text) {
  panels_.push_back(std::unique_ptr<StatusBarPanel>(new StatusBarPanel(this, Count() + 1)));
  StatusBarPanel* p = panels_.back().get();
  p->key_ = key;
  p->width_ = widthTwips;
  p->autoSize_ = autoSize;
  p->text_ = text;
  Relayout();
  return p;
}

StatusBarPanel* PanelStatusBar::PanelAt(int index) const {
  return index >= 1 && index <= Count() ? panels_[static_cast<std::size_t>(index - 1)].get() : nullptr;
}

StatusBarPanel* PanelStatusBar::Panel(const QString& key) const {
  for (const auto& p : panels_) {
    if (p->Key() == key) return p.get();
  }
  return nullptr;
}

int PanelStatusBar::ContentWidth(const StatusBarPanel& p) const {
  // One pixel more than the advance: eliding measures the text's exact, fractional width.
  int w = 2 * kPadding + kGap + fontMetrics().horizontalAdvance(p.text_) + 1;
  if (!p.picture_.isNull()) w += p.picture_.width() + kPadding;
  return w;
}

void PanelStatusBar::Relayout() {
  // Panels lie edge to edge from a small margin (each draws its frame short of its
  // right edge), so a panel's Left is the one before's Left plus its Width.
  std::vector<int> widths;
  std::vector<int> springNeeds;
  int used = kGap;
  for (const auto& p : panels_) {
    const int minW = core::TwipsToPixels(p->minWidth_);
    int w = std::max(core::TwipsToPixels(p->width_), minW);
    if (p->autoSize_ == PanelAutoSize::Contents) w = std::max(ContentWidth(*p), minW);
    if (p->autoSize_ == PanelAutoSize::Spring) {
      w = minW;
      springNeeds.push_back(std::max(ContentWidth(*p) - minW, 0));
    }
    widths.push_back(w);
    used += w;
  }
  // What is left goes to the springs, so that their texts show whole where they can.
  const std::vector<int> shares = ShareSprings(std::max(width() - used, 0), springNeeds);
  std::size_t spring = 0;
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (panels_[i]->autoSize_ == PanelAutoSize::Spring) widths[i] += shares[spring++];
  }
  bool moved = false;
  int x = kGap;
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    const QRect rect(x, kGap, widths[i], std::max(height() - 2 * kGap, 0));
    moved = moved || rect != panels_[i]->rect_;
    panels_[i]->rect_ = rect;
    x += widths[i];
  }
  // A text that leaves every panel where it was repaints its own panel only.
  if (!moved) return;
  update();
  emit PanelsMoved();
}

QRect PanelStatusBar::OverlayRect(const StatusBarPanel* panel, int inset) const {
  if (!panel) return {};
  const QRect r = panel->rect_.adjusted(inset, inset, -inset - kGap, -inset);
  const QRect sized(r.topLeft(), QSize(std::max(r.width(), 0), std::max(r.height(), 0)));
  return sized.translated(pos());
}

QSize PanelStatusBar::sizeHint() const { return {200, fontMetrics().height() + 2 * kGap + 6}; }

void PanelStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const auto& p : panels_) {
    const QRect face = p->rect_.adjusted(0, 0, -kGap, 0);
    if (face.width() <= 0) continue;
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = face;
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    QRect inner = face.adjusted(kPadding, 1, -kPadding, -1);
    painter.save();
    painter.setClipRect(face.adjusted(1, 1, -1, -1));
    if (!p->picture_.isNull()) {
      const QPoint at(inner.left(), inner.top() + (inner.height() - p->picture_.height()) / 2);
      painter.drawPixmap(at, p->picture_);
      inner.setLeft(inner.left() + p->picture_.width() + kPadding);
    }
    // drawText with a plain string never interprets markup.
    const QString shown = fontMetrics().elidedText(p->text_, Qt::ElideRight, inner.width());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    painter.restore();
  }
}

StatusBarPanel* PanelStatusBar::PanelUnder(QPoint pt) const {
  for (const auto& p : panels_) {
    if (p->rect_.contains(pt)) return p.get();
  }
  return nullptr;
}

bool PanelStatusBar::event(QEvent* e) {
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) Relayout();
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const StatusBarPanel* p = PanelUnder(help->pos());
    if (p && !p->toolTip_.isEmpty()) {
      QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(p->toolTip_), this, p->rect_);
    } else {
      QToolTip::hideText();
      e->ignore();
    }
    return true;
  }
  return QWidget::event(e);
}

void PanelStatusBar::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->button(), event->modifiers(), TwipsOf(event->position().x()),
                 TwipsOf(event->position().y()));
  if (StatusBarPanel* p = PanelUnder(event->position().toPoint())) emit PanelClick(p);
  QWidget::mousePressEvent(event);
}

void PanelStatusBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

}  // namespace morvane::widgets
