// Point reduction.
#include <algorithm>
#include <cmath>

#include "common/line_helpers.h"
#include "engine/contour_engine.h"
#include "engine/line_cover.h"

namespace morvane::engine {

namespace {

constexpr double kPi = static_cast<double>(3.1416f);
// A turn below this (about 10 degrees) is no corner.
constexpr double kMinTurn = 0.17453332;

int Sign(std::int64_t v) { return (v > 0) - (v < 0); }

std::int64_t Abs64(std::int64_t v) { return v < 0 ? -v : v; }

// The slopes of a traced contour are mostly +1 and -1.
const double kAtanOne = std::atan(1.0);
const double kAtanMinusOne = std::atan(-1.0);

void KeepOutline(const ContourPoint* at, std::uint8_t* gone, std::int32_t first, std::int32_t last) {
  // A contour is never reduced below a line: when fewer than two different points of
  // one that had two would stay, it keeps the points it was traced with.
  const ContourPoint* kept = nullptr;
  for (std::int32_t k = first; k <= last; ++k) {
    if (gone[k] != 0) {
      continue;
    }
    if (kept == nullptr) {
      kept = &at[k];
    } else if (at[k] != *kept) {
      return;
    }
  }
  for (std::int32_t k = first + 1; k <= last; ++k) {
    if (at[k] != at[first]) {
      std::fill(gone + first, gone + last + 1, std::uint8_t{0});
      return;
    }
  }
}

}  // namespace

double SegmentAngle(const ContourPoint& i, const ContourPoint& j) {
  if (i.x == j.x && i.y == j.y) {
    return 0;
  }
  if (i.x == j.x) {
    return j.y < i.y ? (1 + 0.5) * kPi : 0.5 * kPi;
  }
  if (i.y == j.y) {
    return j.x < i.x ? kPi : 0;
  }
  const std::int64_t dy = std::int64_t{j.y} - i.y;
  const std::int64_t dx = std::int64_t{j.x} - i.x;
  const double slope = dy == dx    ? kAtanOne
                       : dy == -dx ? kAtanMinusOne
                                   : std::atan(static_cast<double>(dy) / static_cast<double>(dx));
  // On the full circle: a segment and its reverse point half a turn apart, so that a
  // contour going out along a line and back turns there.
  if (dx < 0) {
    return slope + kPi;
  }
  return slope < 0 ? slope + 2 * kPi : slope;
}

double SegmentAngle(const ContourPoints& points, std::int32_t i, std::int32_t j) {
  return SegmentAngle(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(j)]);
}

double TurnBetween(double from, double to) {
  const double d = std::fabs(from - to);
  return d > kPi ? 2 * kPi - d : d;
}

std::int32_t ContourEngine::StretchEnd(const StepTicks& t) {
  return std::min(t.upper, std::max(t.c, t.next - 1));
}

void ContourEngine::TickStretch(StepTicks& t, std::int32_t last) {
  TickPastStops(last - t.c + 1);
  t.c = last + 1;
  // The step at c - 1 ticks as c, the next one's index.
  if (t.c < t.next) {
    return;
  }
  t.next = t.c + std::max(1, t.upper / 1000);
  const int percent =
      static_cast<int>(std::nearbyint(static_cast<double>(t.c) * 100.0 / static_cast<double>(t.upper)));
  if (percent != t.shown) {
    t.shown = percent;
    run_.SetProgress(kProgressStep, percent);
  }
}

template <typename Step>
void ContourEngine::RunReductionSteps(std::int32_t first, std::int32_t upper, Step step) {
  // The bar moves by whole percents; looking a thousand times per run is enough. The
  // steps between two looks run without a call out, which keeps the loop's state in
  // registers, and tick in one call. The loops never read the stop flag: a stop seen
  // inside a stretch only leaves its remaining ticks to be given.
  if (!tickSteps_) {
    for (std::int32_t k = first; k <= upper; ++k) {
      step(k);
    }
    return;
  }
  StepTicks ticks{first, upper};
  while (ticks.c <= upper) {
    const std::int32_t last = StretchEnd(ticks);
    for (std::int32_t k = ticks.c; k <= last; ++k) {
      step(k);
    }
    TickStretch(ticks, last);
  }
}

