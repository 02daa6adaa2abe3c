/*
 * Builds lavfi inputs whose frames show their own frame number as black and white columns, makes a
 * cached H.264 clip with sound from them, and reads the number back from a picture. NumberedFrames
 * draws the columns with the geq filter and ReadFrameNumber samples them, so both must agree on
 * kFrameNumberBits and on the top row holding the set bits.
 */
#include "tests/support/frame_number.h"

#include <sstream>
#include <string>

namespace quandle::test {

namespace {
// Uses the stream's default formatting of six significant digits, so 25 prints as "25" and 2.5 as
// "2.5" in filter arguments and fixture names.
std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
}  // namespace

Args NumberedFrames(double seconds, int w, int h, double fps) {
  const std::string bits = std::to_string(kFrameNumberBits);
  // bit(X) = bit floor(X * bits / W) of the frame number N.
  const std::string bit = "mod(floor(N/pow(2,floor(X*" + bits + "/W))),2)";
  // Luma 16+219*bit gives video-range black (16) or white (235); the lower half uses 1-bit, so
  // each column holds one white and one black block, and chroma 128 keeps them grey.
  return {"-f", "lavfi", "-i",
          "color=black:s=" + std::to_string(w) + "x" + std::to_string(h) + ":r=" + Num(fps) + ":d=" + Num(seconds) +
              ",format=yuv420p,geq=lum='16+219*if(lt(Y,H/2)," + bit + ",1-" + bit + ")':cb=128:cr=128"};
}

std::string NumberedClip(int fps, double seconds) {
  return MakeMedia("numbered_" + std::to_string(fps) + "_" + Num(seconds) + ".mp4",
                   NumberedFrames(seconds, 160, 120, fps) +
                       Args{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + Num(seconds), "-c:v",
                            "libx264", "-g", std::to_string(5 * fps), "-c:a", "aac", "-shortest"});
}

int ReadFrameNumber(const std::function<int(double fx, double fy)>& brightness) {
  int number = 0;
  for (int b = 0; b < kFrameNumberBits; ++b) {
    // Samples the middle of column b: with 10 bits, b = 3 reads fx = 0.35.
    const double fx = (b + 0.5) / kFrameNumberBits;
    const bool top = brightness(fx, 0.25) >= 128;
    const bool bottom = brightness(fx, 0.75) >= 128;
    // Equal rows can't come from one whole frame, so a plain or torn picture gives -1 instead of a
    // wrong number.
    if (top == bottom) return -1;
    if (top) number |= 1 << b;
  }
  return number;
}

int ReadFrameNumber(const unsigned char* pixels, int width, int height, int channels) {
  if (pixels == nullptr || width <= 0 || height <= 0) return -1;
  return ReadFrameNumber([&](double fx, double fy) {
    const int x = static_cast<int>(fx * width);
    const int y = static_cast<int>(fy * height);
    // Reads byte 1 (green) when there are three or more channels, otherwise the single grey byte.
    const int channel = channels >= 3 ? 1 : 0;
    return static_cast<int>(pixels[(static_cast<size_t>(y) * width + x) * channels + channel]);
  });
}

}  // namespace quandle::test
