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

// Mean absolute difference (0..255) of the grey levels of the picture of `a` shown at
// `aSeconds` and that of `b` at `bSeconds`, both brought to 160x120; -1 when either cannot be
// read. Tells a picture from garbage: the same test pattern differs by a few levels.
// `aCrop`, when given, is the part of `a`'s picture compared (ffmpeg's crop w:h:x:y): where a
// picture of another shape was fitted into a frame.
double PictureDifference(const std::string& a, double aSeconds, const std::string& b, double bSeconds,
                         const std::string& aCrop = "");

// True when ffmpeg decodes every stream of `path` without an error.
bool DecodesCleanly(const std::string& path);

}  // namespace quandle::test
