#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/contour_points.h"
#include "engine/contour_set.h"

namespace morvane::document {

// ---- Character references -------------------------------------------------------

// The text as plain ASCII for an HTML attribute: "&", "<", ">", "'", '"', control
// characters and everything outside ASCII become numeric character references, so
// the page reads the same whatever charset a browser guesses. Bytes that are not
// valid UTF-8 count as U+FFFD.
std::string EscapeHtml(std::string_view utf8);

// Decodes an attribute value's references as a browser does for those it knows:
// numeric ones (&#65; &#x41;), &amp; &lt; &gt; &quot; &apos; and the capital AMP, LT,
// GT and QUOT; the names of those four also without their ";" unless a letter, a
// digit or "=" follows ("a &amp b" is "a & b", "?x=1&ampy=2" stays). Other text,
// unknown names and numeric references without their ";" stay as they are. A
// reference to no valid character (0, a surrogate, beyond U+10FFFF) gives U+FFFD, and
// so does a NUL in the text.
std::string DecodeHtml(std::string_view text);

// ---- Tags -----------------------------------------------------------------------

// One tag of a page. Its attributes are read from the text when asked for, so a page
// costs no memory per attribute: the text must outlive the tag.
class HtmlTag {
 public:
  std::string name;                // lower case; "/map" for a closing tag
  std::size_t begin = 0, end = 0;  // the tag's bytes in the text, end past its ">"

  // The value of the first attribute of that (lower-case) name, references decoded;
  // "" for an attribute without a value, nullopt when the tag has none of that name.
  std::optional<std::string> Attribute(std::string_view lowerName) const;
  // Every attribute in order, names as written, values decoded (none for a bare name).
  // A name is what a browser takes for one: it may begin with "=" ("=onclick" is no
  // handler), and a "/" ends it.
  std::vector<engine::KeptAttribute> Attributes() const;
  // The tag's text as it stands.
  std::string_view Text() const { return text_.substr(begin, end - begin); }

