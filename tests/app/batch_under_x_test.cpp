// File > Batch from the keyboard, through the X server: the batch writes only its own
// maps, and the end names every picture it did not trace.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "document/document_state.h"
#include "platform/widgets/panel_status_bar.h"
#include "tests/app/app_fixture.h"
#include "tests/support/x_input.h"

namespace morvane::testing {
namespace {

// Chooses the names in the batch's dialog, as typed into its name box, and confirms;
// then runs afterwards, before the batch reads the first picture.
void ChooseInBatchDialog(const std::string& folder, const QString& names,
                         const std::shared_ptr<bool>& done, std::function<void()> afterwards) {
  QTimer::singleShot(50, [=] {
    if (*done) return;
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* name = dialog == nullptr ? nullptr : dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
      ChooseInBatchDialog(folder, names, done, afterwards);
      return;
    }
    dialog->setDirectory(QString::fromStdString(folder));
    name->setText(names);
    QMetaObject::invokeMethod(dialog, "accept");
    *done = true;
    afterwards();
  });
}

TEST(BatchUnderX, KeepsWhatIsNotItsOwnMapAndNamesAPictureDeletedAfterItWasChosen) {
  FakeServices services;
  AppFolder folder;
  for (const char* name : {"page.bmp", "linked.bmp", "plain.bmp", "gone.bmp"})
    WriteArt(folder.folder, name, kTwoSquares);
  const std::string page = "<html><body><p>Our plan</p></body></html>\n";
  const std::string pageFile = folder.folder.Write("page.htm", page);
  TempFolder elsewhere;
  const std::string victim = elsewhere.Write("victim.txt", "the user's text\n");
  std::filesystem::create_symlink(victim, folder.folder.File("linked.htm"));

  auto w = folder.Start();
  w->resize(900, 600);
  XInput::Focus(w.get());
  w->Host().Model().LetSeparateFiles(true);
  w->Host().Model().LetAskBeforeOverwrite(true);  // Stop on Error asks nothing of these
  auto done = std::make_shared<bool>(false);
  const std::string gone = folder.folder.File("gone.bmp");
  ChooseInBatchDialog(folder.folder.path(),
                      QStringLiteral("\"page.bmp\" \"linked.bmp\" \"plain.bmp\" \"gone.bmp\""), done,
                      [gone] { std::filesystem::remove(gone); });
  ASSERT_TRUE(XInput::Hold({QStringLiteral("ctrl")}, QStringLiteral("b")));
  const widgets::StatusBarPanel* progress = w->StatusBar()->Panel(QStringLiteral("Progress1"));
  const QString end = QStringLiteral(
      "3 images processed; 1 skipped: gone.bmp; 1 file kept because it holds no image map: page.htm; "
      "1 link kept because it leads out of its picture's folder: linked.htm");
  ASSERT_TRUE(XInput::WaitUntil([&] { return progress->Text() == end; })) << progress->Text().toStdString();
  EXPECT_EQ(ReadAll(pageFile), page);
  EXPECT_EQ(ReadAll(victim), "the user's text\n");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.folder.File("linked.htm")));
  EXPECT_NE(ReadAll(folder.folder.File("plain.htm")).find("shape='polygon'"), std::string::npos);
  EXPECT_TRUE(services.messageBoxes.shown.empty());
}

}  // namespace
}  // namespace morvane::testing
