// The window never drops titles and links unasked, driven through a real X server: a
// picture opens with the titled map beside it whose src is relative, F5 and a Create from
// Point click ask before they replace titles and links, Ctrl+S over a titled map the
// window did not read asks, a map whose picture is missing says which, and a picture
// typed under the HTML filter opens as a picture.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_io.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/support/x_input.h"

namespace morvane::testing {
namespace {

constexpr char kOverwriteQuestion[] =
    "The file was changed from another way.\r\nAre you sure you want to overwrite?";
constexpr char kReplaceQuestion[] =
    "The current contours have titles or links.\r\nAre you sure you want to replace them?";

// A map of a.gif as a web designer leaves it: src relative to the map's folder, two
// titled areas, one with a link of its own, and a rectangle.
std::string DesignersMap(const std::string& src) {
  return "<html><body><img src='" + src +
         "' border=0 usemap='#a.gif'><map name='a.gif'>\r\n\r\n"
         "<area href='#00' alt='Kitchen' shape='polygon' coords='10,10,60,10,60,50,10,50'>\r\n"
         "<area href='kitchen.html' alt='Hall' shape='polygon' coords='100,20,150,20,150,70'>\r\n"
         "<area href='rest.htm' shape='rect' coords='0,0,9,9'>\r\n"
         "\r\n</map></body></html>\r\n";
}

// The sample picture as a.gif and the designer's map beside it.
struct DesignersFolder {
  FakeServices services;
  AppFolder folder;
  std::string picture = folder.folder.Write("a.gif", ReadAll(MORVANE_SOURCE_DIR "/samples/shapes.gif"));
  std::string map;

  explicit DesignersFolder(const std::string& src = "a.gif")
      : map(folder.folder.Write("a.htm", DesignersMap(src))) {}

  std::unique_ptr<app::MainWindow> Start(std::vector<std::string> arguments) {
    auto w = folder.Start(std::move(arguments));
    w->resize(900, 600);
    EXPECT_TRUE(XInput::Focus(w.get()));
    return w;
  }
  std::vector<QString> Boxes() const {
    std::vector<QString> texts;
    for (const FakeMessageBoxes::Shown& box : services.messageBoxes.shown) texts.push_back(box.text);
    return texts;
  }
};

QString Statistics(const app::MainWindow& w) {
  return w.StatusBar()->Panel(QStringLiteral("Progress1"))->Text();
}

// The name box emptied and the text typed over it, then Return (a completion list open
// over the box takes the first Return away, so Escape closes it first).
bool TypeNameAndConfirm(QFileDialog& dialog, const std::string& name) {
  if (!XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("a")) ||
      !XInput::Send({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                     QString::fromStdString(name)})) {
    return false;
  }
  const auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QWidget* list = box->completer() != nullptr ? box->completer()->popup() : nullptr;
  if (list != nullptr && list->isVisible() && !XInput::Key(QStringLiteral("Escape"))) return false;
  return XInput::Key(QStringLiteral("Return"));
}

// Ctrl+O, the file's name typed and confirmed; the window has the keyboard again after.
bool OpenThroughTheDialog(app::MainWindow& w, const std::string& name) {
  bool typed = false;
  WhenFileDialogShows([&](QFileDialog& dialog) { typed = TypeNameAndConfirm(dialog, name); });
  if (!XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("o"))) return false;
  const bool closed =
      XInput::WaitUntil([&] { return typed && QApplication::activeModalWidget() == nullptr; });
  return closed && XInput::Focus(&w);
}

