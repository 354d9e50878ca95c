// Entry point of the tests that run under a real X server: each run starts an Xvfb of its
// own, so that ctest's parallel test processes never share a display, and puts Qt on it.
// Listing the tests (ctest's discovery) needs no server. Without Xvfb every test is
// skipped: the run ends with 77. A server that does not start, and each test that fails,
// print the server's log.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/leak_check.h"
#include "tests/support/x_server.h"

namespace {

class PrintLogOnFailure : public ::testing::EmptyTestEventListener {
 public:
  explicit PrintLogOnFailure(const morvane::testing::XServer& server) : server_(server) {}
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (test.result()->Failed()) server_.PrintLog();
  }

 private:
  const morvane::testing::XServer& server_;
};

}  // namespace

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;

  morvane::testing::XServer server;
  if (listing) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else {
    if (morvane::testing::FindOnPath("Xvfb").empty()) {
      std::fprintf(stderr, "Xvfb is missing: skipped\n");
      return 77;
    }
    if (!server.Start()) {
      std::fprintf(stderr, "Xvfb did not start\n");
      server.PrintLog();
      return 1;
    }
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    morvane::testing::KeepPoolThreadsToTheEnd();
    ::testing::InitGoogleTest(&argc, argv);
    if (!listing) {
      ::testing::UnitTest::GetInstance()->listeners().Append(new PrintLogOnFailure(server));
    }
    result = RUN_ALL_TESTS();
  }
  morvane::testing::CheckLeaksNow();
  return result;
}
