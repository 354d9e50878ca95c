#include "app/kept_focus.h"

#include <QApplication>

namespace morvane::app {

KeptFocus::KeptFocus(QWidget* window)
    : window_(window),
      widget_(window != nullptr ? window->focusWidget() : nullptr),
      active_(window != nullptr && window->isActiveWindow()) {}

KeptFocus::~KeptFocus() {
  if (window_ == nullptr) return;
  // A widget that can no longer take keys (hidden or disabled since) leaves the focus
  // where the window puts it.
  if (widget_ != nullptr && widget_->window() == window_ && widget_->isVisible() && widget_->isEnabled())
    widget_->setFocus(Qt::OtherFocusReason);
  // The window had the keyboard and nothing took it over: without a window manager to give
  // it back, a closed box leaves the keyboard with no window.
  const QWidget* now = QApplication::activeWindow();
  if (active_ && (now == nullptr || !now->isVisible()) && window_->isVisible())
    window_->activateWindow();
}

}  // namespace morvane::app
