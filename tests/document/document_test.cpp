/*
 * Drives Document through a fixture that builds a ContourEngine on a FakeView, ScriptedRuns over
 * the model and engine, and the Document over the model, the runs and fake files, images and
 * dialog. Each test arranges DocumentState through model.state, the contours through TakeContours,
 * and the fakes' files, sizes and queued answers. It then calls Save, Save As, Open, the recent
 * files or the batch, and checks the written bytes, the paths left in the state, and the view's
 * questions, beeps, errors and status text. Reading tests mostly save first and clear the contours
 * before reading, so what comes back can only come from the file. BatchTest replaces the
 * whole-image run with a script that makes contours from each picture's path.
 */
#include "document/document.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <regex>

#include "document/area_text.h"
#include "document/map_format.h"
#include "tests/document/fakes.h"
#include "tests/support/picture_heads.h"

namespace morvane::document {
namespace {

using engine::ContourPoint;
using engine::ContourPoints;
using testing::FakeDialog;
using testing::FakeFiles;
using testing::FakeImages;
using testing::FakeView;
using testing::ScriptedRuns;

// Same shape as the contour array the model holds: element 0 unused, the given elements from index
// 1.
ContourPoints Points(std::vector<ContourPoint> elements) {
  ContourPoints points = engine::EmptyContourPoints();
  points.insert(points.end(), elements.begin(), elements.end());
  return points;
}

// Two contours: a triangle with centroid (3, 2) and a square with centroid (15, 15).
const std::vector<ContourPoint> kTwo = {{1, 1},   {5, 1},   {5, 4},   {1, -1},
                                        {10, 10}, {20, 10}, {20, 20}, {10, 20}};

// A titles-list entry as the tables write it: "#", the number and, for a titled
// contour, two blanks and the title.
engine::ContourTitle TitleFromEntry(const std::string& entry) {
  // Worked: "#00  Lake" finds the blanks at 3, so the number is substr(1, 2) = "00" and the title
  // "Lake"; "#000" has no blanks and gives number "000", no title, untitled. Only the first pair
  // of blanks splits, so "#00  a  b" keeps "a  b" as the title.
  const std::size_t blanks = entry.find("  ");
  if (blanks == std::string::npos) return {entry.substr(1), "", false};
  return {entry.substr(1, blanks - 1), entry.substr(blanks + 2), true};
}

class DocumentTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, not in this list's order: view comes before engine,
  // model before runs, and files, images and dialog before doc, so each object handed on is
  // already built.
  DocumentTest()
      : engine(view, view, view, view),
        runs(model, engine, view.Roles()),
        doc(model, view.Roles(), runs, files, images, dialog) {}

  // An image that exists and loads.
  void AddImage(const std::string& path, int w = 40, int h = 30) {
    // Both are needed: the file makes the path exist, and the size is what the image loader
    // reports, shown later as "40x30" in the size panel.
    files.files[path] = "picture bytes";
    images.sizes[path] = {w, h};
  }

  void SetContours(std::vector<ContourPoint> elements, const std::vector<std::string>& entries) {
    engine::ContourSet set;
    set.points = Points(std::move(elements));
    for (const std::string& entry : entries) set.titles.push_back(TitleFromEntry(entry));
    // The count comes from the number of entries, not from the separators, so callers pass one
    // entry per contour.
    set.count = static_cast<std::int32_t>(entries.size());
    model.TakeContours(std::move(set));
  }

  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    // Title() gives the text alone, so a titled-empty and an untitled contour both come out as "".
    for (const engine::ContourTitle& t : model.Titles()) out.push_back(t.Title());
    return out;
  }

  // The recent-files menu's captions.
  std::vector<std::string> RecentCaptions() const {
    std::vector<std::string> out;
    // The index is the caption's position, so the first path reads "&0 path", the next "&1 path".
    for (const std::string& path : model.RecentFiles())
      out.push_back(RecentCaption(static_cast<int>(out.size()), path));
    return out;
  }

  FakeView view;
  DocumentModel model;
  // A reference into the model: assigning DocumentState() to it resets model.state in place, while
  // the model, the engine and doc stay the same objects.
  DocumentState& state = model.state;
  engine::ContourEngine engine;
  ScriptedRuns runs;
  // Tests reset the fakes by assignment, such as files = FakeFiles(), so the objects doc was built
  // with stay the ones the test fills.
  FakeFiles files;
  FakeImages images;
  FakeDialog dialog;
  Document doc;
};

// ---- Writing ---------------------------------------------------------------------

TEST_F(DocumentTest, WritesTheMapByteForByte) {
  // Every escape the alt makes appears here: an apostrophe as &#39;, a double quote as &#34;, the
  // angle brackets as &#60; and &#62;, the ampersand as &#38;, and a character outside ASCII as
  // its number. %c marks where each area's centroid attribute goes.
  const std::string areas =
      "<area href='#00' alt='Tom&#39;s &#34;Lake&#34;' %cshape='polygon' coords='1,1,5,1,5,4'>\r\n"
      "<area href='#01' alt='&#60;Bay&#62; &#38; &#216;re' %cshape='polygon' "
      "coords='10,10,20,10,20,20,10,20'>\r\n";
  struct Case {
    bool centroid;
    std::string first, second;
  };
  // Traced: the triangle's centroid is (11/3, 6/3) = (3, 2) and the square's (60/4, 60/4) = (15,
  // 15). With two-digit numbers they are written "03,02" and "15,15", after alt and before shape.
  const Case cases[] = {
      {false, "", ""},
      {true, "centroid='03,02' ", "centroid='15,15' "},
  };
  // Each pass sets up the image, the contours and the changed mark again, since a save clears the
  // mark and fills ImageSrc.
  for (const Case& c : cases) {
    AddImage("/pics/coast.gif");
    state.ImagePath = "/pics/coast.gif";
    SetContours(kTwo, {"#00  Tom's \"Lake\"", "#01  <Bay> & \xC3\x98re"});
    view.centroid = c.centroid;
    model.LetChanged(true);
    ASSERT_TRUE(doc.SaveMap());
    std::string expected =
        "<html><body><img src='/pics/coast.gif' border=0 usemap='#coast.gif'><map name='coast.gif'>\r\n"
        "\r\n" +
        areas + "\r\n</map></body></html>\r\n";
    // find returns the first %c left, so the two replacements fill the first area and then the
    // second.
    expected.replace(expected.find("%c"), 2, c.first);
    expected.replace(expected.find("%c"), 2, c.second);
    EXPECT_EQ(files.files["/pics/coast.htm"], expected) << "centroid " << c.centroid;
    EXPECT_FALSE(model.IsChanged());
    EXPECT_EQ(state.ImageSrc, "/pics/coast.gif");
    EXPECT_EQ(state.MapPath, "");  // the default map path is not remembered
    // Cleared so the second pass fills ImageSrc afresh.
    state.ImageSrc.clear();
  }
}

TEST_F(DocumentTest, EscapesTheImagePathAndNameAndWritesEmptyMaps) {
  // The src, the usemap and the map name all carry the escaped name, while the map file's own path
  // keeps the raw characters.
  state.ImagePath = "/pics/Tom & Bo's <\xC3\xA9t\xC3\xA9>.gif";
  // No contours still give a full page: the header line, the blank lines and the footer.
  SetContours({}, {});
  ASSERT_TRUE(doc.SaveMap());
  EXPECT_EQ(files.files["/pics/Tom & Bo's <\xC3\xA9t\xC3\xA9>.htm"],
            "<html><body><img src='/pics/Tom &#38; Bo&#39;s &#60;&#233;t&#233;&#62;.gif' border=0 "
            "usemap='#Tom &#38; Bo&#39;s &#60;&#233;t&#233;&#62;.gif'><map name='Tom &#38; Bo&#39;s "
            "&#60;&#233;t&#233;&#62;.gif'>\r\n\r\n\r\n</map></body></html>\r\n");
}

TEST_F(DocumentTest, SavesWithDigitsAndUntitledContoursAndShowsProgress) {
  state.ImagePath = "/p/x.gif";
  // Three digits make the numbers "#000" to "#003"; untitled entries give alt=''.
  model.LetDigits(3);
  SetContours({{1, 1}, {1, -1}, {2, 2}, {2, -1}, {3, 3}, {3, -1}, {4, 4}},
              {"#000", "#001", "#002", "#003"});
  ASSERT_TRUE(doc.SaveMap());
  const std::string& text = files.files["/p/x.htm"];
  EXPECT_NE(text.find("<area href='#003' alt='' shape='polygon' coords='4,4'>"), std::string::npos);
  // Progress goes to bar 2. Four contours step it by 100 / 4 = 25, from 0 to 75, after two entries
  // at 0, and the bar is hidden once the save ends.
  EXPECT_EQ(view.progress,
            (std::vector<std::pair<int, int>>{{2, 0}, {2, 0}, {2, 25}, {2, 50}, {2, 75}}));
  EXPECT_FALSE(view.visibleBars.count(2));
}

TEST_F(DocumentTest, OverwriteCheck) {
  const std::string target = "/maps/coast.htm";
  // A map as the program writes it for coast.gif, with one area and the given footer, so a case
  // can vary the footer alone.
  auto ownMap = [&](std::string_view footer) {
    return MapHeaderLine("/pics/coast.gif", "coast.gif") +
           "\r\n\r\n<area href='#00' alt='' shape='polygon' "
           "coords='9,9'>\r\n\r\n" +
           std::string(footer) + "\r\n";
  };
  struct Case {
    const char* what;
    std::optional<std::string> existing;
    bool stopOnError;
    std::string mapPath;
    std::deque<core::DialogAnswer> answers;
    bool asks, written;
  };
  // The question comes for a file that is not the program's map, for one edited after its footer,
  // and for a map of another picture. The old footer, a header in another letter case, an empty
  // file and no file pass unasked. With Stop on Error off, the named map path is written unasked,
  // but at the default map path a page of the user's is still asked about.
  const Case cases[] = {
      {"a foreign file, No",
       "<html><p>someone's page</p></html>",
       true,
       target,
       {kAnswerNo},
       true,
       false},
      {"a foreign file, Yes",
       "<html><p>someone's page</p></html>",
       true,
       target,
       {kAnswerYes},
       true,
       true},
      {"our map changed by hand",
       ownMap(kMapFooter) + "<p>note</p>",
       true,
       target,
       {kAnswerNo},
       true,
       false},
      {"our map with the old footer", ownMap(kOldMapFooter), true, target, {}, false, true},
      {"our map, other letter case in the header",
       "<HTML><BODY><IMG SRC='/PICS/COAST.GIF' border=0 usemap='#coast.gif'><map "
       "name='coast.gif'>\r\n\r\n"
       "</map></body></html>",
       true,
       target,
       {},
       false,
       true},
      {"map of another image",
       "<html><body><img src='/pics/other.gif' border=0 usemap='#other.gif'>"
       "<map name='other.gif'>\r\n\r\n</map></body></html>",
       true,
       target,
       {kAnswerNo},
       true,
       false},
      {"an empty file", "", true, target, {}, false, true},
      {"no file yet", std::nullopt, true, target, {}, false, true},
      {"Stop on Error off", "<p>foreign</p>", false, target, {}, false, true},
      // The default map path asks only where the save would drop the user's work.
      {"the default map path: a page of the user's",
       "<p>foreign</p>",
       false,
       "",
       {kAnswerNo},
       true,
       false},
      {"the default map path: an older map of its picture",
       "<html><body><img src='/pics/coast.gif' border=0 usemap='#coast.gif'>"
       "<map name='coast.gif'>\r\n\r\n</map></body></html>",
       true,
       "",
       {},
       false,
       true},
  };
  for (const Case& c : cases) {
    files.files.clear();
    // With no map path the save goes to the default beside the picture, so the existing file is
    // put there.
    if (c.existing) files.files[c.mapPath.empty() ? "/pics/coast.htm" : c.mapPath] = *c.existing;
    // Resets every field, so MapPath, AskBeforeOverwrite and ImageSrc start afresh in each case.
    state = DocumentState();
    state.ImagePath = "/pics/coast.gif";
    state.MapPath = c.mapPath;
    state.AskBeforeOverwrite = c.stopOnError;
    SetContours({{1, 2}}, {"#00"});
    model.LetChanged(true);
    view.questions.clear();
    view.beeps.clear();
    // The view takes its answers in order from this queue, one per question.
    view.answers = c.answers;
    const std::string where = c.mapPath.empty() ? "/pics/coast.htm" : c.mapPath;
    // A declined question makes SaveMap return false.
    EXPECT_EQ(doc.SaveMap(), c.written) << c.what;
    EXPECT_EQ(!view.questions.empty(), c.asks) << c.what;
    if (c.asks) {
      EXPECT_EQ(view.questions[0],
                "The file was changed from another way.\r\nAre you sure you want to overwrite?");
      EXPECT_EQ(view.beeps, std::vector<int>{core::kBeepWarning}) << c.what;
    }
    // Only a write clears the changed mark, so a declined overwrite keeps it set.
    EXPECT_EQ(model.IsChanged(), !c.written) << c.what;
    if (c.written) {
      EXPECT_NE(files.files[where].find("coords='1,2'"), std::string::npos) << c.what;
    } else {
      // A save that asked and got No leaves the file byte for byte.
      EXPECT_EQ(files.files[where], *c.existing) << c.what;
    }
  }
}

// Earlier versions wrote the image path and name as they stood; such a map is still
// this program's own, with either footer.
TEST_F(DocumentTest, TheOverwriteCheckKnowsMapsOfEarlierVersions) {
  // The raw path, with an ampersand, an apostrophe and characters outside ASCII; a save now
  // escapes these, so this header differs from what the program writes today.
  const std::string image = "/pics/Tom & Jerry's \xC3\xA9t\xC3\xA9.gif";
  const std::string name = "Tom & Jerry's \xC3\xA9t\xC3\xA9.gif";
  const std::string old = "<html><body><img src='" + image + "' border=0 usemap='#" + name +
                          "'><map name='" + name +
                          "'>\r\n\r\n<area href='#00' alt='a & b' shape='polygon' coords='9,9'>\r\n\r\n";
  for (std::string_view footer : {kOldMapFooter, kMapFooter}) {
    // Both footers are tried behind the same unescaped header.
    files.files["/maps/tj.htm"] = old + std::string(footer) + "\r\n";
    state.ImagePath = image;
    state.ImageSrc.clear();
    state.MapPath = "/maps/tj.htm";
    state.AskBeforeOverwrite = true;
    SetContours({{1, 2}}, {"#00"});
    view.questions.clear();
    // MapPath names an existing file and Stop on Error is on, yet no question comes, because the
    // header names this picture as it was written.
    EXPECT_TRUE(doc.SaveMap()) << footer;
    EXPECT_TRUE(view.questions.empty()) << footer;
  }
}

TEST_F(DocumentTest, SavingTwiceAsksNothingTheSecondTime) {
  state.ImagePath = "/pics/coast.gif";
  state.MapPath = "/maps/coast.htm";
  state.AskBeforeOverwrite = true;
  SetContours(kTwo, {"#00  a", "#01  b"});
  // The first save creates the file; the second finds its own map there and asks nothing, so both
  // writes go through.
  ASSERT_TRUE(doc.SaveMap());
  ASSERT_TRUE(doc.SaveMap());
  EXPECT_TRUE(view.questions.empty());
  EXPECT_EQ(files.writes, 2);
}

