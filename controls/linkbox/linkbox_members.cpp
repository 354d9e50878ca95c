/*
 * Builds LinkBox's automation member table on the first call and returns the same table
 * afterwards. The control's own rows pair its getters and setters with argument conversions.
 * kit::StandardMembers supplies the BackColor, Enabled, Font and ForeColor rows, and LastMembers
 * appends Version, AboutBox, SetToolTipText, TextHeight and TextWidth after hDC and hWnd, so the
 * table follows the interface order.
 */
#include "controls/linkbox/linkbox.h"

#include "controls/linkbox/linkbox_typelib.h"
#include "platform/widgets/automation/variant_args.h"

namespace morvane::linkbox {

// Each entry: id, name, then get, let, set and call where the member has them; the
// standard members' rows are kit::StandardMembers'.

const automation::MemberTable<LinkBox>& LinkBox::Members() {
  using namespace automation;  // the conversions of the table
  // A function-local static, so the table is built once. The standard rows are placed under
  // whatever dispatch ids are passed here, which must be those of the typelib.
  static const automation::MemberTable<LinkBox> table(
      {
          {dispid::Alignment, "Alignment", MORVANE_GET(c.Alignment()),
           MORVANE_PUT(c.LetAlignment(ToInt32(Arg(a, 0))))},
          {dispid::AutoSize, "AutoSize", MORVANE_GET(c.AutoSize()),
           MORVANE_PUT(c.LetAutoSize(ToBool(Arg(a, 0))))},
          BackColorMember(dispid::BackColor),
          {dispid::Caption, "Caption", MORVANE_GET(c.Caption()),
           MORVANE_PUT(c.LetCaption(ToText(Arg(a, 0))))},
          {dispid::CaptionIsPath, "CaptionIsPath", MORVANE_GET(c.CaptionIsPath()),
           MORVANE_PUT(c.LetCaptionIsPath(ToBool(Arg(a, 0))))},
          EnabledMember(dispid::Enabled),
          FontMember(dispid::Font),
          ForeColorMember(dispid::ForeColor),
          {dispid::HotTracking, "HotTracking", MORVANE_GET(c.HotTracking()),
           MORVANE_PUT(c.LetHotTracking(ToBool(Arg(a, 0))))},
          {dispid::Path, "Path", MORVANE_GET(c.Path()), MORVANE_PUT(c.LetPath(ToText(Arg(a, 0))))},
          {dispid::hDC, "hDC", MORVANE_GET(ValueOf(c.hDC()))},
          {dispid::hWnd, "hWnd", MORVANE_GET(ValueOf(c.hWnd()))},
      },
      LastMembers({dispid::Version, dispid::AboutBox, dispid::SetToolTipText, dispid::TextHeight,
                   dispid::TextWidth}));
  // Every caller gets this one table, never a copy built per control.
  return table;
}

}  // namespace morvane::linkbox
