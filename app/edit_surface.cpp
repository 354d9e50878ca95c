/*
 * Connects the zoom view, the coordinate tree and the titles and factors strips to the Edit, File
 * and View commands of the window. Tree and strip signals arrive through GuardedConnect, and
 * zoom-view events through an automation sink that is advised in the constructor and unadvised in
 * the destructor. A menu command arms a click mode in mode_, and the next press on the zoom view
 * is turned by DecideClick into an action; Escape clears the mode. Each edit changes a copy of the
 * model's contours with the edit_commands functions and hands it back through TakeEdit.
 * selectedPoint_, a tree node, and pointerPlace_, the last pointer position in twips, together
 * drive panel "Info". BindCommands routes command names to the handlers.
 */
#include "app/edit_surface.h"

#include "app/dialog_service.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "app/command_table.h"
#include "app/contour_tree.h"
#include "app/edit_commands.h"
#include "app/field_strips.h"
#include "app/guarded_connect.h"
#include "app/kept_focus.h"
#include "app/settings_io.h"
#include "app/document_host.h"
#include "app/status_panels.h"
#include "app/work_picture.h"
#include "common/widgets/menu_helpers.h"
#include "controls/scopel/scopel_typelib.h"
#include "document/document.h"
#include "platform/core/file_system.h"
#include "platform/core/units.h"
#include "platform/gui/ole_color.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/automation/control.h"
#include "platform/widgets/automation/control_events.h"
#include "platform/widgets/automation/events.h"
#include "platform/widgets/automation/variant_args.h"
#include "platform/widgets/desktop_services.h"
#include "platform/widgets/menu_model.h"
#include "platform/widgets/panel_status_bar.h"

