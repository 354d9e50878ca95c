/*
 * Checks the HTML pieces the image map is read and written with. EscapeHtml and DecodeHtml turn
 * text into character references and back; TagReader splits a page into tags and attributes as a
 * browser's tokenizer does, skipping comments and elements whose content is text; ReadMapText uses
 * it to find the img, its named map and that map's polygon areas. ParseCoords, IsOwnMap and
 * ReadingOrder judge parts of what was read, while KeptAttributesText, AsciiTag and MapAreaLines
 * write areas. Several tests read back what a writer produced, so reader and writers must change
 * together.
 */
#include "document/map_format.h"

#include <gtest/gtest.h>

namespace morvane::document {
namespace {

using engine::ContourPoint;

// Quotes, angle brackets, ampersands, controls including tab and line ends, and every character
// outside ASCII become decimal references by code point, a whole multi-byte sequence giving one
// reference even beyond the Basic Multilingual Plane; a byte that starts no valid sequence becomes
// &#65533;, and letters, blanks and % pass unchanged.
TEST(EscapeHtmlTest, LeavesOnlyPlainAscii) {
  const std::pair<std::string, std::string> cases[] = {
      {"Lake", "Lake"},
      {"Tom's \"big\" <b>&</b>", "Tom&#39;s &#34;big&#34; &#60;b&#62;&#38;&#60;/b&#62;"},
      {"K\xC3\xB8"
       "benhavn \xE2\x82\xAC",
       "K&#248;benhavn &#8364;"},         // UTF-8 ø and €
      {"\xF0\x9F\x97\xBA", "&#128506;"},  // beyond the BMP
      {"a\r\nb\tc\x7F", "a&#13;&#10;b&#9;c&#127;"},
      {"bad \xFF byte", "bad &#65533; byte"},
      {"50%3 off", "50%3 off"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeHtml(in), out) << in;
}

// Numeric references decode in decimal or in hex with x or X; named ones only for amp, lt, gt,
// quot and apos, with a ';'. Without it, apos, a mixed-case name, nbsp and a numeric reference all
// stay as they are.
TEST(DecodeHtmlTest, DecodesReferencesAndLeavesTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"Tom&#39;s &#x22;big&#X22; &lt;&amp;&gt; &quot;&apos;", "Tom's \"big\" <&> \"'"},
      {"K&#248;benhavn",
       "K\xC3\xB8"
       "benhavn"},
      // Without its ";", a name that browsers take so is decoded unless a letter, a
      // digit or "=" follows: "&ampy=2" in a query stays.
      {"R&D and &amp without end", "R&D and & without end"},
      {"Tom &amp", "Tom &"},
      {"&lt&gt&quot", "<>\""},
      {"&AMP; &LT &GT; &QUOT", "& < > \""},
      {"?x=1&ampy=2&amp=3&lt9&gt;", "?x=1&ampy=2&amp=3&lt9>"},
      {"&apos &Amp &nbsp &#65", "&apos &Amp &nbsp &#65"},
      {"&nbsp; &unknown; &#; &#xZZ;", "&nbsp; &unknown; &#; &#xZZ;"},
      {"&#" + std::string(28, '0') + "65; &#" + std::string(29, '0') + "65;",  // the ";" too far off
       "A &#" + std::string(29, '0') + "65;"},
      {"&&&&&amp;", "&&&&&"},
      {"&#0; &#xD800; &#1114112; &#99999999999;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
  };
  // The long-zero row shows the ';' is sought only a bounded way ahead: 30 digits after '&#' still
  // decode to A, 31 leave the reference as text. Zero, a surrogate, a value past U+10FFFF and one
  // too large for any integer all become U+FFFD.
  for (const auto& [in, out] : cases) EXPECT_EQ(DecodeHtml(in), out) << in;
  // A NUL byte in the text also comes out as U+FFFD, not as itself.
  EXPECT_EQ(DecodeHtml(std::string("a\0b", 3)),
            "a\xEF\xBF\xBD"
            "b");
  const std::string odd = "a'b\"c<d>e&f\xC3\xA9\r\n\x01";
  // Escaping and then decoding gives the text back byte for byte, controls and CRLF included.
  EXPECT_EQ(DecodeHtml(EscapeHtml(odd)), odd);
}

// Collects each tag TagReader::Next yields until it returns false; one HtmlTag is refilled each
// time and copied into the list.
std::vector<HtmlTag> AllTags(std::string_view text) {
  std::vector<HtmlTag> tags;
  HtmlTag tag;
  for (TagReader reader(text); reader.Next(tag);) tags.push_back(tag);
  return tags;
}

// Tag names come back lower-cased, end tags keep their '/' in the name, a comment's content is not
// read as tags, and a tag that never reaches '>' yields nothing, so the unended one is not among
// the six.
TEST(TagReaderTest, ReadsAttributesAsABrowserDoes) {
  const auto tags = AllTags(
      "<HTML><!-- <area shape='x'> --><AREA Shape=\"polygon\" alt='a > b' COORDS=1,2,3,4 "
      "href = '#07' nohref>text</map ><img src=x.gif/><br/><p a=1 = b=2><unended shape='x'");
  ASSERT_EQ(tags.size(), 6u);
  EXPECT_EQ(tags[0].name, "html");
  EXPECT_EQ(tags[1].name, "area");
  // Attribute looks names up whatever their case; a quoted value may hold '>', and a name without
  // '=' gives an empty value, while an absent name gives nullopt.
  EXPECT_EQ(*tags[1].Attribute("shape"), "polygon");
  EXPECT_EQ(*tags[1].Attribute("alt"), "a > b");
  EXPECT_EQ(*tags[1].Attribute("coords"), "1,2,3,4");
  EXPECT_EQ(*tags[1].Attribute("href"), "#07");
  EXPECT_EQ(*tags[1].Attribute("nohref"), "");
  EXPECT_EQ(tags[1].Attribute("title"), std::nullopt);
  EXPECT_EQ(tags[2].name, "/map");
  EXPECT_EQ(*tags[3].Attribute("src"), "x.gif/");  // unquoted values run to the ">"
  EXPECT_EQ(tags[4].name, "br");
  EXPECT_EQ(*tags[5].Attribute("b"), "2");
  // begin and end bound the tag's bytes with end one past the '>': the area starts at 31, after
  // '<HTML>' (6 bytes) and the 25-byte comment, and '</map' starts 4 bytes, the word text, past
  // its end.
  EXPECT_EQ(tags[1].begin, 31u);  // the tag's own bytes, "<" to ">"
  EXPECT_EQ(tags[2].begin, tags[1].end + 4);

  // A repeated attribute counts once, as its first.
  const auto twice = AllTags("<area alt=first ALT='second'>");
  ASSERT_EQ(twice.size(), 1u);
  // The second alt matches the same name despite its capitals and is ignored.
  EXPECT_EQ(*twice[0].Attribute("alt"), "first");
}

// A tag's attributes as a browser's tokenizer splits them: a name may begin with "=",
// a "/" ends it, and a blank and "=" after a name give it its value.
TEST(TagReaderTest, SplitsAttributesAsABrowserDoes) {
  struct Row {
    const char* label;
    std::string tag;
    std::vector<engine::KeptAttribute> attributes;
  };
  using A = engine::KeptAttribute;
  const Row rows[] = {
      {"a name beginning with =",
       "<area alt='x' =onmouseover='alert(1)'>",
       {A{"alt", "x"}, A{"=onmouseover", "alert(1)"}}},
      {"= after a value without a blank",
       "<area alt='x'=href='javascript:y'>",
       {A{"alt", "x"}, A{"=href", "javascript:y"}}},
      {"= right after the tag name and after a /",
       "<area =a='1'/=b/>",
       {A{"=a", "1"}, A{"=b", std::nullopt}}},
      {"an unquoted value runs past a /", "<area a=1/=b/>", {A{"a", "1/=b/"}}},
      {"a lone = between attributes", "<p a=1 = b=2>", {A{"a", "1"}, A{"=", std::nullopt}, A{"b", "2"}}},
      {"a blank and = after a name give it its value",
       "<area onclick =x href\n=\n'y'>",
       {A{"onclick", "x"}, A{"href", "y"}}},
      {"a / ends a name",
       "<area x/href='h' a/b=c>",
       {A{"x", std::nullopt}, A{"href", "h"}, A{"a", std::nullopt}, A{"b", "c"}}},
      {"quotes and < in a name",
       "<area a\"b='1' c'd=2 <e=3>",
       {A{"a\"b", "1"}, A{"c'd", "2"}, A{"<e", "3"}}},
      {"outside ASCII", "<area caf\xC3\xA9='x'>", {A{"caf\xC3\xA9", "x"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const auto tags = AllTags(row.tag);
    ASSERT_EQ(tags.size(), 1u);
    // Attributes lists every attribute in tag order with its name as written; a valueless one is
    // nullopt here, although Attribute returns it as an empty string.
    EXPECT_EQ(tags[0].Attributes(), row.attributes);
  }
  // A name read with a leading '=' keeps it, so lookups by the plain name miss such attributes.
  const auto tags = AllTags("<area =href='javascript:x' =alt='a'>");
  EXPECT_EQ(tags[0].Attribute("href"), std::nullopt);
  EXPECT_EQ(tags[0].Attribute("alt"), std::nullopt);
}

// Where a browser sees text, not tags: the tags the reader gives are the ones a
// browser's tokenizer gives.
TEST(TagReaderTest, SkipsWhatABrowserReadsAsText) {
  struct Row {
    const char* label;
    std::string text;
    std::vector<std::string> names;  // of the tags read
  };
  // Elements whose content a browser takes as text hide tags until an end tag of their own name,
  // in any case, followed by a blank, '/' or '>'; plaintext never ends. Comments end at '-->' or
  // '--!>', while other '<!', '<?' and '</' without a letter end at their first '>', and '<'
  // without an ASCII letter is text.
  const Row rows[] = {
      {"textarea", "<textarea><area></textarea><b>", {"textarea", "/textarea", "b"}},
      {"title, its end tag in capitals with a blank",
       "<TITLE><area></TiTlE ><b>",
       {"title", "/title", "b"}},
      {"an end tag with attributes", "<style><area></style x='>'><b>", {"style", "/style", "b"}},
      {"an end tag ending in /", "<xmp><area></xmp/><b>", {"xmp", "/xmp", "b"}},
      {"no end tag: a longer name",
       "<iframe><area></iframex><area></iframe><b>",
       {"iframe", "/iframe", "b"}},
      {"no end tag: another element's",
       "<noembed></noframes><area></noembed><b>",
       {"noembed", "/noembed", "b"}},
      {"noframes", "<noframes><area></noframes>", {"noframes", "/noframes"}},
      {"noscript", "<noscript><area></noscript>", {"noscript", "/noscript"}},
      {"self-closing: text all the same", "<textarea/><area></textarea>", {"textarea", "/textarea"}},
      {"no end tag at all", "<textarea><area><map>", {"textarea"}},
      {"plaintext never ends", "<plaintext><area></plaintext><b>", {"plaintext"}},
      {"an end tag with no start", "</textarea><area>", {"/textarea", "area"}},
      {"script", "<script>a<b><area></script><b>", {"script", "/script", "b"}},
      {"script, escaped: its end tag still ends it",
       "<script><!--<area></script><b>",
       {"script", "/script", "b"}},
      {"script, an inner script in the escape hides the end tag",
       "<script><!--<script></script><area>--></script><b>",
       {"script", "/script", "b"}},
      {"script, --> ends the inner script",
       "<script><!--<script>--></script><b>",
       {"script", "/script", "b"}},
      {"script, the inner script closed, the end tag counts",
       "<script><!--<script></script></script><b>",
       {"script", "/script", "b"}},
      {"script, <!--> is no escape", "<script><!--></script><b>", {"script", "/script", "b"}},
      {"script, the inner script needs a blank, / or > after its name",
       "<script><!--<scripts></script><b>",
       {"script", "/script", "b"}},
      {"script, never ended", "<script><!--<script></script><area>", {"script"}},
      {"<! and no --", "<!x <area>><b>", {"b"}},
      {"doctype", "<!DOCTYPE html \"<area>\"><b>", {"b"}},
      {"CDATA ends at its first >", "<![CDATA[ <area> ]]><b>", {"b"}},
      {"<?", "<?x <area>?><b>", {"b"}},
      {"</ and a blank", "</ <area>><b>", {"b"}},
      {"</ and a digit", "</1 <area><b>", {"b"}},
      {"</> is nothing", "</><area>", {"area"}},
      {"< and no letter is text", "< area><1><b>", {"b"}},
      {"a bogus comment never ended", "<!x <area", {}},
      {"<!--> closes at once", "<!--><area>-->", {"area"}},
      {"<!---> closes at once", "<!---><area>-->", {"area"}},
      {"<!----> closes", "<!----><area>", {"area"}},
      {"--!> closes", "<!-- x --!><area>", {"area"}},
      {"--> after --!", "<!-- --!--><area>", {"area"}},
      {"-- > does not close", "<!-- -- ><area>--><b>", {"b"}},
      {"the opener's dashes do not close", "<!--!><area>--><b>", {"b"}},
      {"<!-- inside a comment", "<!-- <!-- <area> --><b>", {"b"}},
      {"a comment never ended", "<!-- <area>", {}},
      {"a tag name begins with an ASCII letter", "<\xC3\xA9 <area>", {"area"}},
  };
  // Inside script, '<!--' starts an escape in which an inner '<script' followed by a blank, '/' or
  // '>' hides the end tag until '-->' or a first '</script>' closes it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<std::string> names;
    for (const HtmlTag& tag : AllTags(row.text)) names.push_back(tag.name);
    EXPECT_EQ(names, row.names);
  }
}

// The map writes what it kept as a browser read it: names as they stand (a name takes
// no reference), values and other characters outside ASCII as references.
TEST(KeptAttributesTextTest, NamesStandAsRead) {
  struct Row {
    const char* label;
    std::vector<engine::KeptAttribute> attributes;
    std::string text;
  };
  using A = engine::KeptAttribute;
  const Row rows[] = {
      {"plain", {A{"title", "T's"}, A{"nohref", std::nullopt}}, " title='T&#39;s' nohref"},
      {"outside ASCII", {A{"caf\xC3\xA9", "\xC3\xA9"}}, " caf\xC3\xA9='&#233;'"},
      {"controls", {A{"a\x01", "x"}}, " a\x01='x'"},
      {"a name beginning with =", {A{"=onmouseover", "alert(1)"}}, " =onmouseover='alert(1)'"},
      // "onclick =alert(1)" would give onclick that value.
      {"= after a bare name",
       {A{"onclick", std::nullopt}, A{"=alert(1)", std::nullopt}},
       " onclick /=alert(1)"},
  };
  // When a valueless name is followed by one beginning with '=', the writer puts ' /' between
  // them: the '/' ends the first name, so the '=' cannot give it a value.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Each attribute follows a blank, its name as it stands and its value in single quotes with '
    // and non-ASCII characters as references; a valueless one is its bare name.
    const std::string text = KeptAttributesText(row.attributes);
    EXPECT_EQ(text, row.text);
    // Read back, the tag has the same attributes.
    const std::string tag = "<area alt=''" + text + " shape='polygon'>";
    const auto tags = AllTags(tag);
    ASSERT_EQ(tags.size(), 1u);
    std::vector<engine::KeptAttribute> back = tags[0].Attributes();
    ASSERT_EQ(back.size(), row.attributes.size() + 2);
    EXPECT_EQ(std::vector<A>(back.begin() + 1, back.end() - 1), row.attributes);
  }
  // Bytes that are no UTF-8 become U+FFFD, so that the map stays UTF-8.
  EXPECT_EQ(KeptAttributesText({A{"a\xFF", "x"}}), " a\xEF\xBF\xBD='x'");
}

TEST(AsciiTagTest, ReferencesOutsideNames) {
  // AsciiTag escapes non-ASCII characters and controls only inside values, quoted or not; names,
  // bare names and the blanks, tabs and '=' around them stay as written.
  const std::pair<std::string, std::string> cases[] = {
      {"<area shape='rect' alt='K\xC3\xBC\x01' coords=0,0,1,1>",
       "<area shape='rect' alt='K&#252;&#1;' coords=0,0,1,1>"},
      {"<area caf\xC3\xA9='\xC3\xA9' t=\xC3\xA9 \xC3\xA9>",
       "<area caf\xC3\xA9='&#233;' t=&#233; \xC3\xA9>"},
      {"<area x='1'\xC3\xA9=2/\xC3\xA9>", "<area x='1'\xC3\xA9=2/&#233;>"},  // an unquoted value runs on
      {"<area =\xC3\xA9 a\tb>", "<area =\xC3\xA9 a\tb>"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(AsciiTag(in), out) << in;
}

// Pages built to be slow: a reader that looked far ahead at each "&" would take many
// minutes here, one that kept every tag and attribute a gigabyte.
TEST(ReadMapTextTest, HostilePagesReadInLinearTimeAndSpace) {
  const std::string img = "<img src='c.gif' usemap='#m'><map name='m'>";
  // Four million ampersands, none starting a reference, must come back unchanged in the alt
  // without each one scanning the rest.
  const std::string ampersands(4'000'000, '&');
  const MapContent amp =
      ReadMapText(img + "<area shape=polygon coords=1,1 alt='" + ampersands + "'></map>");
  ASSERT_EQ(amp.polygons.size(), 1u);
  EXPECT_EQ(amp.polygons[0].alt, ampersands);

  std::string tags = img;
  // A million tags before the area and a million valueless attributes on it; only the one
  // polygon's points have to come out.
  for (int i = 0; i < 1'000'000; ++i) tags += "<b x>";
  tags += "<area shape=polygon coords=2,2";
  for (int i = 0; i < 1'000'000; ++i) tags += " a";
  tags += "></map>";
  const MapContent many = ReadMapText(tags);
  ASSERT_EQ(many.polygons.size(), 1u);
  EXPECT_EQ(many.polygons[0].points, (std::vector<ContourPoint>{{2, 2}}));

  // Many comments and elements of text, none of whose ends is looked for past the next.
  std::string texts = img;
  for (int i = 0; i < 1'000'000; ++i) texts += "<!-- a --><!x>";
  for (int i = 0; i < 50'000; ++i) texts += "<textarea>b</textarea><script><!--c--></script>";
  texts += "<area shape=polygon coords=3,3></map>";
  const MapContent text = ReadMapText(texts);
  ASSERT_EQ(text.polygons.size(), 1u);
  EXPECT_EQ(text.polygons[0].points, (std::vector<ContourPoint>{{3, 3}}));
}

// Coords must be an even count of whole integers within 32 bits, separated by commas, with blanks
// around them and a leading '+' allowed; any other text refuses the whole list.
TEST(ParseCoordsTest, AcceptsOnlyWholePairsInRange) {
  using Points = std::vector<ContourPoint>;
  EXPECT_EQ(ParseCoords("1,2,3,4"), (Points{{1, 2}, {3, 4}}));
  EXPECT_EQ(ParseCoords(" 1 , 2,+3,4 "), (Points{{1, 2}, {3, 4}}));
  EXPECT_EQ(ParseCoords("0,2147483647"), (Points{{0, 2147483647}}));
  // A shift can move points left of the image; a negative y would read as a separator.
  EXPECT_EQ(ParseCoords("-1,2,-2147483648,0"), (Points{{-1, 2}, {-2147483647 - 1, 0}}));
  // Empty text, odd counts, empty fields, a trailing comma, fractions, a negative y and values one
  // past either end of the 32-bit range are all refused.
  for (const char* bad : {"", "1", "1,2,3", "1,,2,3", "1,2,", "1,x", "1.5,2", "1,-1", "-2147483649,0",
                          "2147483648,0", "99999999999999999999,1"}) {
    EXPECT_EQ(ParseCoords(bad), std::nullopt) << bad;
  }
}

// IsOwnMap accepts text that begins with the given header and ends with the map's footer, current
// or older form, followed by any number of CRLFs, letter case aside; empty text or only CRLFs also
// count, but LF line ends or anything after the footer do not.
TEST(IsOwnMapTest, HeaderAndEitherFooter) {
  const std::string header = MapHeaderLine("/pics/coast.gif", "coast.gif");
  EXPECT_EQ(
      header,
      "<html><body><img src='/pics/coast.gif' border=0 usemap='#coast.gif'><map name='coast.gif'>");
  const std::string body =
      header + "\r\n\r\n<area href='#00' alt='' shape='polygon' coords='1,1'>\r\n\r\n";
  std::string upper = body + "</map></body></html>\r\n";
  // The whole text, header included, is upper-cased, yet it still matches the lower-case header
  // passed in.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    const char* what;
    std::string text;
    bool own;
  };
  const Case cases[] = {
      {"written now", body + "</map></body></html>\r\n", true},
      {"written by an older version", body + "</map></body><html>\r\n", true},
      {"several line ends after the footer", body + "</map></body></html>\r\n\r\n\r\n", true},
      {"other letter case", upper, true},
      {"empty", "", true},
      {"only line ends", "\r\n\r\n", true},
      {"edited at the end", body + "</map></body></html>\r\n<p>mine</p>", false},
      {"another image", MapHeaderLine("/pics/other.gif", "other.gif") + "\r\n\r\n</map></body></html>",
       false},
      {"a foreign page", "<html><body><p>hello</p></body></html>\r\n", false},
      {"LF line ends", header + "\n\n</map></body></html>\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOwnMap(c.text, header), c.own) << c.what;
}

// Three areas: two polygons around a rect, the last giving its shape in capitals.
const char* const kMap =
    "<html><body><img src='pics/coast.gif' border=0 usemap='#coast.gif'><map name='coast.gif'>\r\n"
    "\r\n"
    "<area href='#00' alt='Lake' shape='polygon' coords='1,2,3,4,5,6'>\r\n"
    "<area href='#01' alt='' shape='rect' coords='0,0,9,9'>\r\n"
    "<area href='#02' alt='Bay' shape='POLYGON' coords='7,8,9,10'>\r\n"
    "\r\n"
    "</map></body></html>\r\n";

TEST(ReadMapTextTest, TakesPolygonsOfTheNamedMap) {
  // Only polygon areas are taken, the shape matched in any case; firstHref is the first area's
  // href.
  const MapContent map = ReadMapText(kMap);
  EXPECT_TRUE(map.hasImage);
  EXPECT_EQ(map.src, "pics/coast.gif");
  EXPECT_EQ(map.usemap, "#coast.gif");
  EXPECT_TRUE(map.hasMapBlock);
  EXPECT_EQ(map.firstHref, "#00");
  ASSERT_EQ(map.polygons.size(), 2u);
  EXPECT_EQ(map.polygons[0].alt, "Lake");
  EXPECT_EQ(map.polygons[0].points, (std::vector<ContourPoint>{{1, 2}, {3, 4}, {5, 6}}));
  // The second polygon is the third area, since the rect between was skipped.
  EXPECT_EQ(map.polygons[1].href, "#02");
  EXPECT_EQ(map.polygons[1].points, (std::vector<ContourPoint>{{7, 8}, {9, 10}}));
}

// requiredSrc, when given, picks the img with exactly that src, letter case counting; the map name
// matches usemap without its '#' in any case, and with no polygon areas read hasMapBlock is false
// even where the map is there.
TEST(ReadMapTextTest, LayoutsAndFaults) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> requiredSrc;
    bool image, block;
    std::vector<std::string> alts;  // of the polygons read
  };
  const std::string img = "<img src='c.gif' usemap='#c.gif'>";
  const Case cases[] = {
      {"capital names, double quotes, another order",
       "<IMG USEMAP=\"#c.gif\" SRC=\"c.gif\"><MAP NAME=\"C.GIF\">\n<AREA COORDS=\"1,1\" ALT=\"x\" "
       "SHAPE=\"Polygon\" HREF=\"#00\">\n</MAP>",
       {},
       true,
       true,
       {"x"}},
      {"a title holding the words shape and coords",
       img + "<map name='c.gif'><area href='#00' alt=\"shape='rect' coords=''\" shape='polygon' "
             "coords='1,1'></map>",
       {},
       true,
       true,
       {"shape='rect' coords=''"}},
      {"escaped title",
       img + "<map name='c.gif'><area alt='Tom&#39;s &lt;bay&gt;' shape=polygon coords=1,1></map>",
       {},
       true,
       true,
       {"Tom's <bay>"}},
      {"areas without usable coords are skipped",
       img + "<map name='c.gif'><area alt=a shape=polygon coords='1,2,3'><area alt=b shape=polygon "
             "coords='x,1'>"
             "<area alt=c shape=polygon coords=''><area alt=d shape=polygon><area alt=e shape=polygon "
             "coords='5,5'></map>",
       {},
       true,
       true,
       {"e"}},
      {"several areas on one line, LF line ends",
       img + "\n<map name='c.gif'>\n<area alt=a shape=polygon coords=1,1><area alt=b shape=polygon "
             "coords=2,2>\n</map>\n",
       {},
       true,
       true,
       {"a", "b"}},
      {"areas after the map end are not read",
       img + "<map name='c.gif'><area alt=a shape=polygon coords=1,1></map><area alt=b shape=polygon "
             "coords=2,2>",
       {},
       true,
       true,
       {"a"}},
      {"the map before the img tag",
       "<map name='c.gif'><area alt=a shape=polygon coords=1,1></map>" + img,
       {},
       true,
       true,
       {"a"}},
      {"usemap naming a map the file lacks",
       img + "<map name='other'><area shape=polygon coords=1,1></map>",
       {},
       true,
       false,
       {}},
      {"a map without areas", img + "<map name='c.gif'>\r\n\r\n</map>", {}, true, false, {}},
      {"no img tag", "<map name='c.gif'><area shape=polygon coords=1,1></map>", {}, false, false, {}},
      {"src asked for and found",
       "<img src='x.gif' usemap='#x'>" + img + "<map name='c.gif'><area shape=polygon coords=1,1></map>",
       std::string("c.gif"),
       true,
       true,
       {""}},
      {"src asked for, other case",
       img + "<map name='c.gif'><area shape=polygon coords=1,1></map>",
       std::string("C.GIF"),
       false,
       false,
       {}},
  };
  for (const Case& c : cases) {
    const MapContent map = ReadMapText(c.text, c.requiredSrc);
    EXPECT_EQ(map.hasImage, c.image) << c.what;
    EXPECT_EQ(map.hasMapBlock, c.block) << c.what;
    std::vector<std::string> alts;
    for (const MapArea& a : map.polygons) alts.push_back(a.alt);
    EXPECT_EQ(alts, c.alts) << c.what;
  }
}

// firstHref comes from the first area of any shape, rect included, and is nullopt when no area has
// an href.
TEST(ReadMapTextTest, FirstHrefOfAnyArea) {
  const MapContent map = ReadMapText(
      "<img src=a usemap=#m><map name=m><area shape=rect href='#0001'><area shape=polygon coords=1,1 "
      "href=#5></map>");
  EXPECT_EQ(map.firstHref, "#0001");
  const MapContent none =
      ReadMapText("<img src=a usemap=#m><map name=m><area shape=polygon coords=1,1></map>");
  EXPECT_EQ(none.firstHref, std::nullopt);
}

// The areas become contours in the order of their numbers; an area without one takes
// the lowest number none holds.
TEST(ReadingOrderTest, NumbersGiveTheDocumentsOrderBack) {
  const std::optional<std::int32_t> none;
  const struct {
    const char* label;
    std::vector<std::optional<std::int32_t>> numbers;
    std::vector<std::size_t> order;
  } rows[] = {
      {"numbers in order", {0, 1, 2}, {0, 1, 2}},
      {"inner contours listed first", {2, 0, 1}, {1, 2, 0}},
      {"no numbers keep the file's order", {none, none, none}, {0, 1, 2}},
      {"an own link takes the lowest free number", {none, 0, 2}, {1, 0, 2}},
      {"free numbers skip those held", {none, 1, none}, {0, 1, 2}},
      {"equal numbers keep the file's order", {1, 1, 0}, {2, 0, 1}},
      {"numbers need not start at 0", {none, 7, 3}, {0, 2, 1}},
      {"no areas", {}, {}},
  };
  // ReadingOrder gives area indexes sorted by number, equal ones in file order. An unnumbered area
  // takes the lowest number none holds: in {none, 0, 2} it takes 1, giving 1, 0, 2; in {none, 7,
  // 3} it takes 0, giving 0, 2, 1.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(ReadingOrder(row.numbers), row.order);
  }
}

// The writer lists a contour inside another first and keeps each one's number, title,
// link and attributes; contours with links of their own carry their numbers only where
// the reader would not find the document's order without them.
TEST(MapAreaLinesTest, InnerContoursFirstWithTheirOwnParts) {
  // Builds a point list the way a contour set holds one: the start EmptyContourPoints gives, then
  // the points.
  const auto points = [](std::vector<ContourPoint> elements) {
    engine::ContourPoints all = engine::EmptyContourPoints();
    all.insert(all.end(), elements.begin(), elements.end());
    return all;
  };
  // An outer square, then Separator(1) and the inner square; the writer emits the inner one first.
  const engine::ContourPoints outerThenInner =
      points({{0, 0}, {10, 0}, {10, 10}, {0, 10}, engine::Separator(1), {2, 2}, {4, 2}, {4, 4}, {2, 4}});
  const std::string outerArea = "shape='polygon' coords='0,0,10,0,10,10,0,10'>";
  const std::string innerArea = "shape='polygon' coords='2,2,4,2,4,4,2,4'>";
  const struct {
    const char* label;
    std::vector<engine::ContourTitle> titles;
    std::vector<std::string> lines;
  } rows[] = {
      {"numbers and titles, inner first",
       {{"0", "Wall"}, {"1", "R&D"}},
       {"<area href='#1' alt='R&#38;D' " + innerArea, "<area href='#0' alt='Wall' " + outerArea}},
      {"an outer link of its own reads back by the free number",
       {{"0", "", false, "a.html"}, {"1"}},
       {"<area href='#1' alt='' " + innerArea, "<area href='a.html' alt='' " + outerArea}},
      {"two links of their own carry their numbers",
       {{"0", "", false, "a.html"}, {"1", "", false, "b.html"}},
       {"<area href='b.html' data-contour='1' alt='' " + innerArea,
        "<area href='a.html' data-contour='0' alt='' " + outerArea}},
      {"kept attributes go before the shape",
       {{"0"}, {"1", "", false, "", {{"target", "_top"}}}},
       {"<area href='#1' alt='' target='_top' " + innerArea, "<area href='#0' alt='' " + outerArea}},
  };
  // With a link of its own only on the outer contour, the reader would give that unnumbered area
  // the free number 0, its true one, so no data-contour is written; with both linked, the file
  // order would number the inner one 0, so both carry data-contour.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(MapAreaLines(outerThenInner, "0", row.titles, {}, kAreaTemplate), row.lines);
  }
}

}  // namespace
}  // namespace morvane::document