TEST_F(DocumentTest, AFailedSaveSaysSoAndKeepsTheChangedMark) {
  state.ImagePath = "/pics/coast.gif";
  const std::string oldMap =
      "<html><body><img src='/pics/coast.gif' border=0 usemap='#coast.gif'>"
      "<map name='coast.gif'>\r\n\r\n</map></body></html>";
  files.files["/pics/coast.htm"] = oldMap;
  // The fake refuses writes to this path and reports "Permission denied", which the message
  // carries after the path.
  files.unwritable.insert("/pics/coast.htm");
  SetContours(kTwo, {"#00", "#01"});
  model.LetChanged(true);
  EXPECT_FALSE(doc.SaveMap());
  ASSERT_EQ(view.errors.size(), 1u);
  // The message names the default map path, since MapPath is empty.
  EXPECT_EQ(view.errors[0], "The map could not be saved to \"/pics/coast.htm\": Permission denied");
  EXPECT_TRUE(model.IsChanged());
  EXPECT_EQ(files.files["/pics/coast.htm"], oldMap);
  EXPECT_FALSE(view.visibleBars.count(2));

  // With no picture path there is no default map path, and the save reports a second error instead
  // of writing.
  state.ImagePath.clear();  // nothing to save to
  EXPECT_FALSE(doc.SaveMap());
  EXPECT_EQ(view.errors.size(), 2u);
}

// Whatever name it has, a picture the program reads is never replaced by a map: not
// by Save As, not with the overwrite question on, not as the default map path.
TEST_F(DocumentTest, AMapIsNeverSavedOverAPicture) {
  enum class Way { kSaveAs, kAsked, kDefault };
  struct Case {
    const char* what;
    Way way;
    std::string target;
  };
  const Case cases[] = {
      {"Save As onto it", Way::kSaveAs, "/p/picture.htm"},
      {"Save As onto an upper-case name", Way::kSaveAs, "/p/PICTURE.HTM"},
      {"the map path names it, with the overwrite question on", Way::kAsked, "/p/plan.png"},
      {"the default map path holds it", Way::kDefault, "/p/plan.htm"},
  };
  // Each picture format the loader knows is crossed with four ways a save could land on it; the
  // target holds only the picture's leading bytes.
  for (const morvane::testing::PictureHead& picture : morvane::testing::EveryPictureHead()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(picture.what) + ": " + c.what);
      files.files.clear();
      files.writes = 0;
      view.errors.clear();
      view.questions.clear();
      AddImage("/p/plan.gif");
      // The target is known as a picture by its bytes: the names here end in .htm, .HTM and .png
      // alike.
      files.files[c.target] = picture.head;
      state = DocumentState();
      state.ImagePath = "/p/plan.gif";
      // Only the asked way names the picture as the map path; the others leave MapPath empty, so
      // Save As or the default map path picks the target.
      state.MapPath = c.way == Way::kAsked ? c.target : "";
      state.AskBeforeOverwrite = c.way == Way::kAsked;
      SetContours(kTwo, {"#00", "#01"});
      model.LetChanged(true);
      if (c.way == Way::kSaveAs) {
        // One dialog answer: OK, the target as the only name, filter 1.
        dialog.answers.push_back({1, {c.target}, 1});
        doc.SaveMapAs();
      } else {
        EXPECT_FALSE(doc.SaveMap());
      }
      EXPECT_EQ(files.files[c.target], picture.head);
      // No byte was written and no question came, even with the overwrite question on, so the
      // picture check decides before that question.
      EXPECT_EQ(files.writes, 0);
      EXPECT_TRUE(model.IsChanged());
      EXPECT_TRUE(view.questions.empty());
      ASSERT_EQ(view.errors.size(), 1u);
      EXPECT_EQ(view.errors[0], "The map was not saved: \"" + c.target +
                                    "\" holds a picture, which a map never replaces.");
    }
  }
}

// Save As onto a target that cannot take the map: the dialog says so before it closes
// and stays open for another name, and a target the map did not go to is not kept, so
// neither Save nor the next Save As comes back to it.
TEST_F(DocumentTest, ARefusedSaveAsTargetIsNotKept) {
  const std::string png("\x89PNG\r\n\x1a\n0000", 12);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string target;
    std::string error;
  };
  // Two targets that cannot take the map: a picture, which the save finds by content, and a path
  // the fake refuses as not a regular file.
  const Case cases[] = {
      {"a picture", [&] { files.files["/out/logo.png"] = png; }, "/out/logo.png",
       "The map was not saved: \"/out/logo.png\" holds a picture, which a map never replaces."},
      {"a pipe", [&] { files.refused.insert("/out/pipe.htm"); }, "/out/pipe.htm",
       "The map could not be saved to \"/out/pipe.htm\": /out/pipe.htm is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = FakeFiles();
    view.errors.clear();
    state = DocumentState();
    state.ImagePath = "/pics/coast.gif";
    state.MapPath = "/pics/coast.htm";
    files.files["/pics/coast.htm"] = "old map";
    files.folders = {"/pics/", "/out/"};
    SetContours(kTwo, {"#00", "#01"});
    model.LetChanged(true);
    c.arrange();

    // Refused in the dialog, then cancelled there.
    dialog.answers = {{1, {c.target}, 1}, {0, {}, 1}};
    // The first answer names the target, which the dialog refuses with the error checked below;
    // the second answer cancels.
    doc.SaveMapAs();
    EXPECT_EQ(view.errors, std::vector<std::string>{c.error});
    EXPECT_TRUE(dialog.answers.empty());  // the dialog stayed open for the second answer
    // The refused target is not kept as the map path.
    EXPECT_EQ(state.MapPath, "/pics/coast.htm");
    EXPECT_EQ(files.writes, 0);
    EXPECT_TRUE(model.IsChanged());

    // A dialog that does not ask (or a target that fails only when written) still
    // leaves the map's path as it was.
    view.errors.clear();
    // A dialog that closes on OK without checking the target, so the refusal can only come from
    // the save itself.
    FakeDialog quiet;
    quiet.asksAboutSaveFile = false;
    quiet.answers = {{1, {c.target}, 1}};
    // A second Document over the same model and fakes, differing only in its dialog.
    Document other(model, view.Roles(), runs, files, images, quiet);
    other.SaveMapAs();
    EXPECT_EQ(view.errors, std::vector<std::string>{c.error});
    EXPECT_EQ(state.MapPath, "/pics/coast.htm");

    // Save then writes where the map was, and Save As proposes that name again.
    view.errors.clear();
    // Save goes back to the kept map path and writes over the old map there.
    EXPECT_TRUE(doc.SaveMap());
    EXPECT_TRUE(view.errors.empty());
    EXPECT_NE(files.files["/pics/coast.htm"], "old map");
    dialog.answers.clear();
    doc.SaveMapAs();
    // Save As proposes the kept map path, not the refused one.
    EXPECT_EQ(dialog.shown.back().FileName, "/pics/coast.htm");
  }

  // A write that fails after the dialog took the name: the path stays as it was too.
  files = FakeFiles();
  view.errors.clear();
  state.MapPath = "/pics/coast.htm";
  files.files["/pics/coast.htm"] = "old map";
  // The dialog accepts this target, but the write to it fails, so the failure comes after the
  // dialog has closed.
  files.unwritable.insert("/out/full.htm");
  dialog.answers = {{1, {"/out/full.htm"}, 1}};
  doc.SaveMapAs();
  EXPECT_EQ(view.errors.size(), 1u);
  EXPECT_EQ(state.MapPath, "/pics/coast.htm");
}

TEST_F(DocumentTest, SaveAs) {
  state.ImagePath = "/pics/coast.gif";
  state.MapPath = "/gone/old.htm";  // no such file: becomes the default map path
  // The folder must exist to be offered as the dialog's initial folder.
  files.folders.insert("/pics/");
  SetContours(kTwo, {"#00", "#01"});
  // A cancelled dialog: result 0, no names, filter 1.
  dialog.answers.push_back({0, {}, 1});
  doc.SaveMapAs();
  ASSERT_EQ(dialog.shown.size(), 1u);
  const FakeDialog::Shown& s = dialog.shown[0];
  EXPECT_TRUE(s.save);
  EXPECT_EQ(s.FileFlags, 6);
  EXPECT_EQ(s.DialogTitle, "Save As...");
  EXPECT_EQ(s.DefaultExt, ".htm");
  EXPECT_EQ(s.Filter, "HTML Files (*.*htm*;*.asp*;*.php)|*.*htm*;*.asp*;*.php|All Files (*.*)|*.*|");
  EXPECT_EQ(s.FilterIndex, 1);
  EXPECT_EQ(s.FileName, "/pics/coast.htm");
  EXPECT_EQ(s.InitDir, "/pics/");
  EXPECT_EQ(state.MapPath, "/pics/coast.htm");  // kept although cancelled
  EXPECT_EQ(files.writes, 0);

  dialog.answers.push_back({1, {"/out/chosen.htm"}, 1});
  doc.SaveMapAs();
  EXPECT_EQ(state.MapPath, "/out/chosen.htm");
  // The dialog's file name is cleared after use.
  EXPECT_EQ(dialog.FileName, "");
  EXPECT_TRUE(files.files.count("/out/chosen.htm"));
}

// ---- Reading ---------------------------------------------------------------------

TEST_F(DocumentTest, RoundTripKeepsPointsTitlesAndDigits) {
  struct Case {
    const char* what;
    std::vector<ContourPoint> points;
    std::vector<std::string> entries;
    std::string format;
    bool centroid;
  };
  std::vector<ContourPoint> big;  // one contour of 12 000 points
  // The y values run through (i * 7919) % 5003, so they stay between 0 and 5002 and do not follow
  // x.
  for (int i = 0; i < 12000; ++i) big.push_back({i, (i * 7919) % 5003});
  std::vector<ContourPoint> many;  // 1 200 contours
  std::vector<std::string> manyTitles;
  // Each contour k after the first is preceded by its separator {k, -1}, and its three points are
  // (k, 2k), (k+1, 2k+1), (k+2, 2k+2). Contours whose number is not a multiple of 3 get "t" and
  // the number as a title, so 1 and 2 are titled and 0 and 3 are not.
  for (int k = 0; k < 1200; ++k) {
    if (k > 0) many.push_back({k, -1});
    for (int j = 0; j < 3; ++j) many.push_back({k + j, 2 * k + j});
    manyTitles.push_back(engine::UntitledEntry(k, "000") + (k % 3 ? "  t" + std::to_string(k) : ""));
  }
  // The format's length sets each case's digits. The shifted case puts the lowest 32-bit integer
  // in an x coordinate, and the 12 000-point case uses six digits for a single contour.
  const Case cases[] = {
      {"two titled contours",
       kTwo,
       {"#00  Tom's \"Lake\"", "#01  <Bay> & \xC3\x98re \xE2\x82\xAC"},
       "00",
       false},
      {"with centroid", kTwo, {"#00  x", "#01  y"}, "0000", true},
      {"title with two blanks and CR LF", kTwo, {"#00  a  b\r\nc", "#01"}, "0", false},
      {"one contour", {{3, 4}, {5, 6}}, {"#00  only"}, "00", false},
      {"points shifted left of the image",
       {{-7, 4}, {-2147483647 - 1, 6}, {5, 0}},
       {"#00  off"},
       "00",
       true},
      {"a contour of 12 000 points", big, {"#000000  big"}, "000000", false},
      {"1 200 contours", many, manyTitles, "000", true},
  };
  for (const Case& c : cases) {
    files.files.clear();
    AddImage("/pics/coast.gif");
    state = DocumentState();
    state.ImagePath = "/pics/coast.gif";
    // The digits follow the format's length, so the numbers written match the entries.
    model.LetDigits(static_cast<int>(c.format.size()));
    view.centroid = c.centroid;
    SetContours(c.points, c.entries);
    std::vector<std::string> before = Titles();
    ASSERT_TRUE(doc.SaveMap()) << c.what;

    // The contours are cleared and the digits set to 1 before reading, so the points, titles and
    // format checked afterwards must come from the file.
    model.ResetContours();
    model.LetDigits(1);
    // The read goes by the map path, as opening a map does.
    state.MapPath = "/pics/coast.htm";
    doc.LoadDocument();
    EXPECT_EQ(model.Points(), Points(c.points)) << c.what;
    EXPECT_EQ(model.Count(), static_cast<std::int32_t>(c.entries.size())) << c.what;
    EXPECT_EQ(Titles(), before) << c.what;
    EXPECT_EQ(model.NumberFormat(), c.format) << c.what;
    EXPECT_EQ(state.ImagePath, "/pics/coast.gif") << c.what;
    // After a read, the view's selected title is the first one.
    EXPECT_EQ(view.selectedTitle, 0) << c.what;
    EXPECT_FALSE(model.IsChanged()) << c.what;
  }
}

// The contours of a document, each a list of vertices, with their titles.
struct Figure {
  std::vector<ContourPoint> vertices;
  engine::ContourTitle title;
};

engine::ContourSet SetOf(const std::vector<Figure>& figures) {
  engine::ContourSet set;
  for (const Figure& f : figures) {
    // Each contour after the first gets a separator numbered by the count so far, so the second
    // follows Separator(1) and the third Separator(2).
    if (set.count > 0) set.points.push_back(engine::Separator(set.count));
    set.points.insert(set.points.end(), f.vertices.begin(), f.vertices.end());
    set.titles.push_back(f.title);
    ++set.count;
  }
  return set;
}

