/*
 * Tests for the helpers that keep a contour array: renumbering its separators, finding and
 * rotating one contour's stretch, copying and comparing points, storing points packed, formatting
 * titles and dropping contours that hold no points. Each array comes from EmptyContourPoints, and
 * its element 0 stands before every contour, so the helpers look at positions from 1 on.
 * Separators such as S carry their number in x, and contours lie between them. The title tests
 * check that a title's text, its titled flag, its own link and its kept attributes survive copies,
 * assignments and moves.
 */
#include "engine/contour_points.h"

#include <gtest/gtest.h>

#include "engine/contour_set.h"

namespace morvane::engine {
namespace {

// Its number is 0 on purpose, so any other number read back after RenumberContours was written by
// it.
constexpr ContourPoint S{0, -1};  // a separator whose number is renumbered

// Element 0 comes from EmptyContourPoints, and the listed elements follow it from position 1, the
// way the helpers expect.
ContourPoints Array(std::initializer_list<ContourPoint> elements) {
  ContourPoints points = EmptyContourPoints();
  points.insert(points.end(), elements);
  return points;
}

// Starts at 1 to skip element 0, and collects each separator's x in array order; {1,1}, S, {2,2},
// S, {3,3} gives {1, 2}.
std::vector<std::int32_t> SeparatorNumbers(const ContourPoints& points) {
  std::vector<std::int32_t> numbers;
  for (std::size_t k = 1; k < points.size(); ++k) {
    if (IsSeparator(points[k])) {
      numbers.push_back(points[k].x);
    }
  }
  return numbers;
}

// Going by the cases, a separator gets the number of stretches holding points before it, and count
// is the number of stretches holding points. So "two separators in a row" numbers both 1, and a
// leading separator gets 0.
TEST(RenumberContoursTest, NumbersContoursInArrayOrder) {
  struct Case {
    const char* what;
    ContourPoints points;
    std::vector<std::int32_t> numbers;
    std::int32_t count;
  };
  const Case cases[] = {
      {"empty document", Array({}), {}, 0},
      {"one contour", Array({{1, 1}, {2, 2}}), {}, 1},
      {"canonical three", Array({{1, 1}, S, {2, 2}, S, {3, 3}}), {1, 2}, 3},
      {"added at a click to an empty document", Array({S, {1, 1}, S, {2, 2}}), {0, 1}, 2},
      {"only contour deleted, its separator left", Array({S}), {0}, 0},
      {"a trailing separator counts nothing", Array({{1, 1}, S, {2, 2}, S}), {1, 2}, 2},
      {"two separators in a row", Array({{1, 1}, S, S, {2, 2}}), {1, 1}, 2},
  };
  for (const Case& c : cases) {
    ContourPoints points = c.points;
    // Starting at -7 shows that count is overwritten, not added to.
    std::int32_t count = -7;
    RenumberContours(points, count);
    EXPECT_EQ(SeparatorNumbers(points), c.numbers) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
  }
}

// A position inside a contour yields its first and last positions; from a separator the search
// runs on past it both ways, and a position past the end clamps to the last contour.
TEST(GetContourRangeTest, FindsTheStretchAroundAPosition) {
  // 1 2 | 4 5 6 | 8
  const ContourPoints points = Array({{1, 1}, {2, 1}, S, {4, 1}, {5, 1}, {6, 1}, S, {8, 1}});
  struct Case {
    std::int32_t i, first, last;
  };
  const Case cases[] = {
      {1, 1, 2},  {2, 1, 2}, {4, 4, 6}, {5, 4, 6},
      {6, 4, 6},  {8, 8, 8}, {3, 1, 6},  // a separator itself is not examined
      {20, 8, 8},                        // past the end
  };
  for (const Case& c : cases) {
    std::int32_t first = 0, last = 0;
    GetContourRange(points, c.i, first, &last);
    EXPECT_EQ(first, c.first) << c.i;
    EXPECT_EQ(last, c.last) << c.i;
  }
  // Without the pointer for last, first is still found.
  std::int32_t first = 0;
  GetContourRange(points, 5, first);
  EXPECT_EQ(first, 4);
}

// With within false, the whole array after element 0 turns so that start comes to position 1. With
// within true, only start's contour turns: start 6 in 4..6 gives 6, 4, 5. A start of 0 leaves the
// array as it was.
TEST(RotateContourTest, BringsStartToTheFront) {
  const ContourPoints three = Array({{1, 1}, {2, 1}, S, {4, 1}, {5, 1}, {6, 1}, S, {8, 1}});
  struct Case {
    const char* what;
    std::int32_t start;
    bool within;
    ContourPoints expected;
  };
  const Case cases[] = {
      {"start at the front", 1, false, three},
      {"whole array", 3, false, Array({S, {4, 1}, {5, 1}, {6, 1}, S, {8, 1}, {1, 1}, {2, 1}})},
      {"middle contour only", 6, true, Array({{1, 1}, {2, 1}, S, {6, 1}, {4, 1}, {5, 1}, S, {8, 1}})},
      {"first of its contour", 4, true, three},
      {"out of range does nothing", 0, true, three},
  };
  for (const Case& c : cases) {
    ContourPoints points = three;
    RotateContour(points, c.start, c.within);
    EXPECT_EQ(points, c.expected) << c.what;
  }
  ContourPoints empty = EmptyContourPoints();
  RotateContour(empty, 1, false);
  EXPECT_EQ(empty, EmptyContourPoints());
}

// The destination takes the source's length and points, but element 0 comes back as the empty
// array's own, not the {9,9} set below.
TEST(CopyPointsTest, CopiesAndResetsElementZero) {
  ContourPoints source = Array({{3, 4}, S});
  source[0] = {9, 9};
  ContourPoints destination = Array({{7, 7}, {7, 7}, {7, 7}});
  CopyPoints(source, destination);
  EXPECT_EQ(destination, Array({{3, 4}, S}));
  CopyPoints(EmptyContourPoints(), destination);
  EXPECT_EQ(destination, EmptyContourPoints());
}

// Both coordinates count, so separators with different numbers differ.
TEST(PointsEqualTest, ComparesSeparatorsLikePoints) {
  EXPECT_TRUE(PointsEqual({3, -1}, {3, -1}));
  EXPECT_FALSE(PointsEqual({3, -1}, {4, -1}));
  EXPECT_FALSE(PointsEqual({1, 2}, {2, 1}));
}

TEST(PackedPointsTest, GivesBackEveryPointAsItWasAppended) {
  // Steps within the packed range, at its edges, the one step that is no step (-8, -8),
  // jumps, separators, extremes, and enough points to fill several blocks.
  ContourPoints points = EmptyContourPoints();
  for (const ContourPoint p : {ContourPoint{0, 0},
                               {7, 7},
                               {-1, -1},
                               {-9, -9},
                               {-1, -1},
                               {-8, 7},
                               {0, -1},
                               {INT32_MAX, INT32_MIN},
                               {INT32_MIN, INT32_MAX},
                               {3, 4}}) {
    points.push_back(p);
  }
  // Each step moves x by -1 to 1 and y by -2 to 2 from the point before it, and every 997th point
  // is a separator. That gives 100000 points over many blocks, whose values run from the extremes
  // above.
  for (std::int32_t k = 0; k < 100000; ++k) {
    const ContourPoint last = points.back();
    points.push_back(k % 997 == 0 ? Separator(k)
                                  : ContourPoint{last.x + (k % 3) - 1, last.y + (k % 5) - 2});
  }
  PackedPoints packed;
  packed.Reset();
  // Reset leaves one element that stands for element 0, so appending starts at points[1] and the
  // sizes match; after MoveTo that one element is all that remains.
  packed.append(points.data() + 1, points.data() + 50);
  for (std::size_t k = 50; k < points.size(); ++k) {
    packed.push_back(points[k]);
  }
  EXPECT_EQ(packed.size(), points.size());
  ContourPoints back;
  packed.MoveTo(back);
  EXPECT_EQ(back, points);
  EXPECT_EQ(packed.size(), 1u);
}

// The format's length gives the least digit count; a longer number stays whole (123 gives "#123"),
// and a sign goes before the padding.
TEST(ContourTitleTest, PadsTheNumberAfterItsSign) {
  EXPECT_EQ(UntitledEntry(0, "00"), "#00");
  EXPECT_EQ(UntitledEntry(7, "000"), "#007");
  EXPECT_EQ(UntitledEntry(123, "0"), "#123");
  EXPECT_EQ(FormatContourNumber(-5, "00"), "-05");
  EXPECT_EQ(FormatContourNumber(42, ""), "42");
}

// A link of its own shows first in the entry, two spaces before the text; the attributes follow
// the title through each copy, self-assignment and move below.
TEST(ContourTitleTest, KeepsItsOwnLinkAndAttributesThroughCopiesAndMoves) {
  const std::vector<KeptAttribute> kept = {
      {"title", "Kitchen, 12 m²"}, {"target", "_blank"}, {"nohref", {}}};
  const ContourTitle kitchen{"00", "Kitchen", true, "kitchen.html", kept};
  ContourTitle copied = kitchen;
  EXPECT_EQ(copied.own.Href(), "kitchen.html");
  EXPECT_EQ(copied.own.Attributes(), kept);
  EXPECT_EQ(TitleEntry(copied), "kitchen.html  Kitchen");
  ContourTitle assigned{"01"};
  assigned = kitchen;
  EXPECT_EQ(assigned, kitchen);
  const ContourTitle& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.own.Href(), "kitchen.html");
  ContourTitle moved = std::move(copied);
  EXPECT_EQ(moved.own.Href(), "kitchen.html");
  EXPECT_EQ(moved.own.Attributes(), kept);

