// The key frames of a file whose container keeps no complete index of them (Matroska, WebM,
// MPEG-TS, MPEG-PS, FLV, a fragmented MP4): found by reading every packet once, without decoding.
//
// Called on a worker's thread (the Clip Trimmer's key-frame scanner), never on a window's: a file
// of hours is read whole, which takes seconds. Touches no job record. Releases everything it
// opened before returning.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace quandle {

struct KeyFrameScanResult {
  // 0 when the whole file was read; AVERROR_EXIT when stopped; another FFmpeg error when the file
  // could not be opened or read (the key frames found before a read error are kept).
  int code = 0;
  // The picture stream's key frames, seconds from the file's start (the times of the packets the
  // demuxer marks as key frames, in the stream's time base, less the file's start time, as the
  // probe's keyFrameSeconds), ascending, each once. Empty when stopped or without a picture stream.
  std::vector<double> seconds;
};

// Reads `path` (UTF-8) packet by packet, keeping the key frames of the picture stream the probe
// reports (the last one that is no cover). `stop` ends the open and the reads at once once it
// reads true; it must outlive the call.
KeyFrameScanResult ScanKeyFrames(const std::string& path, const std::atomic<bool>& stop);

}  // namespace quandle
