#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "tests/app/app_fixture.h"
#include "tests/support/x_input.h"

namespace morvane::testing {

// The window on a picture, shown on the test's own X server and given the focus there,
// so that keys and clicks sent through the server reach it.
struct PictureWindowUnderX : PictureWindow {
  explicit PictureWindowUnderX(const Writer& picture = WriteSample, QSize size = QSize(900, 600))
      : PictureWindow(picture, size) {
    XInput::Focus(w.get());
  }
};

// Whether a window manager frames the window: Qt knows the frame once the window sits
// inside it.
inline bool Framed(const QWidget& window) {
  return window.geometry().top() > window.frameGeometry().top();
}

// Under a window manager: waits until the window is framed, then puts its frame at
// `frame` (screen pixels). False when either does not happen.
inline bool PutFrameAt(QWidget& window, const QRect& frame) {
  if (!XInput::WaitUntil([&window] { return Framed(window); })) return false;
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
  window.resize(frame.size().shrunkBy(margins));
  window.move(frame.topLeft());
  return XInput::WaitUntil([&] { return window.frameGeometry() == frame; }, 5000);
}

}  // namespace morvane::testing