template <typename Begin, typename Test, typename End>
void ContourEngine::ReduceEachContour(const ContourPoint* at, std::int32_t upper, Begin begin, Test test,
                                      End end) {
  // One step per position from 3 on, as a single pass over the array goes, so that the
  // ticks and the bar do not depend on where the separators stand. A separator ends the
  // contour before it; b is tested from a contour's third point on.
  std::int32_t first = 1;
  const auto visit = [&](std::int32_t c) {
    if (IsSeparator(at[c])) {
      if (c > first) {
        end(first, c - 1);
      }
      first = c + 1;
    } else if (c == first + 1) {
      begin(first);
    } else if (c > first + 1) {
      test(c);
    }
  };
  visit(1);
  visit(2);
  RunReductionSteps(3, upper, visit);
  if (first <= upper) {
    end(first, upper);
  }
}

std::int32_t ContourEngine::SimplifyContour(ContourPoints& points, bool closed, ReductionMethod method) {
  if (method != ReductionMethod::DirectionChangeThenLineOfSight) {
    return ReduceOnce(points, closed, method);
  }
  // Direction change first, then line of sight alone on what is left; each pass is a
  // whole reduction of its own, on a closed contour.
  const std::int32_t upper = UpperBound(points);
  if (upper < 3 || run_.StopRequested()) {
    return upper;
  }
  run_.SetProgress(kProgressStep, 0);
  for (const ReductionMethod pass : {ReductionMethod::DirectionChange, ReductionMethod::LineOfSight}) {
    const std::int32_t n = ReduceOnce(points, true, pass);
    if (n != UpperBound(points)) {
      CutPoints(points, n);
    }
  }
  removed_.assign(points.size(), 0);
  const std::int32_t count = CleanUp(points, closed, UpperBound(points));
  run_.HideProgress(kProgressStep);
  return count;
}

std::int32_t ContourEngine::ReduceOnce(ContourPoints& points, bool closed, ReductionMethod method) {
  const std::int32_t upper = UpperBound(points);
  if (upper < 3 || run_.StopRequested()) {
    return upper;
  }
  run_.SetProgress(kProgressStep, 0);
  removed_.assign(static_cast<std::size_t>(upper) + 1, 0);
  SimplifyOnce(points, closed, upper, removed_, method);
  const std::int32_t count = CleanUp(points, closed, upper);
  run_.HideProgress(kProgressStep);
  return count;
}

namespace {

// The end of a whole-image run's array written on: as CreateWholeImageContours cuts the
// array it reduced, its last element goes when it equals its first, and then a separator
// at its end. The last two elements are held back until the end is known.
class RunEnd {
 public:
  explicit RunEnd(PackedPoints& out) : out_(out) {}
  void Put(const ContourPoint* first, const ContourPoint* last) {
    if (first == last) {
      return;
    }
    if (count_ == 0) {
      first_ = *first;
    }
    count_ += last - first;
    if (last - first >= 2) {
      out_.append(held_.data(), held_.data() + heldCount_);
      out_.append(first, last - 2);
      held_ = {last[-2], last[-1]};
      heldCount_ = 2;
    } else if (heldCount_ == 2) {
      out_.push_back(held_[0]);
      held_ = {held_[1], *first};
    } else {
      held_[static_cast<std::size_t>(heldCount_++)] = *first;
    }
  }
  // Whether nothing has been put.
  bool Empty() const { return count_ == 0; }
  void Finish() {
    // heldCount_ is the smaller of 2 and the elements put.
    if (heldCount_ > 0 && held_[static_cast<std::size_t>(heldCount_) - 1] == first_) {
      --heldCount_;
    }
    if (heldCount_ > 0 && IsSeparator(held_[static_cast<std::size_t>(heldCount_) - 1])) {
      --heldCount_;
    }
    out_.append(held_.data(), held_.data() + heldCount_);
    heldCount_ = 0;
  }

