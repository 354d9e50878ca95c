// Whole processes as a user runs them, measured on demand (Release build):
//   build/<dir>/bin/bench_loader [runs]
// Prints three tables, each figure the median of its runs (5 unless given):
// - morvane-trace create on the generated discs and rings at 4096 x 4096 as a 3-channel
//   BMP, against the OpenCV peer's process on the same file (morvane_opencv_peer
//   --file, built with OpenCV only): the two run in turn and the ratio is taken run by
//   run, so a machine that slows down slows both alike; start-up, loading, tracing and
//   printing all count.
// - the tool's peak memory and time on the discs and rings at 8192 x 8192 as BMP, PNG,
//   JPEG and GIF: what each reader costs beside the same trace;
// - and on 50 % noise at 8192 x 8192 as BMP, a dense picture.
// Each run is a process of its own, started from this small one, so that its peak is
// its own run's.
#include <QImage>
#include <QString>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/generated_images.h"
#include "tests/support/picture_files.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kTool = MORVANE_BINARY_DIR "/bin/morvane-trace";
const std::string kPeer = MORVANE_BINARY_DIR "/bin/morvane_opencv_peer";

struct Run {
  double ms = 0;
  double peakMiB = 0;
  bool ok = false;
};

// Runs a program to its end, its output thrown away; its peak memory is the kernel's
// account of the child. A child of a fork starts from this process's resident memory,
// so no picture is held here while one runs.
Run RunProcess(const std::vector<std::string>& args) {
  Run run;
  const auto started = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
  run.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool WriteWithQt(const morvane::core::RgbImage& picture, const std::string& path, const char* format) {
  const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                     qsizetype{picture.width} * 4, QImage::Format_RGB32);
  return image.save(QString::fromStdString(path), format);
}

bool WriteGif(const morvane::core::RgbImage& picture, const std::string& path) {
  const QByteArray gif = morvane::testing::GifOfPicture(picture.width, picture.height, picture.pixels);
  return !gif.isEmpty() && morvane::testing::WriteFile(QString::fromStdString(path), gif);
}

void CompareWithPeer(const morvane::testing::TempFolder& folder, int runs) {
  const std::string image = folder.File("blobs4096.bmp");
  if (!WriteWithQt(morvane::testing::DiscsAndRings(4096), image, "BMP")) {
    std::printf("cannot write %s\n", image.c_str());
    return;
  }
  const bool peer = ::access(kPeer.c_str(), X_OK) == 0;
  std::printf("whole processes, median of %d runs in turn\n", runs);
  std::printf("%-30s %9s %9s %7s %9s %9s\n", "picture", "tool ms", "peer ms", "ratio", "tool MiB",
              "peer MiB");
  std::vector<double> toolMs, peerMs, ratios, toolMiB, peerMiB;
  RunProcess({kTool, "create", image});  // the file into the page cache, unmeasured
  if (peer) RunProcess({kPeer, "--file", image});
  for (int k = 0; k < runs; ++k) {
    const Run tool = RunProcess({kTool, "create", image});
    if (!tool.ok) std::printf("morvane-trace failed\n");
    toolMs.push_back(tool.ms);
    toolMiB.push_back(tool.peakMiB);
    if (!peer) continue;
    const Run other = RunProcess({kPeer, "--file", image});
    if (!other.ok) std::printf("the peer failed\n");
    peerMs.push_back(other.ms);
    peerMiB.push_back(other.peakMiB);
    ratios.push_back(tool.ms / other.ms);
  }
  if (peer) {
    std::printf("%-30s %9.1f %9.1f %7.2f %9.1f %9.1f\n", "blobs 4096 BMP (3-channel)", Median(toolMs),
                Median(peerMs), Median(ratios), Median(toolMiB), Median(peerMiB));
  } else {
    std::printf("%-30s %9.1f %9s %7s %9.1f %9s   (no peer: built without OpenCV)\n",
                "blobs 4096 BMP (3-channel)", Median(toolMs), "-", "-", Median(toolMiB), "-");
  }
  std::fflush(stdout);
}

void PeaksByFormat(const morvane::testing::TempFolder& folder, int runs) {
  struct Format {
    const char* label;
    std::string file;
  };
  const std::vector<Format> formats = {{"BMP", folder.File("blobs8192.bmp")},
                                       {"PNG", folder.File("blobs8192.png")},
                                       {"JPEG", folder.File("blobs8192.jpg")},
                                       {"GIF", folder.File("blobs8192.gif")}};
  {
    const morvane::core::RgbImage picture = morvane::testing::DiscsAndRings(8192);
    bool written = WriteWithQt(picture, formats[0].file, "BMP") &&
                   WriteWithQt(picture, formats[1].file, "PNG") &&
                   WriteWithQt(picture, formats[2].file, "JPEG") && WriteGif(picture, formats[3].file);
    if (!written) {
      std::printf("cannot write the 8192 x 8192 pictures\n");
      return;
    }
  }
  std::printf("\nmorvane-trace create, blobs 8192 in each format, median of %d runs\n", runs);
  std::printf("%-8s %9s %9s\n", "format", "ms", "peak MiB");
  for (const Format& format : formats) {
    std::vector<double> ms, peak;
    for (int k = 0; k < runs; ++k) {
      const Run run = RunProcess({kTool, "create", format.file});
      if (!run.ok) std::printf("morvane-trace failed on %s\n", format.label);
      ms.push_back(run.ms);
      peak.push_back(run.peakMiB);
    }
    std::printf("%-8s %9.0f %9.1f\n", format.label, Median(ms), Median(peak));
    std::fflush(stdout);
  }
}

// A dense picture: half the pixels black at random, some 4.5 million contours and 36
// million points kept at 8192 x 8192, where what the run holds per point and per
// contour, not the picture, sets the peak.
void DensePeak(const morvane::testing::TempFolder& folder, int runs) {
  const std::string image = folder.File("noise8192.bmp");
  if (!WriteWithQt(morvane::testing::Noise(8192, 50), image, "BMP")) {
    std::printf("cannot write %s\n", image.c_str());
    return;
  }
  std::printf("\nmorvane-trace create, 50%% noise 8192 BMP, median of %d runs\n", runs);
  std::printf("%-8s %9s %9s\n", "picture", "ms", "peak MiB");
  std::vector<double> ms, peak;
  for (int k = 0; k < runs; ++k) {
    const Run run = RunProcess({kTool, "create", image});
    if (!run.ok) std::printf("morvane-trace failed\n");
    ms.push_back(run.ms);
    peak.push_back(run.peakMiB);
  }
  std::printf("%-8s %9.0f %9.1f\n", "noise", Median(ms), Median(peak));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const morvane::testing::TempFolder folder;
  CompareWithPeer(folder, runs);
  PeaksByFormat(folder, std::max(1, (runs + 1) / 2));
  DensePeak(folder, std::max(1, (runs + 1) / 2));
  return 0;
}
