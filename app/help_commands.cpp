/*
 * Carries out the Help menu's commands and the painter command from a HelpCommandsContext. The web
 * and mail addresses are built from the record's comments and title and opened through Shell.
 * About shows a modal box. The update check disables the window while it waits, then answers with
 * a message box or a popup whose Download result or link opens the setup address. WhenShown lets
 * the context reach the About box or the popup once its event loop is running.
 */
#include "app/help_commands.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/about_box.h"
#include "app/dialog_service.h"
#include "app/guarded_connect.h"
#include "app/kept_focus.h"
#include "platform/core/message_box.h"
#include "platform/widgets/desktop_services.h"
#include "platform/widgets/message_popup.h"
#include "platform/widgets/update_check.h"

namespace morvane::app {

namespace {

// Runs shown with the dialog once its own event loop runs.
template <typename Dialog>
void WhenShown(Dialog& dialog, const std::function<void(Dialog&)>& shown) {
  if (!shown) return;
  // If the dialog is gone before the zero-delay timer fires, shown is not called.
  QPointer<Dialog> alive(&dialog);
  QTimer::singleShot(0, &dialog, Guarded([alive, shown] {
                       if (alive) shown(*alive);
                     }));
}

}  // namespace

// Builds the popup's rich text around the version and the setup address, each passed through
// EscapePopupText; the address is set coloured and underlined as the link.
QString UpdatePopupText(const QString& version, const QString& setupAddress) {
  return QStringLiteral("{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;}\\f0\\fs16 Version ") +
         widgets::EscapePopupText(version) +
         QStringLiteral(" is now available to download:\\par \\cf1{\\ul ") +
         widgets::EscapePopupText(setupAddress) + QStringLiteral("}}");
}

HelpCommands::HelpCommands(HelpCommandsContext context) : context_(std::move(context)) {}

// Splits the record's comments at ", " and returns that part. For comments "a, b", Item(1) is "b",
// and Item(2) is an empty QString from QStringList::value.
QString HelpCommands::Item(int index) const {
  return QString::fromStdString(context_.record.comments).split(QStringLiteral(", ")).value(index);
}

QString HelpCommands::Title() const { return QString::fromStdString(context_.record.title); }

// The first comment item, then /Products/, the title and a slash; SetupAddress appends the exe
// name and a setup suffix to it.
QString HelpCommands::ProductPage() const {
  return Item(0) + QStringLiteral("/Products/") + Title() + QStringLiteral("/");
}

QString HelpCommands::SetupAddress() const {
  return ProductPage() + context_.exeName + QStringLiteral("_Setup.exe");
}

QString HelpCommands::FeedbackAddress() const {
  return Item(1) + QStringLiteral("?subject=") + Title() + QStringLiteral(" Bug Report");
}

void HelpCommands::mFilePainter_Click() {
  const QString painter =
      QString::fromStdString(context_.painterPath ? context_.painterPath() : std::string());
  // Without a painter path nothing starts; an image path, when present, is passed as the only
  // argument.
  if (painter.isEmpty()) return;
  const QString image =
      QString::fromStdString(context_.imagePath ? context_.imagePath() : std::string());
  // One argument, no shell: a path with blanks reaches the painter whole.
  widgets::Shell().Start(painter, image.isEmpty() ? QStringList() : QStringList{image});
}

void HelpCommands::mHelpWeb_Click() { widgets::Shell().Open(ProductPage()); }

void HelpCommands::mHelpMail_Click() { widgets::Shell().Open(FeedbackAddress()); }

void HelpCommands::mHelpAbout_Click() {
  // Without a registry no box is shown.
  if (context_.registry == nullptr) return;
  // A fresh box each time, released when it closes.
  AboutBox box(context_.form, *context_.registry, context_.record);
  WhenShown<AboutBox>(box, context_.aboutShown);
  box.exec();
}

void HelpCommands::mHelpUpdate_Click() {
  if (context_.update == nullptr || context_.dialogs == nullptr) return;
  QString newest;
  int answer = widgets::kUpdateUnreachable;
  {
    // The window takes no input while the check waits for its answer; the keyboard comes
    // back to where it was.
    const KeptFocus focus(context_.form);
    // The QPointer lets the re-enabling skip a form destroyed during the wait.
    QPointer<QWidget> form(context_.form);
    if (form) form->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    answer = context_.update->Check(newest);
    QApplication::restoreOverrideCursor();
    if (form) form->setEnabled(true);
  }
  switch (answer) {
    case widgets::kUpdateUnreachable:
      widgets::MessageBoxes().Show(
          context_.form, QStringLiteral("Remote resource is not accessible now.\r\nPlease try later."),
          core::kMbIconStop, Title());
      return;
    case widgets::kUpToDate:
      widgets::MessageBoxes().Show(context_.form,
                                   QStringLiteral("Your copy of the application is up to date."),
                                   core::kMbIconInformation, Title());
      return;
    case widgets::kUpdateAvailable: {
      DialogService& dialogs = *context_.dialogs;
      dialogs.ClearButtons();
      widgets::MessagePopup::Button& cancel = dialogs.AddButton(QStringLiteral("Cancel"));
      cancel.cancel = true;
      cancel.isDefault = false;
      dialogs.AddButton(QStringLiteral("Download")).isDefault = false;
      // The popup's link does what the Download result does, through ucCarrow_LinkClick.
      dialogs.LinkClick = [this](widgets::MessagePopup& popup, int number) {
        ucCarrow_LinkClick(popup, number);
      };
      WhenShown<widgets::MessagePopup>(dialogs.PopupControl(), context_.popupShown);
      if (dialogs.Popup(UpdatePopupText(newest, SetupAddress()), Title()) == 2)
        widgets::Shell().Open(SetupAddress());
      return;
    }
    // Any other answer from Check shows nothing.
    default: return;
  }
}

void HelpCommands::ucCarrow_LinkClick(widgets::MessagePopup& popup, int number) {
  // Only link number 2 acts; the popup is hidden before the address opens.
  if (number != 2) return;
  popup.Hide();
  widgets::Shell().Open(SetupAddress());
}

}  // namespace morvane::app
