#pragma once

// Qt calls our code from its event dispatch, which no exception may cross: a slot of
// ours is connected with GuardedConnect, and a deferred call (QTimer::singleShot) is
// made Guarded, so that each runs inside the event boundary. Plain connect is left to
// signal relays and Qt's own slots, which run no code of ours.

#include <QObject>

#include <type_traits>
#include <utility>

#include "platform/widgets/automation/automation_error.h"

namespace morvane::app {

// A slot that takes a signal's arguments, or none of them.
template <typename F, typename... Args>
concept SlotFor = std::is_invocable_v<const F&, Args...> || std::is_invocable_v<const F&>;

// f with the arguments when it takes them, else with none.
template <typename F, typename... Args>
void CallWithArgumentsItTakes(const F& f, Args&&... args) {
  if constexpr (std::is_invocable_v<const F&, Args...>) {
    f(std::forward<Args>(args)...);
  } else {
    f();
  }
}

// f, called inside automation::CatchAtEventBoundary. The constraint lets Qt find out how
// many of a signal's arguments the slot takes without compiling a call that cannot be made.
template <typename F>
class Guarded {
 public:
  explicit Guarded(F f) : f_(std::move(f)) {}

  template <typename... Args>
  requires SlotFor<F, Args...>
  void operator()(Args&&... args) const {
    automation::CatchAtEventBoundary([&] { CallWithArgumentsItTakes(f_, std::forward<Args>(args)...); });
  }

 private:
  F f_;
};

// QObject::connect(sender, signal, context, slot) with the slot Guarded.
template <typename Sender, typename Signal, typename F>
QMetaObject::Connection GuardedConnect(const Sender& sender, Signal signal, const QObject* context,
                                       F slot) {
  return QObject::connect(sender, signal, context, Guarded(std::move(slot)));
}

}  // namespace morvane::app
