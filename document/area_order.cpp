#include "document/area_order.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/core/box.h"

namespace morvane::document {
namespace {

using engine::ContourPoint;
using Outline = std::span<const ContourPoint>;

// Products of coordinate differences need 65 bits and more.
__extension__ typedef __int128 Wide;

using core::WideBox;

// The box of an outline's points, empty for none.
WideBox BoxOf(Outline points) {
  if (points.empty()) return {};
  std::int64_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (const ContourPoint& p : points) {
    minX = std::min<std::int64_t>(minX, p.x);
    maxX = std::max<std::int64_t>(maxX, p.x);
    minY = std::min<std::int64_t>(minY, p.y);
    maxY = std::max<std::int64_t>(maxY, p.y);
  }
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// The box's last column and row, which its points reach.
std::int64_t LastX(const WideBox& box) { return box.Right() - 1; }
std::int64_t LastY(const WideBox& box) { return box.Bottom() - 1; }

// The enclosed area, twice over and signed: the tracer walks a figure one way round
// and a hole the other, so a hole's outline (y down) gives a positive sum.
Wide SignedAreaOf(Outline points) {
  Wide sum = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const ContourPoint& a = points[k];
    const ContourPoint& b = points[(k + 1) % points.size()];
    sum += Wide{a.x} * b.y - Wide{b.x} * a.y;
  }
  return sum;
}

// How contours compare in size: by area, and at an equal area a traced hole is the
// smaller, so that the hole of a ring one pixel wide, whose outline encloses the same
// area as the figure's, still comes before it.
struct Size {
  Wide area = 0;
  bool hole = false;

  friend bool operator<(const Size& a, const Size& b) {
    return a.area != b.area ? a.area < b.area : a.hole && !b.hole;
  }
  friend bool operator==(const Size&, const Size&) = default;
};

Size SizeOf(Outline points) {
  const Wide signedArea = SignedAreaOf(points);
  return {signedArea < 0 ? -signedArea : signedArea, signedArea > 0};
}

enum class Where { kOutside, kInside, kOnOutline };

// A point in half pixels: twice its coordinates, so that a point between rows or
// columns is exact.
struct HalfPoint {
  std::int64_t x2 = 0, y2 = 0;
};

// Point tests against one closed outline. An outline of many edges gets, on its first
// test, an index of its edges by bands of rows, so a test looks at the few edges of
// the point's band instead of all of them.
class PointTest {
 public:
  explicit PointTest(Outline points, const WideBox& box) : points_(points), box_(box) {}

  Where Locate(ContourPoint p) {
    return Locate(HalfPoint{2 * std::int64_t{p.x}, 2 * std::int64_t{p.y}});
  }

  Where Locate(HalfPoint p) {
    if (p.y2 < 2 * box_.top || p.y2 > 2 * LastY(box_) || p.x2 < 2 * box_.left ||
        p.x2 > 2 * LastX(box_)) {
      return Where::kOutside;
    }
    const std::size_t n = points_.size();
    if (n < kIndexFrom) {
      Crossings c;
      for (std::size_t k = 0; k < n; ++k) c.Edge(points_[k], points_[(k + 1) % n], p);
      return c.Result();
    }
    if (bandStart_.empty()) BuildIndex();
    // A point between two rows lies in the band of the row above it: every edge that
    // crosses it spans that row too.
    const auto band = static_cast<std::size_t>((p.y2 - 2 * box_.top) / 2 / bandHeight_);
    Crossings c;
    for (std::uint32_t at = bandStart_[band]; at < bandStart_[band + 1]; ++at) {
      const std::size_t k = edges_[at];
      c.Edge(points_[k], points_[(k + 1) % n], p);
    }
    return c.Result();
  }

 private:
  static constexpr std::size_t kIndexFrom = 64;
  static constexpr std::int64_t kEdgesPerBand = 8;

  // Even-odd crossings of a ray from the point towards +x, and whether the point lies
  // on an edge; in half pixels.
  struct Crossings {
    bool inside = false;
    bool onOutline = false;

