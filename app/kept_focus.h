#pragma once

// The keyboard stays where the user works: a box, a dialog or a busy stretch that the
// window puts up takes the focus from it (a disabled widget loses it for good), and the
// widget that had it gets it back afterwards.

#include <QPointer>
#include <QWidget>

namespace morvane::app {

class KeptFocus {
 public:
  // Remembers the window's focus widget: the one that has the keyboard, or would have it
  // again when the window is activated (another window may have the keyboard for now).
  explicit KeptFocus(QWidget* window);
  // Gives it back.
  ~KeptFocus();
  KeptFocus(const KeptFocus&) = delete;
  KeptFocus& operator=(const KeptFocus&) = delete;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> widget_;
  bool active_ = false;
};

}  // namespace morvane::app
