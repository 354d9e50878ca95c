/*
 * Loads and stores the window's settings through a settings session, driven by the kKeys table.
 * Each entry names a section suffix, a key, a kind and a member pointer into WindowSettings, so
 * ReadSettings and WriteSettings walk the same list in the same order and dispatch on the kind.
 * Reading starts from the defaults and clamps numbers to each entry's low and high bounds. Writing
 * stores flags as 0 or 1 and colours as unsigned values, and rewrites the recent-files section
 * only when its joined text changed. DefaultPainter, DefaultSettings and ParseCommandLine supply
 * the start-up values and the path given on the command line.
 */
#include "app/settings_io.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/settings_store.h"
#include "document/document.h"

namespace morvane::app {

namespace {

using Kind = SettingKey::Kind;
using S = WindowSettings;

// In the order the exit writes them.
const SettingKey kKeys[] = {
    {.key = "ZoomScale", .kind = Kind::Number, .number = &S::zoomIndex, .low = 0, .high = 3},
    {.key = "sbDigits", .kind = Kind::Number, .number = &S::digits, .low = 1, .high = 6},
    {.key = "mViewGrid", .kind = Kind::Flag, .flag = &S::showGrid},
    {.key = "mViewPoints", .kind = Kind::Flag, .flag = &S::showPoints},
    {.key = "mSettingsConnected", .kind = Kind::Flag, .flag = &S::connected},
    {.key = "mSettingsCentroid", .kind = Kind::Flag, .flag = &S::centroid},
    {.key = "mSettingsMethod", .kind = Kind::Method, .method = &S::method, .low = 0, .high = 3},
    {.key = "Output1", .kind = Kind::Flag, .flag = &S::separateFiles},
    {.key = "Output2", .kind = Kind::Flag, .flag = &S::askBeforeOverwrite},
    {.key = "TXTFile", .kind = Kind::Text, .text = &S::reportPath},
    {.key = "Painter", .kind = Kind::Text, .text = &S::painterPath},
    {.section = "_Color", .key = "BackColor", .kind = Kind::Number, .number = &S::backColor},
    {.section = "_Color", .key = "GridColor", .kind = Kind::Number, .number = &S::gridColor},
    {.section = "_Color", .key = "ForeColor", .kind = Kind::Number, .number = &S::foreColor},
    {.section = "_Color", .key = "FillColor", .kind = Kind::Number, .number = &S::fillColor},
    {.section = "_Color", .key = "ExclColor", .kind = Kind::Number, .number = &S::exclColor},
};

// The section a key lives in is kFormName followed by the entry's suffix, for example kFormName +
// "_Color" for the five colour keys.
std::string Section(const SettingKey& key) { return std::string(kFormName) + key.section; }
// The recent files live in their own section and are read and written as the section's whole text,
// not key by key.
std::string RecentSection() { return std::string(kFormName) + "_FileList"; }

// A stored number as a 32-bit value; colours above 0x7FFFFFFF were stored unsigned.
std::int32_t ToInt32(double value) {
  // NaN and infinities give 0 and never reach the casts below, where converting a non-finite
  // double to an integer is undefined.
  if (!std::isfinite(value)) return 0;
  // Rounds in the current rounding mode, which by default is to nearest with ties to even, so 2.5
  // gives 2.
  const double rounded = std::nearbyint(value);
  // Values from 2^31 to 2^32-1 are taken as unsigned 32-bit numbers with the same bits: 4294967295
  // gives -1 and 2147483648 gives INT32_MIN, which inverts the unsigned write of colours in
  // WriteSettings.
  if (rounded >= 2147483648.0 && rounded <= 4294967295.0) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rounded));
  }
  // Any other value is clamped into int32 range before the cast, so 5e9 gives 2147483647 and -3e9
  // gives INT32_MIN.
  return static_cast<std::int32_t>(std::clamp(rounded, -2147483648.0, 2147483647.0));
}

}  // namespace

// Read-only view of all 16 entries, in the order WriteSettings writes them.
std::span<const SettingKey> SettingKeys() { return kKeys; }

// Only the painter path and the five colours come from the arguments; every other field keeps
// WindowSettings' own initial value.
WindowSettings DefaultSettings(const ColorDefaults& colors, const std::string& painter) {
  WindowSettings s;
  s.painterPath = painter;
  s.backColor = colors.backColor;
  s.gridColor = colors.gridColor;
  s.foreColor = colors.foreColor;
  s.fillColor = colors.fillColor;
  s.exclColor = colors.exclColor;
  return s;
}

