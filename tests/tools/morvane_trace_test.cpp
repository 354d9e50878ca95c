// The command-line driver, run as a program on images written here.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/core/file_system.h"
#include "tests/support/file_system_setups.h"
#include "tests/support/generated_images.h"
#include "tests/support/picture_files.h"
#include "tests/support/picture_heads.h"
#include "tests/support/picture_of_each_format.h"
#include "tests/support/picture_rows.h"
#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <string>
#include <string_view>
#include <vector>

namespace {

using morvane::testing::PictureRows;

// What one run of the tool left behind. exitCode starts at -1, so a Result that was never filled
// in never matches the codes 0 to 3 that the tests expect.
struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the built morvane-trace binary, whose path is fixed at build time, and waits up to 60
// seconds for it. If folder is given, the run uses it as its working folder. A run that does not
// finish in time fails the test through EXPECT, but the function still returns a Result, so the
// caller's own checks go on.
Result RunTool(const QStringList& arguments, const QString& folder = QString()) {
  QProcess process;
  // With an empty folder the tool runs in the test process's own working folder. Tests that pass
  // relative paths give a folder so those paths resolve inside the temporary folder.
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(QStringLiteral(MORVANE_BINARY_DIR "/bin/morvane-trace"), arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  // Standard output and standard error are kept apart. Traced lines go to out; notes and the
  // summary go to err, and the tests check each one separately.
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// An unreadable or absent file reads as "<missing>". That way it never equals expected content,
// not even an expected empty string.
std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

// '#' black, '.' white, 'r' red.
QImage Art(std::string_view picture) {
  // Each text row becomes one pixel row. The width comes from the first row, so every row must be
  // at least that long and the picture must have at least one row.
  const std::vector<std::string> rows = PictureRows(picture);
  // Example: the five rows of two.png's art, each ten characters long, give a 10 x 5 image.
  QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      // Any character other than '#' and 'r' gives white. The top byte is FF, so each pixel is
      // fully opaque in the RGB32 format.
      image.setPixel(x, y, c == '#' ? 0xFF000000u : c == 'r' ? 0xFFFF0000u : 0xFFFFFFFFu);
    }
  }
  return image;
}

// Each test starts with a fresh temporary folder, which is removed when the fixture goes. It holds
// three pictures. two.png is 10 x 5 with two 3 x 3 black squares at x 1..3 and 6..8, y 1..3.
// red.bmp is 6 x 4 with a 4 x 2 black block inside a red frame. empty.png is 4 x 3 and all white.
class MorvaneTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT stops the set-up here, so no picture is saved into a folder that could not be made.
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(Art(R"(
..........
.###..###.
.###..###.
.###..###.
..........
)")
                    .save(Path("two.png")));
    ASSERT_TRUE(Art(R"(
rrrrrr
r####r
r####r
rrrrrr
)")
                    .save(Path("red.bmp")));
    ASSERT_TRUE(Art(R"(
....
....
....
)")
                    .save(Path("empty.png")));
  }
  // Gives the absolute path of a name in the temporary folder. The tool then finds the file
  // whatever its own working folder is.
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

  QTemporaryDir dir;
};

// Matches the whole of standard error as one summary line: "contours N, points M, T ms" and a
// newline. Any other note on standard error makes the match fail. The time is matched but not
// captured, since it changes from run to run.
const QRegularExpression kSummary(QStringLiteral("^contours (\\d+), points (\\d+), \\d+ ms\\n$"));

// ASSERT ends only this helper when the summary is missing, and it keeps the captures from being
// read off a failed match. Example: "contours 2, points 8, 5 ms\n" yields 2 and 8.
void ExpectSummary(const Result& r, int contours, int points) {
  const auto match = kSummary.match(QString::fromStdString(r.err));
  ASSERT_TRUE(match.hasMatch()) << r.err;
  EXPECT_EQ(match.captured(1).toInt(), contours);
  EXPECT_EQ(match.captured(2).toInt(), points);
}

// Method 1 traces each square of two.png as its four corners, which gives two lines and eight
// points.
TEST_F(MorvaneTraceTest, CreateTracesEveryFigure) {
  const Result r = RunTool({"create", Path("two.png"), "--method", "1"});
  EXPECT_EQ(r.exitCode, 0);
  // Each contour is one line of comma-separated x,y pairs in trace order. The first square starts
  // at its corner 1,1 and runs down the side x = 1.
  EXPECT_EQ(r.out, "1,1,1,3,3,3,3,1\n6,1,6,3,8,3,8,1\n");
  ExpectSummary(r, 2, 8);
}

// With --connected both squares come out as one line, still eight points, so the summary counts
// one contour.
TEST_F(MorvaneTraceTest, CreateConnectedGivesOneLine) {
  const Result r = RunTool({"create", Path("two.png"), "--connected", "--method", "1"});
  EXPECT_EQ(r.exitCode, 0);
  // The joined line starts at 3,3 and takes the second square's four corners after the first
  // square's.
  EXPECT_EQ(r.out, "3,3,3,1,1,1,1,3,8,3,8,1,6,1,6,3\n");
  ExpectSummary(r, 1, 8);
}

// Without a map the run hands its points over packed, with one the document holds them:
// either way the same lines, by every method and with Connected.
TEST_F(MorvaneTraceTest, CreateListsTheSameLinesWithAMapOrWithout) {
  // Two generated pictures that hold many more figures than the small art pictures.
  struct Picture {
    const char* name;
    morvane::core::RgbImage image;
  };
  // The numbers are the generators' own arguments. The test relies only on each picture giving a
  // non-empty listing.
  const Picture pictures[] = {{"noise.png", morvane::testing::Noise(48, 45)},
                              {"blobs.png", morvane::testing::DiscsAndRings(160)}};
  for (const Picture& picture : pictures) {
    // The QImage wraps the RgbImage's pixel buffer with a stride of width * 4 bytes, one 32-bit
    // pixel each. It is saved at once, while the wrapped buffer still exists.
    const QImage image(reinterpret_cast<const uchar*>(picture.image.pixels.data()), picture.image.width,
                       picture.image.height, picture.image.width * 4, QImage::Format_RGB32);
    ASSERT_TRUE(image.save(Path(picture.name)));
  }
  struct Row {
    const char* label;
    QStringList options;
  };
  // Each method by number, plus --connected without a method, so all five ways of tracing are
  // covered.
  const Row rows[] = {{"line fit", {"--method", "0"}},
                      {"direction change", {"--method", "1"}},
                      {"line of sight", {"--method", "2"}},
                      {"both", {"--method", "3"}},
                      {"connected", {"--connected"}}};
  for (const Picture& picture : pictures) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(picture.name) + ", " + row.label);
      const QStringList create = QStringList{"create", Path(picture.name)} + row.options;
      // Each combination runs twice: once only listing, and once also writing map.htm. The listed
      // lines must be non-empty and the same both times.
      const Result listed = RunTool(create);
      const Result mapped = RunTool(create + QStringList{"--output", Path("map.htm")});
      EXPECT_EQ(listed.exitCode, 0);
      EXPECT_EQ(mapped.exitCode, 0);
      EXPECT_NE(listed.out, "");
      EXPECT_EQ(listed.out, mapped.out);
      // section(',', 0, 1) keeps "contours N, points M" and drops the milliseconds. Example:
      // "contours 2, points 8, 4 ms\n" becomes "contours 2, points 8".
      const QString counts = QString::fromStdString(mapped.err).section(',', 0, 1);
      EXPECT_EQ(QString::fromStdString(listed.err).section(',', 0, 1), counts);
    }
  }
}

TEST_F(MorvaneTraceTest, AddTracesOneContourPerClick) {
  // 1,1 and 1,2 both lie on the first square and 6,1 lies on the second. The contours come out in
  // the order of the clicks that found them.
  const Result r = RunTool({"add", Path("two.png"), "--at", "1,1", "--at", "1,2", "--at", "6,1"});
  EXPECT_EQ(r.exitCode, 0);
  // The second click finds the first figure again and adds nothing.
  EXPECT_EQ(r.out, "1,1,1,3,3,3,3,1\n6,1,6,3,8,3,8,1\n");
  ExpectSummary(r, 2, 8);
}

// square6.png, a 6 x 6 square at 2..7, and arm.png, the same with a diagonal arm of six
// pixels from 8,8: line fit keeps the corner each contour starts at, and a click on any
// pixel of a figure, or beside it, gives what create gives, by every method.
TEST_F(MorvaneTraceTest, ClicksAndLineFitGiveTheWholeFigure) {
  // square6.png is 12 x 12 and white, with black pixels at x and y from 2 to 7.
  QImage square(12, 12, QImage::Format_RGB32);
  square.fill(Qt::white);
  for (int y = 2; y <= 7; ++y) {
    for (int x = 2; x <= 7; ++x) square.setPixel(x, y, 0xFF000000u);
  }
  ASSERT_TRUE(square.save(Path("square6.png")));
  // arm.png is 16 x 16 and holds the same square. Its arm starts at 8,8, which touches the
  // square's corner 7,7 only diagonally.
  QImage arm(16, 16, QImage::Format_RGB32);
  arm.fill(Qt::white);
  for (int y = 2; y <= 7; ++y) {
    for (int x = 2; x <= 7; ++x) arm.setPixel(x, y, 0xFF000000u);
  }
  // Six arm pixels, from 8,8 to 13,13, so 13,13 is the arm's far end.
  for (int k = 0; k < 6; ++k) arm.setPixel(8 + k, 8 + k, 0xFF000000u);
  ASSERT_TRUE(arm.save(Path("arm.png")));

  const Result lineFit = RunTool({"create", Path("square6.png"), "--method", "0"});
  // Under line fit the square's contour begins at the corner 2,2 and has four points.
  EXPECT_EQ(lineFit.out, "2,2,3,7,7,7,7,2\n");
  struct Row {
    const char* image;
    std::vector<const char*> clicks;
  };
  // Clicks inside a figure, on its edge pixel 7,2, on the arm and at the arm's far end 13,13, and
  // on white pixels left of the figure (0,5 and 0,4).
  const Row rows[] = {
      {"square6.png", {"3,3", "7,2", "0,5"}},
      {"arm.png", {"3,3", "10,10", "13,13", "0,4"}},
  };
  for (const Row& row : rows) {
    for (const char* method : {"0", "1", "2", "3"}) {
      SCOPED_TRACE(std::string(row.image) + ", method " + method);
      // ASSERT makes sure create succeeded for this method before its output serves as the
      // expected value for every click.
      const Result created = RunTool({"create", Path(row.image), "--method", method});
      ASSERT_EQ(created.exitCode, 0);
      for (const char* click : row.clicks) {
        // Each click runs alone. Each picture holds one figure, so one click must list exactly
        // what create listed.
        const Result added = RunTool({"add", Path(row.image), "--method", method, "--at", click});
        EXPECT_EQ(added.out, created.out) << "--at " << click;
      }
    }
  }
}

