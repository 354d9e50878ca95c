/*
 * Exercises RunSequence against a real ContourEngine over ASCII-art pictures and a fake window,
 * checking how each run moves through its phases and what it leaves in the DocumentModel and the
 * view. RunRig passes the fake view as all four engine arguments, hands the model and engine to
 * RunSequence, and counts the model's contour notices. The view's onTick hook fires while a run is
 * going, so tests use it to sample phase, busy state and model contents mid-run, or to press Stop
 * at a chosen moment. Whole-image runs, point listings, batches, stops, joins, cuts and clicks are
 * each covered.
 */
#include "document/run_sequence.h"

#include <gtest/gtest.h>

#include "tests/document/fakes.h"
#include "tests/engine/engine_fixture.h"

namespace morvane::document {
namespace {

using engine::ContourPoint;
using engine::ContourPoints;
using engine::ReductionMethod;
using Entries = std::vector<std::string>;

constexpr std::string_view kTwoSquares = R"(
..........
.###..###.
.###..###.
.###..###.
..........
)";

// A real engine over an ASCII-art picture, the model and the fake window's roles.
struct RunRig {
  // Fields are built in declaration order, so image, view and model exist before engine and runs
  // are constructed from them; moving a field below its user would hand over an unbuilt object.
  explicit RunRig(std::string_view picture)
      : image(engine::testing::ImageFromArt(picture)),
        engine(view, view, view, view),
        runs(model, engine, view.Roles()) {
    engine.SetImage(&image);
    engine.LetBackColor(0xFFFFFF);
    engine.ApproxMethod = ReductionMethod::DirectionChange;
    engine.PrepareMask();
    model.state.ImagePath = "/p/a.gif";
    // Only notices carrying the kContours bit are counted, so other model changes during a run do
    // not affect the tallies the tests compare.
    model.Observe([this](unsigned changes) {
      if (changes & DocumentModel::kContours) ++contourNotices;
    });
  }
  // Two contours, as a map read earlier gives them.
  void TwoContours() {
    engine::ContourSet set;
    // Point 0 leads the list and {1, -1} sits between the two squares' four points each, so
    // indexes 1 to 4 belong to the first contour and 6 to 9 to the second.
    set.points = {{0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, -1}, {6, 1}, {6, 3}, {8, 3}, {8, 1}};
    set.count = 2;
    set.titles = {{"00", "Lake", true}, {"01", "Hill", true}};
    model.TakeContours(set);
    // Resetting here makes later counts reflect only what the run under test caused, not the
    // setup's own hand-over.
    contourNotices = 0;
  }

