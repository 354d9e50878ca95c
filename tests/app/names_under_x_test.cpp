// Names typed into the file dialogs as a user types them, through the X server: a map's
// name opens as a map under any filter, and a Save As target that cannot take the map
// is told in the dialog and not kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/area_text.h"
#include "document/document_state.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/app/hand_made_map.h"
#include "tests/support/picture_of_each_format.h"
#include "tests/support/x_input.h"

namespace morvane::testing {
namespace {

// Writes the test picture of the format whose extension the path has, in any case.
void WritePictureOfItsFormat(const std::string& path) {
  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix();
  for (const PictureFile& file : EveryPictureFile()) {
    if (QFileInfo(QString::fromLatin1(file.name)).suffix().compare(suffix, Qt::CaseInsensitive) == 0) {
      std::ofstream(path, std::ios::binary).write(file.bytes.constData(), file.bytes.size());
      return;
    }
  }
  FAIL() << "no test picture for " << path;
}

// The name box emptied with Ctrl+A and the text typed over it, a key at a time.
bool TypeName(const std::string& text) {
  return XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("a")) &&
         XInput::Send({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QString::fromStdString(text)});
}

// Return in the name box; a completion list open over it takes the first Return away,
// as it does for a user, so Escape closes the list first.
bool Confirm(QFileDialog& dialog) {
  const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QWidget* list = name->completer() != nullptr ? name->completer()->popup() : nullptr;
  if (list != nullptr && list->isVisible() && !XInput::Key(QStringLiteral("Escape"))) return false;
  return XInput::Key(QStringLiteral("Return"));
}

TEST(NamesUnderX, AMapsNameTypedUnderTheImageFilterOpensAsAMap) {
  struct Row {
    const char* what;
    bool fullPath;  // else the name alone, in the folder the dialog shows
  };
  const Row rows[] = {{"the full path", true}, {"the name alone", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeServices services;
    AppFolder folder;
    const std::string picture = WriteArt(folder.folder, "plan.bmp", kTwoSquares);
    const std::string other = WriteArt(folder.folder, "yard.bmp", kTwoSquares);
    const std::string map = folder.folder.Write(
        "plan.htm",
        MapOf(picture, {"<area href='#00' alt='Kitchen' shape='polygon' coords='2,2,5,2,5,5,2,5'>",
                        "<area href='#01' alt='Hall' shape='polygon' coords='10,2,13,2,13,5,10,5'>"}));
    auto w = folder.Start({other});
    w->resize(900, 600);
    ASSERT_TRUE(XInput::Focus(w.get()));

    bool typed = false;
    int filter = -1;
    WhenFileDialogShows([&](QFileDialog& dialog) {
      filter = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
      typed = TypeName(row.fullPath ? map : "plan.htm") && Confirm(dialog);
    });
    ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("o")));
    ASSERT_TRUE(XInput::WaitUntil([&] { return w->Host().State().MapPath == map; }));
    EXPECT_TRUE(typed);
    EXPECT_EQ(filter, 0);  // Image Files
    EXPECT_EQ(w->Host().State().ImagePath, picture);
    EXPECT_EQ(w->Host().Model().TitleEntries(), (std::vector<std::string>{"#00  Kitchen", "#01  Hall"}));
    EXPECT_TRUE(w->Host().Model().ImageShown());
    EXPECT_EQ(w->windowTitle().toStdString(), "Morvane - " + picture);
    EXPECT_TRUE(services.messageBoxes.shown.empty());
  }
}

