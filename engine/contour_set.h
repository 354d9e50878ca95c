#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/contour_points.h"

namespace morvane::engine {

// An attribute of a contour's area that the program does not write (title, target,
// id, ...), as a map gave it: the name as written, the value decoded; a bare name has
// no value.
struct KeptAttribute {
  std::string name;
  std::optional<std::string> value;

  friend bool operator==(const KeptAttribute&, const KeptAttribute&) = default;
};

// What a map gave a contour's area of its own, which the map keeps writing: a link that
// is not "#" and the contour's number ("kitchen.html"), and the attributes the program
// does not write. Held apart and only once there is any: a whole image gives a title
// to each of its many contours, and none of them these.
class OwnArea {
 public:
  OwnArea() = default;
  explicit OwnArea(std::string href, std::vector<KeptAttribute> attributes = {});
  OwnArea(const OwnArea& other);
  OwnArea& operator=(const OwnArea& other);
  OwnArea(OwnArea&&) noexcept = default;
  OwnArea& operator=(OwnArea&&) noexcept = default;
  ~OwnArea() = default;

  // The link, or "" for a contour whose link is "#" and its number.
  const std::string& Href() const;
  const std::vector<KeptAttribute>& Attributes() const;
  bool Empty() const { return parts_ == nullptr; }

  friend bool operator==(const OwnArea& a, const OwnArea& b) {
    return a.Href() == b.Href() && a.Attributes() == b.Attributes();
  }

 private:
  struct Parts {
    std::string href;
    std::vector<KeptAttribute> attributes;
  };
  std::unique_ptr<const Parts> parts_;  // null: nothing of its own
};

// A contour's title and whether it has one (a title may be ""). Held apart and only once
// there is any: the many contours of a whole image have none.
class TitleText {
 public:
  TitleText() = default;
  TitleText(std::string text, bool titled);
  TitleText(const TitleText& other);
  TitleText& operator=(const TitleText& other);
  TitleText(TitleText&&) noexcept = default;
  TitleText& operator=(TitleText&&) noexcept = default;
  ~TitleText() = default;

  const std::string& Text() const;
  bool Titled() const { return parts_ != nullptr && parts_->titled; }

  friend bool operator==(const TitleText& a, const TitleText& b) {
    return a.Text() == b.Text() && a.Titled() == b.Titled();
  }

 private:
  struct Parts {
    std::string text;
    bool titled = false;
  };
  std::unique_ptr<const Parts> parts_;  // null: no title, and none given
};

// One entry of the titles list: the contour's number as it is shown and, once the
// contour has one, its title; and what a map gave its area of its own (a link that is
// not its number, attributes), which the map keeps writing. Only the number is held in
// place, a whole image's titles list being as long as its contours are many.
struct ContourTitle {
  ContourTitle() = default;
  ContourTitle(std::string numberText, std::string titleText = {}, bool hasTitle = false,
               std::string ownHref = {}, std::vector<KeptAttribute> kept = {})
      : number(std::move(numberText)),
        own(std::move(ownHref), std::move(kept)),
        title_(std::move(titleText), hasTitle) {}

  std::string number;
  OwnArea own;  // its link is "#" and the number while own.Href() is empty

  // The title, "" when it has none.
  const std::string& Title() const { return title_.Text(); }
  // Whether the contour has a title, which may be "".
  bool Titled() const { return title_.Titled(); }
  // Gives the contour a title.
  void LetTitle(std::string text) { title_ = TitleText(std::move(text), true); }

  friend bool operator==(const ContourTitle&, const ContourTitle&) = default;

 private:
  TitleText title_;
};

// The titles list entry: "#" and the number (or the contour's own link), and, for a
// titled contour, two blanks and the title.
std::string TitleEntry(const ContourTitle& title);

// The title of a new contour: its number formatted, no title yet.
ContourTitle UntitledContour(std::int32_t number, std::string_view format);

// A key of a closed outline, the same for the same polygon whichever point it starts at
// and whichever way round it goes, and all but surely different for any other.
std::uint64_t OutlineKey(std::span<const ContourPoint> outline);

// How the contours of a whole-image run lie in one another, as the run traced them: a
// hole in the figure round it, a figure in the hole round it (or, with that hole left
// untraced, in the figure round the hole). A contour is known by its outline's key, so
// that what the run knew holds for it only while it keeps the outline the run gave it,
// whatever its number or place; a contour edited since, and every contour of a document
// read from a map, is known to no run.
struct TracedNesting {
  // The key of each contour of the run, in the run's order.
  std::vector<std::uint64_t> keys;
  // For each of them, the index of the contour it lies in, -1 for none.
  std::vector<std::int32_t> inside;

  friend bool operator==(const TracedNesting&, const TracedNesting&) = default;
};

// The contours of a document: the point array, the number the next contour gets, and
// the titles. The engine builds one in a buffer of its own; the document model takes
// it when the operation ends.
struct ContourSet {
  // All contours, element 0 unused.
  ContourPoints points = EmptyContourPoints();
  // The number the next new contour gets.
  std::int32_t count = 0;
  std::vector<ContourTitle> titles;
  // What the whole-image run that made the contours knew of their nesting; edits leave
  // it as it is, since it holds only for outlines left as they were.
  TracedNesting nesting;

  friend bool operator==(const ContourSet&, const ContourSet&) = default;
};

// Takes out the contours that hold no point (a separator at the start, after another
// one, or at the end) with their titles; the contours kept are numbered 0, 1, ... in
// array order, their titles' numbers formatted anew, and count is the number kept.
void DropEmptyContours(ContourSet& contours, std::string_view format);

// A contour number formatted with a pattern of n "0"s: at least n digits, the sign
// first (-5 with "00" is "-05"); an empty pattern gives the plain number.
std::string FormatContourNumber(std::int32_t number, std::string_view format);

// The titles list entry of an untitled contour: "#" and the number formatted.
std::string UntitledEntry(std::int32_t number, std::string_view format);

}  // namespace morvane::engine
