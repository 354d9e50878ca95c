#pragma once
// Folders that are hard to come by on a test machine: one deeper than the longest path
// the system takes in one call, and one on a read-only file system.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "tests/support/child_process.h"

namespace morvane::testing {

// Makes folders of 200-byte names inside one another under base until the path is
// longer than PATH_MAX, each made from the one before, as no single call could; answers
// the deepest one's path ("" when one could not be made).
inline std::string MakeDeepFolder(const std::string& base) {
  std::string path = base;
  const std::string name(200, 'd');
  int dir = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  while (dir >= 0 && path.size() <= PATH_MAX + 200) {
    if (::mkdirat(dir, name.c_str(), 0700) != 0) break;
    const int next = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(dir);
    dir = next;
    path += "/" + name;
  }
  if (dir < 0) return {};
  ::close(dir);
  return path.size() > PATH_MAX ? path : std::string();
}

// What RunWithReadOnlyFolder answers when the system gives no mount namespace to the
// test: the caller skips.
inline constexpr int kNoReadOnlyFolder = 77;

namespace detail {
inline bool WriteProcFile(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}
}  // namespace detail

// Runs body in a child process in which folder lies on a read-only file system: the
// child has a mount namespace of its own (and, when the test does not run as root, a
// user namespace that maps it to root there), binds the folder onto itself and makes
// that mount read-only. Nothing changes for any other process. Answers body's exit
// code, or kNoReadOnlyFolder when no such namespace can be had.
template <typename Body>
int RunWithReadOnlyFolder(const std::string& folder, Body body) {
  return RunInChild([&] {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return kNoReadOnlyFolder;
      if (!detail::WriteProcFile("/proc/self/setgroups", "deny") ||
          !detail::WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !detail::WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        return kNoReadOnlyFolder;
      }
    }
    // Private first, so that no mount made here reaches the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      return kNoReadOnlyFolder;
    }
    std::fflush(nullptr);
    return body();
  });
}

}  // namespace morvane::testing
