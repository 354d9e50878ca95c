// What a user made in a map by hand survives the window: read, an edit and Ctrl+S keep
// the areas and attributes the program does not make, and a batch leaves a map that
// holds titles or links as it is. Keys go through the X server.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "app/contour_tree.h"
#include "app/edit_commands.h"
#include "document/area_text.h"
#include "document/document_state.h"
#include "engine/contour_points.h"
#include "tests/app/app_fixture.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/app/hand_made_map.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/support/x_input.h"

namespace morvane::testing {
namespace {

// The four kept areas are ones the window cannot edit: a rect, a circle with unquoted attributes,
// an area with no shape and a default area.
TEST(MapsUnderX, ReadEditAndSaveKeepWhatTheProgramDoesNotMake) {
  FakeServices services;
  AppFolder folder;
  const std::string picture = WriteArt(folder.folder, "plan.bmp", kTwoSquares);
  const std::vector<std::string> kept = {
      "<area href='rest.htm' shape='rect' coords='0,0,15,7'>",
      "<area shape=circle coords=\"8,4,2\" href=c.htm>",
      "<area href='none.htm' coords='1,1,2,2'>",
      "<area href='all.htm' shape='default'>",
  };
  // Only these two areas become contours; the second uses the short shape name 'poly'.
  std::vector<std::string> areas = {
      "<area href='#00' alt='Bedroom' title='Bedroom, sleeps 2' target='_blank' shape='polygon' "
      "coords='2,2,5,2,5,5,2,5'>",
      "<area href='#01' alt='' shape='poly' coords='10,2,13,2,13,5,10,5'>",
  };
  areas.insert(areas.begin() + 1, kept.begin(), kept.end());
  const std::string map = folder.folder.Write("plan.htm", MapOf(picture, areas));

  auto w = folder.Start({map});
  w->resize(900, 600);
  XInput::Focus(w.get());
  // Two titles show that only the two polygon areas were read as contours and the kept areas added
  // none.
  ASSERT_EQ(w->Host().Model().Titles().size(), 2u);
  // The second point of the first contour clicked in the tree and deleted with Del.
  app::ContourTree* tree = w->Tree();
  // visualRect is in viewport coordinates, so its centre is where ClickAt on the viewport lands on
  // the node.
  const QRect node = tree->visualRect(tree->Model().IndexOfNode(app::NodeOfElement(2)));
  ASSERT_TRUE(XInput::ClickAt(tree->viewport(), node.center()));
  ASSERT_TRUE(XInput::Key(QStringLiteral("Delete")));
  // The key goes through the X server and arrives later; waiting for the change keeps Ctrl+S from
  // saving the map before the deletion.
  ASSERT_TRUE(XInput::WaitUntil([&] { return w->Host().IsChanged(); }));
  ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("s")));
  // The save is done once the changed flag clears, so the file can be read.
  ASSERT_TRUE(XInput::WaitUntil([&] { return !w->Host().IsChanged(); }));

  const std::vector<std::string> lines = document::SplitCrLf(ReadAll(map));
  // The test takes the two lines before the areas and the three after them to be the page around
  // the map, and compares only the area lines.
  const std::vector<std::string> written(lines.begin() + 2, lines.end() - 3);
  // The window's settings write centroids.
  std::vector<std::string> expected = {
      "<area href='#00' alt='Bedroom' centroid='03,04' title='Bedroom, sleeps 2' target='_blank' "
      "shape='polygon' coords='2,2,5,5,2,5'>",
      "<area href='#01' alt='' centroid='11,03' shape='polygon' coords='10,2,13,2,13,5,10,5'>",
  };
  // Deleting 5,2 from the first contour leaves the triangle 2,2 5,5 2,5, whose centroid is (3,4),
  // written as '03,04'. The second square's centroid of (11.5,3.5) is written as '11,03'. 'poly'
  // is written as 'polygon', and alt, title and target keep their places around the new centroid.
  expected.insert(expected.end(), kept.begin(), kept.end());
  EXPECT_EQ(written, expected);
  EXPECT_TRUE(services.messageBoxes.shown.empty());
}

