/*
 * Builds and runs the two cool-bar panels. FieldStrip makes a panel with its tool bar and labels;
 * FactorsStrip adds three filtered number fields, and TitlesStrip adds a combo list backed by the
 * Entries model with an edit box laid over it. The window sizes each strip through Place.
 * FactorsStrip reads its fields through ValOf on every query and emits Changed only for text that
 * passed its filter. TitlesStrip takes the document's titles through SetEntries, which diffs them
 * into the model, and turns list activation, Escape, Return and focus loss into ResetBox,
 * ShowContour, ApplyTitle and Changed.
 */
#include "app/field_strips.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRect>

#include <algorithm>

#include "app/edit_commands.h"
#include "app/guarded_connect.h"
#include "common/widgets/control_helpers.h"
#include "platform/widgets/keyed_tool_bar.h"

namespace morvane::app {

namespace {
// Reads the field's text through ValOf at each call, with nothing cached, so the getters see the
// text as it stands now.
double Val(const QLineEdit* box) { return ValOf(box->text().toStdString()); }

// Custom data roles read back through the combo's currentData: the entry's title and its heading,
// kept apart from the display text.
constexpr int kTitleRole = Qt::UserRole;
constexpr int kHeadingRole = Qt::UserRole + 1;

QWidget* MakePanel(QWidget* client, const char* name) {
  auto* panel = new QWidget(client);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

// pbToolbar(index), on its panel.
widgets::KeyedToolBar* MakeToolBar(QWidget* panel, int index) {
  auto* bar = new widgets::KeyedToolBar(panel);
  bar->setObjectName(QStringLiteral("pbToolbar"));
  bar->setProperty("Index", index);
  return bar;
}

// Copies the layout box's left, top, width and height straight into a QRect, with no scaling.
QRect ToRect(const core::Box& b) { return QRect(b.left, b.top, b.width, b.height); }

QLineEdit* Edit(QWidget* owner, const char* name) {
  auto* e = new QLineEdit(owner);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}
}  // namespace

// --- both strips ---

FieldStrip::FieldStrip(QWidget* client, const char* panelName, QObject* parent)
    : QObject(parent), panel_(MakePanel(client, panelName)) {}

void FieldStrip::AddToolBar(int index) { bar_ = MakeToolBar(panel_, index); }

QLabel* FieldStrip::AddLabel(const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), panel_);
  l->setObjectName(QString::fromLatin1(name));
  labels_.push_back(l);
  return l;
}

// --- factors ---

FactorsStrip::FactorsStrip(QWidget* client, QObject* parent) : FieldStrip(client, "pbFactors", parent) {
  AddToolBar(2);
  tlShiftX_ = AddLabel("tlShiftX", "Shift&X:");
  shiftX_ = Edit(panel_, "tbShiftX");
  tlShiftY_ = AddLabel("tlShiftY", "Shift&Y:");
  shiftY_ = Edit(panel_, "tbShiftY");
  tlFactor_ = AddLabel("tlFactor", "&Factor:");
  factor_ = Edit(panel_, "tbFactor");
  tlShiftX_->setBuddy(shiftX_);
  tlShiftY_->setBuddy(shiftY_);
  tlFactor_->setBuddy(factor_);
  // The shift fields admit a minus sign besides digits, and the factor a decimal point instead.
  Watch(shiftX_, QStringLiteral("-0123456789"));
  Watch(shiftY_, QStringLiteral("-0123456789"));
  Watch(factor_, QStringLiteral(".0123456789"));
}

void FactorsStrip::Watch(QLineEdit* box, const QString& allowed) {
  // One lambda per field captures the box and its allowed characters; GuardedConnect keeps
  // exceptions from crossing Qt's dispatch.
  GuardedConnect(box, &QLineEdit::textChanged, this, [this, box, allowed] {
    // A cleaned text comes back here as a change of its own.
    if (common::FilterTextChars(box, allowed)) return;
    emit Changed();
  });
}

void FactorsStrip::Place(const FactorsLayout& layout) {
  bar_->setGeometry(ToRect(layout.toolbar));
  tlShiftX_->setGeometry(ToRect(layout.tlShiftX));
  shiftX_->setGeometry(ToRect(layout.tbShiftX));
  tlShiftY_->setGeometry(ToRect(layout.tlShiftY));
  shiftY_->setGeometry(ToRect(layout.tbShiftY));
  tlFactor_->setGeometry(ToRect(layout.tlFactor));
  factor_->setGeometry(ToRect(layout.tbFactor));
}

double FactorsStrip::ShiftX() const { return Val(shiftX_); }
double FactorsStrip::ShiftY() const { return Val(shiftY_); }
double FactorsStrip::Factor() const { return Val(factor_); }

