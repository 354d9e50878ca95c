// The editing surface on the real window, engine and zoom view, over small images
// drawn in the tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "app/contour_tree.h"
#include "platform/widgets/automation/control_events.h"
#include "app/work_picture.h"
#include "tests/support/generated_images.h"
#include "app/edit_commands.h"
#include "app/edit_surface.h"
#include "app/field_strips.h"
#include "document/document_state.h"
#include "document/map_format.h"
#include "engine/contour_points.h"
#include "platform/gui/image_loader.h"
#include "platform/widgets/band_bar.h"
#include "platform/widgets/keyed_tool_bar.h"
#include "platform/widgets/menu_model.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fake_services.h"

namespace morvane::testing {
namespace {

using app::ClickMode;
using engine::ContourPoint;
using engine::ContourPoints;
using Points = std::vector<ContourPoint>;

// Twips per image pixel, taken from the engine. Press and the mouse-move calls multiply pixel
// coordinates by it, so the surface receives positions in image twips.
constexpr int kTpp = engine::kTwipsPerPixel;

// A click anywhere on a square traces its whole outline, as Create does: its corners.
const Points kLeft = {{2, 2}, {2, 5}, {5, 5}, {5, 2}};
// The right square's outline lists its corners in the same order as kLeft: top-left, bottom-left,
// bottom-right, top-right. Whole documents built by Doc can therefore be compared element by
// element.
const Points kRight = {{10, 2}, {10, 5}, {13, 5}, {13, 2}};

// Element 0, then the contours with separators between them.
Points Doc(std::initializer_list<Points> contours) {
  // The result starts with element 0 even when no contours are given. Doc({}) is just {{0,0}},
  // which is what the row tables below expect from a document that holds nothing.
  Points points = {{0, 0}};
  // n counts the contours already appended and doubles as the separator's value. Example:
  // Doc({kLeft, kRight}) gives {0,0}, kLeft's four corners, {1,-1}, then kRight's four corners.
  // That is ten elements with upper bound 9, the count DeleteContourOnlyFirstAndLast expects after
  // a No.
  std::int32_t n = 0;
  for (const Points& c : contours) {
    // A separator goes before every contour except the first, so a single contour has none.
    if (n > 0) points.push_back({n, -1});
    points.insert(points.end(), c.begin(), c.end());
    ++n;
  }
  return points;
}

// One running main window over a picture written into a fresh app folder. Members are built in
// declaration order and destroyed in reverse. The window w therefore goes first, before the folder
// and the fake services whose message-box answers and clipboard the tests read.
struct Rig {
  FakeServices services;
  AppFolder folder;
  std::string image;
  std::unique_ptr<app::MainWindow> w;

  // The default picture holds the two squares whose outlines are kLeft and kRight. The fixed-size
  // art tables below pass their own picture instead.
  explicit Rig(std::string_view picture = kTwoSquares) {
    image = WriteArt(folder.folder, "art.bmp", picture);
    // The window opens with the written picture as its image, so every Rig starts with an image
    // and no contours.
    w = folder.Start({image});
    QApplication::setActiveWindow(w.get());
    // Connected Contour off, so that added contours stay apart.
    if (w->Settings().connected) w->RunCommand("mSettingsConnected");
  }
  // Accessors into the running window, so the tests reach the surface, tree, model and points
  // without repeating the chain each time.
  app::EditSurface& Surface() { return w->Surface(); }
  app::ContourTree& Tree() { return *w->Tree(); }
  document::DocumentModel& Model() { return w->Host().Model(); }
  const ContourPoints& Points() { return Model().Points(); }
  // Reads a status-bar panel by its key. "Progress2" carries the notices about what a click found,
  // "Progress1" the document summary, and "Info" the pixel under the pointer.
  QString Panel(const char* key) { return w->StatusBar()->Panel(QString::fromLatin1(key))->Text(); }
  // The enabled state of a menu item. The tests use it to check which commands the document's
  // state allows; for example, mFileAdd stays off until a first contour exists.
  bool Enabled(const char* item) { return w->Menus()->Item(QString::fromLatin1(item))->Enabled(); }
  // The zoom view, found by its object name. Tests that send real Qt mouse events click on this
  // widget rather than calling the surface directly.
  QWidget* Viewport() { return w->findChild<QWidget*>(QStringLiteral("pbZoom")); }
  // A press on the zoom view's pixel through the surface (twips of the image).
  void Press(int x, int y, int button = automation::kLeftButton) {
    // Converts the pixel to twips and offsets it a little into the pixel from its top-left corner.
    // The second argument is passed as 0.
    Surface().ucScopel_MouseDown(button, 0, x * kTpp + 7, y * kTpp + 7);
  }
  void Trace(int x, int y) {
    // Create from Point: the command arms the surface, and the press that follows is the click it
    // waits for.
    ASSERT_TRUE(w->RunCommand("mFileStart"));
    Press(x, y);
  }
  void Add(int x, int y) {
    // Add Contour. It is enabled only once the document has a contour, so the next press adds a
    // contour beside the ones already traced.
    ASSERT_TRUE(w->RunCommand("mFileAdd"));
    Press(x, y);
  }
  // The picture's redraw is queued. FlushRedraw runs it, and processEvents delivers what it
  // posted; only then does "Progress1" reflect the new document.
  void Flush() {
    w->Picture().FlushRedraw();
    QCoreApplication::processEvents();
  }
};

// Create from Point searches onward from the click in raster order. A click past every figure
// finds nothing; a click inside a square traces that square.
TEST(EditSurfaceTrace, CreateFromPointOnBackgroundAndOnASquare) {
  Rig rig;
  // Row 7 lies below both squares, so no figure follows the click.
  rig.Trace(0, 7);  // below every figure (a click searches on in raster order)
  EXPECT_EQ(rig.Panel("Progress2"), QStringLiteral("No figure found."));
  // Upper bound 0 means only element 0 is left: no points, no titles, and no contour for Add to
  // extend.
  EXPECT_EQ(engine::UpperBound(rig.Points()), 0);
  EXPECT_TRUE(rig.Model().Titles().empty());
  EXPECT_FALSE(rig.Enabled("mFileAdd"));
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::None);

  // (3,3) lies inside the left square, so the trace yields its four corners.
  rig.Trace(3, 3);
  EXPECT_EQ(rig.Panel("Progress2"), QString());
  EXPECT_EQ(rig.Points(), Doc({kLeft}));
  EXPECT_EQ(rig.Model().TitleEntries(), (std::vector<std::string>{"#00"}));
  EXPECT_TRUE(rig.Enabled("mFileAdd"));
  EXPECT_TRUE(rig.w->Host().IsChanged());
  rig.Flush();
  EXPECT_EQ(rig.Panel("Progress1"), QStringLiteral("16x8 - 4 points (1 contour)."));
  // The tree shows it, node 3 selected.
  EXPECT_EQ(rig.Tree().NodeCount(), 6);
  // Node 3 is element 1, the first corner, which the trace selects.
  EXPECT_EQ(rig.Tree().SelectedNode(), 3);
}

// What a click finds, said in panel "Progress2": a single pixel is named as such, and a
// diagonal stroke, which the reduction used to leave without points, is traced.
TEST(EditSurfaceTrace, ClicksSayWhatTheyFound) {
  // A 9x8 picture with a single pixel at (1,1) and a diagonal stroke from (3,3) to (6,6).
  constexpr std::string_view art = R"(
.........
.#.......
.........
...#.....
....#....
.....#...
......#..
.........
)";
  // Each row either traces on its own or traces the stroke first and then adds at the given pixel.
  struct Row {
    const char* label;
    bool add;  // Add Contour after the stroke, else Create from Point on its own
    int x, y;
    const char* notice;
    Points points;
  };
  // The background before the single pixel reports the pixel, since the raster search reaches
  // (1,1) first. The stroke reduces to its two ends, (3,3) and (6,6). A single pixel offered to
  // Add leaves the traced stroke as it was.
  const Row rows[] = {
      {"a single pixel", false, 1, 1, "No figure of more than one pixel.", {{0, 0}}},
      {"the background before it", false, 0, 1, "No figure of more than one pixel.", {{0, 0}}},
      {"the diagonal stroke", false, 4, 4, "", {{0, 0}, {3, 3}, {6, 6}}},
      {"the background after every figure", false, 7, 7, "No figure found.", {{0, 0}}},
      {"a single pixel added",
       true,
       1,
       1,
       "No figure of more than one pixel.",
       {{0, 0}, {3, 3}, {6, 6}}},
  };
  // A fresh Rig per row, so no row inherits another's document or notice.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Rig rig(art);
    if (row.add) {
      rig.Trace(5, 5);
      rig.Add(row.x, row.y);
    } else {
      rig.Trace(row.x, row.y);
    }
    EXPECT_EQ(rig.Panel("Progress2"), QString::fromUtf8(row.notice));
    EXPECT_EQ(rig.Points(), row.points);
  }
}

// Add selects the new contour's first point in the tree, on the surface and in the titles list.
TEST(EditSurfaceTrace, AddContourSelectsTheNewContoursFirstPoint) {
  Rig rig;
  rig.Trace(3, 3);
  rig.Add(11, 3);
  EXPECT_EQ(rig.Points(), Doc({kLeft, kRight}));
  // Node 8 is element 6: element 5 is the separator {1,-1}, so element 6 is kRight's first corner.
  // Titles entry 1 is the second contour.
  EXPECT_EQ(rig.Tree().SelectedNode(), 8);
  EXPECT_EQ(rig.Surface().SelectedPoint(), 8);
  EXPECT_EQ(rig.w->Titles()->List()->currentIndex(), 1);
  // The same pixel again finds the contour already in the document, so nothing is added and the
  // notice says so.
  rig.Add(11, 3);
  EXPECT_EQ(rig.Panel("Progress2"), QStringLiteral("Already added."));
  // Add from the background past every figure reports the same notice as Create from Point.
  rig.Add(0, 7);
  EXPECT_EQ(rig.Panel("Progress2"), QStringLiteral("No figure found."));
}

