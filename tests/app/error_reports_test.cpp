/*
 * Checks that TellUserOfError, installed as the error handler, turns an AutomationError caught by
 * CatchAtEventBoundary into an OK box with a stop icon. The box reads "Error N: description" and
 * takes its title from the error's source, else the program title. A second test shows that an
 * error raised while such a box is up is not reported over it.
 */
#include "app/error_reports.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <vector>

#include "platform/core/message_box.h"
#include "platform/widgets/automation/automation_error.h"
#include "tests/support/fake_services.h"

namespace morvane::app {
namespace {

using automation::AutomationError;
using automation::CatchAtEventBoundary;
using automation::ScopedErrorHandler;

// One case: the error thrown, then the text and title its box must have.
struct ReportRow {
  const char* label;
  AutomationError error;
  const char* wantText;
  QString wantTitle;
};

TEST(ErrorReports, AnErrorCaughtAtAnEventBoundaryIsShownWithItsNumberAndDescription) {
  const ReportRow rows[] = {
      {"a control's refusal", AutomationError(380, QStringLiteral("'lblLast' is already guided.")),
       "Error 380: 'lblLast' is already guided.", widgets::ProgramTitle()},
      {"the runtime's own text", AutomationError(automation::kErrOverflow), "Error 6: Overflow",
       widgets::ProgramTitle()},
      {"with a source",
       AutomationError(380, QStringLiteral("Refused."), QStringLiteral("Vitrane.VitraneImage")),
       "Error 380: Refused.", QStringLiteral("Vitrane.VitraneImage")},
  };
  for (const ReportRow& row : rows) {
    SCOPED_TRACE(row.label);
    // Fresh services per row, so the list of shown boxes starts empty and exactly one box can be
    // expected.
    testing::FakeServices services;
    const ScopedErrorHandler errors(&TellUserOfError);
    // The thrown error is caught and reported, and the boundary returns false.
    EXPECT_FALSE(CatchAtEventBoundary([&] { throw row.error; }));
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    const auto& shown = services.messageBoxes.shown.front();
    EXPECT_EQ(shown.text, row.wantText);
    EXPECT_EQ(shown.style, core::kMbOk | core::kMbIconStop);
    EXPECT_EQ(shown.title, row.wantTitle);
  }
}

// A box whose own event loop meets the same fault again.
class ReportingBoxes final : public widgets::MessageBoxService {
 public:
  std::vector<QString> shown;
  core::DialogAnswer Show(QWidget*, const QString& text, int, const QString&) override {
    shown.push_back(text);
    // Thrown while the first box is up; its text must never reach shown.
    CatchAtEventBoundary([] { throw AutomationError(53, QStringLiteral("again")); });
    return core::kAnswerOk;
  }
};

TEST(ErrorReports, AnErrorWhileItsBoxIsUpIsNotShownOverIt) {
  ReportingBoxes boxes;
  const widgets::ServiceOverride installed(&boxes, nullptr, nullptr, nullptr);
  const ScopedErrorHandler errors(&TellUserOfError);
  CatchAtEventBoundary([] { throw AutomationError(53, QStringLiteral("first")); });
  // A later error is still shown, so reporting resumes once the first box closes.
  CatchAtEventBoundary([] { throw AutomationError(53, QStringLiteral("later")); });
  EXPECT_EQ(boxes.shown, (std::vector<QString>{"Error 53: first", "Error 53: later"}));
}

}  // namespace
}  // namespace morvane::app
