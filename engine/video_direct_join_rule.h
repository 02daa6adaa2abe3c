// Whether probed video files may be joined without re-encoding, that is, whether their packets
// can follow each other in one stream of the first file's container: files of one type (same
// extension, and none of them RealMedia), and streams that match one by one: the same kinds in
// the same order, and per stream the same codec, profile and stored set-up (for H.264 and HEVC
// the parameter sets), for pictures the same frame size and pixel format, for sound the same
// sample rate and channel layout. Files that differ in any of these decode wrongly or not at all
// when copied into one stream. Pure; any thread.
#pragma once

#include <string>
#include <vector>

#include "engine/media_probe.h"

namespace quandle::video {

struct JoinCandidate {
  std::string path;  // UTF-8
  int width = 0;     // probed frame size
  int height = 0;
  int profile = 0;   // probed codec profile of the video stream
  // The probe's streams (MediaProbeResult::streams). Files whose lists are both given are
  // compared stream by stream; otherwise only by type, frame size and profile.
  std::vector<StreamSignature> streams = {};
};

// What keeps two neighbours in a join from sharing their streams.
enum class JoinDifference {
  None,
  RealMedia,     // a RealMedia file: only a re-encoding join takes it
  FileType,      // other extensions
  FrameSize,
  Profile,       // the video profile
  StreamSet,     // other kinds or numbers of streams
  VideoCodec,
  PixelFormat,
  VideoSetUp,    // the pictures' stored codec set-up (parameter sets)
  SoundCodec,
  SampleRate,
  Channels,
  SoundSetUp,    // the sound's stored codec set-up
};

struct DirectJoinVerdict {
  JoinDifference difference = JoinDifference::None;
  size_t file = 0;       // index of the file that differs...
  size_t reference = 0;  // ...from this one, the file before it (both 0 for RealMedia)
  bool allowed() const { return difference == JoinDifference::None; }
};

// The first difference between neighbours of `files` (in join order), or None.
DirectJoinVerdict CheckDirectJoin(const std::vector<JoinCandidate>& files);

// Empty when `files` may be joined directly; otherwise an English sentence naming the two files
// and what differs (quandle-trim's message; the windows take their text from the language table).
std::string DirectJoinRefusal(const std::vector<JoinCandidate>& files);

}  // namespace quandle::video
