// The main window's speed, measured on demand (Release build):
//   build/<dir>/bin/bench_app_window [image-size]
//   build/<dir>/bin/bench_app_window --big-map [areas]
// Prints the figures: start-up to a shown window on samples/shapes.gif; the re-layout
// of one window resize; Create Contour from the window, Connected on, until the
// contours are drawn, against `morvane-trace create --connected` on the same image,
// with the peak memory of each. The pictures: the generated discs and rings at
// 4096 x 4096 and 8192 x 8192 and a grid of 262 144 squares at 8192 x 8192; with a
// size given, the discs and the grid at that size. Each Create runs in a process of its
// own, so that each peak is its own run's.
// With --big-map: a map of 100 000 areas (or as many as given), made by morvane-trace
// from a generated picture, opened in the window (File > recent file) against
// `morvane-trace read` of it, both as whole processes run in turn, and Delete Point,
// Delete Contour and Set Contour Title in the window on it until the window is drawn
// again.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/contour_tree.h"
#include "app/document_host.h"
#include "app/edit_surface.h"
#include "app/field_strips.h"
#include "app/main_window.h"
#include "app/work_picture.h"
#include "engine/contour_points.h"
#include "tests/support/generated_images.h"
#include "platform/core/machine_store.h"
#include "platform/gui/image_loader.h"
#include "platform/widgets/automation/class_registry.h"
#include "platform/widgets/desktop_services.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Folder {
  morvane::testing::TempFolder folder;
  morvane::core::MachineStore registry{folder.File("Registry.ini")};
  morvane::automation::MemoryClassStore classes;

  std::unique_ptr<morvane::app::MainWindow> Start(const std::string& image) {
    morvane::app::AppContext c;
    c.programFolder = folder.path();
    c.settingsFile = folder.File("Morvane.dat");
    c.machineStore = &registry;
    c.classStore = &classes;
    c.controlFolders = {QStringLiteral(MORVANE_BINARY_DIR "/bin")};
    c.findProgram = [](const std::string&) { return std::string(); };
    if (!image.empty()) c.arguments = {image};
    return std::make_unique<morvane::app::MainWindow>(c);
  }
};

struct ChildRun {
  std::string output;  // standard output and error
  long peakKb = -1;    // the child's peak resident memory
};

// Runs a program to its end; its peak memory comes from the kernel's account of it.
// Without keepOutput its standard output goes nowhere (a map's text read back is large).
ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  bool keepOutput = true) {
  ChildRun run;
  int pipe[2];
  if (::pipe(pipe) != 0) return run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (keepOutput) {
      ::dup2(pipe[1], STDOUT_FILENO);
    } else if (const int none = ::open("/dev/null", O_WRONLY); none >= 0) {
      ::dup2(none, STDOUT_FILENO);
    }
    ::dup2(pipe[1], STDERR_FILENO);
    ::close(pipe[0]);
    ::close(pipe[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe[1]);
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  rusage usage{};
  if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) run.peakKb = usage.ru_maxrss;
  return run;
}

double Figure(const std::string& text, const char* pattern) {
  const QRegularExpressionMatch m =
      QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromStdString(text));
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The child's part: the window opens the image, Create Contour runs, and the events it
// left (the drawing of the contours, the painting) are handled.
int CreateInWindow(const std::string& image) {
  morvane::testing::FakeServices services;  // no message box waits for a click
  Folder folder;
  auto w = folder.Start(image);
  if (!w->Settings().connected) w->RunCommand("mSettingsConnected");
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) std::printf("window not exposed\n");
  QApplication::processEvents();
  const auto t = Clock::now();
  w->RunCommand("mFileCreate");
  QApplication::processEvents();
  w->Picture().FlushRedraw();
  QApplication::processEvents();
  std::printf("window %.0f ms, %d contours\n", MsSince(t), w->Host().Model().Count());
  std::fflush(stdout);
  w->Host().SetChanged(false);
  w->close();
  return 0;
}