// The tree for two contours: node texts, colours, and reading the points back from the tree. Fill,
// by rebuild and in place, is also checked to give the same texts from any starting tree.
TEST(EditSurfaceTree, FillTextsColoursAndReadBack) {
  Rig rig;
  rig.Trace(3, 3);
  rig.Add(11, 3);
  app::ContourTree& tree = rig.Tree();
  // Node 1 is the root with no text. Headings read "#" plus the contour number in the "00" format,
  // and points read "x,y".
  const QStringList texts = {"",    "#00",  "2,2",  "2,5",  "5,5", "5,2",
                             "#01", "10,2", "10,5", "13,5", "13,2"};
  // Eleven nodes for ten elements: the invariant NodeCount == UpperBound + 2.
  ASSERT_EQ(tree.NodeCount(), texts.size());
  for (int node = 1; node <= tree.NodeCount(); ++node) {
    EXPECT_EQ(tree.NodeText(node), texts[node - 1]) << node;
    // Node 1 (the root) and node 2 (the first heading) are grey, and so is every later heading,
    // which the '#' catches. Points are black.
    const bool grey = node <= 2 || texts[node - 1].startsWith(QLatin1Char('#'));
    EXPECT_EQ(tree.NodeColor(node), grey ? QColor::fromRgb(app::kHeadingColor) : QColor(Qt::black))
        << node;
  }
  // Reading the tree's points back gives exactly the document's points.
  EXPECT_EQ(tree.ReadPoints(), rig.Points());

  // From other starting trees, by rebuild and in place, the same texts.
  const ContourPoints small = {{0, 0}, {1, 1}, {1, 2}, {2, 2}};
  // Filling the small document first leaves the tree in a different shape. The second Fill must
  // still give the same eleven texts and select node 3, whether it rebuilds or updates in place.
  for (bool rebuild : {true, false}) {
    tree.Fill(small, "00", rebuild);
    tree.Fill(rig.Points(), "00", rebuild);
    for (int node = 1; node <= tree.NodeCount(); ++node) EXPECT_EQ(tree.NodeText(node), texts[node - 1]);
    EXPECT_EQ(tree.ReadPoints(), rig.Points());
    EXPECT_EQ(tree.SelectedNode(), 3);
  }
  // An empty document: nothing after a rebuild, root and first heading in place.
  tree.Fill(engine::EmptyContourPoints(), "00", false);
  EXPECT_EQ(tree.NodeCount(), 2);
  // Rebuilt to empty from the fuller small tree, the tree still ends with two nodes.
  tree.Fill(small, "00", true);
  tree.Fill(engine::EmptyContourPoints(), "00", true);
  EXPECT_EQ(tree.NodeCount(), 2);  // 4 surplus nodes: updated in place
  // A rebuild starting from the two-node empty tree is the sequence that leaves no nodes at all.
  // The speed bench uses the same pair to start from nothing.
  tree.Fill(engine::EmptyContourPoints(), "00", false);
  tree.Fill(engine::EmptyContourPoints(), "00", true);
  EXPECT_EQ(tree.NodeCount(), 0);
}

// A document large enough that the tree's view model holds fewer rows than the tree has nodes. An
// edit must still show through and read the document's own vector.
TEST(EditSurfaceTree, AnEditOfALargeDocumentShowsInTheTreeWithoutACopy) {
  // Ten thousand small squares: more rows than the tree tells its view of at first.
  FakeServices services;
  AppFolder folder;
  // A 400x400 white picture with a black 2x2 block every 4 pixels: 100 by 100 = 10,000 figures.
  QImage picture(400, 400, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < 400; y += 4) {
    for (int x = 0; x < 400; x += 4) {
      // k runs over 0..3: k%2 gives the column offset and k/2 the row offset. The four set pixels
      // are (x,y), (x+1,y), (x,y+1) and (x+1,y+1).
      for (int k = 0; k < 4; ++k) picture.setPixel(x + k % 2, y + k / 2, qRgb(0, 0, 0));
    }
  }
  const std::string path = folder.folder.File("squares.bmp");
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
  auto w = folder.Start({path});
  // Connected off, so each block becomes a contour of its own.
  if (w->Settings().connected) w->RunCommand("mSettingsConnected");
  ASSERT_TRUE(w->RunCommand("mFileCreate"));
  app::ContourTree& tree = *w->Tree();
  // The model under the root holds fewer rows than the tree's nodes minus the root, so rows far
  // down are not in the view model yet.
  ASSERT_LT(tree.Model().rowCount(tree.Model().IndexOfNode(app::kRootNode)), tree.NodeCount() - 1);
  // Node 4 is element 2, a point of the first contour, which mEditDelete then removes.
  tree.SelectNode(4);
  ASSERT_TRUE(w->RunCommand("mEditDelete"));
  // The tree reads the document's own points, near the top and far down alike.
  const ContourPoints& points = w->Host().Model().Points();
  // The node count still tracks the document after the delete.
  ASSERT_EQ(tree.NodeCount(), engine::UpperBound(points) + 2);
  // The same address: the tree hands out a reference to the document's own points, not a copy of
  // them.
  EXPECT_EQ(&tree.ReadPoints(), &points);
  // Sampling every 997th node from node 3 reaches both near and far parts of the document. Each
  // node's text must match ElementText of its element.
  for (std::int32_t node = 3; node <= tree.NodeCount(); node += 997) {
    const auto& element = points[static_cast<std::size_t>(app::ElementOfNode(node))];
    EXPECT_EQ(tree.NodeText(node).toStdString(), app::ElementText(element, "00")) << node;
  }
}

// A click on a heading moves the selection to that contour's first point and the titles list to
// that contour.
TEST(EditSurfaceTree, HeadingClickSelectsTheFirstPointUnderIt) {
  Rig rig;
  rig.Trace(3, 3);
  rig.Add(11, 3);
  // Node 7 heading #01 selects node 8, the second contour's first corner.
  rig.Surface().tvCoord_NodeClick(7);  // #01
  EXPECT_EQ(rig.Tree().SelectedNode(), 8);
  EXPECT_EQ(rig.Surface().SelectedPoint(), 8);
  EXPECT_EQ(rig.w->Titles()->List()->currentIndex(), 1);
  // Node 2 heading #00 selects node 3.
  rig.Surface().tvCoord_NodeClick(2);  // #00
  EXPECT_EQ(rig.Tree().SelectedNode(), 3);
  EXPECT_EQ(rig.w->Titles()->List()->currentIndex(), 0);
}

// Label edits accept only plain "x,y" with non-negative decimal numbers. Blanks, a sign, a leading
// zero, a missing y, or a value out of range give "Invalid value." and leave the point at {2,2}.
// "3.5,1" is accepted and stored as {4,1}. 4294967296 is one past the largest 32-bit unsigned
// value.
TEST(EditSurfaceTree, LabelEntries) {
  const struct {
    const char* text;
    const char* message;
    ContourPoint point;
  } cases[] = {
      {"3,4", "", {3, 4}},
      {" 3,4", "Invalid value.", {2, 2}},
      {"3, 4", "Invalid value.", {2, 2}},
      {"-3,4", "Invalid value.", {2, 2}},
      {"03,4", "Invalid value.", {2, 2}},
      {"3", "Invalid value.", {2, 2}},
      {"3.5,1", "", {4, 1}},
      {"4294967296,1", "Invalid value.", {2, 2}},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.Trace(3, 3);
    // The changed mark is cleared after the trace so the check below shows whether the label edit
    // itself set it.
    rig.w->Host().SetChanged(false);
    // Node 3 is element 1, the corner {2,2}.
    rig.Tree().SelectNode(3);
    rig.Surface().tvCoord_AfterLabelEdit(QString::fromLatin1(c.text));
    EXPECT_EQ(rig.Panel("Progress2"), QString::fromLatin1(c.message)) << c.text;
    EXPECT_EQ(rig.Points()[1], c.point) << c.text;
    // Only an accepted entry, one with no message, marks the document changed.
    EXPECT_EQ(rig.w->Host().IsChanged(), *c.message == '\0') << c.text;
  }
}

// mEditChange on a point arms LabelEdit. The next click on the picture gives the point its new
// coordinates and ends the mode.
TEST(EditSurfaceTree, ChangeArmsTheLabelModeAndAClickSuppliesThePixel) {
  Rig rig;
  rig.Trace(3, 3);
  // Node 4 is element 2, the corner {2,5}, which the press below replaces with {7,1}.
  rig.Tree().SelectNode(4);
  ASSERT_TRUE(rig.w->RunCommand("mEditChange"));
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::LabelEdit);
  rig.Press(7, 1);
  EXPECT_EQ(rig.Points()[2], (ContourPoint{7, 1}));
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::None);
  // The click ended the edit; the tree starts none of its own (F2 is the command's).
  for (QLineEdit* editor : rig.Tree().viewport()->findChildren<QLineEdit*>())
    EXPECT_FALSE(editor->isVisible());
  // The tree starts no inline editor on its own; editing goes through mEditChange.
  EXPECT_EQ(rig.Tree().editTriggers(), QAbstractItemView::NoEditTriggers);
  // A heading cannot be edited.
  rig.Tree().SelectNode(2);
  ASSERT_TRUE(rig.w->RunCommand("mEditChange"));
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::None);
}

