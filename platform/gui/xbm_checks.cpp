#include "platform/gui/xbm_checks.h"

#include <QSize>

#include <string_view>

#include "platform/gui/picture_checks.h"

namespace morvane::gui::loader {

bool XbmComplete(const QByteArray& b) {
  const QSize size = ReaderDeclaredSize(b, "xbm");
  if (size.isEmpty()) return true;  // the reader refuses it itself
  const qint64 needed = qint64{(size.width() + 7) / 8} * size.height();
  qsizetype at = 0;
  // The next line as QIODevice::readLine(buffer, 300) reads it, up to a NUL as C's
  // string functions see it.
  const auto readLine = [&](std::string_view& line, qsizetype& length) {
    if (at >= b.size()) return false;
    qsizetype end = at;
    while (end < b.size() && end - at < 299) {
      if (b[end++] == '\n') break;
    }
    line = std::string_view(b.constData() + at, static_cast<std::size_t>(end - at));
    length = end - at;
    line = line.substr(0, line.find('\0'));
    at = end;
    return true;
  };
  std::string_view line;
  qsizetype length = 0;
  do {
    if (!readLine(line, length)) return true;
  } while (!line.starts_with('#'));          // the width's line
  if (!readLine(line, length)) return true;  // the height's
  std::size_t p = std::string_view::npos;
  while (p == std::string_view::npos) {
    if (!readLine(line, length)) return false;
    p = line.find("0x");
  }
  const auto isHex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  qint64 read = 0;
  while (read < needed) {
    if (p != std::string_view::npos && static_cast<qsizetype>(p) < length - 3) {
      // A byte that is no hex makes the reader fail on its own.
      if (p + 3 >= line.size() || !isHex(line[p + 2]) || !isHex(line[p + 3])) return true;
      ++read;
      p = line.find("0x", p + 2);
    } else {
      if (!readLine(line, length)) return false;
      p = line.find("0x");
    }
  }
  return true;
}

}  // namespace morvane::gui::loader
