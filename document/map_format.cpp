#include "document/map_format.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>
#include <span>

#include "common/file_helpers.h"
#include "common/text_helpers.h"
#include "document/area_order.h"
#include "document/area_text.h"
#include "platform/core/text_codec.h"

namespace morvane::document {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = core::AsciiLower(c);
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Decodes one UTF-8 character at at; an invalid sequence takes one byte and gives U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  int length = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++at;
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
  } else {
    ++at;
    return kReplacement;
  }
  if (at + static_cast<std::size_t>(length) > s.size()) {
    ++at;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += static_cast<std::size_t>(length);
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlphanumeric(char c) { return IsAsciiAlpha(c) || (c >= '0' && c <= '9'); }

// The character of a named reference the reader knows, its name without the ";".
std::optional<char> NamedCharacter(std::string_view name) {
  if (name.size() < 2 || name.size() > 4) return std::nullopt;
  if (name == "amp" || name == "AMP") return '&';
  if (name == "lt" || name == "LT") return '<';
  if (name == "gt" || name == "GT") return '>';
  if (name == "quot" || name == "QUOT") return '"';
  return std::nullopt;
}

// The length of the name of a reference at at that a browser decodes in an attribute
// value without its ";": one of the names above (no other it knows is one of the
// legacy names that may go without), not followed by ";", "=" or a letter or digit,
// which would make it a longer name or part of a URL's query. 0 for none.
std::size_t SemicolonlessName(std::string_view text, std::size_t at) {
  std::size_t length = 0;
  while (length < 4 && at + length < text.size() && IsAsciiAlpha(text[at + length])) ++length;
  while (length >= 2 && !NamedCharacter(text.substr(at, length))) --length;
  if (length < 2) return 0;
  const std::size_t next = at + length;
  if (next < text.size() && (text[next] == ';' || text[next] == '=' || IsAsciiAlphanumeric(text[next])))
    return 0;
  return length;
}

}  // namespace

std::string EscapeHtml(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, at);
    const bool plain =
        cp >= 0x20 && cp < 0x7F && cp != '&' && cp != '<' && cp != '>' && cp != '\'' && cp != '"';
    if (plain) {
      out += static_cast<char>(cp);
    } else {
      out += "&#";
      out += std::to_string(static_cast<std::uint32_t>(cp));
      out += ';';
    }
  }
  return out;
}

std::string DecodeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\0') {  // as a browser reads it
      AppendUtf8(out, kReplacement);
      ++at;
      continue;
    }
    if (c != '&') {
      out += c;
      ++at;
      continue;
    }
    // A reference is short: looking further for its ";" would make a text of many
    // "&" take quadratic time.
    const std::size_t within = text.substr(at + 1, 32).find(';');
    const std::size_t semi = within == std::string_view::npos ? within : at + 1 + within;
    bool decoded = false;
    if (semi != std::string_view::npos) {
      const std::string_view body = text.substr(at + 1, semi - at - 1);
      decoded = true;
      if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (digits.empty() || ec == std::errc::invalid_argument ||
            end != digits.data() + digits.size()) {
          decoded = false;
        } else {
          const bool valid = ec == std::errc() && value != 0 && value <= 0x10FFFF &&
                             !(value >= 0xD800 && value <= 0xDFFF);
          AppendUtf8(out, valid ? static_cast<char32_t>(value) : kReplacement);
        }
      } else if (const std::optional<char> named = NamedCharacter(body)) {
        out += *named;
      } else if (body == "apos") {
        out += '\'';
      } else {
        decoded = false;
      }
    }
    if (decoded) {
      at = semi + 1;
    } else if (const std::size_t length = SemicolonlessName(text, at + 1); length != 0) {
      out += *NamedCharacter(text.substr(at + 1, length));
      at += 1 + length;
    } else {
      out += c;
      ++at;
    }
  }
  return out;
}

