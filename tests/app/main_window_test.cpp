/*
 * Tests the main window in a scripted environment. FakeServices supplies message-box answers and
 * records the boxes and beeps shown, and AppFolder gives each test its own program folder and
 * settings file and starts the window there. Commands are driven through RunCommand with a menu
 * name and an optional index. Results are read from Settings, the host's model and state, the menu
 * items, the band bar and the settings file written at close. The tests cover first-start
 * defaults, settings kept across a restart, recent files, close prompts, stopping runs, copy and
 * Alt keys, band and splitter layout, and the painter choice.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include "app/contour_tree.h"
#include "app/work_picture.h"
#include "app/field_strips.h"

#include <filesystem>
#include <memory>
#include <set>

#include "common/registry.h"
#include "common/settings_store.h"
#include "platform/core/version_record.h"
#include "platform/widgets/band_bar.h"
#include "platform/widgets/keyed_tool_bar.h"
#include "platform/widgets/menu_model.h"
#include "platform/widgets/panel_status_bar.h"
#include "app/window_layout.h"
#include "tests/app/app_fixture.h"
#include "tests/app/file_dialog_answer.h"

namespace morvane::testing {
namespace {

using app::MainWindow;

// The index picks one entry of an indexed item such as mViewZoom or mFileList; items named alone
// use the default -1.
widgets::MenuEntry* Item(MainWindow& w, const char* name, int index = -1) {
  return w.Menus()->Item(QString::fromLatin1(name), index);
}

// The bar argument is the tool bar's position in ToolBars(); in these tests bar 0 holds Painter
// and Open, and bar 1 holds Stop.
widgets::ToolBarButton* Button(MainWindow& w, int bar, const char* key) {
  return w.ToolBars()[static_cast<std::size_t>(bar)]->Button(QString::fromLatin1(key));
}

TEST(MainWindowStart, FirstStartGivesEveryDefault) {
  FakeServices services;
  AppFolder folder;
  // With both pinta and gimp available, the first start takes /opt/pinta as the painter, as
  // checked below.
  folder.programs = {{"pinta", "/opt/pinta"}, {"gimp", "/usr/bin/gimp"}};
  auto w = folder.Start();
  const app::WindowSettings& s = w->Settings();
  EXPECT_TRUE(s.separateFiles);
  EXPECT_FALSE(s.askBeforeOverwrite);
  EXPECT_EQ(s.digits, 2);
  // Two digits give the number format "00"; the restart test shows 4 digits giving "0000", one
  // zero per digit.
  EXPECT_EQ(w->Host().Model().NumberFormat(), "00");
  EXPECT_EQ(s.painterPath, "/opt/pinta");
  EXPECT_EQ(s.zoomIndex, 0);
  EXPECT_EQ(s.method, engine::ReductionMethod::DirectionChangeThenLineOfSight);
  EXPECT_EQ(s.backColor, 0xFFFFFF);
  for (const char* name : {"mViewPoints", "mViewGrid", "mSettingsConnected", "mSettingsCentroid"}) {
    EXPECT_TRUE(Item(*w, name)->Checked()) << name;
  }
  EXPECT_TRUE(Item(*w, "mViewZoom", 0)->Checked());
  // Method entry 3 is the checked default, matching DirectionChangeThenLineOfSight; the restart
  // test maps entry 1 to DirectionChange.
  EXPECT_TRUE(Item(*w, "mSettingsMethod", 3)->Checked());
  // Four tool bar entries, each checked because every band shows on a first start.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Item(*w, "mViewToolbar", i)->Checked());
  // Nothing to trace or save yet; Open is there.
  EXPECT_TRUE(Item(*w, "mFileOpen")->Enabled());
  EXPECT_FALSE(Item(*w, "mFileCreate")->Enabled());
  EXPECT_FALSE(Item(*w, "mFileSave")->Enabled());
  EXPECT_FALSE(Item(*w, "mFileRecent")->Enabled());
  EXPECT_FALSE(Button(*w, 1, "Stop")->Enabled());
  // The machine store knows the program's folder and version.
  const std::string key = common::AppRegistryKeyPath(core::ThisVersionRecord());
  EXPECT_EQ(common::ReadRegValue(folder.registry, core::RegistryRoot::kLocalMachine, key, ""),
            folder.folder.path());
  EXPECT_FALSE(
      common::ReadRegValue(folder.registry, core::RegistryRoot::kLocalMachine, key, "CurrentVersion")
          .empty());
  // Element 1 of UpdateValues carries the settings file path.
  EXPECT_EQ(w->UpdateValues()[1], folder.SettingsFile());
  // Exact object names are data: settings keys, band keys, the splitter's lookups.
  for (const char* name :
       {"pbCoolBar", "pbMain", "pbStatus", "tvCoord", "ucScopel", "ucTrellan", "sbDigits", "pbFactors",
        "pbTitles", "cbTitles", "tbTitles", "tbShiftX", "tbShiftY", "tbFactor"}) {
    // These names are read back as settings and band keys, so renaming any of them would lose
    // saved layouts.
    EXPECT_NE(w->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  }
  EXPECT_EQ(w->objectName(), QStringLiteral("fwMain"));
}

TEST(MainWindowStart, NoPainterOnThePathLeavesItEmpty) {
  FakeServices services;
  AppFolder folder;
  auto w = folder.Start();
  EXPECT_EQ(w->Settings().painterPath, "");
}

TEST(MainWindowStart, CloseAndRestartKeepsEverySettingAndRewritesNothingUnchanged) {
  FakeServices services;
  AppFolder folder;
  const std::string image =
      folder.folder.Write("a.gif", ReadAll(MORVANE_SOURCE_DIR "/samples/shapes.gif"));
  {
    auto w = folder.Start({image});
    // Grid, points and connected are check items that each flip off from their defaults here; zoom
    // 2 and method 1 select entries, and toolbar 2 hides the Factors band.
    ASSERT_TRUE(w->RunCommand("mViewGrid"));
    ASSERT_TRUE(w->RunCommand("mViewPoints"));
    ASSERT_TRUE(w->RunCommand("mSettingsConnected"));
    ASSERT_TRUE(w->RunCommand("mSettingsMethod", 1));
    ASSERT_TRUE(w->RunCommand("mViewZoom", 2));
    ASSERT_TRUE(w->RunCommand("mViewToolbar", 2));
    w->Host().LetDigitsValue(4);
    w->Host().Model().LetAskBeforeOverwrite(true);
    w->Host().Model().LetSeparateFiles(false);
    w->Host().Model().LetTextOutputPath("/tmp/report.txt");
    w->resize(700, 500);
    // Close writes the settings file, which the second start reads back.
    ASSERT_TRUE(w->close());
    EXPECT_TRUE(w->Unloaded());
  }
  const std::string first = ReadAll(folder.SettingsFile());
  ASSERT_FALSE(first.empty());
  // The write time is kept so the second close can be shown to leave the file untouched, not just
  // rewrite the same bytes.
  const auto firstTime = std::filesystem::last_write_time(folder.SettingsFile());
  {
    auto w = folder.Start();
    const app::WindowSettings& s = w->Settings();
    EXPECT_FALSE(s.showGrid);
    EXPECT_FALSE(s.showPoints);
    EXPECT_FALSE(s.connected);
    EXPECT_TRUE(s.centroid);
    EXPECT_EQ(s.method, engine::ReductionMethod::DirectionChange);
    EXPECT_EQ(s.zoomIndex, 2);
    EXPECT_EQ(s.digits, 4);
    EXPECT_EQ(w->Host().Model().NumberFormat(), "0000");
    EXPECT_TRUE(w->Host().State().AskBeforeOverwrite);
    EXPECT_FALSE(w->Host().State().SeparateFiles);
    EXPECT_EQ(w->Host().State().TextOutputPath, "/tmp/report.txt");
    EXPECT_TRUE(Item(*w, "mViewZoom", 2)->Checked());
    EXPECT_FALSE(Item(*w, "mViewToolbar", 2)->Checked());
    EXPECT_FALSE(w->CoolBar()->FindBand(QStringLiteral("Factors"))->Visible());
    EXPECT_EQ(w->width(), 700);
    EXPECT_EQ(w->height(), 500);
    // The image comes back from the recent files.
    EXPECT_EQ(w->Host().State().ImagePath, image);
    EXPECT_EQ(Item(*w, "mFileList", 0)->Caption().toStdString(), "&0 " + image);
    ASSERT_TRUE(w->close());
  }
  // Same bytes and same write time: a close with nothing changed does not write the file at all.
  EXPECT_EQ(ReadAll(folder.SettingsFile()), first);
  EXPECT_EQ(std::filesystem::last_write_time(folder.SettingsFile()), firstTime);
}

TEST(MainWindowStart, RecentFilesSkipMissingEntries) {
  FakeServices services;
  AppFolder folder;
  const std::string a = folder.folder.Write("a.gif", "x");
  const std::string c = folder.folder.Write("c.htm", "x");
  // Three lines with the middle file missing: the list closes the gap, so c moves to entry 1 and
  // entry 2 is hidden.
  common::WriteIniSection(folder.SettingsFile(), "fwMain_FileList",
                          a + "\r\n" + folder.folder.File("b.gif") + "\r\n" + c);
  auto w = folder.Start();
  EXPECT_EQ(Item(*w, "mFileList", 0)->Caption().toStdString(), "&0 " + a);
  EXPECT_EQ(Item(*w, "mFileList", 1)->Caption().toStdString(), "&1 " + c);
  EXPECT_TRUE(Item(*w, "mFileList", 1)->Visible());
  EXPECT_FALSE(Item(*w, "mFileList", 2)->Visible());
  EXPECT_TRUE(Item(*w, "mFileRecent")->Enabled());
}

// Recent files are paths as the file system names them: a name that is not UTF-8 comes
// back as its bytes, is listed and opens at start, and the exit writes it back as it was.
TEST(MainWindowStart, RecentFilesKeepTheirBytes) {
  FakeServices services;
  AppFolder folder;
  // The names mix valid and invalid UTF-8; each .bmp gets a real picture and the .htm a page
  // without a map.
  const std::vector<std::string> names = {"caf\xE9.bmp", "na\xC3\xAFve.bmp", "\xFF\xFE.htm"};
  std::vector<std::string> paths;
  std::string lines;
  for (const std::string& name : names) {
    // Written under a name of text first: Qt names files by text.
    paths.push_back(
        name.ends_with(".bmp")
            ? folder.folder.Write(name, ReadAll(WriteArt(folder.folder, "art.bmp", kTwoSquares)))
            : folder.folder.Write(name, "<p>no map</p>"));
    lines += (lines.empty() ? "" : "\r\n") + paths.back();
  }
  common::WriteIniSection(folder.SettingsFile(), "fwMain_FileList", lines);
  const std::string before = ReadAll(folder.SettingsFile());
  {
    auto w = folder.Start();
    EXPECT_EQ(w->Host().Model().RecentFiles(), paths);
    EXPECT_TRUE(Item(*w, "mFileRecent")->Enabled());
    EXPECT_TRUE(Item(*w, "mFileList", 2)->Visible());
    // The first recent file is opened at start, with no message box shown.
    EXPECT_EQ(w->Host().State().ImagePath, paths[0]);
    EXPECT_TRUE(w->Host().Model().ImageShown());
    EXPECT_TRUE(services.messageBoxes.shown.empty());
    ASSERT_TRUE(w->close());
  }
  // The exit rewrites the section with keys numbered from 0, CRLF lines, and each path byte for
  // byte in the order read.
  EXPECT_NE(ReadAll(folder.SettingsFile())
                .find("[fwMain_FileList]\r\n0=" + paths[0] + "\r\n1=" + paths[1] + "\r\n2=" + paths[2] +
                      "\r\n"),
            std::string::npos);
  EXPECT_NE(before.find(paths[0]), std::string::npos);
}

TEST(MainWindowClose, CancelInTheSavePromptKeepsTheWindowAndWritesNothing) {
  FakeServices services;
  // The scripted answer to the save prompt is Cancel.
  services.messageBoxes.answers = {core::kAnswerCancel};
  AppFolder folder;
  auto w = folder.Start();
  // Marking the document changed is what makes close ask to save.
  w->Host().SetChanged(true);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->Unloaded());
  ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
  // No settings file exists at all, so a cancelled close wrote nothing.
  EXPECT_FALSE(std::filesystem::exists(folder.SettingsFile()));
  // No: closes without saving.
  services.messageBoxes.answers = {core::kAnswerNo};
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(std::filesystem::exists(folder.SettingsFile()));
}

TEST(MainWindowRun, StopByButtonAndByCtrlPauseOnlyDuringARun) {
  FakeServices services;
  AppFolder folder;
  const std::string image =
      folder.folder.Write("a.gif", ReadAll(MORVANE_SOURCE_DIR "/samples/shapes.gif"));
  auto w = folder.Start({image});
  app::DocumentHost& host = w->Host();
  widgets::ToolBarButton* stop = Button(*w, 1, "Stop");

  // Idle: Ctrl+Pause leaves no flag behind for the next run.
  QTest::keyClick(w.get(), Qt::Key_Pause, Qt::ControlModifier);
  EXPECT_FALSE(w->Run().StopRequested());

  // A batch is a run the test holds open.
  host.Model().LetBatchRunning(true);
  // LetBatchRunning plus BeginBatch hold a run open until EndBatch; while it is open, Stop is
  // enabled and the File menu is not.
  host.Runs().BeginBatch();
  EXPECT_TRUE(stop->Enabled());
  EXPECT_FALSE(Item(*w, "mFile")->Enabled());
  EXPECT_FALSE(Item(*w, "mFileOpen")->Enabled());
  // Stop both requests the stop and clears BatchRunning.
  stop->Widget()->click();
  EXPECT_TRUE(w->Run().StopRequested());
  EXPECT_FALSE(host.State().BatchRunning);

  // The request is cleared first, so the Ctrl+Pause check below starts from false.
  w->Run().ClearStop();
  QTest::keyClick(w.get(), Qt::Key_Pause, Qt::ControlModifier);
  EXPECT_TRUE(w->Run().StopRequested());

  // Every other command is refused meanwhile, shortcuts included.
  int opened = 0;
  // A counter is bound to mFileOpen to show whether the command or its Ctrl+O shortcut reaches it
  // during the run.
  w->Commands().Bind("mFileOpen", [&](int) { ++opened; });
  EXPECT_FALSE(w->RunCommand("mFileOpen"));
  QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(opened, 0);

  // The end of the run takes the stop request with it, so the next run is not cut short.
  host.Runs().EndBatch();
  EXPECT_FALSE(w->Run().Running());
  EXPECT_FALSE(stop->Enabled());
  EXPECT_FALSE(w->Run().StopRequested());
  EXPECT_TRUE(w->RunCommand("mFileOpen"));
  EXPECT_EQ(opened, 1);

  services.beeper.beeps.clear();
  // With an image loaded, mFileCreate finishes its run before RunCommand returns: points exist,
  // Stop is disabled, and one information beep sounds.
  ASSERT_TRUE(w->RunCommand("mFileCreate"));
  EXPECT_GT(host.Model().Count(), 0);
  EXPECT_FALSE(w->Run().Running());
  EXPECT_FALSE(stop->Enabled());
  EXPECT_EQ(services.beeper.beeps, std::vector<int>{widgets::kBeepInformation});
}

TEST(MainWindowRun, ClosingDuringARunStopsItThenCloses) {
  FakeServices services;
  AppFolder folder;
  auto w = folder.Start();
  w->Host().Runs().BeginBatch();
  // A close during a run is refused but asks the run to stop.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->Run().StopRequested());
  EXPECT_FALSE(w->Unloaded());
  // After the run ends, the close happens later from the event loop and not inside EndBatch, hence
  // the retrying QTRY_VERIFY.
  w->Host().Runs().EndBatch();
  EXPECT_FALSE(w->Unloaded());  // not under the run's stack
  QTRY_VERIFY(w->Unloaded());
  EXPECT_FALSE(w->isVisible());
}

TEST(MainWindowKeys, CopyKeysLeaveTextBoxesTheirOwnCopy) {
  FakeServices services;
  AppFolder folder;
  auto w = folder.Start();
  int copies = 0;
  w->Commands().Bind("mEditCopy", [&](int) { ++copies; });
  // The window must be active for its shortcuts to see the keys sent to the tree.
  QApplication::setActiveWindow(w.get());
  w->Tree()->setFocus();
  QTest::keyClick(w->Tree(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(w->Tree(), Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(copies, 2);
  // Ctrl+Shift+C is not a copy key, so the count stays at 2.
  QTest::keyClick(w->Tree(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(copies, 2);
  // Inside a text box, Ctrl+C and Ctrl+Insert stay with the box and never reach mEditCopy.
  for (const char* name : {"tbShiftX", "tbFactor", "tbTitles"}) {
    auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr);
    // The boxes are enabled here, as they would be with a document open.
    box->setEnabled(true);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
  }
  EXPECT_EQ(copies, 2);
}

TEST(MainWindowLayout, BarsAndAreasFollowTheWindowAndTheBands) {
  FakeServices services;
  AppFolder folder;
  auto w = folder.Start();
  // 260 x 120 is smaller than the bands and status bar together, which leaves the work area zero
  // height.
  for (const QSize size : {QSize(800, 600), QSize(640, 480), QSize(260, 120)}) {
    w->resize(size);
    QApplication::processEvents();
    const QWidget* main = w->MainPanel();
    const QWidget* status = w->StatusBar();
    EXPECT_GE(main->height(), 0);
    // The status bar's bottom edge always meets the bottom of the central widget.
    EXPECT_EQ(status->y() + status->height(), w->centralWidget()->height());
    // A window shorter than bands and status bar leaves the work area empty.
    if (main->height() > 0) {
      EXPECT_LE(main->y() + main->height(), status->y());
    }
  }
  // Hiding all four tool bars hides the band bar, and the work area moves up to the top.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(w->RunCommand("mViewToolbar", i));
  EXPECT_FALSE(w->CoolBar()->isVisible());
  EXPECT_EQ(w->MainPanel()->y(), 0);
  // Showing one tool bar again brings back the band bar, and the work area starts below it.
  ASSERT_TRUE(w->RunCommand("mViewToolbar", 1));
  EXPECT_TRUE(w->CoolBar()->isVisible());
  EXPECT_EQ(w->MainPanel()->y(), w->CoolBar()->height());
}

TEST(MainWindowLayout, TheSplitterGuidesTreeAndZoomViewFromItsStartingPlace) {
  FakeServices services;
  AppFolder folder;
  auto w = folder.Start();
  const QWidget* main = w->MainPanel();
  const QWidget* bar = w->findChild<QWidget*>(QStringLiteral("ucTrellan"));
  const QWidget* tree = w->Tree();
  const QWidget* view = w->findChild<QWidget*>(QStringLiteral("ucScopel"));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(bar->parentWidget(), main);
  for (const QSize size : {QSize(800, 600), QSize(640, 480), QSize(1200, 900)}) {
    w->resize(size);
    // Geometry settles after resize events, so the checks retry until the tree and the view fill
    // the panel.
    QTRY_COMPARE(tree->height(), main->height());
    QTRY_COMPARE(view->geometry().right(), main->width() - 1);
    // The tree keeps width kSplitterStart whatever the window size; the view takes the rest, e.g.
    // panel width W leaves W - kSplitterStart - bar width.
    EXPECT_EQ(tree->geometry(), QRect(0, 0, app::kSplitterStart, main->height())) << size.width();
    EXPECT_EQ(bar->geometry(), QRect(app::kSplitterStart, 0, app::kSplitterWidth, main->height()));
    EXPECT_EQ(view->geometry(),
              QRect(app::kSplitterStart + bar->width(), 0,
                    main->width() - app::kSplitterStart - bar->width(), main->height()));
  }
}

// A damaged band section that names the work area's controls: the
// tree, the zoom view and the status bar stay where the window puts them, and the exit
// writes the bands' own controls back.
TEST(MainWindowLayout, ABandSectionCannotMoveTheWorkAreaIntoBands) {
  FakeServices services;
  AppFolder folder;
  // Bands 1 to 3 get index -1 and the names of work-area controls instead of tool bars.
  for (const char* key : {"1_", "2_", "3_"}) {
    common::WriteIniString(folder.SettingsFile(), "pbCoolBar", std::string(key) + "Index", "-1");
  }
  common::WriteIniString(folder.SettingsFile(), "pbCoolBar", "1_Name", "pbMain");
  common::WriteIniString(folder.SettingsFile(), "pbCoolBar", "2_Name", "ucScopel");
  common::WriteIniString(folder.SettingsFile(), "pbCoolBar", "3_Name", "pbStatus");
  auto w = folder.Start();
  const QWidget* client = w->centralWidget();
  EXPECT_EQ(w->MainPanel()->parentWidget(), client);
  EXPECT_EQ(w->StatusBar()->parentWidget(), client);
  EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("ucScopel"))->parentWidget(), w->MainPanel());
  EXPECT_EQ(w->CoolBar()->FindBand(QStringLiteral("Standard"))->Child(), w->ToolBars()[0]);
  EXPECT_EQ(w->CoolBar()->FindBand(QStringLiteral("Factors"))->Child(), w->Factors()->Panel());
  ASSERT_TRUE(w->close());
  const std::string file = folder.SettingsFile();
  // The exit writes the bands' real controls back: pbToolbar with index 0 in band 1, pbToolbar in
  // band 2 and pbFactors in band 3.
  EXPECT_EQ(common::ReadIniString(file, "pbCoolBar", "1_Name"), "pbToolbar");
  EXPECT_EQ(common::ReadIniString(file, "pbCoolBar", "1_Index"), "0");
  EXPECT_EQ(common::ReadIniString(file, "pbCoolBar", "2_Name"), "pbToolbar");
  EXPECT_EQ(common::ReadIniString(file, "pbCoolBar", "3_Name"), "pbFactors");
}

// A band section that names a tool bar or a key twice: every tool bar has its band,
// View > Toolbars checks each, the item hides its own tool bar, and the exit writes a
// whole layout back.
TEST(MainWindowLayout, ADamagedBandSectionHidesNoToolBar) {
  // One section names tool bar 1 twice, and the other gives two bands the key Titles.
  const std::vector<std::vector<std::pair<const char*, const char*>>> sections = {
      {{"1_Name", "pbToolbar"}, {"1_Index", "1"}, {"2_Name", "pbToolbar"}, {"2_Index", "1"}},
      {{"1_Key", "Titles"}, {"2_Key", "Titles"}},
  };
  for (const auto& section : sections) {
    SCOPED_TRACE(section.front().first);
    FakeServices services;
    AppFolder folder;
    for (const auto& [key, value] : section)
      common::WriteIniString(folder.SettingsFile(), "pbCoolBar", key, value);
    auto w = folder.Start();
    widgets::BandBar* bar = w->CoolBar();
    EXPECT_EQ(bar->FindBand(QStringLiteral("Standard"))->Child(), w->ToolBars()[0]);
    EXPECT_EQ(bar->FindBand(QStringLiteral("Stop"))->Child(), w->ToolBars()[1]);
    EXPECT_TRUE(w->ToolBars()[0]->isVisibleTo(w.get()));
    // Despite the damage, every Toolbars entry is checked.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Item(*w, "mViewToolbar", i)->Checked()) << i;
    ASSERT_TRUE(w->RunCommand("mViewToolbar", 0));
    EXPECT_FALSE(w->ToolBars()[0]->isVisibleTo(w.get()));
    EXPECT_TRUE(w->ToolBars()[1]->isVisibleTo(w.get()));
    // Toggling entry 0 again shows tool bar 0 before the exit writes the layout.
    ASSERT_TRUE(w->RunCommand("mViewToolbar", 0));
    ASSERT_TRUE(w->close());
    const std::string file = folder.SettingsFile();
    std::set<std::string> keys, controls;
    // The sets drop order but collapse duplicates, so any repeated key or control would leave
    // fewer than four entries.
    for (int n = 1; n <= 4; ++n) {
      const std::string at = std::to_string(n);
      keys.insert(common::ReadIniString(file, "pbCoolBar", at + "_Key"));
      controls.insert(common::ReadIniString(file, "pbCoolBar", at + "_Name") +
                      common::ReadIniString(file, "pbCoolBar", at + "_Index"));
    }
    EXPECT_EQ(keys, (std::set<std::string>{"Factors", "Standard", "Stop", "Titles"}));
    // Each entry joins a name and an index: the indexed tool bars give pbToolbar0 and pbToolbar1,
    // the other bands index -1.
    EXPECT_EQ(controls,
              (std::set<std::string>{"pbFactors-1", "pbTitles-1", "pbToolbar0", "pbToolbar1"}));
  }
}

}  // namespace
}  // namespace morvane::testing

namespace morvane::testing {
namespace {

TEST(PainterChoice, ListsFoldersAndProgramsOnly) {
  TempFolder folder;
  const std::string program = folder.Write("paint", "#!/bin/sh\n");
  // owner_all makes the script executable; notes.exe stays unlisted despite its extension because
  // it is not executable.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const std::string text = folder.Write("notes.exe", "x");
  std::filesystem::create_directory(folder.File("sub"));
  struct Row {
    std::string path;
    bool listed;
  };
  for (const Row& row : {Row{program, true}, Row{text, false}, Row{folder.File("sub"), true}}) {
    EXPECT_EQ(app::ListedAsProgram(QFileInfo(QString::fromStdString(row.path))), row.listed) << row.path;
  }
}

// Runs the painter choice with the dialog answered.
bool ChoosePainter(app::MainWindow& w, const std::string& file, bool confirm) {
  // The flag is shared with the dialog answer and set once the command has returned.
  auto done = std::make_shared<bool>(false);
  AnswerFileDialog(file, confirm, done);
  const bool ran = w.RunCommand("mViewPainter");
  *done = true;
  return ran;
}

TEST(PainterChoice, AChosenProgramBecomesThePainterAndACancelKeepsIt) {
  FakeServices services;
  AppFolder folder;
  const std::string program = folder.folder.Write("paint", "#!/bin/sh\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  folder.programs = {{"gimp", "/usr/bin/gimp"}};
  auto w = folder.Start();
  // An unconfirmed dialog leaves the painter at the gimp found on the path.
  ASSERT_TRUE(ChoosePainter(*w, program, false));
  EXPECT_EQ(w->Settings().painterPath, "/usr/bin/gimp");
  ASSERT_TRUE(ChoosePainter(*w, program, true));
  EXPECT_EQ(w->Settings().painterPath, program);
  const widgets::ToolBarButton* painter = Button(*w, 0, "Painter");
  ASSERT_NE(painter, nullptr);
  EXPECT_FALSE(painter->Widget()->icon().isNull());
  // A path with no program still gets the generic, non-null icon.
  EXPECT_FALSE(app::ProgramIcon(QStringLiteral("/no/such/program")).isNull()) << "the generic icon";
}

// Alt and a letter: a top menu of that letter opens first ("&File" and "&Factor:" share
// F); a letter no menu has moves the focus to the field its label names.
TEST(MainWindowKeys, AltLettersOpenMenusBeforeFields) {
  FakeServices services;
  AppFolder folder;
  auto w = folder.Start();
  QApplication::setActiveWindow(w.get());
  w->Tree()->setFocus();
  // Alt+F matches both &File and &Factor:, and the menu takes it.
  QTest::keyClick(w->Tree(), Qt::Key_F, Qt::AltModifier);
  ASSERT_NE(w->menuBar()->activeAction(), nullptr);
  EXPECT_EQ(w->menuBar()->activeAction()->text(), "&File");
  EXPECT_NE(QApplication::focusWidget(), w->findChild<QLineEdit*>(QStringLiteral("tbFactor")));
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  w->menuBar()->setActiveAction(nullptr);

  auto* shiftX = w->findChild<QLineEdit*>(QStringLiteral("tbShiftX"));
  ASSERT_NE(shiftX, nullptr);
  shiftX->setEnabled(true);  // as with a document open
  w->Tree()->setFocus();
  // No menu uses X, so Alt+X moves the focus to the field whose label names it.
  QTest::keyClick(w->Tree(), Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), shiftX);
  EXPECT_EQ(w->menuBar()->activeAction(), nullptr);
}

}  // namespace
}  // namespace morvane::testing
