#include "app/busy_pointer.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace morvane::app {

BusyPointer::BusyPointer(QWidget* stopBar, QObject* parent) : QObject(parent), stopBar_(stopBar) {
  if (stopBar_ != nullptr) stopBar_->installEventFilter(this);
}

BusyPointer::~BusyPointer() {
  if (stopBar_ != nullptr) stopBar_->removeEventFilter(this);
  Show(false, false);
}

void BusyPointer::Show(bool busy, bool stopLive) {
  if (busy && !busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool wasBusy = busy_;
  busy_ = busy;
  stopLive_ = busy && stopLive;
  // The arrow lies over the busy pointer, and comes off first.
  FollowStop(stopBar_ != nullptr && stopBar_->isVisible() && stopBar_->underMouse());
  if (!busy && wasBusy) QApplication::restoreOverrideCursor();
}

void BusyPointer::FollowStop(bool over) {
  const bool arrow = stopLive_ && over;
  if (arrow == arrowShown_) return;
  arrowShown_ = arrow;
  // An override over the application is the only pointer that shows over the disabled
  // parts; a second one over it, put up and taken down as the pointer crosses Stop,
  // leaves any other override (a box's arrow) where it was.
  if (arrow) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

bool BusyPointer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stopBar_) {
    switch (event->type()) {
      case QEvent::Enter: FollowStop(true); break;
      case QEvent::Leave:
      case QEvent::Hide: FollowStop(false); break;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace morvane::app
