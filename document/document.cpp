#include "document/document.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/file_helpers.h"
#include "common/value_helpers.h"
#include "document/area_text.h"
#include "document/map_format.h"
#include "platform/core/file_dialog_flags.h"
#include "platform/core/picture_format.h"
#include "platform/core/pointer_shape.h"
#include "platform/core/text_codec.h"

namespace morvane::document {
namespace {

// Iterative wildcard match with one backtrack point, so no pattern takes more than
// linear-times-pattern steps.
bool WildcardMatch(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || core::AsciiLower(pattern[p]) == core::AsciiLower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string OpenFilter() {
  const std::string p(kImagePatterns), h(kMapPatterns);
  return "Image Files (" + p + ")|" + p + "|HTML Files (" + h + ")|" + h + "|All Files (*.*)|*.*|";
}

// The question before a save replaces a map that holds the user's work.
constexpr std::string_view kOverwriteQuestion =
    "The file was changed from another way.\r\nAre you sure you want to overwrite?";
// The question before a trace replaces contours that hold the user's work.
constexpr std::string_view kReplaceQuestion =
    "The current contours have titles or links.\r\nAre you sure you want to replace them?";

}  // namespace

bool MatchesPatterns(std::string_view path, std::string_view patterns) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t start = 0;
  while (start <= patterns.size()) {
    const std::size_t semi = patterns.find(';', start);
    const std::string_view pattern =
        patterns.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    if (!pattern.empty() && WildcardMatch(name, pattern)) return true;
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return false;
}

bool IsMapFile(std::string_view path) { return MatchesPatterns(path, kMapPatterns); }

Document::Document(DocumentModel& model, WindowRoles roles, RunSequence& runs, FileSystem& files,
                   ImageSource& images, DialogControl& dialog)
    : model_(model),
      state_(model.state),
      roles_(roles),
      runs_(runs),
      files_(files),
      images_(images),
      dialog_(dialog) {}

std::string Document::FormatOutputText(std::string_view templ, std::string_view tail) const {
  return document::FormatOutputText(model_.Points(), model_.NumberFormat(), TitlesFrom(model_.Titles()),
                                    templ, tail);
}

bool Document::SaveMap() { return WriteMap(false) == SaveOutcome::kWritten; }

Document::SaveOutcome Document::WriteMap(bool inBatch) {
  const std::string target = state_.MapPath.empty() ? DefaultMapPath(state_.ImagePath) : state_.MapPath;
  if (target.empty()) {
    roles_.prompts.ShowError("There is no image, so there is no map to save.");
    return SaveOutcome::kFailed;
  }
  if (const std::optional<std::string> refused = RefusedTarget(target)) {
    Report(*refused);
    return SaveOutcome::kFailed;
  }
  const std::string name = FileNameOf(state_.ImagePath);
  if (state_.ImageSrc.empty()) state_.ImageSrc = SrcOfPath(state_.ImagePath);
  const std::string header = MapHeaderLine(state_.ImageSrc, name);

  // A batch traces anew: a map that holds what the trace would not write back (titles,
  // links, areas and attributes of the user's) is asked about, or kept.
  const bool check =
      !state_.MapPath.empty() && files_.FileExists(target) && (state_.AskBeforeOverwrite || inBatch);
  if (check) {
    const std::optional<std::string> existing = files_.ReadText(target);
    const bool own = existing && (IsOwnMap(*existing, header) ||
                                  IsOwnMap(*existing, OldMapHeaderLine(state_.ImageSrc, name)));
    const bool usersWork = inBatch && existing && HoldsUsersWork(ReadMapText(*existing));
    if (usersWork && !state_.AskBeforeOverwrite) return SaveOutcome::kKept;
    if (state_.AskBeforeOverwrite && (!own || usersWork)) {
      roles_.prompts.Beep(core::kBeepWarning);
      const core::DialogAnswer answer =
          roles_.prompts.Ask(std::string(kOverwriteQuestion), Buttons::YesNo);
      if (answer != kAnswerYes) return SaveOutcome::kDeclined;
    }
  }

  // A file at the default map path that the document did not read (a map whose src
  // names another picture, a page or text of the user's) holds work that this save would
  // drop: asked about as the batch asks, whatever Stop on Error says.
  if (!inBatch && state_.MapPath.empty() && target != mapHeld_ && files_.FileExists(target)) {
    const std::optional<std::string> existing = files_.ReadText(target);
    if (existing && (HoldsUsersWork(ReadMapText(*existing)) || HoldsNoMap(*existing))) {
      roles_.prompts.Beep(core::kBeepWarning);
      if (roles_.prompts.Ask(std::string(kOverwriteQuestion), Buttons::YesNo) != kAnswerYes)
        return SaveOutcome::kDeclined;
    }
  }

  const std::string_view templ = roles_.menus.CentroidChecked() ? kCentroidAreaTemplate : kAreaTemplate;
  std::vector<std::string> lines = MapAreaLines(model_.Points(), model_.NumberFormat(), model_.Titles(),
                                                model_.Contours().nesting, templ);
  for (const std::string& area : state_.KeptAreas) lines.push_back(AsciiTag(area));

  engine::RunControl& run = roles_.run;
  run.SetProgress(engine::kProgressStep, 0);
  const auto n = static_cast<std::int64_t>(lines.size());
  for (std::int64_t i = 0; i < n; ++i) run.SetProgress(engine::kProgressStep, common::PercentOf(i, n));
  const std::string text = BuildMapText(state_.ImageSrc, name, lines);
  std::string error;
  const bool written = files_.WriteFileAtomic(target, text, &error);
  run.HideProgress(engine::kProgressStep);
  if (!written) {
    Report("The map could not be saved to \"" + target + "\": " + error);
    return SaveOutcome::kFailed;
  }
  mapHeld_ = target;
  model_.LetChanged(false);
  roles_.commands.StateChanged();
  return SaveOutcome::kWritten;
}

void Document::SaveMapAs() {
  if (!files_.FileExists(state_.MapPath)) state_.MapPath = DefaultMapPath(state_.ImagePath);
  dialog_.FileFlags = core::kOfnOverwritePrompt | core::kOfnHideReadOnly;
  dialog_.DialogTitle = DialogTitleOf(MenuCommand::mFileSaveAs);
  dialog_.DefaultExt = ".htm";
  dialog_.Filter = "HTML Files (*.*htm*;*.asp*;*.php)|*.*htm*;*.asp*;*.php|All Files (*.*)|*.*|";
  dialog_.FilterIndex = 1;
  dialog_.FileName = state_.MapPath;
  dialog_.InitDir = InitialFolder(state_.MapPath);
  // A target that cannot take the map is told while the dialog is open, before the
  // question whether to replace it.
  dialog_.AcceptSaveFile = [this](const std::string& path) {
    const std::optional<std::string> refused = RefusedTarget(path);
    if (refused) roles_.prompts.ShowError(*refused);
    return !refused;
  };
  const std::int32_t result = dialog_.ShowSaveDialog();
  dialog_.AcceptSaveFile = nullptr;
  if (result != 1) return;
  // The map's path is where the map went: a target refused, declined or not written is
  // not kept, so Save and the next Save As do not go back to it.
  const std::string before = state_.MapPath;
  state_.MapPath = dialog_.FileName;
  dialog_.FileName.clear();
  if (!SaveMap()) state_.MapPath = before;
}

DropKind Document::KindOfDrop(const std::string& path) const {
  const bool image = MatchesPatterns(path, kImagePatterns);
  if (!image && !IsMapFile(path)) return DropKind::kNone;
  const std::string head = files_.ReadStart(path, core::kPictureHeadBytes);
  if (image) return core::LooksLikeReadPicture(head) ? DropKind::kImage : DropKind::kNone;
  // The map's image is the one the loader would open; its img tag stands in the head of
  // any map this program writes.
  const MapContent map = ReadMapText(head);
  if (map.hasImage && !map.usemap.empty()) return DropKind::kMap;
  // A hand-made page may hold its tag past the head: its open decides, as File > Open's.
  return head.size() >= core::kPictureHeadBytes ? DropKind::kMap : DropKind::kNone;
}

std::optional<std::string> Document::RefusedTarget(const std::string& target) const {
  // However the path came (a recent file, a name in neither list), a picture is never
  // replaced by its map.
  if (core::LooksLikePicture(files_.ReadStart(target, core::kPictureHeadBytes)))
    return "The map was not saved: \"" + target + "\" holds a picture, which a map never replaces.";
  std::string why;
  if (!files_.CanReplace(target, &why))
    return "The map could not be saved to \"" + target + "\": " + why;
  return std::nullopt;
}

core::DialogAnswer Document::ConfirmSaveChanges() {
  if (!model_.IsChanged()) return core::kAnswerNone;
  roles_.prompts.Beep(core::kBeepWarning);
  const core::DialogAnswer answer = roles_.prompts.Ask(
      "The current data have been modified.\r\nSave changes?\r\n", Buttons::YesNoCancel);
  // A save that fails (or whose overwrite is declined) leaves the work unsaved: the
  // command that asked does not go on.
  if (answer == kAnswerYes && !SaveMap()) return kAnswerCancel;
  return answer;
}

bool Document::ConfirmReplaceContours() {
  const std::vector<engine::ContourTitle>& titles = model_.Titles();
  const bool usersWork = std::any_of(titles.begin(), titles.end(), [](const engine::ContourTitle& t) {
    return !t.Title().empty() || !t.own.Empty();
  });
  if (!usersWork) return true;
  roles_.prompts.Beep(core::kBeepWarning);
  return roles_.prompts.Ask(std::string(kReplaceQuestion), Buttons::YesNo) == kAnswerYes;
}

void Document::OpenFile() {
  if (ConfirmSaveChanges() == kAnswerCancel) return;
  dialog_.FileFlags =
      core::kOfnHideReadOnly | core::kOfnShowHelp | core::kOfnFileMustExist | core::kOfnShareAware;
  dialog_.HelpContextId = roles_.menus.MenuHelpContextId(MenuCommand::mFileOpen);
  dialog_.DialogTitle = DialogTitleOf(MenuCommand::mFileOpen);
  dialog_.Filter = OpenFilter();
  dialog_.FilterIndex = 1;
  dialog_.InitDir = InitialFolder(state_.ImagePath);
  dialog_.FileName = state_.ImagePath;
  if (dialog_.ShowOpenDialog() != 1) return;

  const std::string chosen = dialog_.FileName;
  // The image filter opens an image, the HTML filter a map; under All Files the name
  // decides. A name typed into the dialog is not held to the filter, so a map's name
  // that is no image's opens as a map under any filter, and a picture, which the loader
  // knows by its content, opens as a picture whatever its name.
  const bool picture = core::LooksLikePicture(files_.ReadStart(chosen, core::kPictureHeadBytes));
  const bool mapName = IsMapFile(chosen) && !MatchesPatterns(chosen, kImagePatterns);
  const bool image =
      picture ||
      (!mapName && (dialog_.FilterIndex == 1 || (dialog_.FilterIndex != 2 && !IsMapFile(chosen))));
  if (image) {
    state_.ImagePath = chosen;
    state_.MapPath.clear();
  } else {
    state_.MapPath = chosen;
  }
  RememberAndOpen(chosen);
  dialog_.FileName.clear();
}

void Document::RememberAndOpen(const std::string& path) {
  const int listed = path.empty() ? -1 : model_.FindRecentFile(path);
  if (listed >= 0) {
    MoveRecentFileFirst(listed, false);
  } else {
    model_.PutRecentFileFirst(path);
  }
  LoadDocument();
}

void Document::OpenRecentFile(int index) {
  if (index < 0 || index >= static_cast<int>(model_.RecentFiles().size())) return;
  // A recent file replaces the document like any open: unsaved work is asked about
  // first, but only when the file is there to open.
  if (!files_.FileExists(model_.RecentFiles()[static_cast<std::size_t>(index)])) return;
  if (ConfirmSaveChanges() == kAnswerCancel) return;
  MoveRecentFileFirst(index, true);
}

void Document::MoveRecentFileFirst(int index, bool reload) {
  if (index < 0 || index >= static_cast<int>(model_.RecentFiles().size())) return;
  const std::string path = model_.RecentFiles()[static_cast<std::size_t>(index)];
  if (!files_.FileExists(path)) return;
  model_.PutRecentFileFirst(path);
  SetDocumentPaths(path);
  if (reload) LoadDocument();
}

void Document::SetDocumentPaths(const std::string& path) {
  // Only an image's extension makes an image; anything else (".txt", none) is taken as
  // a map.
  if (MatchesPatterns(path, kImagePatterns)) {
    state_.ImagePath = path;
    state_.MapPath = DefaultMapPath(path);
  } else {
    state_.MapPath = path;
  }
}

void Document::Report(const std::string& failure) {
  if (batchFailures_) {
    batchFailures_->push_back(failure);
  } else {
    roles_.prompts.ShowError(failure);
  }
}

void Document::LoadDocument() {
  runs_.BeginBusy();
  roles_.picture.ClearPicture();
  model_.LetImageShown(false);
  roles_.picture.SelectZoom(0);
  model_.ResetContours();
  model_.LetClickTraced(false);
  LoadImageMapFile();
  LoadImageFile(false);
  // Without a picture the caption and the size panel say that none is open, not the
  // name and size of the one before.
  if (!model_.ImageShown()) {
    roles_.caption.SetCaption(roles_.caption.ProgramTitle());
    roles_.status.SetStatusText(engine::StatusField::Progress1, "");
  }
  roles_.picture.RedrawContours();
  runs_.EndBusy();
  roles_.status.SetStatusText(engine::StatusField::Progress2, "");
  roles_.commands.StateChanged();
}

bool Document::LoadImageFile(bool keepScroll) {
  if (keepScroll) {
    runs_.ReshowImage();
    return true;
  }
  if (!files_.FileExists(state_.ImagePath)) {
    TellPictureNotFound();
    return false;
  }
  std::string message;
  std::optional<core::RgbImage> image = images_.LoadPicture(state_.ImagePath, &message);
  if (!image) {
    roles_.picture.ClearPicture();
    model_.LetImageShown(false);
    model_.ResetContours();
    roles_.picture.RedrawContours();
    Report(message);
    return false;
  }
  runs_.ShowLoadedImage(std::move(*image));
  return true;
}

void Document::TellPictureNotFound() {
  if (mapWithoutPicture_.empty()) return;
  const std::string map = std::exchange(mapWithoutPicture_, std::string());
  // The recent files hold what opens: the map leaves them as a file that is gone does,
  // so that the next start does not open it again to nothing.
  std::vector<std::string> recent = model_.RecentFiles();
  const auto listed = std::find(recent.begin(), recent.end(), map);
  if (listed != recent.end()) {
    recent.erase(listed);
    model_.LetRecentFiles(std::move(recent));
  }
  Report("The map \"" + map + "\" shows the picture \"" + state_.ImagePath + "\", which was not found.");
}

void Document::LoadImageMapFile() {
  state_.ImageSrc.clear();
  state_.KeptAreas.clear();
  mapHeld_.clear();
  mapWithoutPicture_.clear();
  std::string path = state_.MapPath;
  std::optional<std::string> requiredSrc;
  // A folder at the map path is no missing map: reading it says why it cannot be read.
  if (!files_.FileExists(path) && !files_.DirExists(path)) {
    path = DefaultMapPath(state_.ImagePath);
    requiredSrc = state_.ImagePath;
    if (path.empty() || !files_.FileExists(path)) return;
  }
  std::string unreadable;
  const std::optional<std::string> text = files_.ReadText(path, &unreadable);
  if (!text) {
    // A map that is there but cannot be read is told, not taken for a page without one.
    if (!unreadable.empty()) Report("Cannot read the map \"" + path + "\": " + unreadable + ".");
    return;
  }
  // A relative src names a picture from the folder of the map that holds it, as a
  // browser reads it, also when the map was found beside the picture.
  const std::string folder = FolderOf(path);
  const MapContent map = ReadMapText(*text, requiredSrc, folder);
  if (!map.hasImage || map.usemap.empty()) return;
  state_.ImageSrc = map.src;
  // The src is a URL of the image's path; maps of earlier versions named the path as
  // it stands.
  state_.ImagePath = common::ResolveRelativePath(PathOfSrc(map.src), folder);
  if (!files_.FileExists(state_.ImagePath)) {
    const std::string asWritten = common::ResolveRelativePath(map.src, folder);
    if (files_.FileExists(asWritten)) state_.ImagePath = asWritten;
  }
  if (!files_.FileExists(state_.ImagePath)) {
    mapWithoutPicture_ = path;
    return;
  }
  if (!map.hasMapBlock) return;
  mapHeld_ = path;
  state_.KeptAreas = map.keptAreas;

  const std::size_t n = map.polygons.size();
  std::vector<std::optional<std::int32_t>> numbers(n);
  std::optional<std::size_t> lowest;  // the area of the lowest number
  for (std::size_t k = 0; k < n; ++k) {
    const MapArea& area = map.polygons[k];
    const std::optional<std::int32_t> hrefNumber = HrefNumber(area.href);
    // An area with a link of its own carries its number beside it, if this program
    // wrote it.
    numbers[k] = hrefNumber ? hrefNumber : !area.href.empty() ? area.ownNumber : std::nullopt;
    if (hrefNumber && (!lowest || *numbers[k] < *numbers[*lowest])) lowest = k;
  }
  // The digits are those of the first contour's number, which the writer, listing
  // inner contours first, may put anywhere; an area's own link says nothing of them.
  const std::optional<std::string> digitsHref =
      lowest ? map.polygons[*lowest].href : map.firstNumberHref;
  model_.LetDigits(static_cast<int>(digitsHref.value_or("").size()) - 1);
  const std::string& format = model_.NumberFormat();

  engine::ContourSet contours;
  engine::ContourPoints& points = contours.points;
  for (const std::size_t k : ReadingOrder(numbers)) {
    const MapArea& area = map.polygons[k];
    const bool ownHref = !area.href.empty() && !HrefNumber(area.href);
    if (numbers[k]) {
      contours.titles.push_back({engine::FormatContourNumber(*numbers[k], format), area.alt, true,
                                 ownHref ? area.href : std::string(), area.kept});
    } else if (area.href.empty()) {
      contours.titles.push_back({{}, area.alt, true, {}, area.kept});
    } else {
      // A link of the area's own stays with its contour.
      contours.titles.push_back(
          {engine::FormatContourNumber(contours.count, format), area.alt, true, area.href, area.kept});
    }
    if (contours.count > 0) points.push_back(engine::Separator(contours.count));
    points.insert(points.end(), area.points.begin(), area.points.end());
    ++contours.count;
  }
  model_.TakeContours(std::move(contours));
  if (!model_.Titles().empty()) roles_.titles.SelectTitle(0);
}

std::string Document::InitialFolder(const std::string& path) const {
  const std::string folder = files_.DirExists(path) ? path : FolderOf(path);
  return !folder.empty() && files_.DirExists(folder) ? folder : std::string();
}

std::string Document::DialogTitleOf(MenuCommand item) const {
  std::string title = roles_.menus.MenuCaption(item);
  title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
  return title;
}

bool Document::HoldsNoMap(const std::string& text) const {
  // A map this program wrote (also one without areas, or an empty file) or any page
  // whose image names a map of areas is a map; anything else is the user's page or text.
  const std::string name = FileNameOf(state_.ImagePath);
  const std::string src = state_.ImageSrc.empty() ? SrcOfPath(state_.ImagePath) : state_.ImageSrc;
  if (IsOwnMap(text, MapHeaderLine(src, name)) || IsOwnMap(text, OldMapHeaderLine(src, name)))
    return false;
  const MapContent map = ReadMapText(text);
  return !(map.hasImage && !map.usemap.empty() && map.hasMapBlock);
}

}  // namespace morvane::document