// Ctrl+Down steps from a contour's last point straight to the next contour's first point, skipping
// its heading.
TEST(EditSurfaceTree, CtrlDownStepsOverAHeading) {
  Rig rig;
  rig.Trace(3, 3);
  rig.Add(11, 3);
  app::ContourTree& tree = rig.Tree();
  tree.setFocus();
  tree.SelectNode(5);
  // Node 6 is element 4, kLeft's last corner.
  QTest::keyClick(&tree, Qt::Key_Down);  // to node 6, the contour's last point
  EXPECT_EQ(tree.SelectedNode(), 6);
  QTest::keyClick(&tree, Qt::Key_Down, Qt::ControlModifier);
  // Node 7, heading #01, is stepped over to node 8, and the surface selects the same point.
  EXPECT_EQ(tree.SelectedNode(), 8);  // over #01
  EXPECT_EQ(rig.Surface().SelectedPoint(), 8);
}

// Up walks node 3 to node 2 to node 1. One more Up wraps to the last node.
TEST(EditSurfaceTree, UpAtTheTopWrapsToTheEnd) {
  Rig rig;
  rig.Trace(3, 3);
  app::ContourTree& tree = rig.Tree();
  tree.setFocus();
  tree.SelectNode(3);
  QTest::keyClick(&tree, Qt::Key_Up);
  EXPECT_EQ(tree.SelectedNode(), 2);
  QTest::keyClick(&tree, Qt::Key_Up);
  EXPECT_EQ(tree.SelectedNode(), 1);
  QTest::keyClick(&tree, Qt::Key_Up);  // at the top: round to the end
  EXPECT_EQ(tree.SelectedNode(), tree.NodeCount());
}

// A bar two pixels high with a leg down from its left end.
constexpr std::string_view kBentBar = R"(
..........
.######...
.######...
.##.......
.##.......
..........
)";

// Delete Point removes one point per call with no notice. Once the contour is down to three points
// it keeps them and points the user to Delete Contour.
TEST(EditSurfaceEdit, DeletePointDownToTheDeleteContourMessage) {
  Rig rig(kBentBar);
  // (2,2) lies in the bent bar, whose outline has at least five points.
  rig.Trace(2, 2);
  const std::int32_t before = engine::UpperBound(rig.Points());
  ASSERT_GE(before, 5);
  rig.Tree().SelectNode(4);
  // For example, with five points (upper bound 5) the loop runs for n = 5 and n = 4, leaving upper
  // bound 3. The delete after the loop then meets the three-point floor.
  for (std::int32_t n = before; n > 3; --n) {
    ASSERT_TRUE(rig.w->RunCommand("mEditDelete"));
    EXPECT_EQ(engine::UpperBound(rig.Points()), n - 1);
    EXPECT_EQ(rig.Panel("Progress2"), QString());
  }
  ASSERT_TRUE(rig.w->RunCommand("mEditDelete"));
  EXPECT_EQ(engine::UpperBound(rig.Points()), 3);
  EXPECT_EQ(rig.Panel("Progress2"), QStringLiteral("Use function \"Delete Contour\"."));
  // The window stays enabled after the refusal; the message is a panel text, not a blocking
  // dialog.
  EXPECT_TRUE(rig.w->isEnabled());
}

// Delete on a heading removes the first point of the contour under it: here element 6, kRight's
// top-left corner.
TEST(EditSurfaceEdit, DeleteKeyOnAHeadingDeletesFromTheContourUnderIt) {
  Rig rig;
  rig.Trace(3, 3);
  rig.Add(11, 3);
  rig.Tree().setFocus();
  rig.Tree().SelectNode(7);  // the heading #01, which the keyboard can reach
  QTest::keyClick(&rig.Tree(), Qt::Key_Delete);
  EXPECT_EQ(rig.Points(), Doc({kLeft, Points(kRight.begin() + 1, kRight.end())}));
}

// Delete Contour on the first or the last contour leaves the other one, renumbered as #00 and
// carrying its own title. A No answer deletes nothing.
TEST(EditSurfaceEdit, DeleteContourOnlyFirstAndLast) {
  const struct {
    const char* what;
    int node;
    Points points;
    std::vector<std::string> titles;
  } cases[] = {
      {"first", 3, Doc({kRight}), {"#00  Right"}},
      {"last", 11, Doc({kLeft}), {"#00"}},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.Trace(3, 3);
    rig.Add(11, 3);
    // Titles the second contour "Right". After Add, the titles list has entry 1 selected, so
    // mEditTitle applies to it.
    rig.w->Titles()->Box()->setText(QStringLiteral("Right"));
    ASSERT_TRUE(rig.w->RunCommand("mEditTitle"));
    // Node 3 lies in the first contour and node 11 (element 9) is the second contour's last
    // corner.
    rig.Tree().SelectNode(c.node);
    // The confirmation is answered Yes through the fake message boxes.
    rig.services.messageBoxes.answers.push_back(core::kAnswerYes);
    ASSERT_TRUE(rig.w->RunCommand("mEditDeleteContour")) << c.what;
    EXPECT_EQ(rig.Points(), c.points) << c.what;
    EXPECT_EQ(rig.Model().TitleEntries(), c.titles) << c.what;
    EXPECT_EQ(rig.Model().Count(), 1) << c.what;
    // With one contour left, Delete Contour is disabled.
    EXPECT_FALSE(rig.Enabled("mEditDeleteContour")) << c.what;
  }
  Rig rig;
  rig.Trace(3, 3);
  rig.Add(11, 3);
  // A No leaves all ten elements; the upper bound stays 9.
  rig.services.messageBoxes.answers.push_back(core::kAnswerNo);
  ASSERT_TRUE(rig.w->RunCommand("mEditDeleteContour"));
  EXPECT_EQ(engine::UpperBound(rig.Points()), 9);
}

// Copy writes each contour's points as comma-joined x,y pairs on one line, with CRLF between
// contours. With no contour the clipboard stays empty.
TEST(EditSurfaceEdit, CopyWithNoneOneAndTwoContours) {
  Rig rig;
  ASSERT_TRUE(rig.w->RunCommand("mEditCopy"));
  EXPECT_EQ(rig.services.clipboard.text, QString());
  rig.Trace(3, 3);
  ASSERT_TRUE(rig.w->RunCommand("mEditCopy"));
  EXPECT_EQ(rig.services.clipboard.text, QStringLiteral("2,2,2,5,5,5,5,2"));
  rig.Add(11, 3);
  ASSERT_TRUE(rig.w->RunCommand("mEditCopy"));
  EXPECT_EQ(rig.services.clipboard.text, QStringLiteral("2,2,2,5,5,5,5,2\r\n10,2,10,5,13,5,13,2"));
}

// Restore reloads the map as last saved. It undoes the label edit, clears the changed mark, and
// leaves Add disabled again.
TEST(EditSurfaceEdit, RestoreReturnsToTheSavedMap) {
  Rig rig;
  rig.Trace(3, 3);
  ASSERT_TRUE(rig.w->RunCommand("mFileSave"));
  const ContourPoints saved = rig.Points();
  rig.Tree().SelectNode(3);
  rig.Surface().tvCoord_AfterLabelEdit(QStringLiteral("0,0"));
  ASSERT_NE(rig.Points(), saved);
  ASSERT_TRUE(rig.Enabled("mEditRestore"));
  ASSERT_TRUE(rig.w->RunCommand("mEditRestore"));
  EXPECT_EQ(rig.Points(), saved);
  EXPECT_FALSE(rig.w->Host().IsChanged());
  EXPECT_FALSE(rig.Enabled("mFileAdd"));
}

// Shift and Resize read their amounts from the factor fields and are enabled only by usable
// values.
TEST(EditSurfaceEdit, ShiftAndResizeFromTheFields) {
  Rig rig;
  rig.Trace(3, 3);
  app::FactorsStrip& factors = *rig.w->Factors();
  auto* shiftX = rig.w->findChild<QLineEdit*>(QStringLiteral("tbShiftX"));
  auto* factor = rig.w->findChild<QLineEdit*>(QStringLiteral("tbFactor"));
  EXPECT_FALSE(rig.Enabled("mEditShift"));
  // The field drops characters that cannot be part of a number: "a-3" becomes "-3".
  shiftX->setText(QStringLiteral("a-3"));
  EXPECT_EQ(shiftX->text(), QStringLiteral("-3"));
  EXPECT_TRUE(factors.ShiftEnabled());
  EXPECT_TRUE(rig.Enabled("mEditShift"));
  ASSERT_TRUE(rig.w->RunCommand("mEditShift"));
  // A shift of -3 in x would take x=2 to -1, but it ends at 0. x=5 becomes 2. So shifted
  // coordinates stop at 0.
  EXPECT_EQ(rig.Points(), Doc({{{0, 2}, {0, 5}, {2, 5}, {2, 2}}}));
  // A factor of 0 leaves Resize disabled.
  factor->setText(QStringLiteral("0.0"));
  EXPECT_FALSE(rig.Enabled("mEditResize"));
  factor->setText(QStringLiteral("0.5"));
  ASSERT_TRUE(rig.w->RunCommand("mEditResize"));
  // Halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
  EXPECT_EQ(rig.Points(), Doc({{{0, 1}, {0, 2}, {1, 2}, {1, 1}}}));
}

