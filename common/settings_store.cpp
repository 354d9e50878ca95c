/*
 * Reads and writes a settings file of sections and key=value lines through a SettingsSession,
 * which holds the parsed profile, whether the file existed when the session opened, and an
 * optional baseline document. Reads answer from the profile's document, pending changes included.
 * Writes are queued as change functions through Change and reach the disk only when Commit runs.
 * After TakeBaseline, a write whose value equals the baseline's becomes conditional, so it leaves
 * alone a value another program stored since the file was read. The free functions at the end each
 * open a session for one read, or for one write followed by Commit, and two helpers read and set a
 * file's times to whole seconds.
 */
#include "common/settings_store.h"

#include <chrono>
#include <functional>

#include "common/file_helpers.h"
#include "common/text_helpers.h"
#include "platform/core/ini_profile.h"

namespace morvane::common {
namespace {

// Separator used to join section lines on read and to split text on write when the caller gives
// none.
constexpr std::string_view kCrLf = "\r\n";

// Runs write, then puts the file's last-write time back when asked to. The time is only
// kept for a file that existed before.
bool KeepingTime(const std::string& file, bool keepTime, const std::function<bool()>& write) {
  // The time is taken before write runs, since the write itself changes it, and it is put back
  // only when the write reported success.
  std::optional<core::FileTime> before;
  if (keepTime && FileExists(file)) before = core::GetFileTime(file, core::FileTimeKind::kLastWrite);
  const bool written = write();
  if (written && before) core::SetFileTime(file, core::FileTimeKind::kLastWrite, *before);
  return written;
}

// The separator goes only between parts: {"a","b"} with CR LF gives "a\r\nb", and an empty list
// gives "".
std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// Item text and data text of a value: split at the separator's first occurrence when a
// separator is given.
std::pair<std::string, std::string> SplitItem(const std::string& value,
                                              std::optional<std::string_view> separator) {
  // Without a separator the whole value is the item text and the data text is empty.
  if (!separator) return {value, {}};
  return {StrBefore(value, *separator, false), StrAfter(value, *separator, 0, true)};
}

// Reads section values into a list-like target: clear, then add each non-empty item
// text with its data text. Answers the item texts, empty ones included, joined by
// CR LF; "" without touching the target when the file is missing.
std::string ReadItems(const std::optional<std::vector<std::string>>& values,
                      std::optional<std::string_view> separator, const std::function<void()>& clear,
                      const std::function<void(const std::string&, const std::string&)>& add) {
  // Empty item texts are left out of the target but kept in the answer, so the answer can hold
  // more lines than the target has items: values "a", "", "b" add two items and answer
  // "a\r\n\r\nb".
  if (!values) return {};
  clear();
  std::vector<std::string> texts;
  for (const std::string& value : *values) {
    auto [text, data] = SplitItem(value, separator);
    if (!text.empty()) add(text, data);
    texts.push_back(std::move(text));
  }
  return Join(texts, kCrLf);
}

}  // namespace

// existed_ is taken once here and only Commit changes it afterwards; it decides whether reads of a
// file that was never there answer nothing.
SettingsSession::SettingsSession(std::string file)
    : profile_(std::move(file)), existed_(FileExists(profile_.file())) {}

// Nothing when the file did not exist at opening and no change is pending; otherwise the text
// after "=" of each line, read through SectionBytes when asBytes is set. Numbered keys such as
// those WriteIniSection writes are thus dropped, and the order is the file's.
std::optional<std::vector<std::string>> SettingsSession::SectionValues(std::string_view section,
                                                                       bool asBytes) const {
  // An absent section in an existing file reads as empty.
  if (!existed_ && !profile_.HasChanges()) return std::nullopt;
  std::vector<std::string> values;
  const core::IniDocument& document = profile_.document();
  for (const std::string& line : (asBytes ? document.SectionBytes(section) : document.Section(section))
                                     .value_or(std::vector<std::string>{})) {
    values.push_back(StrAfter(line, "=", 0, false));
  }
  return values;
}

std::string SettingsSession::ReadIniString(std::string_view section, std::string_view key,
                                           std::string_view defaultValue) const {
  if (file().empty() || section.empty() || key.empty()) return std::string(defaultValue);
  return profile_.document().Value(section, key).value_or(std::string(defaultValue));
}

// count is the length of the text that answers: a stored "42" gives 2, and a missing key with
// default 15 gives " 15", so 3, while default -3 gives "-3", so 2. A stored text that is no number
// answers the default, yet count is still the stored text's length.
Currency SettingsSession::ReadIniNumber(std::string_view section, std::string_view key,
                                        Currency defaultValue, std::int32_t* count) const {
  if (file().empty() || section.empty() || key.empty()) return defaultValue;
  const auto stored = profile_.document().Value(section, key);
  if (count) {
    // The old platform wrote a non-negative default with a blank in front.
    const std::string text = stored ? *stored : (defaultValue < 0 ? "" : " ") + defaultValue.ToText();
    *count = static_cast<std::int32_t>(text.size());
  }
  if (!stored) return defaultValue;
  return Currency::Parse(*stored).value_or(defaultValue);
}

// Item data, for example: "7" gives 7, "abc" gives 0, "2.5" gives 2 by ToInt32's halves to even,
// and "3000000000" parses but lies outside 32 bits, so SetItemData is not called for that item.
std::string SettingsSession::ReadIniSection(std::string_view section, ItemList& target,
                                            std::optional<std::string_view> separator) const {
  return ReadItems(
      SectionValues(section), separator, [&] { target.Clear(); },
      [&](const std::string& text, const std::string& data) {
        const int index = target.AddItem(text);
        if (!target.HasItemData()) return;
        // Data that is no number reads as 0; a number out of range is skipped.
        const Currency n = data.empty() ? Currency(0) : Currency::Parse(data).value_or(0);
        if (n >= Currency(INT32_MIN) && n <= Currency(INT32_MAX)) {
          target.SetItemData(index, n.ToInt32());
        }
      });
}

// The data text becomes the button item's tag, passed on as it is.
std::string SettingsSession::ReadIniSection(std::string_view section, ButtonMenuItems& target,
                                            std::optional<std::string_view> separator) const {
  return ReadItems(
      SectionValues(section), separator, [&] { target.Clear(); },
      [&](const std::string& text, const std::string& tag) { target.Add(text, tag); });
}

// An existing but empty section gives the target one empty string while the answer is ""; a
// missing file leaves the target untouched.
std::string SettingsSession::ReadIniSection(std::string_view section, std::vector<std::string>& target,
                                            std::optional<std::string_view> separator) const {
  const auto values = SectionValues(section);
  if (!values) return {};
  target = values->empty() ? std::vector<std::string>{std::string()} : *values;
  return Join(*values, separator.value_or(kCrLf));
}

// As the plain vector read, but the lines come through SectionBytes.
std::string SettingsSession::ReadIniSectionBytes(std::string_view section,
                                                 std::vector<std::string>& target,
                                                 std::optional<std::string_view> separator) const {
  const auto values = SectionValues(section, true);
  if (!values) return {};
  target = values->empty() ? std::vector<std::string>{std::string()} : *values;
  return Join(*values, separator.value_or(kCrLf));
}

std::string SettingsSession::ReadIniSection(std::string_view section,
                                            std::optional<std::string_view> separator) const {
  const auto values = SectionValues(section);
  if (!values) return {};
  return Join(*values, separator.value_or(kCrLf));
}

// The current document, pending changes included, becomes the baseline, and those changes are then
// dropped from the profile, so they reach the file only if written again.
void SettingsSession::TakeBaseline() {
  baseline_ = profile_.document();
  profile_.DropChanges();
}

// Without likeBaseline the change is queued as it is. With it, the queued change compares the
// document it is given with what the file held when read, one key's value or, when key is nothing,
// the whole section. Where they differ, the other content stays and the change counts as done;
// only where they agree does change run.
bool SettingsSession::Change(std::string_view section, std::optional<std::string_view> key,
                             bool likeBaseline, std::function<bool(core::IniDocument&)> change) {
  if (!likeBaseline) return profile_.Change(std::move(change));
  // What the file held when read, to tell whether another program has written it since.
  const core::IniDocument& read = profile_.readDocument();
  if (key) {
    return profile_.Change(
        [section = std::string(section), key = std::string(*key), held = read.Value(section, *key),
         change](core::IniDocument& doc) { return doc.Value(section, key) != held || change(doc); });
  }
  return profile_.Change(
      [section = std::string(section), held = read.Section(section), change](core::IniDocument& doc) {
        return doc.Section(section) != held || change(doc);
      });
}

// The baseline is compared by exact text; a baseline without the key never matches.
bool SettingsSession::WriteIniString(std::string_view section, std::string_view key,
                                     std::string_view value) {
  if (file().empty()) return false;
  const bool likeBaseline = baseline_ && baseline_->Value(section, key) == value;
  return Change(section, key, likeBaseline,
                [section = std::string(section), key = std::string(key), value = std::string(value)](
                    core::IniDocument& doc) { return doc.SetValue(section, key, value); });
}

// The baseline is compared by parsed number, so a stored "1.50" matches the value 1.5.
bool SettingsSession::WriteIniNumber(std::string_view section, std::string_view key, Currency value) {
  if (file().empty()) return false;
  bool likeBaseline = false;
  if (baseline_) {
    const auto stored = baseline_->Value(section, key);
    likeBaseline = stored && Currency::Parse(*stored) == value;
  }
  // Decided again on the file as it is when written: another writer may have stored
  // the same number in other digits meanwhile, and those bytes stay.
  return Change(section, key, likeBaseline,
                [section = std::string(section), key = std::string(key), value](core::IniDocument& doc) {
                  // A non-zero value already stored in other digits, such as "1.50" for 1.5, is
                  // kept byte for byte and the change succeeds; a zero value is always set, as
                  // "0".
                  if (value != 0) {
                    const auto stored = doc.Value(section, key);
                    if (stored && Currency::Parse(*stored) == value) return true;
                  }
                  return doc.SetValue(section, key, value.ToText());
                });
}

// The lines go through a scratch IniDocument so that they compare in the form a file holds them;
// if SetSection refuses them, the write is not treated as like the baseline.
bool SettingsSession::WriteLines(std::string_view section, const std::vector<std::string>& lines) {
  if (file().empty()) return false;
  bool likeBaseline = false;
  if (baseline_) {
    // The lines as a file holds them, to compare with the baseline's.
    core::IniDocument written;
    likeBaseline =
        written.SetSection(section, lines) && written.Section(section) == baseline_->Section(section);
  }
  return Change(section, std::nullopt, likeBaseline,
                [section = std::string(section), lines](core::IniDocument& doc) {
                  return doc.SetSection(section, lines);
                });
}

// Pieces are numbered from 0, as "0=first", "1=second". Reading stops at the first empty piece the
// reader returns, so pieces after it are not written, and text with no pieces writes an empty
// list.
bool SettingsSession::WriteIniSection(std::string_view section, std::string_view lines,
                                      std::optional<std::string_view> separator) {
  const std::string_view sep = separator.value_or(kCrLf);
  std::vector<std::string> entries;
  TokenReader reader;
  const std::string text(lines);
  for (std::string line = reader.First(text, sep); !line.empty(); line = reader.Next(text)) {
    entries.push_back(std::to_string(entries.size()) + "=" + line);
  }
  return WriteLines(section, entries);
}

// An empty vector writes nothing and answers false, unlike the text overload, which passes an
// empty list on.
bool SettingsSession::WriteIniSection(std::string_view section, const std::vector<std::string>& values) {
  if (values.empty()) return false;
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < values.size(); ++i) entries.push_back(std::to_string(i) + "=" + values[i]);
  return WriteLines(section, entries);
}

