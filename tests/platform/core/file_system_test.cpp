/*
 * Exercises the file layer on a POSIX system: probes that tell files from folders, bounded reads
 * that tell missing from failed, and an atomic save that writes a temporary file beside the target
 * and renames it into place. Each test works in its own temporary folder and checks both the
 * result and what is left on disk, counting entries to show that no temporary file survives.
 * CanReplaceFile must give the same verdict and message as the save it comes before. Kills, file
 * size limits, read-only mounts and folders deeper than one path can name are staged in child
 * processes or by helpers from the test support headers.
 */
#include "platform/core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/file_system_setups.h"
#include "tests/support/temp_folder.h"

namespace morvane::core {
namespace {

using morvane::testing::ReadAll;
using morvane::testing::RunInChild;
using morvane::testing::TempFolder;

TEST(FileSystemTest, ProbesTellFilesFromFolders) {
  TempFolder dir;
  const std::string file = dir.Write("f.txt", "x");
  std::filesystem::create_symlink(file, dir.File("link"));
  // The dangling link points at a name that is never created, so neither probe sees anything
  // through it.
  std::filesystem::create_symlink(dir.File("gone"), dir.File("dangling"));
  struct Case {
    std::string path;
    bool file;
    bool folder;
  };
  // A link to a file counts as a file; a dangling link, an absent name, the empty path and a path
  // continuing below a regular file are neither file nor folder.
  const Case cases[] = {
      {file, true, false},
      {dir.path(), false, true},
      {dir.File("link"), true, false},
      {dir.File("dangling"), false, false},
      {dir.File("none"), false, false},
      {"", false, false},
      {file + "/below", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFile(c.path), c.file) << c.path;
    EXPECT_EQ(IsFolder(c.path), c.folder) << c.path;
  }
}

TEST(FileSystemTest, ReadTellsMissingFromUnreadable) {
  TempFolder dir;
  // The expected string is built with an explicit length of 3, so the read must return the
  // embedded NUL and the byte after it.
  EXPECT_EQ(ReadFileBytes(dir.Write("f", std::string("a\0b", 3))).bytes, std::string("a\0b", 3));
  EXPECT_EQ(ReadFileBytes(dir.File("none")).status, FileContents::kMissing);
  // A path through a missing folder is reported as missing too, not as a failure.
  EXPECT_EQ(ReadFileBytes(dir.File("none/below")).status, FileContents::kMissing);
  // A folder exists but cannot be read as bytes, so it is a failure with a message rather than a
  // missing file.
  const FileContents folder = ReadFileBytes(dir.path());
  EXPECT_EQ(folder.status, FileContents::kFailed);
  EXPECT_FALSE(folder.error.empty());
}

TEST(FileSystemTest, ReadsOnlyRegularFilesWithinTheLimit) {
  TempFolder dir;
  // A pipe or a device where a file belongs would block the read or never end it.
  const std::string pipe = dir.File("pipe");
  // The fifo gets no writer, so only a check of the file's kind can keep the read from waiting on
  // it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string small = dir.Write("small", "12345");
  struct Case {
    const char* what;
    std::string path;
    std::size_t limit;
    FileContents::Status status;
  };
  // static_cast<std::size_t>(-1) is the largest size, so the two special files are refused for
  // their kind and not for the limit; the five-byte file passes at limit 5 and fails at 4, so the
  // limit is inclusive.
  const Case cases[] = {
      {"a pipe without a writer", pipe, static_cast<std::size_t>(-1), FileContents::kFailed},
      {"an endless device", "/dev/zero", static_cast<std::size_t>(-1), FileContents::kFailed},
      {"a file over the limit", small, 4, FileContents::kFailed},
      {"a file at the limit", small, 5, FileContents::kOk},
  };
  for (const Case& c : cases) {
    const FileContents contents = ReadFileBytes(c.path, c.limit);
    EXPECT_EQ(contents.status, c.status) << c.what;
    if (c.status == FileContents::kFailed) {
      EXPECT_TRUE(contents.bytes.empty()) << c.what;
      // A failed read names the path in its message and hands back no partial bytes.
      EXPECT_NE(contents.error.find(c.path), std::string::npos) << c.what << ": " << contents.error;
    }
  }
}

TEST(FileSystemTest, AtomicWriteCreatesReplacesAndFollowsLinks) {
  TempFolder dir;
  const std::string file = dir.File("f.txt");
  ASSERT_TRUE(WriteFileAtomic(file, "one"));
  EXPECT_EQ(ReadAll(file), "one");
  ASSERT_TRUE(WriteFileAtomic(file, "two"));
  EXPECT_EQ(ReadAll(file), "two");
  std::filesystem::create_symlink(file, dir.File("link"));
  ASSERT_TRUE(WriteFileAtomic(dir.File("link"), "three"));
  // Writing through the link replaces the target's contents and leaves the link itself in place.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link")));
  EXPECT_EQ(ReadAll(file), "three");
  // Only the file and the link remain, so each of the three saves removed its temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileSystemTest, FailedAtomicWriteIsReportedAndLeavesTheOldFileWhole) {
  TempFolder dir;
  const std::string plain = dir.Write("plain", "keep");
  struct Case {
    std::string path;
  };
  // Paths that cannot be written even by root: below a regular file, in a missing
  // folder, inside the kernel's own file system, and a folder in place of the file.
  const Case cases[] = {{plain + "/f"}, {dir.File("none/f")}, {"/proc/version"}, {dir.path()}};
  // The kernel's version text is read first so the test can show the failed write left it
  // unchanged.
  const std::string version = ReadAll("/proc/version");
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(c.path, "new", &error)) << c.path;
    EXPECT_FALSE(error.empty()) << c.path;
  }
  // Every refused save leaves the neighbouring file, the proc entry and the folder as they were.
  EXPECT_EQ(ReadAll(plain), "keep");
  EXPECT_EQ(ReadAll("/proc/version"), version);
  EXPECT_TRUE(IsFolder(dir.path()));
}

