#include "document/area_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "engine/contour_engine.h"
#include "engine/silent_roles.h"
#include "tests/support/generated_images.h"
#include "tests/support/picture_rows.h"

namespace morvane::document {
namespace {

using engine::ContourPoint;
using Outline = std::vector<ContourPoint>;

std::vector<std::size_t> Order(const std::vector<Outline>& outlines) {
  std::vector<std::span<const ContourPoint>> spans(outlines.begin(), outlines.end());
  return InnermostFirst(spans);
}

std::vector<std::size_t> Order(const std::vector<Outline>& outlines,
                               const engine::TracedNesting& traced) {
  std::vector<std::span<const ContourPoint>> spans(outlines.begin(), outlines.end());
  return InnermostFirst(spans, traced);
}

Outline Square(int left, int top, int size) {
  return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

Outline Reversed(Outline outline) {
  std::reverse(outline.begin(), outline.end());
  return outline;
}

// Even-odd, written plainly.
bool Holds(const Outline& p, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if ((p[i].y > y) != (p[j].y > y) &&
        x < p[j].x + (y - p[j].y) * (p[i].x - p[j].x) / static_cast<double>(p[i].y - p[j].y)) {
      inside = !inside;
    }
  }
  return inside;
}

// Whether a point lies on an outline's edge, written plainly.
bool OnOutline(const Outline& p, double x, double y) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const ContourPoint a = p[i], b = p[(i + 1) % p.size()];
    const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    if (cross == 0 && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) &&
        y <= std::max(a.y, b.y)) {
      return true;
    }
  }
  return false;
}