// Keys run from 0 in list order. With a separator and item data each line carries the data, so
// item "Red" with data 4 and separator "|" gives "0=Red|4", which ReadIniSection splits back into
// text and data.
bool SettingsSession::WriteIniSection(std::string_view section, const ItemList& source,
                                      std::optional<std::string_view> separator) {
  std::vector<std::string> entries;
  for (int i = 0; i < source.ListCount(); ++i) {
    std::string line = std::to_string(i) + "=" + source.List(i);
    if (separator && source.HasItemData())
      line += std::string(*separator) + std::to_string(source.ItemData(i));
    entries.push_back(std::move(line));
  }
  return WriteLines(section, entries);
}

// Keys count from 1 by position, and "-" entries are skipped without renumbering: "A", "-", "B"
// give "1=A" and "3=B". An empty tag adds no separator.
bool SettingsSession::WriteIniSection(std::string_view section, const ButtonMenuItems& source,
                                      std::optional<std::string_view> separator) {
  std::vector<std::string> entries;
  for (int i = 0; i < source.Count(); ++i) {
    const std::string text = source.Text(i);
    if (text == "-") continue;
    std::string line = std::to_string(i + 1) + "=" + text;
    const std::string tag = source.Tag(i);
    if (separator && !tag.empty()) line += std::string(*separator) + tag;
    entries.push_back(std::move(line));
  }
  return WriteLines(section, entries);
}