// Counts the entries directly in a folder; the directory iterator skips . and .., so an empty
// folder gives 0.
std::size_t EntriesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(FileSystemTest, SaveReplacesNothingButARegularFile) {
  TempFolder dir;
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  fs::create_directory(dir.File("folder"));
  fs::create_symlink("/dev/null", dir.File("device"));
  fs::create_symlink(dir.File("gone"), dir.File("dangling"));
  // A link that names itself can never resolve, and it must be refused like the others rather than
  // followed.
  fs::create_symlink(dir.File("loop"), dir.File("loop"));
  fs::create_symlink(dir.File("pipe"), dir.File("to-pipe"));
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"a device behind a link", dir.File("device")}, {"a pipe", dir.File("pipe")},
      {"a link to a pipe", dir.File("to-pipe")},      {"a folder", dir.File("folder")},
      {"a dangling link", dir.File("dangling")},      {"a link loop", dir.File("loop")},
  };
  for (const Case& c : cases) {
    // symlink_status looks at the entry itself, so a link is compared as a link and not as what it
    // points to.
    const auto before = fs::symlink_status(c.path).type();
    std::string asked;
    EXPECT_FALSE(CanReplaceFile(c.path, &asked)) << c.what;
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(c.path, "new", &error)) << c.what;
    EXPECT_EQ(asked, error) << c.what << ": the check says what the save would";
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(fs::symlink_status(c.path).type(), before) << c.what << " stays what it was";
  }
  EXPECT_FALSE(fs::exists(dir.File("gone"))) << "nothing is written where a dangling link points";
  // The six entries are the pipe, the folder and the four links made above; a seventh would be a
  // leftover temporary file.
  EXPECT_EQ(EntriesIn(dir.path()), 6u) << "no temporary file is left behind";
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(FileSystemTest, ReadOnlyFileIsRefusedUnlessItIsTheProgramsOwn) {
  TempFolder dir;
  const std::string file = dir.Write("map.htm", "old");
  // Mode 0444 marks the file read-only for owner, group and others.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  std::string error;
  // Also as root, who may write anything: the file says it is not to be changed.
  EXPECT_FALSE(CanReplaceFile(file, &error));
  EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
  // kReplace lets the check pass despite the mode, while the save without it still fails with the
  // permission error and leaves the old contents.
  EXPECT_TRUE(CanReplaceFile(file, &error, ReadOnlyFiles::kReplace));
  EXPECT_FALSE(WriteFileAtomic(file, "new", &error));
  EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
  EXPECT_EQ(ReadAll(file), "old");
  EXPECT_TRUE(WriteFileAtomic(file, "new", &error, ReadOnlyFiles::kReplace));
  EXPECT_EQ(ReadAll(file), "new");
  // One entry after the successful save shows that the file was replaced and not joined by a
  // second one.
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// What a save dialog asks before it offers to replace a file: a regular file or a new
// name in a folder that is there can take a save, a name in no folder cannot. Nothing
// is written by asking.
TEST(FileSystemTest, CanReplaceFileAsksWithoutWriting) {
  TempFolder dir;
  const std::string file = dir.Write("map.htm", "old");
  struct Case {
    const char* what;
    std::string path;
    bool can;
  };
  // A new name passes when its folder exists; a success must leave the error empty, and each
  // refusal must fill it.
  const Case cases[] = {
      {"a regular file", file, true},
      {"a new name", dir.File("new.htm"), true},
      {"a name in no folder", dir.File("none/new.htm"), false},
      {"no name", "", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(CanReplaceFile(c.path, &error), c.can) << c.what;
    EXPECT_EQ(error.empty(), c.can) << c.what << ": " << error;
  }
  EXPECT_EQ(ReadAll(file), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(FileSystemTest, FileSizeLimitIsAReportedError) {
  TempFolder dir;
  const std::string file = dir.Write("big", "old");
  // The limit is set in a child so that it binds only there; exceeding RLIMIT_FSIZE raises
  // SIGXFSZ, whose default action ends the process.
  const int code = RunInChild([&] {
    // 1000 bytes is well below the 5000 the write needs.
    const struct rlimit limit { 1000, 1000 };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool written = WriteFileAtomic(file, std::string(5000, 'x'), &error);
    // The child returns 0 only when the write fails and names EFBIG; 1 means the oversized write
    // succeeded and 2 that it failed for another reason.
    return written ? 1 : error.find(std::strerror(EFBIG)) != std::string::npos ? 0 : 2;
  });
  EXPECT_EQ(code, 0) << "the write fails with its reason instead of killing the writer";
  EXPECT_EQ(ReadAll(file), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(FileSystemTest, AKilledSaveLeavesNoTemporaryFile) {
  TempFolder dir;
  const std::string file = dir.Write("map.htm", "old");
  // 4 << 20 is 4 MiB, a payload large enough that the kill can arrive while a save is still in
  // progress.
  const std::string big(4 << 20, 'x');
  // Delays from 0 to 20 ms spread the kill over different moments of the looping save.
  for (int delayUs : {0, 200, 1000, 3000, 8000, 20000}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The child saves in an endless loop and never returns, so only the kill ends it.
      for (;;) WriteFileAtomic(file, big);
    }
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(pid, SIGKILL);
    morvane::testing::WaitForChild(pid);
  }
  // Whatever moment the kill came at, the file is whole, and the next save clears what
  // the brief moment between naming and renaming may have left.
  const std::string content = ReadAll(file);
  // Either the old text or the complete new one is accepted; anything in between would mean the
  // target was written in place.
  EXPECT_TRUE(content == "old" || content == big);
  ASSERT_TRUE(WriteFileAtomic(file, "new"));
  // One entry after a fresh save shows that it swept away any temporary file a killed child left.
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  EXPECT_EQ(ReadAll(file), "new");
}

// A pid that no process has: a child's, once it has ended and been waited for.
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  // Waiting reaps the child, so the returned pid belongs to a writer that no longer runs.
  morvane::testing::WaitForChild(pid);
  return pid;
}

// A map's name may be as long as a folder takes: its temporary files are named within
// that limit, and the next save still finds those a killed writer left.
TEST(FileSystemTest, NamesUpToTheLongestASaveAndTheirStaleTemporariesGo) {
  TempFolder dir;
  struct Case {
    const char* label;
    std::string name;
  };
  const std::string e = "\xC3\xA9";  // two bytes
  std::string accented;
  while (accented.size() + e.size() + 4 <= NAME_MAX) accented += e;
  // Lengths from 231 to 255 bytes test names near NAME_MAX, one built of two-byte letters so that
  // a cut could fall inside a letter.
  const Case cases[] = {
      {"231 bytes", std::string(227, 'm') + ".htm"},
      {"232 bytes", std::string(228, 'm') + ".htm"},
      {"255 bytes", std::string(251, 'm') + ".htm"},
      {"254 bytes of two-byte letters", accented + ".htm"},
      {"a short name", "map.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = dir.File(c.name);
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(file, "one", &error)) << error;
    ASSERT_TRUE(WriteFileAtomic(file, "two", &error)) << error;
    EXPECT_EQ(ReadAll(file), "two");

    // The prefix is a dot, the kept start of the name and a dot; with kTemporaryNameTail added it
    // must still fit in one folder entry.
    const std::string prefix = TemporaryNamePrefix(c.name);
    EXPECT_LE(prefix.size() + kTemporaryNameTail, std::size_t{NAME_MAX});
    // Dropping the leading and trailing dots leaves the part of the name that the prefix kept.
    const std::string kept = prefix.substr(1, prefix.size() - 2);
    EXPECT_TRUE(c.name.starts_with(kept)) << "the prefix is the name's start";
    // A UTF-8 continuation byte has the top bits 10, so (byte & 0xC0) != 0x80 means the cut falls
    // on a letter's first byte.
    EXPECT_TRUE(kept.size() == c.name.size() || (c.name[kept.size()] & 0xC0) != 0x80)
        << "cut at a letter's start";
    // Only names under 200 bytes are held to an exact prefix; longer ones are checked against the
    // rules above.
    if (c.name.size() < 200) {
      EXPECT_EQ(prefix, "." + c.name + ".") << "a short name is whole";
    }

    // The stale name carries an ended process's pid and 4294967295, the largest 32-bit unsigned
    // value, in both later fields, and the next assertion checks that this form still fits one
    // entry.
    const std::string stale = prefix + std::to_string(EndedProcess()) + ".4294967295.4294967295.tmp";
    ASSERT_LE(stale.size(), std::size_t{NAME_MAX});
    dir.Write(stale, "left by a killed writer");
    ASSERT_TRUE(WriteFileAtomic(file, "three", &error)) << error;
    // ReadAll gives "<missing>" for an absent file, so the save removed the stale temporary file.
    EXPECT_EQ(ReadAll(dir.File(stale)), "<missing>");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    // Removing the file lets the count of one hold again for the next case.
    std::filesystem::remove(file);
  }
}

// A folder deeper than the longest path one call takes: its files are found, read,
// written, replaced through links and resolved as any others.
TEST(FileSystemTest, FilesInAFolderDeeperThanAPathTakes) {
  TempFolder dir;
  // MakeDeepFolder builds a path longer than one call can take, and an empty result means it could
  // not.
  const std::string deep = morvane::testing::MakeDeepFolder(dir.path());
  ASSERT_FALSE(deep.empty());
  const std::string file = deep + "/map.htm";
  std::string error;
  ASSERT_TRUE(CanReplaceFile(file, &error)) << error;
  ASSERT_TRUE(WriteFileAtomic(file, "one", &error)) << error;
  EXPECT_TRUE(IsFile(file));
  EXPECT_FALSE(IsFolder(file));
  EXPECT_TRUE(IsFolder(deep));
  EXPECT_EQ(ReadFileBytes(file).bytes, "one");
  // ReadFileStart returns only the first 2 bytes.
  EXPECT_EQ(ReadFileStart(file, 2), "on");
  EXPECT_EQ(ReadFileBytes(deep + "/none.htm").status, FileContents::kMissing);
  EXPECT_FALSE(IsFile(deep + "/none.htm"));
  ASSERT_TRUE(WriteFileAtomic(file, "two", &error)) << error;
  EXPECT_EQ(ReadFileBytes(file).bytes, "two");

  // O_PATH opens the folder only as a handle for the *at calls below, without reading its entries.
  const int folder = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const std::string below = deep.substr(dir.path().size() + 1);
  // The link is made from a folder above, in steps, as the test cannot name it at once.
  int at = folder;
  // Each step opens the next component relative to the previous handle and then closes that
  // handle, so the base folder and one step stay open.
  for (std::size_t start = 0; start < below.size();) {
    const std::size_t slash = below.find('/', start);
    const std::string name = below.substr(start, slash - start);
    const int next = ::openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at != folder) ::close(at);
    at = next;
    ASSERT_GE(at, 0);
    // npos after the last component ends the walk.
    start = slash == std::string::npos ? below.size() : slash + 1;
  }
  // The link's target is relative, so it resolves to map.htm in the deep folder itself.
  ASSERT_EQ(::symlinkat("map.htm", at, "link.htm"), 0);
  ::close(at);
  ::close(folder);
  ASSERT_TRUE(WriteFileAtomic(deep + "/link.htm", "three", &error)) << error;
  EXPECT_EQ(ReadFileBytes(file).bytes, "three");
  struct stat info {};
  // With false, StatPath reports on the link itself, which is what the S_ISLNK check needs.
  ASSERT_EQ(StatPath(deep + "/link.htm", info, false), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";

  const std::optional<std::string> real = RealPath(dir.path());
  ASSERT_TRUE(real);
  // The base is resolved through RealPath so that any links above the temporary folder appear
  // resolved in the expected path too.
  const std::string expected = *real + "/" + below + "/map.htm";
  EXPECT_EQ(RealPath(deep + "/link.htm"), expected);
  const std::string last = below.substr(below.rfind('/') + 1);
  // The ".." and "." steps lead back to the same folder, so resolving them reaches the same file.
  EXPECT_EQ(RealPath(deep + "/../" + last + "/./link.htm"), expected);
  EXPECT_EQ(RealPath(deep + "/none.htm"), std::nullopt);
  const int fd = OpenPath(file, O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
  // Counted from a descriptor: the folder's path is too long for a directory iterator.
  DIR* entries = ::fdopendir(OpenPath(deep, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_NE(entries, nullptr);
  // Only map.htm and link.htm should be found.
  std::size_t count = 0;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    count += name == "." || name == ".." ? 0 : 1;
  }
  ::closedir(entries);
  EXPECT_EQ(count, 2u) << "no temporary file is left behind";
}

// A read-only file system is named as the reason, not as a permission: for a file
// there, a new one, and one in a folder that is missing and cannot be made.
TEST(FileSystemTest, AReadOnlyFileSystemIsTheReasonGiven) {
  TempFolder dir;
  const std::string existing = dir.Write("map.htm", "old");
  struct Case {
    const char* label;
    std::string path;
  };
  const Case cases[] = {
      {"a file that is there", existing},
      {"a new file", dir.File("new.htm")},
      {"a file in a missing folder", dir.File("none/deeper/new.htm")},
  };
  // The lambda runs with the folder mounted read-only and returns its count of failures, or the
  // helper returns kNoReadOnlyFolder when no such mount can be made.
  const int code = morvane::testing::RunWithReadOnlyFolder(dir.path(), [&] {
    int failures = 0;
    const std::string readOnly = std::strerror(EROFS);
    for (const Case& c : cases) {
      std::string asked, written;
      const bool can = CanReplaceFile(c.path, &asked);
      const bool wrote = WriteFileAtomic(c.path, "new", &written);
      // Each case must be refused by both the check and the save, and both messages must contain
      // the text for EROFS.
      if (can || wrote || asked.find(readOnly) == std::string::npos ||
          written.find(readOnly) == std::string::npos) {
        std::fprintf(stderr, "%s: asked \"%s\", written \"%s\"\n", c.label, asked.c_str(), written.c_str());
        ++failures;
      }
    }
    return failures;
  });
  if (code == morvane::testing::kNoReadOnlyFolder) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadAll(existing), "old");
}

TEST(FileSystemTest, WritableFolderIsTriedNotGuessed) {
  TempFolder dir;
  // Writability is found by trying, and the count of zero below shows that the attempt left
  // nothing behind.
  EXPECT_TRUE(FolderIsWritable(dir.path()));
  // /proc exists but takes no new files.
  EXPECT_FALSE(FolderIsWritable("/proc"));
  EXPECT_FALSE(FolderIsWritable(dir.File("none")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
  // CreateFolders makes every missing level of a/b/c.
  EXPECT_TRUE(CreateFolders(dir.File("a/b/c")));
  EXPECT_TRUE(IsFolder(dir.File("a/b/c")));
}

TEST(FileSystemTest, FileTimesAreReadAndSet) {
  using namespace std::chrono;
  TempFolder dir;
  const std::string file = dir.Write("f", "x");
  // Rounded down to whole seconds so the time compares equal after the round trip; 400 days back
  // keeps it far from the file's current times.
  const auto when = floor<seconds>(system_clock::now() - hours(24 * 400));
  ASSERT_TRUE(SetFileTime(file, FileTimeKind::kLastWrite, when));
  EXPECT_EQ(GetFileTime(file, FileTimeKind::kLastWrite), when);
  ASSERT_TRUE(SetFileTime(file, FileTimeKind::kLastAccess, when + hours(1)));
  EXPECT_EQ(GetFileTime(file, FileTimeKind::kLastAccess), when + hours(1));
  EXPECT_EQ(GetFileTime(file, FileTimeKind::kLastWrite), when) << "the other time stays";
  // A creation time can be read but not set.
  EXPECT_TRUE(GetFileTime(file, FileTimeKind::kCreation).has_value());
  EXPECT_FALSE(SetFileTime(file, FileTimeKind::kCreation, when));
  EXPECT_EQ(GetFileTime(dir.File("none"), FileTimeKind::kLastWrite), std::nullopt);
  EXPECT_FALSE(SetFileTime(dir.File("none"), FileTimeKind::kLastWrite, when));
}

}  // namespace
}  // namespace morvane::core
