/*
 * Runs File > Batch: RunBatch has ChooseBatchImages ask about unsaved work and show a multi-select
 * open dialog, then traces each chosen picture with TraceBatchImage, which either saves a map
 * beside it through SaveBatchMap or keeps a report row. A BatchRun gathers the counts, rows and
 * failures. While the loop runs, batchFailures_ is set, so Report collects messages instead of
 * showing them. State_.BatchRunning is checked after each picture, so clearing it stops the batch.
 * EndBatchRun then writes the report, sets the status text from BatchEndText and shows the
 * gathered failures in one box.
 */
#include "document/batch_run.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "common/file_helpers.h"
#include "common/value_helpers.h"
#include "document/map_format.h"
#include "platform/core/file_dialog_flags.h"

namespace morvane::document {
namespace {

// Counts characters, not bytes, so names outside ASCII pad like the others.
std::size_t Utf8Length(std::string_view s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "é" (two bytes, C3 A9)
  // counts as 1.
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The files' names, ", " between them; past the first most, how many more.
std::string NamesOf(const std::vector<std::string>& paths,
                    std::size_t most = std::numeric_limits<std::size_t>::max()) {
  std::string text;
  for (std::size_t k = 0; k < paths.size() && k < most; ++k)
    text += (k == 0 ? "" : ", ") + FileNameOf(paths[k]);
  // With 12 paths and most 10, ten names are followed by ", and 2 more".
  if (paths.size() > most) text += ", and " + std::to_string(paths.size() - most) + " more";
  return text;
}

// Whether the resolved path lies in the resolved folder or a folder below it.
bool LiesWithin(std::string_view path, std::string_view folder) {
  // The root needs its own case: for any other folder the character after the prefix must be '/',
  // so "/a/b/c" lies within "/a/b", but "/a/bc" and "/a/b" itself do not.
  if (folder == "/") return path.starts_with('/');
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace

std::string BuildBatchReport(const std::vector<ReportRow>& rows) {
  std::size_t longest = 0;
  for (const ReportRow& row : rows) longest = std::max(longest, Utf8Length(row.name));
  std::string report;
  for (const ReportRow& row : rows) {
    report += row.name;
    // Never negative, since longest is at least each name's length: with longest 5, "ab" gets 4
    // blanks, and the longest name gets 1.
    report.append(longest + 1 - Utf8Length(row.name), ' ');
    report += row.areaText;
    report += "\r\n";
  }
  return report;
}

std::string BatchEndText(const Document::BatchResult& result) {
  std::string text = std::to_string(result.processed) + " images processed";
  // Used to end a bare count with a period ("3 images processed."); text that has groups after it
  // gets none.
  const std::size_t plainLength = text.size();
  const auto group = [&text](const std::vector<std::string>& paths, std::string_view one,
                             std::string_view many) {
    if (paths.empty()) return;
    text += "; " + std::to_string(paths.size()) + std::string(paths.size() == 1 ? one : many) + ": " +
            NamesOf(paths);
  };
  if (!result.skipped.empty()) {
    // Only this list is cut, at ten names; the kept files are named in full.
    text += "; " + std::to_string(result.skipped.size()) + " skipped: " + NamesOf(result.skipped, 10);
  }
  group(result.mapsKept, " map kept because it holds titles or links",
        " maps kept because they hold titles or links");
  group(result.pagesKept, " file kept because it holds no image map",
        " files kept because they hold no image map");
  group(result.linksKept, " link kept because it leads out of its picture's folder",
        " links kept because they lead out of their pictures' folders");
  return text.size() == plainLength ? text + "." : text;
}

// What a batch gathers from image to image.
struct Document::BatchRun {
  BatchResult outcome;
  std::vector<ReportRow> rows;        // the report's, when the maps are not separate
  std::vector<std::string> failures;  // shown together at the end
};

Document::BatchResult Document::RunBatch() {
  // A default result, with ran false, when the batch does not start.
  if (!ChooseBatchImages()) return {};
  BatchRun batch;
  batch.outcome.ran = true;
  state_.BatchRunning = true;
  runs_.BeginBatch();
  engine::RunControl& run = roles_.run;
  run.SetProgress(engine::kProgressBatch, 0);
  model_.ResetContours();
  // From here to the reset, Report gathers failures; the reset comes before EndBatchRun, so
  // failures after the batch show at once again.
  batchFailures_.emplace();
  for (std::int32_t i = 0; i < dialog_.FileCount(); ++i) {
    state_.ImagePath = dialog_.FileAt(i);
    TraceBatchImage(batch);
    run.ShowElapsedTime();
    run.SetProgress(engine::kProgressBatch, common::PercentOf(i + 1, dialog_.FileCount()));
    // A stop is seen only after the current picture ends.
    if (!state_.BatchRunning) break;
  }
  batch.failures = std::move(*batchFailures_);
  batchFailures_.reset();
  EndBatchRun(batch);
  return std::move(batch.outcome);
}

bool Document::ChooseBatchImages() {
  if (ConfirmSaveChanges() == kAnswerCancel) return false;
  dialog_.FileFlags = core::kOfnHideReadOnly | core::kOfnAllowMultiSelect | core::kOfnFileMustExist |
                      core::kOfnShareAware;
  dialog_.HelpContextId = roles_.menus.MenuHelpContextId(MenuCommand::mFileBatch);
  dialog_.DialogTitle = DialogTitleOf(MenuCommand::mFileBatch);
  const std::string p(kImagePatterns);
  dialog_.Filter = "Image Files (" + p + ")|" + p + "|All Files (*.*)|*.*|";
  dialog_.InitDir = InitialFolder(state_.ImagePath);
  dialog_.FileName.clear();
  // Set only while the dialog is open; RunBatch sets it again for the run.
  state_.BatchRunning = true;
  const std::int32_t result = dialog_.ShowOpenDialog();
  state_.BatchRunning = false;
  // Runs only when there is somewhere for the results to go: separate maps, or a report path.
  return result == 1 && (state_.SeparateFiles || !state_.TextOutputPath.empty());
}

void Document::TraceBatchImage(BatchRun& batch) {
  BatchResult& outcome = batch.outcome;
  if (!files_.FileExists(state_.ImagePath)) {
    // Moved or deleted since it was chosen: named at the end.
    outcome.skipped.push_back(state_.ImagePath);
    return;
  }
  model_.ResetContours();
  // A non-empty MapPath makes WriteMap check an existing map at this path in batch mode.
  state_.MapPath = DefaultMapPath(state_.ImagePath);
  state_.ImageSrc.clear();
  state_.KeptAreas.clear();
  // A picture that cannot be read adds nothing, like a missing file.
  if (!LoadImageFile(false)) {
    ++outcome.unreadable;
    outcome.skipped.push_back(state_.ImagePath);
    return;
  }
  runs_.CreateWholeImageContours();
  // A stopped trace is counted neither as processed nor as skipped.
  if (!state_.BatchRunning) return;  // stopped during the trace
  ++outcome.processed;
  if (state_.SeparateFiles) {
    SaveBatchMap(outcome);
  } else {
    batch.rows.push_back({FileNameOf(state_.ImagePath), FormatOutputText("", "")});
  }
}

void Document::SaveBatchMap(BatchResult& outcome) {
  // A rise in the gathered failures during the save or check means the save failed, even when the
  // check returned kUnreadable.
  const std::size_t reported = batchFailures_->size();
  const std::string target = DefaultMapPath(state_.ImagePath);
  const BatchTarget found = CheckBatchTarget(target);
  // Only kSave targets reach WriteMap; other targets are classed below by what was found.
  const SaveOutcome saved = found == BatchTarget::kSave ? WriteMap(true) : SaveOutcome::kKept;
  if (found == BatchTarget::kHoldsNoMap) {
    outcome.pagesKept.push_back(target);
  } else if (found == BatchTarget::kLinkOut) {
    outcome.linksKept.push_back(target);
  } else if (saved == SaveOutcome::kWritten) {
    ++outcome.mapsWritten;
  } else if (saved == SaveOutcome::kKept && found == BatchTarget::kSave) {
    outcome.mapsKept.push_back(target);
  } else if (batchFailures_->size() > reported) {
    ++outcome.mapsFailed;
  }
}

Document::BatchTarget Document::CheckBatchTarget(const std::string& target) {
  // A target the save refuses (a picture there, no regular file) is told by the save.
  if (RefusedTarget(target)) return BatchTarget::kSave;
  // A link may lead anywhere; the batch writes only beside its pictures.
  if (files_.IsLink(target)) {
    const std::string folder = FolderOf(state_.ImagePath);
    const std::optional<std::string> real = files_.RealPath(target);
    // An image path with no folder is taken relative to the current folder.
    const std::optional<std::string> realFolder = files_.RealPath(folder.empty() ? "." : folder);
    // A link whose real path cannot be resolved counts as leading out.
    if (!real || !realFolder || !LiesWithin(*real, *realFolder)) return BatchTarget::kLinkOut;
  }
  if (!files_.FileExists(target)) return BatchTarget::kSave;
  std::string unreadable;
  const std::optional<std::string> text = files_.ReadText(target, &unreadable);
  if (!text) {
    Report("The map was not saved: \"" + target + "\" cannot be read: " + unreadable + ".");
    return BatchTarget::kUnreadable;
  }
  return HoldsNoMap(*text) ? BatchTarget::kHoldsNoMap : BatchTarget::kSave;
}

void Document::EndBatchRun(BatchRun& batch) {
  // No report is written when the batch was stopped, or when the maps are separate files.
  if (state_.BatchRunning && !state_.SeparateFiles) {
    std::string error;
    if (!files_.WriteFileAtomic(state_.TextOutputPath, BuildBatchReport(batch.rows), &error)) {
      batch.outcome.reportFailed = true;
      batch.failures.push_back("The report could not be written to \"" + state_.TextOutputPath +
                               "\": " + error);
    }
  }
  roles_.run.HideProgress(engine::kProgressBatch);
  roles_.status.SetStatusText(engine::StatusField::Progress1, BatchEndText(batch.outcome));
  // RunSequence's batch state ends before the failures box and the beep, which follow whether or
  // not anything failed.
  runs_.EndBatch();
  if (!batch.failures.empty()) roles_.prompts.ShowErrors(batch.failures);
  roles_.prompts.Beep(core::kBeepInformation);
  state_.BatchRunning = false;
}

}  // namespace morvane::document