TEST(InnermostFirstTest, InnerContoursComeBeforeTheOnesAroundThem) {
  struct Case {
    const char* what;
    std::vector<Outline> outlines;
    std::vector<std::size_t> order;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"apart: as they are", {Square(0, 0, 5), Square(10, 0, 5), Square(20, 0, 5)}, {0, 1, 2}},
      {"a hole after its figure", {Square(0, 0, 10), Square(2, 2, 5)}, {1, 0}},
      {"three deep, outermost first",
       {Square(0, 0, 30), Square(5, 5, 20), Square(10, 10, 5), Square(50, 0, 5)},
       {2, 1, 0, 3}},
      {"three deep, innermost first already",
       {Square(10, 10, 5), Square(5, 5, 20), Square(0, 0, 30)},
       {0, 1, 2}},
      {"in the box but not in the outline", {{{0, 0}, {20, 0}, {0, 20}}, Square(14, 14, 4)}, {0, 1}},
      {"every vertex on the other's outline: the smaller is inside",
       {Square(0, 0, 10), {{0, 0}, {10, 0}, {10, 10}}},
       {1, 0}},
      {"the same outline twice: neither is inside", {Square(0, 0, 10), Square(0, 0, 10)}, {0, 1}},
      // A ring one pixel wide: the figure's outline (traced one way round) and its
      // hole's (the other way) enclose the same area; the hole goes first.
      {"a ring's figure and hole on one outline",
       {Reversed(Square(0, 0, 10)), Square(0, 0, 10)},
       {1, 0}},
      {"the same, the hole listed first", {Square(0, 0, 10), Reversed(Square(0, 0, 10))}, {0, 1}},
      {"one point and an empty contour", {Square(0, 0, 10), {{5, 5}}, {}, {{20, 20}}}, {1, 0, 2, 3}},
      {"far out coordinates",
       {{{-2147483647 - 1, 0}, {2147483647, 0}, {2147483647, 2147483647}, {-2147483647 - 1, 2147483647}},
        Square(0, 5, 100)},
       {1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Order(c.outlines), c.order) << c.what;
}

// A large outline is tested through its index of edges: squares all around its edge,
// some in, some out, each must be found where a plain test finds it.
TEST(InnermostFirstTest, ALargeOutlineIsTestedAsAPlainTestWould) {
  for (int vertices : {100, 4000}) {
    SCOPED_TRACE(vertices);
    std::vector<Outline> outlines(1);
    for (int k = 0; k < vertices; ++k) {
      // A wavy ring, so that rows cross it many times.
      const double a = 2 * M_PI * k / vertices;
      const double r = 1000 + 150 * std::sin(7 * a);
      outlines[0].push_back({static_cast<int>(std::lround(2000 + r * std::cos(a))),
                             static_cast<int>(std::lround(2000 + r * std::sin(a)))});
    }
    std::vector<bool> inside = {false};
    for (int y = 800; y <= 3200; y += 71) {
      for (int x = 800; x <= 3200; x += 67) {
        outlines.push_back(Square(x, y, 1));
        bool in = true;
        for (const ContourPoint& p : outlines.back()) in = in && Holds(outlines[0], p.x, p.y);
        bool out = true;
        for (const ContourPoint& p : outlines.back()) out = out && !Holds(outlines[0], p.x, p.y);
        if (!in && !out) {
          outlines.pop_back();  // across the outline: neither in nor out
          continue;
        }
        inside.push_back(in);
      }
    }
    std::vector<std::size_t> expected;
    for (std::size_t k = 1; k < outlines.size(); ++k) {
      if (inside[k]) expected.push_back(k);
    }
    expected.push_back(0);
    for (std::size_t k = 1; k < outlines.size(); ++k) {
      if (!inside[k]) expected.push_back(k);
    }
    EXPECT_EQ(Order(outlines), expected);
  }
}

// The order as its rule says, contour by contour against every other: a contour's
// parent is the smallest larger one (a hole, traced the other way round, is the smaller
// at an equal area; then the lower number) whose box holds its box and which holds its
// first vertex not on its outline (or all of it, when every vertex is on it).
std::vector<std::size_t> PlainOrder(const std::vector<Outline>& outlines) {
  const std::size_t n = outlines.size();
  const auto size = [&](std::size_t k) {
    long double sum = 0;
    const Outline& p = outlines[k];
    for (std::size_t i = 0; i < p.size(); ++i) {
      const ContourPoint a = p[i], b = p[(i + 1) % p.size()];
      sum += static_cast<long double>(a.x) * b.y - static_cast<long double>(b.x) * a.y;
    }
    return std::make_pair(std::fabs(sum), sum <= 0);  // a figure beats a hole of its area
  };
  const auto onOutline = [](const Outline& p, ContourPoint q) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const ContourPoint a = p[i], b = p[(i + 1) % p.size()];
      const long long cross = static_cast<long long>(b.x - a.x) * (q.y - a.y) -
                              static_cast<long long>(b.y - a.y) * (q.x - a.x);
      if (cross == 0 && q.x >= std::min(a.x, b.x) && q.x <= std::max(a.x, b.x) &&
          q.y >= std::min(a.y, b.y) && q.y <= std::max(a.y, b.y)) {
        return true;
      }
    }
    return false;
  };
  const auto boxHolds = [&](std::size_t b, std::size_t a) {
    const auto xs = std::minmax_element(outlines[b].begin(), outlines[b].end(),
                                        [](auto p, auto q) { return p.x < q.x; });
    const auto ys = std::minmax_element(outlines[b].begin(), outlines[b].end(),
                                        [](auto p, auto q) { return p.y < q.y; });
    return std::all_of(outlines[a].begin(), outlines[a].end(), [&](ContourPoint p) {
      return p.x >= xs.first->x && p.x <= xs.second->x && p.y >= ys.first->y && p.y <= ys.second->y;
    });
  };
  // A point inside a: on the line half a row below the middle of its box, the middle of
  // the widest stretch inside it, in half pixels.
  const auto interior = [&](std::size_t a) -> std::optional<std::pair<double, double>> {
    const Outline& p = outlines[a];
    const auto ys = std::minmax_element(p.begin(), p.end(), [](auto u, auto v) { return u.y < v.y; });
    if (ys.first->y == ys.second->y) return std::nullopt;
    const long long row = static_cast<long long>(std::floor((ys.first->y + ys.second->y) / 2.0));
    const double y = static_cast<double>(row) + 0.5;
    std::vector<long double> xs;  // twice the crossings
    for (std::size_t i = 0; i < p.size(); ++i) {
      const ContourPoint u = p[i], v = p[(i + 1) % p.size()];
      if ((u.y < y) == (v.y < y)) continue;
      xs.push_back(2.0L * u.x + (2 * row + 1 - 2 * static_cast<long long>(u.y)) *
                                    (static_cast<long double>(v.x) - u.x) /
                                    (static_cast<long double>(v.y) - u.y));
    }
    std::sort(xs.begin(), xs.end());
    std::optional<std::pair<double, double>> best;
    long double widest = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      if (xs[i + 1] - xs[i] <= widest) continue;
      const double x = static_cast<double>(std::llround((xs[i] + xs[i + 1]) / 2)) / 2;
      if (!Holds(p, x, y) || OnOutline(p, x, y)) continue;
      widest = xs[i + 1] - xs[i];
      best = std::pair{x, y};
    }
    return best;
  };
  const auto inside = [&](std::size_t a, std::size_t b) {
    for (const ContourPoint& p : outlines[a]) {
      if (onOutline(outlines[b], p)) continue;
      if (Holds(outlines[b], p.x, p.y)) return true;
      const auto point = interior(a);
      return point && Holds(outlines[b], point->first, point->second) &&
             !OnOutline(outlines[b], point->first, point->second);
    }
    return true;
  };
  std::vector<std::ptrdiff_t> parent(n, -1);
  for (std::size_t a = 0; a < n; ++a) {
    if (outlines[a].empty()) continue;
    for (std::size_t b = 0; b < n; ++b) {
      if (outlines[b].empty() || !(size(a) < size(b)) || !boxHolds(b, a) || !inside(a, b)) continue;
      const auto best = static_cast<std::size_t>(parent[a]);
      if (parent[a] < 0 || size(b) < size(best)) parent[a] = static_cast<std::ptrdiff_t>(b);
    }
  }
  std::vector<std::size_t> depth(n, 0);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::ptrdiff_t p = parent[a]; p >= 0; p = parent[static_cast<std::size_t>(p)]) ++depth[a];
  }
  std::vector<std::size_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
  return order;
}

