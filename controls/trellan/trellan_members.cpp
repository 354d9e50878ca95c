/*
 * Builds the splitter's dispatch member table: each entry pairs a dispid and a name with getter,
 * let, set or method lambdas. The MORVANE_ macros run these lambdas on the control c and the
 * argument list a. The table is a function-local static, built once on the first call and then
 * shared. The helpers in the anonymous namespace convert values across dispatch.
 */
#include "controls/trellan/trellan.h"
#include "controls/trellan/trellan_typelib.h"
#include "platform/widgets/automation/variant_args.h"

namespace morvane::trellan {

namespace {

using automation::ValueOf;
// This overload joins automation's ValueOf overloads through the using declaration. A null
// splitter becomes an empty QVariant, and any other splitter is wrapped as a QObject pointer, as
// TrellanOf returns.
QVariant ValueOf(Trellan* v) { return v == nullptr ? QVariant() : QVariant::fromValue<QObject*>(v); }

// The modes cross dispatch as 32-bit numbers, any number kept as given.
template <class Mode>
QVariant ModeValue(Mode mode) {
  // The enum is cast straight to int32, so a value outside the named constants reads back exactly
  // as a host set it.
  return ValueOf(static_cast<std::int32_t>(mode));
}
template <class Mode>
Mode ModeArg(const QVariantList& a) {
  // The first argument is cast to the mode without a range check. The layout handles values it
  // does not name as LayoutState describes.
  return static_cast<Mode>(automation::ToInt32(automation::Arg(a, 0)));
}

QString OptionalText(const QVariantList& a, int index) {
  // An omitted optional argument becomes an empty string, which is passed as the second argument
  // of RestoreFromFile and SaveToFile.
  return automation::IsMissing(a, index) ? QString() : automation::ToText(a.at(index));
}

}  // namespace

// Builds one color property over the bar's color slot index. The getter converts through FromColor
// and the let converts the first argument through ToColor.
#define TV_COLOR(id, name, index)                             \
  {                                                           \
    id, name, MORVANE_GET(FromColor(c.BarColor(index))),      \
        MORVANE_PUT(c.LetBarColor(index, ToColor(Arg(a, 0)))) \
  }

const automation::MemberTable<Trellan>& Trellan::Members() {
  using namespace automation;  // the conversions of the table
  // An entry's slots are getter, let, set and method. Read-only properties give only the getter,
  // and methods leave the three property slots null. FirstControl and SecondControl pass the raw
  // first argument, unconverted, to both let and set. MouseIcon routes both let and set to
  // SetMouseIcon. The color slots are 0 BackColor, 1 and 2 begin lines, and 3 and 4 finish lines.
  static const automation::MemberTable<Trellan> table{
      {dispid::AutoPopupMenu, "AutoPopupMenu", MORVANE_GET(ValueOf(c.AutoPopupMenu())),
       MORVANE_PUT(c.LetAutoPopupMenu(ToBool(Arg(a, 0))))},
      TV_COLOR(dispid::BackColor, "BackColor", 0),
      TV_COLOR(dispid::BeginLine1Color, "BeginLine1Color", 1),
      TV_COLOR(dispid::BeginLine2Color, "BeginLine2Color", 2),
      {dispid::ClipControls, "ClipControls", MORVANE_GET(ValueOf(c.ClipControls())),
       MORVANE_PUT(c.LetClipControls(ToBool(Arg(a, 0))))},
      {dispid::DashSize, "DashSize", MORVANE_GET(ValueOf(c.DashSize())),
       MORVANE_PUT(c.LetDashSize(ToInt32(Arg(a, 0))))},
      {dispid::DrawJunctions, "DrawJunctions", MORVANE_GET(ValueOf(c.DrawJunctions())),
       MORVANE_PUT(c.LetDrawJunctions(ToInt32(Arg(a, 0))))},
      {dispid::Enabled, "Enabled", MORVANE_GET(ValueOf(c.Enabled())),
       MORVANE_PUT(c.LetEnabled(ToBool(Arg(a, 0))))},
      TV_COLOR(dispid::FinishLine1Color, "FinishLine1Color", 3),
      TV_COLOR(dispid::FinishLine2Color, "FinishLine2Color", 4),
      {dispid::FirstControl, "FirstControl", MORVANE_GET(c.GuidedControl(0)),
       MORVANE_PUT(c.LetGuidedControl(0, a.value(0))), MORVANE_PUT(c.SetGuidedControl(0, a.value(0)))},
      {dispid::MouseIcon, "MouseIcon", MORVANE_GET(ValueOf(c.MouseIcon())),
       MORVANE_PUT(c.SetMouseIcon(automation::PictureOf(a.value(0)))),
       MORVANE_PUT(c.SetMouseIcon(automation::PictureOf(a.value(0))))},
      {dispid::MousePointer, "MousePointer", MORVANE_GET(ValueOf(c.MousePointer())),
       MORVANE_PUT(c.LetMousePointer(ToInt16(Arg(a, 0))))},
      {dispid::Moveable, "Moveable", MORVANE_GET(ValueOf(c.Moveable())),
       MORVANE_PUT(c.LetMoveable(ToBool(Arg(a, 0))))},
      {dispid::Orientation, "Orientation", MORVANE_GET(ModeValue(c.Orientation())),
       MORVANE_PUT(c.LetOrientation(ModeArg<TrellanOrientConst>(a)))},
      {dispid::ResizeMode, "ResizeMode", MORVANE_GET(ModeValue(c.ResizeMode())),
       MORVANE_PUT(c.LetResizeMode(ModeArg<TrellanResizeConst>(a)))},
      {dispid::SecondControl, "SecondControl", MORVANE_GET(c.GuidedControl(1)),
       MORVANE_PUT(c.LetGuidedControl(1, a.value(0))), MORVANE_PUT(c.SetGuidedControl(1, a.value(0)))},
      {dispid::Style, "Style", MORVANE_GET(ModeValue(c.Style())),
       MORVANE_PUT(c.LetStyle(ModeArg<TrellanStyleConst>(a)))},
      {dispid::ControlInstance, "ControlInstance", MORVANE_GET(c.ControlInstance())},
      {dispid::Controls, "Controls", MORVANE_GET(QVariant::fromValue(c.Controls()))},
      {dispid::hDC, "hDC", MORVANE_GET(ValueOf(c.hDC()))},
      {dispid::hWnd, "hWnd", MORVANE_GET(ValueOf(c.hWnd()))},
      {dispid::Version, "Version", MORVANE_GET(ValueOf(c.Version()))},
      {dispid::AboutBox, "AboutBox", nullptr, nullptr, nullptr, MORVANE_DO(c.AboutBox())},
      {dispid::TrellanOf, "TrellanOf", nullptr, nullptr, nullptr,
       MORVANE_CALL(ValueOf(c.TrellanOf(a.value(0).value<QObject*>())))},
      {dispid::Refresh, "Refresh", nullptr, nullptr, nullptr, MORVANE_DO(c.Refresh())},
      {dispid::Repaint, "Repaint", nullptr, nullptr, nullptr, MORVANE_DO(c.Repaint())},
      {dispid::RestoreFromFile, "RestoreFromFile", nullptr, nullptr, nullptr,
       MORVANE_DO(c.RestoreFromFile(ToText(Arg(a, 0)), OptionalText(a, 1)))},
      {dispid::SaveToFile, "SaveToFile", nullptr, nullptr, nullptr,
       MORVANE_DO(c.SaveToFile(ToText(Arg(a, 0)), OptionalText(a, 1)))},
      {dispid::PopupMenu, "PopupMenu", nullptr, nullptr, nullptr,
       MORVANE_DO(c.PopupMenu(a.value(0), a.value(1)))},
      {dispid::Swap, "Swap", nullptr, nullptr, nullptr, MORVANE_DO(c.Swap())},
  };
  // Function-local static initialization happens once, even with concurrent first calls.
  return table;
}

#undef TV_COLOR

}  // namespace morvane::trellan