TEST(TitlesKeptUnderX, APictureOpensWithTheMapBesideItWhoseSrcIsRelative) {
  struct Row {
    const char* label;
    bool commandLine;  // else File > Open
  };
  const Row rows[] = {{"the command line", true}, {"File > Open", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    DesignersFolder d;
    std::unique_ptr<app::MainWindow> w =
        d.Start(row.commandLine ? std::vector{d.picture} : std::vector<std::string>{});
    if (!row.commandLine) {
      ASSERT_TRUE(OpenThroughTheDialog(*w, d.picture));
    }
    ASSERT_TRUE(XInput::WaitUntil([&] { return w->Host().Model().ImageShown(); }));
    EXPECT_EQ(w->Host().State().ImagePath, d.picture);
    EXPECT_EQ(w->Host().Model().TitleEntries(),
              (std::vector<std::string>{"#00  Kitchen", "kitchen.html  Hall"}));
    EXPECT_FALSE(Statistics(*w).contains(QStringLiteral(" 0 points"))) << Statistics(*w).toStdString();
    EXPECT_TRUE(d.Boxes().empty());
  }
}

// F5 over titled contours asks; No keeps them. Yes traces, and Ctrl+S keeps the
// rectangle, which no trace replaces. A Create from Point click asks as well; its No
// keeps the contours and ends the mode.
TEST(TitlesKeptUnderX, ATraceAsksBeforeItDropsTitlesAndLinks) {
  DesignersFolder d;
  std::unique_ptr<app::MainWindow> w = d.Start({d.picture});
  const std::vector<std::string> read = w->Host().Model().TitleEntries();
  ASSERT_EQ(read, (std::vector<std::string>{"#00  Kitchen", "kitchen.html  Hall"}));
  const std::string before = ReadAll(d.map);

  d.services.messageBoxes.answers = {core::kAnswerNo};
  ASSERT_TRUE(XInput::Key(QStringLiteral("F5")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return !d.Boxes().empty(); }));
  EXPECT_EQ(d.Boxes(), std::vector<QString>{QString::fromLatin1(kReplaceQuestion)});
  EXPECT_EQ(w->Host().Model().TitleEntries(), read);
  EXPECT_FALSE(w->Host().IsChanged());

  d.services.messageBoxes.answers = {core::kAnswerNo};
  ASSERT_TRUE(XInput::Hold({QStringLiteral("shift")}, QStringLiteral("F5")));
  QWidget* view = w->findChild<QWidget*>(QStringLiteral("pbZoom"));
  ASSERT_TRUE(XInput::ClickAt(view, QPoint(30, 30)));
  ASSERT_TRUE(XInput::WaitUntil([&] { return d.Boxes().size() == 2; }));
  EXPECT_EQ(d.Boxes().back(), QString::fromLatin1(kReplaceQuestion));
  EXPECT_EQ(w->Host().Model().TitleEntries(), read);
  EXPECT_FALSE(w->Host().IsChanged());
  // The mode ended with the No: a second click only selects.
  ASSERT_TRUE(XInput::ClickAt(view, QPoint(30, 30)));
  EXPECT_EQ(d.Boxes().size(), 2u);
  EXPECT_EQ(w->Host().Model().TitleEntries(), read);

  d.services.messageBoxes.answers = {core::kAnswerYes};
  ASSERT_TRUE(XInput::Key(QStringLiteral("F5")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return w->Host().IsChanged() && !w->Run().Running(); }));
  EXPECT_EQ(d.Boxes().size(), 3u);
  EXPECT_EQ(ReadAll(d.map), before);
  ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("s")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return !w->Host().IsChanged(); }));
  EXPECT_EQ(d.Boxes().size(), 3u);  // the map it read is saved unasked
  const std::string saved = ReadAll(d.map);
  EXPECT_EQ(saved.find("Kitchen"), std::string::npos);
  EXPECT_NE(saved.find("<img src='a.gif'"), std::string::npos);
  EXPECT_NE(saved.find("<area href='rest.htm' shape='rect' coords='0,0,9,9'>"), std::string::npos);

  // The new contours hold no titles: F5 again asks nothing.
  ASSERT_TRUE(XInput::Key(QStringLiteral("F5")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return !w->Run().Running(); }));
  EXPECT_EQ(d.Boxes().size(), 3u);
}

// The map beside the picture names it at the path it had before the site moved: it is
// not read, and Ctrl+S over it asks, with Stop on Error off or on; No keeps it byte for
// byte.
TEST(TitlesKeptUnderX, CtrlSOverATitledMapNotReadAsks) {
  for (const bool stopOnError : {false, true}) {
    SCOPED_TRACE(stopOnError ? "Stop on Error on" : "Stop on Error off");
    DesignersFolder d("/old/site/a.gif");
    std::unique_ptr<app::MainWindow> w = d.Start({d.picture});
    w->Host().Model().LetAskBeforeOverwrite(stopOnError);
    ASSERT_TRUE(w->Host().Model().Titles().empty());
    const std::string before = ReadAll(d.map);
    ASSERT_TRUE(XInput::Key(QStringLiteral("F5")));
    ASSERT_TRUE(XInput::WaitUntil([&] { return w->Host().IsChanged() && !w->Run().Running(); }));
    EXPECT_TRUE(d.Boxes().empty());  // nothing titled to replace

    d.services.messageBoxes.answers = {core::kAnswerNo};
    ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("s")));
    ASSERT_TRUE(XInput::WaitUntil([&] { return !d.Boxes().empty(); }));
    EXPECT_EQ(d.Boxes(), std::vector<QString>{QString::fromLatin1(kOverwriteQuestion)});
    EXPECT_EQ(ReadAll(d.map), before);
    EXPECT_TRUE(w->Host().IsChanged());

    d.services.messageBoxes.answers = {core::kAnswerYes};
    ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("s")));
    ASSERT_TRUE(XInput::WaitUntil([&] { return !w->Host().IsChanged(); }));
    EXPECT_EQ(d.Boxes().size(), 2u);
    EXPECT_NE(ReadAll(d.map), before);
  }
}

