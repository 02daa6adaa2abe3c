// Test videos whose every frame shows its own number, and the reading of that number back from
// a picture (a still, a frame ffmpeg decoded, a grab of the screen).
//
// The code: the picture is cut into two rows of kFrameNumberBits columns. Column b of the top
// row is white when bit b of the frame's number is set, black otherwise; the bottom row shows the
// opposite. Blocks this large survive any encoder and any scaling, and a picture torn between two
// frames (a grab taken while the screen changed) reads as no number rather than a wrong one.
#pragma once

#include <functional>
#include <string>

#include "tests/support/media_fixtures.h"

namespace quandle::test {

inline constexpr int kFrameNumberBits = 10;  // numbers 0 .. 1023

// The lavfi input of a numbered video: w x h, fps frames a second, `seconds` long (numbers from
// 0 on, one a frame); planar YUV 4:2:0.
Args NumberedFrames(double seconds, int w, int h, double fps);

// A numbered H.264 clip (160x120, `fps`, key frames 5 s apart) with a 440 Hz AAC tone, so the
// sound rules the player's clock; made once per test process.
std::string NumberedClip(int fps, double seconds);

// The number shown by a picture whose brightness (0..255) at a point is `brightness(fx, fy)`,
// fx and fy in [0, 1) from its left and top edges; -1 when the picture shows none.
int ReadFrameNumber(const std::function<int(double fx, double fy)>& brightness);

// The same from packed 8-bit pixels of `channels` bytes each (1 grey, 3 RGB: the green byte).
int ReadFrameNumber(const unsigned char* pixels, int width, int height, int channels);

}  // namespace quandle::test
