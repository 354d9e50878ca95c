/*
 * Maps form widgets to the type names, names, indexes and alignments the splitter works with, and
 * turns a "Name" or "Name(Index)" text back into a widget on a form. FindControlByName ties it
 * together: it splits the text, reads the index through LeadingNumber, and scans FormControls,
 * matching each widget against ControlIndex.
 */
#include "controls/trellan/trellan_form_controls.h"

#include <QComboBox>
#include <QListView>

#include <cctype>
#include <string>
#include <string_view>

#include "common/currency.h"
#include "controls/trellan/trellan.h"
#include "controls/trellan/trellan_layout.h"

namespace morvane::trellan {

QString TypeNameOf(const QWidget* control) {
  if (control == nullptr) return QStringLiteral("Nothing");
  // A dynamic "TypeName" property overrides every class-based rule below.
  const QVariant named = control->property("TypeName");
  if (named.isValid()) return named.toString();
  if (dynamic_cast<const Trellan*>(control) != nullptr) return QStringLiteral("Trellan");
  if (control->isWindow()) return QStringLiteral("Form");
  if (qobject_cast<const QComboBox*>(control) != nullptr) return QStringLiteral("ComboBox");
  // The class-name test limits this to QListView and classes whose names start with "QList", such
  // as QListWidget.
  if (qobject_cast<const QListView*>(control) != nullptr &&
      QString::fromLatin1(control->metaObject()->className()).startsWith(QLatin1String("QList"))) {
    return QStringLiteral("ListBox");
  }
  if (dynamic_cast<const automation::Control*>(control) != nullptr) return QStringLiteral("UserControl");
  QString name = QString::fromLatin1(control->metaObject()->className());
  // Drops any namespace and then a leading Qt "Q" before a capital, so "QPushButton" gives
  // "PushButton", while "Qt" stays as it is.
  name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
  if (name.size() > 1 && name.startsWith(QLatin1Char('Q')) && name[1].isUpper()) name.remove(0, 1);
  return name;
}

std::int32_t ControlIndex(const QWidget* control) {
  if (control == nullptr) return -1;
  bool ok = false;
  const int index = control->property("Index").toInt(&ok);
  // A missing, non-numeric or negative Index all give -1, meaning the control is not indexed.
  return ok && index >= 0 ? index : -1;
}

QString ControlNameOf(const QWidget* control) {
  if (control == nullptr || control->objectName().isEmpty()) return {};
  const std::int32_t index = ControlIndex(control);
  return index >= 0 ? QStringLiteral("%1(%2)").arg(control->objectName()).arg(index)
                    : control->objectName();
}

std::int32_t AlignOf(const QWidget* control) {
  if (control == nullptr) return 0;
  const QVariant align = control->property("Align");
  return align.isValid() ? align.toInt() : 0;
}

QList<QWidget*> FormControls(const QWidget* form) {
  QList<QWidget*> controls;
  if (form == nullptr) return controls;
  const QList<QWidget*> all = form->findChildren<QWidget*>();
  for (QWidget* w : all) {
    // findChildren searches all descendants, not only direct children; unnamed widgets and Qt's
    // internal "qt_" widgets are skipped.
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) controls << w;
  }
  return controls;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the text begins with a number at all, whatever its size.
bool BeginsWithNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  // "&O" and "&H" prefixes are matched case-insensitively by setting the 0x20 bit, and they need
  // an octal or hex digit after any blanks.
  if (i + 1 < s.size() && s[i] == '&') {
    const char kind = static_cast<char>(s[i + 1] | 0x20);
    for (i += 2; i < s.size() && IsBlank(s[i]); ++i) {
    }
    if (i >= s.size()) return false;
    const char d = s[i];
    if (kind == 'o') return d >= '0' && d <= '7';
    return kind == 'h' && std::isxdigit(static_cast<unsigned char>(d)) != 0;
  }
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool point = false;
  for (; i < s.size(); ++i) {
    // Blanks are skipped anywhere after the sign, and one point may come before the first digit,
    // so " - .5" counts as a number.
    if (IsBlank(s[i])) continue;
    if (s[i] >= '0' && s[i] <= '9') return true;
    if (s[i] != '.' || point) return false;
    point = true;
  }
  return false;
}

}  // namespace

std::optional<double> LeadingNumber(const QString& text) {
  const std::string utf8 = text.toStdString();
  if (const std::optional<common::Currency> number = common::Currency::Parse(utf8))
    return number->ToDouble();
  // Text that begins like a number but that Parse refuses gives no value, while text that is not
  // numeric at all, such as "abc", reads as 0.
  if (BeginsWithNumber(utf8)) return std::nullopt;
  return 0.0;
}

QWidget* FindControlByName(const QWidget* form, const QString& text) {
  if (text.isEmpty() || form == nullptr) return nullptr;
  QString base = text;
  std::int32_t wanted = 0;
  const qsizetype open = text.indexOf(QLatin1Char('('));
  // With "(" first, wanted is -1, so any indexed control is skipped.
  if (open == 0) {
    wanted = -1;
  } else if (open > 0) {
    base = text.left(open);
    const qsizetype close = text.indexOf(QLatin1Char(')'), open);
    const std::optional<double> index =
        LeadingNumber(text.mid(open + 1, close < 0 ? -1 : close - open - 1));
    // No control has an index beyond the 32-bit range.
    if (!index || !(*index > -2147483648.5 && *index < 2147483647.5)) return nullptr;
    wanted = core::RoundToInt32(*index);
  }
  for (QWidget* control : FormControls(form)) {
    if (control->objectName().compare(base, Qt::CaseInsensitive) != 0) continue;
    const std::int32_t index = ControlIndex(control);
    // A control without an index matches whatever index is wanted; a bare name (wanted 0) also
    // matches index 0.
    if (index >= 0 && index != wanted) continue;
    return control;
  }
  return nullptr;
}

}  // namespace morvane::trellan