// Titles need a selected entry. After a reversal they stay with their contours, and Esc in the box
// drops an unsaved title edit.
TEST(EditSurfaceEdit, TitleNeedsASelectedEntryAndFollowsItsContour) {
  Rig rig;
  // With no contour there is no entry to title: the command runs but does not mark the document
  // changed.
  ASSERT_TRUE(rig.w->RunCommand("mEditTitle"));  // nothing to title: nothing happens
  EXPECT_FALSE(rig.w->Host().IsChanged());
  rig.Trace(3, 3);
  rig.Add(11, 3);
  rig.w->Titles()->Box()->setText(QStringLiteral("Right"));
  EXPECT_TRUE(rig.w->Titles()->TitleEnabled());
  // Return in the title box applies the title. Entries show the heading, two blanks, then the
  // title.
  QTest::keyClick(rig.w->Titles()->Box(), Qt::Key_Return);
  EXPECT_EQ(rig.Model().TitleEntries(), (std::vector<std::string>{"#00", "#01  Right"}));
  // Reversed, the titles go with their contours.
  ASSERT_TRUE(rig.Enabled("mEditClockwise"));
  // After the reversal the second contour comes first, starting at {13,2}, kRight's last corner.
  // Its title "Right" moves to entry 0.
  ASSERT_TRUE(rig.w->RunCommand("mEditClockwise"));
  EXPECT_EQ(rig.Model().TitleEntries(), (std::vector<std::string>{"#00  Right", "#01"}));
  EXPECT_EQ(rig.Points()[1], (ContourPoint{13, 2}));
  // Esc in the title box drops an edit.
  rig.w->Titles()->Box()->setText(QStringLiteral("Other"));
  QTest::keyClick(rig.w->Titles()->Box(), Qt::Key_Escape);
  // Esc puts back the title part of the selected entry, discarding "Other".
  EXPECT_EQ(rig.w->Titles()->Box()->text().toStdString(),
            app::TitlePart(rig.w->Titles()->List()->currentText().toStdString()));
}

// An entry that shows a link of its own, blanks and all, gives the title box its title
// and a click on it shows its contour.
TEST(EditSurfaceEdit, LinkedEntriesKeepTheirTitlesAndShowTheirContours) {
  // The second area's link holds two blanks and its title holds two more. The list shows link, two
  // blanks, then title, and the box gets the title alone.
  Rig rig;
  const std::string map = rig.folder.folder.Write(
      "art.htm",
      "<img src='art.bmp' usemap='#m'><map name='m'>\n"
      "<area href='#00' alt='Left' shape='polygon' coords='2,2,5,2,5,5,2,5'>\n"
      "<area href='a  b.html' alt='Right  side' shape='polygon' coords='10,2,13,2,13,5,10,5'>\n"
      "</map>\n");
  // Points the document at the written map and loads it in place of the current document.
  rig.w->Host().Model().LetMapPath(map);
  rig.w->Host().Doc().LoadDocument();
  QComboBox* list = rig.w->Titles()->List();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(1), QStringLiteral("a  b.html  Right  side"));
  list->setCurrentIndex(1);
  // setCurrentIndex alone does not emit activated in Qt, so the test emits it to act as a user's
  // pick.
  emit list->activated(1);
  EXPECT_EQ(rig.w->Titles()->Box()->text(), QStringLiteral("Right  side"));
  // Title is disabled because the box holds the entry's unchanged title.
  EXPECT_FALSE(rig.w->Titles()->TitleEnabled());
  EXPECT_EQ(rig.Tree().SelectedNode(), app::NodeOfElement(6));  // the first point of the second contour
  // A new title keeps the link.
  rig.w->Titles()->Box()->setText(QStringLiteral("Kitchen"));
  QTest::keyClick(rig.w->Titles()->Box(), Qt::Key_Return);
  // Setting a title on a linked entry keeps its link; the save below writes the new alt next to
  // the same href.
  EXPECT_EQ(rig.Model().TitleEntries(), (std::vector<std::string>{"#00  Left", "a  b.html  Kitchen"}));
  ASSERT_TRUE(rig.w->RunCommand("mFileSave"));
  EXPECT_NE(ReadAll(map).find("<area href='a  b.html' alt='Kitchen' "), std::string::npos)
      << ReadAll(map);
}

// The titles list shows what the map gave each contour; picking an entry puts the
// contour's own title in the box, whatever its link and title hold, and asks for the
// contour under its heading. A number the map skipped stays in the title while the
// tree counts its contours anew, so no contour goes by that heading.
TEST(EditSurfaceEdit, PickedEntriesGiveTheirOwnTitleAndContour) {
  // Each row is one second-area link and title pair, with what the list, the box and the tree must
  // show after it is picked.
  struct Row {
    const char* label;
    const char* href;
    const char* alt;
    const char* entry;    // the list's text
    const char* title;    // the box's text once the entry is picked
    const char* heading;  // the contour the pick asks for
    bool shown;           // the tree has that heading: the pick shows the contour
  };
  // The last row's heading #12 is not in the tree, which counts only two contours. The pick still
  // asks for it, but the selection stays where it was.
  const Row rows[] = {
      {"a link with two blanks", "a  b", "Roof", "a  b  Roof", "Roof", "#01", true},
      {"a title with leading blanks", "#01", "  Roof", "#01    Roof", "  Roof", "#01", true},
      {"a title that is a number", "#01", "7", "#01  7", "7", "#01", true},
      {"a relative link", "page.html#x", "Page", "page.html#x  Page", "Page", "#01", true},
      {"a link to a number", "#12", "Twelve", "#12  Twelve", "Twelve", "#12", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Rig rig;
    const std::string map = rig.folder.folder.Write(
        "art.htm", std::string("<img src='art.bmp' usemap='#m'><map name='m'>\n"
                               "<area href='#00' alt='Left' shape='polygon' coords='2,2,5,2,5,5,2,5'>\n"
                               "<area href='") +
                       row.href + "' alt='" + row.alt +
                       "' shape='polygon' coords='10,2,13,2,13,5,10,5'>\n</map>\n");
    rig.w->Host().Model().LetMapPath(map);
    rig.w->Host().Doc().LoadDocument();
    app::TitlesStrip& titles = *rig.w->Titles();
    QComboBox* list = titles.List();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1).toStdString(), row.entry);
    const std::int32_t before = rig.Tree().SelectedNode();
    // The selection must start elsewhere so a pick that shows the contour visibly moves it.
    ASSERT_NE(before, app::NodeOfElement(6));
    QStringList asked;
    // Records every heading the strip asks for while the entry is picked. Exactly one request must
    // come.
    const QMetaObject::Connection watch = QObject::connect(
        &titles, &app::TitlesStrip::ShowContour, [&asked](const QString& heading) { asked << heading; });
    list->setCurrentIndex(1);
    emit list->activated(1);
    // Disconnected before the rest of the row so later title edits add nothing to asked.
    QObject::disconnect(watch);
    EXPECT_EQ(titles.Box()->text().toStdString(), row.title);
    EXPECT_EQ(titles.EditedTitle(), row.title);
    EXPECT_FALSE(titles.TitleEnabled());
    EXPECT_EQ(asked, QStringList{QString::fromLatin1(row.heading)});
    // The second contour's first point.
    EXPECT_EQ(rig.Tree().SelectedNode(), row.shown ? app::NodeOfElement(6) : before);
    // Another title may be set; the title it had again may not.
    titles.Box()->setText(QStringLiteral("Other"));
    EXPECT_TRUE(titles.TitleEnabled());
    titles.Box()->setText(QString::fromLatin1(row.title));
    EXPECT_FALSE(titles.TitleEnabled());
  }
}

// A map of five small squares, with titles but for the third.
std::string FiveSquaresMap(const std::string& picture, const std::vector<std::string>& alts) {
  const char* coords[] = {"1,1,3,1,3,3,1,3", "5,1,7,1,7,3,5,3", "9,1,11,1,11,3,9,3", "1,5,3,5,3,7,1,7",
                          "9,5,11,5,11,7,9,7"};
  std::string map = "<img src='" + picture + "' usemap='#m'><map name='m'>\n";
  for (std::size_t k = 0; k < alts.size() && k < 5; ++k) {
    map += "<area href='#0" + std::to_string(k) + "' alt='" + alts[k] + "' shape='polygon' coords='" +
           coords[k] + "'>\n";
  }
  return map + "</map>\n";
}

