/*
 * Checks the trellan layout functions against worked tables: ArrangeGuidedControls places a split
 * bar inside a container and sizes the two guided controls on either side of it, ArrangeLimits
 * reports where the bar may go, DragSplitBar moves the bar with the cursor, and GetContainerInsets
 * combines a border with aligned children. Each test fills a LayoutState plus an Arrangement or
 * DragInput, makes one call, then compares the resulting boxes, visibility flags and the state
 * fields the call rewrites. Boxes read as left, top, width, height, and the tables trace the
 * numbers so that a failing row shows which rule moved.
 */
#include <gtest/gtest.h>

#include "controls/trellan/trellan_layout.h"

namespace morvane::trellan {
namespace {

// Most rows use this container, so horizontal rows split 3000 of height and vertical rows split
// 6000 of width; its left 1500 and top 900 only matter to the Adjacent rows, which compare them
// with the stored edge.
constexpr Box kContainer{1500, 900, 6000, 3000};

// One arrangement case: the state before the call, the arrangement handed in, and every box
// expected after it. The guided controls' starting boxes are not in the row; the test body sets
// them.
struct ArrangeRow {
  const char* name;
  TrellanOrientConst orientation;
  TrellanResizeConst resizeMode;
  // MoverStyle rows keep the second control's own extent along the split and resize the container
  // to end where that control ends.
  TrellanStyleConst style;
  // Passed as the third argument of ArrangeGuidedControls; the rows show Adjacent and Proportional
  // shift the bar only when it is true.
  bool changed;
  bool stored;                // the container's geometry was stored before
  std::int32_t storedOffset;  // stored Left/Top
  std::int32_t storedSize;    // stored Width/Height
  std::int32_t barPosition;   // as last placed
  // The container's inner margin: with kFramed the bar and controls start at the left and top
  // insets and stop short of the right and bottom ones.
  Insets insets;
  Box container;
  Box bar;
  Box wantBar;
  Box wantFirst;
  Box wantSecond;
  // One flag per guided control, false exactly in the rows where that control's extent along the
  // split comes out as zero.
  std::array<bool, 2> wantVisible;
  // Differs from container only in the mover rows, where the container is resized to fit the
  // second control.
  Box wantContainer;
};

// Gtest prints a parameter through this overload, so a failing row is named instead of being
// dumped as raw bytes.
void PrintTo(const ArrangeRow& row, std::ostream* os) { *os << row.name; }

class ArrangeTable : public ::testing::TestWithParam<ArrangeRow> {};

// Copies the row into a fresh state, runs one arrangement, and checks the bar, both controls,
// visibility, the container and the stored bar position.
TEST_P(ArrangeTable, PlacesBarAndGuidedControls) {
  const ArrangeRow& row = GetParam();
  LayoutState state;
  state.orientation = row.orientation;
  state.resizeMode = row.resizeMode;
  state.style = row.style;
  state.barPosition = row.barPosition;
  state.containerStored = row.stored;
  // The stored geometry belongs to the axis the bar moves along: a vertical bar moves along x, so
  // it needs Left and Width, while a horizontal one needs Top and Height.
  if (row.orientation == Vertical) {
    state.containerLeft = row.storedOffset;
    state.containerWidth = row.storedSize;
  } else {
    state.containerTop = row.storedOffset;
    state.containerHeight = row.storedSize;
  }
  Arrangement a;
  a.container = row.container;
  a.insets = row.insets;
  a.bar = row.bar;
  // The first control starts at 10 by 10; every row rewrites this box, except
  // NarrowerThanInsetsKeepsWidths, where its width of 10 survives.
  a.guided[0] = Box{0, 0, 10, 10};
  // Mover rows need a second control with a real extent, height 450 when horizontal and width 300
  // when vertical, because that extent is kept and the container grows around it.
  a.guided[1] = row.style == MoverStyle ? Box{0, 0, 300, 450} : Box{0, 0, 10, 10};
  ArrangeGuidedControls(state, a, row.changed);
  EXPECT_EQ(a.bar, row.wantBar);
  EXPECT_EQ(*a.guided[0], row.wantFirst);
  EXPECT_EQ(*a.guided[1], row.wantSecond);
  EXPECT_EQ(a.visible, row.wantVisible);
  EXPECT_EQ(a.container, row.wantContainer);
  // The call writes the placed bar coordinate back into state.barPosition, so a later proportional
  // or adjacent call starts from where the bar ended, not from the value it was given.
  EXPECT_EQ(state.barPosition, row.orientation == Vertical ? a.bar.left : a.bar.top);
}

constexpr Insets kNoInsets{};
// Left 15, top 30, right 15, bottom 45. NearClamp: the bar at -50 is pulled to the top inset 30,
// so the first control has height 0 and the second starts at 120 with height 3000 - 45 - 120 =
// 2835. FarClamp: the far limit is 3000 - 45 - 90 = 2865, so the second starts at 2955 with height
// 0. TooSmall: with height 100 the far limit -35 lies above the near limit 30, the bar takes -35
// and both controls collapse.
constexpr Insets kFramed{15, 30, 15, 45};
// Only the top 1200 and the thickness 90 carry over; the arrangement replaces the width 100 with
// the container's inner width.
constexpr Box kHBar{0, 1200, 100, 90};
constexpr Box kVBar{1200, 0, 90, 100};

// AdjacentTopEdgeMovedUp: the top edge moved from the stored 1500 to 900, so the bar goes from
// 1200 to 1200 + 600 = 1800 and keeps its place on screen; a moved bottom edge leaves it alone.
// ProportionalKeepsTheFraction: 1500 * 4000 / 3000 = 2000. VerticalProportional: 3000 * 4500 /
// 6000 = 2250. MoverResizesTheContainer: the second control keeps its height of 450 from 1290, so
// the container height becomes 1740. NarrowerThanInsets: the inner width 20 - 30 is negative, so
// the widths stay as given.
INSTANTIATE_TEST_SUITE_P(
    Layout, ArrangeTable,
    ::testing::Values(ArrangeRow{"UltimateKeepsTheBar",
                                 Horizontal,
                                 Ultimate,
                                 SplitterStyle,
                                 true,
                                 true,
                                 900,
                                 2000,
                                 1200,
                                 kNoInsets,
                                 kContainer,
                                 kHBar,
                                 {0, 1200, 6000, 90},
                                 {0, 0, 6000, 1200},
                                 {0, 1290, 6000, 1710},
                                 {true, true},
                                 kContainer},
                      ArrangeRow{"AdjacentTopEdgeMovedUp",
                                 Horizontal,
                                 Adjacent,
                                 SplitterStyle,
                                 true,
                                 true,
                                 1500,
                                 3000,
                                 1200,
                                 kNoInsets,
                                 kContainer,
                                 kHBar,
                                 {0, 1800, 6000, 90},
                                 {0, 0, 6000, 1800},
                                 {0, 1890, 6000, 1110},
                                 {true, true},
                                 kContainer},
                      ArrangeRow{"AdjacentBottomEdgeMoved",
                                 Horizontal,
                                 Adjacent,
                                 SplitterStyle,
                                 true,
                                 true,
                                 900,
                                 2000,
                                 1200,
                                 kNoInsets,
                                 kContainer,
                                 kHBar,
                                 {0, 1200, 6000, 90},
                                 {0, 0, 6000, 1200},
                                 {0, 1290, 6000, 1710},
                                 {true, true},
                                 kContainer},
                      ArrangeRow{"AdjacentBeforeFirstStoreDoesNotJump",
                                 Horizontal,
                                 Adjacent,
                                 SplitterStyle,
                                 true,
                                 false,
                                 0,
                                 0,
                                 1200,
                                 kNoInsets,
                                 kContainer,
                                 kHBar,
                                 {0, 1200, 6000, 90},
                                 {0, 0, 6000, 1200},
                                 {0, 1290, 6000, 1710},
                                 {true, true},
                                 kContainer},
                      ArrangeRow{"AdjacentOnlyWhenContainerChanged",
                                 Horizontal,
                                 Adjacent,
                                 SplitterStyle,
                                 false,
                                 true,
                                 1500,
                                 3000,
                                 1200,
                                 kNoInsets,
                                 kContainer,
                                 kHBar,
                                 {0, 1200, 6000, 90},
                                 {0, 0, 6000, 1200},
                                 {0, 1290, 6000, 1710},
                                 {true, true},
                                 kContainer},
                      ArrangeRow{"ProportionalKeepsTheFraction",
                                 Horizontal,
                                 Proportional,
                                 SplitterStyle,
                                 true,
                                 true,
                                 900,
                                 3000,
                                 1500,
                                 kNoInsets,
                                 {1500, 900, 6000, 4000},
                                 {0, 1500, 100, 90},
                                 {0, 2000, 6000, 90},
                                 {0, 0, 6000, 2000},
                                 {0, 2090, 6000, 1910},
                                 {true, true},
                                 {1500, 900, 6000, 4000}},
                      ArrangeRow{"ProportionalBeforeFirstStoreLeavesTheBar",
                                 Horizontal,
                                 Proportional,
                                 SplitterStyle,
                                 true,
                                 false,
                                 0,
                                 0,
                                 1500,
                                 kNoInsets,
                                 kContainer,
                                 {0, 1500, 100, 90},
                                 {0, 1500, 6000, 90},
                                 {0, 0, 6000, 1500},
                                 {0, 1590, 6000, 1410},
                                 {true, true},
                                 kContainer},
                      ArrangeRow{"NearClampHidesTheFirst",
                                 Horizontal,
                                 Ultimate,
                                 SplitterStyle,
                                 false,
                                 true,
                                 900,
                                 3000,
                                 0,
                                 kFramed,
                                 kContainer,
                                 {0, -50, 100, 90},
                                 {15, 30, 5970, 90},
                                 {15, 30, 5970, 0},
                                 {15, 120, 5970, 2835},
                                 {false, true},
                                 kContainer},
                      ArrangeRow{"FarClamp",
                                 Horizontal,
                                 Ultimate,
                                 SplitterStyle,
                                 false,
                                 true,
                                 900,
                                 3000,
                                 0,
                                 kFramed,
                                 kContainer,
                                 {0, 5000, 100, 90},
                                 {15, 2865, 5970, 90},
                                 {15, 30, 5970, 2835},
                                 {15, 2955, 5970, 0},
                                 {true, false},
                                 kContainer},
                      ArrangeRow{"TooSmallForTheBarTakesTheFarLimit",
                                 Horizontal,
                                 Ultimate,
                                 SplitterStyle,
                                 false,
                                 true,
                                 900,
                                 3000,
                                 0,
                                 kFramed,
                                 {1500, 900, 6000, 100},
                                 kHBar,
                                 {15, -35, 5970, 90},
                                 {15, 30, 5970, 0},
                                 {15, 55, 5970, 0},
                                 {false, false},
                                 {1500, 900, 6000, 100}},
                      ArrangeRow{"NarrowerThanInsetsKeepsWidths",
                                 Horizontal,
                                 Ultimate,
                                 SplitterStyle,
                                 false,
                                 true,
                                 900,
                                 3000,
                                 0,
                                 kFramed,
                                 {1500, 900, 20, 3000},
                                 kHBar,
                                 {15, 1200, 100, 90},
                                 {15, 30, 10, 1170},
                                 {15, 1290, 10, 1665},
                                 {true, true},
                                 {1500, 900, 20, 3000}},
                      ArrangeRow{"VerticalUltimate",
                                 Vertical,
                                 Ultimate,
                                 SplitterStyle,
                                 false,
                                 true,
                                 1500,
                                 6000,
                                 1200,
                                 kNoInsets,
                                 kContainer,
                                 kVBar,
                                 {1200, 0, 90, 3000},
                                 {0, 0, 1200, 3000},
                                 {1290, 0, 4710, 3000},
                                 {true, true},
                                 kContainer},
                      ArrangeRow{"VerticalProportional",
                                 Vertical,
                                 Proportional,
                                 SplitterStyle,
                                 true,
                                 true,
                                 1500,
                                 6000,
                                 3000,
                                 kNoInsets,
                                 {1500, 900, 4500, 3000},
                                 {3000, 0, 90, 100},
                                 {2250, 0, 90, 3000},
                                 {0, 0, 2250, 3000},
                                 {2340, 0, 2160, 3000},
                                 {true, true},
                                 {1500, 900, 4500, 3000}},
                      ArrangeRow{"VerticalAdjacentLeftEdgeMoved",
                                 Vertical,
                                 Adjacent,
                                 SplitterStyle,
                                 true,
                                 true,
                                 2100,
                                 6000,
                                 1200,
                                 kNoInsets,
                                 kContainer,
                                 kVBar,
                                 {1800, 0, 90, 3000},
                                 {0, 0, 1800, 3000},
                                 {1890, 0, 4110, 3000},
                                 {true, true},
                                 kContainer},
                      ArrangeRow{"VerticalFramedFarClamp",
                                 Vertical,
                                 Ultimate,
                                 SplitterStyle,
                                 false,
                                 true,
                                 1500,
                                 6000,
                                 0,
                                 kFramed,
                                 kContainer,
                                 {9000, 0, 90, 100},
                                 {5895, 30, 90, 2925},
                                 {15, 30, 5880, 2925},
                                 {5985, 30, 0, 2925},
                                 {true, false},
                                 kContainer},
                      ArrangeRow{"MoverResizesTheContainer",
                                 Horizontal,
                                 Ultimate,
                                 MoverStyle,
                                 false,
                                 true,
                                 900,
                                 3000,
                                 0,
                                 kNoInsets,
                                 kContainer,
                                 kHBar,
                                 {0, 1200, 6000, 90},
                                 {0, 0, 6000, 1200},
                                 {0, 1290, 6000, 450},
                                 {true, true},
                                 {1500, 900, 6000, 1740}},
                      // A container without size has no far limit: a bar far out keeps
                      // its place, and what lies beyond it is held at the end of 32 bits.
                      ArrangeRow{"FarOutInAContainerWithoutSize",
                                 Horizontal,
                                 Ultimate,
                                 SplitterStyle,
                                 false,
                                 true,
                                 0,
                                 0,
                                 0,
                                 kNoInsets,
                                 {0, 0, 9000, 0},
                                 {0, 2147483640, 100, 90},
                                 {0, 2147483640, 9000, 90},
                                 {0, 0, 9000, 2147483640},
                                 {0, 2147483647, 9000, 0},
                                 {true, false},
                                 {0, 0, 9000, 0}},
                      ArrangeRow{"VerticalFarOutInAContainerWithoutSize",
                                 Vertical,
                                 Ultimate,
                                 SplitterStyle,
                                 false,
                                 true,
                                 0,
                                 0,
                                 0,
                                 kNoInsets,
                                 {0, 0, 0, 9000},
                                 {2147483640, 0, 90, 100},
                                 {2147483640, 0, 90, 9000},
                                 {0, 0, 2147483640, 9000},
                                 {2147483647, 0, 0, 9000},
                                 {true, false},
                                 {0, 0, 0, 9000}},
                      ArrangeRow{"VerticalMoverResizesTheContainer",
                                 Vertical,
                                 Ultimate,
                                 MoverStyle,
                                 false,
                                 true,
                                 1500,
                                 6000,
                                 0,
                                 kNoInsets,
                                 kContainer,
                                 kVBar,
                                 {1200, 0, 90, 3000},
                                 {0, 0, 1200, 3000},
                                 {1290, 0, 300, 3000},
                                 {true, true},
                                 {1500, 900, 1590, 3000}}),
    [](const ::testing::TestParamInfo<ArrangeRow>& row) { return std::string(row.param.name); });

// One limits case; wantFar is empty when the container has no extent along the split, and it then
// puts no cap on the bar.
struct LimitsRow {
  const char* label;
  TrellanOrientConst orientation;
  bool newInstance;
  Box container;
  std::int64_t wantNear;
  std::optional<std::int64_t> wantFar;
};

// Checks the reported limits and then checks that ArrangeGuidedControls actually clamps a bar to
// them, so the two functions cannot drift apart.
TEST(Arrange, LimitsAreWhereTheArrangementHoldsTheBar) {
  // Horizontal: the near limit is the top inset 30 and the far limit is height minus the bottom
  // inset minus the thickness, 2865. Vertical uses the left and right insets, both 15. The
  // new-instance row still subtracts 90 although its bar box is 300 wide, so a new bar's thickness
  // is taken as six pixels, not as the box width.
  const LimitsRow rows[] = {
      {"horizontal", Horizontal, false, kContainer, 30, 3000 - 45 - 90},
      {"vertical", Vertical, false, kContainer, 15, 6000 - 15 - 90},
      {"a new bar is 6 pixels thick", Vertical, true, kContainer, 15, 6000 - 15 - 90},
      {"no height, no far limit", Horizontal, false, {0, 0, 6000, 0}, 30, std::nullopt},
      {"no width, no far limit", Vertical, false, {0, 0, 0, 3000}, 15, std::nullopt},
  };
  for (const LimitsRow& row : rows) {
    SCOPED_TRACE(row.label);
    LayoutState state;
    state.orientation = row.orientation;
    state.newInstance = row.newInstance;
    Arrangement a;
    a.container = row.container;
    a.insets = kFramed;
    // The 300 width in the new-instance case only shows that the box's own thickness is ignored
    // there.
    a.bar = row.orientation == Vertical ? Box{1200, 0, row.newInstance ? 300 : 90, 100} : Box{0, 1200, 100, 90};
    const BarLimits limits = ArrangeLimits(state, a);
    EXPECT_EQ(limits.nearLimit, row.wantNear);
    EXPECT_EQ(limits.farLimit, row.wantFar);
    // The arrangement holds a bar far out at the far limit, and one before the near
    // limit at the near one.
    for (const std::int32_t at : {-90000, 90000}) {
      // Each probe works on copies, so the second probe starts from the same state as the first.
      LayoutState arranged = state;
      Arrangement b = a;
      (row.orientation == Vertical ? b.bar.left : b.bar.top) = at;
      ArrangeGuidedControls(arranged, b, false);
      // With no far limit, value_or makes the expected position the probe itself: a bar at 90000
      // stays at 90000.
      const std::int64_t want = at < 0 ? row.wantNear : row.wantFar.value_or(at);
      EXPECT_EQ(row.orientation == Vertical ? b.bar.left : b.bar.top, want) << at;
    }
  }
}

// barPosition 1, scaled from the stored height 2 to 3, 5 and 7, gives 1.5, 2.5 and 3.5; the halves
// go to the even neighbour, giving 2, 2 and 4 rather than 2, 3 and 4.
TEST(Arrange, ProportionalRoundsHalvesToEven) {
  for (auto [height, want] : {std::pair{3, 2}, std::pair{5, 2}, std::pair{7, 4}}) {
    LayoutState state;
    state.orientation = Horizontal;
    state.resizeMode = Proportional;
    state.barPosition = 1;
    state.containerHeight = 2;
    Arrangement a;
    a.container = {0, 0, 100, height};
    ArrangeGuidedControls(state, a, true);
    EXPECT_EQ(a.bar.top, want) << height;
    // The stored height is replaced by the new one, so the next proportional call scales from this
    // height.
    EXPECT_EQ(state.containerHeight, height);
  }
}

// A new instance replaces the bar's 500 width with six pixels and stretches its height to the
// container's 3000, although the box came in 500 high.
TEST(Arrange, NewInstanceGetsSixPixels) {
  LayoutState state;
  state.orientation = Vertical;
  state.newInstance = true;
  Arrangement a;
  a.container = kContainer;
  a.bar = {300, 0, 500, 500};
  ArrangeGuidedControls(state, a, false);
  EXPECT_EQ(a.bar.width, 6 * kTwipsPerPixel);
  EXPECT_EQ(a.bar.height, 3000);
}

// The guided controls are left empty; the bar is still clamped and spread: 9000 is pulled to the
// far limit 3000 - 60 = 2940, its own thickness 60 is kept, and it spans the full width 6000 from
// left 0.
TEST(Arrange, WithoutGuidedControlsStillPlacesTheBar) {
  LayoutState state;
  state.orientation = Horizontal;
  Arrangement a;
  a.container = kContainer;
  a.bar = {500, 9000, 100, 60};
  ArrangeGuidedControls(state, a, false);
  EXPECT_EQ(a.bar, (Box{0, 2940, 6000, 60}));
}

// One drag step: the bar moves by cursor minus dragStart, then it is clamped between the insets
// and the far limit.
struct DragRow {
  const char* name;
  TrellanOrientConst orientation;
  Box container;
  // A band above the container that only the horizontal far limit subtracts: FormCaptionBand ends
  // at 2850 - 300 = 2550, while the vertical row with the same 300 still reaches 5865.
  std::int32_t borderTop;
  Box bar;
  std::int32_t dragStart;
  std::int32_t cursor;
  std::int32_t wantPosition;
  // True for a panel when the bar sits exactly on that panel's limit: a cursor landing on the top
  // inset hides the first panel, and one twip lower shows it.
  std::array<bool, 2> wantHidden;
};
void PrintTo(const DragRow& row, std::ostream* os) { *os << row.name; }

class DragTable : public ::testing::TestWithParam<DragRow> {};

// Runs a single DragSplitBar step and checks the returned box, the stored position, the hidden
// flags and the new drag origin.
TEST_P(DragTable, FollowsTheCursorWithinLimits) {
  const DragRow& row = GetParam();
  LayoutState state;
  state.orientation = row.orientation;
  state.dragStart = row.dragStart;
  state.panelHidden = {true, true};  // cleared by each step
  DragInput input;
  input.container = row.container;
  // Left 15, top 30, right 45, bottom 60: the horizontal range is 30 to 3000 - 60 - 90 = 2850, and
  // the vertical range is 15 to 6000 - 45 - 90 = 5865.
  input.insets = {15, 30, 45, 60};
  input.borderTop = row.borderTop;
  input.bar = row.bar;
  input.cursor = row.cursor;
  // Returns the moved bar box and also writes the new coordinate into state.barPosition.
  const Box moved = DragSplitBar(state, input);
  const std::int32_t position = row.orientation == Vertical ? moved.left : moved.top;
  EXPECT_EQ(position, row.wantPosition);
  EXPECT_EQ(state.barPosition, row.wantPosition);
  EXPECT_EQ(state.panelHidden, row.wantHidden);
  // dragStart moves to the cursor, so the next step measures from here rather than from the press
  // point; without this the bar would move by the whole distance again on each step.
  EXPECT_EQ(state.dragStart, row.cursor);
  // Only the coordinate along the split changes; the cross-axis coordinate passes through
  // untouched.
  if (row.orientation == Vertical) {
    EXPECT_EQ(moved.top, row.bar.top);
  }
  else EXPECT_EQ(moved.left, row.bar.left);
}

constexpr Box kDragH{0, 1200, 6000, 90};
constexpr Box kDragV{1200, 0, 90, 3000};

// Down: 15150 - 15000 = 150, so 1200 becomes 1350. ToTheTopInset: 13830 - 15000 = -1170, so the
// bar lands on 30 and hides the first panel, while 13831 gives 31 and hides nothing. Right: 300
// more gives 1500. BeyondTheOld16BitRange: 2300 * 15 - 2184 * 15 = 1740, so 1200 becomes 2940
// inside the 90000-wide container.
INSTANTIATE_TEST_SUITE_P(
    Layout, DragTable,
    ::testing::Values(
        DragRow{"Down", Horizontal, kContainer, 0, kDragH, 15000, 15150, 1350, {false, false}},
        DragRow{"Up", Horizontal, kContainer, 0, kDragH, 15000, 14850, 1050, {false, false}},
        DragRow{"ToTheTopInset", Horizontal, kContainer, 0, kDragH, 15000, 13830, 30, {true, false}},
        DragRow{"PastTheTop", Horizontal, kContainer, 0, kDragH, 15000, 1000, 30, {true, false}},
        DragRow{"JustBelowTheTop", Horizontal, kContainer, 0, kDragH, 15000, 13831, 31, {false, false}},
        DragRow{"ToTheFarLimit", Horizontal, kContainer, 0, kDragH, 15000, 16650, 2850, {false, true}},
        DragRow{"PastTheFarLimit", Horizontal, kContainer, 0, kDragH, 15000, 90000, 2850, {false, true}},
        DragRow{"FormCaptionBand", Horizontal, kContainer, 300, kDragH, 15000, 90000, 2550, {false, true}},
        DragRow{"Right", Vertical, kContainer, 300, kDragV, 15000, 15300, 1500, {false, false}},
        DragRow{
            "VerticalIgnoresCaptionBand", Vertical, kContainer, 300, kDragV, 15000, 90000, 5865, {false, true}},
        DragRow{"VerticalToTheLeft", Vertical, kContainer, 0, kDragV, 15000, 0, 15, {true, false}},
        // 2184 px is the last cursor position that fits 16 bits of twips.
        DragRow{"BeyondTheOld16BitRange",
                Vertical,
                {0, 0, 90000, 3000},
                0,
                kDragV,
                2184 * 15,
                2300 * 15,
                1200 + 116 * 15,
                {false, false}}),
    [](const ::testing::TestParamInfo<DragRow>& row) { return std::string(row.param.name); });

// Checks how GetContainerInsets combines the border with the children aligned to the container's
// sides.
TEST(Insets, BorderAndAlignedControls) {
  const Insets border{15, 30, 45, 60};
  // With the flag true and no aligned children, the border comes back unchanged.
  EXPECT_EQ(GetContainerInsets(border, true, {}), border);
  // With the flag false, the border's left and top drop to 0 while its right 45 and bottom 60
  // stay.
  EXPECT_EQ(GetContainerInsets(border, false, {}), (Insets{0, 0, 45, 60}));
  const std::vector<AlignedChild> aligned{
      {1, 999, 300}, {2, 999, 200}, {3, 150, 999}, {4, 120, 999}, {0, 5, 5}};
  // Left 150 comes from the entry marked 3 through its second field, and top 300 from entry 1
  // through its third. Right 165 is the border's 45 plus entry 4's 120, and bottom 260 is 60 plus
  // entry 2's 200; the entry marked 0 changes nothing.
  EXPECT_EQ(GetContainerInsets(border, false, aligned), (Insets{150, 300, 165, 260}));
}

}  // namespace
}  // namespace morvane::trellan
