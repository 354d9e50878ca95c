/*
 * Provides the window's prompts: questions, error boxes, beeps, the caption, the program title and
 * menu lookups. Ask and ShowError keep the form's focus with KeptFocus. While the busyPointerShown
 * callback reports the busy pointer, they also show an arrow pointer for as long as the box is
 * open. Menu queries turn a MenuCommand into its item name and look that name up in the menu
 * model.
 */
#include "app/window_prompts.h"

#include <QApplication>
#include <QWidget>

#include "app/kept_focus.h"
#include "app/settings_io.h"
#include "platform/core/message_box.h"
#include "platform/core/version_record.h"
#include "platform/widgets/desktop_services.h"
#include "platform/widgets/menu_model.h"

namespace morvane::app {

namespace {

using document::MenuCommand;

QString ItemName(MenuCommand item) {
  // Only these three commands have names; any other value returns an empty name.
  switch (item) {
    case MenuCommand::mFileOpen: return QStringLiteral("mFileOpen");
    case MenuCommand::mFileSaveAs: return QStringLiteral("mFileSaveAs");
    case MenuCommand::mFileBatch: return QStringLiteral("mFileBatch");
  }
  return {};
}

// A box shown while the busy pointer is up (a question of a batch, an error of a busy
// moment) is answered with the ordinary pointer.
class OrdinaryPointer {
 public:
  explicit OrdinaryPointer(bool busy) : busy_(busy) {
    // The override pointer is pushed only when busy, and the destructor pops it only in that case,
    // so the stack stays balanced. Copying is deleted so that each push has exactly one pop.
    if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~OrdinaryPointer() {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  OrdinaryPointer(const OrdinaryPointer&) = delete;
  OrdinaryPointer& operator=(const OrdinaryPointer&) = delete;

 private:
  bool busy_;
};

}  // namespace

WindowPrompts::WindowPrompts(QWidget* form, const widgets::MenuModel& menus,
                             const WindowSettings& settings, std::function<bool()> busyPointerShown)
    : form_(form), menus_(menus), settings_(settings), busyPointerShown_(std::move(busyPointerShown)) {}

void WindowPrompts::Beep(core::BeepType type) { widgets::Beeper().MessageBeep(type); }

core::DialogAnswer WindowPrompts::Ask(const std::string& text, document::Buttons buttons) {
  // Yes/No/Cancel is used only for that button set, and every other set gets Yes/No; the question
  // icon is always added.
  const int style = (buttons == document::Buttons::YesNoCancel ? core::kMbYesNoCancel : core::kMbYesNo) |
                    core::kMbIconQuestion;
  const KeptFocus focus(form_);
  // Built after the focus guard, so it is destroyed first: the pointer is restored before focus
  // handling ends.
  const OrdinaryPointer pointer(busyPointerShown_());
  return widgets::MessageBoxes().Show(form_, QString::fromStdString(text), style);
}

void WindowPrompts::ShowError(const std::string& text) {
  const KeptFocus focus(form_);
  const OrdinaryPointer pointer(busyPointerShown_());
  widgets::MessageBoxes().Show(form_, QString::fromStdString(text),
                               core::kMbOk | core::kMbIconExclamation);
}

std::string WindowPrompts::ProgramTitle() const { return core::ThisVersionRecord().title; }

void WindowPrompts::SetCaption(const std::string& caption) {
  form_->setWindowTitle(QString::fromStdString(caption));
}

std::string WindowPrompts::MenuCaption(MenuCommand item) const {
  const widgets::MenuEntry* menu = menus_.Item(ItemName(item));
  // A command whose item is not found gives an empty caption; the help-context lookup below gives
  // 0 in that case.
  return menu != nullptr ? menu->Caption().toStdString() : std::string();
}

std::int32_t WindowPrompts::MenuHelpContextId(MenuCommand item) const {
  const widgets::MenuEntry* menu = menus_.Item(ItemName(item));
  return menu != nullptr ? menu->HelpContextID() : 0;
}

// Reads the centroid flag from settings_, the settings this object was constructed with.
bool WindowPrompts::CentroidChecked() const { return settings_.centroid; }

}  // namespace morvane::app