    void Edge(ContourPoint a, ContourPoint b, HalfPoint p) {
      if (onOutline) return;
      const std::int64_t ax = 2 * std::int64_t{a.x}, ay = 2 * std::int64_t{a.y},
                         bx = 2 * std::int64_t{b.x}, by = 2 * std::int64_t{b.y}, px = p.x2, py = p.y2;
      const Wide cross = Wide{bx - ax} * (py - ay) - Wide{by - ay} * (px - ax);
      if (cross == 0 && px >= std::min(ax, bx) && px <= std::max(ax, bx) && py >= std::min(ay, by) &&
          py <= std::max(ay, by)) {
        onOutline = true;
        return;
      }
      if ((ay > py) == (by > py)) return;
      // The edge crosses the point's row right of it when the point is left of the
      // edge, seen in the edge's upward or downward direction.
      if ((by > ay) ? cross > 0 : cross < 0) inside = !inside;
    }
    Where Result() const {
      return onOutline ? Where::kOnOutline : inside ? Where::kInside : Where::kOutside;
    }
  };

  void BuildIndex() {
    const std::size_t n = points_.size();
    const std::int64_t rows = box_.height;
    const auto edges = static_cast<std::int64_t>(n);
    const std::int64_t bands = std::clamp<std::int64_t>(edges / kEdgesPerBand, 1, rows);
    // An edge goes into each band it spans; bands are made tall enough that edges
    // spanning many of them (a zigzag from top to bottom) fill no more than a few
    // entries per edge in all.
    std::int64_t spans = 0;
    for (std::size_t k = 0; k < n; ++k) {
      spans += std::abs(std::int64_t{points_[(k + 1) % n].y} - points_[k].y);
    }
    bandHeight_ = std::max((rows + bands - 1) / bands,
                           (spans + kEdgesPerBand * edges - 1) / (kEdgesPerBand * edges));
    const auto bandOf = [&](std::int32_t y) {
      return static_cast<std::size_t>((std::int64_t{y} - box_.top) / bandHeight_);
    };
    bandStart_.assign(static_cast<std::size_t>((rows + bandHeight_ - 1) / bandHeight_) + 1, 0);
    for (std::size_t k = 0; k < n; ++k) {
      const ContourPoint a = points_[k], b = points_[(k + 1) % n];
      for (std::size_t band = bandOf(std::min(a.y, b.y)); band <= bandOf(std::max(a.y, b.y)); ++band)
        ++bandStart_[band + 1];
    }
    std::partial_sum(bandStart_.begin(), bandStart_.end(), bandStart_.begin());
    edges_.resize(bandStart_.back());
    std::vector<std::uint32_t> fill(bandStart_.begin(), bandStart_.end() - 1);
    for (std::size_t k = 0; k < n; ++k) {
      const ContourPoint a = points_[k], b = points_[(k + 1) % n];
      for (std::size_t band = bandOf(std::min(a.y, b.y)); band <= bandOf(std::max(a.y, b.y)); ++band)
        edges_[fill[band]++] = static_cast<std::uint32_t>(k);
    }
  }

  Outline points_;
  WideBox box_;
  std::int64_t bandHeight_ = 1;
  std::vector<std::uint32_t> bandStart_;  // edges of band b: edges_[bandStart_[b] .. bandStart_[b + 1])
  std::vector<std::uint32_t> edges_;
};

// The contours already placed, by their boxes, in a loose quadtree: a box lies at the
// level whose cells are as large as the box, in the cell of its centre, and a cell
// takes boxes that reach half a cell past its sides. The boxes that may hold a point
// then lie in a few cells a level. Each cell lists its contours in the order they were
// placed.
class PlacedBoxes {
 public:
  explicit PlacedBoxes(const std::vector<WideBox>& boxes) : boxes_(boxes) {
    originX_ = originY_ = std::numeric_limits<std::int32_t>::max();
    for (const WideBox& b : boxes) {
      if (b.Empty()) continue;
      originX_ = std::min(originX_, b.left);
      originY_ = std::min(originY_, b.top);
    }
    std::int64_t extent = 1;
    for (const WideBox& b : boxes) {
      if (b.Empty()) continue;
      extent = std::max({extent, b.Right() - originX_, b.Bottom() - originY_});
    }
    while (rootSize_ < extent) rootSize_ *= 2;
  }

  void Place(std::uint32_t contour, std::uint32_t order) {
    const WideBox& b = boxes_[contour];
    const int level = LevelOf(b);
    cells_[CellKey(level, Centre(b.left, LastX(b), originX_) / CellSize(level),
                   Centre(b.top, LastY(b), originY_) / CellSize(level))]
        .push_back({order, contour});
    levelsUsed_ |= std::uint32_t{1} << level;
  }