  const ContourTitle plain{"02"};
  EXPECT_TRUE(plain.own.Empty());
  EXPECT_EQ(plain.own.Href(), "");
  EXPECT_EQ(TitleEntry(plain), "#02");
  // An empty link with no attributes leaves own empty, while a link spelled like the number still
  // makes the titles unequal.
  EXPECT_TRUE(ContourTitle("02", {}, false, "").own.Empty());
  EXPECT_NE(plain, ContourTitle("02", {}, false, "#02"));

  // Attributes without a link of its own: the link stays the number.
  const ContourTitle targeted{"03", {}, false, "", {{"target", "_top"}}};
  EXPECT_FALSE(targeted.own.Empty());
  EXPECT_EQ(TitleEntry(targeted), "#03");
  EXPECT_NE(targeted, ContourTitle("03"));
}

// Titled tells an empty title ("#02  ") from none ("#00"), and the text shows only when titled is
// set.
TEST(ContourTitleTest, KeepsItsTitleThroughCopiesAndMovesAndTellsAnEmptyTitleFromNone) {
  struct Row {
    const char* label;
    ContourTitle title;
    std::string text;
    bool titled;
    std::string entry;
  };
  ContourTitle given{"04"};
  given.LetTitle("Lake");
  // LetTitle with an empty text still marks the title as titled.
  ContourTitle emptied{"05", "Lake", true};
  emptied.LetTitle("");
  const Row rows[] = {
      {"untitled", ContourTitle{"00"}, "", false, "#00"},
      {"titled", ContourTitle{"01", "Lake", true}, "Lake", true, "#01  Lake"},
      {"titled with nothing", ContourTitle{"02", "", true}, "", true, "#02  "},
      {"a text without a title", ContourTitle{"03", "Lake", false}, "Lake", false, "#03"},
      {"given a title", given, "Lake", true, "#04  Lake"},
      {"given nothing", emptied, "", true, "#05  "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.title.Title(), row.text);
    EXPECT_EQ(row.title.Titled(), row.titled);
    EXPECT_EQ(TitleEntry(row.title), row.entry);
    ContourTitle copied = row.title;
    EXPECT_EQ(copied, row.title);
    ContourTitle assigned{"09", "Other", true};
    assigned = copied;
    EXPECT_EQ(assigned, row.title);
    const ContourTitle moved = std::move(copied);
    EXPECT_EQ(moved.Title(), row.text);
    EXPECT_EQ(moved.Titled(), row.titled);
    EXPECT_EQ(TitleEntry(moved), row.entry);
  }
  EXPECT_NE(ContourTitle("01", "", true), ContourTitle("01"));
  EXPECT_NE(ContourTitle("01", "Lake", true), ContourTitle("01", "Lake", false));
  EXPECT_NE(ContourTitle("01", "Lake", true), ContourTitle("01", "Pond", true));
}

// A contour is dropped when no points lie between its separators, and the titles left are
// renumbered in order with the given format, keeping their text: Hill becomes "01". Missing titles
// are filled with untitled ones, and extra titles are cut off.
TEST(DropEmptyContoursTest, KeepsTheContoursWithPointsNumberedInOrder) {
  const ContourPoint a{1, 1}, b{2, 2}, c{3, 3};
  const ContourTitle lake{"00", "Lake", true}, hill{"02", "Hill", true};
  const auto untitled = [](const char* number) { return ContourTitle{number, {}, false}; };
  struct Case {
    const char* what;
    ContourPoints points;
    std::vector<ContourTitle> titles;
    ContourPoints kept;
    std::int32_t count;
    std::vector<ContourTitle> keptTitles;
  };
  const Case cases[] = {
      {"none empty",
       Array({a, b, {1, -1}, c}),
       {lake, untitled("01")},
       Array({a, b, {1, -1}, c}),
       2,
       {lake, untitled("01")}},
      {"the first",
       Array({{1, -1}, b, c}),
       {untitled("00"), untitled("01")},
       Array({b, c}),
       1,
       {untitled("00")}},
      {"one in the middle",
       Array({a, {1, -1}, {2, -1}, c}),
       {lake, untitled("01"), hill},
       Array({a, {1, -1}, c}),
       2,
       {lake, ContourTitle{"01", "Hill", true}}},
      {"the last", Array({a, b, {1, -1}}), {lake, untitled("01")}, Array({a, b}), 1, {lake}},
      {"all",
       Array({{1, -1}, {2, -1}}),
       {untitled("00"), untitled("01"), untitled("02")},
       EmptyContourPoints(),
       0,
       {}},
      {"no points at all", EmptyContourPoints(), {}, EmptyContourPoints(), 0, {}},
      {"fewer titles than contours",
       Array({{1, -1}, a, {2, -1}, b}),
       {lake},
       Array({a, {1, -1}, b}),
       2,
       {untitled("00"), untitled("01")}},
      {"more titles than contours", Array({a}), {lake, untitled("01"), hill}, Array({a}), 1, {lake}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    ContourSet set;
    set.points = row.points;
    set.titles = row.titles;
    // The count starts from the titles, not from the points, so the mismatched cases check that
    // the result follows the points.
    set.count = static_cast<std::int32_t>(row.titles.size());
    DropEmptyContours(set, "00");
    EXPECT_EQ(set.points, row.kept);
    EXPECT_EQ(set.count, row.count);
    EXPECT_EQ(set.titles, row.keptTitles);
  }
}

}  // namespace
}  // namespace morvane::engine
