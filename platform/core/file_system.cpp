#include "platform/core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>

namespace morvane::core {
namespace fs = std::filesystem;
namespace {

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// A name that no other writer picks at the same time: the process id, a counter and a
// random part, so two processes writing the same settings file do not collide.
std::string TemporaryName(std::string_view targetName) {
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  std::ostringstream name;
  name << TemporaryNamePrefix(targetName) << ::getpid() << "." << salt << "." << counter.fetch_add(1)
       << ".tmp";
  return name.str();
}

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Takes fd in place of the one held; errno stays as the call that made fd left it.
  void Reset(int fd = -1) {
    const int err = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    errno = err;
  }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Opens a folder whatever the length of its path: at once when the system takes the
// path in one call, else a run of whole names of fewer than PATH_MAX bytes at a time,
// each from the folder the last one reached. -1 with errno set on failure.
int OpenFolderInSteps(const std::string& folder, int flags) {
  flags |= O_DIRECTORY | O_CLOEXEC;
  if (folder.size() < PATH_MAX) return ::openat(AT_FDCWD, folder.c_str(), flags);
  Descriptor dir;
  std::size_t at = 0;
  if (folder.front() == '/') {
    dir.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return -1;
    at = 1;
  }
  while (at < folder.size()) {
    std::size_t end = folder.size();
    if (end - at >= PATH_MAX) {
      end = folder.rfind('/', at + PATH_MAX - 1);
      if (end == std::string::npos || end <= at) {
        errno = ENAMETOOLONG;  // one name longer than any path
        return -1;
      }
    }
    const std::string step = folder.substr(at, end - at);
    dir.Reset(::openat(dir ? dir.get() : AT_FDCWD, step.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return -1;
    at = end + 1;
  }
  if (!dir) return ::openat(AT_FDCWD, ".", flags);
  if ((flags & O_PATH) != 0) return dir.Release();
  return ::openat(dir.get(), ".", flags);
}

// A path for the *at calls: one the system takes in one call stands as it is; a longer
// one is its last name, relative to its folder opened in steps.
class PathAt {
 public:
  explicit PathAt(const std::string& path) : name_(path) {
    if (path.size() < PATH_MAX) return;
    const std::size_t last = path.find_last_not_of('/');
    const std::size_t slash = last == std::string::npos ? last : path.rfind('/', last);
    if (slash == std::string::npos) return;  // one name: the call says it is too long
    dir_.Reset(OpenFolderInSteps(slash == 0 ? std::string("/") : path.substr(0, slash), O_PATH));
    if (!dir_) error_ = errno;
    name_ = path.substr(slash + 1);
  }
  // False, with errno set, when the folder of a long path could not be reached.
  bool Reached() const {
    if (error_ != 0) errno = error_;
    return error_ == 0;
  }
  int dir() const { return dir_ ? dir_.get() : AT_FDCWD; }
  const char* name() const { return name_.c_str(); }

 private:
  Descriptor dir_;
  std::string name_;
  int error_ = 0;
};

int AccessPath(const std::string& path, int mode) {
  const PathAt at(path);
  return at.Reached() ? ::faccessat(at.dir(), at.name(), mode, 0) : -1;
}

// realpath(3) for a path longer than it takes: each name is looked up from the folder
// reached so far, a link read and its names put in its place (at most 40 links, as the
// system follows).
std::optional<std::string> WalkToRealPath(const std::string& path) {
  std::string full = path;
  if (full.empty() || full.front() != '/') {
    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    if (ec) {
      errno = ec.value();
      return std::nullopt;
    }
    full = working.string() + "/" + full;
  }
  std::deque<std::string> rest;
  const auto putFirst = [&rest](std::string_view names) {
    std::deque<std::string> parts;
    for (std::size_t at = 0; at <= names.size();) {
      std::size_t slash = names.find('/', at);
      if (slash == std::string_view::npos) slash = names.size();
      if (slash > at) parts.emplace_back(names.substr(at, slash - at));
      at = slash + 1;
    }
    rest.insert(rest.begin(), parts.begin(), parts.end());
  };
  putFirst(full);
  Descriptor dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::string resolved;
  int links = 0;
  while (dir && !rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      if (!resolved.empty()) resolved.erase(resolved.rfind('/'));
      dir.Reset(::openat(dir.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      continue;
    }
    struct stat info {};
    if (::fstatat(dir.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (S_ISLNK(info.st_mode)) {
      if (++links > 40) {
        errno = ELOOP;
        return std::nullopt;
      }
      std::string to(static_cast<std::size_t>(info.st_size) + 1, '\0');
      ssize_t n = 0;
      while ((n = ::readlinkat(dir.get(), name.c_str(), to.data(), to.size())) >= 0 &&
             static_cast<std::size_t>(n) == to.size()) {
        to.resize(to.size() * 2);  // the link changed since it was looked at
      }
      if (n < 0) return std::nullopt;
      to.resize(static_cast<std::size_t>(n));
      if (to.starts_with('/')) {
        resolved.clear();
        dir.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
      }
      putFirst(to);
      continue;
    }
    if (!S_ISDIR(info.st_mode)) {
      if (!rest.empty()) {
        errno = ENOTDIR;
        return std::nullopt;
      }
      resolved += "/" + name;
      break;
    }
    resolved += "/" + name;
    dir.Reset(::openat(dir.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (!dir) return std::nullopt;
  return resolved.empty() ? std::string("/") : resolved;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::chrono::system_clock::time_point FromTimespec(const struct statx_timestamp& t) {
  using namespace std::chrono;
  return system_clock::time_point(
      duration_cast<system_clock::duration>(seconds(t.tv_sec) + nanoseconds(t.tv_nsec)));
}

}  // namespace

int OpenPath(const std::string& path, int flags, mode_t mode) {
  const PathAt at(path);
  return at.Reached() ? ::openat(at.dir(), at.name(), flags, mode) : -1;
}

int StatPath(const std::string& path, struct stat& info, bool followLinks) {
  const PathAt at(path);
  return at.Reached() ? ::fstatat(at.dir(), at.name(), &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) : -1;
}

std::optional<std::string> RealPath(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string resolved(real);
    std::free(real);
    return resolved;
  }
  if (errno == ENAMETOOLONG) return WalkToRealPath(path);
  return std::nullopt;
}

std::string TemporaryNamePrefix(std::string_view targetName) {
  // A target's name that leaves no room is cut, at a character's start, so that its
  // temporary names still fit. Two names that agree in all that is kept share the
  // prefix: the sweep then also removes the other's stale files, which are as dead.
  std::size_t keep = std::min(targetName.size(), std::size_t{NAME_MAX} - 2 - kTemporaryNameTail);
  if (keep < targetName.size()) {
    while (keep > 0 && (static_cast<unsigned char>(targetName[keep]) & 0xC0) == 0x80) --keep;
  }
  return "." + std::string(targetName.substr(0, keep)) + ".";
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && StatPath(path, info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && StatPath(path, info) == 0 && S_ISDIR(info.st_mode);
}

FileContents ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  FileContents result;
  // Non-blocking, so that opening a pipe does not wait for a writer.
  const int fd = OpenPath(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    result.status = (err == ENOENT || err == ENOTDIR) ? FileContents::kMissing : FileContents::kFailed;
    result.error = Reason(path, err);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    const bool regular = S_ISREG(info.st_mode);
    ::close(fd);
    result.status = FileContents::kFailed;
    result.error = path + ": " + (regular ? "the file is too large" : "not a regular file");
    return result;
  }
  // The size known, a large picture is not grown into through copies of itself.
  result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.status = FileContents::kFailed;
      result.error = Reason(path, errno);
      result.bytes.clear();
      ::close(fd);
      return result;
    }
    if (result.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);  // it grew while being read
      result.status = FileContents::kFailed;
      result.error = path + ": the file is too large";
      result.bytes.clear();
      return result;
    }
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  result.status = FileContents::kOk;
  return result;
}

std::string ReadFileStart(const std::string& path, std::size_t count) {
  const int fd = OpenPath(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = ::read(fd, bytes.data() + got, count - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  return bytes;
}

namespace {

// The folder a path lies in ("." for a bare name).
fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Writers that reach a file-size limit get EFBIG from write() instead of being killed.
void IgnoreFileSizeSignal() {
  static const bool ignored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

// The file a save replaces: links followed to a regular file or to a name that does
// not exist yet. Nothing, with error set, for anything else.
std::optional<fs::path> SaveTarget(const std::string& path, std::string* error) {
  fs::path target(path);
  struct stat info {};
  if (StatPath(path, info, false) == 0 && S_ISLNK(info.st_mode)) {
    // A dangling link or a loop: replacing the link would lose it, and writing where
    // it points is not what was asked.
    const std::optional<std::string> real = RealPath(path);
    if (!real) {
      SetError(error, path + " is not a regular file");
      return std::nullopt;
    }
    target = *real;
  }
  if (StatPath(target.string(), info) == 0 && !S_ISREG(info.st_mode)) {
    SetError(error, path + " is not a regular file");
    return std::nullopt;
  }
  return target;
}

// The save target, unless it is refused: no regular file, or read-only when such files
// are refused.
std::optional<fs::path> ReplaceableTarget(const std::string& path, std::string* error,
                                          ReadOnlyFiles readOnly) {
  std::optional<fs::path> target = SaveTarget(path, error);
  if (!target) return std::nullopt;
  struct stat old {};
  if (readOnly == ReadOnlyFiles::kRefuse && StatPath(target->string(), old) == 0) {
    // Root may write anything; a file without any write permission is still read-only.
    // A file on a read-only file system says so.
    int why = 0;
    if (AccessPath(target->string(), W_OK) != 0) {
      why = errno;
    } else if ((old.st_mode & 0222) == 0) {
      why = EACCES;
    }
    if (why != 0) {
      SetError(error, Reason("Cannot replace " + target->string(), why));
      return std::nullopt;
    }
  }
  return target;
}

// Why no file can be made in a folder: for a folder that is missing, why it cannot be
// made either where that is so (the nearest folder above it that is there is on a
// read-only file system, or may not be written), else err as it stands.
int WhyNoFileIn(const std::string& folder, int err) {
  if (err != ENOENT) return err;
  std::string above = folder;
  for (;;) {
    while (above.size() > 1 && above.back() == '/') above.pop_back();
    const std::size_t slash = above.rfind('/');
    if (slash == std::string::npos) {
      above = ".";
    } else {
      above.resize(slash == 0 ? 1 : slash);
    }
    struct stat info {};
    if (StatPath(above, info) == 0) {
      if (!S_ISDIR(info.st_mode)) return err;
      const bool writable = AccessPath(above, W_OK | X_OK) == 0;
      return !writable && (errno == EROFS || errno == EACCES) ? errno : err;
    }
    if (above == "/" || above == ".") return err;
  }
}

// A writer killed between naming its temporary file and the rename leaves it behind;
// the next save of the same file removes those of processes that are gone.
void RemoveStaleTemporaries(int folder, const std::string& targetName) {
  const std::string prefix = TemporaryNamePrefix(targetName);
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* entries = ::fdopendir(fd);
  if (entries == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    const std::string_view rest = name.substr(prefix.size());
    pid_t pid = 0;
    const auto [ptr, err] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (err != std::errc() || ptr == rest.data() || *ptr != '.' || pid <= 0) continue;
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(entries);
}

// Gives an unnamed temporary file the name it is renamed from.
bool NameTemporary(int fd, int folder, const std::string& temp) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), folder, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  return ::linkat(fd, "", folder, temp.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace

bool CanReplaceFile(const std::string& path, std::string* error, ReadOnlyFiles readOnly) {
  if (path.empty()) {
    SetError(error, "No file name given");
    return false;
  }
  const std::optional<fs::path> target = ReplaceableTarget(path, error, readOnly);
  if (!target) return false;
  const fs::path folder = FolderOf(*target);
  if (AccessPath(folder.string(), W_OK | X_OK) != 0) {
    SetError(error, Reason("Cannot create a file in " + folder.string(), WhyNoFileIn(folder.string(), errno)));
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error,
                     ReadOnlyFiles readOnly) {
  if (path.empty()) {
    SetError(error, "No file name given");
    return false;
  }
  const std::optional<fs::path> resolved = ReplaceableTarget(path, error, readOnly);
  if (!resolved) return false;
  const fs::path& target = *resolved;
  const std::string folderName = FolderOf(target).string();
  const std::string name = target.filename().string();
  const auto cannotCreate = [&](int err) {
    SetError(error, Reason("Cannot create a temporary file in " + folderName, WhyNoFileIn(folderName, err)));
    return false;
  };
  // Everything below names the file from its folder, which a path of any length reaches.
  const Descriptor folder(OpenFolderInSteps(folderName, O_PATH));
  if (!folder) return cannotCreate(errno);

  struct stat old {};
  const bool existed = ::fstatat(folder.get(), name.c_str(), &old, 0) == 0;
  IgnoreFileSizeSignal();
  RemoveStaleTemporaries(folder.get(), name);

  std::string temp = TemporaryName(name);
  bool named = false;
  int fd = ::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // File systems without unnamed files get a named one at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TemporaryName(name);
    fd = ::openat(folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    named = fd >= 0;
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return cannotCreate(errno);

  int failure = 0;
  std::string step;
  if (!WriteAll(fd, bytes)) {
    failure = errno;
    step = "Cannot write " + target.string();
  } else if (::fsync(fd) != 0) {
    failure = errno;
    step = "Cannot flush " + target.string();
  }
  if (failure == 0 && existed) {
    // Keep who owns the file and who may read it; failing here is not worth losing
    // the write over.
    [[maybe_unused]] const int chown_result = ::fchown(fd, old.st_uid, old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
  }
  if (failure == 0 && !named) {
    if (NameTemporary(fd, folder.get(), temp)) {
      named = true;
    } else {
      failure = errno;
      step = "Cannot create a temporary file in " + folderName;
    }
  }
  if (::close(fd) != 0 && failure == 0) {
    failure = errno;
    step = "Cannot close " + target.string();
  }
  if (failure == 0 && ::renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0) {
    failure = errno;
    step = "Cannot replace " + target.string();
  }
  if (failure != 0) {
    if (named) ::unlinkat(folder.get(), temp.c_str(), 0);
    SetError(error, Reason(step, failure));
    return false;
  }
  // Make the rename itself durable; a failure here leaves a correct file behind.
  const Descriptor written(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (written) ::fsync(written.get());
  return true;
}

FolderLock::FolderLock(const std::string& file) {
  if (file.empty()) return;
  fd_ = OpenFolderInSteps(FolderOf(fs::path(file)).string(), O_RDONLY);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

bool CreateFolders(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  return IsFolder(path);
}

bool FolderIsWritable(const std::string& folder) {
  if (!IsFolder(folder)) return false;
  const fs::path probe = fs::path(folder) / TemporaryName(".probe");
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::optional<FileTime> GetFileTime(const std::string& path, FileTimeKind kind) {
  if (path.empty()) return std::nullopt;
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    return std::nullopt;
  }
  switch (kind) {
    case FileTimeKind::kCreation:
      if (sx.stx_mask & STATX_BTIME) return FromTimespec(sx.stx_btime);
      return FromTimespec(sx.stx_mtime);
    case FileTimeKind::kLastAccess: return FromTimespec(sx.stx_atime);
    case FileTimeKind::kLastWrite: return FromTimespec(sx.stx_mtime);
  }
  return std::nullopt;
}

bool SetFileTime(const std::string& path, FileTimeKind kind, FileTime time) {
  if (path.empty() || kind == FileTimeKind::kCreation) return false;
  using namespace std::chrono;
  const auto since = time.time_since_epoch();
  const auto secs = floor<seconds>(since);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = times[0];
  struct timespec& chosen = kind == FileTimeKind::kLastAccess ? times[0] : times[1];
  chosen.tv_sec = static_cast<time_t>(secs.count());
  chosen.tv_nsec = static_cast<long>(duration_cast<nanoseconds>(since - secs).count());
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace morvane::core