// What a browser shows as text in a box stays text: an area in a textarea is no kept
// area, so an edit and Ctrl+S do not write it back as a live one.
TEST(MapsUnderX, AnAreaInATextareaIsNotSavedAsALiveArea) {
  FakeServices services;
  AppFolder folder;
  const std::string picture = WriteArt(folder.folder, "plan.bmp", kTwoSquares);
  const std::string map = folder.folder.Write(
      "plan.htm", MapOf(picture, {"<area href='#00' alt='' shape='polygon' coords='2,2,5,2,5,5,2,5'>",
                                  "<textarea><area shape='rect' coords='0,0,400,400' href='#r' "
                                  "onmouseover='alert(1)'></textarea>"}));

  auto w = folder.Start({map});
  w->resize(900, 600);
  XInput::Focus(w.get());
  // One title: the area inside the textarea is not read as a contour.
  ASSERT_EQ(w->Host().Model().Titles().size(), 1u);
  app::ContourTree* tree = w->Tree();
  const QRect node = tree->visualRect(tree->Model().IndexOfNode(app::NodeOfElement(2)));
  ASSERT_TRUE(XInput::ClickAt(tree->viewport(), node.center()));
  ASSERT_TRUE(XInput::Key(QStringLiteral("Delete")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return w->Host().IsChanged(); }));
  ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("s")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return !w->Host().IsChanged(); }));

  const std::string saved = ReadAll(map);
  const std::vector<std::string> lines = document::SplitCrLf(saved);
  const std::vector<std::string> written(lines.begin() + 2, lines.end() - 3);
  EXPECT_EQ(written,
            std::vector<std::string>{
                "<area href='#00' alt='' centroid='03,04' shape='polygon' coords='2,2,5,5,2,5'>"});
  // Neither the rect nor its handler appears anywhere in the saved file, not even as text in the
  // textarea.
  EXPECT_EQ(saved.find("rect"), std::string::npos);
  EXPECT_EQ(saved.find("onmouseover"), std::string::npos);
  EXPECT_TRUE(services.messageBoxes.shown.empty());
}

TEST(MapsUnderX, ABatchKeepsAMapThatHoldsTitles) {
  FakeServices services;
  AppFolder folder;
  const std::string picture = WriteArt(folder.folder, "plan.bmp", kTwoSquares);
  // The window starts on yard.bmp, so the batch is not working on the picture it has open.
  const std::string other = WriteArt(folder.folder, "yard.bmp", kTwoSquares);
  const std::string titled =
      MapOf(picture, {"<area href='#00' alt='Kitchen' shape='polygon' coords='2,2,5,2,5,5,2,5'>",
                      "<area href='#01' alt='Hall' shape='polygon' coords='10,2,13,2,13,5,10,5'>"});
  const std::string map = folder.folder.Write("plan.htm", titled);

  auto w = folder.Start({other});
  w->resize(900, 600);
  XInput::Focus(w.get());
  w->Host().Model().LetSeparateFiles(true);
  // With separate files and no overwrite question, nothing but the titles stops the batch from
  // writing plan.htm.
  w->Host().Model().LetAskBeforeOverwrite(false);
  auto done = std::make_shared<bool>(false);
  auto answered = std::make_shared<int>(0);
  AnswerFileDialog(picture, true, done, answered);
  ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("b")));
  const widgets::StatusBarPanel* progress = w->StatusBar()->Panel(QStringLiteral("Progress1"));
  const QString end =
      QStringLiteral("1 images processed; 1 map kept because it holds titles or links: plan.htm");
  // On a timeout, the panel's actual text is printed.
  ASSERT_TRUE(XInput::WaitUntil([&] { return progress->Text() == end; }))
      << progress->Text().toStdString();
  *done = true;
  EXPECT_EQ(*answered, 1);
  // The titled map is byte for byte what was written.
  EXPECT_EQ(ReadAll(map), titled);
  EXPECT_TRUE(services.messageBoxes.shown.empty());
}

}  // namespace
}  // namespace morvane::testing