// Maps of many shapes that nest, overlap, touch and share boxes: the order found
// through the placed boxes is the one the rule gives.
TEST(InnermostFirstTest, ManyContoursNestAsTheRuleSays) {
  struct Family {
    const char* label;
    Outline (*make)(std::mt19937&, int);
  };
  const Family families[] = {
      {"squares anywhere",
       [](std::mt19937& rng, int) {
         return Square(testing::Draw(rng, 0, 60), testing::Draw(rng, 0, 60), testing::Draw(rng, 0, 30));
       }},
      {"squares on few centres, rings among them",
       [](std::mt19937& rng, int) {
         const int c = 8 * testing::Draw(rng, 1, 4), half = testing::Draw(rng, 0, 8);
         const Outline s = Square(c - half, c - half, 2 * half);
         return testing::Draw(rng, 0, 1) == 0 ? s : Reversed(s);
       }},
      {"one box, each with its own notch",
       [](std::mt19937& rng, int) {
         const int at = testing::Draw(rng, 1, 17), depth = testing::Draw(rng, 1, 19);
         return Outline{{0, 0},      {at, 0}, {at, depth}, {at + 1, depth},
                        {at + 1, 0}, {20, 0}, {20, 20},    {0, 20}};
       }},
      {"triangles and points",
       [](std::mt19937& rng, int) {
         const int x = testing::Draw(rng, 0, 40), y = testing::Draw(rng, 0, 40);
         if (testing::Draw(rng, 0, 4) == 0) return Outline{{x, y}};
         return Outline{{x, y}, {x + testing::Draw(rng, 0, 30), y}, {x, y + testing::Draw(rng, 0, 30)}};
       }},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.label);
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(round);
      std::vector<Outline> outlines;
      const int count = testing::Draw(rng, 1, 60);
      for (int k = 0; k < count; ++k) outlines.push_back(family.make(rng, k));
      EXPECT_EQ(Order(outlines), PlainOrder(outlines));
    }
  }
}

// What a whole-image run knew, for the outlines it gave: each outline's key and the
// index of the one it lies in.
engine::TracedNesting Traced(const std::vector<Outline>& outlines,
                             const std::vector<std::int32_t>& inside) {
  engine::TracedNesting traced;
  for (const Outline& o : outlines) traced.keys.push_back(engine::OutlineKey(o));
  traced.inside = inside;
  return traced;
}

