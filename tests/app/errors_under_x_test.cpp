#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

#include "app/window_layout.h"
#include "tests/app/program_fixture.h"

namespace morvane::testing {
namespace {

QString Run(const QString& program, const QStringList& words) {
  QProcess process;
  process.start(program, words);
  if (!process.waitForFinished(5000)) return {};
  return QString::fromLatin1(process.readAllStandardOutput());
}

// The program's windows on the screen other than its main window.
QStringList OtherWindows(const RunningProgram& program) {
  QStringList others;
  const QString found =
      Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--pid"), QString::number(program.Pid())});
  for (const QString& line : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.trimmed() != program.Window()) others << line.trimmed();
  }
  return others;
}

bool IsModal(const QString& window) {
  return Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")})
      .contains(QStringLiteral("_NET_WM_STATE_MODAL"));
}

// The middle of the splitter's bar on the screen: the bar stands in the main area, which
// spans the window's width below its strips, at its design place from the left.
QPoint SplitterBar(const RunningProgram& program) {
  const QString shell = Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                        QStringLiteral("--shell"), program.Window()});
  int x = 0, y = 0, height = 0;
  for (const QString& line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString value = line.section(QLatin1Char('='), 1);
    if (line.startsWith(QLatin1String("X="))) x = value.toInt();
    if (line.startsWith(QLatin1String("Y="))) y = value.toInt();
    if (line.startsWith(QLatin1String("HEIGHT="))) height = value.toInt();
  }
  return {x + app::kSplitterStart + app::kSplitterWidth / 2, y + height / 2};
}

// An error a control reports at its event boundary reaches the program's user: the
// splitter's F1 without its topics file is error 53 in a box over the window, where
// before only the warning output heard of it. With the topics, F1 shows the topic and no
// box.
TEST(ErrorsUnderX, AControlsErrorIsShownOverTheWindow) {
  struct Row {
    const char* name;
    bool topics;  // Trellan.topics beside the program and its libraries
    bool box;     // an error box expected, else the topic's popup
  };
  const Row rows[] = {
      {"the splitter's topics are missing", false, true},
      {"the splitter's topics are there", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFolder folder;
    if (!row.topics) std::filesystem::remove(folder.folder.File("program/Trellan.topics"));
    const std::string image =
        folder.folder.Write("shapes.gif", ReadAll(MORVANE_SOURCE_DIR "/samples/shapes.gif"));
    RunningProgram program(folder, {image});
    ASSERT_TRUE(program.HasWindow());
    ASSERT_TRUE(program.Focus());
    // A click on the bar gives it the keyboard; F1 is pressed and released there.
    ASSERT_TRUE(XInput::Send({QStringLiteral("mousemove"), QString::number(SplitterBar(program).x()),
                              QString::number(SplitterBar(program).y()), QStringLiteral("click"),
                              QStringLiteral("1")}));
    ASSERT_TRUE(XInput::Send({QStringLiteral("keydown"), QStringLiteral("F1"), QStringLiteral("keyup"),
                              QStringLiteral("F1")}));
    QStringList others;
    ASSERT_TRUE(XInput::WaitUntil([&] { return !(others = OtherWindows(program)).isEmpty(); }, 10000))
        << "neither a box nor a topic appeared";
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(IsModal(others.front()), row.box);
    // Escape sends either away, and the program ends as it should.
    ASSERT_TRUE(XInput::Key(QStringLiteral("Escape")));
    ASSERT_TRUE(XInput::WaitUntil([&] { return OtherWindows(program).isEmpty(); }, 10000));
    EXPECT_TRUE(program.Exit());
  }
}

}  // namespace
}  // namespace morvane::testing