  core::RgbImage image;
  testing::FakeView view;
  DocumentModel model;
  engine::ContourEngine engine;
  RunSequence runs;
  int contourNotices = 0;
};

TEST(RunSequenceTest, CreateHandsItsResultToTheModelWhenTheRunEnds) {
  RunRig rig(kTwoSquares);
  rig.TwoContours();
  const engine::ContourSet before = rig.model.Contours();
  bool untouched = true, running = true, busy = true;
  // The check accepts a changed array only once a contour notice has arrived, so any tick that
  // sees new data before the hand-over flips untouched to false.
  rig.view.onTick = [&] {
    // Until the result is handed over, the document holds its old contours whole.
    untouched = untouched && (rig.contourNotices > 0 || rig.model.Contours() == before);
    running = running && rig.runs.Phase() == RunPhase::Running;
    busy = busy && rig.view.busy;
  };
  rig.runs.CreateWholeImageContours();
  EXPECT_TRUE(untouched) << "a repaint during the run sees no half-built array";
  EXPECT_TRUE(running);
  EXPECT_TRUE(busy);
  // Exactly one notice proves the result reaches the model in a single hand-over at the run's end,
  // not piece by piece.
  EXPECT_EQ(rig.contourNotices, 1);
  EXPECT_EQ(rig.model.Count(), 2);
  // The run's own numbered titles replace the Lake and Hill entries set up earlier.
  EXPECT_EQ(rig.model.TitleEntries(), (Entries{"#00", "#01"}));
  EXPECT_EQ(rig.view.selectedTitle, 0);
  EXPECT_TRUE(rig.model.IsChanged());
  EXPECT_FALSE(rig.model.ClickTraced());
  EXPECT_EQ(rig.runs.Phase(), RunPhase::Idle);
  EXPECT_FALSE(rig.view.busy);
  // A finished interactive run ends with one information beep, unlike a batch run, which stays
  // silent.
  EXPECT_EQ(rig.view.beeps, std::vector<int>{core::kBeepInformation});
  EXPECT_EQ(rig.view.clockStarts, 1);
  EXPECT_EQ(rig.view.stopsCleared, 1);
  EXPECT_EQ(rig.view.status[engine::StatusField::Info], "");
  EXPECT_EQ(rig.view.status[engine::StatusField::Progress2], "");
  EXPECT_EQ(rig.view.caption, "Morvane - /p/a.gif");
  EXPECT_GT(rig.view.redraws, 0);
}

TEST(RunSequenceTest, CreateForAListingHandsThePointsOverAndLeavesTheModelEmpty) {
  RunRig rig(kTwoSquares);
  // A second rig runs the same picture the ordinary way to give the points a listing must match.
  RunRig whole(kTwoSquares);
  whole.runs.CreateWholeImageContours();
  rig.TwoContours();
  bool running = true;
  rig.view.onTick = [&] { running = running && rig.runs.Phase() == RunPhase::Running; };
  ContourPoints points;
  rig.runs.CreateWholeImagePoints().MoveTo(points);
  EXPECT_TRUE(running);
  EXPECT_EQ(points, whole.model.Points());
  // The listing run empties the rig's model rather than keeping the two contours set up before it.
  EXPECT_EQ(rig.model.Points(), engine::EmptyContourPoints());
  EXPECT_TRUE(rig.model.Titles().empty());
  EXPECT_FALSE(rig.model.IsChanged());
  EXPECT_FALSE(rig.model.ClickTraced());
  EXPECT_EQ(rig.runs.Phase(), RunPhase::Idle);
  EXPECT_FALSE(rig.view.busy);
  EXPECT_EQ(rig.view.stopsCleared, 1);
  EXPECT_EQ(rig.view.caption, "Morvane - /p/a.gif");
}

TEST(RunSequenceTest, EachPairKeepsItsContour) {
  // Neither pair is judged against the separator between them: both keep their points.
  RunRig rig(R"(
......##
##......
)");
  rig.runs.CreateWholeImageContours();
  // Row 0's pair at x 6 and 7 comes first after the leading {0, 0}, then the {1, -1} separator,
  // then row 1's pair at x 0 and 1.
  EXPECT_EQ(rig.model.Points(), (ContourPoints{{0, 0}, {6, 0}, {7, 0}, {1, -1}, {0, 1}, {1, 1}}));
  EXPECT_EQ(rig.model.Count(), 2);
  EXPECT_EQ(rig.model.TitleEntries(), (Entries{"#00", "#01"}));
}

TEST(RunSequenceTest, ARunThatFindsNothingLeavesTheDocumentUnchanged) {
  RunRig rig(R"(
....
....
)");
  // The earlier contours and a set changed mark let the test show that an empty result wipes both.
  rig.TwoContours();
  rig.model.LetChanged(true);
  rig.runs.CreateWholeImageContours();
  EXPECT_EQ(rig.model.Points(), engine::EmptyContourPoints());
  EXPECT_TRUE(rig.model.Titles().empty());
  EXPECT_FALSE(rig.model.IsChanged()) << "showing the image again cleared the mark";
  // With no titles left, the view's selection is -1.
  EXPECT_EQ(rig.view.selectedTitle, -1);
  EXPECT_EQ(rig.runs.Phase(), RunPhase::Idle);
}

TEST(RunSequenceTest, InABatchTheWindowStaysDisabledAndSilentUntilTheBatchEnds) {
  RunRig rig(kTwoSquares);
  // The state flag is raised before BeginBatch, as the batch driver would, so both runs see
  // themselves inside a batch.
  rig.model.state.BatchRunning = true;
  rig.runs.BeginBatch();
  rig.runs.CreateWholeImageContours();
  rig.runs.CreateWholeImageContours();
  EXPECT_EQ(rig.view.clockStarts, 1) << "the run clock is the batch's";
  // Between images the sequence stays Running; only EndBatch returns it to Idle.
  EXPECT_EQ(rig.runs.Phase(), RunPhase::Running);
  EXPECT_TRUE(rig.view.beeps.empty());
  EXPECT_FALSE(rig.view.busy);
  // Two, not four: the second run's result replaces the first instead of adding to it.
  EXPECT_EQ(rig.model.Count(), 2);
  rig.runs.EndBatch();
  EXPECT_EQ(rig.runs.Phase(), RunPhase::Idle);
}

TEST(RunSequenceTest, AStoppedRunKeepsWhatItCollectedAndClearsTheRequest) {
  RunRig rig(kTwoSquares);
  bool first = true;
  rig.view.onTick = [&] {
    // Stop is pressed only on the first tick, so the engine meets the flag early in the run.
    if (first) rig.view.stopRequested = true;
    first = false;
  };
  rig.runs.CreateWholeImageContours();
  // The run clears the flag it obeyed, so the next run starts without a pending stop.
  EXPECT_FALSE(rig.view.stopRequested);
  EXPECT_EQ(rig.model.Points(), engine::EmptyContourPoints()) << "stopped in the pixel count";
  EXPECT_EQ(rig.runs.Phase(), RunPhase::Idle);
}

TEST(RunSequenceTest, AStopTakenInTheLastTickEndsWithTheRun) {
  // The run's last clock update lets events through after the engine's last look at the
  // flag: a Stop pressed then finds nothing left to stop and must not outlive the run.
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "whole image" : "at a point");
    RunRig rig(kTwoSquares);
    rig.view.onTick = [&] {
      // Stop is pressed on every tick while running, including the last one after the engine stops
      // checking.
      if (rig.runs.Phase() == RunPhase::Running) rig.view.stopRequested = true;
    };
    if (whole) {
      rig.runs.CreateWholeImageContours();
    } else {
      rig.runs.CreateContourAtPoint(2, 2);
    }
    EXPECT_FALSE(rig.view.stopRequested) << "the next run would stop at once";
    EXPECT_EQ(rig.runs.Phase(), RunPhase::Idle);
  }
}

