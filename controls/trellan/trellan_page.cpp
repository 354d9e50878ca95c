/*
 * A property page that chooses a splitter's two guided controls from two combo lists. setTarget
 * fills both lists with "(None)" and the target's eligible sibling controls, then selects the
 * current guided names. Every change of entry passes through FollowChoice, which drops refused
 * entries back to "(None)" and announces whether the choice differs from the target's. The
 * eventFilter handles keys: presses step over refused entries, and releases handle Delete and the
 * clipboard. apply writes the chosen texts back. The filling_ and following_ flags suppress
 * FollowChoice while the lists are filled or corrected.
 */
#include "controls/trellan/trellan_page.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>

#include "controls/trellan/trellan.h"
#include "controls/trellan/trellan_form_controls.h"
#include "controls/trellan/trellan_typelib.h"
#include "platform/widgets/automation/automation_error.h"

namespace morvane::trellan {

namespace {

// Index 0 of both lists. apply passes this text as the name when no control is chosen.
const QString kNone = QStringLiteral("(None)");

bool IsDesignerKind(const QString& kind) {
  return kind == QLatin1String("UserControl") || kind == QLatin1String("PropertyPage") ||
         kind == QLatin1String("UserDocument");
}

// The index of the entry equal to the text (ignoring case when asked), or -1; with
// select, that entry becomes the current one (none when not found).
int FindListItem(QComboBox* list, const QString& text, bool select, bool ignoreCase) {
  if (list == nullptr) return -1;
  // Empty text or an empty list finds nothing and, with select, clears the current entry.
  if (text.isEmpty() || list->count() == 0) {
    if (select) list->setCurrentIndex(-1);
    return -1;
  }
  const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemText(i).compare(text, cs) == 0) {
      if (select) list->setCurrentIndex(i);
      return i;
    }
  }
  if (select) list->setCurrentIndex(-1);
  return -1;
}

}  // namespace

ControlsPage::ControlsPage(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Controls"));
  static const char* const kHeadings[2] = {"&First Control:", "&Second Control:"};
  for (int slot = 0; slot < 2; ++slot) {
    auto* list = new QComboBox(this);
    list->setObjectName(QStringLiteral("cbControl%1").arg(slot));
    list->setToolTip(QStringLiteral("Trellan's sibling control list"));
    list->installEventFilter(this);
    auto* heading = new QLabel(QString::fromLatin1(kHeadings[slot]), this);
    heading->setObjectName(QStringLiteral("ltControl%1").arg(slot));
    heading->setBuddy(list);
    // Clicks, arrow keys and the page's own keys all change the current entry.
    connect(list, &QComboBox::currentIndexChanged, this, [this, slot](int) {
      automation::CatchAtEventBoundary([&] { FollowChoice(slot); });
    });
    // activated fires even when the shown entry is chosen again, which leaves the index unchanged
    // and so does not fire currentIndexChanged.
    connect(list, &QComboBox::activated, this, [this, slot](int) {
      automation::CatchAtEventBoundary([&] { FollowChoice(slot); });
    });
    lists_[static_cast<std::size_t>(slot)] = list;
    headings_[static_cast<std::size_t>(slot)] = heading;
  }
  warning_ = new QLabel(this);
  warning_->setObjectName(QStringLiteral("ltWarning"));
  warning_->setWordWrap(true);
  warning_->setTextFormat(Qt::PlainText);
  // The warning stays hidden until setTarget finds the splitter inside a designer-kind window.
  warning_->hide();
  resize(360, 200);
  Layout();
}

