// Whole-image Create side by side with OpenCV's findContours (two-level hierarchy:
// outer boundaries and holes) plus approxPolyDP with epsilon 1, on the same images,
// both timed from the decoded picture to the contours. Runs alternate, so a machine
// busy with other work slows both alike; the best of each is compared. A name, or the
// start of one, keeps the table to those rows.
//   build/release/bin/morvane_opencv_peer [repeats] [image]
// With --file the peer runs as a user would run it, a process of its own: it reads the
// picture, traces it and prints each reduced contour as x1,y1,x2,y2,... (bench_loader
// times that process beside morvane-trace's).
//   build/release/bin/morvane_opencv_peer --file IMAGE [simple]
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/photo_jpeg.h"
#include "tests/support/generated_images.h"
#include "engine/contour_engine.h"
#include "engine/silent_roles.h"

namespace {

using morvane::core::RgbImage;

double Millis(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The peer: the mask (not white) from the 32-bit picture, contours, reduction.
std::size_t TraceWithOpenCv(const RgbImage& image, int approximation) {
  const cv::Mat rgba(image.height, image.width, CV_8UC4,
                     const_cast<std::uint32_t*>(image.pixels.data()));
  cv::Mat mask;
  cv::inRange(rgba, cv::Scalar(255, 255, 255, 0), cv::Scalar(255, 255, 255, 255), mask);
  cv::bitwise_not(mask, mask);
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(mask, contours, hierarchy, cv::RETR_CCOMP, approximation);
  std::size_t points = 0;
  std::vector<cv::Point> reduced;
  for (const auto& contour : contours) {
    cv::approxPolyDP(contour, reduced, 1.0, true);
    points += reduced.size();
  }
  return points;
}

// A picture file read, traced and printed: the mask (not white) from the 3-channel
// picture, contours, reduction, one line per contour. 2 when the file cannot be read.
int TraceFile(const char* path, int approximation) {
  const cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
  if (picture.empty()) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 2;
  }
  cv::Mat mask;
  cv::inRange(picture, cv::Scalar(255, 255, 255), cv::Scalar(255, 255, 255), mask);
  cv::bitwise_not(mask, mask);
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(mask, contours, hierarchy, cv::RETR_CCOMP, approximation);
  std::vector<cv::Point> reduced;
  std::string out;
  std::size_t points = 0;
  for (const auto& contour : contours) {
    cv::approxPolyDP(contour, reduced, 1.0, true);
    points += reduced.size();
    for (std::size_t k = 0; k < reduced.size(); ++k) {
      if (k > 0) out += ',';
      out += std::to_string(reduced[k].x) + ',' + std::to_string(reduced[k].y);
    }
    out += '\n';
    if (out.size() >= 1 << 16) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fprintf(stderr, "contours %zu, points %zu\n", contours.size(), points);
  return 0;
}

struct Case {
  const char* name;
  RgbImage (*make)(int);
  int size;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--file") {
    const bool simple = argc > 3 && std::string(argv[3]) == "simple";
    return TraceFile(argv[2], simple ? cv::CHAIN_APPROX_SIMPLE : cv::CHAIN_APPROX_NONE);
  }
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string only = argc > 2 ? argv[2] : "";
  const Case cases[] = {
      {"photo jpeg 2048", morvane::bench::PhotoAsJpeg, 2048},
      {"photo jpeg 4096", morvane::bench::PhotoAsJpeg, 4096},
      {"blobs 4096", [](int n) { return morvane::testing::DiscsAndRings(n); }, 4096},
      {"blobs 8192", [](int n) { return morvane::testing::DiscsAndRings(n); }, 8192},
      // The peer's two-level hierarchy grows much faster than linearly on noise (some
      // ten seconds at 2048 x 2048), so these stay small.
      {"noise 50% 512", [](int n) { return morvane::testing::Noise(n, 50); }, 512},
      {"checkerboard 512", [](int n) { return morvane::testing::Checkerboard(n); }, 512},
      {"huge disc 4096", [](int n) { return morvane::testing::HugeDisc(n); }, 4096},
  };
  std::printf("%-18s %10s %12s %12s %10s %10s\n", "image", "morvane ms", "cv none ms", "cv simple ms",
              "/none", "/simple");
  for (const Case& c : cases) {
    if (std::string(c.name).rfind(only, 0) != 0) continue;
    const RgbImage image = c.make(c.size);
    morvane::engine::SilentWindow window;
    morvane::engine::ContourEngine engine(window, window, window, window);
    engine.SetImage(&image);
    engine.LetBackColor(0xFFFFFF);
    double ours = 1e300, none = 1e300, simple = 1e300;
    std::size_t sink = 0;
    for (int k = 0; k < repeats; ++k) {
      auto started = std::chrono::steady_clock::now();
      sink += engine.CreateWholeImageContours("0").points.size();
      ours = std::min(ours, Millis(started));
      started = std::chrono::steady_clock::now();
      sink += TraceWithOpenCv(image, cv::CHAIN_APPROX_NONE);
      none = std::min(none, Millis(started));
      started = std::chrono::steady_clock::now();
      sink += TraceWithOpenCv(image, cv::CHAIN_APPROX_SIMPLE);
      simple = std::min(simple, Millis(started));
    }
    std::printf("%-18s %10.1f %12.1f %12.1f %10.2f %10.2f\n", c.name, ours, none, simple, ours / none,
                ours / simple);
    std::fflush(stdout);
    if (sink == 0) std::printf("(no contours)\n");
  }
  return 0;
}
