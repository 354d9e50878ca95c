// Entry point of the widget tests: one QApplication for the whole run, on the
// offscreen platform unless the caller chose another (Xvfb for screenshots).
#include <QApplication>

#include <gtest/gtest.h>

#include "tests/support/leak_check.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    morvane::testing::KeepPoolThreadsToTheEnd();
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  morvane::testing::CheckLeaksNow();
  return result;
}
