#pragma once

// The busy pointer: over the whole application while the window works, since a pointer
// set on the widgets a run disables would not show. During a run the Stop tool bar, the
// one part that still takes clicks, shows the ordinary arrow.

#include <QObject>
#include <QPointer>

class QWidget;

namespace morvane::app {

class BusyPointer : public QObject {
 public:
  // stopBar: the tool bar of the Stop button.
  explicit BusyPointer(QWidget* stopBar, QObject* parent = nullptr);
  ~BusyPointer() override;
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

  // busy: the pointer is up; stopLive: Stop takes clicks meanwhile (a run).
  void Show(bool busy, bool stopLive);
  bool Shown() const { return busy_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The arrow while the pointer is over a live Stop, the busy pointer elsewhere.
  void FollowStop(bool over);

  QPointer<QWidget> stopBar_;
  bool busy_ = false;
  bool stopLive_ = false;
  bool arrowShown_ = false;
};

}  // namespace morvane::app