std::vector<ContourPoint> Square(int left, int top, int size) {
  // The four corners from (left, top) clockwise, each size apart.
  return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

// The hrefs of a map's area lines, in file order.
std::vector<std::string> Hrefs(const std::string& map) {
  std::vector<std::string> hrefs;
  // Scans each "<area href='" in turn; searching again from at + 1 moves past the one just found.
  for (std::size_t at = map.find("<area href='"); at != std::string::npos;
       at = map.find("<area href='", at + 1)) {
    // 12 is the length of "<area href='", so begin points at the value's first character, and the
    // value runs to the next quote.
    const std::size_t begin = at + 12;
    hrefs.push_back(map.substr(begin, map.find('\'', begin) - begin));
  }
  return hrefs;
}

TEST_F(DocumentTest, InnerContoursAreWrittenFirstAndReadBackInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<Figure> figures;
    int digits;
    std::vector<std::string> written;  // the hrefs in file order
  };
  std::vector<Figure> many;  // eleven squares apart, the twelfth inside the first
  // Squares at x = 0, 20, ..., 200, each 10 wide, stand apart; the twelfth, 4 wide at (2, 2), lies
  // inside the first.
  for (int k = 0; k < 11; ++k) many.push_back({Square(k * 20, 0, 10), {std::to_string(k), "", true}});
  many.push_back({Square(2, 2, 4), {"11", "inner", true}});
  std::vector<std::string> manyWritten = {"#11"};
  for (int k = 0; k < 11; ++k) manyWritten.push_back("#" + std::to_string(k));
  // In each expected order a contour comes before any contour that holds it, and contours at the
  // same depth come by number. In the first case the island, inside the lake inside the land,
  // leads; then come the lake and the ring's hole, then the land, the rock and the ring. An area
  // with a link of its own is written with that link in place of its number. Contours that share
  // edges with the outline around them still count as inside it.
  const Case cases[] = {
      {"an island in a lake in a land, a rock, a ring and its hole",
       {{Square(0, 0, 100), {"00", "Land", true}},
        {Square(20, 20, 40), {"01", "Lake", true, "lake.html"}},
        {Square(30, 30, 10), {"02", "Isle", true}},
        {Square(200, 0, 10), {"03", "Rock", true}},
        {Square(300, 0, 40), {"04", "Ring", true}},
        {Square(310, 10, 20), {"05", "", true}}},
       2,
       {"#02", "lake.html", "#05", "#00", "#03", "#04"}},
      {"contours that touch the outline around them",
       {{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {"00", "Out", true}},
        {{{0, 0}, {10, 0}, {5, 5}}, {"01", "In", true}}},
       2,
       {"#01", "#00"}},
      {"a twelfth contour inside the first, one digit", many, 1, manyWritten},
      // Written inner first, the areas with links of their own carry their numbers, so
      // that they read back in the document's order.
      {"links of their own nested: A holds B holds C",
       {{Square(0, 0, 100), {"00", "A", true}},
        {Square(10, 10, 80), {"01", "B", true, "b.htm"}},
        {Square(20, 20, 60), {"02", "C", true, "c.htm"}}},
       2,
       {"c.htm", "b.htm", "#00"}},
      {"a link of its own around numbered contours",
       {{Square(0, 0, 10), {"00", "", true}},
        {Square(0, 0, 100), {"01", "Yard", true, "yard.htm", {{"target", "_top"}}}},
        {Square(50, 50, 10), {"02", "", true}}},
       2,
       {"#00", "#02", "yard.htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = FakeFiles();
    AddImage("/pics/land.gif");
    state = DocumentState();
    state.ImagePath = "/pics/land.gif";
    model.LetDigits(c.digits);
    // Built with SetOf so the numbers and separators match what TakeContours gets, and kept to
    // compare after saving and after reading.
    const engine::ContourSet before = SetOf(c.figures);
    model.TakeContours(before);
    ASSERT_TRUE(doc.SaveMap());
    EXPECT_EQ(model.Contours(), before);  // saving leaves the document as it is
    EXPECT_EQ(Hrefs(files.files["/pics/land.htm"]), c.written);

    model.ResetContours();
    state.MapPath = "/pics/land.htm";
    doc.LoadDocument();
    // Reading puts each area back at its number, which undoes the inner-first order of the file.
    EXPECT_EQ(model.Contours(), before);
    // The digits read back match those saved, even in the one-digit case, where the twelfth
    // contour's number "11" has two.
    EXPECT_EQ(model.Digits(), c.digits);
  }
}

// A map that the program wrote and the user then worked on by hand, read, edited and
// saved again: areas of other shapes come back unchanged after the contours, and a
// contour's own attributes with it.
TEST_F(DocumentTest, AreasAndAttributesItDoesNotMakeAreKept) {
  struct Case {
    const char* label;
    std::string in, out;  // an area line, and the line a save writes for it
    bool contour;         // out is a contour's line, else a kept area's
  };
  // Contour lines come out in one form: single quotes, the shape as 'polygon', href and alt first,
  // then the other attributes in their order, then shape and coords. A repeated attribute keeps
  // its first value, and an entity is written as its number. Areas of other shapes, without a
  // shape, or with an odd count of coords come back as read, except that a character outside ASCII
  // becomes its number.
  const Case cases[] = {
      {"polygon", "<area href='#00' alt='' shape='polygon' coords='1,1,5,1,5,5'>",
       "<area href='#00' alt='' shape='polygon' coords='0,0,5,1,5,5'>", true},
      {"poly, upper case, double quotes",
       "<area href=\"#01\" alt=\"\" shape=\"POLY\" coords=\"10,1,15,1,15,5\">",
       "<area href='#01' alt='' shape='polygon' coords='10,1,15,1,15,5'>", true},
      {"POLYGON", "<area href='#02' alt='Hall' shape=POLYGON coords='20,1,25,1,25,5'>",
       "<area href='#02' alt='Hall' shape='polygon' coords='20,1,25,1,25,5'>", true},
      {"title and target",
       "<area href='#03' alt='Bedroom' title='Bedroom, sleeps 2' target='_blank' shape='polygon' "
       "coords='30,1,35,1,35,5'>",
       "<area href='#03' alt='Bedroom' title='Bedroom, sleeps 2' target='_blank' shape='polygon' "
       "coords='30,1,35,1,35,5'>",
       true},
      {"id, class, a bare name, a second title and a link of its own",
       "<area href=\"stairs.html\" ID=b4 alt='' class=\"room &amp; co\" nohref title=\"Tom's\" "
       "title='second' coords='40,1,45,1,45,5' shape='polygon'>",
       "<area href='stairs.html' alt='' ID='b4' class='room &#38; co' nohref title='Tom&#39;s' "
       "shape='polygon' coords='40,1,45,1,45,5'>",
       true},
      {"rect", "<area href='a.htm' shape='rect' coords='0,0,9,9' alt='R&#233;'>",
       "<area href='a.htm' shape='rect' coords='0,0,9,9' alt='R&#233;'>", false},
      {"circle", "<area shape=circle coords=\"5,5,3\" href=c.htm title='C'>",
       "<area shape=circle coords=\"5,5,3\" href=c.htm title='C'>", false},
      {"default", "<area href='rest.htm' shape='default'>", "<area href='rest.htm' shape='default'>",
       false},
      {"no shape", "<area href='none.htm' coords='1,1,2,2'>", "<area href='none.htm' coords='1,1,2,2'>",
       false},
      {"outside ASCII",
       "<area shape='rect' coords='0,0,1,1' alt='K\xC3\xBC"
       "che'>",
       "<area shape='rect' coords='0,0,1,1' alt='K&#252;che'>", false},
      {"coords that make no contour", "<area href='#05' shape='polygon' coords='1,2,3'>",
       "<area href='#05' shape='polygon' coords='1,2,3'>", false},
  };
  // One page holds every case's line between the program's header and footer.
  std::string map =
      "<html><body><img src='/pics/plan.png' border=0 usemap='#plan.png'><map name='plan.png'>\r\n\r\n";
  for (const Case& c : cases) map += c.in + "\r\n";
  map += "\r\n</map></body></html>\r\n";
  AddImage("/pics/plan.png");
  files.files["/pics/plan.htm"] = map;
  state.MapPath = "/pics/plan.htm";
  doc.LoadDocument();
  // Five of the eleven lines make contours; the other six are kept as areas.
  ASSERT_EQ(model.Titles().size(), 5u);

  // An edit: the first point moves, which is what Ctrl+S then saves.
  engine::ContourSet edited = model.Contours();
  // Index 1 is the first contour's first point, since element 0 is unused; it moves from (1, 1) to
  // (0, 0).
  edited.points[1] = {0, 0};
  model.TakeContours(std::move(edited));
  model.LetChanged(true);
  ASSERT_TRUE(doc.SaveMap());
  const std::vector<std::string> lines = SplitCrLf(files.files["/pics/plan.htm"]);
  ASSERT_GE(lines.size(), 4u);
  // Drops the header line and the blank after it, and at the end the blank line, the footer and
  // the empty piece left by the final CR LF.
  const std::vector<std::string> areas(lines.begin() + 2, lines.end() - 3);
  std::vector<std::string> expected;
  // Contour lines are expected first, then the kept areas, each in the order of the cases.
  for (const bool contours : {true, false}) {
    for (const Case& c : cases) {
      if (c.contour == contours) expected.push_back(c.out);
    }
  }
  ASSERT_EQ(areas.size(), expected.size());
  for (std::size_t k = 0; k < areas.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(areas[k], expected[k]);
  }

  // Saved again unchanged, the file stays as it is.
  const std::string saved = files.files["/pics/plan.htm"];
  state = DocumentState();
  state.MapPath = "/pics/plan.htm";
  doc.LoadDocument();
  ASSERT_TRUE(doc.SaveMap());
  EXPECT_EQ(files.files["/pics/plan.htm"], saved);
}

// Pages made to turn what a browser reads as text, or as an inert attribute, into live
// areas and handlers after a read and a save. The reader keeps what a browser builds
// from the page, no more and no less, and the save writes that back.
TEST_F(DocumentTest, APageIsReadAsABrowserBuildsIt) {
  // Live wherever a browser takes it for an area: a link and a handler.
  const std::string live = "<area shape='rect' coords='0,0,400,400' href='#r' onmouseover='alert(1)'>";
  // The program's own first area, a contour that every row reads back as "#00".
  const std::string first = "<area href='#00' alt='' shape='polygon' coords='1,1,5,1,5,5'>";
  struct Row {
    const char* label;
    std::string before;              // the page before the program's header
    std::string after;               // within the map, after its first area
    std::vector<std::string> read;   // the areas a browser builds: contours, then kept areas
    std::vector<std::string> saved;  // the area lines a save writes
    int liveParts;                   // handlers and javascript: links in the saved page
  };
  const std::vector<std::string> none = {"#00"};
  // The first rows hide live inside text that a browser does not build as markup: raw-text
  // elements, plaintext to the end, bogus comments opened by "<!", "<?" or "</" with a blank or
  // digit, and a CDATA section. A comment that closes at once, or a textarea closed in capitals,
  // leaves live as a real area, which is kept and written once. Attribute names that start with
  // "=" stay names, not handlers. References without ";" follow the HTML rule: "&amp" becomes "&",
  // but "&ampy" and "&amp=" stay as written inside an attribute.
  const Row rows[] = {
      {"an area in a textarea", "", "<textarea>" + live + "</textarea>", none, {first}, 0},
      {"script", "", "<script>" + live + "</script>", none, {first}, 0},
      {"style", "", "<style>" + live + "</style>", none, {first}, 0},
      {"title, in capitals", "", "<TITLE>" + live + "</Title>", none, {first}, 0},
      {"xmp", "", "<xmp>" + live + "</xmp>", none, {first}, 0},
      {"iframe", "", "<iframe>" + live + "</iframe>", none, {first}, 0},
      {"noembed", "", "<noembed>" + live + "</noembed>", none, {first}, 0},
      {"noframes", "", "<noframes>" + live + "</noframes>", none, {first}, 0},
      {"noscript", "", "<noscript>" + live + "</noscript>", none, {first}, 0},
      {"plaintext, to the end of the page", "", "<plaintext>" + live, none, {first}, 0},
      {"a script's end tag within an inner script in <!--",
       "",
       "<script><!--<script></script>" + live + "--></script>",
       none,
       {first},
       0},
      {"<! and no --", "", "<!x " + live, none, {first}, 0},
      {"<?", "", "<?x " + live, none, {first}, 0},
      {"</ and a blank", "", "</ " + live, none, {first}, 0},
      {"</ and a digit", "", "</1 " + live, none, {first}, 0},
      {"CDATA", "", "<![CDATA[ " + live + " ]]>", none, {first}, 0},
      {"a whole map in a textarea before the page",
       "<textarea><img src='/pics/plan.png' usemap='#plan.png'><map name='plan.png'>" + live +
           "</map></textarea>",
       "",
       none,
       {first},
       0},
      {"a handler's name after =",
       "",
       "<area href='#01' alt='' shape='polygon' coords='10,1,15,1,15,5' =onmouseover='alert(1)'>",
       {"#00", "#01 =onmouseover=alert(1)"},
       {first,
        "<area href='#01' alt='' =onmouseover='alert(1)' shape='polygon' coords='10,1,15,1,15,5'>"},
       0},
      {"a link's name after =",
       "",
       "<area alt='' shape='polygon' coords='10,1,15,1,15,5' =href='javascript:alert(1)'>",
       {"#00", "# =href=javascript:alert(1)"},
       {first,
        "<area href='#01' alt='' =href='javascript:alert(1)' shape='polygon' coords='10,1,15,1,15,5'>"},
       0},
      {"a bare handler, a / and a name after =",
       "",
       "<area href='#01' alt='' shape='polygon' coords='10,1,15,1,15,5' onclick/=alert(1)//>",
       {"#00", "#01 onclick =alert(1)"},
       {first, "<area href='#01' alt='' onclick /=alert(1) shape='polygon' coords='10,1,15,1,15,5'>"},
       0},
      // The browser builds these: they stay.
      {"after <!--> closing at once", "", "<!-->" + live, {"#00", live}, {first, live}, 1},
      {"after <!---> closing at once", "", "<!--->" + live, {"#00", live}, {first, live}, 1},
      {"after a comment closed by --!>", "", "<!-- x --!>" + live, {"#00", live}, {first, live}, 1},
      {"after a textarea's end tag in capitals",
       "",
       "<textarea></TEXTAREA >" + live,
       {"#00", live},
       {first, live},
       1},
      // A name outside ASCII is written as read: "caf&#233;" would be another name.
      {"a name outside ASCII",
       "",
       "<area href='#01' alt='' caf\xC3\xA9='\xC3\xA9' shape='polygon' coords='10,1,15,1,15,5'><area "
       "shape='rect' coords='0,0,1,1' caf\xC3\xA9='\xC3\xA9'>",
       {"#00", "#01 caf\xC3\xA9=\xC3\xA9",
        "<area shape='rect' coords='0,0,1,1' caf\xC3\xA9='\xC3\xA9'>"},
       {first, "<area href='#01' alt='' caf\xC3\xA9='&#233;' shape='polygon' coords='10,1,15,1,15,5'>",
        "<area shape='rect' coords='0,0,1,1' caf\xC3\xA9='&#233;'>"},
       0},
      {"references without their ;",
       "",
       "<area href='#01' alt='Tom &amp Jerry' title='a &lt b &gt' data-q='?x=1&ampy=2&amp=3' "
       "shape='polygon' coords='10,1,15,1,15,5'>",
       {"#00", "#01 'Tom & Jerry' title=a < b > data-q=?x=1&ampy=2&amp=3"},
       {first,
        "<area href='#01' alt='Tom &#38; Jerry' title='a &#60; b &#62;' "
        "data-q='?x=1&#38;ampy=2&#38;amp=3' "
        "shape='polygon' coords='10,1,15,1,15,5'>"},
       0},
  };
  // A handler or a javascript: link as a browser would take it: its name after a blank
  // or a quote, not after "=".
  const std::regex liveAttribute(R"([\s'"/](on[a-z]+\s*=|href\s*=\s*['"]?\s*javascript:))",
                                 std::regex::icase);
  // Each row puts its text before the header or after the first area, reads the page, describes
  // what was read, then saves and checks the written areas and the count of live parts.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string page = row.before +
                             "<html><body><img src='/pics/plan.png' border=0 usemap='#plan.png'><map "
                             "name='plan.png'>\r\n\r\n" +
                             first + "\r\n" + row.after + "\r\n\r\n</map></body></html>\r\n";
    state = DocumentState();
    AddImage("/pics/plan.png");
    files.files["/pics/plan.htm"] = page;
    state.MapPath = "/pics/plan.htm";
    doc.LoadDocument();
    std::vector<std::string> read;
    for (const engine::ContourTitle& title : model.Titles()) {
      // Each contour becomes "#" and its number, its title in quotes when it has one, its own
      // href, and each kept attribute as name or name=value, so one string shows all that a read
      // kept.
      std::string area = "#" + title.number;
      if (!title.Title().empty()) area += " '" + title.Title() + "'";
      if (!title.own.Href().empty()) area += " href=" + title.own.Href();
      for (const engine::KeptAttribute& a : title.own.Attributes())
        area += " " + a.name + (a.value ? "=" + *a.value : "");
      read.push_back(area);
    }
    // Kept areas follow the contours, as in the row's read list.
    read.insert(read.end(), state.KeptAreas.begin(), state.KeptAreas.end());
    EXPECT_EQ(read, row.read);

    model.LetChanged(true);
    ASSERT_TRUE(doc.SaveMap());
    const std::string saved = files.files["/pics/plan.htm"];
    const std::vector<std::string> lines = SplitCrLf(saved);
    ASSERT_GE(lines.size(), 5u);
    // As before, the first two lines and the last three are not areas.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 3), row.saved);
    // Counts the matches of the live-attribute pattern in the saved page; a row expects 1 only
    // where a browser would build the live area too.
    const auto found = std::distance(std::sregex_iterator(saved.begin(), saved.end(), liveAttribute),
                                     std::sregex_iterator());
    EXPECT_EQ(found, row.liveParts);
  }
}

// The map names its picture by a URL of the picture's path, so that a name with "#"
// or "?" is no fragment or query to a browser; it reads back to the path, and maps of
// earlier versions, which wrote the path as it stands, still open.
TEST_F(DocumentTest, TheImageSrcIsAUrlOfItsPath) {
  struct Case {
    const char* label;
    std::string image, src;  // src as the map's header holds it
  };
  // As the table shows, "#" becomes %23, "%" %25, "?" %3F, a backslash %5C and a tab %09, while an
  // apostrophe is written as the HTML reference &#39;. A valid multibyte sequence is written as
  // its character reference, and a byte that is no UTF-8 as a percent escape.
  const Case cases[] = {
      {"a plain name", "/pics/coast.gif", "/pics/coast.gif"},
      {"a fragment's mark", "/pics/Bob's plan #2.png", "/pics/Bob&#39;s plan %232.png"},
      {"a query's mark and a percent", "/pics/100% sure?.gif", "/pics/100%25 sure%3F.gif"},
      {"a backslash and a tab", "/pics/a\\b\tc.gif", "/pics/a%5Cb%09c.gif"},
      {"outside ASCII", "/pics/caf\xC3\xA9.gif", "/pics/caf&#233;.gif"},
      {"no UTF-8", "/pics/caf\xE9.gif", "/pics/caf%E9.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    files = FakeFiles();
    AddImage(c.image);
    state = DocumentState();
    state.ImagePath = c.image;
    SetContours(kTwo, {"#00  a", "#01  b"});
    ASSERT_TRUE(doc.SaveMap());
    // The save went to the default map path beside the picture.
    const std::string map = DefaultMapPath(c.image);
    EXPECT_TRUE(files.files[map].starts_with("<html><body><img src='" + c.src + "' border=0"))
        << files.files[map];

    // Read by the map path alone, so the image path can only come from the src.
    state = DocumentState();
    state.MapPath = map;
    doc.LoadDocument();
    EXPECT_EQ(state.ImagePath, c.image);
    EXPECT_EQ(model.Points(), Points(kTwo));
    // The default map beside the picture comes back when the picture is opened.
    state = DocumentState();
    state.ImagePath = c.image;
    doc.LoadDocument();
    EXPECT_EQ(model.Points(), Points(kTwo));
  }

  // An earlier version's map, its src the path as it stands.
  files = FakeFiles();
  // A path holding a percent sign and two digits, which an earlier version wrote into the src as
  // it stands.
  AddImage("/pics/100%41.gif");
  files.files["/pics/old.htm"] =
      "<html><body><img src='/pics/100%41.gif' border=0 usemap='#100%41.gif'><map "
      "name='100%41.gif'>\r\n\r\n"
      "<area href='#00' alt='' shape='polygon' coords='1,1,5,1,5,4'>\r\n\r\n</map></body></html>\r\n";
  state = DocumentState();
  state.MapPath = "/pics/old.htm";
  doc.LoadDocument();
  // The src is taken as the path as it stands, as the earlier version wrote it.
  EXPECT_EQ(state.ImagePath, "/pics/100%41.gif");
  EXPECT_EQ(model.Titles().size(), 1u);
}

TEST_F(DocumentTest, AnImageNameThatIsEscapedReadsBack) {
  // The name carries each character the map escapes, a double quote among them.
  const std::string image = "/pics/Tom & Bo's <\xC3\xA9t\xC3\xA9> \"1\".gif";
  AddImage(image);
  state.ImagePath = image;
  SetContours(kTwo, {"#00  a", "#01  b"});
  ASSERT_TRUE(doc.SaveMap());
  // The default map path keeps the raw characters; only the extension changes.
  const std::string map = "/pics/Tom & Bo's <\xC3\xA9t\xC3\xA9> \"1\".htm";
  ASSERT_TRUE(files.files.count(map));

  state = DocumentState();
  state.MapPath = map;
  doc.LoadDocument();
  // ImageSrc holds the path with its escapes undone, not the escaped text in the file.
  EXPECT_EQ(state.ImageSrc, image);
  EXPECT_EQ(state.ImagePath, image);
  EXPECT_EQ(model.Points(), Points(kTwo));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DocumentTest, ReadsTitlesDigitsAndSeparatorsFromAMap) {
  AddImage("/maps/img/coast.gif");
  // Lines end in a bare LF, the src is relative with a backslash, and the last area has three
  // coords.
  files.files["/maps/coast.htm"] =
      "<html><body><img src='img\\coast.gif' usemap='#coast.gif'><map name='coast.gif'>\n"
      "<area href='#0003' alt='Lake' shape='polygon' coords='1,1,2,2'>\n"
      "<area href='#0009' alt='' shape='polygon' coords='3,3'>\n"
      "<area href='#x7' alt='Odd' shape='polygon' coords='4,4'>\n"
      "<area href='#0010' alt='Bad' shape='polygon' coords='5,5,6'>\n"  // skipped, and last
      "</map></body></html>\n";
  state.MapPath = "/maps/coast.htm";
  doc.LoadDocument();
  EXPECT_EQ(state.ImageSrc, "img\\coast.gif");
  // The relative src is resolved against the map's folder "/maps/", its backslash taken as a
  // separator.
  EXPECT_EQ(state.ImagePath, "/maps/img/coast.gif");
  // The first href, "#0003", sets four digits.
  EXPECT_EQ(model.NumberFormat(), "0000");
  EXPECT_EQ(model.Digits(), 4);
  // The contours follow their numbers; "#x7" is no number, so that area takes the
  // lowest number no area holds (0) and comes first.
  EXPECT_EQ(model.TitleEntries(), (std::vector<std::string>{"#x7  Odd", "#0003  Lake", "#0009  "}));
  // The separators are numbered 1 and 2 by position, while the entries keep "0003" and "0009". An
  // alt='' gives a titled entry with an empty title, hence the two blanks in "#0009  ".
  EXPECT_EQ(model.Points(), Points({{4, 4}, {1, -1}, {1, 1}, {2, 2}, {2, -1}, {3, 3}}));
  EXPECT_EQ(model.Count(), 3);
  EXPECT_TRUE(model.ImageShown());
  EXPECT_TRUE(view.pictureShown);
  // The caption names the picture; the size panel shows the default 40x30 from AddImage.
  EXPECT_EQ(view.caption, "Morvane - /maps/img/coast.gif");
  EXPECT_EQ(view.status[engine::StatusField::Progress1], "40x30");
}

// An open that leaves no picture (one that cannot be read, a map whose image is gone):
// the caption and the size panel say that none is open, not what the one before was.
TEST_F(DocumentTest, AFailedOpenLeavesNoOldNameOrSize) {
  struct Case {
    const char* what;
    std::string image, map;
  };
  const Case cases[] = {
      {"a picture that cannot be read", "/p/broken.gif", ""},
      {"a map whose picture is gone", "/p/gone.gif", "/p/gone.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case first opens a good picture, so the caption and the size panel hold values that a
    // failed open must clear.
    AddImage("/p/first.gif", 40, 30);
    // Bytes without a size in images, so the loader cannot read them.
    files.files["/p/broken.gif"] = "not a picture";
    // A map whose src resolves to /p/gone.gif, which has no file.
    files.files["/p/gone.htm"] = "<img src='gone.gif' usemap='#g'><map name='g'></map>";
    state = DocumentState();
    state.ImagePath = "/p/first.gif";
    doc.LoadDocument();
    ASSERT_EQ(view.caption, "Morvane - /p/first.gif");
    ASSERT_EQ(view.status[engine::StatusField::Progress1], "40x30");

    state.ImagePath = c.image;
    state.MapPath = c.map;
    doc.LoadDocument();
    EXPECT_FALSE(model.ImageShown());
    EXPECT_FALSE(view.pictureShown);
    EXPECT_EQ(view.caption, "Morvane");
    EXPECT_EQ(view.status[engine::StatusField::Progress1], "");
  }
}

TEST_F(DocumentTest, DigitsFollowTheFirstHrefWithinTheSpinBoxLimits) {
  const std::pair<std::string, std::string> cases[] = {
      {" href='#0000'", "0000"}, {" href='#00000000'", "000000"}, {"", "0"}, {" href='#'", "0"}};
  AddImage("/m/a.gif");
  for (const auto& [href, format] : cases) {
    // The single point still reads as one contour, though the area has no alt.
    files.files["/m/a.htm"] = "<img src='a.gif' usemap='#a'><map name='a'><area" + href +
                              " shape='polygon' coords='1,1'></map>";
    state.MapPath = "/m/a.htm";
    doc.LoadDocument();
    EXPECT_EQ(model.NumberFormat(), format) << href;
    EXPECT_EQ(model.Count(), 1) << href;
    EXPECT_EQ(model.Points(), Points({{1, 1}})) << href;
  }
}

TEST_F(DocumentTest, DigitsComeFromTheLowestNumberNotFromALinkOfAnAreasOwn) {
  struct Case {
    const char* what;
    std::string areas;
    std::string format;
  };
  // A link of its own gives no digits, so "#001" sets them although it comes second. A number on a
  // rect, which is kept and is no contour, still sets them. A map with links alone falls back to
  // one digit.
  const Case cases[] = {
      {"a link first", "<area href='kitchen.html' shape=polygon coords=1,1><area href='#001' shape=polygon coords=2,2>",
       "000"},
      {"inner contours first", "<area href='#12' shape=polygon coords=1,1><area href='#01' shape=polygon coords=2,2>",
       "00"},
      {"a number on another shape only",
       "<area href='x.html' shape=polygon coords=1,1><area href='#0000' shape=rect coords=0,0,2,2>", "0000"},
      {"links of their own only", "<area href='kitchen.html' shape=polygon coords=1,1>", "0"},
  };
  AddImage("/m/a.gif");
  for (const Case& c : cases) {
    // Each case's areas go into a minimal page without html or body tags.
    files.files["/m/a.htm"] = "<img src='a.gif' usemap='#a'><map name='a'>" + c.areas + "</map>";
    state.MapPath = "/m/a.htm";
    doc.LoadDocument();
    EXPECT_EQ(model.NumberFormat(), c.format) << c.what;
  }
}

TEST_F(DocumentTest, WhichMapIsRead) {
  // A map that names /p/a.gif, meant to lie beside it.
  const std::string own =
      "<img src='/p/a.gif' usemap='#a'><map name='a'><area shape=polygon coords=1,1></map>";
  const std::string other =
      "<img src='/q/b.gif' usemap='#b'><map name='b'><area shape=polygon coords=2,2></map>";
  AddImage("/p/a.gif");
  AddImage("/q/b.gif");
  struct Case {
    const char* what;
    std::string mapPath, besideImage;
    std::string expectImage;
    ContourPoints expectPoints;
  };
  // Without a map path, the map beside the picture is read only if its src names that picture
  // exactly, letter case included. A map path that is set is read whatever picture it names, and
  // that picture replaces the image path.
  const Case cases[] = {
      {"no MapPath: the map beside the image names it", "", own, "/p/a.gif", Points({{1, 1}})},
      {"no MapPath: the map beside names another image", "", other, "/p/a.gif", Points({})},
      {"no MapPath: the map beside names it in other case", "",
       "<img src='/P/A.GIF' usemap='#a'><map name='a'><area shape=polygon coords=1,1></map>", "/p/a.gif",
       Points({})},
      {"MapPath set: its img decides the image", "/p/a.htm", other, "/q/b.gif", Points({{2, 2}})},
  };
  for (const Case& c : cases) {
    // Each case puts its text at /p/a.htm, the default map path of /p/a.gif.
    files.files["/p/a.htm"] = c.besideImage;
    state = DocumentState();
    state.ImagePath = "/p/a.gif";
    state.MapPath = c.mapPath;
    doc.LoadDocument();
    EXPECT_EQ(state.ImagePath, c.expectImage) << c.what;
    EXPECT_EQ(model.Points(), c.expectPoints) << c.what;
    EXPECT_EQ(state.MapPath, c.mapPath) << c.what;  // the reader never changes it
  }
}

// A map whose picture is not there reads nothing and says which picture it missed; the
// map stays as it is, and leaves the recent files, so that the next start does not open
// it to nothing again. The reader alone (morvane-trace's read) says nothing.
TEST_F(DocumentTest, AMapWhoseImageIsMissingSaysWhich) {
  const std::string gone =
      "<img src='moved.gif' usemap='#a'><map name='a'><area alt='Hall' shape=polygon coords=1,1></map>";
  struct Case {
    const char* label;
    std::vector<std::string> recentBefore;
    std::function<void()> open;
    std::vector<std::string> recentAfter;
    bool told;
  };
  // Opening by path, clicking the recent file and the start-up sequence all tell the user and drop
  // the map from the recent files; the map reader called alone neither tells nor changes the list.
  const Case cases[] = {
      {"opened", {"/m/a.gif"}, [&] { doc.RememberAndOpen("/m/gone.htm"); }, {"/m/a.gif"}, true},
      {"the recent file clicked",
       {"/m/a.gif", "/m/gone.htm"},
       [&] { doc.OpenRecentFile(1); },
       {"/m/a.gif"},
       true},
      // As the window starts: the first recent file's paths, the map, the picture.
      {"at the start",
       {"/m/gone.htm", "/m/a.gif"},
       [&] {
         doc.SetDocumentPaths(model.RecentFiles().front());
         doc.LoadImageMapFile();
         doc.LoadImageFile(false);
       },
       {"/m/a.gif"},
       true},
      {"the reader alone",
       {"/m/gone.htm", "/m/a.gif"},
       [&] { doc.LoadImageMapFile(); },
       {"/m/gone.htm", "/m/a.gif"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    files = FakeFiles();
    AddImage("/m/a.gif");
    files.files["/m/gone.htm"] = gone;
    state = DocumentState();
    state.MapPath = "/m/gone.htm";
    // Each case starts from its own recent list.
    model.LetRecentFiles(c.recentBefore);
    view.errors.clear();
    c.open();
    // The src is kept and resolved against /m/ even though that picture is missing.
    EXPECT_EQ(state.ImageSrc, "moved.gif");
    EXPECT_EQ(state.ImagePath, "/m/moved.gif");
    EXPECT_EQ(model.Points(), Points({}));
    EXPECT_FALSE(view.pictureShown);
    if (c.told) {
      EXPECT_EQ(view.errors, std::vector<std::string>{"The map \"/m/gone.htm\" shows the picture "
                                                      "\"/m/moved.gif\", which was not found."});
    } else {
      EXPECT_TRUE(view.errors.empty());
    }
    // Only the map drops out of the list; the picture's entry stays.
    EXPECT_EQ(model.RecentFiles(), c.recentAfter);
    // Nothing is written over the map.
    EXPECT_EQ(files.files["/m/gone.htm"], gone);
    EXPECT_EQ(files.writes, 0);
  }
  // A map whose picture is there stays in the list and says nothing.
  files.files["/m/moved.gif"] = "picture bytes";
  images.sizes["/m/moved.gif"] = {4, 4};
  view.errors.clear();
  model.LetRecentFiles({"/m/a.gif"});
  doc.RememberAndOpen("/m/gone.htm");
  EXPECT_TRUE(view.errors.empty());
  EXPECT_EQ(model.RecentFiles(), (std::vector<std::string>{"/m/gone.htm", "/m/a.gif"}));
  EXPECT_EQ(Titles(), std::vector<std::string>{"Hall"});
}

// A picture opened with the map beside it: a relative src names the picture from the
// map's folder, as a browser reads it, and comes back relative when the map is saved. A
// map naming another picture, or the picture at another absolute path (a site folder
// moved), is still not read.
TEST_F(DocumentTest, ARelativeSrcNamesThePictureFromTheMapsFolder) {
  struct Case {
    const char* label;
    std::string image;  // opened; the map beside it
    std::string src;    // the map's img src, as the page holds it
    bool read;
  };
  // The src is resolved from the map's folder "/site/" as a browser would, with ".", ".." and URL
  // escapes undone, and must then equal the picture path exactly. Another name, folder, letter
  // case or absolute path leaves the map unread.
  const Case cases[] = {
      {"the name alone", "/site/a.gif", "a.gif", true},
      {"from the folder", "/site/a.gif", "./a.gif", true},
      {"through a folder and back", "/site/a.gif", "img/../a.gif", true},
      {"up and down again", "/site/a.gif", "../site/a.gif", true},
      {"a URL of the name", "/site/plan #2.gif", "plan %232.gif", true},
      {"the path as it stands", "/site/a.gif", "/site/a.gif", true},
      {"another picture's name", "/site/a.gif", "b.gif", false},
      {"the name in another folder", "/site/a.gif", "img/a.gif", false},
      {"another letter case", "/site/a.gif", "A.gif", false},
      {"the picture at another absolute path", "/site/a.gif", "/old/site/a.gif", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    files = FakeFiles();
    AddImage(c.image);
    AddImage("/site/b.gif");
    // The map sits at the default path beside the picture, so opening the picture finds it.
    const std::string map = DefaultMapPath(c.image);
    files.files[map] =
        "<html><body><img src='" + c.src +
        "' border=0 usemap='#a'><map name='a'>\r\n"
        "<area href='#00' alt='Kitchen' shape='polygon' coords='1,1,5,1,5,4'>\r\n"
        "<area href='kitchen.html' alt='Hall' shape='polygon' coords='10,10,20,10,20,20'>\r\n"
        "</map></body></html>\r\n";
    state = DocumentState();
    state.ImagePath = c.image;
    // Opened by the picture alone; the picture shows whether or not the map was read.
    doc.LoadDocument();
    EXPECT_EQ(state.ImagePath, c.image);
    EXPECT_TRUE(model.ImageShown());
    if (!c.read) {
      EXPECT_EQ(model.Points(), Points({}));
      EXPECT_EQ(state.ImageSrc, "");
      continue;
    }
    // ImageSrc keeps the src as written, relative or not.
    EXPECT_EQ(state.ImageSrc, c.src);
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Kitchen", "Hall"}));
    EXPECT_EQ(model.Titles()[1].own.Href(), "kitchen.html");
    // An edit and Ctrl+S: the map keeps its src, its titles and its link, unasked.
    model.LetChanged(true);
    ASSERT_TRUE(doc.SaveMap());
    EXPECT_TRUE(view.questions.empty());
    // The saved header keeps the src as read, not the picture's absolute path.
    EXPECT_TRUE(files.files[map].starts_with("<html><body><img src='" + c.src + "' border=0"))
        << files.files[map];
    EXPECT_NE(files.files[map].find("alt='Kitchen'"), std::string::npos);
    EXPECT_NE(files.files[map].find("href='kitchen.html'"), std::string::npos);
  }
}

// Ctrl+S to the map beside the picture over a map the document did not read (it names
// the picture at another path): a map that holds the user's work is asked about as the
// batch asks, whatever Stop on Error says, and No writes nothing. The map it read, or
// one without the user's work, is saved unasked as before.
TEST_F(DocumentTest, ASaveOverAMapItDidNotReadAsksFirst) {
  const std::string image = "/site/a.gif", target = "/site/a.htm";
  // Builds a map page whose img names the given src, around the given area lines.
  const auto mapNaming = [](const std::string& src, const std::string& areas) {
    return "<html><body><img src='" + src + "' border=0 usemap='#a.gif'><map name='a.gif'>\r\n\r\n" +
           areas + "\r\n\r\n</map></body></html>\r\n";
  };
  const std::string titled =
      "<area href='#00' alt='Kitchen' shape='polygon' coords='1,1,5,1,5,4'>\r\n"
      "<area href='#01' alt='Hall' shape='polygon' coords='10,10,20,10,20,20'>";
  // One area holding nothing beyond what the program writes.
  const std::string plain = "<area href='#00' alt='' shape='polygon' coords='1,1,5,1,5,4'>";
  struct Case {
    const char* label;
    std::string existing;
    bool stopOnError;
    std::deque<core::DialogAnswer> answers;
    bool asks, written;
  };
  // A map at the default path that names /site/a.gif at another place, or names another picture,
  // is not read. Saving over it asks, whatever Stop on Error says, when it holds titles, a link of
  // an area's own, an attribute the program does not write, another shape, or no map at all. A map
  // with only what the program writes, the map that was read, and an empty file are written
  // unasked.
  const Case cases[] = {
      {"titles, No", mapNaming("/old/site/a.gif", titled), false, {kAnswerNo}, true, false},
      {"titles, Yes", mapNaming("/old/site/a.gif", titled), false, {kAnswerYes}, true, true},
      {"titles, Stop on Error on, No",
       mapNaming("/old/site/a.gif", titled),
       true,
       {kAnswerNo},
       true,
       false},
      {"a link of an area's own",
       mapNaming("/old/site/a.gif",
                 "<area href='kitchen.html' alt='' shape='polygon' coords='1,1,5,1,5,4'>"),
       false,
       {kAnswerNo},
       true,
       false},
      {"an attribute the program does not write",
       mapNaming("/old/site/a.gif",
                 "<area href='#00' alt='' target='_top' shape='polygon' coords='1,1,5,4'>"),
       false,
       {kAnswerNo},
       true,
       false},
      {"an area of another shape",
       mapNaming("/old/site/a.gif", plain + "\r\n<area href='rest.htm' shape='rect' coords='0,0,9,9'>"),
       false,
       {kAnswerNo},
       true,
       false},
      {"another picture's map", mapNaming("/site/b.gif", titled), false, {kAnswerNo}, true, false},
      {"only what the program writes", mapNaming("/old/site/a.gif", plain), false, {}, false, true},
      {"the map it read", mapNaming("a.gif", titled), false, {}, false, true},
      {"a page of the user's that holds no map",
       "<html><body><h1>Our flat</h1><img src='a.gif'></body></html>\r\n",
       false,
       {kAnswerNo},
       true,
       false},
      {"a text file", "Notes for the plan\r\n", false, {kAnswerNo}, true, false},
      {"a text file, Yes", "Notes for the plan\r\n", false, {kAnswerYes}, true, true},
      {"an empty file", "", false, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    files = FakeFiles();
    AddImage(image);
    AddImage("/site/b.gif");
    files.files[target] = c.existing;
    state = DocumentState();
    state.ImagePath = image;
    state.AskBeforeOverwrite = c.stopOnError;
    // Loading first settles whether the file at the default path is the map this document read.
    doc.LoadDocument();
    // What F5 leaves: contours without titles.
    SetContours({{2, 2}, {8, 2}, {8, 8}}, {"#00"});
    model.LetChanged(true);
    view.questions.clear();
    view.beeps.clear();
    view.answers = c.answers;
    EXPECT_EQ(doc.SaveMap(), c.written);
    if (c.asks) {
      EXPECT_EQ(view.questions, std::vector<std::string>{"The file was changed from another way.\r\n"
                                                         "Are you sure you want to overwrite?"});
      EXPECT_EQ(view.beeps, std::vector<int>{core::kBeepWarning});
    } else {
      EXPECT_TRUE(view.questions.empty());
    }
    EXPECT_EQ(model.IsChanged(), !c.written);
    if (c.written) {
      // The three points are written as one polygon.
      EXPECT_NE(files.files[target].find("coords='2,2,8,2,8,8'"), std::string::npos);
      // Once written, the map is the document's: the next save asks nothing.
      view.questions.clear();
      EXPECT_TRUE(doc.SaveMap());
      EXPECT_TRUE(view.questions.empty());
    } else {
      EXPECT_EQ(files.files[target], c.existing);
      EXPECT_EQ(files.writes, 0);
    }
  }
}

// A trace (F5, a click of Create from Point) replaces the contours: when they hold a
// title, a link of their own or attributes a map gave them, the user is asked first, and
// only then. Areas of other shapes stay with the map whatever the trace does.
TEST_F(DocumentTest, ATraceAsksBeforeItReplacesTitlesAndLinks) {
  using engine::ContourTitle;
  struct Case {
    const char* label;
    std::vector<ContourTitle> titles;
    std::vector<std::string> keptAreas;
    std::deque<core::DialogAnswer> answers;
    bool asks, goesOn;
  };
  // The question comes only when a contour has a title, a link of its own or an attribute from a
  // map. Numbers alone, empty titles a map gave, and kept areas of other shapes pass unasked.
  const Case cases[] = {
      {"no contours", {}, {}, {}, false, true},
      {"numbers only", {ContourTitle("00"), ContourTitle("01")}, {}, {}, false, true},
      {"empty titles a map gave", {ContourTitle("00", "", true)}, {}, {}, false, true},
      {"areas of other shapes only",
       {ContourTitle("00")},
       {"<area href='rest.htm' shape='rect' coords='0,0,9,9'>"},
       {},
       false,
       true},
      {"a title, Yes",
       {ContourTitle("00"), ContourTitle("01", "Hall", true)},
       {},
       {kAnswerYes},
       true,
       true},
      {"a title, No",
       {ContourTitle("00"), ContourTitle("01", "Hall", true)},
       {},
       {kAnswerNo},
       true,
       false},
      {"a link of its own",
       {ContourTitle("00", "", true, "kitchen.html")},
       {},
       {kAnswerNo},
       true,
       false},
      {"an attribute a map gave",
       {ContourTitle("00", "", true, "", {{"target", "_blank"}})},
       {},
       {kAnswerNo},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::ContourSet contours;
    // One point per contour, with a separator numbered k before each contour after the first.
    for (std::size_t k = 0; k < c.titles.size(); ++k) {
      if (k > 0) contours.points.push_back(engine::Separator(static_cast<std::int32_t>(k)));
      contours.points.push_back({static_cast<std::int32_t>(k), 1});
    }
    contours.titles = c.titles;
    contours.count = static_cast<std::int32_t>(c.titles.size());
    model.TakeContours(contours);
    state.KeptAreas = c.keptAreas;
    view.questions.clear();
    view.beeps.clear();
    view.answers = c.answers;
    // It only asks: the contours and kept areas are unchanged afterwards whatever the answer, and
    // it returns false on No.
    EXPECT_EQ(doc.ConfirmReplaceContours(), c.goesOn);
    if (c.asks) {
      EXPECT_EQ(view.questions, std::vector<std::string>{"The current contours have titles or links.\r\n"
                                                         "Are you sure you want to replace them?"});
      EXPECT_EQ(view.beeps, std::vector<int>{core::kBeepWarning});
    } else {
      EXPECT_TRUE(view.questions.empty());
    }
    EXPECT_EQ(model.Contours(), contours);
    EXPECT_EQ(state.KeptAreas, c.keptAreas);
  }
}

// A picture chosen in the Open dialog opens as a picture under any filter and whatever
// its name, as the loader knows it by its content; a map's name typed under the image
// filter still opens as a map.
TEST_F(DocumentTest, APictureOpensAsAPictureUnderAnyFilter) {
  // Picture bytes that begin as a GIF does, so the loader reads them whatever the file's name.
  const std::string gif = "GIF89a" + morvane::testing::Bytes({4, 0, 3, 0, 0x80, 0, 0});
  const std::string map =
      "<img src='/p/b.gif' usemap='#b'><map name='b'><area shape=polygon coords=1,1></map>";
  struct Case {
    const char* label;
    std::string chosen;
    std::int16_t filter;  // 1 images, 2 HTML, 3 All Files
    std::string content;
    bool asImage;
  };
  // Picture bytes open as a picture under any filter and any name, while map text opens as a map
  // even under a picture's name and keeps the old picture path.
  const Case cases[] = {
      {"a picture's name under the HTML filter", "/p/a.gif", 2, gif, true},
      {"a map's name under the HTML filter", "/p/shot.htm", 2, gif, true},
      {"a map's name under All Files", "/p/shot.htm", 3, gif, true},
      {"a map's name under the image filter", "/p/shot.htm", 1, gif, true},
      {"a map under a picture's name, HTML filter", "/p/a.gif", 2, map, false},
      {"a map's name under the image filter, a map", "/p/plan.htm", 1, map, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    files = FakeFiles();
    AddImage("/p/b.gif");
    files.files[c.chosen] = c.content;
    // A size for the chosen path, so the loader succeeds when the content is a picture.
    images.sizes[c.chosen] = {4, 3};
    state = DocumentState();
    state.ImagePath = "/p/b.gif";
    model.LetRecentFiles({});
    dialog.answers = {{1, {c.chosen}, c.filter}};
    doc.OpenFile();
    EXPECT_TRUE(model.ImageShown());
    if (c.asImage) {
      EXPECT_EQ(state.ImagePath, c.chosen);
      EXPECT_EQ(state.MapPath, "");
    } else {
      EXPECT_EQ(state.MapPath, c.chosen);
      EXPECT_EQ(state.ImagePath, "/p/b.gif");
      EXPECT_EQ(model.Points(), Points({{1, 1}}));
    }
    // The chosen path, picture or map, heads the recent files.
    EXPECT_EQ(model.RecentFiles().front(), c.chosen);
    EXPECT_TRUE(view.errors.empty());
  }
}

TEST_F(DocumentTest, APictureThatCannotBeReadLeavesAnEmptyDocument) {
  files.files["/p/broken.gif"] = "not a picture";
  // A map beside the broken picture whose src names it.
  files.files["/p/broken.htm"] =
      "<img src='/p/broken.gif' usemap='#b'><map name='b'><area shape=polygon coords=1,1></map>";
  state.ImagePath = "/p/broken.gif";
  // Contours from before the open, which the failed open must clear.
  SetContours({{1, 1}}, {"#00"});
  doc.LoadDocument();
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_NE(view.errors[0].find("/p/broken.gif"), std::string::npos);
  // The map beside is not read when its picture cannot be.
  EXPECT_EQ(model.Points(), Points({}));
  EXPECT_EQ(model.Count(), 0);
  EXPECT_TRUE(model.Titles().empty());
  EXPECT_FALSE(view.pictureShown);
  // The picture path stays, so the user sees which picture failed.
  EXPECT_EQ(state.ImagePath, "/p/broken.gif");
}

TEST_F(DocumentTest, NewDocumentResetsTheCountAndBlocksTheWindow) {
  AddImage("/p/a.gif");
  state.ImagePath = "/p/a.gif";
  engine::ContourSet twelve;
  // A count of 12 with a single title entry; the reset must clear both.
  twelve.count = 12;
  twelve.titles = {{"00", "", false}};
  model.TakeContours(twelve);
  model.LetClickTraced(true);
  model.LetChanged(true);
  RunPhase whileLoading = RunPhase::Idle;
  bool busyWhileLoading = false;
  // Runs during the load and records the run phase and the view's busy flag at that moment.
  images.whileLoading = [&] {
    whileLoading = runs.Phase();
    busyWhileLoading = view.busy;
  };
  doc.LoadDocument();
  EXPECT_EQ(model.Count(), 0);
  EXPECT_TRUE(model.Titles().empty());
  // While the picture loads, the run is Busy and the window is blocked; both are released
  // afterwards.
  EXPECT_EQ(whileLoading, RunPhase::Busy);
  EXPECT_TRUE(busyWhileLoading);
  EXPECT_EQ(runs.Phase(), RunPhase::Idle);
  EXPECT_FALSE(view.busy);
  EXPECT_FALSE(model.ClickTraced());  // File > Add Contour has nothing to add to
  EXPECT_TRUE(model.ImageShown());
  EXPECT_FALSE(model.IsChanged());
  EXPECT_GT(view.stateChanges, 0);
}

// ---- Opening and the recent files ---------------------------------------------------

TEST_F(DocumentTest, TheSavePrompt) {
  // With nothing changed, the prompt asks nothing and returns 0.
  EXPECT_EQ(doc.ConfirmSaveChanges(), 0);
  EXPECT_TRUE(view.questions.empty());
  struct Case {
    core::DialogAnswer answer;
    bool saved;
  };
  // The prompt returns the answer itself; only Yes saves, here to the default map path beside
  // /p/a.gif.
  for (const Case& c : {Case{kAnswerYes, true}, Case{kAnswerNo, false}, Case{kAnswerCancel, false}}) {
    files.files.clear();
    state.ImagePath = "/p/a.gif";
    model.LetChanged(true);
    view.questions.clear();
    view.answers = {c.answer};
    EXPECT_EQ(doc.ConfirmSaveChanges(), c.answer);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], "The current data have been modified.\r\nSave changes?\r\n");
    EXPECT_EQ(files.files.count("/p/a.htm") > 0, c.saved);
  }
}

TEST_F(DocumentTest, AFailedSaveInThePromptStopsTheCommandThatAsked) {
  struct Caller {
    const char* what;
    std::function<void()> run;
  };
  // Four callers that start with the save prompt: the prompt on its own, Open, Batch and a recent
  // file.
  const Caller callers[] = {
      {"the prompt itself, as exit and drop ask it",
       [&] { EXPECT_EQ(doc.ConfirmSaveChanges(), kAnswerCancel); }},
      {"open", [&] { doc.OpenFile(); }},
      {"batch", [&] { doc.RunBatch(); }},
      {"recent file", [&] { doc.OpenRecentFile(1); }},
  };
  struct Failure {
    const char* what;
    std::function<void()> arrange;
    std::deque<core::DialogAnswer> answers;  // the prompt's, then the overwrite question's
  };
  // Three ways the save after Yes fails: the map path refuses the write, the overwrite question
  // for a hand-edited page gets No, or the map path holds picture bytes.
  const Failure failures[] = {
      {"the map cannot be written", [&] { files.unwritable.insert("/p/a.htm"); }, {kAnswerYes}},
      {"the overwrite is declined",
       [&] {
         state.AskBeforeOverwrite = true;
         // A hand-edited page at the map path, with the overwrite question on.
         files.files["/p/a.htm"] = "a page edited by hand";
       },
       {kAnswerYes, kAnswerNo}},
      {"the map path holds a picture", [&] { files.files["/p/a.htm"] = "GIF89a..."; }, {kAnswerYes}},
  };
  for (const Caller& caller : callers) {
    for (const Failure& failure : failures) {
      SCOPED_TRACE(std::string(caller.what) + ", " + failure.what);
      files = FakeFiles();
      images.loaded.clear();
      AddImage("/p/a.gif");
      AddImage("/p/b.gif");
      state = DocumentState();
      state.ImagePath = "/p/a.gif";
      state.MapPath = "/p/a.htm";
      model.LetRecentFiles({"/p/a.gif", "/p/b.gif"});
      SetContours(kTwo, {"#00  Lake", "#01"});
      model.LetChanged(true);
      failure.arrange();
      // Taken after the failure is arranged, so the check at the end shows the failed save wrote
      // nothing.
      const std::map<std::string, std::string> filesBefore = files.files;
      view.answers = failure.answers;
      view.questions.clear();
      // An answer is queued so that a caller which went on past the prompt would open /p/b.gif.
      dialog.answers = {{1, {"/p/b.gif"}, 1}};
      dialog.shown.clear();

      caller.run();
      // Only the prompt and, where arranged, the overwrite question were asked.
      EXPECT_EQ(view.questions.size(), failure.answers.size());
      // After a failed save no caller shows its dialog, loads a picture, or changes the document,
      // its paths or the recent files.
      EXPECT_TRUE(dialog.shown.empty());
      EXPECT_TRUE(images.loaded.empty());
      EXPECT_TRUE(model.IsChanged());
      EXPECT_EQ(model.Points(), Points(kTwo));
      EXPECT_EQ(Titles(), (std::vector<std::string>{"Lake", ""}));
      EXPECT_EQ(state.ImagePath, "/p/a.gif");
      EXPECT_EQ(state.MapPath, "/p/a.htm");
      EXPECT_EQ(model.RecentFiles(), (std::vector<std::string>{"/p/a.gif", "/p/b.gif"}));
      EXPECT_EQ(files.files, filesBefore);
    }
  }
}

TEST_F(DocumentTest, ARecentFileAsksAboutUnsavedWorkFirst) {
  struct Case {
    core::DialogAnswer answer;
    bool opens;
    bool saved;
  };
  // Cancel keeps the document, No opens /p/b.gif without saving, and Yes saves /p/a.htm and then
  // opens.
  for (const Case& c : {Case{kAnswerCancel, false, false}, Case{kAnswerNo, true, false},
                        Case{kAnswerYes, true, true}}) {
    SCOPED_TRACE(c.answer);
    files = FakeFiles();
    AddImage("/p/a.gif");
    AddImage("/p/b.gif");
    state = DocumentState();
    state.ImagePath = "/p/a.gif";
    model.LetRecentFiles({"/p/a.gif", "/p/b.gif"});
    SetContours(kTwo, {"#00", "#01"});
    model.LetChanged(true);
    view.answers = {c.answer};
    view.questions.clear();
    doc.OpenRecentFile(1);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], "The current data have been modified.\r\nSave changes?\r\n");
    EXPECT_EQ(state.ImagePath, c.opens ? "/p/b.gif" : "/p/a.gif");
    EXPECT_EQ(files.files.count("/p/a.htm") > 0, c.saved);
    EXPECT_EQ(model.IsChanged(), !c.opens);
  }
  // A recent file that is gone asks nothing: nothing would be opened.
  model.LetChanged(true);
  // The Yes case opened index 1, so the list now reads /p/b.gif, /p/a.gif; index 1 is /p/a.gif,
  // which is removed here.
  files.files.erase("/p/a.gif");
  view.questions.clear();
  doc.OpenRecentFile(1);
  EXPECT_TRUE(view.questions.empty());
}

TEST_F(DocumentTest, AMapThatIsThereButCannotBeReadSaysWhy) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string message;  // "" for none
  };
  // A file that exists but cannot be read, or a folder at the map path, gives one message with the
  // reason. A map path with no file, or a page with no map in it, says nothing.
  const Case cases[] = {
      {"a pipe", [&] { files.unreadable["/m/a.htm"] = "it is not a regular file"; },
       "Cannot read the map \"/m/a.htm\": it is not a regular file."},
      {"a file that may not be read", [&] { files.unreadable["/m/a.htm"] = "Permission denied"; },
       "Cannot read the map \"/m/a.htm\": Permission denied."},
      {"a folder", [&] { files.folders.insert("/m/a.htm"); },
       "Cannot read the map \"/m/a.htm\": it is a folder, not a file."},
      {"a missing map says nothing", [] {}, ""},
      {"a page without a map says nothing", [&] { files.files["/m/a.htm"] = "<p>no map</p>"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = FakeFiles();
    AddImage("/m/a.gif");
    view.errors.clear();
    state = DocumentState();
    state.ImagePath = "/m/a.gif";
    state.MapPath = "/m/a.htm";
    c.arrange();
    doc.LoadDocument();
    EXPECT_EQ(view.errors, c.message.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.message});
    EXPECT_TRUE(model.Titles().empty());
    EXPECT_TRUE(view.pictureShown);  // the image opens all the same
  }
}

TEST_F(DocumentTest, OpenSetsPathsByTheFilterAndTheName) {
  struct Case {
    const char* what;
    std::string chosen;
    std::int16_t filter;
    bool asImage;
  };
  // By name alone, since none of these files exists: filter 1 takes a name matching the map
  // patterns as a map and any other as a picture, filter 2 takes any name as a map, and filter 3
  // goes by the map patterns in any letter case, so ".h" is a picture. A name ending in a
  // picture's extension after a map's, such as a.htm.gif, is a picture.
  const Case cases[] = {
      {"image filter", "/p/a.gif", 1, true},
      {"HTML filter", "/p/a.htm", 2, false},
      {"HTML filter takes any name as a map", "/p/a.gif", 2, false},
      {"All Files: a map by its name", "/p/a.html", 3, false},
      {"All Files: .php is a map", "/p/a.PHP", 3, false},
      {"All Files: .jpeg is an image", "/p/a.jpeg", 3, true},
      {"All Files: .h is no map", "/p/a.h", 3, true},
      {"a map's name typed under the image filter", "/p/plan.htm", 1, false},
      {"a .php typed under the image filter", "/p/list.php", 1, false},
      {"a name of a map and an image under the image filter", "/p/a.htm.gif", 1, true},
  };
  for (const Case& c : cases) {
    state = DocumentState();
    state.ImagePath = "/old/img.gif";
    files.folders = {"/old/"};
    dialog.answers = {{1, {c.chosen}, c.filter}};
    dialog.shown.clear();
    model.LetRecentFiles({});
    doc.OpenFile();
    if (c.asImage) {
      EXPECT_EQ(state.ImagePath, c.chosen) << c.what;
      EXPECT_EQ(state.MapPath, "") << c.what;
    } else {
      EXPECT_EQ(state.MapPath, c.chosen) << c.what;
      EXPECT_EQ(state.ImagePath, "/old/img.gif") << c.what;
    }
    // Whatever the choice, the chosen path heads the recent files with the caption "&0 ".
    EXPECT_EQ(RecentCaptions().at(0), "&0 " + c.chosen) << c.what;
    EXPECT_EQ(dialog.FileName, "") << c.what;
  }
  const FakeDialog::Shown& s = dialog.shown.back();
  EXPECT_EQ(s.FileFlags, 20500);
  EXPECT_EQ(s.DialogTitle, "Open...");
  // The help context is 100 plus the Open command's number.
  EXPECT_EQ(s.HelpContextId, 100 + static_cast<int>(MenuCommand::mFileOpen));
  EXPECT_EQ(s.Filter,
            "Image Files "
            "(*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.dib;*.emf;*.wmf;*.ico;*.cur;*.pbm;*.pgm;*.ppm;*.xbm;*.xpm;*.svg;*.svgz)|"
            "*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.dib;*.emf;*.wmf;*.ico;*.cur;*.pbm;*.pgm;*.ppm;*.xbm;*.xpm;*.svg;*.svgz|"
            "HTML Files (*.htm*;*.asp*;*.php)|*.htm*;*.asp*;*.php|All Files (*.*)|*.*|");
  EXPECT_EQ(s.FilterIndex, 1);
  // The dialog starts at the current picture and its folder.
  EXPECT_EQ(s.FileName, "/old/img.gif");
  EXPECT_EQ(s.InitDir, "/old/");
}

TEST_F(DocumentTest, CancelInTheSavePromptLeavesEverything) {
  // A changed document, with Cancel queued for the prompt.
  model.LetChanged(true);
  view.answers = {kAnswerCancel};
  state.ImagePath = "/p/a.gif";
  doc.OpenFile();
  EXPECT_TRUE(dialog.shown.empty());
  EXPECT_TRUE(model.IsChanged());
  EXPECT_TRUE(model.RecentFiles().empty());
  // Batch, called next, shows no dialog either.
  doc.RunBatch();
  EXPECT_TRUE(dialog.shown.empty());
}

TEST_F(DocumentTest, RecentFiles) {
  for (const char* p : {"/r/0.gif", "/r/1.gif", "/r/2.htm", "/r/3.gif"}) AddImage(p);
  // Opened in reverse, so /r/0.gif ends on top.
  for (const char* p : {"/r/3.gif", "/r/2.htm", "/r/1.gif", "/r/0.gif"}) doc.RememberAndOpen(p);
  auto paths = [&] { return RecentCaptions(); };
  EXPECT_EQ(paths(),
            (std::vector<std::string>{"&0 /r/0.gif", "&1 /r/1.gif", "&2 /r/2.htm", "&3 /r/3.gif"}));
  EXPECT_FALSE(model.RecentFiles().empty());

  // Opening one that is listed moves it up; those above shift down, those below stay.
  doc.RememberAndOpen("/r/2.htm");
  EXPECT_EQ(paths(),
            (std::vector<std::string>{"&0 /r/2.htm", "&1 /r/0.gif", "&2 /r/1.gif", "&3 /r/3.gif"}));
  EXPECT_EQ(state.MapPath, "/r/2.htm");  // the list's extension test decided

  // Paths compare exactly: another letter case is another file.
  AddImage("/r/0.GIF");
  // ".GIF" differs from ".gif", so the list grows to five.
  doc.RememberAndOpen("/r/0.GIF");
  EXPECT_EQ(paths().size(), 5u);

  // An eleventh path drops the oldest.
  for (int i = 0; i < 6; ++i) doc.RememberAndOpen("/n/" + std::to_string(i) + ".gif");
  // Traced: six more would make 11, so /r/3.gif, the oldest, goes and /r/1.gif is last.
  EXPECT_EQ(paths().size(), 10u);
  EXPECT_EQ(paths().back(), "&9 /r/1.gif");
  // One more drops /r/1.gif, leaving /r/0.gif last.
  doc.RememberAndOpen("/n/new.gif");
  EXPECT_EQ(paths().size(), 10u);
  EXPECT_EQ(paths().front(), "&0 /n/new.gif");
  EXPECT_EQ(paths().back(), "&9 /r/0.gif");

  // A listed file that is gone: clicking it does nothing.
  files.files.erase("/r/0.gif");
  const auto before = model.RecentFiles();
  // Index 9 is /r/0.gif, erased just before, so nothing moves.
  doc.OpenRecentFile(9);
  EXPECT_EQ(model.RecentFiles(), before);
  // One that exists moves to the top and opens; those below it keep their places.
  images.loaded.clear();
  // Index 8 is /r/2.htm; it moves to the top, and the two paths below it stay at 8 and 9.
  doc.OpenRecentFile(8);
  EXPECT_EQ(paths().front(), "&0 /r/2.htm");
  EXPECT_EQ(paths()[1], "&1 /n/new.gif");
  EXPECT_EQ(paths()[8], "&8 /r/0.GIF");
  EXPECT_EQ(paths()[9], "&9 /r/0.gif");
  // /r/2.htm opens as a map, by its extension.
  EXPECT_EQ(state.MapPath, "/r/2.htm");
}

TEST_F(DocumentTest, SetDocumentPathsByExtension) {
  const std::pair<const char*, bool> cases[] = {
      {"&0 /p/a.JPG", true},
      {"&0 /p/a.jpeg", true},
      {"&0 /p/a.wmf", true},
      {"&0 /p/a.png", true},
      {"&0 /p/a.PNG", true},
      {"&0 /p/a.JPEG", true},
      {"&0 /p/a.htm", false},
      {"&0 /p/a.html", false},
      {"&0 /p/a.php", false},
      {"&0 /p/a.aspx", false},
      // An extension in neither list, or none, is taken as a map.
      {"&0 /p/a.txt", false},
      {"&0 /p/a.h", false},
      {"&0 /p/v1.2/a", false},
  };
  // Image patterns match in any letter case; any other extension, or none, sets the map path and
  // keeps the image path.
  for (const auto& [caption, image] : cases) {
    state = DocumentState();
    state.ImagePath = "/keep.gif";
    // substr(3) drops the "&0 " caption prefix.
    const std::string path = std::string(caption).substr(3);
    doc.SetDocumentPaths(path);
    if (image) {
      EXPECT_EQ(state.ImagePath, path) << caption;
      // A picture's path also sets the map path to the default beside it.
      EXPECT_EQ(state.MapPath, DefaultMapPath(path)) << caption;
    } else {
      EXPECT_EQ(state.MapPath, path) << caption;
      EXPECT_EQ(state.ImagePath, "/keep.gif") << caption;
    }
  }
  EXPECT_TRUE(MatchesPatterns("/x/y.GiF", kImagePatterns));
  // Only the file name is matched, so ".gif" on a folder does not count.
  EXPECT_FALSE(MatchesPatterns("/x.gif/y", kImagePatterns));
  EXPECT_TRUE(MatchesPatterns("C:\\x\\y.htm", kMapPatterns));
}

// ---- Batch ------------------------------------------------------------------------

class BatchTest : public DocumentTest {
 protected:
  // Each call of the run counts itself, ends the batch at the stopAt-th call by clearing
  // BatchRunning, and gives contours by the picture's path.
  BatchTest() {
    // The whole-image run: contours by picture, none for /b/plain.gif.
    runs.onCreate = [this] {
      ++created;
      // created is at least 1 here, so a stopAt of 0 never stops the batch.
      if (stopAt == created) state.BatchRunning = false;
      const std::string& p = state.ImagePath;
      if (p == "/b/plain.gif") return;
      engine::ContourSet traced;
      // Two contours, the second after separator 1.
      if (p == "/b/harbour.bmp") {
        traced.points = Points({{1, 1}, {2, 2}, {1, -1}, {3, 3}, {4, 4}});
      } else {
        // One contour whose first x is the path's byte length; "/b/fen.gif" is 10 long, so its
        // report line reads "10,0,5,5".
        traced.points = Points({{static_cast<int>(p.size()), 0}, {5, 5}});
      }
      model.TakeContours(traced);
    };
  }
  // Queues one OK answer with the given names and filter 1.
  void Choose(std::vector<std::string> chosen) { dialog.answers = {{1, std::move(chosen), 1}}; }
  // Calls of the run so far.
  int created = 0;
  // The call at which the run clears BatchRunning; 0 for none.
  int stopAt = 0;
};

TEST_F(BatchTest, ReportPadsNamesAndListsEachContour) {
  for (const char* p : {"/b/fen.gif", "/b/harbour.bmp", "/b/plain.gif", "/b/\xC3\xB8.gif"}) AddImage(p);
  state.TextOutputPath = "/out/report.txt";
  files.files["/out/report.txt"] = "an old report that must go";
  Choose({"/b/fen.gif", "/b/harbour.bmp", "/b/missing.gif", "/b/plain.gif", "/b/\xC3\xB8.gif"});
  const Document::BatchResult result = doc.RunBatch();
  EXPECT_TRUE(result.ran);
  // Four pictures were read, the one without contours among them; the missing one is skipped.
  EXPECT_EQ(result.processed, 4);
  EXPECT_FALSE(result.reportFailed);
  // Names pad to the longest plus one: "harbour.bmp" has 11 characters, so each name takes 12,
  // with five blanks after "fen.gif" and three after "plain.gif". The last name is 6 bytes yet
  // gets 7 blanks, so the width counts characters, not bytes. A picture without contours still
  // gets its padded name, and harbour's second contour takes a line of its own without a name.
  EXPECT_EQ(files.files["/out/report.txt"],
            "fen.gif     10,0,5,5\r\n"
            "harbour.bmp 1,1,2,2\r\n3,3,4,4\r\n"
            "plain.gif   \r\n"
            "\xC3\xB8.gif       9,0,5,5\r\n");
  // The status names the skipped picture by its file name.
  EXPECT_EQ(view.status[engine::StatusField::Progress1], "4 images processed; 1 skipped: missing.gif");
  EXPECT_EQ(result.skipped, std::vector<std::string>{"/b/missing.gif"});
  EXPECT_EQ(view.beeps, std::vector<int>{core::kBeepInformation});
  EXPECT_FALSE(state.BatchRunning);
  EXPECT_EQ(runs.Phase(), RunPhase::Idle);
  // One clock start covers the whole batch.
  EXPECT_EQ(view.clockStarts, 1);
  EXPECT_FALSE(view.visibleBars.count(0));
  EXPECT_EQ(view.progress.back(), std::make_pair(0, 100));
  // The last picture's paths remain in the state after the batch.
  EXPECT_EQ(state.ImagePath, "/b/\xC3\xB8.gif");
  EXPECT_EQ(state.MapPath, "/b/\xC3\xB8.htm");

  // Run again: the report is replaced, not appended to.
  Choose({"/b/fen.gif"});
  doc.RunBatch();
  // A single name pads to its own length plus one: "fen.gif" and one blank.
  EXPECT_EQ(files.files["/out/report.txt"], "fen.gif 10,0,5,5\r\n");
}

TEST_F(BatchTest, ThreeNamesPadToTheLongestPlusOne) {
  for (const char* p : {"/b/a.gif", "/b/abcde.gif", "/b/abc.gif"}) AddImage(p);
  state.TextOutputPath = "/out/r.txt";
  Choose({"/b/a.gif", "/b/abcde.gif", "/b/abc.gif"});
  doc.RunBatch();
  // The longest name, "abcde.gif", has 9 characters, so the width is 10: "a.gif" gets five blanks
  // and "abc.gif" three. The coords start at the byte lengths 8, 12 and 10.
  EXPECT_EQ(files.files["/out/r.txt"],
            "a.gif     8,0,5,5\r\nabcde.gif 12,0,5,5\r\nabc.gif   10,0,5,5\r\n");
}

TEST_F(BatchTest, SeparateFilesWritesAMapBesideEachImage) {
  for (const char* p : {"/b/fen.gif", "/b/harbour.bmp"}) AddImage(p);
  state.SeparateFiles = true;
  Choose({"/b/fen.gif", "/b/harbour.bmp"});
  doc.RunBatch();
  EXPECT_NE(files.files["/b/fen.htm"].find("coords='10,0,5,5'"), std::string::npos);
  // Harbour's second contour is written as area #01.
  EXPECT_NE(
      files.files["/b/harbour.htm"].find("<area href='#01' alt='' shape='polygon' coords='3,3,4,4'>"),
      std::string::npos);
  EXPECT_EQ(view.status[engine::StatusField::Progress1], "2 images processed.");
  // With separate files, no report is written.
  EXPECT_EQ(files.files.count("/out/report.txt"), 0u);
}

TEST_F(BatchTest, MapsThatCannotBeSavedAreListedOnceAtTheEnd) {
  for (const char* p : {"/b/fen.gif", "/b/harbour.bmp", "/b/dune.gif"}) AddImage(p);
  // Two of the three map paths refuse writes.
  files.unwritable = {"/b/fen.htm", "/b/dune.htm"};
  state.SeparateFiles = true;
  Choose({"/b/fen.gif", "/b/harbour.bmp", "/b/dune.gif"});
  doc.RunBatch();
  EXPECT_TRUE(files.files.count("/b/harbour.htm"));
  ASSERT_EQ(view.errors.size(), 1u);  // one message, not one box per image
  // The failures are joined by CR LF into one message, in the order the pictures ran.
  EXPECT_EQ(view.errors[0],
            "The map could not be saved to \"/b/fen.htm\": Permission denied\r\n"
            "The map could not be saved to \"/b/dune.htm\": Permission denied");
  // The count still covers all three pictures, since each was traced.
  EXPECT_EQ(view.status[engine::StatusField::Progress1], "3 images processed.");
}

TEST_F(BatchTest, AMapBesideAnImageIsNotSavedOverAPicture) {
  for (const char* p : {"/b/fen.gif", "/b/dune.gif"}) AddImage(p);
  files.files["/b/fen.htm"] = "GIF89a and the rest of a picture";
  state.SeparateFiles = true;
  Choose({"/b/fen.gif", "/b/dune.gif"});
  const Document::BatchResult result = doc.RunBatch();
  // The map beside dune.gif is written; the one at fen.htm is refused as a picture.
  EXPECT_EQ(result.mapsWritten, 1);
  EXPECT_EQ(result.mapsFailed, 1);
  EXPECT_EQ(files.files["/b/fen.htm"], "GIF89a and the rest of a picture");
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_NE(view.errors[0].find("\"/b/fen.htm\" holds a picture"), std::string::npos) << view.errors[0];
}

// A picture named like a map is its own default map path: the batch traces it and
// leaves it as it is, with Stop on Error or without.
TEST_F(BatchTest, APictureThatIsItsOwnMapPathIsNotReplaced) {
  for (const morvane::testing::PictureHead& picture : morvane::testing::EveryPictureHead()) {
    for (const bool ask : {false, true}) {
      SCOPED_TRACE(std::string(picture.what) + (ask ? ", Stop on Error" : ""));
      files.files.clear();
      view.errors.clear();
      view.questions.clear();
      // The picture itself is at /b/x.htm, which is also its default map path.
      AddImage("/b/x.htm");
      files.files["/b/x.htm"] = picture.head;
      state.SeparateFiles = true;
      state.AskBeforeOverwrite = ask;
      Choose({"/b/x.htm"});
      const Document::BatchResult result = doc.RunBatch();
      EXPECT_EQ(result.processed, 1);
      EXPECT_EQ(result.mapsWritten, 0);
      EXPECT_EQ(result.mapsFailed, 1);
      EXPECT_EQ(files.files["/b/x.htm"], picture.head);
      // No question comes even with Stop on Error: a picture is never offered for overwrite.
      EXPECT_TRUE(view.questions.empty());
      ASSERT_EQ(view.errors.size(), 1u);
      EXPECT_NE(view.errors[0].find("\"/b/x.htm\" holds a picture"), std::string::npos)
          << view.errors[0];
    }
  }
}

// A batch traces anew and writes no titles or links: a map beside the picture that
// holds any is asked about with Stop on Error, and otherwise kept, and the end says so.
TEST_F(BatchTest, AMapThatHoldsTheUsersWorkIsNotReplacedUnasked) {
  // A map of fen.gif around one given area line.
  const auto map = [](const std::string& area) {
    return "<html><body><img src='/b/fen.gif' border=0 usemap='#fen.gif'><map name='fen.gif'>\r\n\r\n" +
           area + "\r\n\r\n</map></body></html>\r\n";
  };
  struct Case {
    const char* label;
    std::string area;
    bool askBeforeOverwrite;
    std::deque<core::DialogAnswer> answers;
    bool replaced;
    int questions;
  };
  const std::string titled = "<area href='#00' alt='Kitchen' shape='polygon' coords='1,1,5,1,5,4'>";
  // Without Stop on Error, a map with a title, a link of its own, an attribute the program does
  // not write, or an area that is no contour is kept and named in the end text, while one with
  // nothing of the user's is replaced. With Stop on Error the same map is asked about instead, and
  // Yes replaces it. A single point with an empty alt holds nothing of the user's.
  const Case cases[] = {
      {"a title", titled, false, {}, false, 0},
      {"a link of its own",
       "<area href='kitchen.html' alt='' shape='polygon' coords='1,1,5,1,5,4'>",
       false,
       {},
       false,
       0},
      {"an attribute of its own",
       "<area href='#00' alt='' target='_top' shape='polygon' coords='1,1,5,1,5,4'>",
       false,
       {},
       false,
       0},
      {"an area that is no contour",
       "<area href='#00' shape='rect' coords='1,1,5,4'>",
       false,
       {},
       false,
       0},
      {"nothing of the user's",
       "<area href='#00' alt='' shape='polygon' coords='1,1,5,1,5,4'>",
       false,
       {},
       true,
       0},
      {"Stop on Error, Yes", titled, true, {kAnswerYes}, true, 1},
      {"Stop on Error, No", titled, true, {kAnswerNo}, false, 1},
      {"Stop on Error, nothing of the user's",
       "<area href='#07' alt='' shape='polygon' coords='1,1'>",
       true,
       {},
       true,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    files = FakeFiles();
    // A fresh view also clears the answers, questions and status left by the case before.
    view = FakeView();
    AddImage("/b/fen.gif");
    AddImage("/b/dune.gif");
    files.files["/b/fen.htm"] = map(c.area);
    state.SeparateFiles = true;
    state.AskBeforeOverwrite = c.askBeforeOverwrite;
    view.answers = c.answers;
    Choose({"/b/fen.gif", "/b/dune.gif"});
    const Document::BatchResult result = doc.RunBatch();
    // The file differs only if it was replaced.
    EXPECT_EQ(files.files["/b/fen.htm"] != map(c.area), c.replaced);
    EXPECT_EQ(static_cast<int>(view.questions.size()), c.questions);
    EXPECT_TRUE(files.files.count("/b/dune.htm"));
    // Kept means neither replaced nor asked about; a map held back by a No is not counted as kept.
    const bool kept = !c.replaced && c.questions == 0;
    EXPECT_EQ(result.mapsKept,
              kept ? std::vector<std::string>{"/b/fen.htm"} : std::vector<std::string>{});
    EXPECT_EQ(view.status[engine::StatusField::Progress1],
              kept ? "2 images processed; 1 map kept because it holds titles or links: fen.htm"
                   : "2 images processed.");
    EXPECT_TRUE(view.errors.empty());
  }

  // Two kept.
  files = FakeFiles();
  view = FakeView();
  state.AskBeforeOverwrite = false;
  for (const char* p : {"/b/fen.gif", "/b/dune.gif", "/b/reed.gif"}) AddImage(p);
  files.files["/b/fen.htm"] = map(titled);
  // A hand-made map whose only area is a circle; an area of another shape is enough to keep it.
  files.files["/b/reed.htm"] = "<img src=x usemap=#m><map name=m><area shape=circle coords=1,1,1></map>";
  Choose({"/b/fen.gif", "/b/dune.gif", "/b/reed.gif"});
  doc.RunBatch();
  // Two kept maps take the plural form.
  EXPECT_EQ(view.status[engine::StatusField::Progress1],
            "3 images processed; 2 maps kept because they hold titles or links: fen.htm, reed.htm");
}

// A batch writes only its own maps: a file at a map's place that holds no image map
// (a page of the user's, a text), and a link that leads out of its picture's folder,
// are kept and named, with Stop on Error or without and no question asked. A map it
// may replace is replaced as before, through a link that stays in the folder too.
TEST_F(BatchTest, FilesAtAMapsPlaceThatHoldNoMapOrLeadOutAreKept) {
  // The program's own map of fen.gif with one plain area.
  const std::string own = BuildMapText("/b/fen.gif", "fen.gif",
                                       {"<area href='#00' alt='' shape='polygon' coords='1,1,5,1,5,4'>"});
  const std::string titled =
      "<img src='/b/fen.gif' usemap='#m'><map name='m'>"
      "<area href='#00' alt='Kitchen' shape='polygon' coords='1,1,5,1,5,4'></map>";
  enum class Outcome { kWritten, kFileKept, kLinkKept, kMapKept, kFailed };
  struct Case {
    const char* label;
    std::string content;  // at the map's place, or where the link leads
    std::string linkTo;   // "" for no link
    bool askBeforeOverwrite;
    Outcome outcome;
    const char* said;  // in the end text, after "2 images processed"
  };
  const char* fileKept = "; 1 file kept because it holds no image map: fen.htm";
  const char* linkKept = "; 1 link kept because it leads out of its picture's folder: fen.htm";
  // A link at the map's place that leads out of /b, even into a folder beside it, is kept, while
  // one into /b/maps is written through. A file holding no map, or an img whose map is absent, is
  // kept, and a map with titles is kept as before. The program's own maps, a hand-made one of
  // plain areas and an empty file are written, and an unreadable file fails.
  const Case cases[] = {
      {"a link out of the folder", "a victim's text", "/victim.txt", false, Outcome::kLinkKept, linkKept},
      {"the same, Stop on Error", "a victim's text", "/victim.txt", true, Outcome::kLinkKept, linkKept},
      {"a link out of the folder to a map", own, "/site/fen.htm", false, Outcome::kLinkKept, linkKept},
      {"a link up and back into a folder beside", own, "/b2/fen.htm", false, Outcome::kLinkKept,
       linkKept},
      {"a link inside the folder to a map", own, "/b/maps/fen.htm", false, Outcome::kWritten, "."},
      {"a page without a map", "<html><body><p>Our kitchen</p></body></html>", "", false,
       Outcome::kFileKept, fileKept},
      {"the same, Stop on Error", "<html><body><p>Our kitchen</p></body></html>", "", true,
       Outcome::kFileKept, fileKept},
      {"a text file", "notes on the plan\n", "", false, Outcome::kFileKept, fileKept},
      {"an image whose map is not in the page", "<img src='fen.gif' usemap='#m'>", "", false,
       Outcome::kFileKept, fileKept},
      {"a map with titles", titled, "", false, Outcome::kMapKept,
       "; 1 map kept because it holds titles or links: fen.htm"},
      {"a map of the program's", own, "", false, Outcome::kWritten, "."},
      {"a map of the program's without areas", BuildMapText("/b/fen.gif", "fen.gif", {}), "", true,
       Outcome::kWritten, "."},
      {"a hand-made map of plain areas", "<img src=x usemap=#m><map name=m><area shape=poly coords=1,1,2,2></map>",
       "", false, Outcome::kWritten, "."},
      {"an empty file", "", "", true, Outcome::kWritten, "."},
      {"a file that cannot be read", "", "", false, Outcome::kFailed, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    files = FakeFiles();
    view = FakeView();
    AddImage("/b/fen.gif");
    AddImage("/b/dune.gif");
    // Where the content lives: the link's target when there is one, else the map path itself.
    const std::string held = c.linkTo.empty() ? "/b/fen.htm" : c.linkTo;
    if (c.outcome == Outcome::kFailed) {
      files.unreadable[held] = "Permission denied";
    } else {
      files.files[held] = c.content;
    }
    // Makes the map path a link to the target.
    if (!c.linkTo.empty()) files.links["/b/fen.htm"] = c.linkTo;
    // The folders the fake knows; they decide whether a link's target lies inside /b.
    files.folders = {"/b", "/b/maps", "/b2", "/site"};
    state.SeparateFiles = true;
    state.AskBeforeOverwrite = c.askBeforeOverwrite;
    Choose({"/b/fen.gif", "/b/dune.gif"});
    const Document::BatchResult result = doc.RunBatch();

    const std::vector<std::string> fen{"/b/fen.htm"}, none;
    EXPECT_EQ(result.linksKept, c.outcome == Outcome::kLinkKept ? fen : none);
    EXPECT_EQ(result.pagesKept, c.outcome == Outcome::kFileKept ? fen : none);
    EXPECT_EQ(result.mapsKept, c.outcome == Outcome::kMapKept ? fen : none);
    EXPECT_EQ(result.mapsFailed, c.outcome == Outcome::kFailed ? 1 : 0);
    // dune.htm is always written; fen.htm adds one more only when written.
    EXPECT_EQ(result.mapsWritten, c.outcome == Outcome::kWritten ? 2 : 1);
    if (c.outcome == Outcome::kWritten) {
      EXPECT_NE(files.files[held].find("coords='10,0,5,5'"), std::string::npos) << files.files[held];
    } else if (c.outcome != Outcome::kFailed) {
      EXPECT_EQ(files.files[held], c.content) << "byte for byte";
    }
    EXPECT_EQ(files.links.count("/b/fen.htm"), c.linkTo.empty() ? 0u : 1u) << "a link stays a link";
    if (!c.linkTo.empty()) {
      EXPECT_EQ(files.files.count("/b/fen.htm"), 0u);
    }
    EXPECT_TRUE(files.files.count("/b/dune.htm"));
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(view.status[engine::StatusField::Progress1], std::string("2 images processed") + c.said);
    if (c.outcome == Outcome::kFailed) {
      ASSERT_EQ(view.errors.size(), 1u);
      EXPECT_EQ(view.errors[0], "The map was not saved: \"/b/fen.htm\" cannot be read: Permission denied.");
    } else {
      EXPECT_TRUE(view.errors.empty());
    }
  }
}

// The end text names each kind of file kept and the pictures skipped, each once; a
// picture deleted after it was chosen is among them.
TEST_F(BatchTest, TheEndNamesWhatWasSkippedAndWhatWasKept) {
  // Six pictures a to f are there; broken.gif has bytes but no size.
  for (const char* p : {"/b/a.gif", "/b/b.gif", "/b/c.gif", "/b/d.gif", "/b/e.gif", "/b/f.gif"}) AddImage(p);
  files.files["/b/broken.gif"] = "junk";
  // a.htm holds a title, b.htm a page, c.htm plain text, and d.htm is a link out of /b to /x.txt.
  files.files["/b/a.htm"] =
      "<img src=a.gif usemap=#m><map name=m><area alt='Hall' shape=poly coords=1,1,2,2></map>";
  files.files["/b/b.htm"] = "<p>mine</p>";
  files.files["/b/c.htm"] = "notes";
  files.files["/x.txt"] = "outside";
  files.links["/b/d.htm"] = "/x.txt";
  files.folders = {"/b"};
  // The last picture goes while the first is read.
  images.whileLoading = [this] { files.files.erase("/b/f.gif"); };
  state.SeparateFiles = true;
  Choose({"/b/a.gif", "/b/gone.gif", "/b/b.gif", "/b/c.gif", "/b/broken.gif", "/b/d.gif", "/b/e.gif",
          "/b/f.gif"});
  const Document::BatchResult result = doc.RunBatch();
  // Five are processed, a to e, and gone.gif, broken.gif and f.gif are skipped in the order
  // chosen; f.gif existed when chosen and went during the first load.
  EXPECT_EQ(result.processed, 5);
  EXPECT_EQ(result.skipped, (std::vector<std::string>{"/b/gone.gif", "/b/broken.gif", "/b/f.gif"}));
  // The end text lists, in this order, the skipped pictures, the maps kept for titles or links,
  // the files kept for holding no map, and the links kept for leading out.
  EXPECT_EQ(view.status[engine::StatusField::Progress1],
            "5 images processed; 3 skipped: gone.gif, broken.gif, f.gif; "
            "1 map kept because it holds titles or links: a.htm; "
            "2 files kept because they hold no image map: b.htm, c.htm; "
            "1 link kept because it leads out of its picture's folder: d.htm");
  EXPECT_EQ(files.files["/x.txt"], "outside");
  EXPECT_TRUE(files.files.count("/b/e.htm"));
  ASSERT_EQ(view.errors.size(), 1u);  // the unreadable picture; the others are named above
  EXPECT_NE(view.errors[0].find("/b/broken.gif"), std::string::npos);
}

TEST_F(BatchTest, StopDuringTheSecondOfFive) {
  for (int i = 0; i < 5; ++i) AddImage("/b/" + std::to_string(i) + ".gif");
  state.TextOutputPath = "/out/report.txt";
  files.files["/out/report.txt"] = "kept";
  // The run clears BatchRunning on its second call.
  stopAt = 2;
  Choose({"/b/0.gif", "/b/1.gif", "/b/2.gif", "/b/3.gif", "/b/4.gif"});
  doc.RunBatch();
  EXPECT_EQ(created, 2);
  // The second picture, stopped during its run, is not counted, so one is processed.
  EXPECT_EQ(view.status[engine::StatusField::Progress1], "1 images processed.");
  // A stopped batch leaves the old report as it was.
  EXPECT_EQ(files.files["/out/report.txt"], "kept");
  EXPECT_FALSE(view.visibleBars.count(0));
}

TEST_F(BatchTest, NothingToDo) {
  // All files missing.
  state.TextOutputPath = "/out/r.txt";
  Choose({"/b/x.gif", "/b/y.gif"});
  doc.RunBatch();
  // No picture exists, so none are processed and both are skipped by name.
  EXPECT_EQ(view.status[engine::StatusField::Progress1], "0 images processed; 2 skipped: x.gif, y.gif");

  // Report mode without a path: nothing runs.
  view.status.clear();
  state.TextOutputPath.clear();
  AddImage("/b/a.gif");
  Choose({"/b/a.gif"});
  doc.RunBatch();
  EXPECT_EQ(created, 0);
  EXPECT_TRUE(view.status.empty());

  // Cancelled dialog.
  state.TextOutputPath = "/out/r.txt";
  dialog.answers = {{0, {}, 1}};
  // A cancelled dialog runs nothing and reports ran as false.
  EXPECT_FALSE(doc.RunBatch().ran);
  EXPECT_EQ(created, 0);
}

TEST_F(BatchTest, MoreFilesThanA16BitCountHolds) {
  std::vector<std::string> chosen;
  // 40 000 names, more than 32 767, the largest signed 16-bit value; all but the last are missing.
  for (int i = 0; i < 40000; ++i) chosen.push_back("/b/gone" + std::to_string(i) + ".gif");
  chosen.back() = "/b/fen.gif";
  AddImage("/b/fen.gif");
  state.TextOutputPath = "/out/r.txt";
  Choose(chosen);
  EXPECT_EQ(doc.RunBatch().processed, 1);
  EXPECT_EQ(files.files["/out/r.txt"], "fen.gif 10,0,5,5\r\n");
  // Progress still ends at 100 on bar 0, and the status names the first ten skipped pictures and
  // counts the rest: 39 999 - 10 = 39 989.
  EXPECT_EQ(view.progress.back(), std::make_pair(0, 100));
  // The names of so many skipped pictures are cut short.
  EXPECT_EQ(view.status[engine::StatusField::Progress1],
            "1 images processed; 39999 skipped: gone0.gif, gone1.gif, gone2.gif, gone3.gif, gone4.gif, "
            "gone5.gif, gone6.gif, gone7.gif, gone8.gif, gone9.gif, and 39989 more");
}

TEST_F(BatchTest, TheDialogSeesBatchRunningAndItsSettings) {
  bool runningWhileOpen = false;
  // Runs while the dialog is open: it records BatchRunning and types a report path, as the batch
  // panel would.
  dialog.whileOpen = [&] {
    runningWhileOpen = state.BatchRunning;
    state.TextOutputPath = "/typed/in/panel.txt";  // as the panel does
  };
  dialog.answers = {{0, {}, 1}};
  state.ImagePath = "/b/last.gif";
  files.folders.insert("/b/");
  doc.RunBatch();
  EXPECT_TRUE(runningWhileOpen);
  // BatchRunning is cleared again after the dialog is cancelled, and the typed path stays.
  EXPECT_FALSE(state.BatchRunning);
  EXPECT_EQ(state.TextOutputPath, "/typed/in/panel.txt");
  const FakeDialog::Shown& s = dialog.shown.back();
  EXPECT_EQ(s.FileFlags, 20996);
  EXPECT_EQ(s.DialogTitle, "Batch...");
  // The batch filter offers images and All Files, with no HTML entry.
  EXPECT_EQ(s.Filter,
            "Image Files "
            "(*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.dib;*.emf;*.wmf;*.ico;*.cur;*.pbm;*.pgm;*.ppm;*.xbm;*.xpm;*.svg;*.svgz)|"
            "*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.dib;*.emf;*.wmf;*.ico;*.cur;*.pbm;*.pgm;*.ppm;*.xbm;*.xpm;*.svg;*.svgz|"
            "All Files (*.*)|*.*|");
  // The dialog starts in the current picture's folder with no file name.
  EXPECT_EQ(s.InitDir, "/b/");
  EXPECT_EQ(s.FileName, "");
}

TEST_F(BatchTest, PicturesThatCannotBeReadAreSkippedAndListedOnce) {
  AddImage("/b/fen.gif");
  files.files["/b/broken.gif"] = "junk";
  state.TextOutputPath = "/out/r.txt";
  Choose({"/b/broken.gif", "/b/fen.gif"});
  // The unreadable picture is counted and skipped, and the report lists only fen.gif.
  EXPECT_EQ(doc.RunBatch().unreadable, 1);
  EXPECT_EQ(files.files["/out/r.txt"], "fen.gif 10,0,5,5\r\n");
  EXPECT_EQ(view.status[engine::StatusField::Progress1], "1 images processed; 1 skipped: broken.gif");
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_NE(view.errors[0].find("/b/broken.gif"), std::string::npos);

  // A report that cannot be written is said so.
  files.unwritable.insert("/out/r.txt");
  // The report path now refuses writes, so the batch sets reportFailed and names the path in one
  // error.
  view.errors.clear();
  Choose({"/b/fen.gif"});
  EXPECT_TRUE(doc.RunBatch().reportFailed);
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_NE(view.errors[0].find("/out/r.txt"), std::string::npos);
}

}  // namespace
}  // namespace morvane::document
