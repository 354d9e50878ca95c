/*
 * Gives the window context help through one filter installed on the whole application, which sees
 * key presses, mouse presses, releases, moves and leaves. F1, right presses, right releases in
 * menus and the clicks of what's-this mode each work out a help id and put it in pendingId_;
 * DisplayPending then hands it to the HelpDisplay and clears it. HelpIdOf finds the id from a
 * status panel's tag, the zoom view's constants, a tool button's tag or the WhatsThisHelpID
 * property set from WhatsThisTable. In the mode, hovering the menu bar hilites its titles with an
 * overlay, and a click drops the title's menu, whose commands then meet the hilite in
 * ShowMenuHelpIfHilited.
 */
#include "app/context_help.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/dialog_service.h"
#include "common/widgets/control_helpers.h"
#include "platform/core/units.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/help_viewer.h"
#include "platform/widgets/keyed_tool_bar.h"
#include "platform/widgets/menu_model.h"
#include "platform/widgets/panel_status_bar.h"

namespace morvane::app {

namespace {

// The status-bar and tool-bar hit tests take twips, so pixel offsets are multiplied by this first.
constexpr int kTpp = core::kTwipsPerPixel;

// Paints the what's-this hilite over one menu-bar title; the bar paints the rest.
class MenuBarHilite final : public QWidget {
 public:
  // Transparent to the mouse, so hovering and clicks still reach the menu bar beneath.
  explicit MenuBarHilite(QWidget* bar) : QWidget(bar) {
    setObjectName(QStringLiteral("menuBarHilite"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  // A darker highlight outline and the highlight fill at alpha 70 of 255, so the title's text
  // shows through.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor fill = palette().color(QPalette::Highlight);
    painter.setPen(fill.darker(130));
    fill.setAlpha(70);
    painter.setBrush(fill);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// Tests the widget itself and then its parents, stopping before stop, so the form is never tested;
// null when none matches.
template <typename T>
T* AncestorOfType(QWidget* widget, const QWidget* stop) {
  for (QWidget* w = widget; w != nullptr && w != stop; w = w->parentWidget()) {
    if (auto* found = qobject_cast<T*>(w)) return found;
  }
  return nullptr;
}

// True for the ancestor itself as well; false when either is null.
bool IsInside(const QWidget* widget, const QWidget* ancestor) {
  return ancestor != nullptr && widget != nullptr &&
         (widget == ancestor || ancestor->isAncestorOf(widget));
}

}  // namespace

void TopicsFileDisplay::ShowTopic(int contextId, QPoint globalPos) {
  widgets::HelpViewer::ShowContextPopup(topicsFile_, contextId, globalPos);
}

void TopicsFileDisplay::ShowContents(QWidget* owner) {
  // By the window, as its colour dialogs open, not where the window manager finds room.
  widgets::HelpViewer::ShowContents(topicsFile_, 0, owner, nullptr,
                                    [owner](QWidget& window) { PlaceBesideWindow(window, owner); });
}

// Each row: object name, required Index (-1 for any), help id, and whether a right click offers
// the popup. The three pbProgress rows differ only by Index.
const std::vector<WhatsThisSpec>& WhatsThisTable() {
  // The last three are the batch dialog's output panel, made anew each time that dialog
  // opens.
  static const std::vector<WhatsThisSpec> table = {
      {"tlShiftX", -1, 302, true},   {"tbShiftX", -1, 302, false},  {"tlShiftY", -1, 302, true},
      {"tbShiftY", -1, 302, false},  {"tlFactor", -1, 303, true},   {"tbFactor", -1, 303, false},
      {"tlDigits", -1, 304, true},   {"sbDigits", -1, 304, false},  {"tlTitles", -1, 305, true},
      {"cbTitles", -1, 305, false},  {"tbTitles", -1, 305, false},  {"tvCoord", -1, 321, true},
      {"tbNew", -1, 321, false},     {"pbProgress", 0, 312, false}, {"pbProgress", 1, 313, false},
      {"pbProgress", 2, 314, false}, {"tlOutput", -1, 512, false},  {"tbOutput", -1, 512, false},
      {"bbOutput", -1, 512, false},
  };
  return table;
}

ContextHelp::ContextHelp(ContextHelpParts parts, HelpDisplay& display, bool available, QObject* owner)
    : QObject(owner), parts_(std::move(parts)), display_(display), available_(available) {
  // The filter sees the events of every object in the application; the destructor removes it.
  qApp->installEventFilter(this);
}

ContextHelp::~ContextHelp() {
  qApp->removeEventFilter(this);
  // Balances the what's-this cursor when the help goes while the mode is on.
  if (inWhatsThisMode_) QApplication::restoreOverrideCursor();
  // The overlay is a child of the menu bar; the guarded pointer is null if the bar deleted it
  // first, and deleting null does nothing.
  delete hilitePainter_.data();
}

// For each widget the first matching row wins. Example: a pbProgress with Index 1 fails the row
// for index 0, matches the next and gets 313; a widget without Index matches only rows of index
// -1.
void ContextHelp::AssignWhatsThisIds(QWidget* root) {
  if (root == nullptr) root = parts_.form;
  if (root == nullptr) return;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    for (const WhatsThisSpec& spec : WhatsThisTable()) {
      if (widget->objectName() != QLatin1String(spec.name)) continue;
      const QVariant index = widget->property("Index");
      if (spec.index >= 0 && (!index.isValid() || index.toInt() != spec.index)) continue;
      widget->setProperty(kWhatsThisProperty, spec.helpId);
      widget->setProperty("WhatsThisPopup", spec.rightClickPopup);
      break;
    }
  }
}

// --- the display step and its callers ---

bool ContextHelp::DisplayPending(QPoint globalPos) {
  // The id is taken and cleared before any check, so an id that cannot be shown is dropped too.
  const int id = pendingId_;
  pendingId_ = 0;
  if (!available_ || id < 1) return false;
  // Tells DropMenuForHelp that a command showed its topic, so the mode ends once the menu closes.
  if (inWhatsThisMode_) shownInMode_ = true;
  display_.ShowTopic(id, globalPos);
  return true;
}

// Shows the id ShowWhatsThisPopup stored when the popup opened.
void ContextHelp::mPopupWhatsThis_Click() { DisplayPending(QCursor::pos()); }

void ContextHelp::ShowDialogTopic(int contextId) {
  pendingId_ = contextId;
  // A Help button pressed with the mouse or the keyboard has the focus: the topic opens
  // under it, inside the dialog that asked.
  QPoint at = QCursor::pos();
  if (const QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus->isVisible())
    at = focus->mapToGlobal(QPoint(0, focus->height()));
  DisplayPending(at);
}

void ContextHelp::ShowWhatsThisPopup(QWidget* control, int helpId, QPoint globalPos) {
  Q_UNUSED(control);
  // The id waits in the carrier until the popup's item is chosen.
  pendingId_ = helpId;
  widgets::MenuEntry* popup =
      parts_.menus != nullptr ? parts_.menus->Item(QStringLiteral("mPopup")) : nullptr;
  if (popup == nullptr || popup->Popup() == nullptr) return;
  // Opened by a right press: the release that ends it chooses the item.
  popupOpenedByPress_ = QGuiApplication::mouseButtons().testFlag(Qt::RightButton);
  popup->Popup()->popup(globalPos);
}

bool ContextHelp::ChoosePopupItem(QMenu* menu, QPoint globalPos) {
  widgets::MenuEntry* popup = parts_.menus->Item(QStringLiteral("mPopup"));
  if (popup == nullptr || popup->Popup() != menu) return false;
  // Read and cleared at once: only the first right release after a right press opened the popup
  // chooses wherever it falls; later ones must land on the item.
  const bool opening = popupOpenedByPress_;
  popupOpenedByPress_ = false;
  widgets::MenuEntry* item = parts_.menus->Item(QStringLiteral("mPopupWhatsThis"));
  if (item == nullptr) return true;
  // The right button chooses in this popup, as the left does: the topic shown is the
  // control's the popup was opened for, not the item's own.
  if (opening || menu->actionAt(menu->mapFromGlobal(globalPos)) == item->Action()) {
    // The menus close before the item runs, so the topic is not shown under an open menu.
    CloseMenus();
    if (item->Enabled()) item->Action()->trigger();
  }
  return true;
}

// A widget outside the form's windows leaves any pending id as it is; DisplayPending runs either
// way and clears it.
bool ContextHelp::HelpAt(QPoint globalPos) {
  QWidget* widget = QApplication::widgetAt(globalPos);
  if (widget != nullptr && IsInOurWindows(widget)) {
    // A dialog's widgets are made when it opens, after the window's got their ids.
    if (!IsOurs(widget)) AssignWhatsThisIds(widget->window());
    const int id = HelpIdOf(widget, globalPos, false);
    if (id > 0) pendingId_ = id;
  }
  return DisplayPending(globalPos);
}

// The order matters: the zoom view's scroll bars sit inside it and are tested before it. Panels
// and buttons are numbered from 1, and 0 means none, which gives id 0. clampPanels goes on to the
// panel hit test; right presses pass true.
int ContextHelp::HelpIdOf(QWidget* widget, QPoint globalPos, bool clampPanels) const {
  const QWidget* form = parts_.form;
  if (IsInside(widget, parts_.status)) {
    const QPoint p = parts_.status->mapFromGlobal(globalPos);
    const int panel = common::StatusBarPanelAt(parts_.status, p.x() * kTpp, p.y() * kTpp, clampPanels);
    return panel > 0 ? parts_.status->PanelAt(panel)->Tag().toInt() : 0;
  }
  if (auto* scroll = AncestorOfType<QScrollBar>(widget, form);
      scroll != nullptr && IsInside(scroll, parts_.zoomView)) {
    return kZoomScrollBarHelpId;
  }
  // The picture, and the grey beside a picture smaller than the view.
  if (IsInside(widget, parts_.zoomView)) return kZoomViewHelpId;
  if (auto* bar = AncestorOfType<widgets::KeyedToolBar>(widget, form)) {
    const QPoint p = bar->mapFromGlobal(globalPos);
    const int button = common::ToolbarButtonAt(bar, p.x() * kTpp, p.y() * kTpp);
    return button > 0 ? bar->ButtonAt(button)->Tag().toInt() : 0;
  }
  // The first nonzero property on the way up wins; the form's own is never read.
  for (QWidget* w = widget; w != nullptr && w != form; w = w->parentWidget()) {
    const int id = w->property(kWhatsThisProperty).toInt();
    if (id != 0) return id;
  }
  return 0;
}

// --- menu-bar hilite ---

QMenuBar* ContextHelp::Bar() const { return parts_.menus != nullptr ? parts_.menus->Bar() : nullptr; }

// Only visible titles, so positions match the titles the bar shows.
QList<widgets::MenuEntry*> ContextHelp::BarItems() const {
  QList<widgets::MenuEntry*> items;
  if (parts_.menus == nullptr) return items;
  for (widgets::MenuEntry* item : parts_.menus->TopLevel()) {
    if (item->Visible()) items << item;
  }
  return items;
}

// Index into BarItems, -1 when the bar is absent or hidden or the point is on no title.
int ContextHelp::MenuBarItemAt(QPoint globalPos) const {
  QMenuBar* bar = Bar();
  if (bar == nullptr || !bar->isVisible()) return -1;
  const QAction* action = bar->actionAt(bar->mapFromGlobal(globalPos));
  if (action == nullptr) return -1;
  const QList<widgets::MenuEntry*> items = BarItems();
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (items[i]->Action() == action) return static_cast<int>(i);
  }
  return -1;
}

// An out-of-range position hides the overlay. It is made on the first hilite, laid over the
// title's action rectangle and raised above the bar's other children.
void ContextHelp::PaintHilite(int position) {
  QMenuBar* bar = Bar();
  const QList<widgets::MenuEntry*> items = BarItems();
  if (bar == nullptr || position < 0 || position >= items.size()) {
    if (hilitePainter_) hilitePainter_->hide();
    return;
  }
  if (!hilitePainter_) hilitePainter_ = new MenuBarHilite(bar);
  hilitePainter_->setGeometry(bar->actionGeometry(items[position]->Action()));
  hilitePainter_->raise();
  hilitePainter_->show();
  hilitePainter_->update();
}

void ContextHelp::HiliteMenuBarItem(int position) {
  hilited_ = position;
  PaintHilite(position);
}

void ContextHelp::ClearHilite() { HiliteMenuBarItem(-1); }

// Returns true whenever a title is hilited, even when the named item is missing and nothing is
// shown, so the handler skips its command; the mode ends as well.
bool ContextHelp::ShowMenuHelpIfHilited(const std::string& name, int index) {
  if (hilited_ < 0) return false;
  ClearHilite();
  widgets::MenuEntry* item =
      parts_.menus != nullptr ? parts_.menus->Item(QString::fromStdString(name), index) : nullptr;
  if (item != nullptr) pendingId_ = item->HelpContextID();
  DisplayPending(QCursor::pos());
  EndWhatsThisMode();
  return true;
}

// exec runs a nested event loop. While dropping_ is above 0 the filter leaves mouse events to the
// menu, and Escape closes it rather than ending the mode. If the menu closes without a command
// showing a topic, shownInMode_ stays false and the mode goes on.
void ContextHelp::DropMenuForHelp(int position) {
  const QList<widgets::MenuEntry*> items = BarItems();
  QMenuBar* bar = Bar();
  if (bar == nullptr || position < 0 || position >= items.size() || items[position]->Popup() == nullptr)
    return;
  HiliteMenuBarItem(position);
  shownInMode_ = false;
  ++dropping_;
  const QRect title = bar->actionGeometry(items[position]->Action());
  // A command chosen here meets the hilite in its guard and shows its topic instead.
  items[position]->Popup()->exec(bar->mapToGlobal(title.bottomLeft()));
  --dropping_;
  ClearHilite();
  if (shownInMode_) EndWhatsThisMode();
}

// --- what's-this mode and contents ---

void ContextHelp::mHelpWhatsThis_Click() {
  // Guards against pushing the override cursor twice; without the help file the mode never starts.
  if (inWhatsThisMode_ || !available_) return;
  inWhatsThisMode_ = true;
  shownInMode_ = false;
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void ContextHelp::EndWhatsThisMode() {
  // Restores the cursor only when the mode had pushed it.
  if (!inWhatsThisMode_) return;
  inWhatsThisMode_ = false;
  ClearHilite();
  QApplication::restoreOverrideCursor();
}

void ContextHelp::mHelpTopics_Click() {
  if (available_) display_.ShowContents(parts_.form);
}

// --- events ---

bool ContextHelp::IsOurs(const QObject* object) const {
  const auto* widget = qobject_cast<const QWidget*>(object);
  if (widget == nullptr || parts_.form == nullptr) return false;
  // The form's own window or one of its menus' popups; its dialogs are not counted here and get
  // only OnDialogKeyPress.
  return widget->window() == parts_.form || OurMenu(const_cast<QObject*>(object)) != nullptr;
}

QMenu* ContextHelp::OurMenu(QObject* object) const {
  auto* menu = qobject_cast<QMenu*>(object);
  if (menu == nullptr || parts_.menus == nullptr) return nullptr;
  for (widgets::MenuEntry* item : parts_.menus->Items()) {
    if (item->Popup() == menu) return menu;
  }
  return nullptr;
}

// Climbs window by window through each window's parent, so a dialog owned by the form, or by one
// of its dialogs, counts.
bool ContextHelp::IsInOurWindows(const QWidget* widget) const {
  if (widget == nullptr || parts_.form == nullptr) return false;
  for (const QWidget* window = widget->window(); window != nullptr;) {
    if (window == parts_.form) return true;
    const QWidget* owner = window->parentWidget();
    window = owner != nullptr ? owner->window() : nullptr;
  }
  return false;
}

widgets::MenuEntry* ContextHelp::EntryOfAction(const QAction* action) const {
  if (action == nullptr || parts_.menus == nullptr) return nullptr;
  for (widgets::MenuEntry* item : parts_.menus->Items()) {
    if (item->Action() == action) return item;
  }
  return nullptr;
}

// Closes the topmost popups while they belong to the menus, stopping at the first that does not.
void ContextHelp::CloseMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (OurMenu(popup) == nullptr) break;
    popup->close();
  }
}

// Returning true eats the event; events of other types pass untouched before any work.
bool ContextHelp::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseMove && type != QEvent::Leave) {
    return false;
  }
  // Moves and leaves matter only in what's-this mode: every other move of the pointer
  // passes by without a look at where it happened.
  if (!inWhatsThisMode_ && (type == QEvent::MouseMove || type == QEvent::Leave)) return false;
  if (!IsOurs(watched)) return OnDialogKeyPress(watched, event);
  bool handled = false;
  // handled starts false and is set only inside the boundary call.
  automation::CatchAtEventBoundary([&] {
    if (type == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      handled = OnKeyPress(watched, key->key(), key->modifiers());
      return;
    }
    // While a menu is dropped for help, its clicks go through as ordinary ones.
    if (inWhatsThisMode_ && dropping_ == 0) {
      handled = OnModeMouse(watched, event);
      return;
    }
    if (type == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // The release of a click the mode used arrives after the mode ended; eating it keeps the
      // clicked control from acting.
      if (eatRelease_) {
        eatRelease_ = false;
        handled = true;
      } else if (QMenu* menu = OurMenu(watched); menu != nullptr && mouse->button() == Qt::RightButton) {
        handled = OnMenuRightRelease(menu, mouse->globalPosition().toPoint());
      }
    } else if (type == QEvent::MouseButtonPress) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Right presses in our menus are left to them; the release is what acts there.
      if (mouse->button() == Qt::RightButton && OurMenu(watched) == nullptr) {
        handled = OnRightPress(static_cast<QWidget*>(watched), mouse->globalPosition().toPoint());
      }
    }
  });
  return handled;
}