// After every edit that changes the titles or their count, the titles list holds what a
// list filled afresh from the document's titles holds, entry by entry and in every role,
// and its selection and title box are where the edit leaves them.
TEST(EditSurfaceEdit, TheTitlesListFollowsEveryEditAsAFreshListWould) {
  // The third title is empty. Each contour is a square with four points, so contour k has elements
  // 5k+1 to 5k+4, with separators at 5, 10, 15 and 20.
  const std::vector<std::string> alts = {"Attic", "Barn", "", "Door", "Eaves"};
  struct Row {
    const char* label;
    std::function<void(Rig&)> edit;
    int selected;  // the list's selection afterwards
  };
  // Writes a second map file and loads it as the document, replacing the five-square map.
  const auto openMap = [](Rig& rig, const std::string& text) {
    rig.Model().LetMapPath(rig.folder.folder.Write("other.htm", text));
    rig.w->Host().Doc().LoadDocument();
  };
  // Selects the element's node and confirms the Delete Contour question with Yes.
  const auto deleteContourAt = [](Rig& rig, std::int32_t element) {
    rig.Tree().SelectNode(app::NodeOfElement(element));
    rig.services.messageBoxes.answers.push_back(core::kAnswerYes);
    ASSERT_TRUE(rig.w->RunCommand("mEditDeleteContour"));
  };
  const Row rows[] = {
      {"a point deleted, the titles as they were",
       [](Rig& rig) {
         // Element 17 lies in the fourth square, so after the delete the list selects entry 3.
         rig.Tree().SelectNode(app::NodeOfElement(17));  // the fourth square's second point
         ASSERT_TRUE(rig.w->RunCommand("mEditDelete"));
       },
       3},
      {"a contour deleted in the middle", [&](Rig& rig) { deleteContourAt(rig, 11); }, 0},
      {"the first contour deleted", [&](Rig& rig) { deleteContourAt(rig, 1); }, 0},
      {"the last contour deleted", [&](Rig& rig) { deleteContourAt(rig, 22); }, 0},
      {"two contours merged",
       [](Rig& rig) {
         // Merge takes two clicks on points of different contours: (7,3) is a corner of the second
         // square and (9,1) a corner of the third.
         ASSERT_TRUE(rig.w->RunCommand("mEditMerge"));
         rig.Press(7, 3);
         rig.Press(9, 1);
       },
       0},
      {"a title set",
       [](Rig& rig) {
         rig.w->Titles()->SelectTitle(2);
         rig.w->Titles()->Box()->setText(QStringLiteral("Cellar"));
         ASSERT_TRUE(rig.w->RunCommand("mEditTitle"));
       },
       2},
      {"a title set on the last entry",
       [](Rig& rig) {
         rig.w->Titles()->SelectTitle(4);
         rig.w->Titles()->Box()->setText(QStringLiteral("Eaves  and gutter"));
         ASSERT_TRUE(rig.w->RunCommand("mEditTitle"));
       },
       4},
      {"the contours reversed",
       [](Rig& rig) {
         rig.w->Titles()->SelectTitle(1);
         ASSERT_TRUE(rig.w->RunCommand("mEditClockwise"));
       },
       1},
      {"another map opened, of fewer areas",
       [&](Rig& rig) {
         openMap(rig, FiveSquaresMap(rig.image, {"Yard", "Zone"}));
       },
       0},
      {"another map opened, of as many areas",
       [&](Rig& rig) {
         openMap(rig, FiveSquaresMap(rig.image, {"V", "", "W", "X", "Y"}));
       },
       0},
      {"another map opened, without areas",
       [&](Rig& rig) { openMap(rig, FiveSquaresMap(rig.image, {})); }, -1},
      {"the whole picture traced", [](Rig& rig) { ASSERT_TRUE(rig.w->RunCommand("mFileCreate")); }, 0},
  };
  // Each row starts from the same five-square map with entry 1 selected, then applies its edit.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Rig rig;
    rig.Model().LetMapPath(rig.folder.folder.Write("art.htm", FiveSquaresMap(rig.image, alts)));
    rig.w->Host().Doc().LoadDocument();
    app::TitlesStrip& titles = *rig.w->Titles();
    ASSERT_EQ(titles.List()->count(), 5);
    titles.SelectTitle(1);
    row.edit(rig);

    // A separate strip filled once from the document's titles serves as the reference for what the
    // live list should hold.
    const std::vector<engine::ContourTitle>& shown = rig.Model().Titles();
    QWidget client;
    app::TitlesStrip fresh(&client);
    fresh.SetEntries(shown);
    QComboBox* list = titles.List();
    ASSERT_EQ(list->count(), static_cast<int>(shown.size()));
    const std::vector<std::string> entries = rig.Model().TitleEntries();
    for (int i = 0; i < list->count(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(list->itemText(i).toStdString(), entries[static_cast<std::size_t>(i)]);
      // Display, edit, tooltip and three user roles are compared, so any data the strip keeps per
      // entry must match the fresh list.
      for (int role : {int{Qt::DisplayRole}, int{Qt::EditRole}, int{Qt::ToolTipRole}, int{Qt::UserRole},
                       Qt::UserRole + 1, Qt::UserRole + 2}) {
        EXPECT_EQ(list->itemData(i, role), fresh.List()->itemData(i, role)) << role;
      }
    }
    EXPECT_EQ(list->currentIndex(), row.selected);
    // With no selection (-1) the box must be empty; otherwise it shows the selected entry's title.
    const std::string title =
        row.selected < 0 ? std::string() : shown[static_cast<std::size_t>(row.selected)].Title();
    EXPECT_EQ(titles.Box()->text().toStdString(), title);
    // The box is enabled only while the document has titles.
    EXPECT_EQ(titles.Box()->isEnabled(), !shown.empty());
    EXPECT_FALSE(titles.TitleEnabled());
  }
}

// Rectify removes the points between two clicked points of a contour. Set Beginning makes a
// clicked point the contour's first.
TEST(EditSurfaceModes, RectifyAndSetBeginning) {
  Rig rig(kBentBar);
  rig.Trace(2, 2);
  const std::int32_t before = engine::UpperBound(rig.Points());
  ASSERT_TRUE(rig.w->RunCommand("mEditStart"));
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::RectifyFirst);
  const ContourPoint a = rig.Points()[1], c = rig.Points()[3];
  // First click on element 1, second on element 3: element 2 between them goes, so the upper bound
  // drops by one.
  rig.Press(a.x, a.y);
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::RectifySecond);
  rig.Press(c.x, c.y);
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::None);
  EXPECT_EQ(engine::UpperBound(rig.Points()), before - 1);

  ASSERT_TRUE(rig.w->RunCommand("mEditMove"));
  const ContourPoint b = rig.Points()[2];
  rig.Press(b.x, b.y);
  // The pressed point becomes element 1, the contour's start.
  EXPECT_EQ(rig.Points()[1], b);
  // A right click cancels an armed mode without picking.
  ASSERT_TRUE(rig.w->RunCommand("mEditStart"));
  // A right press while a mode is armed ends it without acting on the pixel.
  rig.Press(b.x, b.y, automation::kRightButton);
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::None);
}

// The Info panel shows the pixel under the pointer. Over the selected point it adds "(#2)" for
// node 4's point; off the picture it is empty.
TEST(EditSurfaceModes, InfoPanelShowsThePixelAndTheSelectedPoint) {
  Rig rig;
  rig.Trace(3, 3);
  rig.Surface().tvCoord_NodeClick(4);
  // Node 4's point is {2,5}. Twips 2*kTpp+3 and 5*kTpp+3 map back to that pixel.
  rig.Surface().ucScopel_MouseMove(2 * kTpp + 3, 5 * kTpp + 3);
  EXPECT_EQ(rig.Panel("Info"), QStringLiteral("2,5 (#2)"));
  // Exact multiples of kTpp map to pixel (5,1), where there is no selected point.
  rig.Surface().ucScopel_MouseMove(5 * kTpp, 1 * kTpp);
  EXPECT_EQ(rig.Panel("Info"), QStringLiteral("5,1"));
  rig.Surface().ucScopel_MouseMove(-1, 1);
  EXPECT_EQ(rig.Panel("Info"), QString());
}

