/*
 * Tests how a window's placement and a band bar's layout are written to an INI-style settings file
 * and read back. Placement is stored in pixels under a section named after the form plus "_State",
 * while FormPlacement holds twips, 15 per pixel in these tests. RestoreFormPlacement fills the
 * struct and applies the stored window state, and MoveToPlacement then sets the position and size.
 * A band bar is stored under its own name, or a section given by the caller, with keys numbered by
 * band position from 1. Damaged sections are fed in to check that each control ends in exactly one
 * band under its own key.
 */
#include "common/widgets/window_layout.h"

#include "common/settings_store.h"
#include "platform/widgets/band_bar.h"
#include "platform/widgets/keyed_tool_bar.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <utility>
#include <vector>

namespace morvane::common {
namespace {

using morvane::testing::ReadAll;
using morvane::testing::TempFolder;

// Reads one key with "<absent>" as the default, so a missing key can be told apart from an empty
// value.
std::string Stored(const std::string& file, const std::string& section, const std::string& key) {
  return ReadIniString(file, section, key, "<absent>");
}

// Each key of the section holds the value given.
void ExpectStored(const std::string& file, const std::string& section,
                  const std::vector<std::pair<std::string, std::string>>& keys) {
  for (const auto& [key, value] : keys) EXPECT_EQ(Stored(file, section, key), value) << key;
}

TEST(FormPlacementTest, NormalWindowRoundTripsThroughTheSettingsFile) {
  TempFolder dir;
  const std::string file = dir.File("Morvane.dat");
  QWidget form;
  form.setObjectName("fwMain");
  form.move(100, 50);
  form.resize(640, 480);
  FormPlacement saved;
  // The form is in its normal state, so State is written as 0 and the rectangle is taken from the
  // form's own geometry.
  SaveFormPlacement(form, saved, file);
  ExpectStored(file, "fwMain_State",
               {{"State", "0"}, {"Left", "100"}, {"Top", "50"}, {"Width", "640"}, {"Height", "480"}});

  QWidget next;
  next.setObjectName("fwMain");
  next.resize(300, 200);
  FormPlacement restored;
  RestoreFormPlacement(next, restored, file);
  // The values come from the file, not from next's 300x200: 100 px times 15 is 1500 twips, and 640
  // px is 9600.
  EXPECT_EQ(restored.Left, 1500);
  EXPECT_EQ(restored.Top, 750);
  EXPECT_EQ(restored.Width, 9600);
  EXPECT_EQ(restored.Height, 7200);
  EXPECT_EQ(restored.State, 0);
  EXPECT_FALSE(restored.PlaceByWindowManager);
  MoveToPlacement(next, restored);
  // MoveToPlacement converts the twips back to pixels, giving the saved geometry again.
  EXPECT_EQ(next.pos(), QPoint(100, 50));
  EXPECT_EQ(next.size(), QSize(640, 480));
}

TEST(FormPlacementTest, AMaximisedWindowKeepsItsNormalRectangle) {
  TempFolder dir;
  const std::string file = dir.File("Morvane.dat");
  QWidget form;
  form.setObjectName("fwMain");
  form.setWindowState(Qt::WindowMaximized);
  // State 2 marks a maximised window. The other values are twips, which Save divides by 15 when it
  // writes the file.
  FormPlacement kept{2, 1507, -1507, 9000, 6000};  // as the resize handler kept it
  SaveFormPlacement(form, kept, file);
  // Saving a maximised window must write the kept normal rectangle and leave the struct as it was.
  EXPECT_EQ(kept.Left, 1507);  // not taken from the maximised window
  // Twips to pixels truncated toward zero: 1507 gives 100, -1507 gives -100.
  ExpectStored(file, "fwMain_State",
               {{"State", "2"}, {"Left", "100"}, {"Top", "-100"}, {"Width", "600"}});

  QWidget next;
  next.setObjectName("fwMain");
  FormPlacement restored;
  RestoreFormPlacement(next, restored, file);
  EXPECT_EQ(restored.State, 2);
  EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
  // The round trip loses the part below one pixel: 1507 twips became 100 px and comes back as
  // 1500.
  EXPECT_EQ(restored.Left, 1500);
  EXPECT_EQ(restored.Top, -1500);
  EXPECT_EQ(restored.Width, 9000);
}

TEST(FormPlacementTest, ReadingTheStoredStateLeavesTheFormsAlone) {
  TempFolder dir;
  const std::string file = dir.Write(
      "m.dat", "[fwMain_State]\r\nState=2\r\nLeft=10\r\nTop=20\r\nWidth=400\r\nHeight=300\r\n");
  QWidget form;
  form.setObjectName("fwMain");
  FormPlacement read;
  // ReadFormPlacement takes an open SettingsSession and only fills the struct, so the form's
  // window state stays normal.
  ReadFormPlacement(form, read, SettingsSession(file));
  EXPECT_EQ(read.State, 2);
  EXPECT_EQ(read.Width, 400 * 15);
  EXPECT_EQ(form.windowState(), Qt::WindowNoState);
}

TEST(FormPlacementTest, MissingOrDamagedValuesFallBackSafely) {
  TempFolder dir;
  QWidget form;
  form.setObjectName("fwMain");
  form.resize(321, 123);
  FormPlacement p;
  // With no file, Left and Top are 0, and Width and Height are the form's current size converted
  // to twips.
  RestoreFormPlacement(form, p, dir.File("none.dat"));
  EXPECT_EQ(p.Left, 0);
  EXPECT_EQ(p.Top, 0);
  EXPECT_EQ(p.Width, 321 * 15);
  EXPECT_EQ(p.Height, 123 * 15);
  EXPECT_EQ(p.State, 0);

  // A state outside 0 to 2 is ignored; a rectangle off every screen keeps its size and
  // leaves the place to the window manager.
  const std::string file = dir.Write("odd.dat",
                                     "[fwMain_State]\r\nState=7\r\nLeft=-30000\r\nTop=-30000\r\n"
                                     "Width=400\r\nHeight=300\r\n");
  // Moving the form first shows that MoveToPlacement keeps the current position when placement is
  // left to the window manager.
  form.move(20, 30);
  RestoreFormPlacement(form, p, file);
  EXPECT_EQ(p.State, 0);
  EXPECT_FALSE(form.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  EXPECT_TRUE(p.PlaceByWindowManager);
  MoveToPlacement(form, p);
  EXPECT_EQ(form.size(), QSize(400, 300));
  EXPECT_EQ(form.pos(), QPoint(20, 30));
  // An explicit section name is used as given.
  FormPlacement other;
  // The struct is fresh, and Save writes the form's current size, now 400 px wide, under the given
  // section.
  SaveFormPlacement(form, other, file, "Other");
  EXPECT_EQ(Stored(file, "Other", "Width"), "400");
}

TEST(FormPlacementTest, AStoredSizeNoScreenCanShowIsCutToTheDesktop) {
  // A damaged settings file must not make a window of millions of pixels (its
  // backing store alone would take gigabytes); a size of 0 or less keeps the form's.
  QRect desktop;
  // The union of every screen's available area bounds any restored size.
  for (const QScreen* s : QGuiApplication::screens()) desktop |= s->availableGeometry();
  // Without a screen there is nothing to cut the size to, so the test stops here.
  ASSERT_FALSE(desktop.isEmpty());
  struct Case {
    const char* width;
    const char* height;
    QSize expected;
  };
  // Each dimension past the desktop is cut to it on its own. A dimension of 0 or less keeps the
  // form's own 321 or 123.
  const std::vector<Case> cases = {
      {"99999999", "99999999", desktop.size()},
      {"40000", "300", QSize(desktop.width(), 300)},
      {"0", "-40", QSize(321, 123)},
      {"400", "300", QSize(400, 300)},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const std::string file =
        dir.Write("big.dat", std::string("[fwMain_State]\r\nLeft=0\r\nTop=0\r\nWidth=") + c.width +
                                 "\r\nHeight=" + c.height + "\r\n");
    QWidget form;
    form.setObjectName("fwMain");
    // This is the starting size that the zero-or-negative row must keep.
    form.resize(321, 123);
    FormPlacement p;
    RestoreFormPlacement(form, p, file);
    MoveToPlacement(form, p);
    EXPECT_EQ(form.size(), c.expected);
  }
}

// The main window's four bands on a form: two tool bars of one control array and two
// strips, in design order.
struct CoolForm {
  // The form is declared first, so it exists before the members built as its children. Its
  // destructor deletes those children.
  QWidget form;
  widgets::BandBar* bar = new widgets::BandBar(&form);
  widgets::KeyedToolBar* tools0 = new widgets::KeyedToolBar(&form);
  widgets::KeyedToolBar* tools1 = new widgets::KeyedToolBar(&form);
  QLabel* factors = new QLabel(&form);
  QLabel* titles = new QLabel(&form);
  CoolForm() {
    form.setObjectName("fwMain");
    bar->setObjectName("pbCoolBar");
    bar->resize(600, 10);
    tools0->setObjectName("pbToolbar");
    // The two tool bars share one object name and differ only by the Index property, so saved
    // sections tell them apart by _Name together with _Index.
    tools0->setProperty("Index", 0);
    tools1->setObjectName("pbToolbar");
    tools1->setProperty("Index", 1);
    factors->setObjectName("pbFactors");
    titles->setObjectName("pbTitles");
    // The saved _Buttons text holds one digit per button, in this order.
    for (const char* key : {"Open", "Save", "Copy"}) tools0->AddButton(key, {}, key, "");
    tools1->AddButton("Stop", {}, "Stop", "301");
    // Bands 1 to 4 are added in design order under the keys Standard, Stop, Factors and Titles,
    // with widths in twips. The last argument is the band's new-row flag, set only for the two
    // strips.
    bar->AddBand("Standard", tools0, 390, 7650, false);
    bar->AddBand("Stop", tools1, 390, 900, false);
    bar->AddBand("Factors", factors, 390, 4800, true);
    bar->AddBand("Titles", titles, 390, 1425, true);
  }
};

TEST(CoolBarLayoutTest, AReorderedBarComesBackWithItsKeysAndControls) {
  TempFolder dir;
  const std::string file = dir.File("Morvane.dat");
  {
    CoolForm before;
    // Band 1, Standard, moves to position 2, so Stop's band becomes band 1.
    before.bar->MoveBand(before.bar->BandAt(1), 2);  // the user dragged Standard after Stop
    // Band 3 is still Factors. Its 1234 twips are written as 1234/15 = 82.26666 px, rounded to
    // 82.2667.
    before.bar->BandAt(3)->SetWidth(1234);
    before.bar->BandAt(4)->SetVisible(false);
    // Hiding Save makes the Standard band's buttons text 101: Open shown, Save hidden, Copy shown.
    before.tools0->Button("Save")->SetVisible(false);
    // The bar goes out of scope at the end of this block, so the restore below works only from the
    // file.
    SaveCoolBarLayout(file, before.bar);
  }
  // Written under the bands' positions: Stop's band is first now.
  ExpectStored(file, "pbCoolBar",
               {{"1_Name", "pbToolbar"},
                {"1_Index", "1"},
                {"1_Key", "Stop"},
                {"2_Index", "0"},
                {"2_Key", "Standard"},
                {"2_Buttons", "101"},
                {"3_Width", "82.2667"},
                {"3_Name", "pbFactors"},
                {"3_Index", "-1"},
                {"3_NewRow", "1"},
                {"4_Visible", "0"}});

  CoolForm after;
  // An empty section argument reads the bar's own section, where the save wrote; true skips the
  // buttons text.
  RestoreCoolBarLayout(file, after.bar, {}, true);
  widgets::BandBar& bar = *after.bar;
  // Bands are rebuilt in the stored order by matching _Name and _Index against the bar's controls.
  EXPECT_EQ(bar.BandAt(1)->Child(), after.tools1);
  EXPECT_EQ(bar.BandAt(2)->Child(), after.tools0);
  // View > Toolbars finds a tool bar's band by key: it must be the band holding it.
  EXPECT_EQ(bar.FindBand("Standard")->Child(), after.tools0);
  EXPECT_EQ(bar.FindBand("Stop")->Child(), after.tools1);
  // 82.2667 px times 15 is 1234.0005 twips, so the width is compared with a tolerance.
  EXPECT_NEAR(bar.BandAt(3)->Width(), 1234, 0.001);
  EXPECT_FALSE(bar.BandAt(4)->Visible());
  EXPECT_TRUE(bar.BandAt(3)->NewRow());
  EXPECT_TRUE(after.tools0->Button("Save")->Visible());  // skipButtons: left alone
}

TEST(CoolBarLayoutTest, ButtonsTextsAndUnknownControls) {
  TempFolder dir;
  // Each band section holds only some keys, and any key left out leaves that part of the band as
  // designed.
  const std::string file = dir.Write("Morvane.dat",
                                     "[pbCoolBar]\r\n1_Name=pbToolbar\r\n1_Index=0\r\n1_Buttons=0\r\n"
                                     "2_Name=nothing here\r\n2_Index=0\r\n2_Visible=0\r\n"
                                     "3_Name= \r\n3_Index=-1\r\n");
  CoolForm f;
  // ButtonAt counts from 1, so this tags Copy.
  f.tools0->ButtonAt(3)->SetTag("-");
  // false applies the buttons text this time.
  RestoreCoolBarLayout(file, f.bar, {}, false);
  EXPECT_FALSE(f.tools0->ButtonAt(1)->Visible());  // "0"
  EXPECT_TRUE(f.tools0->ButtonAt(2)->Visible());   // beyond the text: shown
  EXPECT_FALSE(f.tools0->ButtonAt(3)->Visible());  // tagged "-": hidden whatever the text
  EXPECT_EQ(f.bar->BandAt(2)->Child(), f.tools1);  // no such control: left as it was
  EXPECT_FALSE(f.bar->BandAt(2)->Visible());
  EXPECT_EQ(f.bar->BandAt(3)->Child(), f.factors);  // a blank name changes nothing
  EXPECT_EQ(f.bar->BandAt(1)->Key(), "Standard");   // no key stored: the band's own
}

// A band holds one of the bar's own controls: a band section that names another control
// of the window (the tree, the zoom view, the status bar) leaves the band its control,
// and what is saved after names only the bar's controls.
TEST(CoolBarLayoutTest, ABandTakesOnlyTheBarsOwnControls) {
  struct Row {
    const char* what;
    const char* section;
    std::vector<const char*> children;  // of bands 1 to 4, by name and index ("pbToolbar1")
  };
  // These are the band children in design order, as CoolForm builds them, and they are expected
  // whenever the section holds no usable reordering.
  const std::vector<const char*> design = {"pbToolbar0", "pbToolbar1", "pbFactors", "pbTitles"};
  // Only the last two rows name the bar's own controls in a consistent way, and only those change
  // the order. A tool bar named without an index, or a strip named with one, matches nothing.
  const Row rows[] = {
      {"the work area in bands",
       "1_Name=pbMain\r\n1_Index=-1\r\n2_Name=ucScopel\r\n2_Index=-1\r\n3_Name=pbStatus\r\n"
       "3_Index=-1\r\n",
       design},
      {"the tree", "4_Name=tvCoord\r\n4_Index=-1\r\n", design},
      {"the form itself", "1_Name=fwMain\r\n1_Index=-1\r\n", design},
      {"a tool bar without its index", "3_Name=pbToolbar\r\n3_Index=-1\r\n", design},
      {"a strip with an index", "4_Name=pbTitles\r\n4_Index=0\r\n", design},
      {"the tool bars swapped",
       "1_Name=pbToolbar\r\n1_Index=1\r\n2_Name=pbToolbar\r\n2_Index=0\r\n",
       {"pbToolbar1", "pbToolbar0", "pbFactors", "pbTitles"}},
      {"the strips swapped, the zoom view named too",
       "1_Name=ucScopel\r\n1_Index=-1\r\n3_Name=pbTitles\r\n3_Index=-1\r\n4_Name=pbFactors\r\n"
       "4_Index=-1\r\n",
       {"pbToolbar0", "pbToolbar1", "pbTitles", "pbFactors"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder dir;
    const std::string file = dir.Write("Morvane.dat", std::string("[pbCoolBar]\r\n") + row.section);
    CoolForm f;
    std::vector<QWidget*> others;
    // These siblings carry the names used in the sections, so a lookup by name across the whole
    // form would find them.
    for (const char* name : {"pbMain", "ucScopel", "pbStatus", "tvCoord"}) {
      others.push_back(new QWidget(&f.form));
      others.back()->setObjectName(name);
    }
    RestoreCoolBarLayout(file, f.bar);
    // Gives the object name plus the Index property when it is set, e.g. pbToolbar1, so the two
    // tool bars can be told apart.
    const auto named = [](const QWidget* w) {
      if (w == nullptr) return std::string("none");
      const QVariant index = w->property("Index");
      return w->objectName().toStdString() + (index.isValid() ? std::to_string(index.toInt()) : "");
    };
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(named(f.bar->BandAt(i)->Child()), row.children[static_cast<std::size_t>(i) - 1]) << i;
    }
    // Restoring must not move any sibling into a band.
    for (const QWidget* other : others) EXPECT_EQ(other->parentWidget(), &f.form) << named(other);

    const std::string saved = dir.File("saved.dat");
    // Saving after a rejected section must write only the bar's own controls.
    SaveCoolBarLayout(saved, f.bar);
    for (int n = 1; n <= 4; ++n) {
      const std::string name = Stored(saved, "pbCoolBar", std::to_string(n) + "_Name");
      EXPECT_TRUE(name == "pbToolbar" || name == "pbFactors" || name == "pbTitles") << name;
    }
  }
}

// A damaged section that names a control or a key twice, or a key out of place, leaves
// each control in one band under its own key: every tool bar shows, View > Toolbars finds
// each by its key, and what is written back is a whole layout again.
TEST(CoolBarLayoutTest, ADamagedSectionLeavesEachControlOneBandAndItsKey) {
  struct Row {
    const char* what;
    const char* section;
    std::vector<const char*> children;  // of bands 1 to 4, by name and index ("pbToolbar1")
  };
  const std::vector<const char*> design = {"pbToolbar0", "pbToolbar1", "pbFactors", "pbTitles"};
  // In the first row both bands name tool bar 1, so it takes band 1 and tool bar 0, which it
  // displaced, takes band 2. In the three-band row Titles goes to band 2, the first band to name
  // it, and tool bar 1 moves from there to band 4.
  const Row rows[] = {
      {"one tool bar named twice",
       "1_Name=pbToolbar\r\n1_Index=1\r\n2_Name=pbToolbar\r\n2_Index=1\r\n",
       {"pbToolbar1", "pbToolbar0", "pbFactors", "pbTitles"}},
      {"its own band named again later",
       "1_Name=pbToolbar\r\n1_Index=0\r\n4_Name=pbToolbar\r\n4_Index=0\r\n", design},
      {"one strip in three bands",
       "2_Name=pbTitles\r\n2_Index=-1\r\n3_Name=pbTitles\r\n3_Index=-1\r\n4_Name=pbTitles\r\n"
       "4_Index=-1\r\n",
       {"pbToolbar0", "pbTitles", "pbFactors", "pbToolbar1"}},
      {"one key twice", "1_Key=Titles\r\n2_Key=Titles\r\n", design},
      {"every band the same key", "1_Key=Stop\r\n2_Key=Stop\r\n3_Key=Stop\r\n4_Key=Stop\r\n", design},
      {"a key no band has", "2_Key=Colors\r\n", design},
      {"keys swapped without their controls", "1_Key=Stop\r\n2_Key=Standard\r\n", design},
      {"a control twice under one key",
       "1_Name=pbFactors\r\n1_Index=-1\r\n1_Key=Factors\r\n2_Name=pbFactors\r\n2_Index=-1\r\n"
       "2_Key=Factors\r\n",
       {"pbFactors", "pbToolbar1", "pbToolbar0", "pbTitles"}},
  };
  // Each band key paired with the control it holds in the design.
  const std::pair<const char*, const char*> keyOf[] = {{"Standard", "pbToolbar0"},
                                                       {"Stop", "pbToolbar1"},
                                                       {"Factors", "pbFactors"},
                                                       {"Titles", "pbTitles"}};
  const auto named = [](const QWidget* w) {
    if (w == nullptr) return std::string("none");
    const QVariant index = w->property("Index");
    return w->objectName().toStdString() + (index.isValid() ? std::to_string(index.toInt()) : "");
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder dir;
    const std::string file = dir.Write("Morvane.dat", std::string("[pbCoolBar]\r\n") + row.section);
    CoolForm f;
    // true skips the buttons text, so only bands and keys are under test.
    RestoreCoolBarLayout(file, f.bar, {}, true);
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(named(f.bar->BandAt(i)->Child()), row.children[static_cast<std::size_t>(i) - 1]) << i;
    }
    // Every key must still be found and lead to the band that holds its own control.
    for (const auto& [key, control] : keyOf) {
      const widgets::Band* band = f.bar->FindBand(key);
      ASSERT_NE(band, nullptr) << key;
      EXPECT_EQ(named(band->Child()), control) << key;
    }

    const std::string saved = dir.File("saved.dat");
    SaveCoolBarLayout(saved, f.bar);
    for (int n = 1; n <= 4; ++n) {
      const std::string at = std::to_string(n);
      const std::string name = Stored(saved, "pbCoolBar", at + "_Name");
      const std::string index = Stored(saved, "pbCoolBar", at + "_Index");
      const std::string key = Stored(saved, "pbCoolBar", at + "_Key");
      // A saved index of -1 means no index, so pbFactors with -1 compares as pbFactors, and
      // pbToolbar with 1 compares as pbToolbar1.
      EXPECT_EQ(name + (index == "-1" ? "" : index), row.children[static_cast<std::size_t>(n) - 1]) << n;
      // The saved key at each position must be the one that belongs to the saved control.
      bool paired = false;
      for (const auto& [k, control] : keyOf)
        paired = paired || (key == k && name + (index == "-1" ? "" : index) == control);
      EXPECT_TRUE(paired) << n << ": " << key;
    }
  }
}

TEST(CoolBarLayoutTest, AnEmptyBandAndOtherObjects) {
  TempFolder dir;
  const std::string file = dir.File("Morvane.dat");
  CoolForm f;
  f.bar->BandAt(3)->SetChild(nullptr);
  // The explicit section name replaces the bar's own name.
  SaveCoolBarLayout(file, f.bar, "Layout");
  // An empty band is saved with a blank name and index -1, and it restores as empty instead of
  // taking another control.
  ExpectStored(file, "Layout", {{"3_Name", ""}, {"3_Index", "-1"}});
  RestoreCoolBarLayout(file, f.bar, "Layout");
  EXPECT_EQ(f.bar->BandAt(3)->Child(), nullptr);

  const std::string untouched = dir.File("untouched.dat");
  QLabel notABar;
  // A widget that is not a band bar, or null, writes nothing, so the file is never created.
  SaveCoolBarLayout(untouched, &notABar);
  RestoreCoolBarLayout(untouched, &notABar);
  SaveCoolBarLayout(untouched, nullptr);
  EXPECT_EQ(ReadAll(untouched), "<missing>");
}

}  // namespace
}  // namespace morvane::common
