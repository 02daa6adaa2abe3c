// The still picture of the video program as pixels in memory: the frame shown at a time, turned
// upright when the stream carries a rotation and drawn at the shape the video is meant to have
// (its sample aspect ratio applied). The window hands it to its preview; nothing is written to
// disk. No FFmpeg types here: the windows include it.
//
// Threads: any thread; opens and releases FFmpeg objects of its own, so it may run beside a
// conversion (it does not touch a job record). The callbacks of StillSteps run on the calling
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quandle::video {

struct SnapshotPicture {
  // Upright size in pixels, at the video's display shape: a stream of non-square pixels is
  // widened (or narrowed) to it, its height kept.
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;   // width * height * 3 bytes, RGB, rows top to bottom, no padding
  double inputStartSeconds = 0;  // the file's own start time (0 when the demuxer gives none)
  int lastError = 0;          // the last FFmpeg result (negative: where it failed)
  // The frame at the time asked for; false for the key frame handed to StillSteps::keyFrame.
  bool exact = true;
  bool Valid() const { return width > 0 && height > 0 && !rgb.empty(); }
};

// What a caller that shows the still at once wants on the way.
struct StillSteps {
  // Called with the picture of the key frame the decoding starts from, as soon as it is decoded,
  // when the frame at the time lies after it (the exact picture follows then). May be empty.
  std::function<void(SnapshotPicture)> keyFrame;
  // Asked between frames; true gives up: the result is then invalid with lastError AVERROR_EXIT.
  // May be empty.
  std::function<bool()> cancelled;
};

// The picture of `mediaPath` (UTF-8) at `seconds` from the file's start: the first frame whose
// time is at or after it, as `ffmpeg -ss T -i FILE -frames:v 1` gives it (decoded from the key
// frame at or before the time; 0 takes the first frame without seeking). A time past the last
// frame gives the last frame. A file without a video stream, or any failure, gives an invalid
// picture.
SnapshotPicture DecodeSnapshotPicture(const std::string& mediaPath, double seconds,
                                      const StillSteps& steps = {});

}  // namespace quandle::video
