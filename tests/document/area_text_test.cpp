/*
 * Checks the text helpers. FormatOutputText writes one line per contour from a contour array,
 * using a template whose %1, %2 and %3 become the number, the title and the centroid, then the
 * coordinates and a tail. TitlesFrom makes a title lookup by number, and SplitCrLf and the path
 * helpers split text and paths. Each case feeds one call and compares the exact string.
 */
#include "document/area_text.h"

#include <gtest/gtest.h>

#include "document/document_state.h"
#include "tests/document/fakes.h"

namespace morvane::document {
namespace {

using engine::ContourPoint;
using engine::ContourPoints;

// The array with its unused element 0 in front; {n, -1} is a separator numbered n.
ContourPoints Points(std::vector<ContourPoint> elements) {
  // Element 0 stays in front, so the given elements start at index 1.
  ContourPoints points = engine::EmptyContourPoints();
  points.insert(points.end(), elements.begin(), elements.end());
  return points;
}

// A contour numbered 1 gets "T1", so the text shows which number reached the callback.
std::string Titled(std::int32_t number) { return "T" + std::to_string(number); }

TEST(FormatOutputTextTest, LinesNumbersTitlesAndCentroids) {
  const std::vector<ContourPoint> two = {{1, 1}, {2, 1}, {2, 2}, {1, -1}, {10, 0}, {14, 0}, {12, 3}};
  struct Case {
    const char* what;
    ContourPoints points;
    std::string templ, tail, format;
    std::string expected;
  };
  // Traced: the centroid case sums x to 5 and y to 4, and 5/3 and 4/3 truncate to 1, written
  // "01,01" under "00". Two separators in a row close contour 0, leave number 1 without points and
  // so without a line, and number the next contour 2. The large sums reach 4 000 000 000, past the
  // 32-bit maximum, and still average to 2 000 000 000.
  const Case cases[] = {
      {"two contours, numbered from the separators", Points(two), "[%1]", ";", "00",
       "[00]1,1,2,1,2,2;\r\n[01]10,0,14,0,12,3;"},
      {"a trailing separator adds nothing",
       Points({{1, 1}, {2, 1}, {2, 2}, {1, -1}, {10, 0}, {14, 0}, {12, 3}, {2, -1}}), "[%1]", ";", "00",
       "[00]1,1,2,1,2,2;\r\n[01]10,0,14,0,12,3;"},
      {"empty template and tail: bare coordinates", Points(two), "", "", "00",
       "1,1,2,1,2,2\r\n10,0,14,0,12,3"},
      {"centroid truncates: 5/3 and 4/3 give 1", Points({{1, 1}, {2, 1}, {2, 2}}), "%3|", "", "00",
       "01,01|1,1,2,1,2,2"},
      {"titles by number, %3 in the template of each line", Points(two), "%2 %3 ", "", "0",
       "T0 1,1 1,1,2,1,2,2\r\nT1 12,1 10,0,14,0,12,3"},
      {"digits 3", Points(two), "#%1 ", "", "000", "#000 1,1,2,1,2,2\r\n#001 10,0,14,0,12,3"},
      {"no points at all", Points({}), "<%1>", "'>", "00", ""},
      {"only separators", Points({{0, -1}, {1, -1}}), "<%1>", "'>", "00", ""},
      {"a leading separator only sets the number (a contour added to an empty document)",
       Points({{0, -1}, {3, 4}, {5, 6}}), "<%1>", ";", "00", "<00>3,4,5,6;"},
      {"two separators in a row close nothing between them", Points({{1, 1}, {1, -1}, {2, -1}, {7, 7}}),
       "<%1>", ";", "00", "<00>1,1;\r\n<02>7,7;"},
      {"large coordinates: sums do not overflow",
       Points({{2000000000, 2000000000}, {2000000000, 2000000000}}), "%3 ", "", "0",
       "2000000000,2000000000 2000000000,2000000000,2000000000,2000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatOutputText(c.points, c.format, Titled, c.templ, c.tail), c.expected) << c.what;
  }
}

TEST(FormatOutputTextTest, PlaceholdersInsideTitlesStayAsTheyAre) {
  // The centroid (8/3, 2/3) truncates to (2, 0), written "02,00" under format "00".
  const ContourPoints points = Points({{0, 0}, {4, 0}, {4, 2}});
  struct Case {
    const char* label;
    std::string title, templ, format, expected;
  };
  // The template's placeholders are filled first; a title is put in as it stands.
  const Case cases[] = {
      {"every placeholder in the title", "a%1b%2c%3d", "%2|", "00", "a%1b%2c%3d|0,0,4,0,4,2"},
      {"the centroid after the title", "Living room %3 here", "%2 %3 ", "0",
       "Living room %3 here 2,0 0,0,4,0,4,2"},
      {"the centroid before the title", "%3", "%3 %2 %1 ", "00", "02,00 %3 00 0,0,4,0,4,2"},
      {"the title twice", "%1", "%2%2:", "0", "%1%1:0,0,4,0,4,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every contour gets the case's title whatever its number.
    auto title = [&](std::int32_t) { return c.title; };
    EXPECT_EQ(FormatOutputText(points, c.format, title, c.templ, ""), c.expected);
  }
}

TEST(FormatOutputTextTest, TitlesComeFromTheDocumentsTitles) {
  const std::vector<engine::ContourTitle> titles = {
      {"00", "Lake", true}, {"01", "", false}, {"02", "", true}, {"03", "a  b", true}};
  // The lookup goes by position in the list; an untitled entry, an empty title and a number
  // outside the list all give "".
  const TitleOf of = TitlesFrom(titles);
  EXPECT_EQ(of(0), "Lake");
  EXPECT_EQ(of(1), "");  // untitled
  EXPECT_EQ(of(2), "");  // titled empty
  EXPECT_EQ(of(3), "a  b");
  EXPECT_EQ(of(4), "");  // beyond the list
  EXPECT_EQ(of(-1), "");
  const TitleOf shouting =
      TitlesFrom(titles, [](std::string_view t) { return "<" + std::string(t) + ">"; });
  EXPECT_EQ(shouting(0), "<Lake>");
}

TEST(SplitCrLfTest, SplitsOnlyAtPairs) {
  // Only "\r\n" splits: a lone "\n" stays inside a piece, a trailing pair leaves an empty last
  // piece, and empty input gives no pieces.
  EXPECT_EQ(SplitCrLf(""), std::vector<std::string>{});
  EXPECT_EQ(SplitCrLf("a"), std::vector<std::string>{"a"});
  EXPECT_EQ(SplitCrLf("a\r\nb\nc\r\n"), (std::vector<std::string>{"a", "b\nc", ""}));
}

TEST(DocumentPathsTest, DefaultMapPathLooksAtTheFileNameOnly) {
  // Only the file name's last extension changes: dots in folder names are skipped, "coast.tar.gif"
  // keeps ".tar", a bare name gets ".htm", both separators count, and "" stays "".
  const std::pair<const char*, const char*> cases[] = {
      {"/maps/coast.gif", "/maps/coast.htm"},
      {"/data/v1.2/coast", "/data/v1.2/coast.htm"},
      {"/data/v1.2/coast.tar.gif", "/data/v1.2/coast.tar.htm"},
      {"C:\\maps\\coast.gif", "C:\\maps\\coast.htm"},
      {"C:\\v1.2\\coast", "C:\\v1.2\\coast.htm"},
      {"coast", "coast.htm"},
      {"", ""},
  };
  for (const auto& [image, map] : cases) EXPECT_EQ(DefaultMapPath(image), map) << image;
  EXPECT_EQ(FileNameOf("/a/b/c.gif"), "c.gif");
  EXPECT_EQ(FileNameOf("C:\\pics\\coast.gif"), "coast.gif");
  EXPECT_EQ(FileNameOf("plain.gif"), "plain.gif");
  // The folder keeps its trailing separator; a bare name has no folder.
  EXPECT_EQ(FolderOf("/a/b/c.gif"), "/a/b/");
  EXPECT_EQ(FolderOf("plain.gif"), "");
}

}  // namespace
}  // namespace morvane::document