// --- titles ---

// The list's entries, read from the titles it was last given as the list asks for them:
// a large document's list holds no item per entry, and a change tells the list only of
// the entries that differ (the common start and end stay).
class TitlesStrip::Entries final : public QAbstractListModel {
 public:
  explicit Entries(QObject* parent) : QAbstractListModel(parent) {}

  // Finds the common prefix (head), then the common suffix (tail) of what remains, and touches
  // only the middles. Example: old A B C D and new A X Y D give head 1, tail 1 and both middles 2,
  // so rows 1 and 2 are overwritten and one dataChanged is sent. Old A B C D and new A D give head
  // 1, tail 1, old middle 2 and new middle 0, so rows 1 and 2 are removed.
  void Show(const std::vector<engine::ContourTitle>& titles) {
    const auto oldRows = static_cast<std::ptrdiff_t>(titles_.size());
    const auto newRows = static_cast<std::ptrdiff_t>(titles.size());
    // With an empty list on either side there is nothing to match, so the model is reset instead
    // of diffed.
    if (oldRows == 0 || newRows == 0) {
      beginResetModel();
      titles_ = titles;
      endResetModel();
      return;
    }
    const std::ptrdiff_t shorter = std::min(oldRows, newRows);
    std::ptrdiff_t head = 0;
    while (head < shorter && titles_[At(head)] == titles[At(head)]) ++head;
    std::ptrdiff_t tail = 0;
    // The tail is capped at shorter minus head so prefix and suffix never overlap. Old A B and new
    // A B B give head 2 and tail 0, and the extra B is inserted at row 2.
    while (tail < shorter - head && titles_[At(oldRows - 1 - tail)] == titles[At(newRows - 1 - tail)])
      ++tail;
    const std::ptrdiff_t oldMiddle = oldRows - head - tail;
    const std::ptrdiff_t newMiddle = newRows - head - tail;
    // The first rows of the middle are overwritten in place; only the surplus beyond them is
    // removed or inserted.
    const std::ptrdiff_t changed = std::min(oldMiddle, newMiddle);
    if (oldMiddle > newMiddle) {
      const std::ptrdiff_t first = head + changed;
      beginRemoveRows({}, Row(first), Row(head + oldMiddle - 1));
      titles_.erase(titles_.begin() + first, titles_.begin() + head + oldMiddle);
      endRemoveRows();
    } else if (newMiddle > oldMiddle) {
      const std::ptrdiff_t first = head + changed;
      beginInsertRows({}, Row(first), Row(head + newMiddle - 1));
      // The surplus new titles are inserted right after the rows the copy below overwrites.
      titles_.insert(titles_.begin() + first, titles.begin() + first, titles.begin() + head + newMiddle);
      endInsertRows();
    }
    if (changed > 0) {
      std::copy(titles.begin() + head, titles.begin() + head + changed, titles_.begin() + head);
      emit dataChanged(index(Row(head)), index(Row(head + changed - 1)));
    }
  }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
  }

  QVariant data(const QModelIndex& at, int role) const override {
    // A row past the end yields an empty variant rather than an out-of-range read.
    if (!at.isValid() || at.row() >= rowCount({})) return {};
    const engine::ContourTitle& t = titles_[static_cast<std::size_t>(at.row())];
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole: return QString::fromStdString(engine::TitleEntry(t));
      // The title and the heading ride with each entry: a link of a contour's own may
      // hold the two blanks that part them in the entry's text.
      case kTitleRole: return QString::fromStdString(t.Title());
      case kHeadingRole: return QString::fromStdString("#" + t.number);
      default: return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& at) const override {
    // As the items of a combo box's own list.
    return at.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                              Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                        : Qt::ItemIsDropEnabled;
  }

 private:
  // Qt's rows are int, so the signed row arithmetic is narrowed here and widened to a vector
  // index.
  static std::size_t At(std::ptrdiff_t row) { return static_cast<std::size_t>(row); }
  static int Row(std::ptrdiff_t row) { return static_cast<int>(row); }

  std::vector<engine::ContourTitle> titles_;
};

