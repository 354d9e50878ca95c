/*
 * Checks that slots connected with GuardedConnect, and callables wrapped by Guarded for deferred
 * calls, catch what they throw instead of letting it unwind through Qt. Each test installs a
 * handler with automation::SetErrorHandler that records error numbers, fires the slot by renaming
 * an object or with a zero-delay timer, and then clears the handler before checking. An
 * AutomationError keeps its own number, while any other exception arrives as
 * kErrInvalidProcedureCall.
 */
#include "app/guarded_connect.h"

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::app {
namespace {

using automation::AutomationError;

// What a slot that fails must not do is unwind through Qt's dispatch: the error is
// reported at the boundary and the signal's emitter goes on.
TEST(GuardedConnectTest, ASlotRunsInsideTheEventBoundary) {
  // Each row pairs a slot body with the names that slot should record and the error numbers the
  // handler should receive.
  struct Row {
    const char* label;
    std::function<void(std::vector<std::string>&, const QString&)> slot;
    std::vector<std::string> seen;
    std::vector<int> reported;
  };
  const Row rows[] = {
      {"the slot takes the signal's argument",
       [](std::vector<std::string>& seen, const QString& name) { seen.push_back(name.toStdString()); },
       {"tvCoord"},
       {}},
      {"an automation error is reported with its number",
       [](std::vector<std::string>&, const QString&) {
         throw AutomationError(automation::kErrInvalidPropertyValue);
       },
       {},
       {automation::kErrInvalidPropertyValue}},
      {"any other exception is reported as an invalid call",
       [](std::vector<std::string>&, const QString&) { throw std::runtime_error("lost"); },
       {},
       {automation::kErrInvalidProcedureCall}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<int> reported;
    // The handler captures this row's local vector by reference, so it is cleared before the row
    // ends and never outlives that vector.
    automation::SetErrorHandler([&](const AutomationError& e) { reported.push_back(e.number()); });
    std::vector<std::string> seen;
    QObject sender;
    // The sender is also the context object, so the connection goes away with the sender at the
    // end of each row.
    GuardedConnect(&sender, &QObject::objectNameChanged, &sender,
                   [&](const QString& name) { row.slot(seen, name); });
    // Renaming emits objectNameChanged directly on this thread, so the slot has already run when
    // the next line executes.
    sender.setObjectName(QStringLiteral("tvCoord"));
    automation::SetErrorHandler({});
    EXPECT_EQ(seen, row.seen);
    EXPECT_EQ(reported, row.reported);
  }
}

TEST(GuardedConnectTest, ASlotMayLeaveTheSignalsArgumentsUnused) {
  int calls = 0;
  QObject sender;
  // The lambda takes no arguments, although objectNameChanged carries a QString; GuardedConnect
  // must accept it.
  GuardedConnect(&sender, &QObject::objectNameChanged, &sender, [&] { ++calls; });
  sender.setObjectName(QStringLiteral("tvCoord"));
  EXPECT_EQ(calls, 1);
}

TEST(GuardedConnectTest, ADeferredCallRunsInsideTheEventBoundary) {
  std::vector<int> reported;
  automation::SetErrorHandler([&](const AutomationError& e) { reported.push_back(e.number()); });
  QObject context;
  bool ran = false;
  // A zero-delay single shot only queues the call, so it runs inside processEvents below.
  QTimer::singleShot(0, &context, Guarded([&] {
                       ran = true;
                       throw AutomationError(automation::kErrInvalidPropertyValue);
                     }));
  QApplication::processEvents();
  // The handler is cleared only after the queued call has run.
  automation::SetErrorHandler({});
  EXPECT_TRUE(ran);
  EXPECT_EQ(reported, std::vector<int>{automation::kErrInvalidPropertyValue});
}

}  // namespace
}  // namespace morvane::app