bool ContextHelp::OnKeyPress(QObject* watched, int key, Qt::KeyboardModifiers modifiers) {
  // With a menu dropped, Escape is left to close it.
  if (inWhatsThisMode_ && key == Qt::Key_Escape && dropping_ == 0) {
    EndWhatsThisMode();
    return true;
  }
  // Only bare F1, with the keypad flag ignored: Shift+F1 returns false and goes on.
  if (key != Qt::Key_F1 || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  if (QMenu* menu = OurMenu(watched)) {
    // F1 in an open menu: the active item's own topic.
    const widgets::MenuEntry* item = EntryOfAction(menu->activeAction());
    if (item != nullptr && !item->IsSeparator()) pendingId_ = item->HelpContextID();
    // Below the active item, or at the pointer when none is active; with no item or a separator,
    // nothing is pending unless set before.
    const QPoint at = menu->activeAction() != nullptr
                          ? menu->mapToGlobal(menu->actionGeometry(menu->activeAction()).bottomLeft())
                          : QCursor::pos();
    CloseMenus();
    DisplayPending(at);
    return true;
  }
  // F1 with a hilited title drops that title's menu.
  if (hilited_ >= 0) {
    DropMenuForHelp(hilited_);
    return true;
  }
  if (inWhatsThisMode_) {
    HelpAt(QCursor::pos());
    EndWhatsThisMode();
    return true;
  }
  // Nothing to explain here: the key goes on to the control (the splitter has its own).
  return HelpAt(QCursor::pos());
}

bool ContextHelp::OnDialogKeyPress(QObject* watched, QEvent* event) {
  // F1 in a dialog of the window (the batch panel's fields): the topic of the control
  // under the pointer, when the pointer is over that dialog.
  if (event->type() != QEvent::KeyPress || inWhatsThisMode_) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (!IsInOurWindows(widget)) return false;
  const QWidget* under = QApplication::widgetAt(QCursor::pos());
  // The pointer must be over the same window as the key's target, or F1 goes on to the dialog.
  if (under == nullptr || under->window() != widget->window()) return false;
  bool handled = false;
  automation::CatchAtEventBoundary([&] { handled = HelpAt(QCursor::pos()); });
  return handled;
}

bool ContextHelp::OnMenuRightRelease(QMenu* menu, QPoint globalPos) {
  // Outside the mode a right release in the what's-this popup chooses its item; other menus, and
  // all menus in the mode, show the released item's topic.
  if (!inWhatsThisMode_ && ChoosePopupItem(menu, globalPos)) return true;
  // The item under the pointer, not the one that was last selected.
  const widgets::MenuEntry* item = EntryOfAction(menu->actionAt(menu->mapFromGlobal(globalPos)));
  // On a separator or no item the release is eaten and the menu stays open.
  if (item == nullptr || item->IsSeparator()) return true;
  pendingId_ = item->HelpContextID();
  CloseMenus();
  DisplayPending(globalPos);
  EndWhatsThisMode();
  return true;
}

bool ContextHelp::OnRightPress(QWidget* widget, QPoint globalPos) {
  const QWidget* form = parts_.form;
  if (IsInside(widget, parts_.status)) {
    // The status bar offers the popup even off the panels; an id of 0 there shows nothing when
    // chosen.
    ShowWhatsThisPopup(parts_.status, HelpIdOf(widget, globalPos, true), globalPos);
    return true;
  }
  if (auto* bar = AncestorOfType<widgets::KeyedToolBar>(widget, form)) {
    const int id = HelpIdOf(widget, globalPos, false);
    // Outside all buttons there is nothing to explain.
    if (id > 0) ShowWhatsThisPopup(bar, id, globalPos);
    return true;
  }
  // The grey beside a picture smaller than the view offers the picture's topic. The
  // picture's own presses go to the zoom view's click modes, which offer it when no mode
  // is armed.
  if (widget != nullptr && widget == parts_.zoomView) {
    ShowWhatsThisPopup(widget, kZoomViewHelpId, globalPos);
    return true;
  }
  // The first widget upward that asks for the popup offers it with its own id.
  for (QWidget* w = widget; w != nullptr && w != form; w = w->parentWidget()) {
    if (!w->property("WhatsThisPopup").toBool()) continue;
    ShowWhatsThisPopup(w, w->property(kWhatsThisProperty).toInt(), globalPos);
    return true;
  }
  // False lets the press go on to the widget.
  return false;
}

bool ContextHelp::OnModeMouse(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  QMenuBar* bar = Bar();
  if (type == QEvent::Leave) {
    // Leaving the bar drops the hilite; the leave still reaches it.
    if (watched == bar) ClearHilite();
    return false;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  if (type == QEvent::MouseMove) {
    // Hot tracking of the menu bar; the bar's own hover look stays off meanwhile.
    HiliteMenuBarItem(MenuBarItemAt(global));
    // Moves over the bar are eaten, so its own hover look stays off.
    return watched == bar;
  }
  if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
    if (!eatRelease_) return false;
    // A double click does not clear the flag, so the release after it is eaten too.
    if (type == QEvent::MouseButtonRelease) eatRelease_ = false;
    return true;
  }
  // A press: the click asks for help on what it hits.
  eatRelease_ = true;
  // A press inside our menu shows the pressed item's topic as a right release does.
  if (QMenu* menu = OurMenu(watched)) return OnMenuRightRelease(menu, global);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget != nullptr && widget == bar) {
    const int position = MenuBarItemAt(global);
    // A press on the bar away from the titles is eaten and the mode goes on.
    if (position >= 0) DropMenuForHelp(position);
    return true;
  }
  if (widget != nullptr) {
    const int id = HelpIdOf(widget, global, false);
    // An id of 0 keeps any pending one; the mode ends whether or not a topic shows.
    if (id > 0) pendingId_ = id;
  }
  DisplayPending(global);
  EndWhatsThisMode();
  return true;
}

}  // namespace morvane::app
