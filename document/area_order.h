#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/contour_points.h"
#include "engine/contour_set.h"

namespace morvane::document {

// The order a map lists its contours in. A browser takes the first area that holds a
// point, so each contour that lies inside another (a room in its walls, a ring's
// hole, an island in a lake) comes before the one around it, innermost first;
// contours at the same depth keep their order. contours[k] holds the vertices of
// contour k; the answer lists every k once.
//
// A contour lies inside another when its bounding box does and its first vertex that is
// not on the other's outline lies inside it (even-odd, as browsers test), or, where that
// vertex lies outside, a point inside the contour (the middle of its widest stretch on
// the line halfway down its box) does; one whose vertices all lie on the other's
// outline lies inside it when it is the smaller. What the whole-image run that made the
// contours knew (TracedNesting) adds to that for every two contours whose outlines are
// still as it left them: a hole lies in the figure round it even where the reduced
// figure cuts a corner that the hole's outline keeps, and an island in its hole. Where
// the two disagree round a circle, the run's word holds. The candidates are found by a
// sweep over the boxes, and large outlines are tested through an index of their edges by
// rows, so tens of thousands of contours within one border take no quadratic time.
std::vector<std::size_t> InnermostFirst(
    const std::vector<std::span<const engine::ContourPoint>>& contours,
    const engine::TracedNesting& traced);
std::vector<std::size_t> InnermostFirst(
    const std::vector<std::span<const engine::ContourPoint>>& contours);

}  // namespace morvane::document