  // Calls visit(cell) for each cell that may hold a placed box around b, from the
  // smallest boxes' level out.
  template <typename Visit>
  void CellsAround(const WideBox& b, Visit visit) const {
    const std::int64_t cx = Centre(b.left, LastX(b), originX_), cy = Centre(b.top, LastY(b), originY_);
    for (int level = LevelOf(b); level >= 0; --level) {
      if ((levelsUsed_ & (std::uint32_t{1} << level)) == 0) continue;
      // A box around the centre has its own centre within half its size of it, and a
      // rounded centre one more.
      const std::int64_t size = CellSize(level), half = size / 2 + 1;
      const std::int64_t firstX = std::max<std::int64_t>(0, (cx - half) / size),
                         lastX = (cx + half) / size;
      const std::int64_t firstY = std::max<std::int64_t>(0, (cy - half) / size),
                         lastY = (cy + half) / size;
      for (std::int64_t x = firstX; x <= lastX; ++x) {
        for (std::int64_t y = firstY; y <= lastY; ++y) {
          const auto found = cells_.find(CellKey(level, x, y));
          if (found != cells_.end()) visit(found->second);
        }
      }
    }
  }

  struct Entry {
    std::uint32_t order;  // when it was placed
    std::uint32_t contour;
  };

 private:
  static constexpr int kDeepest = 28;  // cell indices of 28 bits each fit one key

  static std::int64_t Centre(std::int64_t low, std::int64_t high, std::int64_t origin) {
    return (low - origin + (high - origin)) / 2;
  }
  std::int64_t CellSize(int level) const { return std::max<std::int64_t>(1, rootSize_ >> level); }
  int LevelOf(const WideBox& b) const {
    const std::int64_t size = std::max(b.width, b.height) - 1;
    int level = 0;
    while (level < kDeepest && (rootSize_ >> (level + 1)) >= std::max<std::int64_t>(size, 1)) ++level;
    return level;
  }
  static std::uint64_t CellKey(int level, std::int64_t x, std::int64_t y) {
    return (static_cast<std::uint64_t>(level) << 58) ^ (static_cast<std::uint64_t>(x) << 29) ^
           static_cast<std::uint64_t>(y);
  }

  const std::vector<WideBox>& boxes_;
  std::int64_t originX_ = 0, originY_ = 0, rootSize_ = 1;
  std::uint32_t levelsUsed_ = 0;  // bit k: a box lies at level k
  std::unordered_map<std::uint64_t, std::vector<Entry>> cells_;
};

// A point strictly inside an outline (even-odd), for the outlines whose vertices do not
// settle whether they lie inside another: on the line halfway down its box, half a pixel
// off the rows so that no vertex lies on it, the middle of the widest stretch of that
// line inside the outline. None for an outline without area there.
std::optional<HalfPoint> InteriorPoint(Outline points, const WideBox& box, PointTest& test) {
  if (box.Empty() || box.height == 1) return std::nullopt;
  const std::int64_t row = (box.top + LastY(box)) >> 1;  // a row before the last
  const std::int64_t y2 = 2 * row + 1;
  std::vector<long double> crossings;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const ContourPoint a = points[k], b = points[(k + 1) % points.size()];
    if ((2 * std::int64_t{a.y} < y2) == (2 * std::int64_t{b.y} < y2)) continue;
    crossings.push_back(2.0L * a.x + static_cast<long double>(y2 - 2 * std::int64_t{a.y}) *
                                         (static_cast<long double>(b.x) - a.x) /
                                         (static_cast<long double>(b.y) - a.y));
  }
  std::sort(crossings.begin(), crossings.end());
  std::optional<HalfPoint> best;
  long double widest = 0;
  for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
    const long double width = crossings[k + 1] - crossings[k];
    if (width <= widest) continue;
    const HalfPoint p{std::llround((crossings[k] + crossings[k + 1]) / 2), y2};
    if (test.Locate(p) != Where::kInside) continue;
    widest = width;
    best = p;
  }
  return best;
}