WindowSettings ReadSettings(const common::SettingsSession& session, const WindowSettings& defaults) {
  // Each key's fallback is its default value, so a missing key keeps it. Recent files read from
  // the session are appended after any that defaults.recentFiles already held.
  WindowSettings s = defaults;
  for (const SettingKey& key : kKeys) {
    const std::string section = Section(key);
    switch (key.kind) {
      case Kind::Text: s.*key.text = session.ReadIniString(section, key.key, defaults.*key.text); break;
      case Kind::Flag:
        // Any stored nonzero number, for example 2 or -1, reads as true.
        s.*key.flag =
            session.ReadIniNumber(section, key.key, common::Currency(defaults.*key.flag ? 1 : 0))
                .ToDouble() != 0;
        break;
      case Kind::Number: {
        const double value =
            session.ReadIniNumber(section, key.key, common::Currency(defaults.*key.number)).ToDouble();
        // A stored ZoomScale of 7 is clamped to 3, and an sbDigits of 0 becomes 1.
        s.*key.number = std::clamp(ToInt32(value), key.low, key.high);
        break;
      }
      case Kind::Method: {
        const std::int32_t fallback = static_cast<std::int32_t>(defaults.*key.method);
        const double value =
            session.ReadIniNumber(section, key.key, common::Currency(fallback)).ToDouble();
        s.*key.method =
            static_cast<engine::ReductionMethod>(std::clamp(ToInt32(value), key.low, key.high));
        break;
      }
    }
  }
  // Paths as the file system names them, like those of the command line: a name that
  // is not UTF-8 comes back as its bytes and opens.
  std::vector<std::string> recent;
  // An empty section text leaves the list as it is; within the list, blank lines are dropped.
  if (!session.ReadIniSectionBytes(RecentSection(), recent, "\r\n").empty()) {
    for (std::string& path : recent) {
      if (!path.empty()) s.recentFiles.push_back(std::move(path));
    }
  }
  return s;
}

bool WriteSettings(common::SettingsSession& session, const WindowSettings& s) {
  // Every key is written even after a failure: the call comes before "&& ok", so short-circuiting
  // never skips it. The result is false if any write failed.
  bool ok = true;
  for (const SettingKey& key : kKeys) {
    const std::string section = Section(key);
    switch (key.kind) {
      case Kind::Text: ok = session.WriteIniString(section, key.key, s.*key.text) && ok; break;
      case Kind::Flag:
        ok = session.WriteIniNumber(section, key.key, common::Currency(s.*key.flag ? 1 : 0)) && ok;
        break;
      case Kind::Number: {
        // Colours are stored as the unsigned value the zoom view hands out.
        const bool colour = std::string_view(key.section) == "_Color";
        // A colour held as -1 is stored as 4294967295, which ToInt32 maps back to -1; other
        // numbers are stored signed.
        const double value = colour ? static_cast<double>(static_cast<std::uint32_t>(s.*key.number))
                                    : static_cast<double>(s.*key.number);
        // When FromDouble yields no value, 0 is written in its place.
        ok = session.WriteIniNumber(section, key.key, common::Currency::FromDouble(value).value_or(0)) &&
             ok;
        break;
      }
      case Kind::Method: {
        const double value = static_cast<double>(static_cast<std::int32_t>(s.*key.method));
        ok = session.WriteIniNumber(section, key.key, common::Currency::FromDouble(value).value_or(0)) &&
             ok;
        break;
      }
    }
  }
  // Joined with CRLF and no trailing separator: {"a", "b"} gives "a\r\nb", and an empty list gives
  // "".
  std::string lines;
  for (const std::string& path : s.recentFiles) {
    if (!lines.empty()) lines += "\r\n";
    lines += path;
  }
  // The section is rewritten only when the list differs, so its bytes stay otherwise.
  std::vector<std::string> stored;
  if (session.ReadIniSectionBytes(RecentSection(), stored, "\r\n") != lines) {
    ok = session.WriteIniSection(RecentSection(), lines, "\r\n") && ok;
  }
  return ok;
}

// Tries the three names in order and returns the first non-empty path; if none is found, the
// result is an empty string.
std::string DefaultPainter(const std::function<std::string(const std::string&)>& find) {
  for (const char* program : {"kolourpaint", "pinta", "gimp"}) {
    const std::string path = find(program);
    if (!path.empty()) return path;
  }
  return {};
}

CommandLinePath ParseCommandLine(const std::vector<std::string>& arguments,
                                 const std::function<bool(const std::string&)>& fileExists,
                                 const std::string& currentFolder) {
  CommandLinePath out;
  std::string path;
  // Joins the arguments with single spaces, so a path split at its spaces becomes one path again;
  // a run of spaces inside the name comes back as one.
  for (const std::string& argument : arguments) {
    if (!path.empty()) path += ' ';
    path += argument;
  }
  if (path.empty()) return out;
  // "-n.gif" must not reach the painter as an option, nor "a.gif" the recent files
  // without its folder. Leading "./" steps go; ".." steps stay, since a link before
  // them decides where they lead.
  if (path.front() != '/') {
    std::string_view rest = path;
    // "././a.gif" and ".//a.gif" both become "a.gif", while "../a.gif" is kept as it is.
    while (rest.starts_with("./")) {
      rest.remove_prefix(2);
      while (rest.starts_with('/')) rest.remove_prefix(1);
    }
    std::string folder = currentFolder;
    // "/home/u" and "a.gif" give "/home/u/a.gif"; an empty folder gives "/a.gif".
    if (folder.empty() || folder.back() != '/') folder += '/';
    path = folder + std::string(rest);
  }
  // A missing file, or an existing file that is neither an image nor a map, returns the
  // default-constructed result. Image patterns are tested before the map check.
  if (!fileExists(path)) return out;
  if (document::MatchesPatterns(path, document::kImagePatterns)) {
    out = {CommandLinePath::Kind::Image, path};
  } else if (document::IsMapFile(path)) {
    out = {CommandLinePath::Kind::Map, path};
  }
  return out;
}

}  // namespace morvane::app
