/*
 * Implements the document's file access on the local disk by handing each call to the platform's
 * core file helpers. ReadText is the one method with its own logic: it reads the raw bytes, strips
 * a UTF-8 byte order mark and decodes the rest. When the read fails, a missing file leaves error
 * empty, and any other failure is worded by WhyUnreadable.
 */
#include "document/local_file_system.h"

#include <sys/stat.h>

#include "platform/core/file_system.h"
#include "platform/core/text_codec.h"

namespace morvane::document {
namespace {

// Why a file that is there could not be read, worded as the picture loader words it.
std::string WhyUnreadable(const std::string& path, const std::string& readError) {
  // Folders are checked first, so they get their own wording before the more general regular-file
  // test.
  if (core::IsFolder(path)) return "it is a folder, not a file";
  struct stat info {};
  if (core::StatPath(path, info) == 0 && !S_ISREG(info.st_mode)) return "it is not a regular file";
  // The reason without the path in front: the caller names the file its own way.
  const std::string prefix = path + ": ";
  // For path "/a/m.htm" and readError "/a/m.htm: Permission denied" this gives "Permission
  // denied"; an error without that prefix is returned whole.
  return readError.starts_with(prefix) ? readError.substr(prefix.size()) : readError;
}

}  // namespace

bool LocalFileSystem::FileExists(const std::string& path) const { return core::IsFile(path); }

bool LocalFileSystem::DirExists(const std::string& path) const { return core::IsFolder(path); }

std::optional<std::string> LocalFileSystem::ReadText(const std::string& path,
                                                     std::string* error) const {
  const core::FileContents contents = core::ReadFileBytes(path);
  if (contents.status == core::FileContents::kOk) return core::DecodeText(core::StripUtf8Bom(contents.bytes));
  if (error != nullptr) {
    *error = contents.status == core::FileContents::kMissing ? std::string()
                                                             : WhyUnreadable(path, contents.error);
  }
  return std::nullopt;
}

std::string LocalFileSystem::ReadStart(const std::string& path, std::size_t count) const {
  return core::ReadFileStart(path, count);
}

bool LocalFileSystem::WriteFileAtomic(const std::string& path, std::string_view bytes,
                                      std::string* error) {
  return core::WriteFileAtomic(path, bytes, error);
}

bool LocalFileSystem::CanReplace(const std::string& path, std::string* error) const {
  return core::CanReplaceFile(path, error);
}

bool LocalFileSystem::IsLink(const std::string& path) const {
  struct stat info {};
  // An empty path answers false without asking the file system.
  return !path.empty() && core::StatPath(path, info, false) == 0 && S_ISLNK(info.st_mode);
}

std::optional<std::string> LocalFileSystem::RealPath(const std::string& path) const {
  return core::RealPath(path);
}

}  // namespace morvane::document