// Insert with the new-point box focused. A real click on the zoom view must still insert the
// clicked pixel; typed text plus Enter also inserts.
TEST(EditSurfaceModes, ClickInsertWhileTheNewPointBoxHasTheFocus) {
  Rig rig;
  rig.Trace(3, 3);
  ASSERT_TRUE(QTest::qWaitForWindowActive(rig.w.get()));
  rig.Tree().SelectNode(4);
  ASSERT_TRUE(rig.w->RunCommand("mEditInsert"));
  QLineEdit* box = rig.Tree().NewPointBox();
  ASSERT_TRUE(box->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }));
  // The box and the mode are both live: a click supplies the point, or the box takes typed
  // coordinates.
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::InsertPoint);
  // A real press on the zoom view: the box loses the focus first.
  QTest::mouseClick(rig.Viewport(), Qt::LeftButton, {}, QPoint(8, 1));
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.Points(), Doc({{{2, 2}, {2, 5}, {8, 1}, {5, 5}, {5, 2}}}));
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::None);
  // Typed: Enter inserts after the selected node.
  rig.Tree().SelectNode(3);
  ASSERT_TRUE(rig.w->RunCommand("mEditInsert"));
  QTest::keyClicks(box, QStringLiteral("1,1"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(rig.Points()[2], (ContourPoint{1, 1}));
  EXPECT_FALSE(box->isVisible());
}

// What a dropped file holds.
enum class Holds { Picture, UnreadPicture, Map, LongMap, Page, Text, Folder, Pipe };

struct DroppedFile {
  const char* name;
  Holds holds;
};

// Folder and Pipe break out of the switch and return the bare path. The other cases return the
// path the writer gives.
std::string WriteDropped(const TempFolder& folder, const DroppedFile& file) {
  switch (file.holds) {
    case Holds::Picture: return WriteArt(folder, file.name, kTwoSquares);
    case Holds::UnreadPicture:  // a WebP head: a picture the save guard knows, the loader does not read
      // The length is given explicitly because the bytes contain a zero; a plain string literal
      // would end at the first zero.
      return folder.Write(file.name, std::string("RIFF\x1a\0\0\0WEBPVP8L", 16));
    case Holds::Map:
      return folder.Write(file.name, "<img src='art.bmp' usemap='#art'><map name='art'></map>");
    case Holds::LongMap:  // a hand-made page whose map follows a long style sheet
      // 70000 blanks place the img and map tags far from the start of the file.
      return folder.Write(file.name, "<html><head><style>" + std::string(70000, ' ') +
                                         "</style></head><body><img src='art.bmp' usemap='#art'>"
                                         "<map name='art'></map></body></html>");
    case Holds::Page: return folder.Write(file.name, "<html><body><p>No map here.</p></body></html>");
    case Holds::Text: return folder.Write(file.name, "int notes;\n");
    case Holds::Folder: std::filesystem::create_directory(folder.File(file.name)); break;
    case Holds::Pipe: EXPECT_EQ(::mkfifo(folder.File(file.name).c_str(), 0600), 0); break;
  }
  return folder.File(file.name);
}

// Dropped files are offered and opened by extension and by content. The first usable file in the
// list opens, and a changed document asks first.
TEST(EditSurfaceDrop, FilesAskTheSavePromptFirst) {
  const struct {
    std::vector<DroppedFile> files;
    bool changed;
    core::DialogAnswer answer;
    bool offered;  // the drag is taken over the view
    bool opens;
    const char* opened;  // file name that becomes the image or the map
  } cases[] = {
      {{{"b.JPG", Holds::Picture}, {"c.htm", Holds::Map}}, false, core::kAnswerYes, true, true, "b.JPG"},
      {{{"a.HTM", Holds::Map}}, false, core::kAnswerYes, true, true, "a.HTM"},
      // By the extension, as the Open filter and the command line take a name.
      {{{"a.html", Holds::Map}}, false, core::kAnswerYes, true, true, "a.html"},
      {{{"long.htm", Holds::LongMap}}, false, core::kAnswerYes, true, true, "long.htm"},
      {{{"notes.h", Holds::Text}}, false, core::kAnswerYes, false, false, ""},
      {{{"plan.png", Holds::Picture}}, false, core::kAnswerYes, true, true, "plan.png"},
      {{{"notes.h", Holds::Text}, {"PLAN.JPEG", Holds::Picture}},
       false,
       core::kAnswerYes,
       true,
       true,
       "PLAN.JPEG"},
      {{{"x.txt", Holds::Text}, {"a.htm", Holds::Map}}, false, core::kAnswerYes, true, true, "a.htm"},
      // A name that promises what the file does not hold opens nothing.
      {{{"fake.gif", Holds::Text}}, false, core::kAnswerYes, false, false, ""},
      {{{"page.htm", Holds::Page}}, false, core::kAnswerYes, false, false, ""},
      {{{"shot.htm", Holds::Picture}}, false, core::kAnswerYes, false, false, ""},
      {{{"photo.jpg", Holds::UnreadPicture}}, false, core::kAnswerYes, false, false, ""},
      {{{"folder.gif", Holds::Folder}}, false, core::kAnswerYes, false, false, ""},
      {{{"pipe.htm", Holds::Pipe}}, false, core::kAnswerYes, false, false, ""},
      {{{"fake.gif", Holds::Text}, {"plan.png", Holds::Picture}},
       false,
       core::kAnswerYes,
       true,
       true,
       "plan.png"},
      {{{"b.gif", Holds::Picture}}, true, core::kAnswerCancel, true, false, ""},
      {{{"b.gif", Holds::Picture}}, true, core::kAnswerNo, true, true, "b.gif"},
  };
  // Each case traces a contour first. A drop that opens nothing must leave those four points and
  // the image in place.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.back().name);
    Rig rig;
    rig.Trace(3, 3);
    rig.w->Host().SetChanged(c.changed);
    // Only a changed document asks, and its one answer is queued.
    if (c.changed) rig.services.messageBoxes.answers.push_back(c.answer);
    std::vector<std::string> files;
    for (const DroppedFile& f : c.files) files.push_back(WriteDropped(rig.folder.folder, f));
    const std::string imageBefore = rig.w->Host().State().ImagePath;
    EXPECT_EQ(rig.Surface().ucScopel_OLEDragOver(files), c.offered);
    EXPECT_EQ(rig.Surface().ucScopel_OLEDragDrop(files), c.opens);
    const document::DocumentState& state = rig.w->Host().State();
    // Exactly one question when changed, none otherwise. Cancel keeps the drop offered but opens
    // nothing; No opens without saving.
    EXPECT_EQ(rig.services.messageBoxes.shown.size(), c.changed ? 1u : 0u);
    if (c.opens) {
      const std::string opened = rig.folder.folder.File(c.opened);
      EXPECT_TRUE(state.ImagePath == opened || state.MapPath == opened) << c.opened;
      // An opened file goes to the front of the recent files.
      EXPECT_EQ(rig.Model().RecentFiles().front(), opened);
    } else {
      EXPECT_EQ(state.ImagePath, imageBefore);
      EXPECT_EQ(engine::UpperBound(rig.Points()), 4);
    }
  }
}

// Cancels every dialog that opens while it lives and counts them (the window's own
// message boxes are the fake services', so any modal dialog is a file dialog).
class DialogWatch {
 public:
  // Polling starts at construction. The counter and the flag are shared with the pending timer
  // callbacks, so they outlive the watch.
  DialogWatch() { Look(opened_, done_); }
  // Stops the chain: the next tick sees done and schedules no more.
  ~DialogWatch() { *done_ = true; }
  int Opened() const { return *opened_; }

 private:
  // Looks every 20 ms. A modal dialog's exec runs its own event loop, so these timers still fire
  // while it is open.
  static void Look(std::shared_ptr<int> opened, std::shared_ptr<bool> done) {
    QTimer::singleShot(20, [opened, done] {
      if (*done) return;
      // Re-arms before handling the dialog, so polling continues whatever the reject does.
      Look(opened, done);
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++*opened;
        dialog->reject();
      }
    });
  }
  std::shared_ptr<int> opened_ = std::make_shared<int>(0);
  std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
};

// Save As onto a pipe is refused; the next question's Yes then saves nothing, and the
// command that asked does not go on: the work stays.
TEST(FailedSaveInThePrompt, KeepsTheWorkWhateverAsked) {
  // Each caller reaches the save prompt in a different way; after the failed save, none of them
  // may carry on.
  struct Caller {
    const char* what;
    std::function<void(Rig&, const std::string& other)> run;
  };
  const Caller callers[] = {
      {"open", [](Rig& rig, const std::string&) { rig.w->RunCommand("mFileOpen"); }},
      {"exit", [](Rig& rig, const std::string&) { EXPECT_FALSE(rig.w->close()); }},
      {"drop", [](Rig& rig, const std::string& other) { rig.Surface().ucScopel_OLEDragDrop({other}); }},
      {"batch", [](Rig& rig, const std::string&) { rig.w->RunCommand("mFileBatch"); }},
      {"recent file", [](Rig& rig, const std::string&) { rig.w->RunCommand("mFileList", 0); }},
  };
  for (const Caller& caller : callers) {
    SCOPED_TRACE(caller.what);
    Rig rig;
    // other.bmp is the drop target and the first recent file, so a command that carried on would
    // open it.
    const std::string other = WriteArt(rig.folder.folder, "other.bmp", kTwoSquares);
    const std::string pipe = rig.folder.folder.File("pipe.htm");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    rig.Trace(3, 3);
    rig.Model().PutRecentFileFirst(other);
    // The map path is a pipe, so every save attempt is refused.
    rig.w->Host().Model().LetMapPath(pipe);
    ASSERT_TRUE(rig.w->RunCommand("mFileSave"));  // refused: the pipe is no regular file
    ASSERT_EQ(rig.services.messageBoxes.shown.size(), 1u);
    EXPECT_TRUE(
        rig.services.messageBoxes.shown[0].text.contains(QStringLiteral("is not a regular file")))
        << rig.services.messageBoxes.shown[0].text.toStdString();
    ASSERT_TRUE(rig.Model().IsChanged());
    const ContourPoints before = rig.Points();

    // Yes to "Save changes?", which triggers the failing save.
    rig.services.messageBoxes.answers = {core::kAnswerYes};
    DialogWatch dialogs;
    caller.run(rig, other);
    // The question, then the save's error, and nothing after.
    ASSERT_EQ(rig.services.messageBoxes.shown.size(), 3u);
    EXPECT_TRUE(rig.services.messageBoxes.shown[1].text.contains(QStringLiteral("Save changes?")));
    EXPECT_TRUE(
        rig.services.messageBoxes.shown[2].text.contains(QStringLiteral("is not a regular file")));
    EXPECT_EQ(dialogs.Opened(), 0);
    EXPECT_TRUE(rig.w->isVisible());
    EXPECT_FALSE(rig.w->Unloaded());
    EXPECT_TRUE(rig.Model().IsChanged());
    EXPECT_EQ(rig.Points(), before);
    EXPECT_EQ(rig.w->Host().State().ImagePath, rig.image);
    EXPECT_EQ(rig.Model().RecentFiles().front(), other);
  }
}

