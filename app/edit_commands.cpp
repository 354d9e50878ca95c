/*
 * Parses and formats the text of coordinate entries and edits a ContourSet in place. Its points
 * vector starts with the first contour's heading at index 0, and each later contour's heading
 * separator sits in the vector as well. Entries go through ValOf and Canonicalise into points.
 * Callers address elements by index, and PointElementOf turns a heading into a point before an
 * edit. Edits that remove or reorder contours then renumber the separators and the titles
 * together, so title k stays with contour k.
 */
#include "app/edit_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/text_helpers.h"
#include "engine/contour_points.h"
#include "platform/core/units.h"

namespace morvane::app {

using engine::ContourPoint;
using engine::ContourPoints;
using engine::ContourSet;

namespace {

// Callers check the index range before indexing with this.
std::size_t At(std::int32_t k) { return static_cast<std::size_t>(k); }

constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The absolute value rounded as CLng rounds, when it fits 32 bits.
std::optional<std::int32_t> Coordinate(double value) {
  // The absolute value is rounded, so -3 and 3 both give 3; a non-finite value or one past the
  // int32 maximum gives no coordinate.
  const double r = core::RoundHalfEven(std::fabs(value));
  if (!std::isfinite(r) || r > kInt32Max) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// The canonical form of an entry and the point it names.
struct Canonical {
  std::string text;
  std::optional<ContourPoint> point;
};

// x comes from the text before the comma and y from the text after it, both made positive.
// NumberText then rebuilds the text, so "3, 4" becomes "3,4" and "-3,4" also becomes "3,4".
Canonical Canonicalise(std::string_view text) {
  const double x = std::fabs(ValOf(common::StrBefore(text, ",")));
  const double y = std::fabs(ValOf(common::StrAfter(text, ",", 0, true)));
  Canonical c;
  c.text = NumberText(x) + "," + NumberText(y);
  const std::optional<std::int32_t> px = Coordinate(x), py = Coordinate(y);
  if (px && py) c.point = ContourPoint{*px, *py};
  return c;
}

// An optional leading minus, then at least one digit; "" and "-" are not whole numbers.
bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Negative results are held at 0 before rounding, so a point can never take a negative coordinate.
std::int32_t Saturate(double value) { return core::RoundToInt32(std::max(value, 0.0)); }

}  // namespace

// A separator shows as "#" and its contour number, which is held in x; a point shows as "x,y".
std::string ElementText(const ContourPoint& p, std::string_view format) {
  if (engine::IsSeparator(p)) return "#" + engine::FormatContourNumber(p.x, format);
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string FirstHeadingText(std::string_view format) {
  return "#" + engine::FormatContourNumber(0, format);
}

// Reads the longest leading number and stops at the first character that cannot continue it.
// "12.5kg" gives 12.5, "1e" gives 1, and "abc" gives 0; d and D are taken as the exponent mark.
double ValOf(std::string_view text) {
  // Blanks anywhere are skipped, as the old Val did ("1 2" is 12).
  std::string number;
  bool digits = false, point = false, exponent = false;
  for (char c : text) {
    if (IsBlank(c)) continue;
    const bool sign = c == '+' || c == '-';
    // A sign is taken only as the first character or directly after the exponent mark, so "3-4"
    // reads as 3.
    if (sign && (number.empty() || (exponent && (number.back() == 'e')))) {
      number.push_back(c);
    } else if (c >= '0' && c <= '9') {
      number.push_back(c);
      digits = true;
    } else if (c == '.' && !point && !exponent) {
      number.push_back(c);
      point = true;
    } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && digits && !exponent) {
      number.push_back('e');
      exponent = true;
    } else {
      break;
    }
  }
  // A dangling exponent or sign ends the number before it.
  while (!number.empty() && (number.back() == 'e' || number.back() == '+' || number.back() == '-')) {
    number.pop_back();
  }
  // With no digit at all, as in "" or "-.", the value is 0.
  if (!digits) return 0;
  double value = 0;
  const char* begin = number.data();
  // from_chars takes no leading plus.
  if (*begin == '+') ++begin;
  const auto result = std::from_chars(begin, number.data() + number.size(), value);
  // Out-of-range text such as "1e400" becomes a signed infinity, which Coordinate then rejects.
  if (result.ec == std::errc::result_out_of_range) {
    return (number.front() == '-' ? -1 : 1) * std::numeric_limits<double>::infinity();
  }
  return value;
}

std::string NumberText(double value) {
  // Whole values below 1e15 print without a fraction, as "3" rather than "3.000000"; other values
  // take to_chars' shortest form.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<ContourPoint> ParseLabelEntry(std::string_view text) {
  // Only text already in canonical form is accepted: "3,4" passes, while "3, 4" or "03,4" fail. A
  // canonical entry whose numbers do not fit in 32 bits also gives no point.
  const Canonical c = Canonicalise(text);
  if (c.text != text) return std::nullopt;
  return c.point;
}

std::optional<ContourPoint> ParseNewPoint(std::string_view text) {
  // Empty or all-blank text gives no point; anything else is read leniently, signs and blanks
  // included.
  if (std::all_of(text.begin(), text.end(), IsBlank)) return std::nullopt;
  return Canonicalise(text).point;
}

// Looks forward from the element for the first point. When none follows, as with a trailing
// heading, it walks back to the last point and returns the first point of that contour. It returns
// 0 when there are no points at all.
std::int32_t FirstPointUnder(const ContourPoints& points, std::int32_t element) {
  const std::int32_t upper = engine::UpperBound(points);
  for (std::int32_t k = std::max(element, 0) + 1; k <= upper; ++k) {
    if (!engine::IsSeparator(points[At(k)])) return k;
  }
  // A heading with nothing under it: the contour before it.
  for (std::int32_t k = std::min(element, upper); k >= 1; --k) {
    if (!engine::IsSeparator(points[At(k)])) {
      std::int32_t first = 0;
      engine::GetContourRange(points, k, first);
      return first;
    }
  }
  return 0;
}

std::int32_t PointElementOf(const ContourPoints& points, std::int32_t element) {
  const std::int32_t upper = engine::UpperBound(points);
  // A point element stands for itself; a heading or an out-of-range index is turned into a point
  // by FirstPointUnder.
  if (element >= 1 && element <= upper && !engine::IsSeparator(points[At(element)])) return element;
  return FirstPointUnder(points, std::min(element, upper));
}

EditOutcome DeletePoint(ContourSet& contours, std::int32_t element) {
  ContourPoints& points = contours.points;
  EditOutcome out;
  const std::int32_t e = PointElementOf(points, element);
  out.selected = e;
  if (e == 0) return out;
  std::int32_t first = 0, last = 0;
  engine::GetContourRange(points, e, first, &last);
  // A contour of three or fewer points is left whole, and the caller is told to use Delete Contour
  // instead.
  if (last - first < 3) {
    out.message = kUseDeleteContour;
    return out;
  }
  points.erase(points.begin() + e);
  out.done = true;
  // The selection stays at the same index, held to the new upper bound.
  out.selected = std::min(e, engine::UpperBound(points));
  return out;
}

bool ChangePoint(ContourSet& contours, std::int32_t element, ContourPoint p) {
  ContourPoints& points = contours.points;
  if (element < 1 || element > engine::UpperBound(points) || engine::IsSeparator(points[At(element)]))
    return false;
  // A point equal to the current one returns false, so nothing is marked as changed.
  if (p.y < 0 || points[At(element)] == p) return false;
  points[At(element)] = p;
  return true;
}

std::int32_t InsertPointAfter(ContourSet& contours, std::int32_t element, ContourPoint p) {
  ContourPoints& points = contours.points;
  const std::int32_t e = PointElementOf(points, element);
  if (e == 0 || p.y < 0) return 0;
  points.insert(points.begin() + e + 1, p);
  return e + 1;
}

bool DeleteContour(ContourSet& contours, std::int32_t element, std::string_view format) {
  ContourPoints& points = contours.points;
  const std::int32_t e = PointElementOf(points, element);
  if (e == 0) return false;
  const std::int32_t n = engine::UpperBound(points);
  std::int32_t first = 0, last = 0;
  engine::GetContourRange(points, e, first, &last);
  // The heading before the contour holds its number in x, and the title at that index goes with
  // it.
  const std::int32_t number = points[At(first) - 1].x;
  if (number >= 0 && static_cast<std::size_t>(number) < contours.titles.size()) {
    contours.titles.erase(contours.titles.begin() + number);
  }
  // For [#0,a,b,c,#1,d,e,f], deleting contour 1 (first 5, last 7) moves first to 4 and leaves
  // [#0,a,b,c]. Deleting contour 0 (first 1, last 3) moves last to 4 and leaves [#0,d,e,f]. The
  // heading at index 0 is never removed.
  if (last >= n) {
    if (first > 1) --first;  // the separator before it goes
  } else {
    ++last;  // its own separator goes
  }
  points.erase(points.begin() + first, points.begin() + last + 1);
  // Separators left without a point head nothing: the document is empty.
  if (std::all_of(points.begin() + 1, points.end(),
                  [](const ContourPoint& p) { return engine::IsSeparator(p); })) {
    engine::ResetPoints(points);
  }
  engine::RenumberContours(points, contours.count);
  RenumberTitles(contours.titles, format);
  return true;
}

void ReverseContours(ContourSet& contours, std::string_view format) {
  ContourPoints& points = contours.points;
  // Index 0 stays in place. [#0,a,b,#1,c] becomes [#0,c,#1,b,a], so both the contours and their
  // points are reversed.
  if (points.size() > 1) std::reverse(points.begin() + 1, points.end());
  engine::RenumberContours(points, contours.count);
  std::reverse(contours.titles.begin(), contours.titles.end());
  RenumberTitles(contours.titles, format);
}

void RenumberTitles(std::vector<engine::ContourTitle>& titles, std::string_view format) {
  for (std::size_t k = 0; k < titles.size(); ++k) {
    // Only numeric titles are renumbered to their position; any other number text is kept as it
    // is.
    if (IsWholeNumber(titles[k].number)) {
      titles[k].number = engine::FormatContourNumber(static_cast<std::int32_t>(k), format);
    }
  }
}

bool SetBeginning(ContourSet& contours, std::int32_t element) {
  ContourPoints& points = contours.points;
  if (element < 1 || element > engine::UpperBound(points) || engine::IsSeparator(points[At(element)]))
    return false;
  std::int32_t first = 0;
  engine::GetContourRange(points, element, first);
  // A separator, or an element already first in its contour, changes nothing and returns false.
  if (first == element) return false;
  engine::RotateContour(points, element, true);
  return true;
}

void ShiftContours(ContourSet& contours, double dx, double dy) {
  ContourPoints& points = contours.points;
  for (std::size_t k = 1; k < points.size(); ++k) {
    ContourPoint& p = points[k];
    if (engine::IsSeparator(p)) continue;
    p.x = Saturate(static_cast<double>(p.x) + dx);
    p.y = Saturate(static_cast<double>(p.y) + dy);
  }
}

void ResizeContours(ContourSet& contours, double factor) {
  // The factor passes through float first, so it scales at single precision.
  const double f = static_cast<double>(static_cast<float>(factor));
  ContourPoints& points = contours.points;
  for (std::size_t k = 1; k < points.size(); ++k) {
    ContourPoint& p = points[k];
    if (engine::IsSeparator(p)) continue;
    // A point scaled below 0 would read as a separator.
    p.x = Saturate(f * p.x);
    p.y = Saturate(f * p.y);
  }
}

bool SetContourTitle(ContourSet& contours, std::int32_t index, std::string_view title) {
  if (index < 0 || static_cast<std::size_t>(index) >= contours.titles.size()) return false;
  engine::ContourTitle& t = contours.titles[At(index)];
  t.LetTitle(std::string(title));
  return true;
}

// An entry reads "number  title", split at the first double blank.
std::string TitlePart(std::string_view entry) { return common::StrAfter(entry, "  ", 0, true); }

std::string NumberPart(std::string_view entry) { return common::StrBefore(entry, "  "); }

MapContents CountMapContents(const ContourPoints& points) {
  MapContents counted;
  bool open = false;
  // A contour is a run of points between separators, so adjacent separators count no empty
  // contour.
  for (std::size_t k = 1; k < points.size(); ++k) {
    if (engine::IsSeparator(points[k])) {
      open = false;
      continue;
    }
    ++counted.points;
    if (!open) ++counted.contours;
    open = true;
  }
  return counted;
}

std::string StatisticsText(std::string_view progress1, std::int32_t points, std::int32_t contours) {
  // ("Done - x", 120, 3) gives "Done - 120 points (3 contours)."; with 0 contours no bracket is
  // added.
  std::string text = common::StrBefore(progress1, " - ");
  text += " - " + std::to_string(points) + " points";
  if (contours == 1) {
    text += " (1 contour)";
  } else if (contours > 1) {
    text += " (" + std::to_string(contours) + " contours)";
  }
  return text + ".";
}

}  // namespace morvane::app