TEST(RunSequenceTest, AStopBetweenTwoImagesOfABatchEndsWithTheBatch) {
  RunRig rig(kTwoSquares);
  rig.model.state.BatchRunning = true;
  rig.runs.BeginBatch();
  rig.runs.CreateWholeImageContours();
  // Pressed after the image's run ended, before the next one began.
  rig.view.stopRequested = true;
  // The batch flag drops before EndBatch, the order in which a finished batch tears down.
  rig.model.state.BatchRunning = false;
  rig.runs.EndBatch();
  EXPECT_FALSE(rig.view.stopRequested) << "the next run would stop at once";
  // A fresh run after the batch finds both squares, proving the stale Stop was discarded.
  rig.runs.CreateWholeImageContours();
  EXPECT_EQ(rig.model.Count(), 2);
}

TEST(RunSequenceTest, JoinAndCutAreShownAndMarkTheDocumentChanged) {
  struct Case {
    const char* what;
    bool join;
    engine::PointPair pair;
    bool done;
    std::int32_t count;
    std::size_t titles;
    const char* notice;
  };
  // Pair members are point indexes from TwoContours: {2, 7} takes one point from each square, {1,
  // 3} two from the first, and {3, 7} again spans both.
  const Case cases[] = {
      {"join two contours", true, {2, 7}, true, 1, 1, ""},
      {"join within one contour", true, {1, 3}, false, 2, 2, "The same contour."},
      {"cut within one contour", false, {1, 3}, true, 2, 2, ""},
      {"cut across contours", false, {3, 7}, false, 2, 2, "Different contours."},
  };
  for (const Case& c : cases) {
    RunRig rig(kTwoSquares);
    rig.TwoContours();
    // Emptying the notice field first means a case expecting no notice sees one only if the
    // operation wrote it.
    rig.view.status[engine::StatusField::Progress2] = "";
    RunPhase during = RunPhase::Idle;
    // during keeps the phase seen at the last tick, which for a successful join must be Busy.
    rig.view.onTick = [&] { during = rig.runs.Phase(); };
    const bool done = c.join ? rig.runs.JoinContours(c.pair) : rig.runs.CutBetweenPoints(c.pair);
    EXPECT_EQ(done, c.done) << c.what;
    EXPECT_EQ(rig.model.Count(), c.count) << c.what;
    EXPECT_EQ(rig.model.Titles().size(), c.titles) << c.what;
    EXPECT_EQ(rig.model.IsChanged(), c.done) << c.what;
    EXPECT_EQ(rig.view.selectedTitle, c.done ? 0 : -1) << c.what;
    EXPECT_EQ(rig.contourNotices, c.done ? 1 : 0) << c.what;
    EXPECT_EQ(rig.view.status[engine::StatusField::Progress2], c.notice) << c.what;
    EXPECT_EQ(rig.runs.Phase(), RunPhase::Idle) << c.what;
    EXPECT_FALSE(rig.view.busy) << c.what;
    if (c.join && c.done) {
      EXPECT_EQ(during, RunPhase::Busy) << c.what << ": the pair search runs disabled";
    }
  }
}