// With nothing pending it answers true without touching the file or the last error. A successful
// write sets existed_, after which absent sections read as empty instead of as nothing.
bool SettingsSession::Commit(bool keepTime) {
  if (file().empty()) {
    error_ = "No settings file given";
    return false;
  }
  if (!profile_.HasChanges()) return true;
  error_.clear();
  // error_ is cleared first so that it holds only this commit's failure.
  const bool written = KeepingTime(file(), keepTime, [&] { return profile_.Commit(&error_); });
  existed_ = existed_ || written;
  return written;
}

// Each of the functions below is a session of one call.

std::string ReadIniString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
  if (file.empty()) return std::string(defaultValue);
  return SettingsSession(file).ReadIniString(section, key, defaultValue);
}

Currency ReadIniNumber(const std::string& file, std::string_view section, std::string_view key,
                       Currency defaultValue, std::int32_t* count) {
  if (file.empty()) return defaultValue;
  return SettingsSession(file).ReadIniNumber(section, key, defaultValue, count);
}

// The commit runs only when the write was accepted, so a refused write leaves the file and its
// time as they were.
bool WriteIniString(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value, bool keepTime) {
  SettingsSession session(file);
  return session.WriteIniString(section, key, value) && session.Commit(keepTime);
}

bool WriteIniNumber(const std::string& file, std::string_view section, std::string_view key,
                    Currency value, bool keepTime) {
  SettingsSession session(file);
  return session.WriteIniNumber(section, key, value) && session.Commit(keepTime);
}

