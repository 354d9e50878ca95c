/*
 * Implements the helpers the controls share. Version strings come from the program's version
 * record; the text measures turn font metrics in pixels into whole twips; mouse event arguments
 * are placed in the control's coordinates. PointerSetting keeps a pointer value and an icon, shows
 * both through ApplyMousePointer whenever either changes, and then sends the changed property's
 * name to the control's notice.
 */
#include "controls/kit/control_kit.h"

#include <QFontMetricsF>

#include <algorithm>

#include "common/app_version.h"
#include "platform/core/units.h"
#include "platform/gui/ole_color.h"
#include "platform/widgets/automation/automation_error.h"
#include "platform/widgets/automation/control_events.h"
#include "platform/widgets/desktop_services.h"

namespace morvane::kit {

QString VersionText(const core::VersionRecord& record) {
  // The leading blank is the only difference from PlainVersionText, which passes the same
  // arguments to GetAppVersion.
  return QLatin1Char(' ') + QString::fromStdString(common::GetAppVersion(false, record));
}

QString VersionText() { return VersionText(core::ThisVersionRecord()); }

QString PlainVersionText(const core::VersionRecord& record) {
  return QString::fromStdString(common::GetAppVersion(false, record));
}

QString PlainVersionText() { return PlainVersionText(core::ThisVersionRecord()); }

void ShowAboutBox(QWidget* owner) {
  const core::VersionRecord& record = core::ThisVersionRecord();
  // The version text's leading blank separates it from "Version".
  const QString text =
      QString::fromStdString(record.title) + QStringLiteral("\r\n\r\nVersion") + VersionText(record);
  widgets::MessageBoxes().Show(owner, text, core::kMbIconInformation, QStringLiteral("About..."));
}

QColor ColorOf(std::uint32_t oleColor) { return QColor::fromRgb(gui::ResolveColor(oleColor)); }

std::int32_t TextWidthTwips(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  double widest = 0;
  // Splitting on "\n" leaves a "\r" at the end of each CRLF line, and chopping it keeps that
  // character out of the measured width. A trailing newline adds an empty line, which adds no
  // width.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    QString plain = line;
    if (plain.endsWith(QLatin1Char('\r'))) plain.chop(1);
    widest = std::max(widest, metrics.horizontalAdvance(plain));
  }
  return core::RoundToInt32(widest * core::kTwipsPerPixel);
}

std::int32_t TextHeightTwips(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  // The line count is the newlines plus one: "a\nb\nc" gives 3 lines, three font heights, and an
  // empty text still counts one line.
  const auto lines = text.count(QLatin1Char('\n')) + 1;
  return core::RoundToInt32(static_cast<double>(lines) * metrics.height() * core::kTwipsPerPixel);
}

QVariantList MouseArgsOnPart(const QWidget& part, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers, QPointF position) {
  // The position is relative to the part, and pos() is the part's place in its parent. A press at
  // (3, 4) on a part placed at (10, 0) reports (13, 4) pixels, which are then converted to twips.
  const QPointF inControl = position + QPointF(part.pos());
  return automation::MouseEventArgs(buttons, modifiers,
                                    static_cast<float>(core::PixelsToTwips(inControl.x())),
                                    static_cast<float>(core::PixelsToTwips(inControl.y())));
}

// Accepts 0 through 15 and 99: 16 and -1 are refused, 99 passes.
bool ValidMousePointer(int pointer) { return (pointer >= 0 && pointer <= 15) || pointer == 99; }

void ApplyMousePointer(QWidget& widget, int pointer, const QImage& icon) {
  // An invalid value is ignored here without an error; LetPointer is where a bad value raises one.
  if (!ValidMousePointer(pointer)) return;
  QCursor cursor;
  if (automation::CursorOfPointer(static_cast<std::int16_t>(pointer), icon, &cursor)) {
    widget.setCursor(cursor);
  } else {
    // When CursorOfPointer yields no cursor, the widget drops its own cursor and shows its
    // parent's.
    widget.unsetCursor();
  }
}

void PointerSetting::LetPointer(QWidget& widget, std::int16_t pointer) {
  if (!ValidMousePointer(pointer))
    throw automation::AutomationError(automation::kErrInvalidPropertyValue);
  // The check comes before the store, so pointer_ never holds a refused value.
  pointer_ = pointer;
  ApplyMousePointer(widget, pointer_, icon_);
  announce_("MousePointer");
}

void PointerSetting::SetIcon(QWidget& widget, const QImage& icon) {
  // The icon is kept even when the pointer is not 99, so a later LetPointer(99) shows it.
  // Reapplying updates the cursor at once when 99 is already in use.
  icon_ = icon;
  ApplyMousePointer(widget, pointer_, icon_);
  announce_("MouseIcon");
}

}  // namespace morvane::kit
