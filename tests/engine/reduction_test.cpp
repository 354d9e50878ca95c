#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/engine_fixture.h"

namespace morvane::engine::testing {
namespace {

using Points = std::vector<ContourPoint>;

constexpr float kMethods[] = {0, 1, 2, 2.5f, 3};

Points Reduced(EngineRig& rig, Points input, bool closed, float method) {
  rig.engine.ApproxMethod = MethodOf(method);
  ContourPoints& points = rig.engine.Traced();
  points = EmptyContourPoints();
  points.insert(points.end(), input.begin(), input.end());
  const std::int32_t n = rig.engine.SimplifyContour(points, closed);
  CutPoints(points, n);
  return rig.Traced();
}

// The traced contours of small figures, reduced by each method.
TEST(SimplifyContourTest, EachMethodOnTracedFigures) {
  struct Case {
    const char* what;
    std::string_view art;
    float method;
    Points expected;
  };
  constexpr std::string_view rect = R"(
......
.####.
.####.
.####.
......
)";
  constexpr std::string_view triangle = R"(
.........
.#.......
.##......
.###.....
.####....
.#####...
.........
)";
  constexpr std::string_view blob = R"(
.........
..###....
.#####...
.######..
.#####...
..##.....
.........
)";
  const Case cases[] = {
      // Line fit drops a vertex when the next one is within 2 of the line; generous
      // enough to cut corners, but not the first point: closing the contour, the last
      // point is the one tested.
      {"rectangle, line fit", rect, 0, {{1, 1}, {2, 3}, {4, 3}}},
      {"triangle, line fit", triangle, 0, {{1, 1}, {2, 5}, {5, 5}}},
      {"blob, line fit", blob, 0, {{2, 1}, {1, 4}, {3, 5}, {6, 3}}},
      {"rectangle, direction change", rect, 1, {{1, 1}, {1, 3}, {4, 3}, {4, 1}}},
      {"triangle, direction change", triangle, 1, {{1, 1}, {1, 5}, {5, 5}}},
      {"blob, direction change",
       blob,
       1,
       {{2, 1}, {1, 2}, {1, 4}, {2, 5}, {3, 5}, {4, 4}, {5, 4}, {6, 3}, {4, 1}}},
      // Line of sight never tests the last vertex.
      {"rectangle, line of sight", rect, 2.5f, {{1, 1}, {1, 3}, {4, 3}, {4, 1}, {2, 1}}},
      {"triangle, line of sight", triangle, 2.5f, {{1, 1}, {1, 5}, {5, 5}, {2, 2}}},
      {"blob, line of sight", blob, 2.5f, {{2, 1}, {1, 2}, {1, 4}, {2, 5}, {6, 3}, {4, 1}, {3, 1}}},
      {"blob, line of sight with neighbours",
       blob,
       2,
       {{2, 1}, {1, 2}, {1, 4}, {2, 5}, {6, 3}, {4, 1}, {3, 1}}},
      {"rectangle, both", rect, 3, {{1, 1}, {1, 3}, {4, 3}, {4, 1}}},
      {"blob, both", blob, 3, {{2, 1}, {1, 2}, {1, 4}, {2, 5}, {6, 3}, {4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineRig rig(c.art, c.method);
    ASSERT_TRUE(rig.engine.TraceContourAt(1, 1));
    const std::int32_t n = rig.engine.SimplifyContour(rig.engine.Traced(), true);
    CutPoints(rig.engine.Traced(), n);
    EXPECT_EQ(rig.Traced(), c.expected);
    EXPECT_EQ(rig.engine.ApproxMethod, MethodOf(c.method)) << "method kept";
  }
}

// Directions are compared on the full circle: a contour that goes out along a line and
// back turns there. The Part's own cases come out as they always did.
TEST(SimplifyContourTest, DirectionsAreComparedOnTheFullCircle) {
  EngineRig rig(R"(
........
........
........
........
)");
  struct Row {
    const char* label;
    Points input;
    bool closed;
    float method;
    Points expected;
  };
  const Points run = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  // A 45-degree staircase of single pixels turns by a right angle at every vertex.
  const Points stairs = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}};
  const Points diagonal = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {2, 2}, {1, 1}};
  const Row rows[] = {
      {"a straight run, line fit", run, false, 0, {{0, 0}, {5, 0}}},
      {"a straight run, direction change", run, false, 1, {{0, 0}, {5, 0}}},
      {"a straight run, line of sight", run, false, 2.5f, {{0, 0}, {5, 0}}},
      {"a staircase keeps every vertex under direction change", stairs, false, 1, stairs},
      // Line fit reduces it; its rounding keeps (2, 2).
      {"a staircase, line fit", stairs, false, 0, {{0, 0}, {2, 2}, {3, 3}}},
      {"out and back along a row",
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {1, 0}},
       true,
       1,
       {{0, 0}, {3, 0}}},
      {"out and back along a column", {{0, 0}, {0, 1}, {0, 2}, {0, 1}}, true, 1, {{0, 0}, {0, 2}}},
      {"out and back along a falling diagonal", diagonal, true, 1, {{0, 0}, {3, 3}}},
      {"out and back along a rising diagonal",
       {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {2, 1}, {1, 2}},
       true,
       1,
       {{0, 3}, {3, 0}}},
      {"out and back along a diagonal, both methods", diagonal, true, 3, {{0, 0}, {3, 3}}},
      // A turn of about 6 degrees across the left-pointing axis is no corner.
      {"a slight turn off the left-pointing axis",
       {{20, 0}, {10, 0}, {0, 1}},
       false,
       1,
       {{20, 0}, {0, 1}}},
      {"a slight turn off the upward axis", {{0, 20}, {0, 10}, {1, 0}}, false, 1, {{0, 20}, {1, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(Reduced(rig, row.input, row.closed, row.method), row.expected);
  }
}

// A traced figure that goes out along a diagonal and back keeps the far end.
TEST(SimplifyContourTest, DiagonalStrokesAndArmsKeepTheirTips) {
  std::vector<std::string> stroke(12, std::string(12, '.'));
  for (std::size_t k = 0; k < 6; ++k) stroke[3 + k][3 + k] = '#';
  std::vector<std::string> arm(14, std::string(14, '.'));
  for (std::size_t y = 1; y <= 6; ++y) {
    for (std::size_t x = 1; x <= 6; ++x) arm[y][x] = '#';
  }
  for (std::size_t k = 1; k <= 6; ++k) arm[6 + k][6 + k] = '#';
  struct Row {
    const char* label;
    const std::vector<std::string>& art;
    float method;
    Points expected;
  };
  const Row rows[] = {
      // Line fit allows 2 pixels: the last point before the tip lies within them.
      {"stroke, line fit", stroke, 0, {{3, 3}, {8, 8}}},
      {"stroke, direction change", stroke, 1, {{3, 3}, {8, 8}}},
      {"stroke, line of sight", stroke, 2.5f, {{3, 3}, {8, 8}, {4, 4}}},
      {"stroke, line of sight with neighbours", stroke, 2, {{3, 3}, {8, 8}, {4, 4}}},
      {"stroke, both", stroke, 3, {{3, 3}, {8, 8}}},
      {"arm, line fit", arm, 0, {{1, 1}, {2, 6}, {12, 12}, {6, 4}, {5, 1}}},
      {"arm, direction change", arm, 1, {{1, 1}, {1, 6}, {6, 6}, {12, 12}, {6, 6}, {6, 1}}},
      {"arm, line of sight", arm, 2.5f, {{1, 1}, {1, 6}, {6, 6}, {12, 12}, {6, 6}, {6, 1}, {2, 1}}},
      {"arm, line of sight with neighbours", arm, 2, {{1, 1}, {1, 6}, {12, 12}, {6, 1}, {2, 1}}},
      {"arm, both", arm, 3, {{1, 1}, {1, 6}, {6, 6}, {12, 12}, {6, 6}, {6, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EngineRig rig(row.art, row.method);
    ASSERT_TRUE(rig.engine.TraceContourAt(0, 0));
    const std::int32_t n = rig.engine.SimplifyContour(rig.engine.Traced(), true);
    CutPoints(rig.engine.Traced(), n);
    EXPECT_EQ(rig.Traced(), row.expected);
  }
}

// Closing a contour, line fit tests its last point between the last kept vertex and the
// first point, as the loop tests every other, and never removes the first point: a
// traced figure keeps the corner it starts at.
TEST(SimplifyContourTest, LineFitClosesOnTheLastPoint) {
  const auto art = [](std::int32_t w, std::int32_t h, const Points& black) {
    std::vector<std::string> rows(static_cast<std::size_t>(h),
                                  std::string(static_cast<std::size_t>(w), '.'));
    for (const ContourPoint& p : black)
      rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = '#';
    return rows;
  };
  Points square;
  for (std::int32_t y = 2; y <= 7; ++y) {
    for (std::int32_t x = 2; x <= 7; ++x) square.push_back({x, y});
  }
  Points stroke;
  for (std::int32_t k = 0; k < 6; ++k) stroke.push_back({3 + k, 3 + k});
  Points arm = square;
  for (std::int32_t k = 0; k < 6; ++k) arm.push_back({8 + k, 8 + k});
  struct Row {
    const char* label;
    std::vector<std::string> art;
    Points expected;
  };
  const Row traced[] = {
      // The whole square: (3, 7) cuts the corner at (2, 7), (3, 2) on the top edge goes.
      {"square6: a 6 x 6 square", art(12, 12, square), {{2, 2}, {3, 7}, {7, 7}, {7, 2}}},
      {"diag6: a diagonal stroke keeps its tip", art(12, 12, stroke), {{3, 3}, {8, 8}}},
      {"the square with a diagonal arm", art(16, 16, arm), {{2, 2}, {3, 7}, {13, 13}, {7, 7}, {7, 2}}},
  };
  for (const Row& row : traced) {
    SCOPED_TRACE(row.label);
    EngineRig rig(row.art, 0);
    rig.Create();
    EXPECT_EQ(rig.Points(), row.expected);
  }
  EngineRig rig(R"(
....
)");
  struct Listed {
    const char* label;
    Points input;
    Points expected;
  };
  const Listed listed[] = {
      {"a last point on the edge back to the first goes",
       {{2, 2}, {2, 7}, {7, 7}, {7, 2}, {3, 2}},
       {{2, 2}, {2, 7}, {7, 7}, {7, 2}}},
      {"a last point at a corner stays",
       {{0, 0}, {0, 5}, {5, 5}, {5, 0}},
       {{0, 0}, {0, 5}, {5, 5}, {5, 0}}},
      {"a first point on the edge stays",
       {{3, 2}, {2, 2}, {2, 7}, {7, 7}, {7, 2}},
       {{3, 2}, {2, 2}, {2, 7}, {7, 7}, {7, 2}}},
      // (0, 5) lies below both (4, 4) and (0, 0), however near their line.
      {"a last point not between its neighbours stays",
       {{0, 0}, {4, 0}, {4, 4}, {0, 5}},
       {{0, 0}, {4, 0}, {4, 4}, {0, 5}}},
  };
  for (const Listed& row : listed) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(Reduced(rig, row.input, true, 0), row.expected);
  }
}

TEST(SimplifyContourTest, CleanUpOfRepeatedPoints) {
  EngineRig rig(R"(
....
)");
  // A closed contour whose last point repeats the first loses it; of two equal
  // neighbours only the second stays. An unknown method leaves everything else.
  EXPECT_EQ(Reduced(rig, {{0, 0}, {5, 0}, {5, 5}, {0, 0}}, true, 7), (Points{{0, 0}, {5, 0}, {5, 5}}));
  EXPECT_EQ(Reduced(rig, {{0, 0}, {5, 0}, {5, 5}, {0, 0}}, false, 7),
            (Points{{0, 0}, {5, 0}, {5, 5}, {0, 0}}));
  EXPECT_EQ(Reduced(rig, {{0, 0}, {5, 0}, {5, 0}, {5, 5}}, false, 7), (Points{{0, 0}, {5, 0}, {5, 5}}));
  EXPECT_EQ(Reduced(rig, {{0, 0}, {5, 0}}, true, 3), (Points{{0, 0}, {5, 0}})) << "fewer than 3";
}

TEST(SimplifyContourTest, SeparatorsAreNeverRemoved) {
  EngineRig rig(R"(
....
)");
  const Points two = {{0, 0}, {1, 0}, {2, 0}, {1, -1}, {0, 5}, {1, 5}, {2, 5}, {3, 5}};
  for (const float method : kMethods) {
    const Points out = Reduced(rig, two, false, method);
    EXPECT_EQ(std::count_if(out.begin(), out.end(), IsSeparator), 1) << method;
  }
  EXPECT_EQ(Reduced(rig, two, false, 1), (Points{{0, 0}, {2, 0}, {1, -1}, {0, 5}, {3, 5}}));
}

// The contours of an array, each reduced alone, separators kept where they stand.
Points ReducedOneByOne(EngineRig& rig, const Points& input, bool closed, float method) {
  Points out, one;
  const auto flush = [&] {
    if (!one.empty()) {
      const Points reduced = Reduced(rig, one, closed, method);
      out.insert(out.end(), reduced.begin(), reduced.end());
    }
    one.clear();
  };
  for (const ContourPoint& p : input) {
    if (IsSeparator(p)) {
      flush();
      out.push_back(p);
    } else {
      one.push_back(p);
    }
  }
  flush();
  return out;
}

// A separator is never a neighbour: each contour of an array comes out as it would alone,
// closed on its own first point.
TEST(SimplifyContourTest, EachContourIsReducedOnItsOwnPoints) {
  EngineRig rig(R"(
............
............
............
............
............
............
............
............
............
............
............
............
)");
  struct Row {
    const char* label;
    Points input;
  };
  const Row rows[] = {
      // A whole-image run's array: each contour ends with a separator.
      {"a square and a bar on the first row",
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {8, 0}, {9, 0}, {2, -1}}},
      {"contours after a separator holding 0, as clicks add them",
       {{0, -1}, {0, 0}, {0, 5}, {5, 5}, {5, 0}, {3, 0}, {1, -1}, {9, 9}, {10, 10}, {11, 11}, {10, 10}}},
      {"a run of one pixel's width between two squares",
       {{2, 2},
        {2, 4},
        {4, 4},
        {4, 2},
        {3, 2},
        {1, -1},
        {0, 7},
        {1, 7},
        {2, 7},
        {3, 7},
        {2, 7},
        {1, 7},
        {2, -1},
        {6, 6},
        {6, 9},
        {9, 9},
        {9, 6},
        {8, 6},
        {7, 6}}},
      {"a contour of one point and one of two",
       {{3, 3}, {1, -1}, {4, 4}, {5, 5}, {2, -1}, {1, 1}, {1, 3}, {3, 3}}},
  };
  for (const Row& row : rows) {
    for (const bool closed : {true, false}) {
      for (const float method : kMethods) {
        SCOPED_TRACE(::testing::Message()
                     << row.label << ", method " << method << (closed ? ", closed" : ""));
        EXPECT_EQ(Reduced(rig, row.input, closed, method),
                  ReducedOneByOne(rig, row.input, closed, method));
      }
    }
  }
  // The square and the bar both stay: the bar's two points are no longer judged against
  // the separator before them, nor the square's last point against the one after it.
  EXPECT_EQ(Reduced(rig, rows[0].input, true, 3),
            (Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {8, 0}, {9, 0}, {2, -1}}));
}

// A contour is never reduced below a line: when a method would leave fewer than two
// different points of a figure, the figure keeps its traced points.
TEST(SimplifyContourTest, NoContourIsReducedBelowALine) {
  struct Row {
    const char* label;
    std::string_view art;
    float method;
    Points expected;
  };
  const Row rows[] = {
      // Line fit drops the corner; the two ends stay.
      {"three pixels in an L, line fit",
       R"(
.....
.#...
.##..
.....
)",
       0,
       {{1, 1}, {2, 2}}},
      {"three pixels in an L, direction change",
       R"(
.....
.#...
.##..
.....
)",
       1,
       {{1, 1}, {1, 2}, {2, 2}}},
      {"two pixels",
       R"(
.....
.##..
.....
)",
       3,
       {{1, 1}, {2, 1}}},
      // A line is as far as it goes: line fit may take a figure two pixels thick to a
      // line within its 2 pixels.
      {"a square of four, line fit",
       R"(
....
.##.
.##.
....
)",
       0,
       {{1, 1}, {2, 2}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EngineRig rig(row.art, row.method);
    ASSERT_TRUE(rig.engine.TraceContourAt(0, 0));
    const std::int32_t n = rig.engine.SimplifyContour(rig.engine.Traced(), true);
    CutPoints(rig.engine.Traced(), n);
    EXPECT_EQ(rig.Traced(), row.expected);
  }
}

