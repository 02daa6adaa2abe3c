// The media probe: opens one file, reads its streams and reports what the windows show in a
// MediaProbeResult, and decides whether a program takes the file.
//
// Called on the caller's thread (a window's probe worker, quandle-trim) whenever a file is
// opened, dropped or added to a join list. Touches no job record: a probe may run while a
// conversion thread works. Releases everything it opened before returning.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"

namespace quandle {

// Result codes of MediaProbe besides FFmpeg's own negative codes.
inline constexpr int32_t kProbeAccepted = 0;
inline constexpr int32_t kProbeRefused = -1;        // cannot open, or wrong kind for the program
inline constexpr int32_t kProbeNoStreamInfo = -2;   // the streams could not be read

// One stream of a file as a direct join sees it: what its container stores once for the whole
// stream and every packet must agree with. Two files join by copying only when their streams'
// signatures are equal (video_direct_join_rule.h).
struct StreamSignature {
  bool video = false;          // else sound
  std::string codec;           // FFmpeg's codec name ("h264", "aac")
  int profile = 0;
  int width = 0;               // pictures
  int height = 0;
  std::string pixelFormat;     // "yuv420p"
  int sampleRate = 0;          // sound, Hz
  std::string channelLayout;   // "stereo", "5.1"
  std::string extradata;       // the codec's stored set-up (H.264/HEVC parameter sets), as bytes
  bool operator==(const StreamSignature&) const = default;
};

struct MediaProbeResult {
  // kProbeAccepted when the program takes the file: the Sound program refuses files with a video
  // stream (cover pictures do not count), the Clip program files without one. kProbeRefused also
  // when the file cannot be opened, kProbeNoStreamInfo when its streams cannot be read,
  // AVERROR(ENOMEM) or the FFmpeg error of a decoder that cannot be prepared.
  int32_t code = kProbeRefused;
  int32_t lastError = 0;  // the last FFmpeg result (negative: where it failed)

  // Content that does not match a ".mp3" name (Sound program; mislabel.h).
  bool aacInMp3 = false;
  bool mp2InMp3 = false;
  bool pcmInMp3 = false;  // signed 16-bit little-endian PCM
  bool flacInMp3 = false;
  bool pcmInMp4 = false;  // Clip program: PCM audio in a ".mp4"
  // The usual extension of the container, point included (".mp3", ".m4a", ".flac"; "" when it
  // has none): names the output of an input whose own name has no extension.
  std::string sourceExtension;

  int64_t sourceStartUs = 0;     // microseconds; always 0 (the windows take the start as 0)
  int64_t sourceDurationUs = 0;  // microseconds
  int64_t sourceLengthUs = 0;    // microseconds; the same length

  // Streams; with several audio streams the last one wins.
  int32_t channels = 0;
  int32_t sampleRate = 0;        // Hz
  int32_t audioBitRate = 0;      // bits per second
  int32_t videoBitRate = 0;      // bits per second; Clip program: the container's when the stream has none
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  int32_t sourceVideoProfile = 0;  // Clip program
  double sourceFrameRate = 0;      // whole frames per second (integer division)
  int32_t sourceFrameRateNum = 0;
  int32_t sourceFrameRateDen = 0;

  // Clip program: the picture stream's key frames, seconds from the file's start, ascending, as
  // the container's own index lists them once opened (MP4, MOV, AVI: a table of every picture);
  // empty when the opened file has no such index (Matroska reads its cues only at the first seek,
  // MPEG-TS has none, an MPEG-PS or FLV index is partial) or when its decoding times may not tell
  // when each key frame shows (MP4 or MOV with reordered pictures): ScanKeyFrames
  // (key_frame_scan.h) then finds them.
  std::vector<double> keyFrameSeconds;

  // The sound and picture streams a copy carries (covers left out), in file order.
  std::vector<StreamSignature> streams;

  // Taken by the program, with a length: what the windows and quandle-trim require.
  bool Accepted() const { return code == kProbeAccepted && sourceStartUs >= 0 && sourceDurationUs > 0; }
};

// Probes `path` (UTF-8) under the rules of `program`. `stop`, when not null, ends the open and
// the reads at once (AVERROR_EXIT) once it reads true; it must outlive the call.
MediaProbeResult MediaProbe(const std::string& path, Program program, const std::atomic<bool>* stop = nullptr);

}  // namespace quandle