// Which contour each contour lies in by what the whole-image run knew: the nearest
// contour round it in the run that the document still holds as the run left it, for a
// contour itself as the run left it; -1 for none.
std::vector<std::ptrdiff_t> TracedParents(const std::vector<Outline>& contours,
                                          const engine::TracedNesting& traced) {
  const std::size_t n = contours.size();
  std::vector<std::ptrdiff_t> parents(n, -1);
  const std::size_t runs = std::min(traced.keys.size(), traced.inside.size());
  if (runs == 0) return parents;
  // The keys of the run and of the document, sorted, met in one walk; a key met twice
  // on either side names no contour.
  using Keyed = std::pair<std::uint64_t, std::size_t>;
  std::vector<Keyed> inRun, inDocument;
  inRun.reserve(runs);
  for (std::size_t r = 0; r < runs; ++r) inRun.emplace_back(traced.keys[r], r);
  inDocument.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    if (!contours[k].empty()) inDocument.emplace_back(engine::OutlineKey(contours[k]), k);
  }
  std::sort(inRun.begin(), inRun.end());
  std::sort(inDocument.begin(), inDocument.end());
  const auto single = [](const std::vector<Keyed>& keyed, std::size_t at) {
    return (at == 0 || keyed[at - 1].first != keyed[at].first) &&
           (at + 1 == keyed.size() || keyed[at + 1].first != keyed[at].first);
  };
  std::vector<std::ptrdiff_t> runOf(n, -1), held(runs, -1);
  for (std::size_t i = 0, j = 0; i < inRun.size() && j < inDocument.size();) {
    if (inRun[i].first < inDocument[j].first) {
      ++i;
    } else if (inDocument[j].first < inRun[i].first) {
      ++j;
    } else {
      if (single(inRun, i) && single(inDocument, j)) {
        runOf[inDocument[j].second] = static_cast<std::ptrdiff_t>(inRun[i].second);
        held[inRun[i].second] = static_cast<std::ptrdiff_t>(inDocument[j].second);
      }
      ++i;
      ++j;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (runOf[k] < 0) continue;
    std::ptrdiff_t r = traced.inside[static_cast<std::size_t>(runOf[k])];
    for (std::size_t steps = 0; r >= 0 && static_cast<std::size_t>(r) < runs && steps < runs; ++steps) {
      if (held[static_cast<std::size_t>(r)] >= 0) {
        parents[k] = held[static_cast<std::size_t>(r)];
        break;
      }
      r = traced.inside[static_cast<std::size_t>(r)];
    }
  }
  return parents;
}

// How deep each contour lies: one more than the deepest of its parents (each contour
// comes before every contour it lies in). Parents found by geometry are the larger
// contours, so only a parent the run gave can close a circle; where one closes, the
// geometric parents in it give way first.
std::vector<std::size_t> Depths(const std::vector<std::ptrdiff_t>& geometric,
                                const std::vector<std::ptrdiff_t>& traced) {
  const std::size_t n = geometric.size();
  struct Edge {
    std::size_t child;
    int kind;  // 0 geometric, 1 traced
  };
  std::array<std::vector<std::ptrdiff_t>, 2> parent = {geometric, traced};
  for (std::size_t c = 0; c < n; ++c) {
    if (parent[1][c] == parent[0][c]) parent[1][c] = -1;
  }
  // The children of each contour, one list after another.
  std::vector<std::size_t> first(n + 1, 0);
  std::vector<int> pending(n, 0);
  for (const std::vector<std::ptrdiff_t>& of : parent) {
    for (std::size_t c = 0; c < n; ++c) {
      if (of[c] < 0) continue;
      ++first[static_cast<std::size_t>(of[c]) + 1];
      ++pending[c];
    }
  }
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<Edge> children(first[n]);
  std::vector<std::size_t> fill(first.begin(), first.end() - 1);
  for (int kind = 0; kind < 2; ++kind) {
    for (std::size_t c = 0; c < n; ++c) {
      const std::ptrdiff_t p = parent[static_cast<std::size_t>(kind)][c];
      if (p >= 0) children[fill[static_cast<std::size_t>(p)]++] = {c, kind};
    }
  }
  std::vector<std::size_t> depth(n, 0);
  std::vector<bool> done(n, false);
  std::vector<std::size_t> ready;
  for (std::size_t c = 0; c < n; ++c) {
    if (pending[c] == 0) ready.push_back(c);
  }
  std::size_t settled = 0;
  for (int giveWay = 0;; ++giveWay) {
    while (!ready.empty()) {
      const std::size_t v = ready.back();
      ready.pop_back();
      done[v] = true;
      ++settled;
      for (std::size_t at = first[v]; at < first[v + 1]; ++at) {
        const Edge& e = children[at];
        if (parent[static_cast<std::size_t>(e.kind)][e.child] != static_cast<std::ptrdiff_t>(v))
          continue;
        depth[e.child] = std::max(depth[e.child], depth[v] + 1);
        if (--pending[e.child] == 0) ready.push_back(e.child);
      }
    }
    if (settled == n || giveWay == 2) break;
    // A circle: its contours' parents of the kind giving way, among the unsettled, go.
    const int kind = giveWay == 0 ? 0 : 1;
    for (std::size_t c = 0; c < n; ++c) {
      std::ptrdiff_t& p = parent[static_cast<std::size_t>(kind)][c];
      if (done[c] || p < 0 || done[static_cast<std::size_t>(p)]) continue;
      p = -1;
      if (--pending[c] == 0) ready.push_back(c);
    }
  }
  return depth;
}

}  // namespace