TEST(InnermostFirstTest, WhatTheRunKnewAddsToWhatTheOutlinesTell) {
  // A figure and its hole, whose outline pokes out of the figure's (past its box, so no
  // look at the outlines finds it inside), and an island in the hole, likewise.
  const Outline figure = Reversed(Square(0, 0, 10));
  const Outline hole = {{3, -1}, {7, 3}, {7, 7}, {3, 7}};
  const Outline island = {{4, 4}, {6, 4}, {5, -1}};
  const Outline moved = {{3, -1}, {7, 3}, {7, 7}, {3, 8}};
  const Outline around = Reversed(Square(-5, -5, 30));
  const engine::TracedNesting run = Traced({figure, hole, island}, {-1, 0, 1});
  struct Row {
    const char* label;
    std::vector<Outline> outlines;
    engine::TracedNesting traced;
    std::vector<std::size_t> order;
  };
  const Row rows[] = {
      {"read back, nothing known: the outlines decide", {figure, hole}, {}, {0, 1}},
      {"known: the hole before its figure", {figure, hole}, run, {1, 0}},
      {"known: the island before its hole", {figure, hole, island}, run, {2, 1, 0}},
      {"listed in another order, renumbered: still known", {island, hole, figure}, run, {0, 1, 2}},
      {"another start and the other way round: the same outline",
       {Reversed(figure), Reversed(Outline{{7, 3}, {7, 7}, {3, 7}, {3, -1}})},
       run,
       {1, 0}},
      {"the hole deleted: the island lies in the figure", {figure, island}, run, {1, 0}},
      {"the hole edited: the outlines decide", {figure, moved}, run, {0, 1}},
      {"the figure edited: the outlines decide",
       {Reversed(Square(0, 0, 11)), hole, island},
       run,
       {2, 0, 1}},
      {"an outline drawn round them all since: geometry puts it outside",
       {figure, hole, around},
       run,
       {1, 0, 2}},
      // Two figures apart, one of which a reduced outline closes round (a C whose mouth
      // it cuts across): the small one must still come first to be clicked.
      {"known apart, one outline round the other",
       {Reversed(Square(0, 0, 10)), Reversed(Square(2, 2, 4))},
       Traced({Reversed(Square(0, 0, 10)), Reversed(Square(2, 2, 4))}, {-1, -1}),
       {1, 0}},
      {"one outline twice: neither is known", {figure, hole, hole}, run, {0, 1, 2}},
      // The run's word against the outlines round a circle (the large square in the
      // small one, which lies in a third that lies in the large one): the outlines give
      // way, and each contour is listed once.
      {"a circle of the run's word and the outlines",
       {Reversed(Square(0, 0, 30)), Square(10, 10, 2), Reversed(Square(5, 5, 10))},
       Traced({Reversed(Square(0, 0, 30)), Square(10, 10, 2)}, {1, -1}),
       {0, 1, 2}},
  };
  for (const Row& row : rows) EXPECT_EQ(Order(row.outlines, row.traced), row.order) << row.label;
}

// How a browser answers a click: the first area in the map's order that holds the
// point. Firefox tests a polygon by its crossings (even-odd), Chrome fills its path by
// the nonzero winding rule; an area of fewer than three points holds nothing. A point on
// an outline counts as held, the harder case for the order.
enum class Rule { kEvenOdd, kNonZero };

bool AreaHolds(const Outline& p, double x, double y, Rule rule) {
  if (p.size() < 3) return false;
  if (OnOutline(p, x, y)) return true;
  bool odd = false;
  int winding = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const ContourPoint a = p[j], b = p[i];
    if ((a.y > y) == (b.y > y)) continue;
    if (x < a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y)) {
      odd = !odd;
      winding += b.y > a.y ? 1 : -1;
    }
  }
  return rule == Rule::kEvenOdd ? odd : winding != 0;
}

// The contour whose area a browser takes for a click at (x, y); -1 for none.
std::ptrdiff_t Hit(const std::vector<Outline>& outlines, const std::vector<std::size_t>& order, double x,
                   double y, Rule rule) {
  for (const std::size_t k : order) {
    if (AreaHolds(outlines[k], x, y, rule)) return static_cast<std::ptrdiff_t>(k);
  }
  return -1;
}

// A whole-image run of the engine: each contour's outline and what the run knew.
struct WholeImageRun {
  std::vector<Outline> outlines;
  engine::TracedNesting nesting;
};

WholeImageRun TraceWholeImage(const core::RgbImage& image, engine::ReductionMethod method) {
  engine::SilentWindow window;
  engine::ContourEngine engine(window, window, window, window);
  engine.SetImage(&image);
  engine.LetBackColor(0xFFFFFF);
  engine.ApproxMethod = method;
  const engine::ContourSet set = engine.CreateWholeImageContours("0");
  WholeImageRun run{{Outline{}}, set.nesting};
  for (std::size_t k = 1; k < set.points.size(); ++k) {
    if (engine::IsSeparator(set.points[k])) {
      run.outlines.emplace_back();
    } else {
      run.outlines.back().push_back(set.points[k]);
    }
  }
  if (set.points.size() == 1) run.outlines.clear();
  return run;
}

