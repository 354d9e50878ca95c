#pragma once

// The standard members of the controls built into the program (SpinBox, LinkBox):
// BackColor, Enabled, Font and ForeColor, the tool tip, the text measures in the
// control's font, the version text and the About box, each with its row for the
// control's member table. Every control's hWnd and hDC are automation::ControlBase's.

#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "controls/kit/control_kit.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/automation/control_base.h"
#include "platform/widgets/automation/control_site.h"
#include "platform/widgets/automation/dispatch.h"
#include "platform/widgets/automation/property_bag.h"
#include "platform/widgets/automation/variant_args.h"

namespace morvane::kit {

// Self is the control, a QWidget that derives from StandardMembers<Self>, lists the
// rows below in its member table under its own dispatch ids, and offers this class
// (a friend) three parts of its own:
//   void ApplyColors();      shows BackColor and ForeColor on its parts
//   void ApplyNewFont();     shows the Font just set and lays itself out again
//   QWidget& ToolTipPart();  the part whose tool tip SetToolTipText sets
// A control that takes only a BackColor or a Font it does not have yet hides that
// setter with one that asks first (LinkBox).
template <class Self>
class StandardMembers : public automation::ControlBase<Self> {
 public:
  std::uint32_t BackColor() const { return backColor_; }
  void LetBackColor(std::uint32_t color) {
    backColor_ = color;
    self().ApplyColors();
    this->AnnounceChange("BackColor");
  }
  bool Enabled() const { return static_cast<const Self&>(*this).isEnabled(); }
  void LetEnabled(bool on) {
    self().setEnabled(on);
    this->AnnounceChange("Enabled");
  }
  // The font object itself: a host that keeps it and changes it changes the control's.
  automation::FontRef Font() const { return font_; }
  void SetFont(const automation::FontRef& font) {
    CheckFont(font);
    font_ = font;
    self().ApplyNewFont();
    this->AnnounceChange("Font");
  }
  std::uint32_t ForeColor() const { return foreColor_; }
  void LetForeColor(std::uint32_t color) {
    foreColor_ = color;
    self().ApplyColors();
    this->AnnounceChange("ForeColor");
  }
  // The text given, or without one the host's ToolTipText.
  void SetToolTipText(const std::optional<QString>& text) {
    const automation::ControlSite* site = this->site();
    self().ToolTipPart().setToolTip(text ? *text : (site != nullptr ? site->toolTipText() : QString()));
  }
  // Twips, in the control's font.
  std::int32_t TextHeight(const QString& text) const { return TextHeightTwips(font_->ToQFont(), text); }
  std::int32_t TextWidth(const QString& text) const { return TextWidthTwips(font_->ToQFont(), text); }

 protected:
  using Row = automation::Member<Self>;

  StandardMembers(std::uint32_t backColor, std::uint32_t foreColor)
      : backColor_(backColor), foreColor_(foreColor) {}

  // The control's first font: an object of its own holding the widget's font (its
  // parent's), taken without a check, showing or notice.
  void TakeWidgetFont() {
    font_ = std::make_shared<automation::FontObject>(automation::FontObject::FromQFont(self().font()));
  }

  // Refuses no font (object required) and one the stored design could not hold back
  // (invalid property value): refused here rather than lost at the reload.
  static void CheckFont(const automation::FontRef& font) {
    if (!font) throw automation::AutomationError(automation::kErrObjectRequired);
    if (!automation::IsStorableFont(*font))
      throw automation::AutomationError(automation::kErrInvalidPropertyValue);
  }

  // The members' rows, each under the id the control's typelib gives it.
  static Row BackColorMember(automation::DispId id) {
    return {id, "BackColor", MORVANE_GET(automation::FromColor(c.BackColor())),
            MORVANE_PUT(c.LetBackColor(automation::ToColor(automation::Arg(a, 0))))};
  }
  static Row EnabledMember(automation::DispId id) {
    return {id, "Enabled", MORVANE_GET(c.Enabled()),
            MORVANE_PUT(c.LetEnabled(automation::ToBool(automation::Arg(a, 0))))};
  }
  // Got and set by reference.
  static Row FontMember(automation::DispId id) {
    return {id, "Font", MORVANE_GET(QVariant::fromValue(c.Font())), nullptr,
            MORVANE_PUT(c.SetFont(automation::FontOf(automation::Arg(a, 0))))};
  }
  static Row ForeColorMember(automation::DispId id) {
    return {id, "ForeColor", MORVANE_GET(automation::FromColor(c.ForeColor())),
            MORVANE_PUT(c.LetForeColor(automation::ToColor(automation::Arg(a, 0))))};
  }
  // The ids of the members that end the interface, in its order.
  struct LastIds {
    automation::DispId version, aboutBox, setToolTipText, textHeight, textWidth;
  };
  // Their rows, for the member table to take after the control's own: the program's
  // version text and About box, the tool tip and the text measures.
  static std::vector<Row> LastMembers(const LastIds& ids) {
    using namespace automation;  // the conversions of the rows
    return {
        {ids.version, "Version", MORVANE_GET(VersionText())},
        {ids.aboutBox, "AboutBox", nullptr, nullptr, nullptr, MORVANE_DO(ShowAboutBox(&c))},
        {ids.setToolTipText, "SetToolTipText", nullptr, nullptr, nullptr,
         MORVANE_DO(
             c.SetToolTipText(IsMissing(a, 0) ? std::nullopt : std::optional<QString>(ToText(a[0]))))},
        {ids.textHeight, "TextHeight", nullptr, nullptr, nullptr,
         MORVANE_CALL(c.TextHeight(ToText(Arg(a, 0))))},
        {ids.textWidth, "TextWidth", nullptr, nullptr, nullptr,
         MORVANE_CALL(c.TextWidth(ToText(Arg(a, 0))))},
    };
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }

  automation::FontRef font_;
  std::uint32_t backColor_;
  std::uint32_t foreColor_;
};

}  // namespace morvane::kit
