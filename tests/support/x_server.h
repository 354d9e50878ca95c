#pragma once

// A real X server (Xvfb) of the test's own, and a window manager on it when a test wants
// one. Events sent through the server (xdotool) reach Qt as a user's would: the keysym
// a key really produces, a popup's pointer grab, the window manager's frame.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace morvane::testing {

// The full path of a program on the PATH, or "".
inline std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    const std::string file = folder + "/" + name;
    if (!folder.empty() && ::access(file.c_str(), X_OK) == 0) return file;
  }
  return {};
}

// Starts argv[0] (a full path) with its arguments, its output to /dev/null unless
// keepOutput; the child's pid or -1.
inline pid_t Spawn(const std::vector<std::string>& argv, bool keepOutput = false) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!keepOutput) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline void EndChild(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 50 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  pid = -1;
}

// Xvfb on a display number of its own choosing, 1280 x 900 x 24. It never resets: without
// a window manager a server resets when its last client goes, and refuses a client that
// connects meanwhile, such as a program started right after another ended. What it says
// goes to a log of its own, which a failed test prints.
class XServer {
 public:
  XServer() = default;
  ~XServer() {
    EndChild(pid_);
    if (!log_.empty()) ::unlink(log_.c_str());
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // False when Xvfb is missing or does not start within ten seconds.
  //
  // The display number is drawn at random rather than left to -displayfd: tests start and
  // end servers in parallel, and a server that takes the number another is just giving up
  // can lose its socket to the old server's clean-up.
  bool Start() {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) return false;
    if (log_.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                         "/morvane-xvfb-XXXXXX";
      const int fd = ::mkstemp(name.data());
      if (fd < 0) return false;
      ::close(fd);
      log_ = name;
    }
    std::random_device seed;
    std::uniform_int_distribution<int> numbers(1000, 59999);
    for (int attempt = 0; attempt < 8; ++attempt) {
      if (StartOn(xvfb, numbers(seed))) return true;
    }
    return false;
  }

  const std::string& Display() const { return display_; }

  // What the server has said so far (the last attempt's, when it did not start).
  std::string Log() const {
    std::ifstream in(log_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void PrintLog() const {
    std::fprintf(stderr, "--- Xvfb %s log ---\n%s--- end of Xvfb log ---\n", display_.c_str(),
                 Log().c_str());
  }

 private:
  // Xvfb on :number; true once it accepts clients (it then writes the number to the pipe).
  bool StartOn(const std::string& xvfb, int number) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> argv = {xvfb,          ":" + std::to_string(number),
                                     "-displayfd",  std::to_string(fds[1]),
                                     "-screen",     "0",
                                     "1280x900x24", "-nolisten",
                                     "tcp",         "-noreset"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const bool started =
        posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (!started) {
      ::close(fds[0]);
      pid_ = -1;
      return false;
    }
    // A server that cannot have the number ends at once, which ends the read too.
    pollfd ready{fds[0], POLLIN, 0};
    std::string written;
    char c = 0;
    while (::poll(&ready, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') written += c;
    ::close(fds[0]);
    if (written != std::to_string(number)) {
      EndChild(pid_);
      return false;
    }
    display_ = ":" + written;
    return true;
  }

  pid_t pid_ = -1;
  std::string display_;
  std::string log_;
};

// openbox on the current $DISPLAY for as long as the object lives; Running() is false when
// it is not installed or has not finished starting within ten seconds.
//
// Running() waits for the end of openbox's start-up: openbox runs its --startup command
// once it has taken over the windows already mapped, right before its event loop. A
// window of its own (the focus-cycle popup, say) is no sign of that: openbox makes it
// halfway through its start-up, after taking the root's SubstructureRedirect and before
// reading its menus. A window mapped in that stretch leaves its map request in openbox's
// start-up queue, and openbox 3.6 then gives up on it ("Trying to manage unmapped window.
// Aborting that."): the window is never framed, nor even mapped.
class WindowManager {
 public:
  WindowManager() {
    const std::string openbox = FindOnPath("openbox");
    const std::string touch = FindOnPath("touch");
    if (openbox.empty() || touch.empty()) return;
    // The first key xdotool sends moves the server's keyboard over to the XTEST device,
    // and every client hears that the keyboard map changed. openbox then drops its key
    // bindings and takes them again, and a key pressed meanwhile (the tests' Alt+F4)
    // passes it by. A key sent before openbox starts makes that move before openbox is
    // there to hear of it.
    const std::string xdotool = FindOnPath("xdotool");
    if (std::system((xdotool + " key shift >/dev/null 2>&1").c_str()) != 0) return;
    // The file openbox's start-up command makes once openbox is ready, in a folder of
    // the object's own.
    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/morvane-openbox-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) return;
    folder_ = folder;
    ready_ = folder_ + "/ready";
    // openbox splits the command as a shell would, without running one.
    pid_ = Spawn({openbox, "--sm-disable", "--startup", "'" + touch + "' '" + ready_ + "'"});
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      if (::access(ready_.c_str(), F_OK) == 0) {
        running_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~WindowManager() {
    EndChild(pid_);
    if (!folder_.empty()) {
      ::unlink(ready_.c_str());
      ::rmdir(folder_.c_str());
    }
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
  std::string folder_;
  std::string ready_;
};

}  // namespace morvane::testing
