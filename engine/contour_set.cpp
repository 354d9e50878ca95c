/*
 * Builds the pieces of a contour set that lie around the point array. OwnArea and TitleText keep
 * their parts behind a pointer that stays null while there is nothing to hold, and they copy by
 * rebuilding through their public constructors. Titles get their numbers formatted and become list
 * entries. DropEmptyContours compacts the points and titles together in place, and OutlineKey
 * hashes an outline so that neither its start nor its direction changes the key.
 */
#include "engine/contour_set.h"

#include <cstdlib>

namespace morvane::engine {

// Both parts empty leaves parts_ null, so Empty() holds and nothing is allocated.
OwnArea::OwnArea(std::string href, std::vector<KeptAttribute> attributes)
    : parts_(href.empty() && attributes.empty()
                 ? nullptr
                 : std::make_unique<const Parts>(Parts{std::move(href), std::move(attributes)})) {}

// Copying goes through the constructor, so a copy of an empty area stays null.
OwnArea::OwnArea(const OwnArea& other) : OwnArea(other.Href(), other.Attributes()) {}

OwnArea& OwnArea::operator=(const OwnArea& other) {
  // The copy is built first and then moved in.
  if (this != &other) *this = OwnArea(other);
  return *this;
}

const std::string& OwnArea::Href() const {
  // A static empty string lets Href return a reference even with no parts.
  static const std::string kNone;
  return parts_ != nullptr ? parts_->href : kNone;
}

const std::vector<KeptAttribute>& OwnArea::Attributes() const {
  static const std::vector<KeptAttribute> kNone;
  return parts_ != nullptr ? parts_->attributes : kNone;
}

TitleText::TitleText(std::string text, bool titled)
    : parts_(text.empty() && !titled ? nullptr
                                     : std::make_unique<const Parts>(Parts{std::move(text), titled})) {}

TitleText::TitleText(const TitleText& other) : TitleText(other.Text(), other.Titled()) {}

TitleText& TitleText::operator=(const TitleText& other) {
  if (this != &other) *this = TitleText(other);
  return *this;
}

const std::string& TitleText::Text() const {
  static const std::string kNone;
  return parts_ != nullptr ? parts_->text : kNone;
}

std::string TitleEntry(const ContourTitle& title) {
  // Example: number "07", no link, titled "Door" gives "#07  Door".
  std::string entry = title.own.Href().empty() ? "#" + title.number : title.own.Href();
  if (title.Titled()) {
    entry += "  ";
    entry += title.Title();
  }
  return entry;
}

ContourTitle UntitledContour(std::int32_t number, std::string_view format) {
  return ContourTitle{FormatContourNumber(number, format), {}, false};
}

std::string FormatContourNumber(std::int32_t number, std::string_view format) {
  // Taking the magnitude as long long keeps INT32_MIN's absolute value in range.
  const std::string digits = std::to_string(std::llabs(static_cast<long long>(number)));
  std::string text;
  if (number < 0) {
    text.push_back('-');
  }
  // Only digits are padded, not the sign: -5 with "00" gives digits "5", then "-", one "0", "5".
  if (digits.size() < format.size()) {
    text.append(format.size() - digits.size(), '0');
  }
  text.append(digits);
  return text;
}

void DropEmptyContours(ContourSet& contours, std::string_view format) {
  ContourPoints& points = contours.points;
  std::vector<ContourTitle>& titles = contours.titles;
  // Contour k runs up to the k-th separator; its title is titles[k]. Points and titles
  // move down in place: a whole image's set is large, and a second copy of it would
  // double the run's peak.
  std::size_t kept = 1;
  std::int32_t contour = 0;
  std::int32_t keptContours = 0;
  bool open = false;  // a point of the current contour was kept
  // Since to never exceeds from, moving a title down never overwrites one not yet read. A kept
  // contour without a title gets an untitled one.
  const auto close = [&] {
    if (!open) return;
    const auto from = static_cast<std::size_t>(contour);
    const auto to = static_cast<std::size_t>(keptContours);
    if (from < titles.size()) {
      if (to != from) titles[to] = std::move(titles[from]);
      titles[to].number = FormatContourNumber(keptContours, format);
    } else if (to < titles.size()) {
      titles[to] = UntitledContour(keptContours, format);
    } else {
      titles.push_back(UntitledContour(keptContours, format));
    }
    ++keptContours;
    open = false;
  };
  for (std::size_t k = 1; k < points.size(); ++k) {
    if (IsSeparator(points[k])) {
      close();
      ++contour;
      continue;
    }
    // The first kept contour follows element 0 directly; each later one gets a fresh separator.
    // kept never passes k, so no unread point is overwritten. Example: [0, A, sep, sep, B] becomes
    // [0, A, Separator(1), B].
    if (!open && keptContours > 0) points[kept++] = Separator(keptContours);
    points[kept++] = points[k];
    open = true;
  }
  close();
  points.resize(kept);
  contours.count = keptContours;
  titles.erase(titles.begin() + keptContours, titles.end());
}

std::uint64_t OutlineKey(std::span<const ContourPoint> outline) {
  const auto mix = [](std::uint64_t v) {
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
  };
  const auto bits = [](const ContourPoint& p) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
           static_cast<std::uint32_t>(p.y);
  };
  // A sum over the edges, each taken without its direction: neither where the outline
  // starts nor which way it goes changes it.
  std::uint64_t key = mix(outline.size());
  // The last edge wraps to the first point. Addition is order-free and wraps on overflow, so start
  // and direction do not matter. An empty outline keys as mix(0).
  for (std::size_t k = 0; k < outline.size(); ++k) {
    const std::uint64_t a = bits(outline[k]);
    const std::uint64_t b = bits(outline[(k + 1) % outline.size()]);
    key += mix(mix(a < b ? a : b) ^ (a < b ? b : a));
  }
  return key;
}

std::string UntitledEntry(std::int32_t number, std::string_view format) {
  return TitleEntry(UntitledContour(number, format));
}

}  // namespace morvane::engine