TEST_F(MorvaneTraceTest, BackgroundOption) {
  // With red as the background only the black block is a figure, traced as its four corners.
  const Result r = RunTool({"create", Path("red.bmp"), "--background", "FF0000"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "1,1,1,2,4,2,4,1\n");
  // On the default white background the whole picture is one figure.
  const Result white = RunTool({"create", Path("red.bmp")});
  EXPECT_EQ(white.exitCode, 0);
  // One contour of four points: under the default background the red frame and the black block
  // make one figure.
  ExpectSummary(white, 1, 4);
}

// The note on why nothing was found comes first; the summary stays the last line.
Result WithoutNote(Result r, const std::string& note) {
  // rfind(note, 0) looks for the note only at position 0, so the check means err starts with the
  // note. Without the note, err is left whole, and the caller's ExpectSummary then fails with the
  // full text.
  EXPECT_EQ(r.err.rfind(note, 0), 0u) << r.err;
  // Removing the prefix leaves only the summary line, which kSummary needs as the whole text.
  if (r.err.rfind(note, 0) == 0) r.err.erase(0, note.size());
  return r;
}

TEST_F(MorvaneTraceTest, NoFigureExitsWithOne) {
  // empty.png has no non-white pixel. The tool prints no line, exits with 1, and still writes a
  // summary of zeros after the note.
  const Result create = WithoutNote(RunTool({"create", Path("empty.png")}),
                                    "morvane-trace: nothing found: every pixel counts as background "
                                    "FFFFFF under the 16-colour rule (see --help)\n");
  EXPECT_EQ(create.exitCode, 1);
  EXPECT_EQ(create.out, "");
  ExpectSummary(create, 0, 0);
  // 0,4 is the bottom-left pixel of two.png and is white. For add, the note speaks of each pixel
  // given rather than every pixel.
  const Result add = WithoutNote(RunTool({"add", Path("two.png"), "--at", "0,4"}),
                                 "morvane-trace: nothing found: each pixel given counts as background "
                                 "FFFFFF under the 16-colour rule (see --help)\n");
  EXPECT_EQ(add.exitCode, 1);
  ExpectSummary(add, 0, 0);
}

// Small figures on the first rows, a diagonal stroke and a square with a diagonal arm:
// each figure keeps its contour and its far ends under every method.
TEST_F(MorvaneTraceTest, EveryFigureOfMoreThanOnePixelKeepsItsContour) {
  // A 2 x 2 block at 0..1, 0..1, and a figure of two pixels at 8..9 on row 0. Both touch the
  // picture's top edge.
  ASSERT_TRUE(Art(R"(
##......##..
##..........
............
)")
                  .save(Path("first-rows.png")));
  // Six pixels on a diagonal from 3,3 to 8,8, each touching the next only at a corner.
  ASSERT_TRUE(Art(R"(
............
............
............
...#........
....#.......
.....#......
......#.....
.......#....
........#...
............
............
............
)")
                  .save(Path("stroke.png")));
  // A 6 x 6 block at 1..6 with a diagonal arm from 7,7 to 12,12. The expected contour reaches
  // 12,12 and comes back, so the arm's far end is kept.
  ASSERT_TRUE(Art(R"(
..............
.######.......
.######.......
.######.......
.######.......
.######.......
.######.......
.......#......
........#.....
.........#....
..........#...
...........#..
............#.
..............
)")
                  .save(Path("arm.png")));
  struct Row {
    const char* label;
    QStringList arguments;
    std::string out;
    int contours, points;
  };
  // The block has four points and the two-pixel figure has two, so six in all. Under line fit the
  // block keeps three points, which gives five.
  const Row rows[] = {
      {"first rows", {"create", Path("first-rows.png")}, "0,0,0,1,1,1,1,0\n8,0,9,0\n", 2, 6},
      {"first rows, direction change",
       {"create", Path("first-rows.png"), "--method", "1"},
       "0,0,0,1,1,1,1,0\n8,0,9,0\n",
       2,
       6},
      {"first rows, line of sight",
       {"create", Path("first-rows.png"), "--method", "2"},
       "0,0,0,1,1,1,1,0\n8,0,9,0\n",
       2,
       6},
      {"first rows, line fit",
       {"create", Path("first-rows.png"), "--method", "0"},
       "0,0,1,1,1,0\n8,0,9,0\n",
       2,
       5},
      {"first rows, clicked",
       {"add", Path("first-rows.png"), "--at", "9,0", "--at", "0,1"},
       "8,0,9,0\n0,0,0,1,1,1,1,0\n",
       2,
       6},
      {"a diagonal stroke", {"create", Path("stroke.png")}, "3,3,8,8\n", 1, 2},
      {"a diagonal stroke, direction change",
       {"create", Path("stroke.png"), "--method", "1"},
       "3,3,8,8\n",
       1,
       2},
      {"a diagonal stroke, clicked", {"add", Path("stroke.png"), "--at", "5,5"}, "3,3,8,8\n", 1, 2},
      {"a square with a diagonal arm", {"create", Path("arm.png")}, "1,1,1,6,6,6,12,12,6,6,6,1\n", 1, 6},
      {"a square with a diagonal arm, direction change",
       {"create", Path("arm.png"), "--method", "1"},
       "1,1,1,6,6,6,12,12,6,6,6,1\n",
       1,
       6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Every row expects exit 0, its exact lines, and a summary that matches its counts.
    const Result r = RunTool(row.arguments);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, row.out);
    ExpectSummary(r, row.contours, row.points);
  }
}

// When nothing is found the tool says why: no pixel but background, or figures of a
// single pixel only.
TEST_F(MorvaneTraceTest, NothingFoundSaysWhy) {
  // lone.png is 5 x 5 with one black pixel at 2,2.
  ASSERT_TRUE(Art(R"(
.....
.....
..#..
.....
.....
)")
                  .save(Path("lone.png")));
  // Five black pixels at the corners and the centre. None touches another, even diagonally, so
  // each is a figure of one pixel.
  ASSERT_TRUE(Art(R"(
#...#
.....
..#..
.....
#...#
)")
                  .save(Path("lone-five.png")));
  // The note when only single pixels were found.
  const std::string single =
      "morvane-trace: nothing found: no figure of more than one pixel; a single pixel "
      "makes no contour\n";
  // The note when every clicked pixel was background.
  const std::string background =
      "morvane-trace: nothing found: each pixel given counts as background FFFFFF "
      "under the 16-colour rule (see --help)\n";
  struct Row {
    const char* label;
    QStringList arguments;
    std::string note;
  };
  // The two background clicks differ. At 0,1 the tool reports the single pixel, while at 3,2 it
  // reports background. Each row pins that down for its own click.
  const Row rows[] = {
      {"one pixel", {"create", Path("lone.png")}, single},
      {"five single pixels", {"create", Path("lone-five.png")}, single},
      {"every method", {"create", Path("lone.png"), "--method", "0"}, single},
      {"the pixel clicked", {"add", Path("lone.png"), "--at", "2,2"}, single},
      {"the background before it clicked", {"add", Path("lone.png"), "--at", "0,1"}, single},
      {"the background after it clicked", {"add", Path("lone.png"), "--at", "3,2"}, background},
      {"the empty picture",
       {"create", Path("empty.png")},
       "morvane-trace: nothing found: every pixel counts as background FFFFFF under the 16-colour rule "
       "(see "
       "--help)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Each row must start its standard error with its note. After that come nothing on standard
    // output, exit 1, and a summary of zeros.
    const Result r = WithoutNote(RunTool(row.arguments), row.note);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    ExpectSummary(r, 0, 0);
  }
}

TEST_F(MorvaneTraceTest, HelpShowsEveryOptionAndTheExitCodes) {
  // Help is asked for alone, in short form, and after a command and a picture name. The picture is
  // never read, so the help alone decides the result.
  for (const QStringList& arguments :
       {QStringList{"--help"}, QStringList{"-h"}, QStringList{"create", "x.png", "-h"}}) {
    const Result r = RunTool(arguments);
    EXPECT_EQ(r.exitCode, 0) << arguments.join(' ').toStdString();
    // Help writes nothing on standard error: everything it shows goes to standard output, with
    // exit 0.
    EXPECT_EQ(r.err, "");
    for (const char* text :
         {"usage:", "--background", "--method", "--connected", "--at", "--output", "--digits",
          "--centroid", "--separate", "--report", "--stop-on-error", "16-colour rule",
          "exit codes:", "  3  a map or report could not be written"}) {
      // Each option and the exit-code text must appear somewhere in the help.
      EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
  }
}

TEST_F(MorvaneTraceTest, BackgroundTakesAHashToo) {
  const Result plain = RunTool({"create", Path("red.bmp"), "--background", "FF0000"});
  // A leading '#' is accepted and gives the same lines as the plain six hex digits.
  const Result hash = RunTool({"create", Path("red.bmp"), "--background", "#FF0000"});
  EXPECT_EQ(hash.exitCode, 0);
  EXPECT_EQ(hash.out, plain.out);
  // Four digits after '#' is bad input, so the run exits with 2.
  EXPECT_EQ(RunTool({"create", Path("red.bmp"), "--background", "#FF00"}).exitCode, 2);
}

TEST_F(MorvaneTraceTest, ClicksAndFilesThatAreNoImageSayWhy) {
  // mkfifo creates a named pipe called pipe.png, a file that exists but is not regular.
  const std::string folder = dir.path().toStdString();
  ASSERT_EQ(::mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
  struct Case {
    const char* what;
    QStringList arguments;
    std::string says;
  };
  // Clicks at x = 10 and y = 5 are the first coordinates past a 10 x 5 image. -1 lies left of it,
  // and 2147483647 is the largest 32-bit int. Each message must give the image's size.
  const Case cases[] = {
      {"a click right of the image",
       {"add", Path("two.png"), "--at", "10,0"},
       "lies outside the image, which is 10 x 5 pixels"},
      {"a click below the image", {"add", Path("two.png"), "--at", "0,5"}, "10 x 5 pixels"},
      {"a click left of the image", {"add", Path("two.png"), "--at", "-1,2"}, "10 x 5 pixels"},
      {"the largest X", {"add", Path("two.png"), "--at", "2147483647,1"}, "10 x 5 pixels"},
      {"a folder", {"create", Path("folder.png")}, "it is a folder, not a file"},
      {"a pipe", {"create", Path("pipe.png")}, "it is not a regular file"},
      {"a folder read as a map", {"read", Path("folder.png")},
       "cannot read map '" + Path("folder.png").toStdString() + "': it is a folder, not a file\n"},
  };
  for (const Case& c : cases) {
    const Result r = RunTool(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    // A folder and a pipe do exist, so no message may claim the file is missing.
    EXPECT_EQ(r.err.find("does not exist"), std::string::npos) << c.what << ": " << r.err;
  }
  // In a batch the folder is skipped with its own note, while two.png is still processed. One
  // skipped input makes the exit 1.
  const Result batch =
      RunTool({"batch", "--report", Path("all.txt"), Path("folder.png"), Path("two.png")});
  EXPECT_EQ(batch.exitCode, 1);
  EXPECT_NE(batch.err.find("is a folder, not an image: skipped"), std::string::npos) << batch.err;
}

TEST_F(MorvaneTraceTest, BatchWhoseMapsCannotBeWrittenExitsWithThree) {
  // --separate writes each picture's map beside it as the same name with .htm, here two.htm and
  // red.htm.
  const Result written = RunTool({"batch", "--separate", Path("two.png"), Path("red.bmp")});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(written.err, "2 images processed.\n2 maps written.\n");
  // A folder where one map belongs: that map cannot be written, the other is.
  ASSERT_TRUE(QFile::remove(Path("two.htm")));
  // The folder takes the place of two.htm, which the first run wrote, so only red.htm can be
  // written.
  ASSERT_TRUE(QDir(dir.path()).mkdir("two.htm"));
  const Result failed = RunTool({"batch", "--separate", Path("two.png"), Path("red.bmp")});
  EXPECT_EQ(failed.exitCode, 3);
  EXPECT_NE(failed.err.find("is not a regular file"), std::string::npos) << failed.err;
  // Both pictures count as processed even though only one map was written. The failed map makes
  // the exit 3.
  EXPECT_NE(failed.err.find("2 images processed.\n1 maps written.\n"), std::string::npos) << failed.err;
}

// A map that holds titles or links is the user's work: a batch lists it and leaves it,
// and exits as for a map not written; with --stop-on-error it is asked about, and the
// tool answers No.
TEST_F(MorvaneTraceTest, BatchKeepsAMapThatHoldsTitlesOrLinks) {
  // A map in the tool's own layout, except that its area carries a link and the title Kitchen.
  // That is what marks it as the user's work.
  const QByteArray titled =
      "<html><body><img src='" + Path("two.png").toUtf8() +
      "' border=0 usemap='#two.png'><map name='two.png'>\r\n\r\n"
      "<area href='kitchen.html' alt='Kitchen' shape='polygon' coords='1,1,3,1,3,3'>\r\n"
      "\r\n</map></body></html>\r\n";
  struct Case {
    const char* label;
    QStringList options;
    int exitCode;
    const char* said;
  };
  // Without Stop on Error the map is kept with a note and the exit is 3. With it, the tool asks,
  // answers No, and exits with 1.
  const Case cases[] = {
      {"kept", {}, 3, "' holds titles or links: kept, not replaced\n"},
      {"asked and answered No", {"--stop-on-error"}, 1, "2 images processed.\n1 maps written.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The titled map is written again at each case. Each run must leave it byte for byte, as the
    // read-back after the run checks.
    QFile map(Path("two.htm"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(titled);
    map.close();
    const Result r = RunTool(QStringList{"batch", "--separate"} + c.options +
                             QStringList{Path("two.png"), Path("red.bmp")});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    EXPECT_EQ(map.readAll(), titled);
    map.close();
    // Keeping one map does not stop the batch: red.htm is still written.
    EXPECT_TRUE(QFile::exists(Path("red.htm")));
  }
  // With only two.png the summary names the kept map by its file name. A separate line names it by
  // its full path.
  const Result kept = RunTool({"batch", "--separate", Path("two.png")});
  EXPECT_NE(kept.err.find("1 images processed; 1 map kept because it holds titles or links: two.htm\n"),
            std::string::npos)
      << kept.err;
  EXPECT_NE(kept.err.find("'" + Path("two.htm").toStdString() + "' holds titles or links"),
            std::string::npos)
      << kept.err;
}

// A batch writes only its own maps: at each picture's map path the table's file is kept
// byte for byte and named, or replaced; Stop on Error asks only about the titled map.
TEST_F(MorvaneTraceTest, BatchKeepsWhatIsNotItsOwnMap) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("pics"));
  // A file outside pics/. No run may change it, even though a link inside pics/ leads to it.
  const QString outside = Path("victim.txt");
  const std::string victim = "the user's text\n";
  // Builds a map in the tool's own layout for a picture in pics/, holding one given area line.
  const auto map = [this](const char* image, const char* area) {
    return "<html><body><img src='" + Path("pics/").toStdString() + image + "' border=0 usemap='#" +
           image + "'><map name='" + image + "'>\r\n\r\n" + area + "\r\n\r\n</map></body></html>\r\n";
  };
  struct Case {
    const char* label;
    const char* image;     // in pics/, its map beside it
    std::string content;   // at the map's place, or where its link leads
    const char* linkTo;    // the map's place is a link to this, relative to pics/
    const char* said;      // on standard error; "" when the map is replaced
  };
  // The expected outcomes, in order: a link out of the folder is kept; a link to a map inside the
  // folder is replaced through the link; a page and a text file are kept; the titled map is kept;
  // the empty file and the missing file get new maps.
  const Case cases[] = {
      {"a link out of the folder", "out.png", victim, "../victim.txt",
       "is a link out of its picture's folder: kept, not replaced"},
      {"a link inside the folder to a map", "in.png",
       map("in.png", "<area href='#00' alt='' shape='polygon' coords='1,1,3,1,3,3'>"), "maps/in.htm", ""},
      {"a page without a map", "page.png", "<html><body><p>Our kitchen</p></body></html>\n", nullptr,
       "holds no image map: kept, not replaced"},
      {"a text file", "notes.png", "a note on the plan\n", nullptr, "holds no image map: kept, not replaced"},
      {"a map with titles", "titled.png",
       map("titled.png", "<area href='#00' alt='Kitchen' shape='polygon' coords='1,1,3,1,3,3'>"), nullptr,
       "holds titles or links: kept, not replaced"},
      {"an empty file", "empty.png", "", nullptr, ""},
      {"no file", "new.png", "", nullptr, ""},
  };
  // Each pass rebuilds pics/ and rewrites victim.txt, so the second pass starts from the same
  // files as the first.
  for (const char* stop : {"", "--stop-on-error"}) {
    SCOPED_TRACE(*stop == '\0' ? "without Stop on Error" : "with Stop on Error");
    ASSERT_TRUE(QDir(Path("pics")).removeRecursively());
    ASSERT_TRUE(QDir(dir.path()).mkpath("pics/maps"));
    ASSERT_TRUE(morvane::testing::WriteFile(outside, QByteArray::fromStdString(victim)));
    QStringList arguments = {"batch", "--separate"};
    if (*stop != '\0') arguments << stop;
    for (const Case& c : cases) {
      const QString image = Path("pics/") + c.image;
      // Each case's picture is a copy of two.png, so every map written holds two areas, #00 and
      // #01.
      ASSERT_TRUE(QFile::copy(Path("two.png"), image));
      arguments << image;
      QString place = image;
      // The map's place: the picture's path with .png replaced by .htm.
      place.replace(".png", ".htm");
      if (c.linkTo != nullptr) {
        // The out-of-folder link points at victim.txt, which was written above. Only the inside
        // link needs its target written here.
        if (QString(c.linkTo) != "../victim.txt") {
          const QString held = Path("pics/") + c.linkTo;
          ASSERT_TRUE(morvane::testing::WriteFile(held, QByteArray::fromStdString(c.content)));
        }
        // The link's target is stored as given, relative, and is resolved from pics/, where the
        // link lies.
        ASSERT_TRUE(QFile::link(c.linkTo, place));
      } else if (QString(c.image) != "new.png") {
        ASSERT_TRUE(morvane::testing::WriteFile(place, QByteArray::fromStdString(c.content)));
      }
    }
    const Result r = RunTool(arguments);
    // Exit 3 in both passes, since files were kept in both. Three maps are written: in.htm through
    // its link, empty.htm and new.htm.
    EXPECT_EQ(r.exitCode, 3) << r.err;
    // With Stop on Error the titled map is asked about, so the summary no longer counts it among
    // the kept maps.
    const std::string titled = *stop == '\0' ? "; 1 map kept because it holds titles or links: titled.htm" : "";
    EXPECT_NE(r.err.find("7 images processed" + titled +
                         "; 2 files kept because they hold no image map: page.htm, notes.htm"
                         "; 1 link kept because it leads out of its picture's folder: out.htm\n3 maps written.\n"),
              std::string::npos)
        << r.err;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      const QString place = Path("pics/") + QString(c.image).replace(".png", ".htm");
      // For a link, the content is checked where the link leads. symLinkTarget gives that target's
      // absolute path.
      const QString held = c.linkTo == nullptr ? place : QFileInfo(place).symLinkTarget();
      const bool kept = *c.said != '\0';
      // Only the titled map, and only with Stop on Error, is asked about. That takes the place of
      // its kept line.
      const bool asked = *stop != '\0' && QString(c.image) == "titled.png";
      if (kept) {
        EXPECT_EQ(ReadFile(held), c.content) << "byte for byte";
        const std::string line = "morvane-trace: '" + place.toStdString() + "' " + c.said + "\n";
        EXPECT_EQ(r.err.find(line) != std::string::npos, !asked) << r.err;
      } else {
        // A replaced file, or the target of a replaced link, now holds the tool's area with an
        // empty title, and its path is named nowhere on standard error.
        EXPECT_NE(ReadFile(held).find("<area href='#00' alt='' shape='polygon'"), std::string::npos);
        EXPECT_EQ(r.err.find(place.toStdString()), std::string::npos) << r.err;
      }
      if (c.linkTo != nullptr) {
        // A replaced link stays a link: the map is written where it leads, not over the link
        // itself.
        EXPECT_TRUE(QFileInfo(place).isSymLink());
      }
    }
    EXPECT_EQ(ReadFile(outside), victim);
    // Only the titled map is asked about, and answered No.
    const std::size_t question = r.err.find("Are you sure you want to overwrite? No.");
    EXPECT_EQ(question != std::string::npos, *stop != '\0') << r.err;
    if (question != std::string::npos) {
      EXPECT_EQ(r.err.find("Are you sure", question + 1), std::string::npos) << r.err;
    }
  }
}

// A batch tells each failure on a line of its own, names the pictures it skipped (one
// deleted after it was chosen among them) and lets no decoder's own note through.
TEST_F(MorvaneTraceTest, BatchSaysEachFailureOnItsLineAndNamesWhatItSkipped) {
  QStringList arguments = {"batch", "--separate"};
  // Each of a, b, c and d is a copy of two.png with a folder at its map path, so each of their
  // maps fails.
  for (const char* name : {"a", "b", "c", "d"}) {
    ASSERT_TRUE(QFile::copy(Path("two.png"), Path(name) + ".png"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString(name) + ".htm"));  // a folder takes no map
    arguments << Path(name) + ".png";
  }
  QFile png(Path("two.png"));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  const QByteArray bytes = png.readAll();
  // cut.png holds the first half of two.png's bytes, so its data ends early.
  ASSERT_TRUE(morvane::testing::WriteFile(Path("cut.png"), bytes.left(bytes.size() / 2)));
  QByteArray damaged = bytes;
  // indexOf gives -1 when there is no IDAT, which makes data 3, and the ASSERT catches that.
  // Otherwise data points to the first byte after the chunk type.
  const qsizetype data = damaged.indexOf("IDAT") + 4;
  ASSERT_GT(data, 4);
  damaged[data] = 0;  // no compression method zlib knows
  ASSERT_TRUE(morvane::testing::WriteFile(Path("damaged.png"), damaged));
  // gone.png is never created.
  arguments << Path("cut.png") << Path("gone.png") << Path("damaged.png") << Path("red.bmp");
  const Result r = RunTool(arguments);
  EXPECT_EQ(r.exitCode, 3);
  std::string expected;
  for (const char* name : {"a", "b", "c", "d"}) {
    expected += "morvane-trace: The map could not be saved to \"" + Path(name).toStdString() +
                ".htm\": " + Path(name).toStdString() + ".htm is not a regular file\n";
  }
  // The exact standard error. gone.png's line comes first, ahead of the map failures, even though
  // it is given after them. Five pictures count as processed: a to d and red.bmp. Of the three
  // skipped, only red.htm gets a map.
  EXPECT_EQ(r.err, "morvane-trace: no image '" + Path("gone.png").toStdString() + "': skipped\n" +
                       expected + "morvane-trace: cannot read image '" + Path("cut.png").toStdString() +
                       "': the file is incomplete\n" + "morvane-trace: cannot read image '" +
                       Path("damaged.png").toStdString() + "': the image data is damaged\n" +
                       "5 images processed; 3 skipped: cut.png, gone.png, damaged.png\n1 maps written.\n");
  // The decoder's own messages must not reach standard error. Only the tool's wording does.
  EXPECT_EQ(r.err.find("libpng"), std::string::npos) << r.err;
}

// Folders deeper than the longest path one call takes: batch finds, traces and maps
// the picture, and read takes the map, also one whose src is relative.
TEST_F(MorvaneTraceTest, BatchAndReadWorkInAFolderDeeperThanAPathTakes) {
  const morvane::testing::TempFolder top;  // which, unlike QTemporaryDir, removes a deep tree
  const std::string deep = morvane::testing::MakeDeepFolder(top.path());
  // MakeDeepFolder returns an empty string when it could not build the tree.
  ASSERT_FALSE(deep.empty());
  const QString folder = QString::fromStdString(deep);
  QFile png(Path("two.png"));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  // The picture is written into the deep folder with the core's atomic write, given the whole deep
  // path.
  ASSERT_TRUE(morvane::core::WriteFileAtomic(deep + "/two.png", png.readAll().toStdString()));
  const Result batch = RunTool({"batch", "--separate", "--method", "1", folder + "/two.png"});
  EXPECT_EQ(batch.exitCode, 0) << batch.err;
  EXPECT_EQ(batch.err, "1 images processed.\n1 maps written.\n");
  const std::string lines = "1,1,1,3,3,3,3,1\n6,1,6,3,8,3,8,1\n";
  const Result read = RunTool({"read", folder + "/two.htm"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  // read first lists the coordinates, then one line per area: its href, two blanks and its title.
  // The tool writes empty titles, so each such line ends in the two blanks.
  EXPECT_EQ(read.out, lines + "#00  \n#01  \n");

  // The src names only two.png. read must resolve that name from the deep folder where the map
  // lies.
  ASSERT_TRUE(morvane::core::WriteFileAtomic(
      deep + "/relative.htm",
      "<img src='two.png' usemap='#m'><map name='m'>\n"
      "<area href='#00' alt='Yard' shape='polygon' coords='1,1,3,1,3,3'>\n</map>\n"));
  const Result relative = RunTool({"read", folder + "/relative.htm"});
  EXPECT_EQ(relative.exitCode, 0) << relative.err;
  EXPECT_EQ(relative.out, "1,1,3,1,3,3\n#00  Yard\n");

  // The deep folder itself is given as the map. The error must quote its full path.
  const Result ofFolder = RunTool({"read", folder});
  EXPECT_EQ(ofFolder.exitCode, 2);
  EXPECT_EQ(ofFolder.err, "morvane-trace: cannot read map '" + deep + "': it is a folder, not a file\n");
}

// Pictures on a read-only file system: the maps that cannot be written say so, each on
// its line, and not that permission was refused.
TEST_F(MorvaneTraceTest, BatchOnAReadOnlyFileSystemSaysSo) {
  // A map is written first, so two.htm exists to be replaced. Its content is kept to check later
  // that the failed run did not touch it.
  ASSERT_EQ(RunTool({"create", Path("two.png"), "--output", Path("two.htm")}).exitCode, 0);
  const std::string before = ReadFile(Path("two.htm"));
  morvane::testing::TempFolder out;
  const std::string err = out.File("err");
  const std::string tool = MORVANE_BINARY_DIR "/bin/morvane-trace";
  const std::string two = Path("two.png").toStdString(), red = Path("red.bmp").toStdString();
  // The lambda points its standard error at a file in another TempFolder, then execs the tool. 126
  // and 127 come back only if the redirect or the exec fails, and both differ from the 3 expected.
  const int code = morvane::testing::RunWithReadOnlyFolder(dir.path().toStdString(), [&] {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) return 126;
    const char* arguments[] = {tool.c_str(), "batch", "--separate", two.c_str(), red.c_str(), nullptr};
    ::execv(tool.c_str(), const_cast<char* const*>(arguments));
    return 127;
  });
  // The helper reports kNoReadOnlyFolder when it cannot make the folder read-only, and the test is
  // then skipped rather than failed.
  if (code == morvane::testing::kNoReadOnlyFolder) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(code, 3);
  const std::string said = morvane::testing::ReadAll(err);
  // The system's own text for EROFS, so the expected message follows its wording.
  const std::string readOnly = std::strerror(EROFS);
  // two.htm exists, so its message is "Cannot replace". red.htm does not, so its message is
  // "Cannot create a file in" the folder. Neither mentions permission.
  EXPECT_EQ(said, "morvane-trace: The map could not be saved to \"" + Path("two.htm").toStdString() +
                      "\": Cannot replace " + Path("two.htm").toStdString() + ": " + readOnly + "\n" +
                      "morvane-trace: The map could not be saved to \"" + Path("red.htm").toStdString() +
                      "\": Cannot create a file in " + dir.path().toStdString() + ": " + readOnly + "\n" +
                      "2 images processed.\n0 maps written.\n");
  EXPECT_EQ(ReadFile(Path("two.htm")), before);
}

// A map's name may be as long as a folder takes: its temporary file is named within
// that limit.
TEST_F(MorvaneTraceTest, AMapNameAsLongAsAFolderTakesIsSaved) {
  // File names of 231, 232 and 255 characters, .htm included. Each save must succeed with the map
  // in place.
  for (const int length : {231, 232, 255}) {
    SCOPED_TRACE(length);
    // length - 4 'm' characters plus ".htm" make a name exactly length characters long.
    const QString map = dir.filePath(QString(length - 4, QLatin1Char('m')) + ".htm");
    const Result r = RunTool({"create", Path("two.png"), "--output", map});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadFile(map).find("<area href='#00'"), std::string::npos);
  }
  // No .tmp file, hidden ones included, may be left after the three saves.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp").size(), 0);
}

// read resolves the map's src from the map's folder, whichever folder the tool runs in,
// and a picture whose name a URL reads otherwise comes back from its map.
TEST_F(MorvaneTraceTest, ReadFindsThePictureOfAMapGivenRelatively) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("maps"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("sub/img"));
  // The picture's name holds an apostrophe, blanks and a '#', which a URL would otherwise read in
  // another way.
  ASSERT_TRUE(QFile::copy(Path("two.png"), Path("sub/img/Bob's plan #2.png")));
  QFile up(Path("maps/up.htm"));
  ASSERT_TRUE(up.open(QIODevice::WriteOnly));
  // In src the apostrophe is written as the entity &#39; and the '#' as %23. read has to undo both
  // to find the file.
  up.write(
      "<img src='../sub/img/Bob&#39;s plan %232.png' usemap='#m'><map name='m'>\n"
      "<area href='#00' alt='Yard' shape='polygon' coords='1,1,3,1,3,3'>\n</map>\n");
  up.close();
  // The tool runs inside maps/ and is given the map's name only. src is resolved from maps/, one
  // level up and into sub/img.
  const Result relative = RunTool({"read", "up.htm"}, Path("maps"));
  EXPECT_EQ(relative.exitCode, 0) << relative.err;
  EXPECT_EQ(relative.out, "1,1,3,1,3,3\n#00  Yard\n");
  // read's summary has no time part, unlike create's.
  EXPECT_EQ(relative.err, "contours 1, points 3\n");

  const Result created =
      RunTool({"create", Path("sub/img/Bob's plan #2.png"), "--output", Path("plan.htm")});
  EXPECT_EQ(created.exitCode, 0) << created.err;
  QFile plan(Path("plan.htm"));
  ASSERT_TRUE(plan.open(QIODevice::ReadOnly));
  // create writes the same two escapes into the src of the map it makes.
  EXPECT_TRUE(plan.readAll().contains("/sub/img/Bob&#39;s plan %232.png' border=0"));
  const Result read = RunTool({"read", Path("plan.htm")});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  // read gives create's lines back, followed by one entry for each of the two areas.
  EXPECT_EQ(read.out, created.out + "#00  \n#01  \n");
}

TEST_F(MorvaneTraceTest, BadInputExitsWithTwoAndSaysWhy) {
  // A path under a regular file cannot exist.
  const QString missing = Path("two.png") + "/nothing.png";
  QFile garbage(Path("garbage.png"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("not a picture");
  garbage.close();
  struct Case {
    const char* what;
    QStringList arguments;
    const char* says;
  };
  // Each case must exit with 2, print nothing on standard output, and name the problem in its
  // message.
  const Case cases[] = {
      {"no command", {}, "missing command"},
      {"unknown command", {"trace", Path("two.png")}, "unknown command"},
      {"no image", {"create"}, "missing image"},
      {"two images", {"create", Path("two.png"), Path("two.png")}, "more than one image"},
      {"unknown option", {"create", Path("two.png"), "--fast"}, "unknown option"},
      {"method out of range", {"create", Path("two.png"), "--method", "4"}, "--method"},
      {"method missing", {"create", Path("two.png"), "--method"}, "--method"},
      {"bad colour", {"create", Path("two.png"), "--background", "white"}, "--background"},
      {"short colour", {"create", Path("two.png"), "--background", "FFF"}, "--background"},
      {"add without a click", {"add", Path("two.png")}, "--at"},
      {"bad click", {"add", Path("two.png"), "--at", "3;4"}, "--at"},
      {"click on create", {"create", Path("two.png"), "--at", "1,1"}, "--at"},
      {"missing image file", {"create", missing}, "cannot read image"},
      {"not an image", {"create", Path("garbage.png")}, "cannot read image"},
  };
  for (const Case& c : cases) {
    const Result r = RunTool(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
  }
}

TEST_F(MorvaneTraceTest, CreateAndAddWriteTheMap) {
  const std::string src = Path("two.png").toStdString();
  const std::string header =
      "<html><body><img src='" + src + "' border=0 usemap='#two.png'><map name='two.png'>\r\n\r\n";
  // --digits 3 pads area numbers and centroids to three digits. --centroid adds each area's
  // centroid.
  const Result r = RunTool({"create", Path("two.png"), "--method", "1", "--output", Path("two.htm"),
                            "--digits", "3", "--centroid"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "1,1,1,3,3,3,3,1\n6,1,6,3,8,3,8,1\n");  // as without the map
  ExpectSummary(r, 2, 8);
  // The centroids are the squares' centres. Example: x 1..3 and y 1..3 give 2,2, written 002,002;
  // x 6..8 give 7,2. Lines end in CR LF.
  EXPECT_EQ(
      ReadFile(Path("two.htm")),
      header +
          "<area href='#000' alt='' centroid='002,002' shape='polygon' coords='1,1,1,3,3,3,3,1'>\r\n"
          "<area href='#001' alt='' centroid='007,002' shape='polygon' coords='6,1,6,3,8,3,8,1'>\r\n"
          "\r\n</map></body></html>\r\n");

  // A click on the second square only. With the default digits its area is numbered #00.
  const Result add = RunTool({"add", Path("two.png"), "--at", "6,1", "--output", Path("one.htm")});
  EXPECT_EQ(add.exitCode, 0) << add.err;
  // header is cut at its first "two.png'>", inside usemap, and the same text is put back. So the
  // expected map is the same header with one area.
  EXPECT_EQ(ReadFile(Path("one.htm")), header.substr(0, header.find("two.png'>")) +
                                           "two.png'><map name='two.png'>\r\n\r\n"
                                           "<area href='#00' alt='' shape='polygon' "
                                           "coords='6,1,6,3,8,3,8,1'>\r\n\r\n</map></body></html>\r\n");

  // A map that cannot be written: the contours are still printed, the exit says so.
  const Result blocked = RunTool({"create", Path("two.png"), "--output", Path("two.png") + "/x.htm"});
  EXPECT_EQ(blocked.exitCode, 3);
  EXPECT_NE(blocked.err.find("could not be saved"), std::string::npos) << blocked.err;
  EXPECT_FALSE(blocked.out.empty());
}

TEST_F(MorvaneTraceTest, ReadShowsEachAreasLinkAndTitle) {
  struct Case {
    const char* what;
    const char* href;
    const char* entry;
  };
  // The href is given in double quotes here. An &amp; in it is shown as &, and blanks, even two in
  // a row, are kept as they stand.
  const Case cases[] = {
      {"its number", "#01", "#01  Kitchen"},
      {"a relative link", "contact.html", "contact.html  Kitchen"},
      {"an absolute address", "https://example.org/a?b=1&amp;c=2",
       "https://example.org/a?b=1&c=2  Kitchen"},
      {"a link with blanks", "my room.html", "my room.html  Kitchen"},
      {"a link with two blanks", "a  b", "a  b  Kitchen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile page(Path("links.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(
        "<img src='two.png' usemap='#m'><map name='m'>\n"
        "<area href='#00' alt='Yard' shape='polygon' coords='1,1,3,1,3,3'>\n"
        "<area href=\"" +
        QByteArray(c.href) + "\" alt='Kitchen' shape='polygon' coords='6,1,8,1,8,3'>\n</map>\n");
    page.close();
    const Result r = RunTool({"read", Path("links.htm")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // First both areas' coordinates, then each area's href and title: the fixed #00 Yard, then the
    // case's entry.
    EXPECT_EQ(r.out, "1,1,3,1,3,3\n6,1,8,1,8,3\n#00  Yard\n" + std::string(c.entry) + "\n");
  }
}

// One area of a written map.
struct Area {
  // The href as written, for comparing with the area a test expects a click to hit.
  std::string href;
  std::vector<std::pair<long, long>> points;
};

// Gathers each area's href and its coordinates paired into x,y points. The pattern takes single
// quotes and coords as the last attribute, as the tool writes them. An odd last number is dropped.
std::vector<Area> AreasOf(const std::string& map) {
  std::vector<Area> areas;
  const QRegularExpression line(QStringLiteral("<area href='([^']*)'[^>]* coords='([^']*)'>"));
  // globalMatch goes through the areas in the order the map lists them, which Hit relies on.
  for (auto it = line.globalMatch(QString::fromStdString(map)); it.hasNext();) {
    const auto match = it.next();
    Area area{match.captured(1).toStdString(), {}};
    const QStringList numbers = match.captured(2).split(',');
    for (qsizetype k = 0; k + 1 < numbers.size(); k += 2)
      area.points.emplace_back(numbers[k].toLong(), numbers[k + 1].toLong());
    areas.push_back(area);
  }
  return areas;
}

// How a browser tests a click against a polygon area: Firefox by its crossings
// (even-odd), Chrome by filling its path with the nonzero winding rule.
enum class Rule { kEvenOdd, kNonZero };

// Casts a ray from the click to the right and looks at each edge from p[j] to p[i]. Example,
// square 1,1 1,3 3,3 3,1 and click 2,2: only the edge at x = 3 crosses right of the click, so
// inside becomes true and winding -1. Both rules then hold the click.
bool Holds(const Area& area, long x, long y, Rule rule) {
  bool inside = false;
  int winding = 0;
  const auto& p = area.points;
  // j starts at the last point, so the closing edge from the last point back to the first is
  // tested too.
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const auto [xi, yi] = p[i];
    const auto [xj, yj] = p[j];
    // The test (yi > y) != (yj > y) counts a vertex at height y for one of its edges only, and it
    // makes sure yi differs from yj before the division. The cast keeps the crossing's x
    // fractional.
    if ((yi > y) != (yj > y) && x < xj + static_cast<double>(y - yj) * (xi - xj) / (yi - yj)) {
      inside = !inside;
      // Upward and downward edges count with opposite signs, so winding sums the directions of the
      // crossings.
      winding += yi > yj ? 1 : -1;
    }
  }
  return rule == Rule::kEvenOdd ? inside : winding != 0;
}

// The area a browser takes for a click: the first that holds it; "" for none.
std::string Hit(const std::vector<Area>& areas, long x, long y, Rule rule) {
  for (const Area& area : areas) {
    // The first area in map order wins, as stated above, so the order of the areas decides which
    // one a click gets.
    if (Holds(area, x, y, rule)) return area.href;
  }
  return "";
}

TEST_F(MorvaneTraceTest, EveryAreaOfAWrittenMapCanBeClicked) {
  // Walls: a black frame of 60 x 40 at 10,10 with two white rooms. A ring: black
  // between the radii 8 and 15 around 20,20.
  QImage walls(80, 60, QImage::Format_RGB32);
  // The frame covers x 10..69 and y 10..49. Its rooms are white at x 14..35 and 42..65, for y
  // 14..45.
  walls.fill(Qt::white);
  for (int y = 10; y < 50; ++y) {
    for (int x = 10; x < 70; ++x) {
      const bool room = y >= 14 && y <= 45 && ((x >= 14 && x <= 35) || (x >= 42 && x <= 65));
      if (!room) walls.setPixel(x, y, 0xFF000000u);
    }
  }
  ASSERT_TRUE(walls.save(Path("walls.png")));
  QImage ring(40, 40, QImage::Format_RGB32);
  ring.fill(Qt::white);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      // d is the squared distance from 20,20. Black for d from 64 to 225 means distances 8 to 15.
      const int d = (x - 20) * (x - 20) + (y - 20) * (y - 20);
      if (d >= 64 && d <= 225) ring.setPixel(x, y, 0xFF000000u);
    }
  }
  ASSERT_TRUE(ring.save(Path("ring.png")));
  // A ring one pixel wide, radius 10: the outlines of the figure and of its hole run
  // through the same pixels and enclose the same area.
  QImage thin(34, 34, QImage::Format_RGB32);
  thin.fill(Qt::white);
  // Midpoint circle of radius 10 around 16,16. x starts at the radius and y at 0, and the loop
  // runs until x falls below y. Example: the first step plots 10,0 and its mirrors; then y = 1 and
  // error goes from -9 to -6.
  for (int x = 10, y = 0, error = 1 - 10; x >= y;) {
    // Each step plots the point in all eight octants, so one pass over an eighth of the circle
    // closes the ring.
    for (const auto& [dx, dy] :
         {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}})
      thin.setPixel(16 + dx, 16 + dy, 0xFF000000u);
    ++y;
    // While error is negative the next point stays at the same x. Otherwise x steps in by one.
    if (error < 0) {
      error += 2 * y + 1;
    } else {
      --x;
      error += 2 * (y - x) + 1;
    }
  }
  ASSERT_TRUE(thin.save(Path("thin.png")));
  // hole_cut.png: the reduced figure cuts a corner that its hole's outline keeps.
  ASSERT_TRUE(Art(R"(
##.##...
..#..##.
...##...
.#.#....
.#..#..#
...#.##.
)")
                  .save(Path("hole_cut.png")));

  struct Click {
    const char* what;
    long x, y;
    const char* hits;  // the area's href: contours are numbered as traced
  };
  struct Case {
    const char* image;
    std::vector<Click> clicks;
  };
  // The walls are area #00 and the rooms #01 and #02. In ring.png the hole is #01: 20,14 lies 6
  // from the centre, inside radius 8, while 20,31 and 9,20 lie 11 away, in the body.
  const Case cases[] = {
      {"walls.png",
       {{"the left room", 24, 30, "#01"},
        {"the right room", 53, 30, "#02"},
        {"the left wall", 11, 30, "#00"},
        {"the wall between the rooms", 38, 30, "#00"},
        {"the top wall", 40, 11, "#00"},
        {"outside", 5, 5, ""}}},
      {"ring.png",
       {{"the hole's middle", 20, 20, "#01"},
        {"the hole near its edge", 20, 14, "#01"},
        {"the ring's body", 20, 31, "#00"},
        {"the ring's body on the left", 9, 20, "#00"},
        {"outside", 1, 1, ""}}},
      {"thin.png", {{"the hole's middle", 16, 16, "#01"}, {"outside", 1, 1, ""}}},
      {"hole_cut.png",
       {{"the hole", 3, 1, "#02"}, {"the hole by the cut corner", 4, 1, "#02"}, {"outside", 7, 0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    const Result created = RunTool({"create", Path(c.image), "--output", Path("map.htm")});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    // The map is read as written and checked as a browser would see it, not through the tool's own
    // reading.
    const std::vector<Area> areas = AreasOf(ReadFile(Path("map.htm")));
    ASSERT_FALSE(areas.empty());
    for (const Click& click : c.clicks) {
      // Each click must hit the same area under both rules, so the result does not depend on which
      // rule a browser applies.
      EXPECT_EQ(Hit(areas, click.x, click.y, Rule::kEvenOdd), click.hits) << click.what << ", even-odd";
      EXPECT_EQ(Hit(areas, click.x, click.y, Rule::kNonZero), click.hits) << click.what << ", nonzero";
    }
    // Read back, the map gives the contours as they were traced, in their order.
    const Result read = RunTool({"read", Path("map.htm")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::string titles;
    // An empty-title entry for each area, written as "#0" and k. That matches the tool's numbers
    // only while k is a single digit.
    for (std::size_t k = 0; k < areas.size(); ++k) titles += "#0" + std::to_string(k) + "  \n";
    EXPECT_EQ(read.out, created.out + titles);
  }
}

// True when the process is gone (or only waits to be reaped).
bool ProcessGone(pid_t pid) {
  // With no stat file the process is gone.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  // The state letter stands two characters after the last ')', because the command name in
  // parentheses may itself hold ')'. 'Z' means the process has died and only waits to be reaped.
  const qsizetype close = text.lastIndexOf(')');
  // A stat file that cannot be parsed counts as not gone.
  return close >= 0 && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Killed during a conversion, the tool takes its converter with it; its temporary
// folder, with the copy of the picture, goes at the next start.
TEST_F(MorvaneTraceTest, AConverterDiesWithAKilledToolAndItsFolderGoesNextTime) {
  // bin holds a script called wmf2svg, placed first on PATH. tmp becomes TMPDIR, so the tool's
  // conversion folder lands where the test can see it.
  QDir(dir.path()).mkdir(QStringLiteral("bin"));
  QDir(dir.path()).mkdir(QStringLiteral("tmp"));
  const QString pidFile = Path("converter.pid");
  const QString childPidFile = Path("child.pid");
  // The WMF converter, slow: it starts a child of its own, says who they are and waits.
  QFile converter(Path("bin/wmf2svg"));
  ASSERT_TRUE(converter.open(QIODevice::WriteOnly));
  // The script starts a long sleep in the background and records its pid, then records its own
  // pid. exec makes the script's process a sleep of 600 seconds.
  converter.write(("#!/bin/sh\nsleep 1000 &\necho $! > '" + childPidFile + "'\necho $$ > '" + pidFile +
                   "'\nexec sleep 600\n")
                      .toUtf8());
  converter.close();
  // The script must be executable, or the tool could not run it as the converter.
  QFile::setPermissions(Path("bin/wmf2svg"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A small WMF picture, which makes the tool call wmf2svg to convert it.
  ASSERT_TRUE(morvane::testing::WriteFile(
      Path("shapes.wmf"),
      morvane::testing::MakeWmf(20, 10, {{0x000000FF, {QPoint(2, 2), QPoint(8, 6)}}})));
  // Folders that are not a dead run's: this test's own process still runs, and a name
  // without a process id is no conversion folder.
  QDir(Path("tmp")).mkpath(QStringLiteral("morvane-convert-%1-live").arg(::getpid()));
  QDir(Path("tmp")).mkpath(QStringLiteral("morvane-convert-other"));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PATH"),
                     Path("bin") + ":" + environment.value(QStringLiteral("PATH")));
  environment.insert(QStringLiteral("TMPDIR"), Path("tmp"));
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral(MORVANE_BINARY_DIR "/bin/morvane-trace"), {"create", Path("shapes.wmf")});
  ASSERT_TRUE(tool.waitForStarted());
  pid_t converterPid = 0;
  // Waits up to 2000 times 10 ms, that is 20 seconds, for the script to write its pid.
  for (int i = 0; i < 2000 && converterPid == 0; ++i) {
    QFile pid(pidFile);
    if (pid.open(QIODevice::ReadOnly))
      converterPid = static_cast<pid_t>(pid.readAll().trimmed().toInt());
    if (converterPid == 0) ::usleep(10000);
  }
  ASSERT_GT(converterPid, 0) << "the converter did not start";
  // While converting, the tool has exactly one folder named after its own pid.
  const QStringList during =
      QDir(Path("tmp"))
          .entryList({QStringLiteral("morvane-convert-%1-*").arg(tool.processId())}, QDir::Dirs);
  ASSERT_EQ(during.size(), 1) << "no conversion folder named after the tool";

  QFile childPid(childPidFile);
  ASSERT_TRUE(childPid.open(QIODevice::ReadOnly));
  const auto child = static_cast<pid_t>(childPid.readAll().trimmed().toInt());
  ASSERT_GT(child, 0);

  // On Unix QProcess::kill sends SIGKILL, so the tool gets no chance to clear up.
  tool.kill();
  ASSERT_TRUE(tool.waitForFinished());
  // Gives both processes up to 500 times 10 ms, that is 5 seconds, to go.
  for (int i = 0; i < 500 && !(ProcessGone(converterPid) && ProcessGone(child)); ++i) ::usleep(10000);
  const bool gone = ProcessGone(converterPid);
  const bool childGone = ProcessGone(child);
  if (!gone) ::kill(converterPid, SIGKILL);  // not left behind by the test either
  if (!childGone) ::kill(child, SIGKILL);
  EXPECT_TRUE(gone) << "the converter outlived the killed tool";
  EXPECT_TRUE(childGone) << "the converter's own child outlived the killed tool";
  // The tool was killed, so its folder must still be there for the next run to find.
  EXPECT_TRUE(QDir(Path("tmp/") + during[0]).exists()) << "a killed tool cannot clear its folder";

  // The next start clears what the dead run left, and only that.
  QProcess next;
  next.setProcessEnvironment(environment);
  // Converting two.png needs no converter. Starting the tool is enough to clear the dead run's
  // folder.
  next.start(QStringLiteral(MORVANE_BINARY_DIR "/bin/morvane-trace"), {"create", Path("two.png")});
  ASSERT_TRUE(next.waitForFinished(60000));
  EXPECT_EQ(next.exitCode(), 0);
  // The dead run's folder is gone.
  EXPECT_FALSE(QDir(Path("tmp/") + during[0]).exists()) << "the stale folder stayed";
  // The folder carrying the live pid stays.
  EXPECT_TRUE(QDir(Path("tmp")).exists(QStringLiteral("morvane-convert-%1-live").arg(::getpid())));
  // The folder without a pid stays.
  EXPECT_TRUE(QDir(Path("tmp")).exists(QStringLiteral("morvane-convert-other")));
}

TEST_F(MorvaneTraceTest, AMapIsNeverWrittenOverAPicture) {
  const QImage plan = Art(R"(
....
.##.
....
)");
  // The same small picture saved as JPEG and as BMP, which gives further picture files for
  // --output to meet.
  ASSERT_TRUE(plan.save(Path("plan.jpg"), "JPEG"));
  ASSERT_TRUE(plan.save(Path("plan.bmp"), "BMP"));
  for (const char* name : {"two.png", "plan.jpg", "plan.bmp", "red.bmp"}) {
    SCOPED_TRACE(name);
    const std::string before = ReadFile(Path(name));
    // two.png is among the targets, so a picture given as its own map's output is refused too.
    const Result r = RunTool({"create", Path("two.png"), "--output", Path(name)});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("The map was not saved: \"" + Path(name).toStdString() +
                         "\" holds a picture, which a map never replaces."),
              std::string::npos)
        << r.err;
    // The file must be byte for byte as it was before the run.
    EXPECT_EQ(ReadFile(Path(name)), before);
    EXPECT_FALSE(r.out.empty());  // the contours are still printed
  }
}

// Every format the program reads, whatever its name and through a link: --output onto
// it, and a batch onto a picture that is its own default map path, leave it as it is.
TEST_F(MorvaneTraceTest, NoPictureTheProgramReadsIsReplacedByAMap) {
  for (const morvane::testing::PictureFile& picture : morvane::testing::EveryPictureFile()) {
    SCOPED_TRACE(picture.what);
    // Each picture is written under its own name, under that name in capitals, and as x.htm.
    const QString own = Path(picture.name);
    const QString upper = dir.filePath(QString::fromLatin1(picture.name).toUpper());
    const QString link = Path("link.htm");
    // A batch gives x.htm the map path x.htm, which is the picture itself.
    const QString named = Path("x.htm");  // its default map path is itself
    for (const QString& file : {own, upper, named})
      ASSERT_TRUE(morvane::testing::WriteFile(file, picture.bytes));
    // QFile::link does not replace an existing file, so the previous case's link is removed first.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(own, link));
    for (const QString& target : {own, upper, link}) {
      SCOPED_TRACE(target.toStdString());
      // --output aimed at the picture, at its name in capitals, and at a link to it. Each must be
      // refused with exit 3.
      const Result r = RunTool({"create", Path("two.png"), "--output", target});
      EXPECT_EQ(r.exitCode, 3);
      EXPECT_NE(r.err.find("The map was not saved: \"" + target.toStdString() +
                           "\" holds a picture, which a map never replaces."),
                std::string::npos)
          << r.err;
    }
    for (const char* stop : {"", "--stop-on-error"}) {
      QStringList arguments = {"batch", "--separate", named};
      // Stop on Error goes right after --separate.
      if (*stop != '\0') arguments.insert(2, stop);
      const Result r = RunTool(arguments);
      EXPECT_EQ(r.exitCode, 3) << stop;
      // The picture is still counted as processed. Only its map is refused.
      EXPECT_NE(r.err.find("1 images processed."), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("\"" + named.toStdString() + "\" holds a picture"), std::string::npos)
          << r.err;
    }
    // None of the three files may have changed, and the link must still be a link.
    for (const QString& file : {own, upper, named})
      EXPECT_EQ(ReadFile(file), picture.bytes.toStdString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }
}

// The guard knows every picture, also one the tool cannot read: --output onto it exits
// with the refusal of a map not written and leaves it as it was.
TEST_F(MorvaneTraceTest, NoPictureTheGuardKnowsIsReplacedByAMap) {
  for (const morvane::testing::PictureHead& picture : morvane::testing::EveryUnreadPictureHead()) {
    SCOPED_TRACE(picture.what);
    // Each head is written under a BMP-style name. The refusal must not depend on the file's name.
    const QString target = Path("pic_v3.bmp");
    ASSERT_TRUE(morvane::testing::WriteFile(
        target, QByteArray(picture.head.data(), static_cast<qsizetype>(picture.head.size()))));
    const Result r = RunTool({"create", Path("two.png"), "--output", target});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("The map was not saved: \"" + target.toStdString() +
                         "\" holds a picture, which a map never replaces."),
              std::string::npos)
        << r.err;
    // The head must come back byte for byte.
    EXPECT_EQ(ReadFile(target), picture.head);
  }
}

// An SVG that names another file is refused before anything reads it: no outline of
// another picture, named by its path or by a name in the working folder, and no wait on
// a pipe.
TEST_F(MorvaneTraceTest, AnSvgThatNamesAnotherFileIsNotTraced) {
  // A named pipe. Opening it to read would block until something writes to it.
  ASSERT_EQ(::mkfifo(Path("pipe").toLocal8Bit().constData(), 0600), 0);
  // Builds an SVG whose only content is an image that names the given file.
  const auto svg = [](const QString& href) {
    return ("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
            "width='10' height='5'><image width='10' height='5' xlink:href='" +
            href + "'/></svg>")
        .toUtf8();
  };
  struct Case {
    const char* what;
    QString href;
  };
  const Case cases[] = {
      {"another picture by its path", Path("two.png")},
      {"another picture by a name in the working folder", "two.png"},
      {"a pipe", Path("pipe")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(morvane::testing::WriteFile(Path("pic.svg"), svg(c.href)));
    // The tool runs in the temporary folder, so the bare name two.png would resolve to the real
    // picture there.
    const Result r = RunTool({"create", Path("pic.svg")}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // The refusal quotes the href as the SVG gives it.
    EXPECT_NE(r.err.find("the SVG refers to the file \"" + c.href.toStdString() +
                         "\"; only pictures held inside the SVG are drawn"),
              std::string::npos)
        << r.err;
  }
}

// An SVG's text is drawn with the fonts, which only the GUI application offers: the tool
// starts one for a picture Qt draws, whatever its name says, and traces the letters.
TEST_F(MorvaneTraceTest, AnSvgWithTextIsTracedWithItsLetters) {
  // A square plus the text "Hi", so a full trace holds more than the square's one contour.
  const QByteArray svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='80'>"
      "<rect x='4' y='4' width='30' height='30'/>"
      "<text x='60' y='60' font-size='48'>Hi</text></svg>";
  struct Row {
    const char* label;
    const char* name;
    QStringList arguments;
  };
  const Row rows[] = {
      {"create", "text.svg", {"create"}},
      {"add at the square", "text.svg", {"add", "--at", "10,10"}},
      {"create, named as a raster picture", "text.png", {"create"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ASSERT_TRUE(morvane::testing::WriteFile(Path(row.name), svg));
    QStringList arguments = row.arguments;
    // The picture's path goes right after the command, ahead of any --at.
    arguments.insert(1, Path(row.name));
    const Result r = RunTool(arguments);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Standard error must not mention QGuiApplication, so the tool has the GUI application the
    // fonts need.
    EXPECT_EQ(r.err.find("QGuiApplication"), std::string::npos) << r.err;
    const auto lines = std::count(r.out.begin(), r.out.end(), '\n');
    // create must list the square and the letters, more than two lines. A click on the square
    // gives exactly one line.
    if (row.arguments[0] == "create") {
      EXPECT_GT(lines, 2) << "the square and the letters: " << r.out;
    } else {
      EXPECT_EQ(lines, 1) << r.out;
    }
  }
}

TEST_F(MorvaneTraceTest, AMapThatCannotBeReadSaysWhy) {
  const std::string folder = dir.path().toStdString();
  // A pipe named as a map.
  ASSERT_EQ(::mkfifo((folder + "/pipe.htm").c_str(), 0600), 0);
  QFile locked(Path("locked.htm"));
  ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
  locked.write("<img src='two.png' usemap='#m'><map name='m'></map>");
  locked.close();
  // Mode 0 takes read permission from everyone except root.
  ASSERT_EQ(::chmod(Path("locked.htm").toLocal8Bit().constData(), 0), 0);
  struct Case {
    const char* what;
    const char* map;
    std::string says;
  };
  const Case cases[] = {
      {"a pipe", "pipe.htm", "it is not a regular file"},
      {"a file that may not be read", "locked.htm", std::strerror(EACCES)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Root reads the file despite mode 0, so that case would not fail the way this test needs.
    if (c.map == std::string("locked.htm") && ::geteuid() == 0) continue;  // root reads it anyway
    const Result r = RunTool({"read", Path(c.map)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // The error gives the map's path and the reason. It must not claim the file holds no map.
    EXPECT_NE(r.err.find("Cannot read the map \"" + Path(c.map).toStdString() + "\": " + c.says + "."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("holds no image map"), std::string::npos) << r.err;
  }
}

TEST_F(MorvaneTraceTest, ReadPrintsTheCopyTextAndTheTitles) {
  // The map written by method 1 is read back in the next step.
  ASSERT_EQ(RunTool({"create", Path("two.png"), "--method", "1", "--output", Path("two.htm")}).exitCode,
            0);
  const Result r = RunTool({"read", Path("two.htm")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "1,1,1,3,3,3,3,1\n6,1,6,3,8,3,8,1\n#00  \n#01  \n");
  // read's summary counts both areas and their eight points.
  EXPECT_EQ(r.err, "contours 2, points 8\n");

  QFile page(Path("titled.htm"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  // The title's entities are written out: &#39; for the apostrophe, &lt; and &gt; for the angle
  // brackets.
  page.write(
      "<img src='two.png' usemap='#m'><map name='m'>\n"
      "<area href='#7' alt='Tom&#39;s &lt;bay&gt;' shape='polygon' coords='1,2,3,4'>\n</map>\n");
  page.close();
  const Result titled = RunTool({"read", Path("titled.htm")});
  EXPECT_EQ(titled.exitCode, 0) << titled.err;
  // The entities come back decoded in the title.
  EXPECT_EQ(titled.out, "1,2,3,4\n#7  Tom's <bay>\n");

  QFile orphan(Path("orphan.htm"));
  ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
  // A map with unquoted attributes whose image does not exist.
  orphan.write("<img src='gone.png' usemap='#m'><map name='m'><area shape=polygon coords=1,1></map>");
  orphan.close();
  const Result none = RunTool({"read", Path("orphan.htm")});
  EXPECT_EQ(none.exitCode, 1);  // the map's image is missing: nothing is read
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("the map's image '" + Path("gone.png").toStdString() + "' does not exist"),
            std::string::npos)
      << none.err;

  QFile page2(Path("page.htm"));
  ASSERT_TRUE(page2.open(QIODevice::WriteOnly));
  // A page with no map at all.
  page2.write("<html><body><p>no map here</p></body></html>");
  page2.close();
  const Result plain = RunTool({"read", Path("page.htm")});
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_EQ(plain.out, "");
  // A page without a map gives exit 1 and a note that it holds no image map.
  EXPECT_NE(plain.err.find("holds no image map"), std::string::npos) << plain.err;
}

TEST_F(MorvaneTraceTest, BatchWritesAReportOrAMapPerImage) {
  // One report for both pictures. empty.png finds nothing, yet the batch still exits with 0.
  const Result report = RunTool(
      {"batch", "--method", "1", "--report", Path("all.txt"), Path("two.png"), Path("empty.png")});
  EXPECT_EQ(report.exitCode, 0) << report.err;
  EXPECT_EQ(report.err, "2 images processed.\n");
  // Each picture's name opens its entry, followed by blanks and its lines ending in CR LF.
  // empty.png has an entry with no lines.
  EXPECT_EQ(ReadFile(Path("all.txt")),
            "two.png   1,1,1,3,3,3,3,1\r\n6,1,6,3,8,3,8,1\r\n"
            "empty.png \r\n");

  const Result missing =
      RunTool({"batch", "--report", Path("all.txt"), Path("two.png"), Path("gone.png")});
  // A missing picture is skipped and named, and makes the exit 1. two.png is still processed.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "morvane-trace: no image '" + Path("gone.png").toStdString() +
                             "': skipped\n1 images processed; 1 skipped: gone.png\n");

  // --digits 1 numbers the areas #0 and #1.
  const Result separate =
      RunTool({"batch", "--separate", "--digits", "1", Path("two.png"), Path("red.bmp")});
  EXPECT_EQ(separate.exitCode, 0) << separate.err;
  EXPECT_NE(ReadFile(Path("two.htm")).find("<area href='#1' alt='' shape='polygon'"), std::string::npos);
  EXPECT_NE(ReadFile(Path("red.htm")).find("<area href='#0'"), std::string::npos);

  // Stop on Error asks about a map that this program did not write, and keeps it.
  const std::string handMade = "<img src=x usemap=#m><map name=m><area shape=poly coords=1,1,2,2></map>";
  ASSERT_TRUE(morvane::testing::WriteFile(Path("two.htm"), QByteArray::fromStdString(handMade)));
  const Result asked = RunTool({"batch", "--separate", "--stop-on-error", Path("two.png")});
  // Asked and answered No, the map stays as it was and the exit is 1.
  EXPECT_EQ(asked.exitCode, 1);
  EXPECT_EQ(ReadFile(Path("two.htm")), handMade);
  EXPECT_NE(asked.err.find("Are you sure you want to overwrite? No."), std::string::npos) << asked.err;
  // A page that holds no map is kept unasked, as without Stop on Error.
  ASSERT_TRUE(morvane::testing::WriteFile(Path("two.htm"), "<p>mine</p>"));
  const Result kept = RunTool({"batch", "--separate", "--stop-on-error", Path("two.png")});
  EXPECT_EQ(kept.exitCode, 3);
  EXPECT_EQ(ReadFile(Path("two.htm")), "<p>mine</p>");
  EXPECT_EQ(kept.err.find("Are you sure"), std::string::npos) << kept.err;
}

// Paths given relative to the working folder: the map names the image by its full
// path, so it reads back (and shows in a browser) from wherever the map lies.
TEST_F(MorvaneTraceTest, RelativePathsMakeMapsThatFindTheirImage) {
  // The pictures and maps sit in subfolders, so relative paths from the temporary folder have
  // somewhere to point.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pics/maps")));
  ASSERT_TRUE(QFile::copy(Path("two.png"), Path("pics/two.png")));
  const Result created =
      RunTool({"create", "pics/two.png", "--method", "1", "--output", "pics/maps/two.htm"}, dir.path());
  ASSERT_EQ(created.exitCode, 0) << created.err;
  const std::string full =
      QDir(dir.path()).absoluteFilePath(QStringLiteral("pics/two.png")).toStdString();
  // The map's src is the picture's full path, not the relative one given on the command line.
  EXPECT_EQ(ReadFile(Path("pics/maps/two.htm")).rfind("<html><body><img src='" + full + "' ", 0), 0u)
      << ReadFile(Path("pics/maps/two.htm"));
  // Read from pics/, the map's relative path differs, but its full src still finds the picture.
  const Result read = RunTool({"read", "maps/two.htm"}, Path("pics"));
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "1,1,1,3,3,3,3,1\n6,1,6,3,8,3,8,1\n#00  \n#01  \n");

  // A batch in pics/ given only the bare name still writes the full path into the map.
  const Result batch = RunTool({"batch", "--separate", "--method", "1", "two.png"}, Path("pics"));
  ASSERT_EQ(batch.exitCode, 0) << batch.err;
  EXPECT_EQ(ReadFile(Path("pics/two.htm")).rfind("<html><body><img src='" + full + "' ", 0), 0u);
}

// A map of many areas reads back whole, and in a moment.
TEST_F(MorvaneTraceTest, ReadsAMapOfManyAreas) {
  QFile page(Path("many.htm"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  // The map is written in pieces, so 100000 areas do not have to be built up in memory first.
  page.write("<img src='two.png' usemap='#m'><map name='m'>\r\n");
  // Each area's coordinates give two points, so the summary counts 200000.
  for (int i = 0; i < 100000; ++i) page.write("<area href='#1' shape='polygon' coords='1,2,3,4'>\r\n");
  page.write("</map>\r\n");
  page.close();
  const Result r = RunTool({"read", Path("many.htm")});
  EXPECT_EQ(r.exitCode, 0);
  // Every area counts, even with the same href repeated.
  EXPECT_EQ(r.err, "contours 100000, points 200000\n");
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "1,2,3,4\n";
  for (int i = 0; i < 100000; ++i) lines += "#1  \n";
  // All the coordinate lines come first, then all the href lines. RunTool's 60-second limit bounds
  // how long reading them may take.
  EXPECT_EQ(r.out, lines);
}

TEST_F(MorvaneTraceTest, TheSampleImageMakesAMap) {
  // A sample picture from the source tree.
  const QString sample = QStringLiteral(MORVANE_SOURCE_DIR "/samples/shapes.gif");
  const Result r = RunTool({"create", sample, "--output", Path("shapes.htm")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string map = ReadFile(Path("shapes.htm"));
  std::size_t areas = 0;
  // Counts each "<area " in the map. Searching again from at + 1 moves on past each match.
  for (std::size_t at = map.find("<area "); at != std::string::npos; at = map.find("<area ", at + 1))
    ++areas;
  EXPECT_EQ(areas, 5u);  // four figures and the ring's hole
}

TEST_F(MorvaneTraceTest, NewOptionsSayWhatIsWrong) {
  struct Case {
    const char* what;
    QStringList arguments;
    const char* says;
  };
  const Case cases[] = {
      {"digits without output", {"create", Path("two.png"), "--digits", "2"}, "--output"},
      {"digits out of range",
       {"create", Path("two.png"), "--output", Path("x.htm"), "--digits", "7"},
       "--digits"},
      {"output without a file", {"create", Path("two.png"), "--output"}, "--output"},
      {"read without a map", {"read"}, "missing map"},
      {"read of no file", {"read", Path("none.htm")}, "cannot read map"},
      {"read with an option", {"read", Path("two.png"), "--centroid"}, "read takes no option"},
      {"batch without a mode", {"batch", Path("two.png")}, "--separate or --report"},
      {"batch with both modes",
       {"batch", "--separate", "--report", Path("r.txt"), Path("two.png")},
       "--separate or --report"},
      {"batch without images", {"batch", "--separate"}, "missing image"},
      {"output on batch",
       {"batch", "--separate", "--output", Path("x.htm"), Path("two.png")},
       "unknown option"},
  };
  for (const Case& c : cases) {
    const Result r = RunTool(c.arguments);
    // Each case exits with 2, and its message names the option or thing at fault.
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
  }
}

}  // namespace