void ControlsPage::Layout() {
  const int left = 9;
  const int top = 10;
  // Two equal columns with three margins. At the initial width of 360, each column is 166 wide, at
  // x 9 and 184.
  const int width = (this->width() - 3 * left) / 2;
  const int height = 19;
  headings_[0]->setGeometry(left, top, width, height);
  headings_[1]->setGeometry(2 * left + width, top, width, height);
  for (int slot = 0; slot < 2; ++slot) {
    const QRect h = headings_[static_cast<std::size_t>(slot)]->geometry();
    // A QRect's bottom() is top plus height minus one, so each list starts at y 29, right under
    // its heading. Both lists use the first list's hinted height.
    lists_[static_cast<std::size_t>(slot)]->setGeometry(h.left(), h.bottom() + 1, h.width(),
                                                        lists_[0]->sizeHint().height());
  }
}

void ControlsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void ControlsPage::Announce(bool on) {
  // The stored flag is set before the signal, so receivers see the new state.
  SetChanged(on);
  emit changed(on);
}

void ControlsPage::SetObjects(const QList<automation::Control*>& objects) {
  // The page belongs to this library, so the control is one of its own splitters.
  setTarget(objects.isEmpty() ? nullptr : dynamic_cast<Trellan*>(objects.first()));
}

void ControlsPage::setTarget(Trellan* target) {
  // The target is stored before the early returns, so apply and FollowChoice use it even when the
  // lists are not filled. A splitter that is its own window fills nothing.
  target_ = target;
  if (target == nullptr || target->window() == target) return;
  QWidget* container = target->parentWidget();
  // Inside a designer-kind container the lists are disabled but keep their entries.
  if (IsDesignerKind(TypeNameOf(container))) {
    for (QComboBox* list : lists_) list->setEnabled(false);
    return;
  }
  if (IsDesignerKind(TypeNameOf(target->window()))) {
    for (QWidget* w : {static_cast<QWidget*>(headings_[0]), static_cast<QWidget*>(headings_[1]),
                       static_cast<QWidget*>(lists_[0]), static_cast<QWidget*>(lists_[1])}) {
      w->hide();
    }
    warning_->setGeometry(9, 20, width() - 9, height() - 20);
    warning_->setText(
        QStringLiteral("When the Trellan object is contained within a PropertyPage, "
                       "UserControl or UserDocument, set values of the FirstControl "
                       "and/or SecondControl properties not at design time, but at run time."));
    warning_->show();
    return;
  }
  // The guard resets filling_ when the scope ends, even on an exception. Meanwhile the index
  // changes from clear, addItem and setCurrentIndex do not reach FollowChoice.
  filling_ = true;
  struct EndFill {
    bool& flag;
    ~EndFill() { flag = false; }
  } endFill{filling_};
  for (QComboBox* list : lists_) {
    list->clear();
    list->addItem(kNone);
  }
  // Candidates exclude the target, its container, other splitters, combo boxes whose Style
  // property is not 1, windows, controls that are not direct children of the container, and
  // aligned controls. A control guided by another splitter stays listed with a suffix, and Refused
  // rejects it.
  for (QWidget* control : FormControls(target->window())) {
    const Trellan* other = target->TrellanOf(control);
    const QString kind = TypeNameOf(control);
    const bool fixedCombo = kind == QLatin1String("ComboBox") && control->property("Style").toInt() != 1;
    if (control == target || control == container) continue;
    if (kind == QLatin1String(kClassName) || fixedCombo || control->isWindow()) continue;
    if (control->parentWidget() != container || AlignOf(control) != 0) continue;
    QString entry = ControlNameOf(control);
    if (other != nullptr && other != target)
      entry += QStringLiteral(" [guided by %1]").arg(other->PlainName());
    for (QComboBox* list : lists_) list->addItem(entry);
  }
  for (int slot = 0; slot < 2; ++slot) {
    QComboBox* list = lists_[static_cast<std::size_t>(slot)];
    // Names are matched ignoring case. A name with no entry falls back to "(None)".
    FindListItem(list, target->GuidedControlName(slot), true, true);
    if (list->currentIndex() < 0) list->setCurrentIndex(0);
  }
  Announce(false);
}

