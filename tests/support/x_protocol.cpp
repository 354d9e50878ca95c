/*
 * Acts as the source of an XDND drag from a thread of its own, and reads the server's current
 * pointer image through XFixes, each on an Xlib connection of its own. Constructing XdndDrag
 * starts a thread running Run::Go, which owns XdndSelection with a 1 x 1 window, sends enter and
 * position, answers the target's selection requests while waiting for its status, then drops or
 * leaves. Run is shared between that thread and the test: only done is atomic, so answers are to
 * be read once Done() is true. The destructor joins the thread.
 */
#include "tests/support/x_protocol.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace morvane::testing {

namespace {

std::string UriList(const std::vector<std::string>& files) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string list;
  for (const std::string& file : files) {
    list += "file://";
    // Reading unsigned bytes keeps c >> 4 within 0..15 for UTF-8 bytes too: 0xC3 gives "%C3".
    for (const unsigned char c : file) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
      if (plain) {
        list += static_cast<char>(c);
      } else {
        list += '%';
        list += kHex[c >> 4];
        list += kHex[c & 15];
      }
    }
    list += "\r\n";
  }
  return list;
}

}  // namespace

struct XdndDrag::Run {
  Answers answers;
  // Atomic because the test thread polls it through Done() while the drag thread sets it, on the
  // early return as well as at the end.
  std::atomic<bool> done{false};
  Display* display = nullptr;
  Atom enter = None, position = None, status = None, leave = None, drop = None, finished = None;
  Atom selection = None, copy = None, uriList = None, targets = None;
  Window source = None;
  std::string data;
  std::thread thread;

  // A missing display ends the drag at once with connected false; otherwise each step waits at
  // most ten seconds, and the drop or leave is sent even if no status ever came.
  void Go(unsigned long target, int x, int y, const std::vector<std::string>& files, bool dropIt) {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      done = true;
      return;
    }
    answers.connected = true;
    const auto atom = [this](const char* name) { return XInternAtom(display, name, False); };
    enter = atom("XdndEnter");
    position = atom("XdndPosition");
    status = atom("XdndStatus");
    leave = atom("XdndLeave");
    drop = atom("XdndDrop");
    finished = atom("XdndFinished");
    selection = atom("XdndSelection");
    copy = atom("XdndActionCopy");
    uriList = atom("text/uri-list");
    targets = atom("TARGETS");
    data = UriList(files);
    // An unmapped window whose id names the source in each message and owns the selection.
    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Owning XdndSelection routes the target's requests for the data to this connection, where
    // Await answers them.
    XSetSelectionOwner(display, selection, source, CurrentTime);

    const long from = static_cast<long>(source);
    // The high byte of the second word carries the protocol version, and the third word offers
    // text/uri-list as the only type.
    Send(target, enter, {from, 5L << 24, static_cast<long>(uriList), 0, 0});
    // The point is packed as x << 16 | y: (100, 50) gives 6553600 + 50 = 6553650; the fifth word
    // asks for a copy.
    Send(target, position,
         {from, 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(copy)});
    Await([this] { return answers.statusSeen; });
    if (dropIt) {
      // The target fetches the files through selection requests while Await waits for
      // XdndFinished.
      Send(target, drop, {from, 0, CurrentTime, 0, 0});
      Await([this] { return answers.finishedSeen; });
    } else {
      Send(target, leave, {from, 0, 0, 0, 0});
    }
    // The connection is closed before done is set, so once Done() holds nothing of the drag
    // remains on the server.
    XDestroyWindow(display, source);
    XCloseDisplay(display);
    done = true;
  }

  // Fills at most five longs; fewer values leave the rest zero from value-initialisation. XFlush
  // sends the message now rather than when Xlib next flushes.
  void Send(unsigned long target, Atom type, const std::vector<long>& values) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (std::size_t i = 0; i < 5 && i < values.size(); ++i) event.xclient.data.l[i] = values[i];
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
  }

  // Answers the target's requests for the files until seen() or ten seconds passed.
  void Await(const std::function<bool()>& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!seen() && std::chrono::steady_clock::now() < end) {
      // Polls the socket for 20 ms when nothing is queued, so seen() and the deadline are checked
      // again instead of blocking in XNextEvent.
      if (XPending(display) == 0) {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, 20);
        continue;
      }
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest) {
        Answer(event.xselectionrequest);
      } else if (event.type == ClientMessage && event.xclient.message_type == status) {
        answers.statusSeen = true;
        // Bit 0 of the second word says whether the target takes the drop, and the fifth word
        // holds the action it chose.
        answers.accepted = (event.xclient.data.l[1] & 1) != 0;
        answers.copy = static_cast<Atom>(event.xclient.data.l[4]) == copy;
      } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
        answers.finishedSeen = true;
        // In XdndFinished the action chosen is in the third word, not the fifth.
        answers.dropAccepted = (event.xclient.data.l[1] & 1) != 0;
        answers.dropCopied = static_cast<Atom>(event.xclient.data.l[2]) == copy;
      }
    }
  }

  // Serves text/uri-list as 8-bit data and TARGETS as a list of one atom; any other target, or a
  // request without a property, is refused with a property of None.
  void Answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (request.property != None && request.target == uriList) {
      XChangeProperty(display, request.requestor, request.property, uriList, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size()));
      reply.xselection.property = request.property;
    } else if (request.property != None && request.target == targets) {
      // Xlib takes 32-bit property data as longs, so the atom is stored in a long array.
      const long offered[] = {static_cast<long>(uriList)};
      XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 1);
      reply.xselection.property = request.property;
    }
    // A reply goes out in every case, so the requestor always hears back, refused or not.
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
  }
};

XdndDrag::XdndDrag(unsigned long target, int x, int y, std::vector<std::string> files, bool drop)
    : run_(std::make_unique<Run>()) {
  Run* run = run_.get();
  // The thread keeps a raw Run pointer; this stays valid because run_ lives until the destructor
  // has joined the thread.
  run->thread = std::thread(
      [run, target, x, y, files = std::move(files), drop] { run->Go(target, x, y, files, drop); });
}

// Blocks until Go returns, which can take up to the two ten-second waits.
XdndDrag::~XdndDrag() { run_->thread.join(); }

bool XdndDrag::Done() const { return run_->done; }

// answers is not atomic: reading it before Done() races with the drag thread.
const XdndDrag::Answers& XdndDrag::Result() const { return run_->answers; }

// Opens a connection for each call; without a display or XFixes it returns the default
// ShownPointer, of width 0.
ShownPointer PointerShown() {
  ShownPointer shown;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return shown;
  int event = 0, error = 0;
  if (XFixesQueryExtension(display, &event, &error)) {
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
      shown.width = image->width;
      shown.height = image->height;
      shown.xhot = image->xhot;
      shown.yhot = image->yhot;
      // Width times height in size_t: a 24 x 24 pointer gives 576 pixels.
      const std::size_t n = static_cast<std::size_t>(image->width) * image->height;
      shown.pixels.reserve(n);
      // Xlib hands 32-bit pixels in longs.
      for (std::size_t i = 0; i < n; ++i)
        shown.pixels.push_back(static_cast<std::uint32_t>(image->pixels[i]));
      // The name is copied into the string before XFree releases the image.
      if (image->name != nullptr) shown.name = image->name;
      XFree(image);
    }
  }
  XCloseDisplay(display);
  return shown;
}

}  // namespace morvane::testing