// F12 onto a target that cannot take the map: the dialog says why and stays open, Escape
// leaves it; then Ctrl+S saves beside the picture as before, and F12 proposes that name.
TEST(NamesUnderX, ARefusedSaveAsTargetIsNotKept) {
  struct Row {
    const char* what;
    const char* name;
    std::function<void(const std::string&)> make;
    std::string says;  // in the error
  };
  const Row rows[] = {
      {"a picture", "logo.png",
       [](const std::string& path) {
         ASSERT_TRUE(QImage(6, 4, QImage::Format_RGB32).save(QString::fromStdString(path), "PNG"));
       },
       "holds a picture, which a map never replaces"},
      // Formats the first save guard did not know, and a name in capitals.
      {"an SVG", "pic.svg", WritePictureOfItsFormat, "holds a picture, which a map never replaces"},
      {"an XPM in capitals", "PIC.XPM", WritePictureOfItsFormat,
       "holds a picture, which a map never replaces"},
      {"an icon", "pic.ico", WritePictureOfItsFormat, "holds a picture, which a map never replaces"},
      {"a pipe", "pipe.htm", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "is not a regular file"},
      {"a read-only map", "kept.htm",
       [](const std::string& path) {
         std::ofstream(path) << "<p>mine</p>";
         ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
       },
       "Permission denied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeServices services;
    AppFolder folder;
    const std::string picture = WriteArt(folder.folder, "plan.bmp", kTwoSquares);
    const std::string beside = folder.folder.File("plan.htm");
    const std::string target = folder.folder.File(row.name);
    row.make(target);
    // What a regular file held (a pipe is never read: it would wait for a writer).
    const auto contents = [&] {
      return std::filesystem::is_regular_file(target) ? ReadAll(target) : std::string();
    };
    const std::string before = contents();
    auto w = folder.Start({picture});
    w->resize(900, 600);
    ASSERT_TRUE(XInput::Focus(w.get()));
    ASSERT_TRUE(XInput::Key(QStringLiteral("F5")));
    ASSERT_TRUE(XInput::WaitUntil([&] { return w->Host().Model().Count() > 0 && !w->Run().Running(); }));

    bool stayedOpen = false;
    WhenFileDialogShows([&](QFileDialog& dialog) {
      if (!TypeName(target) || !Confirm(dialog)) return;
      stayedOpen =
          XInput::WaitUntil([&] { return !services.messageBoxes.shown.empty(); }) && dialog.isVisible();
      XInput::Key(QStringLiteral("Escape"));
    });
    ASSERT_TRUE(XInput::Key(QStringLiteral("F12")));
    ASSERT_TRUE(XInput::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_NE(services.messageBoxes.shown[0].text.toStdString().find(row.says), std::string::npos)
        << services.messageBoxes.shown[0].text.toStdString();
    EXPECT_NE(w->Host().State().MapPath, target);
    EXPECT_TRUE(w->Host().IsChanged());
    EXPECT_EQ(contents(), before);

    ASSERT_TRUE(XInput::Focus(w.get()));
    ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("s")));
    ASSERT_TRUE(XInput::WaitUntil([&] { return !w->Host().IsChanged(); }));
    EXPECT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_NE(ReadAll(beside).find("<area"), std::string::npos);

    QString proposed;
    WhenFileDialogShows([&](QFileDialog& dialog) {
      proposed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      XInput::Key(QStringLiteral("Escape"));
    });
    ASSERT_TRUE(XInput::Key(QStringLiteral("F12")));
    ASSERT_TRUE(XInput::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(proposed, QStringLiteral("plan.htm"));
  }
}

// Ctrl+O and a typed name: the statistics panel says something only while a picture is
// open, not at the start without one and not after an open that failed.
TEST(NamesUnderX, TheStatisticsPanelIsEmptyWithoutAPicture) {
  FakeServices services;
  AppFolder folder;
  const std::string picture = WriteArt(folder.folder, "plan.bmp", kTwoSquares);
  const std::string broken =
      folder.folder.Write("broken.gif", "GIF89a and nothing of a picture after it");
  auto w = folder.Start();
  w->resize(900, 600);
  ASSERT_TRUE(XInput::Focus(w.get()));
  const auto statistics = [&w] { return w->StatusBar()->Panel(QStringLiteral("Progress1"))->Text(); };
  EXPECT_EQ(statistics(), QString()) << "at the start";

  const auto open = [&w](const std::string& name) {
    bool typed = false;
    WhenFileDialogShows([&](QFileDialog& dialog) { typed = TypeName(name) && Confirm(dialog); });
    EXPECT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("o")));
    EXPECT_TRUE(
        XInput::WaitUntil([&] { return typed && QApplication::activeModalWidget() == nullptr; }));
    XInput::Focus(w.get());
  };
  open(picture);
  ASSERT_TRUE(w->Host().Model().ImageShown());
  EXPECT_EQ(statistics(), QStringLiteral("16x8 - 0 points."));

  open(broken);
  ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
  EXPECT_FALSE(w->Host().Model().ImageShown());
  EXPECT_EQ(statistics(), QString()) << "after a failed open";
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Morvane"));
}

}  // namespace
}  // namespace morvane::testing