void ControlsPage::choose(int slot, int index) {
  QComboBox* list = lists_.at(static_cast<std::size_t>(slot));
  // setCurrentIndex to the current index emits nothing, so the choice is followed directly.
  if (list->currentIndex() == index) FollowChoice(slot);  // a click on the entry shown
  else list->setCurrentIndex(index);
}

void ControlsPage::FollowChoice(int slot) {
  if (filling_ || following_) return;
  // Resetting to "(None)" below fires currentIndexChanged again, and this flag makes that nested
  // call return at once.
  following_ = true;
  struct EndFollow {
    bool& flag;
    ~EndFollow() { flag = false; }
  } endFollow{following_};
  QComboBox* list = lists_.at(static_cast<std::size_t>(slot));
  // A control that another splitter guides cannot be chosen. Going back to "(None)"
  // is itself a choice, so the rules below still see it.
  if (list->currentText().contains(QLatin1String("[guided by"))) list->setCurrentIndex(0);
  // When both lists show the same entry, the slot just changed drops to "(None)". When both
  // already show "(None)", this changes nothing.
  if (lists_[0]->currentText() == lists_[1]->currentText()) list->setCurrentIndex(0);
  if (target_) {
    // The page is marked changed when either list differs from the target's guided name, compared
    // case-sensitively.
    Announce(lists_[0]->currentText() != target_->GuidedControlName(0) ||
             lists_[1]->currentText() != target_->GuidedControlName(1));
  }
}

bool ControlsPage::Refused(int slot, int index) const {
  const QString entry = lists_.at(static_cast<std::size_t>(slot))->itemText(index);
  const QString other = lists_.at(static_cast<std::size_t>(1 - slot))->currentText();
  // Index 0, "(None)", may appear in both lists; any other entry is refused when the other list
  // already shows it.
  return entry.contains(QLatin1String("[guided by")) || (index != 0 && entry == other);
}

// Page keys move one entry, like arrows. Home searches forward from before the first entry and End
// backward from after the last. For example, with 4 entries, End tries 3, then 2 if 3 is refused.
// The handled keys return true even without a move, so the list never sees them.
bool ControlsPage::ArrowStep(int slot, const QKeyEvent& key) {
  // Steps with Ctrl, Alt or Meta are the list's own (Alt+Down opens it).
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  QComboBox* list = lists_.at(static_cast<std::size_t>(slot));
  const int count = list->count();
  int from = list->currentIndex();
  int step = 0;
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp: step = -1; break;
    case Qt::Key_Down:
    case Qt::Key_PageDown: step = 1; break;
    case Qt::Key_Home:
      from = -1;
      step = 1;
      break;
    case Qt::Key_End:
      from = count;
      step = -1;
      break;
    default: return false;
  }
  // An entry that cannot be chosen is stepped over; with none left that way the list
  // stays where it was.
  int to = from + step;
  while (to >= 0 && to < count && Refused(slot, to)) to += step;
  if (to >= 0 && to < count && to != list->currentIndex()) list->setCurrentIndex(to);
  return true;
}

bool ControlsPage::LetterStep(int slot, const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // Space opens the list, as the list's own keys do.
  const QString text = key.text();
  // Any printable key other than Space is consumed here, whether or not an entry matches.
  if (key.key() == Qt::Key_Space || text.isEmpty() || !text.at(0).isPrint()) return false;
  QComboBox* list = lists_.at(static_cast<std::size_t>(slot));
  // Keys typed on the same list within the platform's keyboard input interval extend the search
  // text.
  const bool goesOn = typedSlot_ == slot && typedClock_.isValid() &&
                      typedClock_.elapsed() <= QApplication::keyboardInputInterval();
  typedClock_.start();
  typedSlot_ = slot;
  typed_ = goesOn ? typed_ + text : text;
  // Typing "bb" repeats one letter, so the search uses "b" and moves on to the next entry starting
  // with it.
  const bool sameLetter = typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size();
  const QString beginning = sameLetter ? typed_.left(1) : typed_;
  // A new search, or the same letter again, begins after the entry shown; a longer
  // beginning may still be the entry shown.
  const int current = list->currentIndex();
  const int count = list->count();
  // With no current entry the search starts at 0. The scan wraps around modulo count, and an empty
  // list scans nothing.
  const int start = current < 0 ? 0 : (goesOn && !sameLetter ? current : current + 1);
  for (int n = 0; n < count; ++n) {
    const int index = (start + n) % count;
    if (Refused(slot, index)) continue;
    if (list->itemText(index).startsWith(beginning, Qt::CaseInsensitive)) {
      if (index != current) list->setCurrentIndex(index);
      break;
    }
  }
  // No entry that can be chosen begins so: the list stays where it was.
  return true;
}