TEST(SimplifyContourTest, NegativeCoordinatesSurvive) {
  // Points shifted left of the image: x = -1 is a coordinate, not a removal mark.
  EngineRig rig(R"(
....
)");
  const Points shifted = {{-1, 0}, {-1, 4}, {3, 4}, {3, 0}};
  for (const float method : kMethods) {
    EXPECT_EQ(Reduced(rig, shifted, true, method), shifted) << method;
  }
  EXPECT_EQ(Reduced(rig, {{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {0, 3}}, false, 1),
            (Points{{-3, 0}, {0, 0}, {0, 3}}));
}

TEST(SimplifyContourTest, StopLeavesThePointsAlone) {
  EngineRig rig(R"(
....
)");
  rig.window.stop = true;
  const Points run = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_EQ(Reduced(rig, run, true, 1), run);
}

TEST(SimplifyContourTest, NeighbourTestRemovesAVertexWhoseBackgroundNeighbourIsInSight) {
  // b = (2, 1) is off the line from (0, 1) to (4, 3), which passes its neighbour
  // (2, 2), background in the image.
  EngineRig rig(R"(
#####
#####
##...
#####
)");
  const Points bend = {{0, 1}, {2, 1}, {4, 3}};
  EXPECT_EQ(Reduced(rig, bend, false, 2.5f), bend);
  EXPECT_EQ(Reduced(rig, bend, false, 2), (Points{{0, 1}, {4, 3}}));
}

TEST(SegmentAngleTest, Directions) {
  const double pi = static_cast<double>(3.1416f);
  struct Case {
    ContourPoint i, j;
    double angle;
  };
  // On the full circle, y growing downwards: a segment and its reverse lie half a turn
  // apart.
  const Case cases[] = {
      {{2, 2}, {2, 2}, 0},
      {{2, 2}, {2, 0}, 1.5 * pi},
      {{2, 2}, {2, 5}, 0.5 * pi},
      {{2, 2}, {0, 2}, pi},
      {{2, 2}, {5, 2}, 0},
      {{0, 0}, {1, 1}, std::atan(1.0)},
      {{1, 1}, {0, 0}, std::atan(1.0) + pi},
      {{0, 0}, {1, -1}, std::atan(-1.0) + 2 * pi},
      {{1, -1}, {0, 0}, std::atan(-1.0) + pi},
      {{0, 0}, {2, 1}, std::atan(0.5)},
      {{0, 0}, {-2, -1}, std::atan(0.5) + pi},
      {{0, 0}, {-2, 1}, std::atan(-0.5) + pi},
      {{0, 0}, {2, -1}, std::atan(-0.5) + 2 * pi},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SegmentAngle(c.i, c.j), c.angle) << c.i << " " << c.j;
  }
}

TEST(SegmentAngleTest, TurnsTheShorterWayRound) {
  const double pi = static_cast<double>(3.1416f);
  struct Row {
    const char* label;
    double from, to, turn;
  };
  const Row rows[] = {
      {"no turn", 0.5 * pi, 0.5 * pi, 0},
      {"a right angle", 0, 0.5 * pi, 0.5 * pi},
      {"back the way it came", 0.25 * pi, 1.25 * pi, pi},
      {"across the rightward axis", 1.9 * pi, 0.1 * pi, 0.2 * pi},
      {"across it the other way", 0.1 * pi, 1.9 * pi, 0.2 * pi},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_NEAR(TurnBetween(row.from, row.to), row.turn, 1e-12);
  }
}

}  // namespace
}  // namespace morvane::engine::testing
