#pragma once
// Stand-ins for what the document reaches outside itself: files in memory, pictures by
// name, a scripted dialog, a main window that records what it is told, and a run
// sequence whose whole-image run is scripted.

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/file_access.h"
#include "document/run_sequence.h"
#include "document/silent_roles.h"

namespace morvane::document::testing {

class FakeFiles : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  std::set<std::string> unwritable;  // writes fail here
  std::set<std::string> refused;     // no regular file: refused before any write
  // Files that are there but cannot be read, and why.
  std::map<std::string, std::string> unreadable;
  // Symbolic links and the full path each leads to; reads and writes go there.
  std::map<std::string, std::string> links;
  int writes = 0;

  bool FileExists(const std::string& path) const override {
    const std::string& file = Followed(path);
    return files.count(file) > 0 || unreadable.count(file) > 0;
  }
  bool DirExists(const std::string& path) const override { return folders.count(path) > 0; }
  std::optional<std::string> ReadText(const std::string& linkOrPath,
                                      std::string* error = nullptr) const override {
    const std::string& path = Followed(linkOrPath);
    if (error != nullptr) error->clear();
    if (auto why = unreadable.find(path); why != unreadable.end()) {
      if (error != nullptr) *error = why->second;
      return std::nullopt;
    }
    auto it = files.find(path);
    if (it == files.end()) {
      if (error != nullptr && folders.count(path) > 0) *error = "it is a folder, not a file";
      return std::nullopt;
    }
    return it->second;
  }
  std::string ReadStart(const std::string& path, std::size_t count) const override {
    auto it = files.find(Followed(path));
    return it == files.end() ? std::string() : it->second.substr(0, count);
  }
  bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                       std::string* error = nullptr) override {
    if (unwritable.count(path)) {
      if (error != nullptr) *error = "Permission denied";
      return false;
    }
    ++writes;
    files[Followed(path)] = std::string(bytes);
    return true;
  }
  bool CanReplace(const std::string& path, std::string* error = nullptr) const override {
    if (refused.count(path) == 0) return true;
    if (error != nullptr) *error = path + " is not a regular file";
    return false;
  }
  bool IsLink(const std::string& path) const override { return links.count(path) > 0; }
  // Where a link leads; a file, or a folder that holds one, as it stands.
  std::optional<std::string> RealPath(const std::string& path) const override {
    std::string real = Followed(path);
    while (real.size() > 1 && real.back() == '/') real.pop_back();
    if (files.count(real) > 0 || folders.count(real) > 0 || folders.count(real + "/") > 0) return real;
    const auto below = files.lower_bound(real + "/");
    if (below != files.end() && below->first.starts_with(real + "/")) return real;
    return std::nullopt;
  }

 private:
  const std::string& Followed(const std::string& path) const {
    const auto link = links.find(path);
    return link == links.end() ? path : link->second;
  }
};

// Pictures by path: the size each loads as, or a failure.
class FakeImages : public ImageSource {
 public:
  std::map<std::string, std::pair<int, int>> sizes;
  std::vector<std::string> loaded;
  std::function<void()> whileLoading;

  std::optional<core::RgbImage> LoadPicture(const std::string& path,
                                            std::string* message = nullptr) override {
    loaded.push_back(path);
    if (whileLoading) whileLoading();
    auto it = sizes.find(path);
    if (it == sizes.end()) {
      if (message != nullptr) *message = "Cannot load the image \"" + path + "\": unsupported format.";
      return std::nullopt;
    }
    return core::RgbImage(it->second.first, it->second.second);
  }
};

// Answers each Show call from a script: a result and the files chosen.
class FakeDialog : public DialogControl {
 public:
  struct Answer {
    std::int32_t result = 1;
    std::vector<std::string> files;
    std::int16_t filterIndex = 1;
  };
  // The properties as they were at a Show call.
  struct Shown {
    bool save;
    std::int32_t FileFlags, HelpContextId;
    std::string DialogTitle, DefaultExt, Filter;
    std::int16_t FilterIndex;
    std::string InitDir, FileName;
  };
  std::deque<Answer> answers;  // cancelled when none is left
  std::vector<Shown> shown;
  std::function<void()> whileOpen;  // runs inside Show, as the batch panel would
  bool asksAboutSaveFile = true;    // as the program's save dialog does