core::RgbImage Picture(std::string_view art) {
  const std::vector<std::string> rows = testing::PictureRows(art);
  core::RgbImage image(static_cast<std::int32_t>(rows.front().size()),
                       static_cast<std::int32_t>(rows.size()), testing::kWhite);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] == '#')
        image.at(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) = testing::kBlack;
    }
  }
  return image;
}

constexpr engine::ReductionMethod kMethods[] = {engine::ReductionMethod::LineFit,
                                                engine::ReductionMethod::DirectionChange,
                                                engine::ReductionMethod::LineOfSightWithNeighbours,
                                                engine::ReductionMethod::DirectionChangeThenLineOfSight};

// hole_cut.png: a figure whose reduced outline cuts a corner that its hole's outline
// keeps. A browser must take the hole's area at the hole's pixels, in a map just traced
// and in one read back, which knows nothing of the run.
TEST(InnermostFirstTest, AHoleThatPokesOutOfItsFigureIsClickedAsTheHole) {
  const core::RgbImage image = Picture(R"(
##.##...
..#..##.
...##...
.#.#....
.#..#..#
...#.##.
)");
  for (const engine::ReductionMethod method : kMethods) {
    SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(method));
    const WholeImageRun run = TraceWholeImage(image, method);
    ASSERT_EQ(run.outlines.size(), 3u) << "the figure, the pair of pixels, the hole";
    for (const bool readBack : {false, true}) {
      SCOPED_TRACE(readBack ? "read back" : "traced");
      const std::vector<std::size_t> order =
          Order(run.outlines, readBack ? engine::TracedNesting{} : run.nesting);
      for (const ContourPoint pixel : {ContourPoint{3, 1}, ContourPoint{4, 1}}) {
        for (const double offset : {0.0, 0.5}) {
          for (const Rule rule : {Rule::kEvenOdd, Rule::kNonZero}) {
            const double x = pixel.x + offset, y = pixel.y + offset;
            if (!AreaHolds(run.outlines[2], x, y, rule)) continue;
            EXPECT_EQ(Hit(run.outlines, order, x, y, rule), 2)
                << "at " << x << "," << y << (rule == Rule::kEvenOdd ? " even-odd" : " nonzero");
          }
        }
      }
    }
  }
}

// The figures (8-connected black, more than one pixel) and holes (4-connected white off
// the border) of a picture, in the order a whole-image run traces them: a region label
// per pixel (-1 for the outer background and single pixels), and each region's parent,
// the region round it (-1 for none).
struct Regions {
  std::vector<std::ptrdiff_t> label;
  std::vector<std::ptrdiff_t> parent;
};

