#pragma once
// The most memory this process has held at once since the mark: what a load cost at its
// peak, which the memory held after it does not show.

#include <fstream>
#include <string>

namespace morvane::testing {

inline long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) return std::stol(line.substr(std::string(field).size()));
  }
  return 0;
}

// Resets the peak to what is held now, and gives that, in kB.
inline long MarkPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS:");
}

// How much more than at the mark the process held at its peak since, in kB.
inline long PeakSinceMarkKb(long mark) { return StatusKb("VmHWM:") - mark; }

}  // namespace morvane::testing
