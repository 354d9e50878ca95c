/*
 * Computes the splitter's geometry in twips. GetContainerInsets derives the inner area from border
 * widths and side-aligned children. ArrangeGuidedControls places the bar and the two guided boxes,
 * ArrangeLimits reports where the bar may stand, and DragSplitBar moves the bar by the cursor's
 * travel. A vertical bar is handled by transposing every box into a horizontal problem, running
 * the single horizontal engine, and transposing the outputs back. LayoutState carries the stored
 * container geometry, the last bar position and the drag start between calls, and the arrangement
 * updates the stored fields of the moving axis in place.
 */
#include "controls/trellan/trellan_layout.h"

#include <algorithm>
#include <limits>

namespace morvane::trellan {

// Setting containerStored lets later Adjacent arrangements shift the bar by the container's
// movement.
void LayoutState::StoreContainer(const Box& container) {
  containerLeft = container.left;
  containerTop = container.top;
  containerWidth = container.width;
  containerHeight = container.height;
  containerStored = true;
}

// The right and bottom borders always count, because the child origin never lies past them.
// Aligned children on one side stack: two top-aligned children of height 300 and 200 with a top
// border of 0 give a top inset of 500. Align values outside 1 to 4 add nothing.
Insets GetContainerInsets(const Insets& border, bool originAtOuterCorner,
                          const std::vector<AlignedChild>& aligned) {
  Insets insets;
  insets.bottom = border.bottom;
  insets.right = border.right;
  if (originAtOuterCorner) {
    insets.left = border.left;
    insets.top = border.top;
  }
  for (const AlignedChild& child : aligned) {
    switch (child.align) {
      case 1: insets.top += child.height; break;
      case 2: insets.bottom += child.height; break;
      case 3: insets.left += child.width; break;
      case 4: insets.right += child.width; break;
      default: break;
    }
  }
  return insets;
}

namespace {

// The engine is written once, for a horizontal bar; a vertical one is the same with
// the axes exchanged.
Box Transposed(const Box& b) { return {b.top, b.left, b.height, b.width}; }
// Insets are {left, top, right, bottom}, so this swaps left with top and right with bottom.
Insets Transposed(const Insets& i) { return {i.top, i.left, i.bottom, i.right}; }

// Geometry is 32-bit, but the sums of a place far out (a restored position, a bar the
// host put there) and a thickness are not: they are taken in 64 bits and held within
// the 32-bit range where they are stored.
std::int32_t Held(std::int64_t value) {
  // For example, INT32_MAX plus a thickness of 90 is held at INT32_MAX instead of wrapping
  // negative.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The limits of a horizontal bar of the given thickness.
BarLimits LimitsHorizontal(const Arrangement& a, std::int32_t thickness) {
  BarLimits limits;
  // The far limit keeps the bar's far edge inside the inner area. With height 3000, bottom inset
  // 0, borderTop 0 and thickness 90, the far limit is 2910. A height of 0 or less leaves farLimit
  // unset.
  limits.nearLimit = a.insets.top;
  if (a.container.height > 0) {
    limits.farLimit =
        static_cast<std::int64_t>(a.container.height) - a.insets.bottom - a.borderTop - thickness;
  }
  return limits;
}

Arrangement TransposedArrangement(const Arrangement& layout) {
  Arrangement t = layout;
  t.container = Transposed(layout.container);
  t.insets = Transposed(layout.insets);
  // After the swap, the horizontal engine's borderTop is the vertical container's left border.
  std::swap(t.borderLeft, t.borderTop);
  t.bar = Transposed(layout.bar);
  for (auto& guided : t.guided) {
    if (guided) guided = Transposed(*guided);
  }
  return t;
}

std::int32_t Thickness(const LayoutState& state, const Arrangement& horizontal) {
  // A new bar gets a fixed six-pixel thickness; any other bar keeps its current extent across the
  // bar.
  return state.newInstance ? 6 * kTwipsPerPixel : horizontal.bar.height;
}

// `stored*` are the state's fields of the axis the bar moves on.
void ArrangeHorizontal(LayoutState& state, Arrangement& a, bool containerChanged,
                       std::int32_t& storedTop, std::int32_t& storedHeight) {
  const Box& c = a.container;
  const Insets& in = a.insets;
  // The thickness is set first because the far limit and barEnd below depend on it.
  a.bar.height = Thickness(state, a);
  a.bar.left = in.left;
  std::int64_t pos = a.bar.top;
  if (containerChanged) {
    if (state.resizeMode == Adjacent) {
      // Until the container's place is known there is nothing to keep the bar against.
      if (state.containerStored) pos += static_cast<std::int64_t>(storedTop) - c.top;
      storedTop = c.top;
    } else if (state.resizeMode == Proportional) {
      if (storedHeight > 0) {
        // The bar keeps its share of the height: barPosition 1000, stored height 4000 and new
        // height 6000 give 1500. A stored height of 0 leaves the bar where it is.
        pos = core::RoundToInt32(static_cast<double>(c.height) *
                                 (static_cast<double>(state.barPosition) / storedHeight));
      }
      storedHeight = c.height;
    }
  }
  const BarLimits limits = LimitsHorizontal(a, a.bar.height);
  // The near limit is applied first and the far limit second, so when the far limit lies below the
  // near one, the bar ends at the far limit.
  pos = std::max(pos, limits.nearLimit);
  if (limits.farLimit) pos = std::min(pos, *limits.farLimit);
  a.bar.top = Held(pos);
  // barPosition is the numerator of the next Proportional resize.
  state.barPosition = a.bar.top;
  const std::int64_t barEnd = static_cast<std::int64_t>(a.bar.top) + a.bar.height;

  if (a.guided[0]) {
    Box& first = *a.guided[0];
    first.left = in.left;
    first.top = in.top;
    // The first control fills from the inner top to the bar and is hidden when nothing is left.
    first.height = Held(std::max<std::int64_t>(static_cast<std::int64_t>(a.bar.top) - first.top, 0));
    a.visible[0] = first.height > 0;
  }
  std::int32_t moverSize = 0;
  if (a.guided[1]) {
    Box& second = *a.guided[1];
    second.left = in.left;
    second.top = Held(barEnd);
    // In MoverStyle the second control keeps its own height, which later sizes the container. Its
    // visibility is not touched in that case.
    if (state.style == MoverStyle) {
      moverSize = second.height;
    } else {
      second.height = Held(std::max<std::int64_t>(
          static_cast<std::int64_t>(c.height) - second.top - in.bottom - a.borderTop, 0));
      a.visible[1] = second.height > 0;
    }
  }
  // Widths change only when room is left across the container; otherwise the bar and controls keep
  // their widths.
  const std::int64_t across = static_cast<std::int64_t>(c.width) - in.left - in.right - a.borderLeft;
  if (across > 0) {
    a.bar.width = Held(across);
    for (auto& guided : a.guided) {
      if (guided) guided->width = a.bar.width;
    }
  }
  if (state.style == MoverStyle && moverSize >= 1) {
    // For example, bar top 1000, thickness 90, a second control 2000 high, bottom inset 0 and
    // borderTop 0 give a container height of 3090.
    a.container.height = Held(barEnd + moverSize + in.bottom + a.borderTop);
    a.containerResized = true;
  }
}

}  // namespace

void ArrangeGuidedControls(LayoutState& state, Arrangement& layout, bool containerChanged) {
  if (!state.vertical()) {
    // The horizontal engine moves along the container's top and height.
    ArrangeHorizontal(state, layout, containerChanged, state.containerTop, state.containerHeight);
    return;
  }
  Arrangement t = TransposedArrangement(layout);
  // A vertical bar moves along the container's left and width, so those stored fields are passed
  // instead.
  ArrangeHorizontal(state, t, containerChanged, state.containerLeft, state.containerWidth);
  // Only the outputs are copied back; insets and borders are inputs and are unchanged.
  layout.container = Transposed(t.container);
  layout.bar = Transposed(t.bar);
  for (std::size_t i = 0; i < 2; ++i) {
    if (t.guided[i]) layout.guided[i] = Transposed(*t.guided[i]);
  }
  layout.visible = t.visible;
  layout.containerResized = t.containerResized;
}

BarLimits ArrangeLimits(const LayoutState& state, const Arrangement& layout) {
  if (!state.vertical()) return LimitsHorizontal(layout, Thickness(state, layout));
  const Arrangement t = TransposedArrangement(layout);
  // Thickness comes from the transposed bar, so for a vertical bar it is the bar's width.
  return LimitsHorizontal(t, Thickness(state, t));
}

Box DragSplitBar(LayoutState& state, const DragInput& input) {
  // Hidden flags are cleared on each step, so only an end reached in this step stays marked.
  state.panelHidden = {false, false};
  const bool vertical = state.vertical();
  const Box c = vertical ? Transposed(input.container) : input.container;
  const Insets in = vertical ? Transposed(input.insets) : input.insets;
  // A vertical bar's far limit leaves out no border (the drag's own asymmetry).
  const std::int32_t borderTop = vertical ? 0 : input.borderTop;
  Box bar = vertical ? Transposed(input.bar) : input.bar;

  // The bar moves by the cursor's travel since the last step: a bar top of 1500, dragStart 2000
  // and cursor 2300 give 1800.
  const std::int64_t next = static_cast<std::int64_t>(bar.top) - state.dragStart + input.cursor;
  if (next > in.top) {
    const std::int64_t limit = static_cast<std::int64_t>(c.height) - bar.height - in.bottom - borderTop;
    if (next >= limit) {
      bar.top = Held(limit);
      state.panelHidden[1] = true;
    } else {
      bar.top = Held(next);
    }
  } else {
    bar.top = in.top;
    state.panelHidden[0] = true;
  }
  state.barPosition = bar.top;
  // Storing the cursor makes the next step a delta from here.
  state.dragStart = input.cursor;
  return vertical ? Transposed(bar) : bar;
}

}  // namespace morvane::trellan
