#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document_model.h"
#include "document/file_access.h"
#include "document/run_sequence.h"
#include "document/window_roles.h"

namespace morvane::document {

// The patterns that tell images from maps, matched against the file name, letter case
// aside. The images are every format the image loader reads: the Open and batch
// filters, the recent files, the command line and drops all go by this one list.
inline constexpr std::string_view kImagePatterns =
    "*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.dib;*.emf;*.wmf;*.ico;*.cur;*.pbm;*.pgm;*.ppm;*.xbm;*.xpm;*.svg;"
    "*.svgz";
inline constexpr std::string_view kMapPatterns = "*.htm*;*.asp*;*.php";

// Whether the file name (the text after the last "/" or "\") matches one of the
// ";"-separated wildcard patterns ("*" any run, "?" one character), letter case aside.
bool MatchesPatterns(std::string_view path, std::string_view patterns);

// A map file, by its name; anything else is opened as an image.
bool IsMapFile(std::string_view path);

// What a file dropped on the window opens: an image or a map as its name says, when its
// head holds what the name promises.
enum class DropKind { kNone, kImage, kMap };

// The document's commands: open, reload, save, the save prompt, recent files and the
// batch, on the document model. Each is the work of a command handler of the main
// window after its context-help check, which the window makes first.
class Document {
 public:
  Document(DocumentModel& model, WindowRoles roles, RunSequence& runs, FileSystem& files,
           ImageSource& images, DialogControl& dialog);

  // The area text of the current contours; the Copy command passes empty texts.
  std::string FormatOutputText(std::string_view templ, std::string_view tail) const;

  // File > Save (mFileSave_Click): writes the map to MapPath (or the default map path).
  // True when written.
  bool SaveMap();
  // File > Save As (mFileSaveAs_Click).
  void SaveMapAs();

  // File > Open (mFileOpen_Click).
  void OpenFile();
  // A recent file clicked (mFileList_Click): it moves to the top and opens.
  void OpenRecentFile(int index);
  // kAnswerNone when nothing is unsaved, else the button: Yes (after saving), No, Cancel.
  core::DialogAnswer ConfirmSaveChanges();
  // Before a trace replaces the contours (File > Create Contour, a click of Create from
  // Point): when they hold what no trace gives back (a title, a link of their own,
  // attributes a map gave them), asks whether to replace them. True to go on.
  bool ConfirmReplaceContours();
  // Puts path first in the recent files and opens it (UpdateRecentFilesMenu).
  void RememberAndOpen(const std::string& path);
  // A map path becomes MapPath, any other ImagePath with its default map path.
  void SetDocumentPaths(const std::string& path);
  // Empties the document and loads the map and the image of the paths (NewDocument).
  void LoadDocument();
  // keepScroll: show the work picture again. Otherwise load ImagePath; a picture that
  // cannot be read is reported and leaves an empty document, and so is the picture of a
  // map that is not there (the map then leaves the recent files). True when shown.
  bool LoadImageFile(bool keepScroll);
  void LoadImageMapFile();
  // A dropped file's kind: by its name, as every way in takes it, and then by its first
  // bytes, so that a drop is refused before it is made when its open would show nothing
  // (a picture's name on other content, a page without an image map). Reads no more
  // than the head of the file.
  DropKind KindOfDrop(const std::string& path) const;

  // File > Batch (mFileBatch_Click), in batch_run.cpp. Says how it went, for callers
  // without a window.
  struct BatchResult {
    bool ran = false;           // the dialog was confirmed and the run started
    int processed = 0;          // images traced to the end
    int unreadable = 0;         // pictures that could not be read
    bool reportFailed = false;  // the report could not be written
    int mapsWritten = 0;        // separate maps written
    int mapsFailed = 0;         // separate maps that could not be written
    // Separate maps left as they were because they hold the user's work (titles,
    // links, areas of their own) and no question was to be asked.
    std::vector<std::string> mapsKept;
    // Files at a map's place that a batch never replaces, whatever Stop on Error: one
    // that holds no image map (a page of the user's, a text), and a link that leads
    // out of its picture's folder (as an unpacked archive may hold).
    std::vector<std::string> pagesKept;
    std::vector<std::string> linksKept;
    // The pictures not traced, in the order chosen: missing (moved or deleted after
    // they were chosen) or unreadable.
    std::vector<std::string> skipped;
  };
  BatchResult RunBatch();

 private:
  enum class SaveOutcome { kWritten, kDeclined, kKept, kFailed };
  // What a batch finds at a map's place before the save: a file the save may take (or
  // refuses itself, saying why), one the batch keeps, or one it cannot look into.
  enum class BatchTarget { kSave, kHoldsNoMap, kLinkOut, kUnreadable };
  BatchTarget CheckBatchTarget(const std::string& target);
  // The batch's steps: the images chosen (false when the batch does not run), each
  // image traced and its map saved or its report row kept, and the end.
  struct BatchRun;
  bool ChooseBatchImages();
  void TraceBatchImage(BatchRun& batch);
  void SaveBatchMap(BatchResult& outcome);
  void EndBatchRun(BatchRun& batch);
  // Whether a file's text is the user's page or text rather than an image map.
  bool HoldsNoMap(const std::string& text) const;
  // The save; in a batch, a map that holds the user's work is asked about (Stop on
  // Error) or kept.
  SaveOutcome WriteMap(bool inBatch);
  std::string InitialFolder(const std::string& path) const;
  // A dialog's title: its menu item's caption without the access key's "&".
  std::string DialogTitleOf(MenuCommand item) const;
  // Why a map cannot go to the target, known before any question: a picture there, or
  // a target the file system refuses. Nothing when it can.
  std::optional<std::string> RefusedTarget(const std::string& target) const;
  void MoveRecentFileFirst(int index, bool reload);
  // Shows a failure, or during a batch gathers it for one message at the end.
  void Report(const std::string& failure);
  // The picture of the map just read is not there: says which, once.
  void TellPictureNotFound();

  DocumentModel& model_;
  DocumentState& state_;
  WindowRoles roles_;
  RunSequence& runs_;
  FileSystem& files_;
  ImageSource& images_;
  DialogControl& dialog_;

  // Held during a batch: pictures that cannot be read and maps that cannot be saved
  // are gathered instead of shown one box at a time.
  std::optional<std::vector<std::string>> batchFailures_;

  // The map file the contours were read from or last saved to, "" when none: a save to
  // the default map path over any other map that holds the user's work asks first.
  std::string mapHeld_;
  // The map the reader took whose picture is not there, until LoadImageFile tells it.
  std::string mapWithoutPicture_;
};

}  // namespace morvane::document
