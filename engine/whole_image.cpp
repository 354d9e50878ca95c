// File > Create: every figure of the image, then every hole.
#include <algorithm>
#include <cmath>

#include "engine/contour_engine.h"
#include "platform/core/large_pages.h"

namespace morvane::engine {

bool ContourEngine::FindNextRegionPixel(ContourPoint& p) {
  // Background is the mask's white, whatever colour the user picked.
  return ScanRaster(std::int64_t{p.x} + 1, p.y, kMaskWhite, p);
}

std::int32_t ContourEngine::CountRegionPixels() {
  blackPerRow_.assign(static_cast<std::size_t>(maskH_), 0);
  for (std::int32_t row = 0; row < maskH_; ++row) {
    const std::uint8_t* line = &mask_.bits[Index(0, row)];
    std::int32_t white = 0;
    for (std::int32_t x = 0; x < maskW_; ++x) {
      white += line[x] == kMaskWhite ? 1 : 0;
    }
    blackPerRow_[static_cast<std::size_t>(row)] = maskW_ - white;
  }
  return SumRegionPixels();
}

std::int32_t ContourEngine::SumRegionPixels() {
  run_.SetProgress(kProgressStep, 0);
  const double area = static_cast<double>(maskW_) * static_cast<double>(maskH_);
  std::int64_t count = 0;
  int shown = 0;
  for (std::int32_t row = 0; row < maskH_; ++row) {
    count += blackPerRow_[static_cast<std::size_t>(row)];
    run_.ShowElapsedTime();
    const int percent =
        static_cast<int>(std::nearbyint(static_cast<double>(maskW_) * row * 100.0 / area));
    if (percent != shown) {
      shown = percent;
      run_.SetProgress(kProgressStep, percent);
    }
  }
  run_.HideProgress(kProgressStep);
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
}

std::int64_t ContourEngine::CountFigureEdges() const {
  // Across each row, and between it and the row above; the first row's top edges, the
  // last row's bottom edges and the edges at both ends of a row face the border. Each
  // loop compares bytes in a straight line, which the compiler does many at a time.
  const auto black = [](std::uint8_t v) { return v == kMaskBlack ? 1 : 0; };
  std::int64_t edges = 0;
  for (std::int32_t y = 0; y < maskH_; ++y) {
    const std::uint8_t* row = &mask_.bits[Index(0, y)];
    std::int32_t count = black(row[0]) + black(row[maskW_ - 1]);
    for (std::int32_t x = 1; x < maskW_; ++x) {
      count += black(row[x]) ^ black(row[x - 1]);
    }
    if (y == 0) {
      count += blackPerRow_[0];
    } else {
      const std::uint8_t* above = row - maskW_;
      for (std::int32_t x = 0; x < maskW_; ++x) {
        count += black(row[x]) ^ black(above[x]);
      }
    }
    edges += count;
  }
  if (maskH_ > 0) {
    edges += blackPerRow_[static_cast<std::size_t>(maskH_) - 1];
  }
  return edges;
}

ContourEngine::TraceResult ContourEngine::TraceFigure(const ContourPoint& from, std::size_t figure) {
  // As a trace from `from` on a mask whose traced figures were painted out would go:
  // its raster scan to the figure's first pixel ticks once for each row it reads, the
  // row of the find too, even after a stop; from a black top-left corner it reads none.
  picture_.ShowImage();
  ResetPoints(traced_);
  const std::vector<ContourPoint>& starts = survey_.Starts();
  const bool found = figure < starts.size();
  const std::int64_t rows =
      found && starts[figure] == from ? 0 : std::int64_t{found ? starts[figure].y + 1 : maskH_} - from.y;
  TickPastStops(rows);
  if (!found) {
    return TraceResult::NoFigure;
  }
  return Follow(starts[figure], kMaskPainted);
}

TracedNesting ContourEngine::NestingOf(const ContourSet& run,
                                       const std::vector<std::int32_t>& figureContour,
                                       const std::vector<std::int32_t>& holeContour) const {
  TracedNesting nesting;
  const std::vector<std::int32_t>& holeFigures = survey_.HoleFigures();
  const std::vector<std::int32_t>& figureHoles = survey_.FigureHoles();
  const auto given = [](const std::vector<std::int32_t>& contours, std::int32_t k) {
    return k >= 0 && static_cast<std::size_t>(k) < contours.size()
               ? contours[static_cast<std::size_t>(k)]
               : -1;
  };
  // The contour round a figure: its hole's, or, where a hole or a figure gave none (a
  // stop, a dead end), the next one out. Each step goes out one level.
  const auto roundFigure = [&](std::int32_t f) {
    for (std::size_t steps = 0; f >= 0 && steps <= figureHoles.size(); ++steps) {
      const std::int32_t h = figureHoles[static_cast<std::size_t>(f)];
      if (h < 0) {
        return -1;
      }
      if (const std::int32_t c = given(holeContour, h); c >= 0) {
        return c;
      }
      f = holeFigures[static_cast<std::size_t>(h)];
      if (const std::int32_t c = given(figureContour, f); c >= 0) {
        return c;
      }
    }
    return -1;
  };
  nesting.inside.assign(static_cast<std::size_t>(run.count), -1);
  for (std::size_t f = 0; f < figureContour.size(); ++f) {
    if (figureContour[f] >= 0) {
      nesting.inside[static_cast<std::size_t>(figureContour[f])] =
          roundFigure(static_cast<std::int32_t>(f));
    }
  }
  for (std::size_t h = 0; h < holeContour.size(); ++h) {
    if (holeContour[h] >= 0) {
      const std::int32_t f = holeFigures[h];
      const std::int32_t c = given(figureContour, f);
      nesting.inside[static_cast<std::size_t>(holeContour[h])] = c >= 0 || f < 0 ? c : roundFigure(f);
    }
  }
  // The contours as reduced, one after another between their separators.
  nesting.keys.reserve(static_cast<std::size_t>(run.count));
  std::size_t first = 1;
  for (std::size_t k = 1; k <= run.points.size(); ++k) {
    if (k == run.points.size() || IsSeparator(run.points[k])) {
      nesting.keys.push_back(OutlineKey(std::span(run.points).subspan(first, k - first)));
      first = k + 1;
    }
  }
  nesting.keys.resize(static_cast<std::size_t>(run.count), OutlineKey({}));
  return nesting;
}

ContourSet ContourEngine::CreateWholeImageContours(std::string_view format) {
  return RunWholeImage(format, nullptr);
}

PackedPoints ContourEngine::CreateWholeImagePoints() {
  PackedPoints points;
  RunWholeImage({}, &points);
  return points;
}

ContourSet ContourEngine::RunWholeImage(std::string_view format, PackedPoints* packedResult) {
  // The run's owner has shown the plain image again; the document keeps its contours
  // until the result is handed over.
  ContourPoints& points = traced_;
  ContourSet run;
  run_.SetProgress(kProgressWholeImage, 0);
  status_.SetStatusText(StatusField::Progress2, "");
  tally_ = {};
  // A large run keeps its points packed, about a byte a point, and gives its mask back
  // before it reduces them: the next run prepares its own. The reduction reads them
  // contour by contour and writes the survivors packed again, so that only they are
  // ever expanded. A smaller run collects them as they are, in memory kept from run to
  // run, and its mask stays, so that repeated runs reuse the pages. A caller that
  // takes the points packed has them packed whatever the size.
  const bool large =
      image_ != nullptr && static_cast<std::int64_t>(image_->width) * image_->height >= PackedRunFrom;
  const bool packs = !Connected && (large || packedResult != nullptr);
  ContourPoints& collected = collected_;
  ResetPoints(collected);
  PackedPoints& packed = packed_;
  packed.Reset();
  // With Connected the contours collect in one path instead of the array, whose store
  // takes over the array's memory.
  ConnectedPath& path = connectedPath_;
  if (Connected) {
    path.Reset(image_ != nullptr ? image_->width : 0, image_ != nullptr ? image_->height : 0, collected);
  }

  // The contour each figure and each hole of the survey gave, -1 for none.
  std::vector<std::int32_t> figureContour;
  std::vector<std::int32_t> holeContour;

  std::int32_t total = 0;
  int shown = 0;
  bool stopped = false;
  for (int pass = 1; pass <= 2 && !stopped; ++pass) {
    if (pass == 1) {
      // The mask's rows were counted, and its figures found, as they were written.
      PrepareSurveyedMask();
      if (large) {
        // The survey's labels were many small pieces, given back now that the points
        // come.
        core::GiveBackFreePages();
      }
      figureContour.assign(survey_.Starts().size(), -1);
      holeContour.assign(survey_.HoleFigures().size(), -1);
      total = SumRegionPixels();
      if (Connected) {
        // The path's room, from the contours' length, before the mask is painted on.
        path.Reserve(CountFigureEdges());
      }
    }
    // Pass 1 goes from figure to figure in the order of their first pixels. Pass 2
    // scans on from the last hole; the outer background counts as figure there.
    ContourPoint p{0, 0};
    std::size_t figure = 0;
    std::size_t hole = 0;
    bool firstHole = true;
    for (;;) {
      if (pass == 2) {
        if (firstHole) {
          firstHole = false;
        } else {
          FillHole(p.x, p.y);
        }
        if (!FindNextRegionPixel(p)) {
          break;
        }
        ++hole;  // the holes are found in the order the survey lists them
        if (run_.StopRequested()) {
          stopped = true;
          break;
        }
      }
      const TraceResult result = pass == 1 ? TraceFigure(p, figure++) : Trace(p.x, p.y, kMaskOuter);
      if (result == TraceResult::NoFigure) {
        break;
      }
      const ContourPoint start = points[1];
      if (pass == 1) {
        p = start;
      }
      if (result == TraceResult::DeadEnd) {
        // An isolated pixel or a figure that cannot be closed: go on to the next.
        if (pass == 1 && IsLonePixel(start)) {
          ++tally_.lonePixels;
        }
        if (run_.StopRequested()) {
          stopped = true;
          break;
        }
        continue;
      }
      if (run_.StopRequested()) {
        stopped = true;
        break;
      }
      ++tally_.traced;
      if (Connected) {
        // The whole image becomes one polygon that visits each figure in turn.
        if (path.Size() > 0) {
          ConnectPath(path, points);
          if (run_.StopRequested()) {
            stopped = true;
            break;
          }
        }
        path.AppendFigure(points);
        run.count = 1;
      } else {
        ++run.count;
        std::vector<std::int32_t>& gave = pass == 1 ? figureContour : holeContour;
        const std::size_t at = pass == 1 ? figure - 1 : hole - 1;
        if (at < gave.size()) {
          gave[at] = run.count - 1;
        }
        if (packs) {
          packed.append(points.data() + 1, points.data() + points.size());
          packed.push_back(Separator(run.count));
        } else {
          collected.insert(collected.end(), points.begin() + 1, points.end());
          collected.push_back(Separator(run.count));
        }
      }
      const std::size_t held = packs ? packed.size() : collected.size();
      const std::int32_t size =
          Connected ? path.Size()
                    : static_cast<std::int32_t>(std::min<std::size_t>(held - 1, INT32_MAX));
      const int percent = total > 0 ? static_cast<int>(std::nearbyint(static_cast<double>(size) * 100.0 /
                                                                      static_cast<double>(total)))
                                    : 100;
      if (percent != shown) {
        shown = percent;
        run_.SetProgress(kProgressWholeImage, percent);
      }
    }
    if (run_.StopRequested()) {
      stopped = true;
    }
  }

  // End of run, also when stopped: what was collected becomes the result.
  if (large) {
    mask_ = core::Mask();
    maskW_ = 0;
    maskH_ = 0;
  }
  if (packs) {
    // Reduced from packed points into packed points; only the survivors are expanded.
    PackedPoints reduced;
    ReduceRunPacked(packed, packedResult != nullptr ? *packedResult : reduced);
    reduced.MoveTo(run.points);
  } else {
    if (Connected) {
      path.MoveTo(collected);
    }
    // Reduced where they were collected; only the survivors are copied out.
    std::int32_t n = SimplifyContour(collected, true);
    if (UpperBound(collected) > 0) {
      if (n >= 1 && collected[static_cast<std::size_t>(n)] == collected[1]) {
        --n;
      }
      if (n >= 1 && IsSeparator(collected[static_cast<std::size_t>(n)])) {
        --n;
      }
    } else {
      n = UpperBound(collected);
    }
    if (packedResult != nullptr) {
      packedResult->Reset();
      packedResult->append(collected.data() + 1, collected.data() + n + 1);
    } else {
      run.points.assign(collected.begin(), collected.begin() + n + 1);
    }
  }
  if (!Connected && packedResult == nullptr) {
    run.nesting = NestingOf(run, figureContour, holeContour);
  }
  std::vector<std::int32_t>().swap(figureContour);
  std::vector<std::int32_t>().swap(holeContour);
  // Like its mask, a large run's survey is not kept for the next run.
  if (large) {
    survey_.Release();
  }
  // The titles are only numbers in a row, made last rather than beside the mask or the
  // points before their reduction.
  if (packedResult == nullptr) {
    run.titles.reserve(static_cast<std::size_t>(run.count));
    for (std::int32_t number = 0; number < run.count; ++number) {
      run.titles.push_back(UntitledContour(number, format));
    }
  }
  // The memory is kept for the next run only while it is modest.
  constexpr std::size_t kKeepPoints = std::size_t{1} << 22;
  if (large || collected.capacity() > kKeepPoints) {
    ContourPoints().swap(collected);
  }
  // The shortcut holds for this run's mask only.
  exactBackground_ = false;
  run_.HideProgress(kProgressWholeImage);
  return run;
}

}  // namespace morvane::engine