std::vector<std::size_t> InnermostFirst(const std::vector<Outline>& contours) {
  return InnermostFirst(contours, engine::TracedNesting{});
}

std::vector<std::size_t> InnermostFirst(const std::vector<Outline>& contours,
                                        const engine::TracedNesting& traced) {
  const std::size_t n = contours.size();
  std::vector<WideBox> boxes(n);
  std::vector<Size> sizes(n);
  std::vector<PointTest> tests;
  tests.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    boxes[k] = BoxOf(contours[k]);
    sizes[k] = SizeOf(contours[k]);
    tests.emplace_back(contours[k], boxes[k]);
  }
  const std::vector<std::ptrdiff_t> tracedParents = TracedParents(contours, traced);

  // Whether contour a lies inside contour b (the larger): its first vertex not on b's
  // outline decides, or all of them when every one is on it; where that vertex lies
  // outside (a reduced figure can cut a corner that its hole's outline keeps), a point
  // inside a.
  std::vector<std::optional<std::optional<HalfPoint>>> interior;  // made when first asked
  const auto inside = [&](std::size_t a, std::size_t b) {
    for (const ContourPoint& p : contours[a]) {
      const Where where = tests[b].Locate(p);
      if (where == Where::kOnOutline) continue;
      if (where == Where::kInside) return true;
      if (interior.empty()) interior.resize(n);
      if (!interior[a]) interior[a] = InteriorPoint(contours[a], boxes[a], tests[a]);
      return interior[a]->has_value() && tests[b].Locate(**interior[a]) == Where::kInside;
    }
    return true;
  };

  // The contours are ranked by size once and placed from the largest down, so that
  // those around a contour are placed before it, and the later one of them was placed,
  // the smaller it is. A contour's parent, the next outline out, is the one placed last
  // that is larger, holds its box and holds it. Among equal sizes the lower number is
  // placed last, and so is the parent. Contours without points nest nowhere. What the
  // run knew adds a parent of its own where the outlines miss one.
  std::vector<std::size_t> ranked;
  for (std::size_t k = 0; k < n; ++k) {
    if (!boxes[k].Empty()) ranked.push_back(k);
  }
  std::sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
    return sizes[b] < sizes[a] || (sizes[a] == sizes[b] && a > b);
  });
  PlacedBoxes placed(boxes);
  std::vector<std::ptrdiff_t> geometricParents(n, -1);
  std::uint32_t firstOfSize = 0;  // where the run of the current size began
  for (std::uint32_t order = 0; order < ranked.size(); ++order) {
    const std::size_t a = ranked[order];
    if (order > 0 && !(sizes[ranked[order - 1]] == sizes[a])) firstOfSize = order;
    // Of each cell, the entries placed before the current size and after the best so far.
    std::optional<PlacedBoxes::Entry> parent;
    placed.CellsAround(boxes[a], [&](const std::vector<PlacedBoxes::Entry>& cell) {
      auto from =
          std::lower_bound(cell.begin(), cell.end(), firstOfSize,
                           [](const PlacedBoxes::Entry& e, std::uint32_t o) { return e.order < o; });
      while (from != cell.begin()) {
        const PlacedBoxes::Entry& e = *--from;
        if (parent && e.order <= parent->order) break;
        if (boxes[e.contour].Holds(boxes[a]) && inside(a, e.contour)) {
          parent = e;
          break;
        }
      }
    });
    if (parent) geometricParents[a] = parent->contour;
    placed.Place(static_cast<std::uint32_t>(a), order);
  }
  const std::vector<std::size_t> depth = Depths(geometricParents, tracedParents);

  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
  return order;
}

}  // namespace morvane::document
