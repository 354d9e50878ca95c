/*
 * Gives the window its colour dialog, file-open dialog, help contents and message popup. It keeps
 * colours as integers with red in the low byte, green next and blue above that. Public fields set
 * by the caller are copied into the file dialog on each ShowOpen. The colour and help windows are
 * placed beside the owner's window. In Beside mode the colour dialog is non-modal and waits in a
 * local event loop, so the main window keeps its clicks while ShowColor blocks.
 */
#include "app/dialog_service.h"

#include <QColorDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QScreen>

#include "app/guarded_connect.h"
#include "app/window_layout.h"
#include "platform/widgets/help_viewer.h"

namespace morvane::app {

namespace {

QColor FromOle(std::int32_t ole) {
  // Bits 0–7 are red, 8–15 green and 16–23 blue; the top byte is ignored. For example, 0x0000FF
  // gives pure red.
  const auto v = static_cast<std::uint32_t>(ole);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

std::int32_t ToOle(const QColor& c) {
  // This is the inverse of FromOle, and the top byte is always 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(c.red()) |
                                   (static_cast<std::uint32_t>(c.green()) << 8) |
                                   (static_cast<std::uint32_t>(c.blue()) << 16));
}

}  // namespace

void PlaceBesideWindow(QWidget& window, const QWidget* owner) {
  const QWidget* main = owner != nullptr ? owner->window() : nullptr;
  // Nothing is done without an owner, or when the window is the owner's own top-level window.
  if (main == nullptr || main == &window) return;
  // The window manager's frame is not known before the window shows: it is taken to be
  // the main window's.
  const QRect frame = main->frameGeometry();
  // The frame margins are the difference between the main window's frameGeometry and its client
  // size.
  const QSize size = window.size() + (frame.size() - main->size());
  const QRect screen = main->screen()->availableGeometry();
  const Box placed =
      PlaceBeside({frame.x(), frame.y(), frame.width(), frame.height()}, size.width(), size.height(),
                  {screen.x(), screen.y(), screen.width(), screen.height()});
  window.move(placed.left, placed.top);
}

DialogService::DialogService(QWidget* owner) : owner_(owner) { files_.parent = owner; }

DialogService::~DialogService() { delete popup_; }

QString DialogService::TopicsFile() const {
  return widgets::TopicsFileFor(helpFile_, QFileInfo(helpFile_).absolutePath());
}

bool DialogService::HelpFileExists() const {
  return !helpFile_.isEmpty() && QFileInfo(TopicsFile()).isFile();
}

bool DialogService::ShowHelp(HelpCommand command) {
  if (command != HelpCommand::Contents) return false;
  // A HelpRequested handler, when one is set, replaces the built-in viewer.
  if (HelpRequested) {
    HelpRequested(helpFile_, 0);
    return true;
  }
  return widgets::HelpViewer::ShowContents(
      TopicsFile(), 0, owner_, nullptr, [this](QWidget& window) { PlaceBesideWindow(window, owner_); });
}

void DialogService::SetColor(std::int32_t color) {
  color_ = color;
  // colorDialog_ is non-null only while ShowColor runs, so a colour set during that time shows in
  // the open dialog.
  if (colorDialog_ != nullptr) colorDialog_->setCurrentColor(FromOle(color));
}

bool DialogService::ShowColor() {
  QColorDialog dialog(FromOle(color_), owner_);
  dialog.setObjectName(QStringLiteral("ucCarrowColor"));
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  colorDialog_ = &dialog;
  // Anything but Accepted leaves color_ unchanged.
  int result = QDialog::Rejected;
  // Beside the window, not over the picture: the dropper takes colours from it, and the
  // other colours show on it.
  dialog.adjustSize();
  PlaceBesideWindow(dialog, owner_);
  if (Mode == ColorDialogMode::Beside) {
    // Not modal: the window keeps its clicks, and the caller waits here.
    dialog.setModal(false);
    QEventLoop loop;
    GuardedConnect(&dialog, &QDialog::finished, &loop, [&](int r) {
      result = r;
      loop.quit();
    });
    dialog.show();
    loop.exec();
  } else {
    result = dialog.exec();
  }
  // This is cleared before the stack dialog is destroyed, so SetColor never reaches a dead dialog.
  colorDialog_ = nullptr;
  if (result != QDialog::Accepted) return false;
  color_ = ToOle(dialog.currentColor());
  return true;
}

void DialogService::ShowOpen() {
  files_.FileFlags = Flags;
  files_.HelpContextId = HelpContextId;
  files_.HelpFile = helpFile_;
  files_.HelpRequested = HelpRequested;
  files_.DialogTitle = DialogTitle;
  files_.Filter = Filter;
  files_.FileName = FileName;
  files_.InitDir = InitDir;
  files_.InitDialog = InitFileDialog;
  // A result other than 1 empties FileName.
  FileName = files_.ShowOpenDialog() == 1 ? files_.FileName : QString();
}

widgets::MessagePopup& DialogService::PopupControl() {
  if (popup_ == nullptr) {
    // The popup is built on first use. Its LinkClick is passed to the LinkClick callback only when
    // that callback is set at the time of the click.
    popup_ = new widgets::MessagePopup(owner_);
    GuardedConnect(popup_, &widgets::MessagePopup::LinkClick, popup_,
                   [this](widgets::MessagePopup* popup, int line) {
                     if (LinkClick) LinkClick(*popup, line);
                   });
  }
  return *popup_;
}

widgets::MessagePopup* DialogService::OpenPopup() const {
  // Returns null when the popup was never built or is hidden.
  return popup_ != nullptr && popup_->isVisible() ? popup_.data() : nullptr;
}

int DialogService::Popup(const QString& richText, const QString& caption) {
  return PopupControl().Popup(richText, caption);
}

}  // namespace morvane::app
