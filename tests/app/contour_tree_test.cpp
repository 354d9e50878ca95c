// The contour tree over a long point array: every node can be reached, selected and
// read, however far down it lies, and in-place updates reach nodes the view has not
// come to yet.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <functional>
#include <string>

#include "app/contour_tree.h"
#include "app/edit_commands.h"
#include "engine/contour_points.h"

namespace morvane::testing {
namespace {

using engine::ContourPoint;
using engine::ContourPoints;

// contours of `each` points, numbered from 0, separators between them.
ContourPoints LongArray(int contours, int each) {
  ContourPoints points = engine::EmptyContourPoints();
  for (int c = 0; c < contours; ++c) {
    if (c > 0) points.push_back(engine::Separator(c));
    for (int i = 0; i < each; ++i) points.push_back({c * 10 + i % 7, i});
  }
  return points;
}

QString Expected(const ContourPoints& points, std::int32_t node) {
  return QString::fromStdString(app::ElementText(points[static_cast<std::size_t>(app::ElementOfNode(node))], "00"));
}

struct TreeRig {
  app::ContourTree tree;
  TreeRig() {
    tree.resize(200, 300);
    tree.show();
  }
  void Key(Qt::Key key) { QTest::keyClick(&tree, key); }
};

TEST(ContourTree, EveryNodeOfALongArrayIsThere) {
  TreeRig rig;
  const ContourPoints points = LongArray(50, 99);  // 4999 elements
  rig.tree.Fill(points, "00", true);
  const std::int32_t last = engine::UpperBound(points) + 2;
  ASSERT_EQ(rig.tree.NodeCount(), last);
  EXPECT_EQ(rig.tree.SelectedNode(), 3);
  for (std::int32_t node : {3, 101, 1002, 2500, 4001, last}) {
    SCOPED_TRACE(node);
    EXPECT_EQ(rig.tree.NodeText(node), Expected(points, node));
    const bool heading = engine::IsSeparator(points[static_cast<std::size_t>(app::ElementOfNode(node))]);
    EXPECT_EQ(rig.tree.NodeColor(node), heading ? QColor::fromRgb(app::kHeadingColor) : QColor(Qt::black));
  }
  EXPECT_EQ(rig.tree.ReadPoints(), points);

  // Selected from outside (a click on the image, a title), a node far down is shown.
  rig.tree.SelectNode(last - 1);
  EXPECT_EQ(rig.tree.SelectedNode(), last - 1);
  const QRect r = rig.tree.visualRect(rig.tree.currentIndex());
  EXPECT_TRUE(rig.tree.viewport()->rect().contains(r.center()));
}

TEST(ContourTree, KeysAndTheScrollBarReachTheLastNode) {
  const ContourPoints points = LongArray(30, 99);  // 2999 elements
  const std::int32_t last = engine::UpperBound(points) + 2;
  struct Row {
    const char* what;
    std::function<void(TreeRig&)> go;
    std::int32_t selected;
  };
  const Row rows[] = {
      {"End", [](TreeRig& r) { r.Key(Qt::Key_End); }, last},
      {"Up at the top wraps round",
       [](TreeRig& r) {
         for (int i = 0; i < 3; ++i) r.Key(Qt::Key_Up);
       },
       last},
      {"Down, one node at a time",
       [](TreeRig& r) {
         for (int i = 0; i < 1500; ++i) r.Key(Qt::Key_Down);
       },
       1503},
      {"Page Down to the end",
       [](TreeRig& r) {
         for (int i = 0; i < 1000 && r.tree.SelectedNode() != r.tree.NodeCount(); ++i) r.Key(Qt::Key_PageDown);
       },
       last},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TreeRig rig;
    rig.tree.Fill(points, "00", true);
    rig.tree.setFocus();
    row.go(rig);
    EXPECT_EQ(rig.tree.SelectedNode(), row.selected);
  }

  // Dragged to its end again and again, the scroll bar comes to the last node.
  TreeRig rig;
  rig.tree.Fill(points, "00", true);
  QScrollBar* bar = rig.tree.verticalScrollBar();
  const auto lastShown = [&] {
    const QModelIndex index = rig.tree.Model().IndexOfNode(last);
    return index.isValid() && rig.tree.viewport()->rect().contains(rig.tree.visualRect(index));
  };
  for (int i = 0; i < 100 && !lastShown(); ++i) {
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(lastShown());
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(ContourTree, UpdatesInPlaceReachEveryNode) {
  const ContourPoints before = LongArray(40, 99);  // 3999 elements
  struct Row {
    const char* what;
    std::function<void(ContourPoints&)> edit;
  };
  const Row rows[] = {
      {"a point near the top moved", [](ContourPoints& p) { p[10] = {500, 500}; }},
      {"a point far down moved", [](ContourPoints& p) { p[3500] = {600, 600}; }},
      {"a point near the top deleted", [](ContourPoints& p) { p.erase(p.begin() + 20); }},
      {"a point far down deleted", [](ContourPoints& p) { p.erase(p.begin() + 3000); }},
      {"a point near the top inserted", [](ContourPoints& p) { p.insert(p.begin() + 30, ContourPoint{1, 2}); }},
      {"a point far down inserted", [](ContourPoints& p) { p.insert(p.begin() + 2500, ContourPoint{3, 4}); }},
      {"the last contour cut off", [](ContourPoints& p) { p.resize(p.size() - 99); }},
      {"points added at the end", [](ContourPoints& p) { p.insert(p.end(), 50, ContourPoint{7, 8}); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TreeRig rig;
    rig.tree.Fill(before, "00", true);
    ContourPoints after = before;
    row.edit(after);
    rig.tree.Fill(after, "00", true);
    const std::int32_t last = engine::UpperBound(after) + 2;
    ASSERT_EQ(rig.tree.NodeCount(), last);
    EXPECT_EQ(rig.tree.ReadPoints(), after);
    for (std::int32_t node = 3; node <= last; node += 97) EXPECT_EQ(rig.tree.NodeText(node), Expected(after, node));
    EXPECT_EQ(rig.tree.NodeText(last), Expected(after, last));
    rig.tree.setFocus();
    rig.Key(Qt::Key_End);
    EXPECT_EQ(rig.tree.SelectedNode(), last);
    EXPECT_EQ(rig.tree.Model().data(rig.tree.currentIndex(), Qt::DisplayRole).toString(), Expected(after, last));
  }
}

// The rows the view knows: those it was shown.
std::int32_t RowsKnown(app::ContourTree& tree) {
  return tree.Model().rowCount(tree.Model().IndexOfNode(app::kRootNode));
}

TEST(ContourTree, TheViewIsShownRowsOnlyAsItGoesDown) {
  // Left alone, the view learns of no more rows than the first stretch, however often it
  // is laid out; at the end of those it knows, the scroll bar brings the next stretch.
  TreeRig rig;
  const ContourPoints points = LongArray(100, 999);  // 99999 elements
  rig.tree.Fill(points, "00", true);
  const std::int32_t first = RowsKnown(rig.tree);
  ASSERT_LT(first, 5000);
  for (int i = 0; i < 20; ++i) {
    rig.tree.resize(200, 300 + i % 2);
    QTest::qWait(5);
  }
  EXPECT_EQ(RowsKnown(rig.tree), first);
  QScrollBar* bar = rig.tree.verticalScrollBar();
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  EXPECT_GT(RowsKnown(rig.tree), first);
  EXPECT_LT(RowsKnown(rig.tree), rig.tree.NodeCount() - 1);
}

TEST(ContourTree, RowsYetToBeShownTakeUpAChangeOfTheCount) {
  // An update in place while the view knows only some of the rows: the rows it knows
  // stay as many (fewer only where the array now ends before them) and show the elements
  // that moved into them, and every node is still reached.
  const ContourPoints before = LongArray(40, 99);  // 3999 elements
  constexpr std::int32_t kEveryRow = -1;
  struct Row {
    const char* what;
    std::int32_t revealed;  // the node the view was shown down to (0: the first stretch)
    std::function<void(ContourPoints&)> edit;
  };
  const Row rows[] = {
      {"a point near the top deleted", 0, [](ContourPoints& p) { p.erase(p.begin() + 20); }},
      {"a point deleted among the rows shown", 2500,
       [](ContourPoints& p) { p.erase(p.begin() + 2000); }},
      {"a point deleted below them", 0, [](ContourPoints& p) { p.erase(p.begin() + 3000); }},
      {"points inserted near the top", 2500,
       [](ContourPoints& p) {
         p.insert(p.begin() + 30, 5, ContourPoint{1, 2});
       }},
      {"a point moved among the rows shown", 2500,
       [](ContourPoints& p) {
         p[2400] = {600, 600};
       }},
      // 98 elements fewer: in place, not rebuilt.
      {"the end cut off into the rows shown", 2950, [](ContourPoints& p) { p.resize(p.size() - 98); }},
      {"points added at the end", 2500,
       [](ContourPoints& p) {
         p.insert(p.end(), 50, ContourPoint{7, 8});
       }},
      // Where the blocks the arrays are compared in meet, from the start and from the end.
      {"a point deleted at a block's edge", 2500, [](ContourPoints& p) { p.erase(p.begin() + 1025); }},
      {"a point moved at a block's edge from the end", 2500,
       [](ContourPoints& p) {
         p[p.size() - 1025] = {600, 600};
       }},
      // Every row shown: the view hears of the rows that came or went.
      {"a point deleted, every row shown", kEveryRow,
       [](ContourPoints& p) { p.erase(p.begin() + 1025); }},
      {"points inserted, every row shown", kEveryRow,
       [](ContourPoints& p) {
         p.insert(p.begin() + 2048, 3, ContourPoint{1, 2});
       }},
      {"the end cut off, every row shown", kEveryRow, [](ContourPoints& p) { p.resize(p.size() - 98); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TreeRig rig;
    rig.tree.Fill(before, "00", true);
    const bool every = row.revealed == kEveryRow;
    if (row.revealed != 0) rig.tree.SelectNode(every ? rig.tree.NodeCount() : row.revealed);
    QCoreApplication::processEvents();
    const std::int32_t known = RowsKnown(rig.tree);
    ASSERT_EQ(known == engine::UpperBound(before) + 1, every);
    ContourPoints after = before;
    row.edit(after);
    rig.tree.Fill(after, "00", true);
    QCoreApplication::processEvents();
    const std::int32_t last = engine::UpperBound(after) + 2;
    ASSERT_EQ(rig.tree.NodeCount(), last);
    EXPECT_EQ(RowsKnown(rig.tree), every ? last - 1 : std::min(known, last - 1));
    EXPECT_EQ(rig.tree.SelectedNode(), 3);
    // It looks as a tree given the edited array afresh looks, gone down as far and filled
    // again: at the top and where the view had gone down to.
    TreeRig fresh;
    fresh.tree.Fill(after, "00", true);
    if (row.revealed != 0) fresh.tree.SelectNode(every ? fresh.tree.NodeCount() : row.revealed);
    fresh.tree.Fill(after, "00", true);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.tree.viewport()->grab().toImage(), fresh.tree.viewport()->grab().toImage());
    for (TreeRig* r : {&rig, &fresh}) r->tree.SelectNode(std::max(row.revealed, 500));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.tree.viewport()->grab().toImage(), fresh.tree.viewport()->grab().toImage());
    for (TreeRig* r : {&rig, &fresh}) r->tree.SelectNode(3);
    // What the view shows at each row it knows is the element of that node now.
    const QAbstractItemModel* model = rig.tree.model();
    const QModelIndex root = model->index(0, 0);
    for (std::int32_t r = 1; r < RowsKnown(rig.tree); r += 7) {
      const QModelIndex index = model->index(r, 0, root);
      ASSERT_TRUE(index.isValid()) << r;
      EXPECT_EQ(model->data(index, Qt::DisplayRole).toString(), Expected(after, r + 2)) << r;
    }
    rig.tree.SelectNode(last - 1);
    EXPECT_EQ(rig.tree.SelectedNode(), last - 1);
    EXPECT_EQ(model->data(rig.tree.currentIndex(), Qt::DisplayRole).toString(),
              Expected(after, last - 1));
    rig.tree.setFocus();
    rig.Key(Qt::Key_End);
    EXPECT_EQ(rig.tree.SelectedNode(), last);
    EXPECT_EQ(model->data(rig.tree.currentIndex(), Qt::DisplayRole).toString(), Expected(after, last));
  }
}

TEST(ContourTree, ReadsTheDocumentsArrayAndFollowsItsChangesInPlace) {
  // The window's tree reads the document's own array, which a change replaces where it
  // is; the elements before the change come along. The rows must be those of a tree
  // given the two arrays apart.
  const ContourPoints start = LongArray(100, 999);  // 99999 elements
  struct Row {
    const char* what;
    std::function<void(ContourPoints&)> edit;
  };
  const Row rows[] = {
      {"a point near the top moved", [](ContourPoints& p) { p[10] = {500, 500}; }},
      {"a point near the top deleted", [](ContourPoints& p) { p.erase(p.begin() + 20); }},
      {"a point far down deleted", [](ContourPoints& p) { p.erase(p.begin() + 3000); }},
      {"a point near the top inserted",
       [](ContourPoints& p) { p.insert(p.begin() + 30, ContourPoint{1, 2}); }},
      {"the last contour cut off", [](ContourPoints& p) { p.resize(p.size() - 99); }},
      {"all but the first contour gone", [](ContourPoints& p) { p.resize(100); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ContourPoints document = start;
    ContourPoints edited = start;
    row.edit(edited);
    TreeRig apart;
    TreeRig inPlace;
    apart.tree.Fill(start, "00", true);
    inPlace.tree.Fill(document, "00", true);
    // The user has walked some way down: the view knows more rows than at first.
    for (TreeRig* rig : {&apart, &inPlace}) rig->tree.Model().RevealNode(2500);
    apart.tree.Fill(edited, "00", true);
    ContourPoints before = document;
    document = edited;
    inPlace.tree.Fill(document, "00", true, &before);
    before.clear();

    EXPECT_EQ(&inPlace.tree.ReadPoints(), &document);
    ASSERT_EQ(inPlace.tree.NodeCount(), apart.tree.NodeCount());
    const auto rowsKnown = [](TreeRig& rig) {
      return rig.tree.Model().rowCount(rig.tree.Model().IndexOfNode(app::kRootNode));
    };
    EXPECT_EQ(rowsKnown(inPlace), rowsKnown(apart));
    for (std::int32_t node = 3; node <= inPlace.tree.NodeCount(); node += 37)
      EXPECT_EQ(inPlace.tree.NodeText(node), Expected(edited, node)) << node;
    EXPECT_EQ(inPlace.tree.SelectedNode(), 3);
  }
}

}  // namespace
}  // namespace morvane::testing
