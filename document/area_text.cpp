/*
 * Builds the area text of a map from a contour point array. FormatOutputText walks the points
 * once, writing each contour's vertices as a line as they come and inserting the template head in
 * front of them when the contour closes, since the centroid needs every vertex. Titles come
 * through a TitleOf callback, such as the one TitlesFrom builds, and SplitCrLf cuts the result
 * back into lines.
 */
#include "document/area_text.h"

#include <vector>

namespace morvane::document {
namespace {

// Replaces every needle in text from position from on; what is put in is not searched
// again.
void ReplaceAll(std::string& text, std::string_view needle, std::string_view with,
                std::size_t from = 0) {
  // The next search starts just past the inserted text, so replacing "%3" with text that itself
  // holds "%3" ends after one pass instead of looping.
  for (std::size_t at = text.find(needle, from); at != std::string::npos;
       at = text.find(needle, at + with.size())) {
    text.replace(at, needle.size(), with);
  }
}

}  // namespace

TitleOf TitlesFrom(const std::vector<engine::ContourTitle>& titles,
                   std::function<std::string(std::string_view)> transform) {
  // The titles are captured by reference and transform by value; any number below 0 or past the
  // last entry gives "".
  return [&titles, transform](std::int32_t number) {
    if (number < 0 || static_cast<std::size_t>(number) >= titles.size()) return std::string();
    const std::string& title = titles[static_cast<std::size_t>(number)].Title();
    return transform ? transform(title) : title;
  };
}

std::string FormatOutputText(const engine::ContourPoints& points, std::string_view numberFormat,
                             const TitleOf& titleOf, std::string_view templ, std::string_view tail) {
  std::string text;
  std::int32_t number = 0;
  std::int64_t vertices = 0, sumX = 0, sumY = 0;
  // The open contour's line begins at lineStart with its vertices; the template's text
  // goes in front of them when the contour closes, once its centroid is known. Only
  // the template's "%3" are the centroid: a title is put in as it stands.
  std::size_t lineStart = 0;
  std::vector<std::string> templateParts;  // the template split at its "%2", "%1" filled in
  std::string title;

  auto close = [&] {
    if (vertices == 0) return;
    // Integer division truncates towards zero: x values -3 and -4 sum to -7, and over 2 vertices
    // give -3.
    const auto meanX = static_cast<std::int32_t>(sumX / vertices);
    const auto meanY = static_cast<std::int32_t>(sumY / vertices);
    const std::string centroid = engine::FormatContourNumber(meanX, numberFormat) + "," +
                                 engine::FormatContourNumber(meanY, numberFormat);
    std::string head;
    // The title goes between the parts, at every "%2", and is never searched for "%3". For example
    // "<%2 at %3>" splits into "<" and " at %3>", giving "<" + title + " at 12,5>".
    for (std::size_t k = 0; k < templateParts.size(); ++k) {
      if (k > 0) head += title;
      ReplaceAll(templateParts[k], "%3", centroid);
      head += templateParts[k];
    }
    text.insert(lineStart, head);
    text += tail;
    vertices = 0;
  };

  const std::int32_t upper = engine::UpperBound(points);
  // Reads indices 1 through UpperBound inclusive.
  for (std::int32_t i = 1; i <= upper; ++i) {
    const engine::ContourPoint& p = points[static_cast<std::size_t>(i)];
    if (engine::IsSeparator(p)) {
      number = p.x;
      // Repeated separators are harmless because close() does nothing without vertices; the
      // close() after the loop ends the last contour.
      if (i < upper) close();
      continue;
    }
    if (vertices > 0) {
      text += ',';
      text += std::to_string(p.x);
      text += ',';
      text += std::to_string(p.y);
    } else {
      if (!text.empty()) text += "\r\n";
      lineStart = text.size();
      sumX = sumY = 0;
      std::string head(templ);
      // "%1" is filled before the split at "%2", so the number appears in every part it occurs in.
      ReplaceAll(head, "%1", engine::FormatContourNumber(number, numberFormat));
      templateParts.clear();
      for (std::size_t from = 0;;) {
        const std::size_t at = head.find("%2", from);
        templateParts.push_back(
            head.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 2;
      }
      // The callback is asked only when the template holds a "%2".
      title = templateParts.size() > 1 && titleOf ? titleOf(number) : std::string();
      text += std::to_string(p.x);
      text += ',';
      text += std::to_string(p.y);
    }
    ++vertices;
    sumX += p.x;
    sumY += p.y;
  }
  close();
  return text;
}

std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  // A trailing CR LF yields a final empty line: "a\r\n" gives "a" and "".
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", start)) {
    lines.emplace_back(text.substr(start, at - start));
    start = at + 2;
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace morvane::document