// Answers the save dialog with the file, and its question whether to replace it with
// Yes, until done is set.
void AnswerSaveDialog(const std::string& file, const std::shared_ptr<bool>& done,
                      const std::shared_ptr<int>& answered = std::make_shared<int>(0)) {
  // Polls every 30 ms until done. answered is shared across the whole chain; each top-level call
  // without it gets a fresh counter.
  QTimer::singleShot(30, [file, done, answered] {
    if (*done) return;
    AnswerSaveDialog(file, done, answered);
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // The replace question is answered Yes.
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      // A dialog still open after its answer refused the file: the user gives up.
      if (++*answered > 1) {
        dialog->reject();
        return;
      }
      dialog->selectFile(QString::fromStdString(file));
      // Also fills the dialog's name field, found by object name, so the accept reads the file
      // whichever way the dialog takes its name.
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(file));
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
}

// Save and Save As onto a picture, whatever its name: refused, the picture untouched.
TEST(SaveOverAPicture, IsRefusedWithTheFilesName) {
  // The target is the image itself or a picture file written beside it. A picture is refused as a
  // map whatever its name says.
  struct Case {
    const char* what;
    const char* name;  // "" for the image itself
    const char* format;
    bool saveAs;
  };
  // "plan.htm" holds a JPEG, so the refusal must come from the content, not the extension.
  const Case cases[] = {
      {"the image itself", "", "", false},
      {"a PNG", "plan.png", "PNG", false},
      {"a JPEG named as a map", "plan.htm", "JPEG", false},
      {"a PNG chosen in Save As", "chosen.png", "PNG", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    std::string target = rig.image;
    if (*c.name != '\0') {
      target = rig.folder.folder.File(c.name);
      // A 6x4 picture in the given format is written as the target.
      ASSERT_TRUE(QImage(6, 4, QImage::Format_RGB32).save(QString::fromStdString(target), c.format));
    }
    // The target's bytes before the save, compared after the refusal to show it untouched.
    const std::string before = ReadAll(target);
    rig.Trace(3, 3);
    if (c.saveAs) {
      auto done = std::make_shared<bool>(false);
      AnswerSaveDialog(target, done);
      rig.w->RunCommand("mFileSaveAs");
      *done = true;
    } else {
      // Plain Save writes to the map path, which is set to the picture.
      rig.w->Host().Model().LetMapPath(target);
      rig.w->RunCommand("mFileSave");
    }
    const auto& shown = rig.services.messageBoxes.shown;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text.toStdString(),
              "The map was not saved: \"" + target + "\" holds a picture, which a map never replaces.");
    EXPECT_EQ(ReadAll(target), before);
    // The refusal leaves the document changed, so the work is not marked saved.
    EXPECT_TRUE(rig.Model().IsChanged());
    // A refused Save As target does not become the map's path.
    if (c.saveAs) {
      EXPECT_NE(rig.w->Host().State().MapPath, target);
    }
  }
}

// A map path that is there but cannot be read is told as the trace tool tells it.
TEST(UnreadableMap, OpeningOneSaysWhy) {
  struct Case {
    const char* what;
    std::function<std::string(AppFolder&)> make;
    QString says;
  };
  // A pipe, a file with no permissions, and a folder. Each gives its own reason in the same
  // message form.
  const Case cases[] = {
      {"a pipe",
       [](AppFolder& f) {
         const std::string path = f.folder.File("pipe.htm");
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       QStringLiteral("it is not a regular file")},
      {"a file that may not be read",
       [](AppFolder& f) {
         const std::string path = f.folder.Write("locked.htm", "<img src='art.bmp' usemap='#a'>");
         // Mode 0 removes every permission, so reading fails with EACCES.
         EXPECT_EQ(::chmod(path.c_str(), 0), 0);
         return path;
       },
       QString::fromLocal8Bit(std::strerror(EACCES))},
      {"a folder",
       [](AppFolder& f) {
         const std::string path = f.folder.File("folder.htm");
         std::filesystem::create_directory(path);
         return path;
       },
       QStringLiteral("it is a folder, not a file")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Root reads the file despite mode 0, so this case is skipped under euid 0.
    if (std::string_view(c.what) == "a file that may not be read" && ::geteuid() == 0)
      continue;  // root reads it
    Rig rig;
    const std::string map = c.make(rig.folder);
    // Opened as a recent file or a typed name opens it (a drop is refused over the view).
    rig.Model().LetMapPath(map);
    // Opening reports the reason once, not as a map without areas, and the map path stays set.
    rig.w->Host().Doc().RememberAndOpen(map);
    ASSERT_EQ(rig.services.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(
        rig.services.messageBoxes.shown[0].text,
        QStringLiteral("Cannot read the map \"%1\": %2.").arg(QString::fromStdString(map), c.says));
    EXPECT_FALSE(rig.services.messageBoxes.shown[0].text.contains(QStringLiteral("holds no image map")));
    EXPECT_EQ(rig.w->Host().State().MapPath, map);
  }
}

// The menu check and the toolbar button stay in step whichever one is clicked, over two full
// rounds for each toggle.
TEST(EditSurfaceView, MenuChecksAndButtonsAgree) {
  const struct {
    const char* item;
    const char* key;
  } toggles[] = {{"mViewGrid", "Grid"},
                 {"mViewPoints", "Points"},
                 {"mSettingsConnected", "Connect"},
                 {"mSettingsCentroid", "Centroid"}};
  Rig rig;
  rig.Trace(3, 3);
  for (const auto& t : toggles) {
    widgets::MenuEntry* item = rig.w->Menus()->Item(QString::fromLatin1(t.item));
    widgets::ToolBarButton* button = rig.w->ToolBars()[0]->Button(QString::fromLatin1(t.key));
    ASSERT_NE(button, nullptr) << t.key;
    for (int round = 0; round < 2; ++round) {
      const bool before = item->Checked();
      EXPECT_EQ(button->Value(), before) << t.item;
      ASSERT_TRUE(rig.w->RunCommand(t.item));  // a menu click
      EXPECT_EQ(item->Checked(), !before) << t.item;
      EXPECT_EQ(button->Value(), !before) << t.item;
      emit rig.w->ToolBars()[0]->ButtonClick(button);  // a button click
      EXPECT_EQ(item->Checked(), before) << t.item;
      EXPECT_EQ(button->Value(), before) << t.item;
    }
  }
  // Switching Connected off makes the batch write a map per image.
  rig.w->Host().Model().LetSeparateFiles(false);
  if (!rig.w->Settings().connected) rig.w->RunCommand("mSettingsConnected");
  // Switching Connected off sets separate files; switching it on again leaves that setting on.
  rig.w->RunCommand("mSettingsConnected");
  EXPECT_TRUE(rig.w->Host().State().SeparateFiles);
  rig.w->RunCommand("mSettingsConnected");
  EXPECT_TRUE(rig.w->Host().State().SeparateFiles);
}

// The background colour is picked through a dropper dialog. While it is open, clicks on the
// picture pick colours and the tree and cool bar are disabled.
TEST(EditSurfaceView, BackgroundColourCancelAndConfirm) {
  Rig rig;
  rig.Trace(3, 3);
  ASSERT_TRUE(rig.w->Host().IsChanged());
  const std::int32_t before = rig.w->Zoom().BackColor();
  // Cancel: nothing changes, the dropper ends.
  QTimer::singleShot(0, [&] {
    ASSERT_NE(rig.Surface().Dropper(), nullptr);
    EXPECT_EQ(rig.Surface().Mode(), ClickMode::Dropper);
    EXPECT_FALSE(rig.w->Tree()->isEnabled());
    EXPECT_FALSE(rig.w->CoolBar()->isEnabled());
    // Pixel (3,3) in the left square is black, and the press sets the dialog's colour to it.
    rig.Press(3, 3);  // black
    EXPECT_EQ(rig.Surface().Dropper()->currentColor(), QColor(Qt::black));
    rig.Surface().Dropper()->reject();
  });
  ASSERT_TRUE(rig.w->RunCommand("mViewColor", 0));
  EXPECT_EQ(rig.w->Zoom().BackColor(), before);
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::None);
  EXPECT_TRUE(rig.w->Tree()->isEnabled());
  EXPECT_TRUE(rig.w->CoolBar()->isEnabled());
  // Confirmed: the new colour, the contours and the changed mark stay.
  QTimer::singleShot(0, [&] {
    rig.Press(0, 0);
    rig.Surface().Dropper()->setCurrentColor(QColor(0, 0, 255));
    rig.Surface().Dropper()->accept();
  });
  ASSERT_TRUE(rig.w->RunCommand("mViewColor", 0));
  // QColor(0,0,255) is stored with blue in bits 16 to 23, so the value reads 0xFF0000.
  EXPECT_EQ(rig.w->Zoom().BackColor(), 0xFF0000);
  // The mark was already set by the trace; choosing a colour keeps it and keeps the four points.
  EXPECT_TRUE(rig.w->Host().IsChanged());
  EXPECT_EQ(engine::UpperBound(rig.Points()), 4);
}

TEST(EditSurfaceView, PainterCancelKeepsThePath) {
  Rig rig;
  rig.w->Settings().painterPath = "/usr/bin/old-painter";
  // Rejects the painter's file dialog once it is shown, so the command sees a cancel.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->inherits("QFileDialog") && top->isVisible()) static_cast<QDialog*>(top)->reject();
    }
  });
  ASSERT_TRUE(rig.w->RunCommand("mViewPainter"));
  EXPECT_EQ(rig.w->Settings().painterPath, "/usr/bin/old-painter");
}

}  // namespace
}  // namespace morvane::testing

namespace morvane::testing {
namespace {

// The day's work with real mouse events on the zoom view: trace a figure, add a
// second, title it, delete a point, save; the map read back holds all of it.
TEST(EditSurfaceEndToEnd, TraceAddTitleDeleteSave) {
  // The whole path with real mouse events on the zoom view, ending in a map read back from disk.
  Rig rig;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.w.get()));
  QWidget* viewport = rig.Viewport();
  ASSERT_NE(viewport, nullptr);