Regions RegionsOf(const core::RgbImage& image) {
  const std::int32_t w = image.width, h = image.height;
  const auto black = [&](std::int32_t x, std::int32_t y) { return image.at(x, y) == testing::kBlack; };
  std::vector<std::ptrdiff_t> figure(image.pixels.size(), -1), hole(image.pixels.size(), -1);
  std::vector<ContourPoint> figureFirst, holeFirst;
  // One area from (x0, y0): its pixels, and whether it reaches the border.
  const auto area = [&](std::int32_t x0, std::int32_t y0, bool ofBlack,
                        std::vector<std::ptrdiff_t>& mark, std::ptrdiff_t id) {
    std::vector<ContourPoint> pixels{{x0, y0}};
    mark[static_cast<std::size_t>(y0) * w + x0] = id;
    bool border = false;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
      const ContourPoint p = pixels[k];
      border = border || p.x == 0 || p.y == 0 || p.x == w - 1 || p.y == h - 1;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx == 0 && dy == 0) || (!ofBlack && dx != 0 && dy != 0)) continue;
          const std::int32_t x = p.x + dx, y = p.y + dy;
          if (x < 0 || y < 0 || x >= w || y >= h || black(x, y) != ofBlack) continue;
          auto& m = mark[static_cast<std::size_t>(y) * w + x];
          if (m == -1) {
            m = id;
            pixels.push_back({x, y});
          }
        }
      }
    }
    return std::pair{pixels, border};
  };
  std::vector<std::ptrdiff_t> seen(image.pixels.size(), -1);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      const auto at = static_cast<std::size_t>(y) * w + x;
      if (seen[at] != -1) continue;
      if (black(x, y)) {
        const auto [pixels, border] = area(x, y, true, seen, -2);
        if (pixels.size() < 2) continue;
        for (const ContourPoint& p : pixels)
          figure[static_cast<std::size_t>(p.y) * w + p.x] =
              static_cast<std::ptrdiff_t>(figureFirst.size());
        figureFirst.push_back({x, y});
      } else {
        const auto [pixels, border] = area(x, y, false, seen, -3);
        if (border) continue;
        for (const ContourPoint& p : pixels)
          hole[static_cast<std::size_t>(p.y) * w + p.x] = static_cast<std::ptrdiff_t>(holeFirst.size());
        holeFirst.push_back({x, y});
      }
    }
  }
  const auto figures = static_cast<std::ptrdiff_t>(figureFirst.size());
  Regions regions{std::vector<std::ptrdiff_t>(image.pixels.size(), -1), {}};
  for (std::size_t k = 0; k < image.pixels.size(); ++k) {
    regions.label[k] = figure[k] >= 0 ? figure[k] : hole[k] >= 0 ? figures + hole[k] : -1;
  }
  // A figure lies in the background left of its first pixel; a hole in the figure above
  // its first pixel.
  for (const ContourPoint& f : figureFirst) {
    regions.parent.push_back(f.x == 0 ? -1 : regions.label[static_cast<std::size_t>(f.y) * w + f.x - 1]);
  }
  for (const ContourPoint& f : holeFirst) {
    regions.parent.push_back(regions.label[static_cast<std::size_t>(f.y - 1) * w + f.x]);
  }
  return regions;
}

// Every pixel of a figure or a hole that its own area holds is answered by that area or
// by one inside it, never by an area round it: in a map of what the run knew, and one
// read back (counted, not asserted: the outlines alone can mislead).
TEST(InnermostFirstTest, NoAreaRoundAContourTakesItsPixels) {
  struct Picture {
    const char* label;
    core::RgbImage image;
  };
  const Picture pictures[] = {
      {"noise 30%", testing::Noise(40, 30)},       {"noise 45%", testing::Noise(48, 45)},
      {"noise 60%", testing::Noise(56, 60)},       {"discs and rings", testing::DiscsAndRings(160)},
      {"checkerboard", testing::Checkerboard(12)},
  };
  for (const Picture& picture : pictures) {
    const Regions regions = RegionsOf(picture.image);
    for (const engine::ReductionMethod method : kMethods) {
      SCOPED_TRACE(::testing::Message() << picture.label << ", method " << static_cast<int>(method));
      const WholeImageRun run = TraceWholeImage(picture.image, method);
      ASSERT_EQ(run.outlines.size(), regions.parent.size());
      // What the run knew is the regions' nesting.
      ASSERT_EQ(run.nesting.inside.size(), regions.parent.size());
      for (std::size_t k = 0; k < regions.parent.size(); ++k) {
        EXPECT_EQ(run.nesting.inside[k], regions.parent[k]) << "contour " << k;
      }
      const auto around = [&](std::ptrdiff_t outer, std::ptrdiff_t inner) {
        for (std::ptrdiff_t p = regions.parent[static_cast<std::size_t>(inner)]; p >= 0;
             p = regions.parent[static_cast<std::size_t>(p)]) {
          if (p == outer) return true;
        }
        return false;
      };
      const std::vector<std::size_t> order = Order(run.outlines, run.nesting);
      std::size_t tested = 0;
      for (std::int32_t y = 0; y < picture.image.height; ++y) {
        for (std::int32_t x = 0; x < picture.image.width; ++x) {
          const std::ptrdiff_t own =
              regions.label[static_cast<std::size_t>(y) * picture.image.width + x];
          if (own < 0) continue;
          for (const double offset : {0.0, 0.5}) {
            for (const Rule rule : {Rule::kEvenOdd, Rule::kNonZero}) {
              if (!AreaHolds(run.outlines[static_cast<std::size_t>(own)], x + offset, y + offset, rule))
                continue;
              ++tested;
              const std::ptrdiff_t hit = Hit(run.outlines, order, x + offset, y + offset, rule);
              EXPECT_FALSE(around(hit, own))
                  << "pixel " << x << "," << y << " of " << own << " answered by " << hit;
            }
          }
        }
      }
      EXPECT_GT(tested, 100u);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace morvane::document
