/*
 * Reads back pictures by running the ffmpeg command line and capturing what it writes to standard
 * output. RawPixels and GreyPictureAt decode a single frame into raw rgb24 or gray bytes, and the
 * public functions reduce those bytes to channel means, half means or a mean difference. ImageSize
 * takes the width and height from the probe instead. When the captured bytes have the wrong
 * length, the functions keep their -1 defaults or return -1.
 */
#include "tests/engine/picture_stats.h"

#include "tests/support/media_fixtures.h"

#include <cstdlib>
#include <string>
#include <sstream>

namespace quandle::test {

namespace {

// The first frame of `path` as raw pixels of `pixelFormat`.
std::string RawPixels(const std::string& path, const std::string& pixelFormat) {
  std::string out;
  // The frame goes to "-" (standard output) and is captured in out, so nothing is written to disk.
  RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo",
              "-pix_fmt", pixelFormat, "-"},
             &out);
  return out;
}

}  // namespace

PictureSize ImageSize(const std::string& path) {
  std::istringstream in(ProbeValue(path, "stream=width,height", "v:0"));
  PictureSize s;
  in >> s.width >> s.height;
  return s;
}

Rgb MeanRgb(const std::string& path) {
  std::string px = RawPixels(path, "rgb24");
  Rgb m;
  // One pixel is three bytes, so a 160x120 frame gives 57600 bytes and n = 19200; leftover bytes
  // that make no whole pixel are ignored.
  size_t n = px.size() / 3;
  if (n == 0) return m;
  double sum[3] = {0, 0, 0};
  // Byte i belongs to channel i % 3 in rgb24 order. The cast to unsigned char keeps values above
  // 127 from turning negative.
  for (size_t i = 0; i < n * 3; ++i) sum[i % 3] += static_cast<unsigned char>(px[i]);
  m.r = sum[0] / n;
  m.g = sum[1] / n;
  m.b = sum[2] / n;
  return m;
}

Halves MeanHalves(const std::string& path) {
  PictureSize size = ImageSize(path);
  std::string px = RawPixels(path, "gray");
  Halves h;
  // The gray buffer must hold exactly one byte per pixel of the probed size. Otherwise all four
  // means stay -1.
  if (size.width <= 0 || px.size() != static_cast<size_t>(size.width) * size.height) return h;
  double top = 0, bottom = 0, left = 0, right = 0;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      double v = static_cast<unsigned char>(px[static_cast<size_t>(y) * size.width + x]);
      (y < size.height / 2 ? top : bottom) += v;
      (x < size.width / 2 ? left : right) += v;
    }
  }
  // Each half's sum is divided by half the total pixel count.
  double half = static_cast<double>(size.width) * size.height / 2;
  h.top = top / half;
  h.bottom = bottom / half;
  h.left = left / half;
  h.right = right / half;
  return h;
}

namespace {

constexpr int kCompareWidth = 160;
constexpr int kCompareHeight = 120;

std::string GreyPictureAt(const std::string& path, double seconds, const std::string& crop) {
  std::string out;
  const std::string scale = "scale=" + std::to_string(kCompareWidth) + ":" + std::to_string(kCompareHeight);
  // -ss comes before -i, so ffmpeg seeks in the input. Any crop runs before the scale to 160x120,
  // so pictures of any shape compare byte for byte.
  RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-ss", std::to_string(seconds), "-i", path, "-frames:v", "1",
              "-vf", crop.empty() ? scale : "crop=" + crop + "," + scale, "-f", "rawvideo", "-pix_fmt", "gray", "-"},
             &out);
  return out;
}

}  // namespace

double PictureDifference(const std::string& a, double aSeconds, const std::string& b, double bSeconds,
                         const std::string& aCrop) {
  const std::string pa = GreyPictureAt(a, aSeconds, aCrop);
  const std::string pb = GreyPictureAt(b, bSeconds, "");
  const size_t size = static_cast<size_t>(kCompareWidth) * kCompareHeight;
  // Either decode must yield exactly 160*120 = 19200 gray bytes.
  if (pa.size() != size || pb.size() != size) return -1;
  double sum = 0;
  for (size_t i = 0; i < size; ++i) {
    sum += std::abs(static_cast<int>(static_cast<unsigned char>(pa[i])) - static_cast<unsigned char>(pb[i]));
  }
  return sum / static_cast<double>(size);
}

bool DecodesCleanly(const std::string& path) {
  // -xerror with the decoders' strictest checking: the first damaged packet ends ffmpeg with an error.
  return RunProgram({"ffmpeg", "-nostdin", "-v", "quiet", "-err_detect", "explode", "-xerror", "-i", path, "-f",
                     "null", "-"}) == 0;
}

}  // namespace quandle::test
