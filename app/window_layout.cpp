/*
 * Computes the main window's boxes from plain numbers. Every size is first clamped to zero or
 * more, then the band bar, main pane and status bar are stacked, and each progress bar is set
 * inside its status panel. The Factors and Titles strips are built left to right, each box
 * starting from the previous box's right edge, and PlaceBeside picks where a side window opens
 * next to the main frame. The functions share no state; each returns a fresh layout value.
 */
#include "app/window_layout.h"

#include <algorithm>

namespace morvane::app {

namespace {

int NonNegative(int value) { return std::max(value, 0); }

constexpr int kLabelWidth = 40;
constexpr int kLabelHeight = 16;
constexpr int kBoxWidth = 40;
constexpr int kGap = 6;
constexpr int kRaise = 3;

// Label and box of one field pair, the label at left.
void PlacePair(int left, int labelTop, int comboHeight, Box& label, Box& box) {
  label = {left, labelTop, kLabelWidth, kLabelHeight};
  // The box sits kRaise above its label but never above 0: a labelTop of 2 puts the box top at 0.
  box = {label.left + label.width, NonNegative(labelTop - kRaise), kBoxWidth, NonNegative(comboHeight)};
}

}  // namespace

MainLayout ArrangeMainLayout(const MainLayoutInput& in) {
  MainLayout out;
  const int width = NonNegative(in.clientWidth);
  const int height = NonNegative(in.clientHeight);
  const int status = NonNegative(in.statusHeight);
  out.coolBarVisible = in.anyBandVisible;
  // When every band is hidden, top is 0 and the main pane starts at the top of the client area.
  const int top = in.anyBandVisible ? NonNegative(in.coolBarHeight) : 0;
  out.coolBar = {0, 0, width, top};
  // With height 600, band bar 30 and status 20, the main pane runs from 30 and is 550 high, and
  // the status bar starts at 580.
  out.main = {0, top, width, NonNegative(height - top - status)};
  out.status = {0, NonNegative(height - status), width, std::min(status, height)};

  // With a status height of 20, the bars are 15 high with their top at height - 17.
  const int barHeight = NonNegative(status - 5);
  const int barTop = NonNegative(height - barHeight - 2);
  for (std::size_t i = 0; i < out.progress.size(); ++i) {
    const PanelSpan& panel = in.panels[i];
    out.progress[i] = {panel.left + 2, barTop, NonNegative(panel.width - 2), barHeight};
  }
  return out;
}

FactorsLayout ArrangeFactors(int stripHeight, int toolButtonWidth, int comboHeight) {
  FactorsLayout out;
  const int height = NonNegative(stripHeight);
  out.toolbar = {0, 0, NonNegative(2 * toolButtonWidth), height};
  // A 28 px strip puts the labels at (28 - 16) / 2 = 6.
  const int labelTop = NonNegative((height - kLabelHeight) / 2);
  // With 23 px tool buttons the toolbar is 46 wide, so the Shift X label starts at 52, its box at
  // 92, and the Shift Y label at 138.
  PlacePair(out.toolbar.width + kGap, labelTop, comboHeight, out.tlShiftX, out.tbShiftX);
  PlacePair(out.tbShiftX.left + out.tbShiftX.width + kGap, labelTop, comboHeight, out.tlShiftY,
            out.tbShiftY);
  PlacePair(out.tbShiftY.left + out.tbShiftY.width + kGap, labelTop, comboHeight, out.tlFactor,
            out.tbFactor);
  return out;
}

TitlesLayout ArrangeTitles(int stripHeight, int toolButtonWidth, int comboHeight, int scrollBarWidth) {
  TitlesLayout out;
  const int height = NonNegative(stripHeight);
  const int combo = NonNegative(comboHeight);
  const int labelTop = NonNegative((height - kLabelHeight) / 2);
  PlacePair(0, labelTop, combo, out.tlDigits, out.sbDigits);
  out.tlTitles = {out.sbDigits.left + out.sbDigits.width + kGap, labelTop, kLabelWidth, kLabelHeight};
  // The combo shares the spin box's top, kRaise above the labels.
  out.cbTitles = {out.tlTitles.left + out.tlTitles.width, out.sbDigits.top, 200, combo};
  // The text box sits 2 px in and 3 px down, and leaves the scroll bar's width plus 4 px at the
  // right.
  out.tbTitles = {out.cbTitles.left + 2, out.cbTitles.top + 3,
                  NonNegative(out.cbTitles.width - (NonNegative(scrollBarWidth) + 4)),
                  NonNegative(combo - 5)};
  out.toolbar = {out.cbTitles.left + out.cbTitles.width + 2, 0, NonNegative(toolButtonWidth), height};
  return out;
}

Box PlaceBeside(const Box& frame, int width, int height, const Box& screen) {
  const int screenRight = screen.left + screen.width;
  const int frameRight = frame.left + frame.width;
  int left = 0;
  if (frameRight + width <= screenRight) {
    left = frameRight;
  } else if (frame.left - width >= screen.left) {
    left = frame.left - width;
  } else if (screenRight - frameRight >= frame.left - screen.left) {
    left = std::max(screenRight - width, screen.left);
  } else {
    left = screen.left;
  }
  // Clamped to the screen's bottom first and then to its top, so a window taller than the screen
  // starts at screen.top.
  const int top = std::max(std::min(frame.top, screen.top + screen.height - height), screen.top);
  return {left, top, width, height};
}

}  // namespace morvane::app
