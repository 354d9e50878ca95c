#include "controls/spinbox/spinbox.h"

#include "controls/spinbox/spinbox_typelib.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/automation/variant_args.h"

namespace morvane::spinbox {

namespace {

// A picture argument: missing means none; anything but a picture is refused.
QImage PictureArg(const QVariantList& args) {
  // A first argument that is present but is not a picture fails here, before any member is called.
  if (!automation::IsMissing(args, 0) && !automation::IsPicture(args[0])) {
    throw automation::AutomationError(automation::kErrTypeMismatch);
  }
  // args.value(0) is used rather than args[0], so an empty list yields a default QVariant instead
  // of indexing past the end.
  return automation::PictureOf(args.value(0));
}

}  // namespace

// Each entry: id, name, then get, let, set and call where the member has them; the
// standard members' rows are kit::StandardMembers'.

const automation::MemberTable<SpinBox>& SpinBox::Members() {
  using namespace automation;  // the conversions of the table
  // A function-local static, so the table is built once, on the first call, and every later call
  // returns the same object. MouseIcon has nullptr in its let slot and a body in its set slot, so
  // a picture is only assigned by reference. hDC and hWnd have only a getter and are read-only.
  static const automation::MemberTable<SpinBox> table(
      {
          BackColorMember(dispid::BackColor),
          {dispid::CustomMenu, "CustomMenu", MORVANE_GET(c.CustomMenu()),
           MORVANE_PUT(c.LetCustomMenu(ToBool(Arg(a, 0))))},
          EnabledMember(dispid::Enabled),
          FontMember(dispid::Font),
          ForeColorMember(dispid::ForeColor),
          {dispid::Max, "Max", MORVANE_GET(c.Max()), MORVANE_PUT(c.LetMax(ToInt16(Arg(a, 0))))},
          {dispid::Min, "Min", MORVANE_GET(c.Min()), MORVANE_PUT(c.LetMin(ToInt16(Arg(a, 0))))},
          {dispid::MouseIcon, "MouseIcon", MORVANE_GET(QVariant::fromValue(c.MouseIcon())), nullptr,
           MORVANE_PUT(c.SetMouseIcon(PictureArg(a)))},
          {dispid::MousePointer, "MousePointer", MORVANE_GET(c.MousePointer()),
           MORVANE_PUT(c.LetMousePointer(ToInt32(Arg(a, 0))))},
          {dispid::OLEDragMode, "OLEDragMode", MORVANE_GET(c.OLEDragMode()),
           MORVANE_PUT(c.LetOLEDragMode(ToInt32(Arg(a, 0))))},
          {dispid::OLEDropMode, "OLEDropMode", MORVANE_GET(c.OLEDropMode()),
           MORVANE_PUT(c.LetOLEDropMode(ToInt32(Arg(a, 0))))},
          {dispid::SmallChange, "SmallChange", MORVANE_GET(c.SmallChange()),
           MORVANE_PUT(c.LetSmallChange(ToInt16(Arg(a, 0))))},
          {dispid::Value, "Value", MORVANE_GET(c.Value()), MORVANE_PUT(c.LetValue(ToDouble(Arg(a, 0))))},
          {dispid::hDC, "hDC", MORVANE_GET(ValueOf(c.hDC()))},
          {dispid::hWnd, "hWnd", MORVANE_GET(ValueOf(c.hWnd()))},
          {dispid::SelLength, "SelLength", MORVANE_GET(c.SelLength()),
           MORVANE_PUT(c.LetSelLength(ToInt32(Arg(a, 0))))},
          {dispid::SelStart, "SelStart", MORVANE_GET(c.SelStart()),
           MORVANE_PUT(c.LetSelStart(ToInt32(Arg(a, 0))))},
          {dispid::SelText, "SelText", MORVANE_GET(c.SelText()),
           MORVANE_PUT(c.LetSelText(ToText(Arg(a, 0))))},
      },
      LastMembers({dispid::Version, dispid::AboutBox, dispid::SetToolTipText, dispid::TextHeight,
                   dispid::TextWidth}));
  return table;
}

}  // namespace morvane::spinbox