std::string ReadIniSection(const std::string& file, std::string_view section, ItemList& target,
                           std::optional<std::string_view> separator) {
  // A throwaway session: a missing file answers "" and leaves the target untouched.
  return SettingsSession(file).ReadIniSection(section, target, separator);
}

std::string ReadIniSection(const std::string& file, std::string_view section, ButtonMenuItems& target,
                           std::optional<std::string_view> separator) {
  return SettingsSession(file).ReadIniSection(section, target, separator);
}

std::string ReadIniSection(const std::string& file, std::string_view section,
                           std::vector<std::string>& target, std::optional<std::string_view> separator) {
  return SettingsSession(file).ReadIniSection(section, target, separator);
}

std::string ReadIniSection(const std::string& file, std::string_view section,
                           std::optional<std::string_view> separator) {
  return SettingsSession(file).ReadIniSection(section, separator);
}

bool WriteIniSection(const std::string& file, std::string_view section, std::string_view lines,
                     std::optional<std::string_view> separator, bool keepTime) {
  SettingsSession session(file);
  return session.WriteIniSection(section, lines, separator) && session.Commit(keepTime);
}

bool WriteIniSection(const std::string& file, std::string_view section,
                     const std::vector<std::string>& values, bool keepTime) {
  SettingsSession session(file);
  return session.WriteIniSection(section, values) && session.Commit(keepTime);
}

bool WriteIniSection(const std::string& file, std::string_view section, const ItemList& source,
                     std::optional<std::string_view> separator, bool keepTime) {
  SettingsSession session(file);
  return session.WriteIniSection(section, source, separator) && session.Commit(keepTime);
}

bool WriteIniSection(const std::string& file, std::string_view section, const ButtonMenuItems& source,
                     std::optional<std::string_view> separator, bool keepTime) {
  SettingsSession session(file);
  return session.WriteIniSection(section, source, separator) && session.Commit(keepTime);
}

// The selector must lie from kCreationTime to kLastWriteTime. The time is floored to whole
// seconds, so a time 10.9 seconds past a minute reads as 10 seconds.
std::optional<core::FileTime> GetFileTimeAsDate(const std::string& path, int selector) {
  if (selector < kCreationTime || selector > kLastWriteTime) return std::nullopt;
  const auto time = core::GetFileTime(path, static_cast<core::FileTimeKind>(selector));
  if (!time) return std::nullopt;
  return std::chrono::floor<std::chrono::seconds>(*time);
}

bool SetFileTimeFromDate(const std::string& path, core::FileTime time, int selector,
                         bool /*keepOrder*/) {
  // Only the last access and last write times can be set; the creation time and any other selector
  // answer false.
  if (selector != kLastAccessTime && selector != kLastWriteTime) return false;
  return core::SetFileTime(path, static_cast<core::FileTimeKind>(selector),
                           std::chrono::floor<std::chrono::seconds>(time));
}

}  // namespace morvane::common
