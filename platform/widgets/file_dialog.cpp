/*
 * Builds the open and save dialogs from a FileDialog's properties and hands the user's choice back
 * through those same properties. Show sets up a non-native QFileDialog from FileFlags, Filter,
 * FilterIndex, InitDir and FileName, then runs it modally. On OK it writes the selected files, the
 * first file and the chosen filter back. ParseFilter and QtNameFilter turn the '|' filter text
 * into Qt name filters. A save dialog runs AcceptSaveFile before the base accept, and InitDialog
 * is raised only for the outermost dialog, counted by depth_.
 */
#include "platform/widgets/file_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>

#include <utility>

namespace morvane::widgets {

namespace {

// A save dialog that lets its caller refuse the chosen file before QFileDialog asks
// whether to replace it.
class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(QWidget* parent, const QString& title, std::function<bool(const QString&)> check)
      : QFileDialog(parent, title), check_(std::move(check)) {}

  // Returning without calling the base accept leaves the dialog open so the user can pick another
  // name. The check runs only in save mode.
  void accept() override {
    if (check_ && acceptMode() == AcceptSave) {
      const QStringList files = selectedFiles();
      // A folder is opened by the dialog itself, not chosen.
      if (!files.isEmpty() && !QFileInfo(files.first()).isDir() && !check_(files.first())) return;
    }
    QFileDialog::accept();
  }

 private:
  std::function<bool(const QString&)> check_;
};

}  // namespace

std::vector<FilterEntry> ParseFilter(const QString& filter) {
  std::vector<FilterEntry> entries;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // The parts are taken in pairs, and an odd part left over is dropped. For "A|*.a|B|*.b|" the
  // split gives five parts; the pairs start at 0 and 2, and the trailing empty part is never read.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    FilterEntry entry;
    entry.description = parts[i];
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      entry.patterns << p.trimmed();
    }
    if (entry.description.isEmpty() && entry.patterns.isEmpty()) continue;
    entries.push_back(entry);
  }
  return entries;
}

QString QtNameFilter(const FilterEntry& entry) {
  // Qt reads the patterns from the last parentheses, so the description's own list
  // (with ";" between) gives way to ours.
  QString words = entry.description;
  // "Images (*.gif;*.jpg)" becomes "Images". Only a parenthesised group at the end is removed.
  words.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
  QStringList patterns;
  for (const QString& p : entry.patterns)
    patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
  return QStringLiteral("%1 (%2)").arg(words.trimmed(), patterns.join(QLatin1Char(' ')));
}

QString FileDialog::FileAt(std::int32_t index) const {
  return index >= 0 && index < files_.size() ? files_[index] : QString();
}

std::int32_t FileDialog::ShowOpenDialog() { return Show(false); }

std::int32_t FileDialog::ShowSaveDialog() { return Show(true); }

void FileDialog::ShowHelp() {
  if (HelpRequested) HelpRequested(HelpFile, HelpContextId);
}

std::int32_t FileDialog::Show(bool save) {
  // Only a save dialog gets AcceptSaveFile; an open dialog passes null, so its accept skips the
  // check.
  CheckedFileDialog dialog(parent, DialogTitle, save ? AcceptSaveFile : nullptr);
  // Non-native, so that the findChild for the button box below and the caller's InitDialog can
  // reach the dialog's widgets.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(FileFlags & core::kOfnOverwritePrompt));
    QString suffix = DefaultExt;
    // A DefaultExt of ".htm" becomes the suffix "htm".
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
  } else if (FileFlags & core::kOfnAllowMultiSelect) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else if (FileFlags & core::kOfnFileMustExist) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
  }

  QStringList nameFilters;
  for (const FilterEntry& entry : ParseFilter(Filter)) nameFilters << QtNameFilter(entry);
  if (!nameFilters.isEmpty()) {
    dialog.setNameFilters(nameFilters);
    // FilterIndex is 1-based; a value outside 1 to the number of filters selects the first one.
    const int index = FilterIndex >= 1 && FilterIndex <= nameFilters.size() ? FilterIndex - 1 : 0;
    dialog.selectNameFilter(nameFilters[index]);
  }
  if (!InitDir.isEmpty()) dialog.setDirectory(InitDir);
  if (!FileName.isEmpty()) dialog.selectFile(FileName);

  if (FileFlags & core::kOfnShowHelp) {
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
      QPushButton* help = box->addButton(QDialogButtonBox::Help);
      help->setText(QStringLiteral("&Help"));
      QObject::connect(help, &QPushButton::clicked, [this] { ShowHelp(); });
    }
  }

  ++depth_;
  // Only the outermost dialog raises InitDialog, so a dialog opened from inside another one raises
  // nothing.
  if (depth_ == 1 && InitDialog) InitDialog(dialog);
  const int result = dialog.exec();
  --depth_;
  // On cancel, files_, FileName and FilterIndex keep their earlier values.
  if (result != QDialog::Accepted) return 0;

  files_ = dialog.selectedFiles();
  FileName = files_.value(0);
  const qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter());
  // If the selected filter is not in the list, indexOf gives -1 and FilterIndex is left as it was.
  if (chosen >= 0) FilterIndex = static_cast<std::int16_t>(chosen + 1);
  return 1;
}

}  // namespace morvane::widgets