 private:
  PackedPoints& out_;
  ContourPoint first_{};
  std::int64_t count_ = 0;
  std::array<ContourPoint, 2> held_{};
  int heldCount_ = 0;
};

}  // namespace

void ContourEngine::ReduceRunPacked(PackedPoints& points, PackedPoints& reduced) {
  // SimplifyContour(array, true) on the array the points make, pass for pass, each
  // pass reading the points of the one before as it writes its own.
  RunEnd end(reduced);
  const auto put = [&end](const ContourPoint* first, const ContourPoint* last) { end.Put(first, last); };
  if (ApproxMethod != ReductionMethod::DirectionChangeThenLineOfSight) {
    ReducePackedOnce(points, put, ApproxMethod, false);
  } else if (const auto upper = static_cast<std::int32_t>(points.size() - 1);
             upper < 3 || run_.StopRequested()) {
    points.Drain([&put](const ContourPoint& p) { put(&p, &p + 1); });
  } else {
    run_.SetProgress(kProgressStep, 0);
    PackedPoints directions;
    ReducePackedOnce(
        points,
        [&directions](const ContourPoint* first, const ContourPoint* last) {
          directions.append(first, last);
        },
        ReductionMethod::DirectionChange, false);
    ReducePackedOnce(directions, put, ReductionMethod::LineOfSight, true);
    run_.HideProgress(kProgressStep);
  }
  end.Finish();
}

template <typename Out>
void ContourEngine::ReducePackedOnce(PackedPoints& points, Out out, ReductionMethod method,
                                     bool cleanUpAgain) {
  // ReduceOnce on the array the points make, and with cleanUpAgain the clean-up after
  // it, one contour at a time: each contour is reduced alone anyway, and its ticks are
  // given once its separator is passed, the stretches and the bar as the array's.
  const auto upper = static_cast<std::int32_t>(points.size() - 1);
  const bool reduce = upper >= 3 && !run_.StopRequested();
  if (reduce) {
    run_.SetProgress(kProgressStep, 0);
  }
  StepTicks ticks{3, upper};
  ContourPoints& one = oneContour_;
  ResetPoints(one);
  const auto finish = [&] {
    std::int32_t n = UpperBound(one);
    // A contour of fewer than three points keeps them all.
    if (reduce && n >= 3) {
      removed_.assign(static_cast<std::size_t>(n) + 1, 0);
      tickSteps_ = false;
      SimplifyOnce(one, true, n, removed_, method);
      tickSteps_ = true;
      n = CleanUp(one, true, n);
    }
    if (cleanUpAgain && n >= 3) {
      removed_.assign(static_cast<std::size_t>(n) + 1, 0);
      n = CleanUp(one, true, n);
    }
    out(one.data() + 1, one.data() + 1 + n);
    one.resize(1);
  };
  std::int32_t at = 0;  // the position of the element just read
  points.Drain([&](const ContourPoint& p) {
    ++at;
    if (!IsSeparator(p)) {
      one.push_back(p);
      return;
    }
    finish();
    out(&p, &p + 1);
    if (reduce) {
      while (ticks.c <= upper && StretchEnd(ticks) <= at) {
        TickStretch(ticks, StretchEnd(ticks));
      }
    }
  });
  finish();
  if (reduce) {
    while (ticks.c <= upper) {
      TickStretch(ticks, StretchEnd(ticks));
    }
    run_.HideProgress(kProgressStep);
  }
}