namespace {

// Walks the attributes of a tag from p, the first byte after its name, as a browser's
// tokenizer does, and hands each to visit(name, raw value or nothing for a bare name)
// until visit answers true. A name runs to a blank, "/", ">" or "=", but its first
// character may be "=": "a='1' =onclick='x'" has an attribute named "=onclick". Answers
// where the walk stopped: at the ">" that ends the tag (one inside a quoted value does
// not), at the attribute visit took, or npos when the tag never ends.
template <typename Visit>
std::size_t WalkAttributes(std::string_view text, std::size_t p, Visit visit) {
  const std::size_t n = text.size();
  while (p < n) {
    // A "/" between attributes separates them as a blank does.
    while (p < n && (IsSpace(text[p]) || text[p] == '/')) ++p;
    if (p >= n) break;
    if (text[p] == '>') return p;
    const std::size_t nameStart = p++;
    while (p < n && !IsSpace(text[p]) && text[p] != '>' && text[p] != '=' && text[p] != '/') ++p;
    const std::string_view name = text.substr(nameStart, p - nameStart);
    std::optional<std::string_view> value;
    std::size_t q = p;
    while (q < n && IsSpace(text[q])) ++q;
    if (q < n && text[q] == '=') {
      ++q;
      while (q < n && IsSpace(text[q])) ++q;
      if (q < n && (text[q] == '\'' || text[q] == '"')) {
        const std::size_t close = text.find(text[q], q + 1);
        const std::size_t valueEnd = close == std::string_view::npos ? n : close;
        value = text.substr(q + 1, valueEnd - q - 1);
        p = close == std::string_view::npos ? n : close + 1;
      } else {
        const std::size_t valueStart = q;
        while (q < n && !IsSpace(text[q]) && text[q] != '>') ++q;
        value = text.substr(valueStart, q - valueStart);
        p = q;
      }
    }
    if (visit(name, value)) return nameStart;
  }
  return std::string_view::npos;
}

// The elements whose content a browser reads as text up to their end tag, not as tags.
bool IsTextElement(std::string_view name) {
  for (const std::string_view element : {"script", "style", "textarea", "title", "xmp", "iframe",
                                         "noembed", "noframes", "noscript", "plaintext"}) {
    if (name == element) return true;
  }
  return false;
}

// Whether the (lower-case) name, in any case, stands at p and ends there: a blank, "/"
// or ">" follows.
bool NameEndsAt(std::string_view text, std::size_t p, std::string_view name) {
  const std::size_t end = p + name.size();
  if (end >= text.size()) return false;
  if (!core::EqualsIgnoreAsciiCase(text.substr(p, name.size()), name)) return false;
  return IsSpace(text[end]) || text[end] == '/' || text[end] == '>';
}

// Whether the end tag of the (lower-case) element stands at p.
bool IsEndTagOf(std::string_view text, std::size_t p, std::string_view name) {
  return text.substr(p, 2) == "</" && NameEndsAt(text, p + 2, name);
}

// Where a script's text from p ends: at its end tag, which a browser does not see
// within "<!--" while "<script" has opened an inner script there that "</script" has
// not yet closed; "-->" ends that. npos when it never ends.
std::size_t ScriptTextEnd(std::string_view text, std::size_t p) {
  enum class State { kPlain, kEscaped, kDoubleEscaped };
  State state = State::kPlain;
  int dashes = 0;  // of "-->", in the escaped states
  const std::size_t n = text.size();
  while (p < n) {
    if (state == State::kPlain) {
      p = text.find('<', p);
      if (p == std::string_view::npos) return p;
      if (IsEndTagOf(text, p, "script")) return p;
      if (text.substr(p, 4) == "<!--") {
        state = State::kEscaped;
        dashes = 2;
        p += 4;
      } else {
        ++p;
      }
      continue;
    }
    const char c = text[p];
    if (c == '-') {
      dashes = std::min(dashes + 1, 2);
    } else if (c == '>' && dashes == 2) {
      state = State::kPlain;
    } else {
      dashes = 0;
    }
    if (c == '<' && state == State::kEscaped) {
      if (IsEndTagOf(text, p, "script")) return p;
      if (NameEndsAt(text, p + 1, "script")) state = State::kDoubleEscaped;
    } else if (c == '<' && state == State::kDoubleEscaped) {
      if (IsEndTagOf(text, p, "script")) state = State::kEscaped;
    }
    ++p;
  }
  return std::string_view::npos;
}

// Where the text of the element from p ends: at its end tag; npos when it never ends.
std::size_t TextEnd(std::string_view text, std::size_t p, std::string_view element) {
  if (element == "plaintext") return std::string_view::npos;
  if (element == "script") return ScriptTextEnd(text, p);
  for (p = text.find("</", p); p != std::string_view::npos; p = text.find("</", p + 1)) {
    if (IsEndTagOf(text, p, element)) return p;
  }
  return p;
}

// Where a comment whose "<!--" ends at p ends, past its close; npos when it never does.
std::size_t CommentEnd(std::string_view text, std::size_t p) {
  if (text.substr(p, 1) == ">") return p + 1;
  if (text.substr(p, 2) == "->") return p + 2;
  // The first "--" before ">" or "!>": looking for each of "-->" and "--!>" through the
  // rest of the page would make a page of many comments take quadratic time.
  for (std::size_t d = text.find("--", p); d != std::string_view::npos; d = text.find("--", d + 1)) {
    if (text.substr(d + 2, 1) == ">") return d + 3;
    if (text.substr(d + 2, 2) == "!>") return d + 4;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<std::string> HtmlTag::Attribute(std::string_view lowerName) const {
  std::optional<std::string> found;
  WalkAttributes(text_, attributes_,
                 [&](std::string_view attribute, std::optional<std::string_view> value) {
                   if (!core::EqualsIgnoreAsciiCase(attribute, lowerName)) return false;
                   found = DecodeHtml(value.value_or(std::string_view()));
                   return true;
                 });
  return found;
}

std::vector<engine::KeptAttribute> HtmlTag::Attributes() const {
  std::vector<engine::KeptAttribute> all;
  WalkAttributes(
      text_, attributes_, [&](std::string_view attribute, std::optional<std::string_view> value) {
        all.push_back({std::string(attribute),
                       value ? std::optional<std::string>(DecodeHtml(*value)) : std::nullopt});
        return false;
      });
  return all;
}

bool TagReader::Next(HtmlTag& tag) {
  const std::string_view text = text_;
  const std::size_t n = text.size();
  constexpr std::size_t npos = std::string_view::npos;
  if (!textOf_.empty()) {
    at_ = TextEnd(text, at_, textOf_);
    textOf_.clear();
  }
  while (at_ < n) {
    at_ = text.find('<', at_);
    if (at_ == npos || at_ + 1 >= n) break;
    const char next = text[at_ + 1];
    // A comment, or what a browser takes for one: "<!", "<?" and "</" before no letter,
    // to the next ">" ("</>" is nothing at all, which comes to the same).
    std::size_t skipTo = npos;
    bool comment = true;
    if (text.substr(at_, 4) == "<!--") {
      skipTo = CommentEnd(text, at_ + 4);
    } else if (next == '!' || next == '?' ||
               (next == '/' && at_ + 2 < n && !IsAsciiAlpha(text[at_ + 2]))) {
      const std::size_t close = text.find('>', at_ + 2);
      skipTo = close == npos ? npos : close + 1;
    } else {
      comment = false;
    }
    if (comment) {
      at_ = skipTo;
      continue;
    }
    std::size_t p = at_ + 1;
    const bool closing = text[p] == '/';
    if (closing) ++p;
    if (p >= n || !IsAsciiAlpha(text[p])) {
      ++at_;
      continue;
    }
    const std::size_t nameStart = p;
    while (p < n && !IsSpace(text[p]) && text[p] != '>' && text[p] != '/') ++p;
    const std::size_t close =
        WalkAttributes(text, p, [](std::string_view, std::optional<std::string_view>) { return false; });
    if (close == npos) break;
    tag.name = (closing ? "/" : "") + Lower(text.substr(nameStart, p - nameStart));
    tag.begin = at_;
    tag.end = close + 1;
    tag.text_ = text;
    tag.attributes_ = p;
    at_ = tag.end;
    if (!closing && IsTextElement(tag.name)) textOf_ = tag.name;
    return true;
  }
  at_ = n;
  return false;
}

std::string OldMapHeaderLine(std::string_view src, std::string_view name) {
  const std::string n(name);
  return "<html><body><img src='" + std::string(src) + "' border=0 usemap='#" + n + "'><map name='" + n +
         "'>";
}

std::string MapHeaderLine(std::string_view src, std::string_view name) {
  return OldMapHeaderLine(EscapeHtml(src), EscapeHtml(name));
}

bool IsOwnMap(std::string_view file, std::string_view headerLine) {
  const std::string trimmed = common::TrimTrailingCrLf(file);
  const std::string_view existing = trimmed;
  if (existing.empty()) return true;
  const std::string header = std::string(headerLine) + "\r\n";
  if (existing.size() < header.size() ||
      !core::EqualsIgnoreAsciiCase(existing.substr(0, header.size()), header)) {
    return false;
  }
  for (std::string_view footer : {kMapFooter, kOldMapFooter}) {
    const std::string tail = "\r\n" + std::string(footer);
    if (existing.size() >= tail.size() &&
        core::EqualsIgnoreAsciiCase(existing.substr(existing.size() - tail.size()), tail)) {
      return true;
    }
  }
  return false;
}

std::optional<std::int32_t> HrefNumber(std::string_view href) {
  if (href.size() < 2 || href.size() > 10 || href.front() != '#') return std::nullopt;
  std::int32_t number = 0;
  for (const char c : href.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::optional<std::vector<engine::ContourPoint>> ParseCoords(std::string_view coords) {
  std::vector<std::int32_t> numbers;
  std::size_t start = 0;
  // x may be negative (a shift moves points left of the image); y may not, since a
  // point whose y is negative reads as a separator.
  while (true) {
    const std::size_t comma = coords.find(',', start);
    std::string_view item =
        coords.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!item.empty() && IsSpace(item.front())) item.remove_prefix(1);
    while (!item.empty() && IsSpace(item.back())) item.remove_suffix(1);
    if (!item.empty() && item.front() == '+') item.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    const bool isY = numbers.size() % 2 == 1;
    if (item.empty() || ec != std::errc() || end != item.data() + item.size() ||
        value < (isY ? 0 : std::numeric_limits<std::int32_t>::min()) ||
        value > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    numbers.push_back(static_cast<std::int32_t>(value));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (numbers.empty() || numbers.size() % 2 != 0) return std::nullopt;
  std::vector<engine::ContourPoint> points;
  points.reserve(numbers.size() / 2);
  for (std::size_t i = 0; i < numbers.size(); i += 2) points.push_back({numbers[i], numbers[i + 1]});
  return points;
}

namespace {

// The attributes an area line writes; any other is the area's own.
bool IsWrittenAttribute(std::string_view name) {
  for (const std::string_view written :
       {std::string_view("href"), std::string_view("alt"), std::string_view("shape"),
        std::string_view("coords"), std::string_view("centroid"), kContourNumberAttribute}) {
    if (core::EqualsIgnoreAsciiCase(name, written)) return true;
  }
  return false;
}

// The attributes of an area the program does not write, the first of each name, as a
// browser takes them.
std::vector<engine::KeptAttribute> KeptAttributesOf(const HtmlTag& tag) {
  std::vector<engine::KeptAttribute> kept;
  std::vector<std::string> seen;
  for (engine::KeptAttribute& attribute : tag.Attributes()) {
    const std::string lower = Lower(attribute.name);
    if (std::find(seen.begin(), seen.end(), lower) != seen.end()) continue;
    seen.push_back(lower);
    if (!IsWrittenAttribute(lower)) kept.push_back(std::move(attribute));
  }
  return kept;
}

bool IsPolygonShape(std::string_view shape) {
  const std::string lower = Lower(shape);
  return lower == "polygon" || lower == "poly";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

MapContent ReadMapText(std::string_view text, const std::optional<std::string>& requiredSrc,
                       std::string_view srcFolder) {
  MapContent content;
  HtmlTag tag;
  bool found = false;
  for (TagReader tags(text); !found && tags.Next(tag);) {
    if (tag.name != "img") continue;
    if (!requiredSrc) {
      found = true;
      continue;
    }
    const std::optional<std::string> src = tag.Attribute("src");
    found = src && SrcNamesPath(*src, *requiredSrc, srcFolder);
  }
  if (!found) return content;
  content.hasImage = true;
  content.usemap = tag.Attribute("usemap").value_or(std::string());
  content.src = tag.Attribute("src").value_or(std::string());
  if (content.usemap.empty()) return content;
  const std::string_view name = std::string_view(content.usemap).substr(1);

  // The map may stand anywhere in the page, before the img tag too.
  TagReader tags(text);
  found = false;
  while (!found && tags.Next(tag)) {
    if (tag.name != "map") continue;
    const std::optional<std::string> mapName = tag.Attribute("name");
    found = mapName && core::EqualsIgnoreAsciiCase(*mapName, name);
  }
  if (!found) return content;
  bool anyArea = false;
  while (tags.Next(tag) && tag.name != "/map") {
    if (tag.name != "area") continue;
    anyArea = true;
    std::optional<std::string> href = tag.Attribute("href");
    if (href && !content.firstHref) content.firstHref = href;
    if (href && !content.firstNumberHref && HrefNumber(*href)) content.firstNumberHref = href;
    const std::optional<std::string> shape = tag.Attribute("shape");
    std::optional<std::vector<engine::ContourPoint>> points;
    if (shape && IsPolygonShape(*shape)) {
      const std::optional<std::string> coords = tag.Attribute("coords");
      if (coords && !coords->empty()) points = ParseCoords(*coords);
    }
    if (!points) {
      content.keptAreas.emplace_back(tag.Text());
      continue;
    }
    MapArea area{href.value_or(std::string()),
                 tag.Attribute("alt").value_or(std::string()),
                 std::move(*points),
                 {},
                 KeptAttributesOf(tag)};
    if (const std::optional<std::string> number = tag.Attribute(kContourNumberAttribute)) {
      area.ownNumber = HrefNumber("#" + *number);
    }
    content.polygons.push_back(std::move(area));
  }
  content.hasMapBlock = anyArea;
  return content;
}

bool HoldsUsersWork(const MapContent& map) {
  if (!map.keptAreas.empty()) return true;
  return std::any_of(map.polygons.begin(), map.polygons.end(), [](const MapArea& area) {
    return !area.alt.empty() || !area.kept.empty() || (!area.href.empty() && !HrefNumber(area.href));
  });
}

std::vector<std::size_t> ReadingOrder(const std::vector<std::optional<std::int32_t>>& numbers) {
  std::vector<std::int64_t> held;
  for (const std::optional<std::int32_t>& number : numbers) {
    if (number) held.push_back(*number);
  }
  std::sort(held.begin(), held.end());
  std::vector<std::int64_t> keys(numbers.size());
  std::int64_t free = 0;
  std::size_t next = 0;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (numbers[k]) {
      keys[k] = *numbers[k];
      continue;
    }
    for (; next < held.size() && held[next] <= free; ++next) {
      if (held[next] == free) ++free;
    }
    keys[k] = free++;
  }
  std::vector<std::size_t> order(numbers.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  return order;
}

namespace {

// An attribute's name as it was read: a name takes no character reference, so it stays
// UTF-8 (bytes that are none become U+FFFD, so that the map stays UTF-8 throughout).
void AppendName(std::string& out, std::string_view name) {
  for (std::size_t at = 0; at < name.size();) AppendUtf8(out, NextCodePoint(name, at));
}

// The characters of a tag outside its attributes' names: ASCII as it stands but for
// controls other than blanks, the rest as character references.
void AppendAscii(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t cp = NextCodePoint(text, at);
    if (cp < 0x7F && (cp >= 0x20 || IsSpace(static_cast<char>(cp)))) {
      out += static_cast<char>(cp);
    } else {
      out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ';';
    }
  }
}

}  // namespace

std::string KeptAttributesText(const std::vector<engine::KeptAttribute>& attributes) {
  std::string text;
  bool bare = false;
  for (const engine::KeptAttribute& attribute : attributes) {
    // After a bare name a blank and "=" would give that name a value: a "/" parts them
    // as the map read them.
    text += bare && attribute.name.starts_with('=') ? " /" : " ";
    AppendName(text, attribute.name);
    if (attribute.value) text += "='" + EscapeHtml(*attribute.value) + "'";
    bare = !attribute.value;
  }
  return text;
}

std::string AsciiTag(std::string_view tag) {
  std::string out;
  out.reserve(tag.size());
  std::size_t at = 0;
  if (tag.starts_with('<')) {
    std::size_t p = 1;
    while (p < tag.size() && !IsSpace(tag[p]) && tag[p] != '>' && tag[p] != '/') ++p;
    WalkAttributes(tag, p, [&](std::string_view name, std::optional<std::string_view>) {
      const auto nameStart = static_cast<std::size_t>(name.data() - tag.data());
      AppendAscii(out, tag.substr(at, nameStart - at));
      AppendName(out, name);
      at = nameStart + name.size();
      return false;
    });
  }
  AppendAscii(out, tag.substr(at));
  return out;
}

// ---- Writing the map --------------------------------------------------------------

namespace {

// Puts a contour's own link and attributes into its area line: the link in place of
// "#" and the number, which goes into kContourNumberAttribute when withNumber; the
// attributes before the shape.
void AddOwnParts(std::string& line, const engine::OwnArea& own, std::int32_t number,
                 const std::string& format, bool withNumber) {
  if (own.Empty()) return;
  if (!own.Attributes().empty()) {
    const std::size_t shape = line.find(" shape='polygon'");
    if (shape != std::string::npos) line.insert(shape, KeptAttributesText(own.Attributes()));
  }
  if (!own.Href().empty()) {
    const std::string numberText = engine::FormatContourNumber(number, format);
    const std::string numbered = "<area href='#" + numberText + "'";
    std::string linked = "<area href='" + EscapeHtml(own.Href()) + "'";
    if (withNumber) linked += " " + std::string(kContourNumberAttribute) + "='" + numberText + "'";
    if (line.starts_with(numbered)) line.replace(0, numbered.size(), linked);
  }
}

}  // namespace

std::vector<std::string> MapAreaLines(const engine::ContourPoints& points, const std::string& format,
                                      const std::vector<engine::ContourTitle>& titles,
                                      const engine::TracedNesting& nesting, std::string_view templ) {
  // The contours as the area text finds them: a separator gives the number of the
  // points after it, and a separator without points after it makes no contour.
  struct Contour {
    std::int32_t number;
    std::size_t first, end;
  };
  std::vector<Contour> contours;
  std::int32_t number = 0;
  for (std::size_t k = 1; k < points.size();) {
    if (engine::IsSeparator(points[k])) {
      number = points[k++].x;
      continue;
    }
    const std::size_t first = k;
    while (k < points.size() && !engine::IsSeparator(points[k])) ++k;
    contours.push_back({number, first, k});
  }
  std::vector<std::span<const engine::ContourPoint>> outlines;
  outlines.reserve(contours.size());
  for (const Contour& c : contours) outlines.emplace_back(points.data() + c.first, c.end - c.first);

  const std::vector<std::size_t> order = InnermostFirst(outlines, nesting);
  const auto ownHref = [&](const Contour& c) -> const std::string& {
    static const std::string kNone;
    const bool listed = c.number >= 0 && static_cast<std::size_t>(c.number) < titles.size();
    return listed ? titles[static_cast<std::size_t>(c.number)].own.Href() : kNone;
  };
  // Areas with links of their own carry their numbers only where the reader would not
  // find the document's order without them.
  std::vector<std::optional<std::int32_t>> numbersRead;
  numbersRead.reserve(order.size());
  for (const std::size_t k : order) {
    numbersRead.push_back(ownHref(contours[k]).empty() ? std::optional(contours[k].number)
                                                       : std::nullopt);
  }
  const std::vector<std::size_t> readBack = ReadingOrder(numbersRead);
  bool withNumbers = false;
  for (std::size_t at = 0; at < readBack.size() && !withNumbers; ++at)
    withNumbers = order[readBack[at]] != at;

  const TitleOf titleOf = TitlesFrom(titles, [](std::string_view title) { return EscapeHtml(title); });
  std::vector<std::string> lines;
  lines.reserve(contours.size());
  engine::ContourPoints one = engine::EmptyContourPoints();
  for (const std::size_t k : order) {
    const Contour& c = contours[k];
    one.resize(1);
    one.push_back(engine::Separator(c.number));
    one.insert(one.end(), points.begin() + static_cast<std::ptrdiff_t>(c.first),
               points.begin() + static_cast<std::ptrdiff_t>(c.end));
    std::string line = document::FormatOutputText(one, format, titleOf, templ, kAreaTail);
    const bool listed = c.number >= 0 && static_cast<std::size_t>(c.number) < titles.size();
    if (listed)
      AddOwnParts(line, titles[static_cast<std::size_t>(c.number)].own, c.number, format, withNumbers);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string BuildMapText(std::string_view src, std::string_view name,
                         const std::vector<std::string>& areaLines) {
  std::string text = MapHeaderLine(src, name) + "\r\n\r\n";
  for (const std::string& line : areaLines) {
    text += line;
    text += "\r\n";
  }
  text += "\r\n";
  text += kMapFooter;
  text += "\r\n";
  return text;
}

std::string SrcOfPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string src;
  src.reserve(path.size());
  const auto percent = [&](unsigned char byte) {
    src += '%';
    src += kHex[byte >> 4];
    src += kHex[byte & 0xF];
  };
  for (std::size_t at = 0; at < path.size();) {
    const auto byte = static_cast<unsigned char>(path[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F || byte == '%' || byte == '#' || byte == '?' || byte == '\\') {
        percent(byte);
      } else {
        src += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    // A character outside ASCII stays one (the header escapes it); a byte that begins
    // none is kept as itself.
    const std::size_t from = at;
    const char32_t cp = NextCodePoint(path, at);
    if (cp == kReplacement && at == from + 1) {
      percent(byte);
    } else {
      src.append(path.substr(from, at - from));
    }
  }
  return src;
}

std::string PathOfSrc(std::string_view src) {
  std::string path;
  path.reserve(src.size());
  for (std::size_t at = 0; at < src.size(); ++at) {
    if (src[at] == '%' && at + 2 < src.size() && HexValue(src[at + 1]) >= 0 &&
        HexValue(src[at + 2]) >= 0) {
      path += static_cast<char>(HexValue(src[at + 1]) * 16 + HexValue(src[at + 2]));
      at += 2;
    } else {
      path += src[at];
    }
  }
  return path;
}

bool SrcNamesPath(std::string_view src, std::string_view path, std::string_view folder) {
  for (const std::string& named : {std::string(src), PathOfSrc(src)}) {
    if (named == path || common::ResolveRelativePath(named, folder) == path) return true;
  }
  return false;
}

}  // namespace morvane::document
