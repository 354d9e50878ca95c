// Whole-image Create side by side with OpenCV's findContours (two-level hierarchy:
// outer boundaries and holes) plus approxPolyDP with epsilon 1, on the same images,
// both timed from the decoded picture to the contours. Runs alternate, so a machine
// busy with other work slows both alike; the best of each is compared. A photograph has
// little that is exactly white, so the peer's mask of it is nearly one figure; its second
// row takes for background the box of light colours that the 16-colour rule mostly sends
// to white (each channel 224 or more), a mask more like the engine's. The last columns
// count the contours of each.
//   build/release/bin/morvane_opencv_peer [repeats [image name or its start]]
#include <opencv2/core.hpp>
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

// The peer: the mask (not background: each channel from `light` up) from the 32-bit
// picture, contours, reduction.
// Answers the number of contours.
std::size_t TraceWithOpenCv(const RgbImage& image, int approximation, int light) {
  const cv::Mat rgba(image.height, image.width, CV_8UC4,
                     const_cast<std::uint32_t*>(image.pixels.data()));
  cv::Mat mask;
  cv::inRange(rgba, cv::Scalar(light, light, light, 0), cv::Scalar(255, 255, 255, 255), mask);
  cv::bitwise_not(mask, mask);
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(mask, contours, hierarchy, cv::RETR_CCOMP, approximation);
  std::vector<cv::Point> reduced;
  for (const auto& contour : contours) {
    cv::approxPolyDP(contour, reduced, 1.0, true);
  }
  return contours.size();
}

struct Case {
  const char* name;
  RgbImage (*make)();
  int light = 255;  // the peer's background: each channel from this up
};

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string only = argc > 2 ? argv[2] : "";
  // The peer's two-level hierarchy grows much faster than linearly on noise (some ten
  // seconds at 2048 x 2048), so these stay small.
  const Case cases[] = {
      {"blobs 4096", [] { return morvane::testing::DiscsAndRings(4096); }},
      {"blobs 8192", [] { return morvane::testing::DiscsAndRings(8192); }},
      {"noise 50% 512", [] { return morvane::testing::Noise(512, 50); }},
      {"checkerboard 512", [] { return morvane::testing::Checkerboard(512); }},
      {"huge disc 4096", [] { return morvane::testing::HugeDisc(4096); }},
      {"photo JPEG 4096", [] { return morvane::bench::PhotoLikeJpeg(4096); }},
      {"photo JPEG >=224", [] { return morvane::bench::PhotoLikeJpeg(4096); }, 224},
  };
  std::printf("%-18s %10s %12s %12s %10s %10s %10s %10s\n", "image", "morvane ms", "cv none ms",
              "cv simple ms", "/none", "/simple", "contours", "cv's");
  for (const Case& c : cases) {
    if (std::string(c.name).rfind(only, 0) != 0) continue;
    const RgbImage image = c.make();
    morvane::engine::SilentWindow window;
    morvane::engine::ContourEngine engine(window, window, window, window);
    engine.SetImage(&image);
    engine.LetBackColor(0xFFFFFF);
    double ours = 1e300, none = 1e300, simple = 1e300;
    std::int32_t count = 0;
    std::size_t theirs = 0;
    for (int k = 0; k < repeats; ++k) {
      auto started = std::chrono::steady_clock::now();
      count = engine.CreateWholeImageContours("0").count;
      ours = std::min(ours, Millis(started));
      started = std::chrono::steady_clock::now();
      theirs = TraceWithOpenCv(image, cv::CHAIN_APPROX_NONE, c.light);
      none = std::min(none, Millis(started));
      started = std::chrono::steady_clock::now();
      theirs = TraceWithOpenCv(image, cv::CHAIN_APPROX_SIMPLE, c.light);
      simple = std::min(simple, Millis(started));
    }
    std::printf("%-18s %10.1f %12.1f %12.1f %10.2f %10.2f %10d %10zu\n", c.name, ours, none, simple,
                ours / none, ours / simple, count, theirs);
    std::fflush(stdout);
  }
  return 0;
}