namespace morvane::app {

namespace {

// Pixels become the view's twips by this factor: pixel 12 lies at 12 * kTpp.
constexpr std::int32_t kTpp = core::kTwipsPerPixel;
using automation::keycode::kEnd;
using automation::keycode::kEscape;
using automation::keycode::kHome;

// The dragged files as the file system's bytes; none when the data holds no files.
std::vector<std::string> DraggedFiles(const automation::DataObject& data) {
  std::vector<std::string> files;
  // A data object without the files format gives an empty list, which the sink answers with no
  // drop effect.
  if (!data.GetFormat(automation::kFormatFiles)) return files;
  for (const QByteArray& file : data.NativeFiles()) files.push_back(file.toStdString());
  return files;
}

// The pixel under a point in twips, as panel "Info" and the tree write it ("12,34").
QString PixelText(double x, double y) {
  // The text is compared with a tree node's text to tell whether the pointer rests on that point.
  return QStringLiteral("%1,%2").arg(core::PixelUnderTwips(x)).arg(core::PixelUnderTwips(y));
}

}  // namespace

// The surface is a QObject child of the form, so it is destroyed with the window.
EditSurface::EditSurface(QMainWindow* form, DocumentHost& host, document::Prompts& prompts,
                         WorkPicture& picture, StatusPanels& status, ContourTree& tree,
                         TitlesStrip& titles, FactorsStrip& factors, widgets::MenuModel& menus,
                         ScopelView& scopel, QWidget* pbMain, WindowSettings& settings,
                         CommandTable& commands, DialogService& dialogs)
    : QObject(form),
      form_(form),
      host_(host),
      prompts_(prompts),
      picture_(picture),
      status_(status),
      tree_(tree),
      titles_(titles),
      factors_(factors),
      menus_(menus),
      scopel_(scopel),
      pbMain_(pbMain),
      settings_(settings),
      commands_(commands),
      dialogs_(dialogs) {
  GuardedConnect(&tree_, &ContourTree::NodeClicked, this,
                 [this](std::int32_t node) { tvCoord_NodeClick(node); });
  GuardedConnect(&tree_, &ContourTree::LabelEditStarted, this, [this] { Arm(ClickMode::LabelEdit); });
  GuardedConnect(&tree_, &ContourTree::LabelEdited, this,
                 [this](const QString& t) { tvCoord_AfterLabelEdit(t); });
  // The label edit's click mode ends with the edit. An editor that lost the focus may
  // have lost it to a press on the zoom view, which takes the clicked pixel first.
  GuardedConnect(&tree_, &ContourTree::LabelEditEnded, this, [this](bool byKey) {
    // Escape is sent only while the mode is still LabelEdit, so a mode that a press on the zoom
    // view has already moved on is left alone.
    const auto end = [this] {
      if (mode_ == ClickMode::LabelEdit) ucScopel_KeyDown(kEscape, 0);
    };
    if (byKey) {
      end();
    } else {
      // Deferred to the next pass of the event loop, so a press on the zoom view that took the
      // focus is handled first, while the mode is still LabelEdit.
      QTimer::singleShot(0, this, Guarded(end));
    }
  });
  GuardedConnect(&tree_, &ContourTree::NewPointEntered, this,
                 [this](const QString& t) { tbNew_Enter(t); });
  GuardedConnect(&tree_, &ContourTree::NewPointClosed, this, [this] { ucScopel_KeyDown(kEscape, 0); });
  // Delete and Insert go through the command table, so they pass the same enabled checks as the
  // menu items.
  GuardedConnect(&tree_, &ContourTree::KeyCommand, this, [this](TreeKey key) {
    if (key == TreeKey::Delete) commands_.Run("mEditDelete");
    if (key == TreeKey::Insert) commands_.Run("mEditInsert");
    if (key == TreeKey::Escape) ucScopel_KeyDown(kEscape, 0);
  });
  GuardedConnect(&titles_, &TitlesStrip::ShowContour, this,
                 [this](const QString& number) { ShowContourOfTitle(number); });
  GuardedConnect(&titles_, &TitlesStrip::ApplyTitle, this, [this] { commands_.Run("mEditTitle"); });
  GuardedConnect(&titles_, &TitlesStrip::Changed, this, [this] { host_.RefreshCommands(); });
  GuardedConnect(&factors_, &FactorsStrip::Changed, this, [this] { host_.RefreshCommands(); });

  // The sink reads its arguments by position: for the mouse events 0 is the button, 1 the shift
  // state and 2 and 3 the position in twips; for KeyDown 0 is the key code and 1 the shift state;
  // for the drag events 0 is the data object, 1 the effect and 6 the drag state.
  scopelSink_ =
      std::make_unique<automation::FunctionSink>([this](automation::DispId id, QVariantList& a) {
        namespace ev = scopel::eventid;
        const auto num = [&a](int i) { return automation::ToDouble(a.value(i)); };
        const auto whole = [&a](int i) { return automation::ToInt32(a.value(i)); };
        if (id == ev::MouseDown) ucScopel_MouseDown(whole(0), whole(1), num(2), num(3));
        if (id == ev::MouseMove) ucScopel_MouseMove(num(2), num(3));
        if (id == ev::KeyDown) ucScopel_KeyDown(whole(0), whole(1));
        if (id == ev::OLEDragOver && whole(6) == automation::kDragLeave) {
          // The drag went: the next one reads its files again.
          dragFiles_.clear();
        } else if (id == ev::OLEDragDrop || id == ev::OLEDragOver) {
          const std::vector<std::string> files =
              DraggedFiles(a.value(0).value<automation::DataObject>());
          // The drag source learns whether the drop would open, or opened, something.
          const bool opens = !files.empty() && (id == ev::OLEDragDrop ? ucScopel_OLEDragDrop(files)
                                                                      : ucScopel_OLEDragOver(files));
          // The effect is written back into the argument list that the sink receives by reference.
          a[1] = opens ? automation::kDropEffectCopy : automation::kDropEffectNone;
        }
      });
  // The cookie is kept for the destructor's unadvise.
  scopelCookie_ = scopel_.control()->events().advise(scopelSink_.get());
  // The panel says whether the pointer rests on the selected point: an edit of the
  // points may make that true or false without a move of the pointer.
  host_.Model().Observe([surface = QPointer<EditSurface>(this)](unsigned changes) {
    // The QPointer makes a notification that arrives after the surface is gone do nothing.
    if (surface != nullptr && (changes & document::DocumentModel::kContours) != 0)
      surface->ShowPointerPlace();
  });
}

EditSurface::~EditSurface() {
  // Unadvised only when the control still exists and the advise gave a cookie.
  if (scopel_.control() != nullptr && scopelCookie_ != 0) {
    scopel_.control()->events().unadvise(scopelCookie_);
  }
}

void EditSurface::BindCommands() {
  // Every handler bound here takes no argument, so the command's int is dropped; mViewColor alone
  // uses it, as the colour index.
  const auto bind = [this](const char* name, void (EditSurface::*handler)()) {
    commands_.Bind(name, [this, handler](int) { (this->*handler)(); });
  };
  bind("mEditRestore", &EditSurface::mEditRestore_Click);
  bind("mEditCopy", &EditSurface::mEditCopy_Click);
  bind("mEditDelete", &EditSurface::mEditDelete_Click);
  bind("mEditChange", &EditSurface::mEditChange_Click);
  bind("mEditInsert", &EditSurface::mEditInsert_Click);
  bind("mEditStart", &EditSurface::mEditStart_Click);
  bind("mEditMerge", &EditSurface::mEditMerge_Click);
  bind("mEditDeleteContour", &EditSurface::mEditDeleteContour_Click);
  bind("mEditClockwise", &EditSurface::mEditClockwise_Click);
  bind("mEditMove", &EditSurface::mEditMove_Click);
  bind("mEditShift", &EditSurface::mEditShift_Click);
  bind("mEditResize", &EditSurface::mEditResize_Click);
  bind("mEditTitle", &EditSurface::mEditTitle_Click);
  bind("mFileStart", &EditSurface::mFileStart_Click);
  bind("mFileAdd", &EditSurface::mFileAdd_Click);
  bind("mViewMagnifier", &EditSurface::mViewMagnifier_Click);
  commands_.Bind("mViewColor", [this](int index) { mViewColor_Click(index); });
}

// --- helpers ---

bool EditSurface::ItemEnabled(const char* name) const {
  // Reads the states cached at the last refresh; a name missing from the table counts as disabled.
  // The handlers check it because they can also be reached from tree keys and the titles strip.
  const CommandStates& states = host_.LastCommandStates();
  const auto found = states.find(name);
  return found != states.end() && found->second.enabled;
}

void EditSurface::SetCursor(const ModeCursor& cursor) {
  // Only a custom pointer needs its image set before the pointer kind.
  if (cursor.pointer == core::kPointerCustom) scopel_.SetMouseIcon(CursorImage(cursor.picture));
  scopel_.SetMousePointer(cursor.pointer);
}

void EditSurface::Arm(ClickMode mode) {
  mode_ = mode;
  SetCursor(ArmedCursor(mode));
}

void EditSurface::SetProgress2(const std::string& text) {
  status_.SetStatusText(engine::StatusField::Progress2, text);
}

std::string EditSurface::Format() const { return host_.Model().NumberFormat(); }

std::int32_t EditSurface::SelectedElement() const {
  // For example, heading node 2 is element 0 and snaps to the first point of the first contour.
  return PointElementOf(host_.Model().Points(), ElementOfNode(tree_.SelectedNode()));
}

void EditSurface::TakeEdit(engine::ContourSet contours) {
  document::DocumentModel& model = host_.Model();
  model.TakeContours(std::move(contours));
  model.LetChanged(true);
  // The picture is drawn clean before the contours, so removed or moved points leave no trace.
  picture_.ShowImage();
  picture_.RedrawContours();
}

// --- the zoom view ---

void EditSurface::ucScopel_MouseDown(int button, int, double x, double y) {
  // Each press clears Progress2, so an earlier message does not outlive the next action.
  SetProgress2("");
  // The armed mode, the button and whether a zoom index of 1 or more is set decide the action, the
  // next mode, the cursor and whether the tree takes the focus.
  const ClickStep step = DecideClick(mode_, button, settings_.zoomIndex >= 1);
  document::DocumentModel& model = host_.Model();
  engine::ContourEngine& engine = host_.Engine();
  const std::int32_t px = core::PixelUnderTwips(x);
  const std::int32_t py = core::PixelUnderTwips(y);
  // Element of the point nearest the press; element 0 is the first heading, so only a result of 1
  // or more names a point.
  const auto nearest = [&] {
    return engine.FindNearestPoint(model.Contours(), static_cast<float>(x), static_cast<float>(y));
  };
  switch (step.action) {
    case ClickAction::CancelMode: ucScopel_KeyDown(kEscape, 0); return;
    case ClickAction::HelpPopup: emit WhatsThisAsked(); return;
    case ClickAction::SelectNearest: {
      SetCursor({});
      const std::int32_t i = nearest();
      if (i >= 1) {
        selectedPoint_ = NodeOfElement(i);
        tree_.SelectNode(selectedPoint_);
        tree_.setFocus();
      }
      // Returns early, so the step's cursor and focus settings are skipped for a selection.
      mode_ = step.next;
      return;
    }
    // The first element of the pair is kept until a later press completes it with Rectify or Join.
    case ClickAction::PickFirst: pair_[0] = nearest(); break;
    case ClickAction::Rectify:
      pair_[1] = nearest();
      host_.Runs().CutBetweenPoints(pair_);
      break;
    case ClickAction::Join: {
      pair_[1] = nearest();
      if (host_.Runs().JoinContours(pair_)) {
        // The contours were renumbered: the titles' numbers follow, each title with its
        // contour.
        engine::ContourSet renumbered = model.Contours();
        RenumberTitles(renumbered.titles, Format());
        // The contours are taken again only when renumbering changed a title.
        if (renumbered.titles != model.Titles()) model.TakeContours(std::move(renumbered));
      }
      break;
    }
    case ClickAction::ZoomIn:
    case ClickAction::ZoomOut: {
      // ZoomIn uses zoomIndex_, which Magnifier sets to 1; ZoomOut selects index 0.
      picture_.SelectZoom(step.action == ClickAction::ZoomIn ? zoomIndex_ : 0);
      // The clicked pixel 15 pixels right of and below the view's top left, or as near as
      // the image's edges allow. The view's scroll position is a share of its range, not
      // the pixel at its corner: the view places the pixel itself, brought in from its far
      // end so that the pixel 14 before the clicked one becomes its second cell.
      ScopelView& view = scopel_;
      view.SetScroll(view.ImageWidth(), view.ImageHeight());
      // A click on pixel 100,50 asks for 86,36 in twips, so pixel 100 lands 14 pixels in from the
      // view's edge.
      view.EnsureVisible(static_cast<double>(px - 14) * kTpp, static_cast<double>(py - 14) * kTpp);
      break;
    }
    case ClickAction::SetBeginning: {
      const std::int32_t i = nearest();
      engine::ContourSet edited = model.Contours();
      // The edit is taken only when a point was found and SetBeginning accepted it; otherwise the
      // document stays unchanged.
      if (i > 0 && SetBeginning(edited, i)) TakeEdit(std::move(edited));
      break;
    }
    case ClickAction::LabelEdit:
      // The open editor is closed and the clicked pixel is applied as if typed, so it goes through
      // ParseLabelEntry.
      tree_.EndLabelEdit();
      tvCoord_AfterLabelEdit(QStringLiteral("%1,%2").arg(px).arg(py));
      break;
    case ClickAction::InsertPoint: {
      // The clicked pixel passes through the new-point box as typed text, so ParseNewPoint checks
      // it; the early return skips the step's cursor.
      const QString text = QStringLiteral("%1,%2").arg(px).arg(py);
      tree_.NewPointBox()->setText(text);
      tbNew_Enter(text);
      tree_.CloseNewPointBox();
      return;
    }
    case ClickAction::CreateFromPoint:
      mode_ = step.next;
      // The trace replaces the contours: a No keeps them, and ends the mode as Esc does.
      if (!host_.Doc().ConfirmReplaceContours()) {
        SetCursor({});
        return;
      }
      // The engine is prepared before the trace that replaces the contours.
      host_.PrepareEngine();
      host_.Runs().CreateContourAtPoint(px, py);
      return;
    case ClickAction::AddContour: {
      host_.PrepareEngine();
      mode_ = step.next;
      engine.PrepareMask();
      const engine::AddOutcome added =
          host_.Runs().AddContourAtPoint(core::RoundToInt32(x), core::RoundToInt32(y));
      const engine::ContourPoints& points = model.Points();
      const std::int32_t upper = engine::UpperBound(points);
      // A refusal keeps its message in view: only an added contour is shown.
      if (added != engine::AddOutcome::NotAdded && upper >= 1) {
        std::int32_t first = 0;
        // first receives the first point of the contour that holds the last element; selecting and
        // clicking that node moves the view's cursor and the titles to it.
        engine::GetContourRange(points, upper, first);
        tree_.SelectNode(NodeOfElement(first));
        tvCoord_NodeClick(NodeOfElement(first));
      }
      return;
    }
    case ClickAction::PickColour: ApplyDropperColour(x, y); break;
  }
  // Shared tail of the actions that break: the next mode, then the optional cursor and tree focus.
  mode_ = step.next;
  if (step.setsCursor) SetCursor(step.cursor);
  if (step.focusTree) tree_.setFocus();
}

void EditSurface::ApplyDropperColour(double x, double y) {
  // Dropper gives a dialog only in Dropper mode; the colour under the press goes into that dialog.
  if (Dropper() != nullptr) dialogs_.SetColor(scopel_.GetPoint(x, y));
}

void EditSurface::ucScopel_MouseMove(double x, double y) {
  // Kept so that ShowPointerPlace can run again after an edit of the contours without a move of
  // the pointer.
  pointerPlace_.emplace(x, y);
  ShowPointerPlace();
}

void EditSurface::ShowPointerPlace() {
  widgets::StatusBarPanel* info = status_.Bar()->Panel(QStringLiteral("Info"));
  if (info == nullptr || !pointerPlace_) return;
  const auto [x, y] = *pointerPlace_;
  const QString t = PixelText(x, y);
  ScopelView& view = scopel_;
  // Outside the image the panel is cleared.
  if (x < 0 || x > view.ImageWidth() || y < 0 || y > view.ImageHeight()) {
    info->SetText(QString());
    return;
  }
  const ContourTree* tree = &tree_;
  // A tree with only the root and the first heading, or a selection on a heading, shows the plain
  // pixel.
  if (tree->NodeCount() <= 2 || selectedPoint_ <= 2) {
    info->SetText(t);
  } else if (selectedPoint_ > tree->NodeCount()) {
    selectedPoint_ = 3;
    info->SetText(tree->NodeText(3));
  } else if (tree->NodeText(selectedPoint_) == t) {
    info->SetText(QStringLiteral("%1 (#%2)").arg(t).arg(ElementOfNode(selectedPoint_)));
  } else {
    info->SetText(t);
  }
}

void EditSurface::ucScopel_KeyDown(int keyCode, int shift) {
  ScopelView& view = scopel_;
  // Escape clears the mode and the pointer image, but Progress2 keeps its text.
  if (keyCode == kEscape) {
    mode_ = ClickMode::None;
    view.SetMousePointer(core::kPointerDefault);
  } else if (keyCode == kHome && shift == automation::kCtrlKey) {
    view.SetScroll(0, 0);
  } else if (keyCode == kEnd && shift == automation::kCtrlKey) {
    view.SetScroll(view.ImageWidth(), view.ImageHeight());
  }
}

bool EditSurface::ucScopel_OLEDragOver(const std::vector<std::string>& files) {
  // The files are checked once for each new set: repeated DragOver events with the same files
  // reuse dragOpens_ until a leave or a drop clears it.
  if (files != dragFiles_) {
    dragFiles_ = files;
    dragOpens_ = std::any_of(files.begin(), files.end(), [this](const std::string& file) {
      return host_.Doc().KindOfDrop(file) != document::DropKind::kNone;
    });
  }
  return dragOpens_;
}

bool EditSurface::ucScopel_OLEDragDrop(const std::vector<std::string>& files) {
  // Cleared so that the next drag reads its files again.
  dragFiles_.clear();
  std::string chosen;
  document::DropKind kind = document::DropKind::kNone;
  // The first file of a known kind is chosen; the rest are ignored.
  for (const std::string& file : files) {
    kind = host_.Doc().KindOfDrop(file);
    if (kind != document::DropKind::kNone) {
      chosen = file;
      break;
    }
  }
  if (kind == document::DropKind::kNone) return false;
  // Unsaved work is never replaced without the question.
  if (host_.Doc().ConfirmSaveChanges() == document::kAnswerCancel) return false;
  document::DocumentModel& model = host_.Model();
  // An image drop clears the map path; a map drop keeps the current image path.
  if (kind == document::DropKind::kImage) {
    model.LetImagePath(chosen);
    model.LetMapPath({});
  } else {
    model.LetMapPath(chosen);
  }
  host_.Doc().RememberAndOpen(chosen);
  return true;
}

// --- the tree ---

void EditSurface::tvCoord_NodeClick(std::int32_t node) {
  SetProgress2("");
  const engine::ContourPoints& points = host_.Model().Points();
  const std::int32_t upper = engine::UpperBound(points);
  // With no elements there is nothing to select.
  if (upper == 0) return;
  std::int32_t element = ElementOfNode(node);
  // Nodes below 3 are the root and the first heading. An element past the end is clamped to the
  // last one. Node 2 gives element 0, whose first point, say element 1, is then selected as node
  // 3.
  if (node < 3 || element > upper || engine::IsSeparator(points[static_cast<std::size_t>(element)])) {
    // A heading stands for the contour under it.
    element = FirstPointUnder(points, std::min(element, upper));
    if (element == 0) return;
    tree_.SelectNode(NodeOfElement(element));
  }
  selectedPoint_ = NodeOfElement(element);
  const engine::ContourPoint& p = points[static_cast<std::size_t>(element)];
  scopel_.LocateCursor(static_cast<double>(p.x) * kTpp, static_cast<double>(p.y) * kTpp);
  std::int32_t first = 0;
  engine::GetContourRange(points, element, first);
  // The x of the element just before the contour's first point is read as the contour's number and
  // used as the title index when it is in the list's range.
  const std::int32_t number = points[static_cast<std::size_t>(first) - 1].x;
  // While the title is selected, a ShowContour signal it raises is ignored by ShowContourOfTitle
  // instead of clicking the tree again.
  nodeClickBusy_ = true;
  if (number >= 0 && number < titles_.List()->count()) titles_.SelectTitle(number);
  nodeClickBusy_ = false;
}

void EditSurface::tvCoord_AfterLabelEdit(const QString& text) {
  SetProgress2("");
  const std::optional<engine::ContourPoint> p = ParseLabelEntry(text.toStdString());
  if (!p) {
    // An entry that is not canonical, or is out of range, changes nothing and is reported in
    // Progress2.
    SetProgress2(kInvalidValue);
    return;
  }
  const std::int32_t node = tree_.SelectedNode();
  engine::ContourSet edited = host_.Model().Contours();
  // The pointer rests on the point (a click in the tree put it there): it stays on it.
  const bool pointerOnPoint = PointerRestsOn(node);
  // An unchanged value, or a node that is no point, gives no edit, and the document is not marked
  // changed.
  if (!ChangePoint(edited, ElementOfNode(node), *p)) return;
  TakeEdit(std::move(edited));
  tree_.SelectNode(node);
  if (pointerOnPoint) PutPointerOn(*p);
}

void EditSurface::tbNew_Enter(const QString& text) {
  const std::optional<engine::ContourPoint> p = ParseNewPoint(text.toStdString());
  // A blank text or numbers beyond 32 bits insert nothing.
  if (!p) return;
  const std::int32_t node = tree_.SelectedNode();
  // The pointer rests on the selected point (a click in the tree put it there): it goes
  // on to the new point, which takes the selection.
  const bool pointerOnPoint = PointerRestsOn(node);
  engine::ContourSet edited = host_.Model().Contours();
  const std::int32_t inserted = InsertPointAfter(edited, ElementOfNode(node), *p);
  // 0 means there was no point to insert after.
  if (inserted == 0) return;
  TakeEdit(std::move(edited));
  selectedPoint_ = NodeOfElement(inserted);
  tree_.SelectNode(selectedPoint_);
  // Panel "Info" speaks of the new point, the selected one now: under the pointer, or
  // not (a click on the image that gave the point its pixel left the pointer on it).
  if (pointerOnPoint) {
    PutPointerOn(host_.Model().Points()[static_cast<std::size_t>(inserted)]);
  } else {
    ShowPointerPlace();
  }
}

bool EditSurface::PointerRestsOn(std::int32_t node) const {
  // True only when the node is the selected point, a pointer place is known and the node's text
  // equals the pixel under that place.
  return node == selectedPoint_ && pointerPlace_ &&
         tree_.NodeText(node) == PixelText(pointerPlace_->first, pointerPlace_->second);
}

void EditSurface::PutPointerOn(const engine::ContourPoint& p) {
  // The point's pixel coordinates are turned into twips for the view.
  const double x = static_cast<double>(p.x) * kTpp, y = static_cast<double>(p.y) * kTpp;
  scopel_.LocateCursor(x, y);
  pointerPlace_.emplace(x, y);
  ShowPointerPlace();
}

void EditSurface::ShowContourOfTitle(const QString& numberPart) {
  if (nodeClickBusy_) return;
  // The heading with exactly that text; the node after it is the contour's first point.
  const engine::ContourPoints& points = host_.Model().Points();
  const std::string wanted = numberPart.toStdString();
  const std::string format = Format();
  std::int32_t heading = -1;
  // Element 0 is the first heading and has no separator, so its text comes from FirstHeadingText;
  // the other headings come from separator elements.
  if (engine::UpperBound(points) >= 1 && FirstHeadingText(format) == wanted) heading = 0;
  for (std::size_t k = 1; heading < 0 && k < points.size(); ++k) {
    if (engine::IsSeparator(points[k]) && ElementText(points[k], format) == wanted)
      heading = static_cast<std::int32_t>(k);
  }
  // A heading with no element after it has no first point to show.
  if (heading < 0 || heading + 1 > engine::UpperBound(points)) return;
  tree_.SelectNode(NodeOfElement(heading + 1));
  tvCoord_NodeClick(NodeOfElement(heading + 1));
}

// --- Edit menu ---

void EditSurface::mEditRestore_Click() {
  if (!ItemEnabled("mEditRestore")) return;
  document::DocumentModel& model = host_.Model();
  // The model is reloaded from its files; it is marked unchanged only after the reload, so the
  // reload itself does not count as an edit.
  model.LetClickTraced(false);
  host_.Doc().LoadImageMapFile();
  picture_.ShowImage();
  picture_.RedrawContours();
  model.LetChanged(false);
  SetProgress2("");
}

void EditSurface::mEditCopy_Click() {
  // The output text is built with two empty arguments and placed on the clipboard as plain text.
  widgets::Clipboard().SetText(QString::fromStdString(host_.Doc().FormatOutputText("", "")));
}

void EditSurface::mEditDelete_Click() {
  if (!ItemEnabled("mEditDelete")) return;
  SetProgress2("");
  engine::ContourSet edited = host_.Model().Contours();
  // DeletePoint snaps the element to a point; a refusal puts its message in Progress2 and leaves
  // the contours unchanged.
  const EditOutcome out = DeletePoint(edited, ElementOfNode(tree_.SelectedNode()));
  if (!out.done) {
    SetProgress2(out.message);
    return;
  }
  document::RunSequence& runs = host_.Runs();
  // BeginBusy and EndBusy bracket both the edit and the new selection.
  runs.BeginBusy();
  TakeEdit(std::move(edited));
  selectedPoint_ = NodeOfElement(out.selected);
  tree_.SelectNode(selectedPoint_);
  // The click moves the view's cursor and the title selection to the point chosen after the
  // deletion.
  tvCoord_NodeClick(selectedPoint_);
  runs.EndBusy();
}

void EditSurface::mEditChange_Click() {
  if (!ItemEnabled("mEditChange")) return;
  // The started edit raises LabelEditStarted, which arms the LabelEdit mode.
  tree_.StartLabelEdit();
}

void EditSurface::mEditInsert_Click() {
  if (!ItemEnabled("mEditInsert")) return;
  // The click mode is armed only when the new-point box could be shown.
  if (!tree_.ShowNewPointBox()) return;
  SetProgress2("");
  Arm(ClickMode::InsertPoint);
}

void EditSurface::mEditStart_Click() {
  if (ItemEnabled("mEditStart")) Arm(ClickMode::RectifyFirst);
}

void EditSurface::mEditMerge_Click() {
  if (ItemEnabled("mEditMerge")) Arm(ClickMode::MergeFirst);
}

void EditSurface::mEditMove_Click() {
  if (ItemEnabled("mEditMove")) Arm(ClickMode::SetBeginning);
}

void EditSurface::mEditDeleteContour_Click() {
  if (!ItemEnabled("mEditDeleteContour")) return;
  SetProgress2("");
  prompts_.Beep(core::kBeepWarning);
  if (prompts_.Ask("Are you sure you wish to delete the contour?", document::Buttons::YesNo) !=
      document::kAnswerYes) {
    return;
  }
  document::RunSequence& runs = host_.Runs();
  runs.BeginBusy();
  engine::ContourSet edited = host_.Model().Contours();
  // The titles are selected from index 0 again after a removal; a refusal takes no edit.
  if (DeleteContour(edited, ElementOfNode(tree_.SelectedNode()), Format())) {
    TakeEdit(std::move(edited));
    titles_.SelectTitle(0);
  }
  runs.EndBusy();
}

void EditSurface::mEditClockwise_Click() {
  if (!ItemEnabled("mEditClockwise")) return;
  widgets::MenuEntry* item = menus_.Item(QStringLiteral("mEditClockwise"));
  // The check mark flips on each run and the array is reversed each time, so two runs give back
  // the first order.
  item->SetChecked(!item->Checked());
  SetProgress2("");
  engine::ContourSet edited = host_.Model().Contours();
  ReverseContours(edited, Format());
  TakeEdit(std::move(edited));
}

void EditSurface::mEditShift_Click() {
  if (!ItemEnabled("mEditShift")) return;
  SetProgress2("");
  engine::ContourSet edited = host_.Model().Contours();
  ShiftContours(edited, factors_.ShiftX(), factors_.ShiftY());
  TakeEdit(std::move(edited));
}

void EditSurface::mEditResize_Click() {
  if (!ItemEnabled("mEditResize")) return;
  SetProgress2("");
  engine::ContourSet edited = host_.Model().Contours();
  ResizeContours(edited, factors_.Factor());
  TakeEdit(std::move(edited));
}

void EditSurface::mEditTitle_Click() {
  // Nothing to title without a selected entry.
  const int index = titles_.SelectedIndex();
  // The command runs when either the menu item or the strip's title action is enabled; it also
  // needs a selected entry.
  if (!ItemEnabled("mEditTitle") && !titles_.TitleEnabled()) return;
  if (index < 0) return;
  document::DocumentModel& model = host_.Model();
  engine::ContourSet edited = model.Contours();
  if (!SetContourTitle(edited, index, titles_.EditedTitle())) return;
  // Taken without TakeEdit: a new title does not change the picture, so nothing is redrawn.
  model.TakeContours(std::move(edited));
  titles_.SelectTitle(index);
  model.LetChanged(true);
  host_.RefreshCommands();
}

// --- File, View and Settings commands of the zoom view ---

void EditSurface::mFileStart_Click() {
  if (ItemEnabled("mFileStart")) Arm(ClickMode::CreateFromPoint);
}

void EditSurface::mFileAdd_Click() {
  if (ItemEnabled("mFileAdd")) Arm(ClickMode::AddContour);
}

void EditSurface::mViewMagnifier_Click() {
  Arm(ClickMode::Magnifier);
  // Set after Arm; a later ZoomIn press selects this index.
  zoomIndex_ = 1;
}

QColorDialog* EditSurface::Dropper() const {
  return mode_ == ClickMode::Dropper ? dialogs_.OpenColorDialog() : nullptr;
}

void EditSurface::mViewColor_Click(int index) {
  // Indexes 0 to 3 are the back, grid, fore and fill colours; any other index does nothing.
  if (index < 0 || index > 3) return;
  ScopelView& view = scopel_;
  const std::int32_t colours[] = {view.BackColor(), view.GridColor(), view.ForeColor(),
                                  view.FillColor()};
  // The dialog opens on the current colour of the chosen part.
  dialogs_.SetColor(colours[index]);
  bool confirmed = false;
  if (index == 0) {
    // The dropper: the zoom view picks colours for the open dialog; everything else
    // waits for the dialog, and the keyboard comes back to where it was.
    const KeptFocus focus(form_);
    Arm(ClickMode::Dropper);
    // The enabled state of each held widget is recorded, so it is restored as it was, not simply
    // enabled. The held widgets are pbMain_'s siblings, the tree and the menu bar.
    std::vector<std::pair<QWidget*, bool>> held;
    QWidget* client = pbMain_->parentWidget();
    for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w != pbMain_) held.emplace_back(w, w->isEnabled());
    }
    held.emplace_back(&tree_, tree_.isEnabled());
    held.emplace_back(form_->menuBar(), form_->menuBar()->isEnabled());
    for (auto& [w, on] : held) w->setEnabled(false);
    // The dialog is shown beside the window for the dropper and set back to modal afterwards.
    dialogs_.Mode = DialogService::ColorDialogMode::Beside;
    confirmed = dialogs_.ShowColor();
    dialogs_.Mode = DialogService::ColorDialogMode::Modal;
    for (auto& [w, on] : held) w->setEnabled(on);
    mode_ = ClickMode::None;
    view.SetMousePointer(core::kPointerDefault);
    // Choosing the current back colour counts as no choice, so nothing is reloaded.
    if (dialogs_.Color() == view.BackColor()) confirmed = false;
    if (!confirmed) return;
    view.SetBackColor(dialogs_.Color());
    // The picture comes again from its file; the document's contours and its changed
    // mark stay.
    document::DocumentModel& model = host_.Model();
    const bool changed = model.IsChanged();
    // Reloading the picture applies the new back colour; the changed mark is saved and put back
    // around the reload.
    host_.Doc().LoadImageFile(false);
    model.LetChanged(changed);
    picture_.RedrawContours();
  } else {
    confirmed = dialogs_.ShowColor();
    if (confirmed) {
      const std::int32_t chosen = dialogs_.Color();
      if (index == 1) view.SetGridColor(chosen);
      if (index == 2) view.SetForeColor(chosen);
      if (index == 3) view.SetFillColor(chosen);
      // New colours show on the clean picture.
      picture_.ShowImage();
      picture_.RedrawContours();
    }
  }
  if (confirmed) {
    // The menu swatch follows only a confirmed colour.
    common::SetMenuColorSwatch(form_, menus_.Item(QStringLiteral("mViewColor"), index),
                               gui::OleColor(static_cast<std::uint32_t>(dialogs_.Color())), false);
  }
  // The command states are refreshed whether or not a colour was chosen.
  host_.RefreshCommands();
}

}  // namespace morvane::app
