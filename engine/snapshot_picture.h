// The still picture of the video program as pixels in memory: the first frame decoded from the
// key frame at or before a time, turned upright when the stream carries a rotation. The window
// hands it to its preview; nothing is written to disk. No FFmpeg types here: the windows include
// it.
//
// Threads: any thread; opens and releases FFmpeg objects of its own, so it may run beside a
// conversion (it does not touch a job record).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quandle::video {

struct SnapshotPicture {
  int width = 0;              // upright size in pixels
  int height = 0;
  std::vector<uint8_t> rgb;   // width * height * 3 bytes, RGB, rows top to bottom, no padding
  double inputStartSeconds = 0;  // the file's own start time (0 when the demuxer gives none)
  int lastError = 0;          // the last FFmpeg result (negative: where it failed)
  bool Valid() const { return width > 0 && height > 0 && !rgb.empty(); }
};

// The picture of `mediaPath` (UTF-8) at `seconds` from the file's start (0: the first frame,
// without seeking). A file without a video stream, or any failure, gives an invalid picture.
SnapshotPicture DecodeSnapshotPicture(const std::string& mediaPath, double seconds);

}  // namespace quandle::video
