#pragma once

// What the tests do and see through the X protocol itself, on a connection of their
// own: a drag from another program (XDND), and the pointer as the server shows it
// (XFixes). The X headers stay in x_protocol.cpp: their macros clash with Qt's names.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace morvane::testing {

// A drag from another program: a window of the drag's own offers files as
// text/uri-list, enters a window, moves to a point of the screen over it, and then
// drops there or leaves. It runs on a thread of its own, as another program would, so
// that the window under test can ask it for the files while it waits for the answer;
// the test handles its own events meanwhile (XInput::WaitUntil on Done()).
class XdndDrag {
 public:
  // What the target told the drag.
  struct Answers {
    bool connected = false;     // the drag reached the server
    bool statusSeen = false;    // an XdndStatus came
    bool accepted = false;      // ... taking the drop
    bool copy = false;          // ... as a copy
    bool finishedSeen = false;  // an XdndFinished came after the drop
    bool dropAccepted = false;  // ... saying the drop was taken
    bool dropCopied = false;    // ... as a copy
  };

  // target: the window's X id; (x, y) on the screen; files as full paths. drop: drop
  // after the target's answer, else leave.
  XdndDrag(unsigned long target, int x, int y, std::vector<std::string> files, bool drop);
  ~XdndDrag();
  XdndDrag(const XdndDrag&) = delete;
  XdndDrag& operator=(const XdndDrag&) = delete;

  bool Done() const;
  // Read once Done().
  const Answers& Result() const;

 private:
  struct Run;
  std::unique_ptr<Run> run_;
};

// The pointer's image as the server shows it now: its size, hot spot and pixels (ARGB),
// and its name where the one who made it gave one.
struct ShownPointer {
  int width = 0;
  int height = 0;
  int xhot = 0;
  int yhot = 0;
  std::vector<std::uint32_t> pixels;
  std::string name;
  bool operator==(const ShownPointer& other) const {
    return width == other.width && height == other.height && xhot == other.xhot && yhot == other.yhot &&
           pixels == other.pixels;
  }
  friend void PrintTo(const ShownPointer& shown, std::ostream* os) {
    *os << shown.width << "x" << shown.height << " at " << shown.xhot << "," << shown.yhot << " \""
        << shown.name << "\"";
  }
};
// Empty (width 0) when the server has no XFixes.
ShownPointer PointerShown();

}  // namespace morvane::testing