std::int32_t ContourEngine::CleanUp(ContourPoints& points, bool closed, std::int32_t upper) {
  // Contour by contour, as each was reduced: a closing repetition of the first point
  // goes, and of two equal consecutive points only the second stays; survivors move to
  // the front. Separators stay, and so does a contour of fewer than three points.
  ContourPoint* const at = points.data();
  std::uint8_t* const gone = removed_.data();
  std::int32_t count = 0;
  for (std::int32_t first = 1; first <= upper;) {
    if (IsSeparator(at[first])) {
      at[++count] = at[first++];
      continue;
    }
    std::int32_t last = first;
    while (last < upper && !IsSeparator(at[last + 1])) {
      ++last;
    }
    if (last - first < 2) {
      for (std::int32_t k = first; k <= last; ++k) {
        at[++count] = at[k];
      }
      first = last + 1;
      continue;
    }
    if (closed && gone[first] == 0 && gone[last] == 0 && at[first] == at[last]) {
      gone[last] = 1;
    }
    // Whether a point stays is data the branch predictor cannot guess: every point is
    // written to the next free place, which it keeps only when it stays, and the test
    // is made of bitwise operations. The point and flag read ahead are carried over, as
    // the store may alias them.
    ContourPoint q = at[first];
    int qGone = gone[first];
    for (std::int32_t k = first; k < last; ++k) {
      const ContourPoint next = at[k + 1];
      const int nextGone = gone[k + 1];
      const int equal = (q.x == next.x) & (q.y == next.y);
      const int stays = (qGone == 0) & ((nextGone != 0) | (equal ^ 1));
      at[count + 1] = q;
      count += stays;
      q = next;
      qGone = nextGone;
    }
    at[count + 1] = q;
    count += qGone == 0 ? 1 : 0;
    first = last + 1;
  }
  return count;
}