  ASSERT_TRUE(rig.w->RunCommand("mFileStart"));
  // At 1:1, widget point (3,3) is pixel (3,3), inside the left square.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(3, 3));
  ASSERT_EQ(rig.Points(), Doc({kLeft}));
  ASSERT_TRUE(rig.w->RunCommand("mFileAdd"));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(11, 3));
  ASSERT_EQ(rig.Points(), Doc({kLeft, kRight}));

  QLineEdit* title = rig.w->Titles()->Box();
  ASSERT_EQ(rig.w->Titles()->List()->currentIndex(), 1);
  title->setFocus();
  QTest::keyClicks(title, QStringLiteral("Right"));
  QTest::keyClick(title, Qt::Key_Return);

  // A click near (13,2) in mode 0 selects its node; Delete in the tree removes it.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(12, 1));
  ASSERT_EQ(rig.Tree().SelectedNode(), app::NodeOfElement(9));
  QTest::keyClick(&rig.Tree(), Qt::Key_Delete);

  ASSERT_TRUE(rig.w->RunCommand("mFileSave"));
  EXPECT_FALSE(rig.w->Host().IsChanged());
  // With no map path chosen, Save writes to the image's default map path.
  const document::MapContent map = document::ReadMapText(ReadAll(document::DefaultMapPath(rig.image)));
  ASSERT_EQ(map.polygons.size(), 2u);
  EXPECT_EQ(map.polygons[0].points, kLeft);
  // The deleted corner {13,2} is gone from the second polygon.
  EXPECT_EQ(map.polygons[1].points, (Points{{10, 2}, {10, 5}, {13, 5}}));
  EXPECT_EQ(map.polygons[0].alt, "");
  EXPECT_EQ(map.polygons[1].alt, "Right");
}

}  // namespace
}  // namespace morvane::testing

namespace morvane::testing {
namespace {

// Elapsed milliseconds since the given time, as a double.
double Ms(const std::chrono::steady_clock::time_point& since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The speed of the editing surface on a large document, measured when MORVANE_SPEED
// is set (a release build tells the truth).
TEST(EditSurfaceSpeed, BenchImage) {
  // Runs only when MORVANE_SPEED is set.
  if (qEnvironmentVariableIsEmpty("MORVANE_SPEED")) GTEST_SKIP() << "MORVANE_SPEED not set";
  FakeServices services;
  AppFolder folder;
  const std::string path = folder.folder.File("bench.bmp");
  // The engine bench's picture: about 10 000 discs and rings.
  ASSERT_TRUE(gui::FromRgbImage(DiscsAndRings(4096)).save(QString::fromStdString(path), "BMP"));
  auto w = folder.Start({path});
  w->resize(1000, 700);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  // Connected off, so each figure is a contour of its own.
  if (w->Settings().connected) w->RunCommand("mSettingsConnected");
  ASSERT_TRUE(w->RunCommand("mFileCreate"));
  w->Picture().FlushRedraw();
  QCoreApplication::processEvents();
  const engine::ContourPoints& points = w->Host().Model().Points();
  app::ContourTree& tree = *w->Tree();
  const std::int32_t upper = engine::UpperBound(points);
  std::printf("document: %d contours, %d elements\n", w->Host().Model().Count(), upper);

  // These two empty fills leave the tree with no nodes, as FillTextsColoursAndReadBack shows, so
  // the timed fill builds from nothing.
  tree.Fill(engine::EmptyContourPoints(), "00", false);
  tree.Fill(engine::EmptyContourPoints(), "00", true);
  auto t = std::chrono::steady_clock::now();
  tree.Fill(points, w->Host().Model().NumberFormat(), true);
  tree.repaint();
  std::printf("tree fill (rebuild, painted): %.1f ms\n", Ms(t));

  // A point halfway through the document, so the click is not served by rows near the top.
  const std::int32_t node = app::NodeOfElement(upper / 2);
  t = std::chrono::steady_clock::now();
  tree.SelectNode(node);
  w->Surface().tvCoord_NodeClick(node);
  std::printf("node click to point shown: %.2f ms\n", Ms(t));

  t = std::chrono::steady_clock::now();
  ASSERT_TRUE(w->RunCommand("mEditDelete"));
  tree.repaint();
  std::printf("Delete Point (tree updated and painted, drawing queued): %.1f ms\n", Ms(t));
  // One delete removes one element.
  EXPECT_EQ(engine::UpperBound(points), upper - 1);
  t = std::chrono::steady_clock::now();
  w->Picture().FlushRedraw();
  std::printf("  its queued redraw: %.1f ms\n", Ms(t));

  // Each redraw is timed with vertex marks off and on. mViewPoints toggles only when the setting
  // differs.
  for (bool marks : {false, true}) {
    if (w->Settings().showPoints != marks) w->RunCommand("mViewPoints");
    t = std::chrono::steady_clock::now();
    w->Picture().RedrawContours();
    w->Picture().FlushRedraw();
    std::printf("RedrawContours over the drawn picture, vertex marks %s: %.1f ms\n",
                marks ? "on" : "off", Ms(t));
    t = std::chrono::steady_clock::now();
    // ShowImage redraws the picture first, so the second timing includes drawing contours over a
    // clean picture.
    w->Picture().ShowImage();
    w->Picture().RedrawContours();
    w->Picture().FlushRedraw();
    std::printf("RedrawContours, clean picture first, vertex marks %s: %.1f ms\n", marks ? "on" : "off",
                Ms(t));
  }
}

}  // namespace
}  // namespace morvane::testing

namespace morvane::testing {
namespace {

// Pictures to look at, taken only when MORVANE_SCREENSHOTS names a folder (run under
// Xvfb with QT_QPA_PLATFORM=xcb): a traced image with vertex marks, the tree with a
// selected point, and the dropper open.
TEST(Screenshots, EditingSurface) {
  const QString out = ScreenshotFolder();
  // Runs only when a screenshot folder is named.
  if (out.isEmpty()) GTEST_SKIP() << "MORVANE_SCREENSHOTS not set";
  PictureWindow shots;
  app::MainWindow* w = shots.w.get();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  if (w->Settings().connected) w->RunCommand("mSettingsConnected");
  // Vertex marks are turned on if they are off.
  if (!w->Settings().showPoints) w->RunCommand("mViewPoints");
  ASSERT_TRUE(w->RunCommand("mFileCreate"));
  // Zoom index 1, the step the magnifier reaches.
  ASSERT_TRUE(w->RunCommand("mViewZoom", 1));
  w->Picture().FlushRedraw();
  QTest::qWait(300);
  EXPECT_TRUE(w->grab().save(out + QStringLiteral("/edit-marks.png")));

  app::ContourTree& tree = *w->Tree();
  tree.setFocus();
  tree.SelectNode(6);
  w->Surface().tvCoord_NodeClick(6);
  QTest::qWait(300);
  EXPECT_TRUE(w->grab().save(out + QStringLiteral("/edit-tree-selected.png")));

  // Fires inside the colour dialog's event loop. It moves the dialog beside the window and grabs
  // the whole screen, because the dialog is a separate top-level window.
  QTimer::singleShot(500, [&] {
    QColorDialog* dialog = w->Surface().Dropper();
    ASSERT_NE(dialog, nullptr);
    dialog->move(w->geometry().right() - dialog->width(), w->geometry().top() + 40);
    QTest::qWait(300);
    QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_TRUE(screen->grabWindow(0).save(out + QStringLiteral("/edit-dropper.png")));
    dialog->reject();
  });
  ASSERT_TRUE(w->RunCommand("mViewColor", 0));
}

}  // namespace
}  // namespace morvane::testing

namespace morvane::testing {
namespace {

// The magnifier zooms in one step on a press, then ends. Once zoomed in, any button returns to
// 1:1, and the zoom menu's checks follow.
TEST(EditSurfaceView, MagnifierZoomsInAndOutOnTheClickedPoint) {
  Rig rig;
  ASSERT_TRUE(rig.w->RunCommand("mViewMagnifier"));
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::Magnifier);
  rig.Press(8, 4);
  EXPECT_EQ(rig.w->Settings().zoomIndex, 1);
  EXPECT_EQ(rig.Surface().Mode(), ClickMode::None);
  EXPECT_TRUE(rig.w->Menus()->Item(QStringLiteral("mViewZoom"), 1)->Checked());
  // Zoomed in, any button zooms back to 1:1.
  ASSERT_TRUE(rig.w->RunCommand("mViewMagnifier"));
  rig.Press(8, 4, automation::kRightButton);
  EXPECT_EQ(rig.w->Settings().zoomIndex, 0);
  EXPECT_TRUE(rig.w->Menus()->Item(QStringLiteral("mViewZoom"), 0)->Checked());
}

// Changing the digits marks the document changed only once it has points. Headings already written
// keep their digits, while new ones use the new count.
TEST(EditSurfaceView, DigitsMarkADocumentWithPointsChanged) {
  Rig rig;
  rig.w->Host().LetDigitsValue(3);
  // With no contours, nothing changes, so the document stays unchanged.
  EXPECT_FALSE(rig.w->Host().IsChanged());  // nothing to save yet
  rig.Trace(3, 3);
  rig.w->Host().SetChanged(false);
  rig.w->Host().LetDigitsValue(2);
  EXPECT_TRUE(rig.w->Host().IsChanged());
  rig.Add(11, 3);
  // "#000" was written with three digits and stays. The contour added after the change to 2 gets
  // "#01".
  EXPECT_EQ(rig.Model().TitleEntries(), (std::vector<std::string>{"#000", "#01"}));  // shown texts stay
}

}  // namespace
}  // namespace morvane::testing
