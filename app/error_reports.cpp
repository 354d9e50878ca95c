#include "app/error_reports.h"

#include <QApplication>
#include <QWidget>

#include "platform/core/message_box.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/desktop_services.h"

namespace morvane::app {

void TellUserOfError(const automation::AutomationError& error) {
  // A box runs its own event loop, in which the same fault may be caught again.
  static bool boxUp = false;
  if (boxUp) {
    qWarning("%s", error.what());
    return;
  }
  boxUp = true;
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr) owner = QApplication::activeWindow();
  widgets::MessageBoxes().Show(owner, automation::ErrorMessageText(error),
                               core::kMbOk | core::kMbIconStop, automation::ErrorMessageTitle(error));
  boxUp = false;
}

}  // namespace morvane::app
