/*
 * Tests that SniffPicture names a picture's format from its first bytes, and that it refuses text
 * and other files that only begin like pictures. LooksLikePicture is the save guard's wider test;
 * LooksLikeReadPicture covers only the formats the loader decodes. The tables of heads come from
 * the test support code, so adding a format there covers it here. A last test bounds how far into
 * a head the sniffer looks for an SVG root.
 */
#include "platform/core/picture_format.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/picture_heads.h"

namespace morvane::core {
namespace {

using testing::Bytes;
using testing::Gzipped;

// Every head must both get its own format and count as a picture, so the two calls have to agree
// on each format in the table.
TEST(PictureFormatTest, KnowsEachFormatByItsFirstBytes) {
  for (const testing::PictureHead& row : testing::EveryPictureHead()) {
    EXPECT_EQ(SniffPicture(row.head), row.format) << row.what;
    EXPECT_TRUE(LooksLikePicture(row.head)) << row.what;
  }
}

// The guard knows more pictures than the loader reads: those only it knows are no
// pictures to the loader, which refuses them as unsupported.
TEST(PictureFormatTest, TheLoaderReadsOnlyItsOwnFormats) {
  for (const testing::PictureHead& row : testing::EveryReadPictureHead()) {
    EXPECT_TRUE(LooksLikeReadPicture(row.head)) << row.what;
  }
  // Each of these heads passes the guard but fails the loader's test, which keeps the guard's set
  // of formats strictly wider than the loader's.
  for (const testing::PictureHead& row : testing::EveryUnreadPictureHead()) {
    EXPECT_FALSE(LooksLikeReadPicture(row.head)) << row.what;
    EXPECT_TRUE(LooksLikePicture(row.head)) << row.what;
  }
}

TEST(PictureFormatTest, TextAndOtherFilesAreNoPictures) {
  // A 44-byte header with width 4, height 3, one plane and 24 bits. Only its size field of 44 sets
  // it apart from a DIB header.
  const std::string info44 =
      Bytes({44, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 24, 0}) + std::string(28, '\0');
  struct Case {
    const char* what;
    std::string head;
  };
  // Most cases match a real signature or a likely first byte and then fail a later check, such as
  // the digit after P, a header size or the plane count.
  const Case cases[] = {
      {"a map", "<html><body><img src='a.gif' usemap='#a'>"},
      {"a map after a comment", "<!-- a map -->\n<html><body><img src='a.gif' usemap='#a'>"},
      {"XML of another kind", "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"/>"},
      {"an element named like svg", "<svgfile/>"},
      {"a prolog cut off before its root", "<?xml version=\"1.0\"?>\n<!-- no end"},
      {"gzip of a map", Gzipped("<html><body></body></html>")},
      {"an empty file", ""},
      {"text beginning with BM", "BMW and Audi, a list of cars"},
      {"text beginning with GIF", "GIF files and their maps"},
      {"text beginning with P and a digit", "P1ctures of the coast"},
      {"P8, which is no netpbm kind", "P8\n4 3\n"},
      {"a #define that is no width", "#define MAX 4\n"},
      {"a cut PNG signature", Bytes({0x89, 'P', 'N', 'G'})},
      {"EMF's first word without its signature", Bytes({1, 0, 0, 0}) + std::string(40, 'x')},
      {"a DIB header size no program writes", info44},
      {"a 52-byte DIB header of two planes", Bytes({52, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 2, 0, 32, 0}) +
                                                 std::string(36, '\0')},
      {"text beginning with MM", "MMXXVI: the plan of the year"},
      {"text beginning with II", "II. The second chapter"},
      {"a RIFF file of sound", "RIFF" + Bytes({36, 0, 0, 0}) + "WAVEfmt "},
      {"an MP4 video", Bytes({0, 0, 0, 24}) + "ftypisom" + Bytes({0, 0, 2, 0}) + "isomiso2mp41"},
      {"a #? line that names no format", "#?not a picture\n"},
      {"text beginning with 8BPS", "8BPS is not a unit"},
      {"a DIB header of two planes", Bytes({12, 0, 0, 0, 4, 0, 3, 0, 2, 0, 24, 0})},
      {"an icon directory of no icons", Bytes({0, 0, 1, 0, 0, 0}) + std::string(16, '\0')},
  };
  for (const Case& c : cases) EXPECT_EQ(SniffPicture(c.head), PictureFormat::kNone) << c.what;
}

// The sniffer reads only the head it is given: an SVG whose root lies past it is not
// known, and the head the callers read reaches a root after a long prolog.
TEST(PictureFormatTest, AnSvgRootIsFoundWithinTheHead) {
  // The prolog is kPictureHeadBytes plus 9 bytes long, so the root starts past the head. The two
  // checks hold together only if the sniffer stops at kPictureHeadBytes and that bound exceeds the
  // second case's 60005-byte prolog.
  const std::string prolog = "<!-- " + std::string(kPictureHeadBytes, 'x') + " -->\n";
  EXPECT_EQ(SniffPicture(testing::SvgText(prolog)), PictureFormat::kNone);
  EXPECT_EQ(SniffPicture(testing::SvgText("<!-- " + std::string(60000, 'x') + " -->\n")),
            PictureFormat::kSvg);
}

}  // namespace
}  // namespace morvane::core