void ContourEngine::SimplifyOnce(ContourPoints& points, bool closed, std::int32_t upper,
                                 std::vector<std::uint8_t>& removed, ReductionMethod method) {
  // Each contour is reduced on its own points, closed on itself: a separator is never
  // a neighbour. Raw pointers and points carried in locals: a byte store through
  // removed may alias anything, so the vectors' data and the points would be loaded
  // again after each.
  const ContourPoint* const at = points.data();
  std::uint8_t* const gone = removed.data();
  // Step c looks at the points a, b = c - 1 and c of one contour; a is the last point
  // kept before b. Every flag is 0 when the pass starts, so a step stores its decision
  // either way.
  std::int32_t a = 1;
  ContourPoint pa{};
  ContourPoint pb{};
  const auto startAt = [&](std::int32_t first) {
    a = first;
    pa = at[first];
    pb = at[first + 1];
  };

  if (method == ReductionMethod::LineFit) {
    float la = 0, lb = 0;  // kept between calls, as a coincident pair leaves them
    // Whether b goes: it lies between a and c in both axes, and c within 2 of the line
    // through a and b.
    const auto redundant = [&la, &lb](const ContourPoint& from, const ContourPoint& b,
                                      const ContourPoint& to) {
      if (Sign(std::int64_t{from.x} - b.x) * Sign(std::int64_t{b.x} - to.x) < 0 ||
          Sign(std::int64_t{from.y} - b.y) * Sign(std::int64_t{b.y} - to.y) < 0) {
        return false;
      }
      const std::int64_t deviation = common::LineThroughPoints(from, b, la, lb)
                                         ? Abs64(std::int64_t{common::LineValueAt(to.x, la, lb)} - to.y)
                                         : Abs64(std::int64_t{common::LineValueAt(to.y, la, lb)} - to.x);
      return deviation < 2;
    };
    ReduceEachContour(
        at, upper,
        [&](std::int32_t first) {
          startAt(first);
          la = 0;
          lb = 0;
        },
        [&](std::int32_t c) {
          const ContourPoint pc = at[c];
          const bool drop = redundant(pa, pb, pc);
          gone[c - 1] = drop ? 1 : 0;
          if (!drop) {
            a = c - 1;
            pa = pb;
          }
          pb = pc;
        },
        [&](std::int32_t first, std::int32_t last) {
          if (last - first < 2) {
            return;
          }
          // Closing the contour, the last point is b, between a and the first point, and
          // goes by the same rule; the first point, a corner as likely as any, stays.
          if (closed && redundant(pa, pb, at[first])) {
            gone[last] = 1;
          }
          KeepOutline(at, gone, first, last);
        });
  } else if (method == ReductionMethod::DirectionChange) {
    double ab = 0;
    bool abKnown = false;  // the angle a-b is the b-c of the step before
    ReduceEachContour(
        at, upper,
        [&](std::int32_t first) {
          startAt(first);
          abKnown = false;
        },
        [&](std::int32_t c) {
          const ContourPoint pc = at[c];
          if (!abKnown) {
            ab = SegmentAngle(pa, pb);
          }
          const double bc = SegmentAngle(pb, pc);
          const bool drop = static_cast<double>(static_cast<float>(TurnBetween(ab, bc))) < kMinTurn;
          gone[c - 1] = drop ? 1 : 0;
          if (!drop) {
            a = c - 1;
            pa = pb;
          }
          ab = bc;
          abKnown = !drop;
          pb = pc;
        },
        [&](std::int32_t first, std::int32_t last) {
          if (last - first < 2) {
            return;
          }
          if (closed) {
            // The last point goes when the way from a through it to the first point is
            // straight; a then closes the contour.
            std::int32_t end = last;
            if (TurnBetween(SegmentAngle(at[a], at[last]), SegmentAngle(at[last], at[first])) <
                kMinTurn) {
              gone[last] = 1;
              end = a;
            }
            std::int32_t k = end;
            for (std::int32_t m = first + 1; m <= end - 1; ++m) {
              if (gone[m] == 0 && at[m].x > 0) {
                k = m;
                break;
              }
            }
            if (TurnBetween(SegmentAngle(at[end], at[first]), SegmentAngle(at[first], at[k])) <
                kMinTurn) {
              gone[first] = 1;
            }
            // The clean-up's closing repetition is looked for at the new end.
            if (end != last && gone[first] == 0 && gone[end] == 0 && at[first] == at[end]) {
              gone[end] = 1;
            }
          }
          KeepOutline(at, gone, first, last);
        });
  } else if (method == ReductionMethod::LineOfSightWithNeighbours ||
             method == ReductionMethod::LineOfSight) {
    // The scratch picture has the image's size: only pixels inside it are drawn.
    const std::int32_t w = image_ != nullptr ? image_->width : 0;
    const std::int32_t h = image_ != nullptr ? image_->height : 0;
    const auto drawn = [w, h](const ContourPoint& from, const ContourPoint& to, const ContourPoint& q) {
      return q.x >= 0 && q.y >= 0 && q.x < w && q.y < h && LineCovers(from, to, q);
    };
    const bool neighbourTest = method == ReductionMethod::LineOfSightWithNeighbours;
    ReduceEachContour(
        at, upper, startAt,
        [&](std::int32_t c) {
          const ContourPoint pc = at[c];
          bool drop = drawn(pa, pc, pb);
          if (!drop && neighbourTest && pb.x >= -1 && pb.x <= w && pb.y >= -1 && pb.y <= h) {
            const std::array<ContourPoint, 4> around = {
                ContourPoint{pb.x - 1, pb.y}, ContourPoint{pb.x, pb.y + 1}, ContourPoint{pb.x + 1, pb.y},
                ContourPoint{pb.x, pb.y - 1}};
            for (const ContourPoint& q : around) {
              if (ImageIsBackground(q.x, q.y) && drawn(pa, pc, q)) {
                drop = true;
                break;
              }
            }
          }
          gone[c - 1] = drop ? 1 : 0;
          if (!drop) {
            a = c - 1;
            pa = pb;
          }
          pb = pc;
        },
        // The first and the last point are never tested.
        [&](std::int32_t first, std::int32_t last) {
          if (last - first >= 2) {
            KeepOutline(at, gone, first, last);
          }
        });
  }
}

}  // namespace morvane::engine
