#pragma once

// How the program tells its user of an error caught at an event boundary (a control's
// refusal, a handler's failure): a message box with the error's number and
// description over the window in front.

namespace morvane::automation {
class AutomationError;
}

namespace morvane::app {

// The program's error handler (automation::SetErrorHandler). An error reported while
// its box is still up goes to the warning output instead of a box over the box.
void TellUserOfError(const automation::AutomationError& error);

}  // namespace morvane::app