  std::int32_t FileCount() const override { return static_cast<std::int32_t>(files_.size()); }
  std::string FileAt(std::int32_t i) const override {
    return i >= 0 && i < FileCount() ? files_[static_cast<std::size_t>(i)] : std::string();
  }
  std::int32_t ShowOpenDialog() override { return Show(false); }
  std::int32_t ShowSaveDialog() override { return Show(true); }

 private:
  std::int32_t Show(bool save) {
    shown.push_back({save, FileFlags, HelpContextId, DialogTitle, DefaultExt, Filter, FilterIndex,
                     InitDir, FileName});
    if (whileOpen) whileOpen();
    if (answers.empty()) return 0;
    Answer a = answers.front();
    answers.pop_front();
    // A save dialog asks about the chosen file before it closes; a refusal keeps it
    // open, and the script's next answer is the user's next try.
    while (save && asksAboutSaveFile && a.result == 1 && AcceptSaveFile && !a.files.empty() &&
           !AcceptSaveFile(a.files[0])) {
      if (answers.empty()) return 0;
      a = answers.front();
      answers.pop_front();
    }
    if (a.result == 1) {
      files_ = a.files;
      FileName = files_.empty() ? std::string() : files_[0];
      FilterIndex = a.filterIndex;
    }
    return a.result;
  }
  std::vector<std::string> files_;
};

// The main window's roles as the document reaches them, recording what they are told.
class FakeView : public SilentWindow {
 public:
  // Recorded.
  std::vector<int> beeps;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
  std::string caption;
  std::map<engine::StatusField, std::string> status;
  std::vector<std::pair<int, int>> progress;
  std::set<int> visibleBars;
  bool pictureShown = false;
  std::int32_t selectedTitle = -1;
  int stateChanges = 0;
  int clockStarts = 0;
  int stopsCleared = 0;
  int redraws = 0;
  bool busy = false;

  // Scripted.
  std::deque<core::DialogAnswer> answers;  // Ask results; Cancel when none left
  bool centroid = false;
  bool stopRequested = false;
  std::function<void()> onTick;

  void ShowElapsedTime() override {
    if (onTick) onTick();
  }
  // Every tick is watched: bulk ticks come one by one.
  std::int64_t ShowElapsedTimes(std::int64_t n) override {
    return engine::RunControl::ShowElapsedTimes(n);
  }
  bool StopRequested() const override { return stopRequested; }
  void SetProgress(int index, int percent) override {
    visibleBars.insert(index);
    progress.emplace_back(index, percent);
  }
  void HideProgress(int index) override { visibleBars.erase(index); }
  void SetStatusText(engine::StatusField field, std::string_view text) override { status[field] = text; }
  void SelectTitle(std::int32_t index) override { selectedTitle = index; }
  void ClearPicture() override { pictureShown = false; }
  void ShowPicture(core::RgbImage) override { pictureShown = true; }
  void RedrawContours() override { ++redraws; }

  void Beep(core::BeepType type) override { beeps.push_back(type); }
  core::DialogAnswer Ask(const std::string& text, Buttons) override {
    questions.push_back(text);
    if (answers.empty()) return kAnswerCancel;
    const core::DialogAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void SetCaption(const std::string& c) override { caption = c; }
  std::string MenuCaption(MenuCommand item) const override {
    switch (item) {
      case MenuCommand::mFileOpen: return "&Open...";
      case MenuCommand::mFileSaveAs: return "Save &As...";
      case MenuCommand::mFileBatch: return "&Batch...";
    }
    return "";
  }
  std::int32_t MenuHelpContextId(MenuCommand item) const override {
    return 100 + static_cast<int>(item);
  }
  bool CentroidChecked() const override { return centroid; }
  void StateChanged() override { ++stateChanges; }
  void StartRunClock() override { ++clockStarts; }
  void SetBusyPointer(bool b) override { busy = b; }
  void ClearStopRequest() override {
    stopRequested = false;
    ++stopsCleared;
  }
};

// The run sequence with the whole-image run scripted, as the batch tests want it.
class ScriptedRuns : public RunSequence {
 public:
  using RunSequence::RunSequence;
  std::function<void()> onCreate;
  int createRuns = 0;
  void CreateWholeImageContours() override {
    ++createRuns;
    if (onCreate) onCreate();
  }
};

// The window's side of a document: the fake roles, the model, an engine and the
// scripted run sequence.
struct WindowSide {
  FakeView view;
  DocumentModel model;
  engine::ContourEngine engine{view, view, view, view};
  ScriptedRuns runs{model, engine, view.Roles()};
};

}  // namespace morvane::document::testing
