/*
 * Gives numbered automation errors their text and sends errors caught at event boundaries to one
 * process-wide handler. The constructor fills an empty description from StandardErrorDescription
 * and builds the what() string once. ReportError calls the installed handler, or writes a warning
 * when none is set. ScopedErrorHandler swaps its handler in and puts the previous one back when it
 * is destroyed, so nested scopes have to end in reverse order.
 */
#include "platform/widgets/automation/automation_error.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <utility>

namespace morvane::automation {

QString StandardErrorDescription(int number) {
  switch (number) {
    case kErrInvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case kErrOverflow: return QStringLiteral("Overflow");
    case kErrTypeMismatch: return QStringLiteral("Type mismatch");
    case kErrFileNotFound: return QStringLiteral("File not found");
    case kErrInvalidPropertyValue: return QStringLiteral("Invalid property value");
    case kErrPropertyIsReadOnly: return QStringLiteral("Property is read-only");
    case kErrObjectRequired: return QStringLiteral("Object required");
    case kErrCannotCreateObject: return QStringLiteral("ActiveX component can't create object");
    case kErrNoSuchMember: return QStringLiteral("Object doesn't support this property or method");
    case kErrArgumentNotOptional: return QStringLiteral("Argument not optional");
    // For a number not listed, the constructor keeps an empty description.
    default: return {};
  }
}

AutomationError::AutomationError(int number, QString description, QString source)
    : number_(number),
      description_(description.isEmpty() ? StandardErrorDescription(number) : std::move(description)),
      source_(std::move(source)) {
  // For example, number 6 with no description and source "Grid" gives "6: Overflow (Grid)".
  what_ = QStringLiteral("%1: %2").arg(number_).arg(description_).toStdString();
  if (!source_.isEmpty()) what_ += " (" + source_.toStdString() + ")";
}

namespace {

// A function-local static is built on first use, so handlers set during static initialization in
// other files still find it.
ErrorHandler& Handler() {
  static ErrorHandler handler;
  return handler;
}

}  // namespace

void SetErrorHandler(ErrorHandler handler) { Handler() = std::move(handler); }

const ErrorHandler& CurrentErrorHandler() { return Handler(); }

ScopedErrorHandler::ScopedErrorHandler(ErrorHandler handler)
    : previous_(std::exchange(Handler(), std::move(handler))) {}

// This also undoes any SetErrorHandler call made while the scope was alive.
ScopedErrorHandler::~ScopedErrorHandler() { Handler() = std::move(previous_); }

QString ErrorMessageText(const AutomationError& error) {
  return QStringLiteral("Error %1: %2").arg(error.number()).arg(error.description());
}

QString ErrorMessageTitle(const AutomationError& error) {
  return error.source().isEmpty() ? QGuiApplication::applicationDisplayName() : error.source();
}

void WarnOfError(const AutomationError& error) { qWarning("%s", error.what()); }

void ReportError(const AutomationError& error) {
  // An empty std::function tests false, which selects the default warning.
  if (Handler()) {
    Handler()(error);
  } else {
    WarnOfError(error);
  }
}

}  // namespace morvane::automation
