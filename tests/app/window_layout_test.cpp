/*
 * Checks the plain arithmetic that places the main window's areas, the two strips of fields and a
 * dialog beside the window, with no widgets involved. ArrangeMainLayout, ArrangeFactors,
 * ArrangeTitles and PlaceBeside take plain sizes and return Box values, compared here with numbers
 * worked out by hand. The first two tests also hold that no box gets a negative side or offset,
 * however small the input.
 */
#include <gtest/gtest.h>

#include "app/window_layout.h"

namespace morvane::app {
namespace {

// Tiny or zero sizes must clamp at 0 rather than go negative; the label names the box in a
// failure.
void ExpectNoneNegative(const Box& b, const char* what) {
  EXPECT_GE(b.width, 0) << what;
  EXPECT_GE(b.height, 0) << what;
  EXPECT_GE(b.top, 0) << what;
  EXPECT_GE(b.left, 0) << what;
}

TEST(MainLayout, AreasOverWindowSizes) {
  struct Row {
    int w, h;
    bool bands;
    // Expected main area: 800x600 with bands gives top 56 and height 600 - 56 - 20 = 524; 300x50
    // would give -26 and clamps to 0.
    int mainTop, mainHeight;
  };
  // Band bar 56 px, status bar 20 px.
  const Row rows[] = {
      {800, 600, true, 56, 524}, {640, 480, true, 56, 404}, {640, 480, false, 0, 460},
      {300, 76, true, 56, 0},    {300, 50, true, 56, 0},    {0, 0, true, 56, 0},
      {120, 10, false, 0, 0},    {1, 1, true, 56, 0},
  };
  for (const Row& row : rows) {
    MainLayoutInput in;
    in.clientWidth = row.w;
    in.clientHeight = row.h;
    in.anyBandVisible = row.bands;
    in.coolBarHeight = 56;
    in.panels = {PanelSpan{20, 110}, PanelSpan{130, 200}, PanelSpan{330, 1}};
    const MainLayout out = ArrangeMainLayout(in);
    EXPECT_EQ(out.coolBarVisible, row.bands);
    EXPECT_EQ(out.main.top, row.mainTop) << row.w << "x" << row.h;
    EXPECT_EQ(out.main.height, row.mainHeight) << row.w << "x" << row.h;
    EXPECT_EQ(out.main.width, row.w);
    ExpectNoneNegative(out.main, "main");
    ExpectNoneNegative(out.status, "status");
    for (const Box& bar : out.progress) ExpectNoneNegative(bar, "progress");
    // Bars lie over their panels, 2 px in, 5 px lower than the status bar.
    EXPECT_EQ(out.progress[0].left, 22);
    // Panel width 110 less the 2 px inset gives 108.
    EXPECT_EQ(out.progress[0].width, 108);
    EXPECT_EQ(out.progress[1].left, 132);
    EXPECT_EQ(out.progress[2].width, 0);  // a panel narrower than 2 px
    EXPECT_EQ(out.progress[1].height, 15);
    // For a height of 600 the bars stand at 600 - 15 - 2 = 583; a window 17 px high or lower pins
    // them at 0.
    EXPECT_EQ(out.progress[1].top, std::max(row.h - 15 - 2, 0));
  }
}

TEST(Strips, FieldsInOneRowSixApartBoxesRaisedThree) {
  for (const int stripHeight : {26, 30, 16, 4, 0}) {
    // Every strip height, down to 0, must give the same lefts and widths; only the tops may
    // change.
    const FactorsLayout f = ArrangeFactors(stripHeight, 23, 22);
    EXPECT_EQ(f.toolbar.width, 46);
    // Toolbar 46 wide plus a gap of 6 puts the first label at 52.
    EXPECT_EQ(f.tlShiftX.left, 52);
    EXPECT_EQ(f.tbShiftX.left, f.tlShiftX.left + 40);
    EXPECT_EQ(f.tlShiftY.left, f.tbShiftX.left + 40 + 6);
    EXPECT_EQ(f.tlFactor.left, f.tbShiftY.left + 40 + 6);
    for (const Box* box : {&f.tbShiftX, &f.tbShiftY, &f.tbFactor}) {
      EXPECT_EQ(box->height, 22);
      // Boxes sit 3 px above their labels, pinned at 0 when the strip is too low for that.
      EXPECT_EQ(box->top, std::max(f.tlShiftX.top - 3, 0));
      ExpectNoneNegative(*box, "factor box");
    }
    const TitlesLayout t = ArrangeTitles(stripHeight, 23, 22, 16);
    EXPECT_EQ(t.sbDigits.left, 40);
    EXPECT_EQ(t.cbTitles.left, t.tlTitles.left + 40);
    EXPECT_EQ(t.cbTitles.width, 200);
    EXPECT_EQ(t.tbTitles.left, t.cbTitles.left + 2);
    // The text field sits 2 px inside the 200 px combo and is 20 px narrower than it.
    EXPECT_EQ(t.tbTitles.width, 200 - 20);
    EXPECT_EQ(t.tbTitles.height, 17);
    EXPECT_EQ(t.toolbar.left, t.cbTitles.left + 202);
    for (const Box* box :
         {&t.tlDigits, &t.sbDigits, &t.tlTitles, &t.cbTitles, &t.tbTitles, &t.toolbar}) {
      ExpectNoneNegative(*box, "titles");
    }
  }
}

// A dialog of 520 x 440 beside the window, on a screen of 1280 x 900 whose top 30 px
// are a panel.
TEST(PlaceBeside, RightOfTheWindowElseLeftElseAtTheRoomierEdge) {
  struct Row {
    const char* what;
    Box frame;
    int height;
    Box placed;
  };
  const Row rows[] = {
      {"window at the left", {0, 30, 600, 500}, 440, {600, 30, 520, 440}},
      {"room on the right exactly", {100, 130, 660, 500}, 440, {760, 130, 520, 440}},
      {"window at the right", {680, 100, 600, 500}, 440, {160, 100, 520, 440}},
      {"room on the left exactly", {520, 100, 700, 500}, 440, {0, 100, 520, 440}},
      {"wide in the middle", {200, 50, 880, 600}, 440, {760, 50, 520, 440}},
      {"more room on the left", {250, 50, 950, 600}, 440, {0, 50, 520, 440}},
      {"maximised", {0, 30, 1280, 870}, 440, {760, 30, 520, 440}},
      {"low on the screen", {0, 700, 600, 200}, 440, {600, 460, 520, 440}},
      {"above the panel", {0, 0, 600, 500}, 440, {600, 30, 520, 440}},
      {"taller than the screen", {0, 100, 600, 500}, 1000, {600, 30, 520, 1000}},
  };
  // Screen as left, top, width and height, so usable rows run from 30 to 900.
  const Box screen{0, 30, 1280, 870};
  for (const Row& row : rows) {
    // In "wide in the middle" the window spans 200 to 1080, leaving 200 px on each side, too
    // little for 520: the tie goes to the right edge, 1280 - 520 = 760. "Low on the screen" keeps
    // the left at 600 but lifts the top to 900 - 440 = 460.
    EXPECT_EQ(PlaceBeside(row.frame, 520, row.height, screen), row.placed) << row.what;
  }
}

}  // namespace
}  // namespace morvane::app
