#pragma once
// How the document reaches files: the file system, pictures from files and the file
// dialogs. Each is a small interface, so the commands run against fakes in the tests
// and against the platform in the program. The window's roles are in window_roles.h.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/file_dialog_flags.h"
#include "platform/core/pixel_buffer.h"

namespace morvane::document {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool FileExists(const std::string& path) const = 0;
  virtual bool DirExists(const std::string& path) const = 0;
  // The file as UTF-8 text (files that are not UTF-8 are read as Windows-1252);
  // nullopt when it cannot be read. Then error, when given, says why for a file that is
  // there ("it is not a regular file", the permission error) and is left empty for one
  // that is missing.
  virtual std::optional<std::string> ReadText(const std::string& path,
                                              std::string* error = nullptr) const = 0;
  // The file's first bytes as they stand, at most count of them; "" when it is no
  // regular file that can be read.
  virtual std::string ReadStart(const std::string& path, std::size_t count) const = 0;
  // Replaces the file whole or not at all; on failure error, when given, says why.
  virtual bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                               std::string* error = nullptr) = 0;
  // Whether WriteFileAtomic would take the path (a regular file or none, not read-only,
  // in a folder that can be written), asked before any question; error, when given,
  // says why not.
  virtual bool CanReplace(const std::string& path, std::string* error = nullptr) const = 0;
  // Whether the path itself is a symbolic link (whatever it leads to).
  virtual bool IsLink(const std::string& path) const = 0;
  // The path as a full path with its links, "." and ".." resolved; nothing when it
  // leads nowhere.
  virtual std::optional<std::string> RealPath(const std::string& path) const = 0;
};

class ImageSource {
 public:
  virtual ~ImageSource() = default;
  // The picture; nothing when it cannot be loaded, and then message, when given, names
  // the file and the reason.
  virtual std::optional<core::RgbImage> LoadPicture(const std::string& path,
                                                    std::string* message = nullptr) = 0;
};

// The open and save dialogs of the dialog control. The caller sets the fields, then
// calls a Show method (1 = OK, anything else cancelled) and reads FileName,
// FilterIndex, or FileCount and FileAt.
class DialogControl {
 public:
  virtual ~DialogControl() = default;

  std::int32_t FileFlags =
      core::kOfnHideReadOnly | core::kOfnShowHelp | core::kOfnFileMustExist | core::kOfnShareAware;
  std::int32_t HelpContextId = 400;
  std::string DialogTitle;
  std::string DefaultExt;
  std::string Filter;
  std::int16_t FilterIndex = 1;
  std::string InitDir;
  std::string FileName;

  virtual std::int32_t FileCount() const = 0;
  virtual std::string FileAt(std::int32_t index) const = 0;
  virtual std::int32_t ShowOpenDialog() = 0;
  virtual std::int32_t ShowSaveDialog() = 0;

  // Asked with the chosen file when the user confirms a save dialog, before the
  // question whether to replace it: false keeps the dialog open for another name.
  std::function<bool(const std::string& path)> AcceptSaveFile;
};

}  // namespace morvane::document