// Members are built in declaration order: the two labels, then the list, its model and the box.
// The tool bar comes last, added in the body.
TitlesStrip::TitlesStrip(QWidget* client, QObject* parent)
    : FieldStrip(client, "pbTitles", parent),
      tlDigits_(AddLabel("tlDigits", "&Digits:")),
      tlTitles_(AddLabel("tlTitles", "&Title:")),
      list_(new QComboBox(panel_)),
      entries_(new Entries(list_)),
      box_(Edit(panel_, "tbTitles")) {
  AddToolBar(3);
  list_->setObjectName(QStringLiteral("cbTitles"));
  list_->setModel(entries_);
  // The frameless box with a small left margin sits over the list (Place raises it), so it reads
  // as the combo's edit part. It stays disabled until there are titles.
  box_->setFrame(false);
  box_->setTextMargins(4, 0, 0, 0);
  box_->setEnabled(false);
  tlTitles_->setBuddy(box_);
  // activated fires only on a user's choice, hence true; SelectTitle's setCurrentIndex does not
  // emit it.
  GuardedConnect(list_, qOverload<int>(&QComboBox::activated), this, [this] { Clicked(true); });
  GuardedConnect(box_, &QLineEdit::textChanged, this, [this] { emit Changed(); });
  // The filter watches both widgets for focus loss and the box for keys.
  list_->installEventFilter(this);
  box_->installEventFilter(this);
}

void TitlesStrip::Place(const TitlesLayout& layout) {
  tlDigits_->setGeometry(ToRect(layout.tlDigits));
  tlTitles_->setGeometry(ToRect(layout.tlTitles));
  list_->setGeometry(ToRect(layout.cbTitles));
  box_->setGeometry(ToRect(layout.tbTitles));
  box_->raise();
  bar_->setGeometry(ToRect(layout.toolbar));
}

// The current row is read before the model changes. It is kept if still in range, else the first
// entry is chosen. Example: row 4 of 5, then a list of 3, selects row 0.
void TitlesStrip::SetEntries(const std::vector<engine::ContourTitle>& titles) {
  const int keep = list_->currentIndex();
  // While filling_ is set, Clicked sends no ShowContour.
  filling_ = true;
  entries_->Show(titles);
  if (titles.empty()) {
    list_->setCurrentIndex(-1);
  } else {
    list_->setCurrentIndex(keep >= 0 && keep < list_->count() ? keep : 0);
  }
  filling_ = false;
  box_->setEnabled(!titles.empty());
  // Shows the now selected title in the box, dropping any unsaved edit.
  ResetBox();
}

std::string TitlesStrip::SelectedTitle() const {
  return list_->currentIndex() < 0 ? std::string()
                                   : list_->currentData(kTitleRole).toString().toStdString();
}

std::string TitlesStrip::SelectedHeading() const {
  return list_->currentIndex() < 0 ? std::string()
                                   : list_->currentData(kHeadingRole).toString().toStdString();
}

void TitlesStrip::SelectTitle(std::int32_t index) {
  if (index < 0 || index >= list_->count()) return;
  list_->setCurrentIndex(index);
  Clicked(false);
}

int TitlesStrip::SelectedIndex() const { return list_->currentIndex(); }

std::string TitlesStrip::EditedTitle() const { return box_->text().toStdString(); }

// Set Contour Title runs only with a selection and a box text that differs from that entry's
// stored title.
bool TitlesStrip::TitleEnabled() const {
  if (list_->currentIndex() < 0) return false;
  return box_->text().toStdString() != SelectedTitle();
}

void TitlesStrip::ResetBox() { box_->setText(QString::fromStdString(SelectedTitle())); }

// Resets the box first, so a pick drops an unsaved edit. ShowContour goes out only for a user's
// pick with a row selected outside SetEntries; Changed goes out every time so the enabling
// follows.
void TitlesStrip::Clicked(bool byUser) {
  ResetBox();
  if (byUser && !filling_ && list_->currentIndex() >= 0) {
    emit ShowContour(QString::fromStdString(SelectedHeading()));
  }
  emit Changed();
}

bool TitlesStrip::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Moving between the list and the box keeps an edit; leaving both drops it.
    QWidget* next = QApplication::focusWidget();
    // The edit is reset only when the widget now holding focus is neither the list nor the box.
    if (next != list_ && next != box_ && (watched == list_ || watched == box_)) ResetBox();
  } else if (watched == box_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool alt = key->modifiers() & Qt::AltModifier;
    // Escape acts as a user's pick of the current entry: the box reverts and the contour is shown
    // again.
    if (key->key() == Qt::Key_Escape) {
      Clicked(true);
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      emit ApplyTitle();
      return true;
    }
    // Alt+Down widens the drop-down to fit before opening it, as a press on the list does below;
    // Alt+Up closes it. Returning true keeps the box from handling these keys.
    if (alt && key->key() == Qt::Key_Down) {
      common::FitComboDropWidth(list_);
      list_->showPopup();
      return true;
    }
    if (alt && key->key() == Qt::Key_Up) {
      list_->hidePopup();
      return true;
    }
  } else if (watched == list_ && event->type() == QEvent::MouseButtonPress) {
    common::FitComboDropWidth(list_);
  }
  // Any other event goes on to its normal handling.
  return QObject::eventFilter(watched, event);
}

}  // namespace morvane::app
