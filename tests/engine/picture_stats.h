// Reading back pictures the tests wrote: size, and mean values of regions, decoded by the ffmpeg
// command line.
#pragma once

#include <string>

namespace quandle::test {

struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize ImageSize(const std::string& path);

// Mean of each RGB channel (0..255) over the whole picture; all -1 when it cannot be read.
struct Rgb {
  double r = -1, g = -1, b = -1;
};
Rgb MeanRgb(const std::string& path);

// Mean grey level (0..255) of the top and bottom halves, and the left and right halves.
struct Halves {
  double top = -1, bottom = -1, left = -1, right = -1;
};
Halves MeanHalves(const std::string& path);

}  // namespace quandle::test