 private:
  friend class TagReader;
  std::string_view text_;
  std::size_t attributes_ = 0;  // where the attributes begin
};

// The tags of a text in order, as a browser's tokenizer reads them: values in either
// quote or none, names without regard to case, text skipped; a tag that never ends is
// no tag. What a browser takes for no tag is none here either: comments ("<!--" to
// "-->", "--!>", or at once "<!-->" and "<!--->"); "<!", "<?" and "</" before no
// letter, to the next ">"; and the text of script, style, textarea, title, xmp,
// iframe, noembed, noframes and noscript up to their end tag, and of plaintext to the
// end.
class TagReader {
 public:
  explicit TagReader(std::string_view text) : text_(text) {}
  // The next tag into tag; false when there is none.
  bool Next(HtmlTag& tag);

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::string textOf_;  // the element whose text follows at_, "" for none
};

// ---- The map file ---------------------------------------------------------------

inline constexpr std::string_view kMapFooter = "</map></body></html>";
// Earlier versions ended their maps with an opening html tag; such files still count
// as this program's own.
inline constexpr std::string_view kOldMapFooter = "</map></body><html>";

inline constexpr std::string_view kAreaTemplate = "<area href='#%1' alt='%2' shape='polygon' coords='";
inline constexpr std::string_view kCentroidAreaTemplate =
    "<area href='#%1' alt='%2' centroid='%3' shape='polygon' coords='";
inline constexpr std::string_view kAreaTail = "'>";

// An area whose link is its own, not "#" and its number, carries its contour's number
// in this attribute, so that the map reads back in the document's order.
inline constexpr std::string_view kContourNumberAttribute = "data-contour";

// Line 1 of a map: the img tag and the opening map tag. src and name are escaped here.
std::string MapHeaderLine(std::string_view src, std::string_view name);
// Line 1 as earlier versions wrote it, src and name as they stand.
std::string OldMapHeaderLine(std::string_view src, std::string_view name);

// Whether an existing map may be overwritten without asking: its text, less trailing
// CR LF pairs, is empty, or begins with the header line and CR LF and ends with CR LF
// and either footer, letter case aside.
bool IsOwnMap(std::string_view existing, std::string_view headerLine);

// What the reader takes from a map file.
struct MapArea {
  std::string href;  // as written, "#" included
  std::string alt;
  std::vector<engine::ContourPoint> points;
  // The number kContourNumberAttribute gives an area with a link of its own.
  std::optional<std::int32_t> ownNumber;
  // The attributes the program does not write (title, target, ...), first of each name.
  std::vector<engine::KeptAttribute> kept;
};

struct MapContent {
  bool hasImage = false;                 // an img tag (the one asked for) was found
  std::string usemap;                    // its usemap value
  std::string src;                       // its src value
  bool hasMapBlock = false;              // the map that usemap names was found and holds areas
  std::optional<std::string> firstHref;  // the first href of the block's areas
  // The first href of the block's areas that is a contour's number (see HrefNumber).
  std::optional<std::string> firstNumberHref;
  std::vector<MapArea> polygons;  // the polygon areas with usable coords
  // The other areas of the map (another shape or none, coords that make no contour),
  // each its tag as it stands: a save writes them back unchanged.
  std::vector<std::string> keptAreas;
};

// Reads a map's text (UTF-8). With requiredSrc, a path, only an img tag whose src names
// it (SrcNamesPath; a relative src from srcFolder, the map's folder) counts. The map is
// the first map tag whose name is the usemap value without its "#" (letter case aside);
// its areas run to the first "</map>" after it. An area is a contour when its shape is
// "polygon" or "poly" (any case, as browsers read it) and its coords are an even number
// of whole numbers (y from 0) within 32 bits; other areas are kept as they stand.
MapContent ReadMapText(std::string_view text, const std::optional<std::string>& requiredSrc = {},
                       std::string_view srcFolder = {});

// Whether a map holds what a trace of its image would not write back: a title, a link
// of an area's own, an attribute or an area the program does not write.
bool HoldsUsersWork(const MapContent& map);

// The order in which a map's areas become contours, from each area's contour number
// (HrefNumber, or kContourNumberAttribute beside a link of the area's own). The writer
// lists inner contours first; their numbers give the document's order back. An area
// without a number takes the lowest number that no area holds, so a map without numbers
// keeps the file's order, and a link of an area's own finds the place its number had.
std::vector<std::size_t> ReadingOrder(const std::vector<std::optional<std::int32_t>>& numbers);

// The attributes as an area line writes them, each after a blank: name='value', the
// value escaped (EscapeHtml), a bare name alone. Names stand as they were read (see
// AsciiTag).
std::string KeptAttributesText(const std::vector<engine::KeptAttribute>& attributes);

// A kept area's tag for the map, which is ASCII but for attribute names: characters
// outside ASCII become character references, as a value takes them. A name takes
// none (a browser would read "caf&#233;" as another name), so names stay as they were
// read, in UTF-8, which keeps the whole map one encoding.
std::string AsciiTag(std::string_view tag);

// ---- Writing the map ----------------------------------------------------------------

// The map's area lines: one per contour of points, each from templ (kAreaTemplate or
// kCentroidAreaTemplate) with its own number in format, title and link, the contours
// that lie inside others first (InnermostFirst, with what the run knew in nesting), so
// that a browser finds every area; the document's order and numbers stay as they are
// and read back through ReadingOrder. A contour's own link and attributes go in after
// the area text, so that nothing in them is taken for a placeholder.
std::vector<std::string> MapAreaLines(const engine::ContourPoints& points, const std::string& format,
                                      const std::vector<engine::ContourTitle>& titles,
                                      const engine::TracedNesting& nesting, std::string_view templ);

// The map file of a document: header line, an empty line, the area lines, an empty
// line, the footer, each line ended by CR LF.
std::string BuildMapText(std::string_view src, std::string_view name,
                         const std::vector<std::string>& areaLines);

// ---- The image's src --------------------------------------------------------------

// The src that names a path: the path as a URL of the same path, the characters a URL
// reads otherwise ("%", "#", "?", a backslash, controls) and bytes that are no UTF-8
// percent-encoded, so that "Bob's plan #2.png" is no page fragment.
std::string SrcOfPath(std::string_view path);
// The path a src names: percent-escapes decoded. A src that decodes to no path of its
// own (a bare "%" is left as it is) reads as written.
std::string PathOfSrc(std::string_view src);
// Whether a src names the path, as written or as a URL (PathOfSrc); a relative src is
// taken from folder, the folder of the map that holds it, as a browser takes it.
bool SrcNamesPath(std::string_view src, std::string_view path, std::string_view folder);

// The contour number of an href that is exactly "#" and one to nine digits, as this
// program writes them; nothing for any other link, which is the area's own.
std::optional<std::int32_t> HrefNumber(std::string_view href);

// Parses coords; nullopt when they do not make a contour (see ReadMapText).
std::optional<std::vector<engine::ContourPoint>> ParseCoords(std::string_view coords);

}  // namespace morvane::document
