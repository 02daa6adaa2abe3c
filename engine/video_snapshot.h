// The still picture the video program shows when it is not playing: one video frame decoded at
// (the key frame at or before) a time, turned upright when the stream carries a rotation, and
// written as a JPEG (or PNG) file. Runs on the user-interface thread (quandle-trim: its main
// thread); opens its own FFmpeg objects, so it needs nothing of a running job, but the job
// record's wrapper must not run during a conversion.
#pragma once

#include <atomic>
#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
}

#include <string>

namespace quandle::video {

struct SnapshotOutcome {
  int lastError = 0;             // the result of the last FFmpeg step (negative: where it failed)
  double inputStartSeconds = 0;  // the file's start time (0 when the demuxer gives none)
  bool written = false;          // the JPEG file was replaced
  int frameWidth = 0;            // the decoded frame, before turning
  int frameHeight = 0;
  int rotation = 0;              // clockwise degrees of the video stream
};

enum class PictureType { kJpeg, kPng };

// Where and how a snapshot is written.
struct PictureFile {
  std::string path;  // UTF-8
  PictureType type = PictureType::kJpeg;
  // True: a file at `path` is replaced (the windows' own preview picture). False: a file at
  // `path` is never written over; the snapshot fails with AVERROR(EEXIST) instead, also when the
  // file appears while the picture is being made.
  bool replace = true;
};

// Decodes the first video frame from the key frame at or before `seconds` (from the file's
// start; 0 takes the first frame without seeking) of `mediaPath` and writes it to `picture`.
// A file without a video stream, or any failure, leaves `picture.path` as it was. When `stop` is
// given, its turning true ends the open and the reads of `mediaPath` (AVERROR_EXIT).
SnapshotOutcome TakeSnapshotAt(const std::string& mediaPath, double seconds, const PictureFile& picture,
                               const std::atomic<bool>* stop = nullptr);
// The same, as a JPEG that replaces `jpegPath`.
SnapshotOutcome TakeSnapshotAt(const std::string& mediaPath, double seconds,
                               const std::string& jpegPath);

// Writes `frame` (any pixel format and size) as a JPEG of full-range YUV 4:2:0, turned by
// `rotation` clockwise degrees (rounded to quarter turns; 90 and 270 swap width and height).
// The file is written beside `jpegPath` and renamed over it, so a failure leaves the previous
// picture intact. Returns 0 or an AVERROR code.
int WriteSnapshotJpeg(const AVFrame& frame, int rotation, const std::string& jpegPath);

// Writes `frame` as `picture` says: a JPEG as above, or a PNG of 8-bit RGB, turned the same way.
// The file is written beside the path and renamed to it (without replacing a file when
// `picture.replace` is false). Returns 0 or an AVERROR code.
int WriteSnapshotPicture(const AVFrame& frame, int rotation, const PictureFile& picture);

}  // namespace quandle::video