void CompareCreate(const std::string& name, const morvane::core::RgbImage& picture) {
  morvane::testing::TempFolder folder;
  const std::string image = folder.File("picture.bmp");
  morvane::gui::FromRgbImage(picture).save(QString::fromStdString(image), "BMP");
  // The tool's own figure for tracing and reduction ("..., T ms" on standard error).
  const ChildRun tool = RunChild(MORVANE_BINARY_DIR "/bin/morvane-trace", {"create", image, "--connected"});
  const ChildRun window = RunChild("/proc/self/exe", {"--window", image});
  const double toolMs = Figure(tool.output, "(\\d+) ms");
  const double windowMs = Figure(window.output, "window (\\d+) ms");
  std::printf("%-26s %9.0f %8.0f %6.2f %9.0f %9.0f %9.0f\n", name.c_str(), windowMs, toolMs,
              toolMs > 0 ? windowMs / toolMs : 0.0, window.peakKb / 1024.0, tool.peakKb / 1024.0,
              Figure(window.output, "ms, (\\d+) contours"));
  std::fflush(stdout);
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Small octagons of 6 x 6 pixels, one every 8 pixels in both directions, `areas` of them
// row by row: traced, a map of that many areas of a few points each.
morvane::core::RgbImage SmallFigures(int areas) {
  using morvane::testing::kBlack;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(areas))));
  morvane::core::RgbImage image(side * 8, side * 8, morvane::testing::kWhite);
  for (int n = 0; n < areas; ++n) {
    const int left = (n % side) * 8 + 1, top = (n / side) * 8 + 1;
    for (int dy = 0; dy < 6; ++dy) {
      for (int dx = 0; dx < 6; ++dx) {
        const bool corner = (dx == 0 || dx == 5) && (dy == 0 || dy == 5);
        if (!corner) image.at(left + dx, top + dy) = kBlack;
      }
    }
  }
  return image;
}

// Until the window has handled what the command left: the redraw of the contours, the
// painting, and what those leave in turn (a view laid out again), until three rounds of
// the event loop in a row find next to nothing to do.
void Settle(morvane::app::MainWindow& w) {
  QApplication::processEvents();
  w.Picture().FlushRedraw();
  for (int idle = 0, round = 0; idle < 3 && round < 1000; ++round) {
    const auto t = Clock::now();
    QApplication::processEvents();
    idle = MsSince(t) < 0.5 ? idle + 1 : 0;
  }
}

// The medians and the worst of the times.
void PrintTimes(const char* what, const std::vector<double>& times) {
  if (times.empty()) return;
  std::printf("%s median %.1f ms, worst %.1f ms\n", what, Median(times),
              *std::max_element(times.begin(), times.end()));
}

// The child's part: the window, up without a document, opens the map as a recent file
// does. With edits, that many times each, on contours spread over the map, each until
// the window is drawn again: Delete Point, Delete Contour and Set Contour Title.
int OpenMapInWindow(const std::string& map, int edits) {
  morvane::testing::FakeServices services;  // no message box waits for a click
  Folder folder;
  auto w = folder.Start({});
  // Delete Contour needs Connected Contour off.
  if (w->Settings().connected) w->RunCommand("mSettingsConnected");
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) std::printf("window not exposed\n");
  QApplication::processEvents();
  w->Host().SetRecentFiles({map});
  const auto t = Clock::now();
  w->RunCommand("mFileList", 0);
  Settle(*w);
  std::printf("open %.1f ms, %d contours\n", MsSince(t), w->Host().Model().Count());
  // A point of the contour that far into the map, clicked in the tree; the window settles
  // before the edit: the selection's own cost is the click's.
  const auto select = [&w](int k, int of) {
    const morvane::engine::ContourPoints& points = w->Host().Model().Points();
    std::int32_t element = static_cast<std::int32_t>(
        static_cast<std::int64_t>(morvane::engine::UpperBound(points)) * (2 * k + 1) / (2 * of));
    while (element > 1 && morvane::engine::IsSeparator(points[static_cast<std::size_t>(element)]))
      --element;
    w->Tree()->SelectNode(element + 2);
    w->Surface().tvCoord_NodeClick(element + 2);
    Settle(*w);
  };
  const auto timed = [&w](const char* command) {
    const auto start = Clock::now();
    if (!w->RunCommand(command)) std::printf("%s refused\n", command);
    Settle(*w);
    return MsSince(start);
  };
  std::vector<double> deletes, contours, titles;
  for (int k = 0; k < edits; ++k) {
    select(k, edits);
    deletes.push_back(timed("mEditDelete"));
  }
  for (int k = 0; k < edits; ++k) {
    select(k, edits);
    services.messageBoxes.answers.push_back(morvane::core::kAnswerYes);
    contours.push_back(timed("mEditDeleteContour"));
  }
  for (int k = 0; k < edits; ++k) {
    select(k, edits);
    w->Titles()->Box()->setText(QStringLiteral("Title ") + QString::number(k));
    titles.push_back(timed("mEditTitle"));
  }
  PrintTimes("delete point", deletes);
  PrintTimes("delete contour", contours);
  PrintTimes("set title", titles);
  std::fflush(stdout);
  w->Host().SetChanged(false);
  w->close();
  return 0;
}

