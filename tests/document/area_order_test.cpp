#include "document/area_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <span>
#include <vector>

#include "tests/support/generated_images.h"

namespace morvane::document {
namespace {

using engine::ContourPoint;
using Outline = std::vector<ContourPoint>;

std::vector<std::size_t> Order(const std::vector<Outline>& outlines) {
  std::vector<std::span<const ContourPoint>> spans(outlines.begin(), outlines.end());
  return InnermostFirst(spans);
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
  const auto inside = [&](std::size_t a, std::size_t b) {
    for (const ContourPoint& p : outlines[a]) {
      if (!onOutline(outlines[b], p)) return Holds(outlines[b], p.x, p.y);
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

}  // namespace
}  // namespace morvane::document