void ControlsPage::ApplyChanges() {
  // The page is marked unchanged once the target holds the chosen names.
  apply();
  Announce(false);
}

void ControlsPage::apply() {
  if (!target_) return;
  // Both slots are written, "(None)" included, and each is passed as a name.
  target_->LetGuidedControl(0, lists_[0]->currentText());
  target_->LetGuidedControl(1, lists_[1]->currentText());
}

void ControlsPage::editProperty(const QString& name) {
  int slot = -1;
  if (name == QLatin1String("FirstControl")) slot = 0;
  if (name == QLatin1String("SecondControl")) slot = 1;
  if (slot < 0) return;
  QComboBox* list = lists_[static_cast<std::size_t>(slot)];
  // Disabled or hidden lists do not take focus, so a designer-kind container or the warning page
  // leaves focus alone.
  if (list->isEnabled() && list->isVisible()) list->setFocus();
}

void ControlsPage::KeyUp(int slot, int key, Qt::KeyboardModifiers modifiers) {
  QComboBox* list = lists_.at(static_cast<std::size_t>(slot));
  // Only Shift, Ctrl and Alt count, and each shortcut needs exactly one of them. Delete works with
  // any modifiers.
  const Qt::KeyboardModifiers held =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool ctrl = held == Qt::ControlModifier;
  const bool shift = held == Qt::ShiftModifier;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (key == Qt::Key_Delete) {
    list->setCurrentIndex(0);
  } else if (ctrl && (key == Qt::Key_Insert || key == Qt::Key_C)) {
    clipboard->setText(list->currentText());
  } else if (ctrl && key == Qt::Key_X) {
    clipboard->setText(list->currentText());
    list->setCurrentIndex(0);
  } else if ((shift && key == Qt::Key_Insert) || (ctrl && key == Qt::Key_V)) {
    // A pasted name is matched ignoring case, and nothing changes when it has no entry. A match
    // still passes FollowChoice's rules through currentIndexChanged.
    const int found = FindListItem(list, clipboard->text(), false, true);
    if (found >= 0) list->setCurrentIndex(found);
  }
}

bool ControlsPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    for (int slot = 0; slot < 2; ++slot) {
      if (watched != lists_[static_cast<std::size_t>(slot)]) continue;
      bool stepped = false;
      automation::CatchAtEventBoundary([&] {
        const auto& key = *static_cast<QKeyEvent*>(event);
        stepped = ArrowStep(slot, key) || LetterStep(slot, key);
      });
      // Only a handled step is consumed; any other key press reaches the combo box.
      if (stepped) return true;
    }
  }
  // Key releases are never consumed, so the list also sees them.
  if (event->type() == QEvent::KeyRelease) {
    for (int slot = 0; slot < 2; ++slot) {
      if (watched == lists_[static_cast<std::size_t>(slot)]) {
        auto* key = static_cast<QKeyEvent*>(event);
        automation::CatchAtEventBoundary([&] { KeyUp(slot, key->key(), key->modifiers()); });
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace morvane::trellan