// A map of that many areas, opened in the window against morvane-trace read, and Delete
// Point in the window.
void CompareBigMap(int areas) {
  morvane::testing::TempFolder folder;
  const std::string image = folder.File("figures.bmp");
  const std::string map = folder.File("figures.html");
  morvane::gui::FromRgbImage(SmallFigures(areas)).save(QString::fromStdString(image), "BMP");
  const ChildRun made = RunChild(MORVANE_BINARY_DIR "/bin/morvane-trace",
                                 {"create", image, "--output", map, "--digits", "5"}, false);
  std::printf("\nA map of %d areas; morvane-trace made it: %s\n", areas,
              QString::fromStdString(made.output).simplified().toStdString().c_str());
  const std::string self = "/proc/self/exe";
  // Run in turn, each ratio of a pair: a drift of the machine's speed moves both.
  std::vector<double> windowOpen, windowProcess, toolProcess, openRatios, processRatios;
  constexpr int kRuns = 5;
  for (int run = 0; run < kRuns; ++run) {
    auto t = Clock::now();
    RunChild(MORVANE_BINARY_DIR "/bin/morvane-trace", {"read", map}, false);
    toolProcess.push_back(MsSince(t));
    t = Clock::now();
    const ChildRun window = RunChild(self, {"--open-map", map, "0"});
    windowProcess.push_back(MsSince(t));
    windowOpen.push_back(Figure(window.output, "open ([0-9.]+) ms"));
    openRatios.push_back(windowOpen.back() / toolProcess.back());
    processRatios.push_back(windowProcess.back() / toolProcess.back());
  }
  std::printf("%-48s %9s %9s %6s\n", "open the map (medians of 5 pairs run in turn)", "window ms",
              "tool ms", "ratio");
  std::printf("%-48s %9.0f %9.0f %6.2f\n", "  the window's open against the tool's read",
              Median(windowOpen), Median(toolProcess), Median(openRatios));
  std::printf("%-48s %9.0f %9.0f %6.2f\n", "  whole processes (the window: start, open, close)",
              Median(windowProcess), Median(toolProcess), Median(processRatios));
  const ChildRun edits = RunChild(self, {"--open-map", map, "9"});
  std::printf("\n%-48s %9s %9s\n", "edits in the window, 9 over the map", "median ms", "worst ms");
  for (const char* what : {"delete point", "delete contour", "set title"}) {
    const std::string figures = std::string(what) + " median ([0-9.]+) ms, worst ([0-9.]+) ms";
    const QRegularExpressionMatch m =
        QRegularExpression(QString::fromStdString(figures)).match(QString::fromStdString(edits.output));
    std::printf("  %-46s %9.1f %9.1f\n", what, m.hasMatch() ? m.captured(1).toDouble() : -1,
                m.hasMatch() ? m.captured(2).toDouble() : -1);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc > 2 && std::strcmp(argv[1], "--window") == 0) return CreateInWindow(argv[2]);
  if (argc > 3 && std::strcmp(argv[1], "--open-map") == 0)
    return OpenMapInWindow(argv[2], std::atoi(argv[3]));
  if (argc > 1 && std::strcmp(argv[1], "--big-map") == 0) {
    morvane::testing::FakeServices services;
    CompareBigMap(argc > 2 ? std::atoi(argv[2]) : 100000);
    return 0;
  }
  const int size = argc > 1 ? std::atoi(argv[1]) : 0;
  morvane::testing::FakeServices services;  // no message box waits for a click

  {
    Folder folder;
    const auto start = Clock::now();
    auto w = folder.Start(MORVANE_SOURCE_DIR "/samples/shapes.gif");
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) std::printf("window not exposed\n");
    std::printf("start-up to a shown window (shapes.gif): %.1f ms\n", MsSince(start));

    // Resizes between two sizes: the layout of the window and the splitter's poll.
    std::vector<double> times;
    for (int i = 0; i < 40; ++i) {
      const auto t = Clock::now();
      w->resize(i % 2 == 0 ? QSize(900, 640) : QSize(760, 540));
      QApplication::processEvents();
      times.push_back(MsSince(t));
    }
    std::sort(times.begin(), times.end());
    std::printf("window resize re-laid out: median %.2f ms, worst %.2f ms\n", times[times.size() / 2],
                times.back());
    w->close();
  }

  std::printf("\nCreate Contour, Connected on: the window until the contours are drawn, against morvane-trace\n");
  std::printf("%-26s %9s %8s %6s %9s %9s %9s\n", "picture", "window ms", "tool ms", "ratio", "window MB",
              "tool MB", "contours");
  const std::vector<int> sizes = size > 0 ? std::vector<int>{size} : std::vector<int>{4096, 8192};
  for (int s : sizes) {
    CompareCreate("discs and rings " + std::to_string(s), morvane::testing::DiscsAndRings(s));
  }
  const int grid = size > 0 ? size : 8192;
  CompareCreate("square grid " + std::to_string(grid), morvane::testing::SquareGrid(grid));
  return 0;
}
