#include "platform/widgets/automation/property_sheet.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/automation/class_registry.h"
#include "platform/widgets/automation/control.h"
#include "platform/widgets/automation/property_page.h"

namespace morvane::automation {

namespace {

// The error as a message box over the sheet; the sheet stays as it was behind it.
void ShowErrorOver(QWidget* owner, const AutomationError& error) {
  auto* box = new QMessageBox(QMessageBox::Critical, ErrorMessageTitle(error), ErrorMessageText(error),
                              QMessageBox::Ok, owner);
  box->setObjectName(QStringLiteral("ErrorBox"));
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// The sheets that are shown, the topmost last (the last shown or activated), and the
// handler that was in place when the first of them showed. Sheets close in any order,
// so none of them keeps a handler of its own to put back: one handler serves them all.
struct ShownSheets {
  std::vector<PropertySheet*> sheets;
  ErrorHandler beneath;
};

ShownSheets& Shown() {
  static ShownSheets shown;
  return shown;
}

// The one handler the sheets install: the error over the topmost shown sheet, else to
// the handler beneath. It holds nothing of any sheet, so wherever it is kept (a host's
// scoped handler may hold it as the one to put back) it stays safe to call.
struct SheetErrorRouter {
  void operator()(const AutomationError& error) const {
    const ShownSheets& shown = Shown();
    if (!shown.sheets.empty()) {
      ShowErrorOver(shown.sheets.back(), error);
    } else if (shown.beneath) {
      // A copy: the handler may put another in its place while it runs.
      const ErrorHandler beneath = shown.beneath;
      beneath(error);
    } else {
      WarnOfError(error);
    }
  }
};

bool RouterInstalled() { return CurrentErrorHandler().target<SheetErrorRouter>() != nullptr; }

void Forget(PropertySheet* sheet) {
  auto& sheets = Shown().sheets;
  sheets.erase(std::remove(sheets.begin(), sheets.end(), sheet), sheets.end());
}

// The sheet is shown, or came to the top: errors go over it from now on.
void PutOnTop(PropertySheet* sheet) {
  Forget(sheet);
  Shown().sheets.push_back(sheet);
  if (!RouterInstalled()) {
    Shown().beneath = CurrentErrorHandler();
    SetErrorHandler(SheetErrorRouter{});
  }
}

// The sheet is hidden or gone. With no sheet left the handler beneath goes back, unless
// another was put in place over the sheets' meanwhile (that one then stays).
void TakeAway(PropertySheet* sheet) {
  Forget(sheet);
  if (!Shown().sheets.empty() || !RouterInstalled()) return;
  SetErrorHandler(std::exchange(Shown().beneath, ErrorHandler()));
}

}  // namespace

PropertySheet::PropertySheet(ClassRegistry& registry, const QList<Control*>& objects, QWidget* owner)
    : QDialog(owner) {
  setObjectName(QStringLiteral("PropertySheet"));
  setWindowTitle(QStringLiteral("Property Pages"));
  tabs_ = new QTabWidget(this);
  buttons_ = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
  apply_ = buttons_->button(QDialogButtonBox::Apply);
  // Letters that no page uses, so that each Alt+letter of a page reaches the page (a
  // hosted test holds every page to it). Escape stays Cancel.
  buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
  buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Ca&ncel"));
  apply_->setText(QStringLiteral("&Apply"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons_);
  if (!objects.isEmpty()) {
    for (const QString& id : objects.first()->PropertyPages()) {
      PropertyPage* page = registry.createPage(id, tabs_);
      pages_.push_back(page);
      tabs_->addTab(page->widget(), page->caption());
      page->SetChangedHandler([this](bool) { UpdateApply(); });
      page->SetObjects(objects);
    }
  }
  UpdateApply();
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    if (Apply()) accept();
  });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PropertySheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // While the sheet is up, an error of a page or of a control it applies to is shown
  // over it (over the topmost sheet, when several are up).
  PutOnTop(this);
}

void PropertySheet::hideEvent(QHideEvent* event) {
  TakeAway(this);
  QDialog::hideEvent(event);
}

bool PropertySheet::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && isVisible()) PutOnTop(this);
  return QDialog::event(event);
}

PropertySheet::~PropertySheet() {
  TakeAway(this);
  // The pages go with the tabs; they must not call back into a sheet half gone.
  for (PropertyPage* page : pages_) page->SetChangedHandler(nullptr);
}

void PropertySheet::UpdateApply() {
  bool changed = false;
  for (const PropertyPage* page : pages_) changed = changed || page->Changed();
  apply_->setEnabled(changed);
}

bool PropertySheet::Apply() {
  bool ok = true;
  for (PropertyPage* page : pages_) {
    if (!page->Changed()) continue;
    if (!CatchAtEventBoundary([page] { page->ApplyChanges(); })) {
      ok = false;
      tabs_->setCurrentWidget(page->widget());
      break;
    }
  }
  UpdateApply();
  return ok;
}

bool ShowPropertyPages(ClassRegistry& registry, const QList<Control*>& objects, QWidget* owner,
                       const QString& caption) {
  PropertySheet sheet(registry, objects, owner);
  if (!caption.isEmpty()) sheet.setWindowTitle(caption);
  return sheet.exec() == QDialog::Accepted;
}

}  // namespace morvane::automation