TEST(RunSequenceTest, AddingAtClicks) {
  RunRig rig(kTwoSquares);
  rig.model.LetDigits(2);
  const auto click = [&](std::int32_t x, std::int32_t y) {
    // Pixel coordinates become twips, shifted 7 twips from the pixel's corner.
    return rig.runs.AddContourAtPoint(x * engine::kTwipsPerPixel + 7, y * engine::kTwipsPerPixel + 7);
  };
  EXPECT_EQ(click(1, 1), engine::AddOutcome::Added);
  EXPECT_EQ(rig.model.TitleEntries(), (Entries{"#00"}));
  EXPECT_TRUE(rig.model.IsChanged());
  EXPECT_EQ(rig.runs.Phase(), RunPhase::Idle);
  EXPECT_EQ(rig.view.clockStarts, 1);

  const ContourPoints before = rig.model.Points();
  rig.model.LetChanged(false);
  // Row 3 is the first square's bottom row, so the click traces the figure already listed and adds
  // nothing.
  EXPECT_EQ(click(1, 3), engine::AddOutcome::NotAdded);  // the same figure from another row
  EXPECT_EQ(rig.model.Points(), before);
  EXPECT_EQ(rig.view.status[engine::StatusField::Progress2], "Already added.");
  EXPECT_TRUE(rig.model.IsChanged()) << "the end of a run marks a document with contours";

  // With Connected set, a click on the second square merges it into the existing contour, leaving
  // one contour and one title.
  rig.engine.Connected = true;
  EXPECT_EQ(click(6, 2), engine::AddOutcome::Joined);
  EXPECT_EQ(rig.model.Count(), 1);
  EXPECT_EQ(rig.model.TitleEntries(), (Entries{"#00"}));
  EXPECT_EQ(rig.view.selectedTitle, 0);
  EXPECT_EQ(rig.runs.Phase(), RunPhase::Idle);
  EXPECT_FALSE(rig.view.busy);
}

}  // namespace
}  // namespace morvane::document
