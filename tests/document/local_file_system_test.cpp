/*
 * Runs the on-disk file system against a real temporary folder: reading text in either encoding,
 * telling and resolving symbolic links, and a Document saving an image map through it. The save
 * test pairs the real file system with the in-memory window side, pictures and dialog from the
 * test helpers, so only the disk work is real. It checks a save that cannot succeed, which must
 * name the map's path and keep the document changed, and a save over an older map, which must
 * replace it whole.
 */
#include "document/local_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/document.h"
#include "tests/document/fakes.h"
#include "tests/support/temp_folder.h"

namespace morvane::document {
namespace {

using morvane::testing::ReadAll;
using morvane::testing::TempFolder;

TEST(LocalFileSystemTest, ReadsTextInEitherEncoding) {
  TempFolder dir;
  LocalFileSystem files;
  // The UTF-8 file starts with the byte order mark; ReadText returns its text without the mark.
  const std::string utf8 = dir.Write("u.htm",
                                     "\xEF\xBB\xBF<p>K\xC3\xB8"
                                     "ge</p>");
  // With no mark the bytes are taken as single-byte text: each byte above 127 comes back as a
  // UTF-8 sequence, the last one as three bytes.
  const std::string ansi = dir.Write("a.htm", "<p>K\xF8ge \x80</p>");
  EXPECT_EQ(files.ReadText(utf8),
            "<p>K\xC3\xB8"
            "ge</p>");
  EXPECT_EQ(files.ReadText(ansi), "<p>K\xC3\xB8ge \xE2\x82\xAC</p>");
  // A missing file gives no text at all, not an empty string; FileExists is false for a folder
  // while DirExists is true.
  EXPECT_EQ(files.ReadText(dir.File("none.htm")), std::nullopt);
  EXPECT_TRUE(files.FileExists(utf8));
  EXPECT_FALSE(files.FileExists(dir.path()));
  EXPECT_TRUE(files.DirExists(dir.path()));
}

// What the batch asks of a map's place before it writes there: whether it is a link,
// and where a link finally leads.
TEST(LocalFileSystemTest, LinksAreToldAndResolved) {
  TempFolder dir;
  LocalFileSystem files;
  // Links are relative to their own folder, so ../victim.txt leads out of pics, chain.htm reaches
  // in.htm through near.htm, and dangling.htm names a file never made.
  std::filesystem::create_directory(dir.File("pics"));
  const std::string victim = dir.Write("victim.txt", "text");
  const std::string map = dir.Write("pics/in.htm", "map");
  std::filesystem::create_symlink("../victim.txt", dir.File("pics/out.htm"));
  std::filesystem::create_symlink("in.htm", dir.File("pics/near.htm"));
  std::filesystem::create_symlink("near.htm", dir.File("pics/chain.htm"));
  std::filesystem::create_symlink("gone.htm", dir.File("pics/dangling.htm"));
  // Expected paths are built on the folder's resolved path, since RealPath resolves every link
  // along the way, any above the temporary folder included.
  const std::string real = *files.RealPath(dir.path());
  struct Case {
    const char* label;
    std::string path;
    bool link;
    std::optional<std::string> leadsTo;
  };
  const Case cases[] = {
      {"a link out of the folder", dir.File("pics/out.htm"), true, real + "/victim.txt"},
      {"a link beside", dir.File("pics/near.htm"), true, real + "/pics/in.htm"},
      {"a link to a link", dir.File("pics/chain.htm"), true, real + "/pics/in.htm"},
      {"a dangling link", dir.File("pics/dangling.htm"), true, std::nullopt},
      {"a file", map, false, real + "/pics/in.htm"},
      {"a folder with dots", dir.File("pics/../pics/."), false, real + "/pics"},
      {"nothing", dir.File("pics/none.htm"), false, std::nullopt},
  };
  // A dangling link still counts as a link but leads nowhere; a path with .. and . resolves to its
  // plain form.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(files.IsLink(c.path), c.link);
    EXPECT_EQ(files.RealPath(c.path), c.leadsTo);
  }
  // Resolving links wrote nothing: the file the outward link reaches keeps its text.
  EXPECT_EQ(ReadAll(victim), "text");
}

TEST(LocalFileSystemTest, SavingAMapOnDisk) {
  TempFolder dir;
  LocalFileSystem files;
  testing::WindowSide side;
  DocumentState& state = side.model.state;
  testing::FakeView& view = side.view;
  testing::FakeImages images;
  testing::FakeDialog dialog;
  Document doc(side.model, view.Roles(), side.runs, files, images, dialog);
  engine::ContourSet contours;
  // The leading {0,0} is not written as a point: the saved map's coords come out as '1,2,3,4'.
  contours.points = {{0, 0}, {1, 2}, {3, 4}};
  contours.count = 1;
  contours.titles = {{"00", "x", true}};
  side.model.TakeContours(contours);

  // Into a folder that cannot hold files (its "parent" is a file): said, nothing lost.
  const std::string blocker = dir.Write("plain-file", "keep");
  // The map goes beside the picture with .gif turned to .htm, here inside a regular file, so the
  // write cannot succeed and the one error names that path.
  state.ImagePath = blocker + "/coast.gif";
  side.model.LetChanged(true);
  EXPECT_FALSE(doc.SaveMap());
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_NE(view.errors[0].find(blocker + "/coast.htm"), std::string::npos) << view.errors[0];
  // The document stays changed, so the contours are not taken as saved, and the file in the way
  // keeps its bytes.
  EXPECT_TRUE(side.model.IsChanged());
  EXPECT_EQ(ReadAll(blocker), "keep");

  // Into a real folder, over an older map: replaced whole, no temporary file left.
  state.ImagePath = dir.File("coast.gif");
  state.ImageSrc.clear();
  // An older map for the same picture with other coords; the save must replace its content with
  // the current contours.
  dir.Write("coast.htm", "<html><body><img src='" + dir.File("coast.gif") +
                             "' usemap='#coast.gif'><map name='coast.gif'>"
                             "<area shape='polygon' coords='5,5,6,6'></map></body></html>");
  EXPECT_TRUE(doc.SaveMap());
  EXPECT_FALSE(side.model.IsChanged());
  EXPECT_NE(ReadAll(dir.File("coast.htm")).find("coords='1,2,3,4'"), std::string::npos);
  int entries = 0;
  // Counts every entry in the folder; a temporary file left behind by the write would make it
  // three.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2);  // the blocker and the map
}

}  // namespace
}  // namespace morvane::document