// gone.htm names moved.gif, which is not there: the window says which picture it missed,
// at the start and from File > Open; the map stays as it is and leaves the recent files.
TEST(TitlesKeptUnderX, AMapWhosePictureIsMissingSaysWhich) {
  struct Row {
    const char* label;
    bool atStart;  // given on the command line, else opened with Ctrl+O
  };
  const Row rows[] = {{"at the start", true}, {"File > Open", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    DesignersFolder d;
    const std::string gone =
        d.folder.folder.Write("gone.htm",
                              "<html><body><img src='moved.gif' border=0 usemap='#m'><map name='m'>\r\n"
                              "<area href='#00' alt='Hall' shape='polygon' coords='1,1,9,1,9,9'>\r\n"
                              "</map></body></html>\r\n");
    const std::string before = ReadAll(gone);
    std::unique_ptr<app::MainWindow> w =
        d.Start(row.atStart ? std::vector{gone} : std::vector{d.picture});
    if (!row.atStart) {
      ASSERT_TRUE(OpenThroughTheDialog(*w, gone));
    }
    const QString said = QStringLiteral("The map \"%1\" shows the picture \"%2\", which was not found.")
                             .arg(QString::fromStdString(gone),
                                  QString::fromStdString(d.folder.folder.File("moved.gif")));
    ASSERT_TRUE(XInput::WaitUntil([&] { return !d.Boxes().empty(); }));
    EXPECT_EQ(d.Boxes(), std::vector<QString>{said});
    EXPECT_FALSE(w->Host().Model().ImageShown());
    EXPECT_EQ(ReadAll(gone), before);
    const std::vector<std::string>& recent = w->Host().Model().RecentFiles();
    EXPECT_EQ(std::find(recent.begin(), recent.end(), gone), recent.end());
  }
}

// Ctrl+O, the HTML filter chosen in the dialog's type box, a picture's name typed: the
// picture opens, with its map.
TEST(TitlesKeptUnderX, APictureTypedUnderTheHtmlFilterOpensAsAPicture) {
  DesignersFolder d;
  std::unique_ptr<app::MainWindow> w = d.Start({});
  bool typed = false;
  QString filter;
  WhenFileDialogShows([&](QFileDialog& dialog) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (types == nullptr || !XInput::ClickAt(types)) return;
    // The list opens on the image filter; the next line is the HTML filter.
    if (!XInput::WaitUntil([types] { return types->view()->isVisible(); })) return;
    if (!XInput::Key(QStringLiteral("Down")) || !XInput::Key(QStringLiteral("Return"))) return;
    filter = dialog.selectedNameFilter();
    if (!XInput::Focus(&dialog)) return;
    const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!XInput::ClickAt(name)) return;
    typed = TypeNameAndConfirm(dialog, d.picture);
  });
  ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("o")));
  ASSERT_TRUE(XInput::WaitUntil([&] { return typed && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_TRUE(filter.startsWith(QStringLiteral("HTML Files"))) << filter.toStdString();
  EXPECT_EQ(w->Host().State().ImagePath, d.picture);
  EXPECT_EQ(w->Host().State().MapPath, "");
  EXPECT_TRUE(w->Host().Model().ImageShown());
  EXPECT_EQ(w->Host().Model().TitleEntries(),
            (std::vector<std::string>{"#00  Kitchen", "kitchen.html  Hall"}));
  EXPECT_TRUE(d.Boxes().empty());
}

}  // namespace
}  // namespace morvane::testing
