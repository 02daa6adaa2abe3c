// The video side of the engine's working state (one in EngineState): what the conversion thread
// keeps between packets of the current input, and across inputs for the video encoder of a
// re-encoding job and the timeline of a direct join. Conversion thread only.
#pragma once

#include <cmath>
#include <deque>
#include <memory>
#include <optional>

#include "engine/ffmpeg_ptr.h"
#include "engine/video_copy_timestamps.h"
#include "engine/video_frame_pacer.h"
#include "engine/video_scaler.h"

namespace quandle {

struct VideoWork {
  // ---- Re-encoding, whole job: opened at the first input, drained after the last ----
  ff::CodecContextPtr encoder;             // null when the job carries no pictures
  std::optional<video::FramePacer> pacer;  // output frame slots of the pictures, in encoder time base
  ff::FramePtr held;                       // the latest picture (encoder's size), waiting for its slots
  // Decoding time stamp of the last packet written, encoder time base; numbers packets that come
  // without one.
  int64_t packetCounter = 0;
  bool drained = false;  // the encoder has had its end-of-stream

  // ---- Re-encoding, current input ----
  std::unique_ptr<video::VideoScaler> scaler;  // to the encoder's size and pixel format
  double heldSeconds = NAN;                    // the held picture's time, input seconds (NaN: none
                                               // or from an earlier input)
  double frameSeconds = 0.04;                  // one source frame, seconds
  bool rangeFull = false;                      // a cut has all its pictures

  // ---- Direct cut, current input ----
  video::CopyCutClock cutClock;
  // Seconds from the key frame the cut starts at to the chosen start: the output runs this much
  // longer, so it still ends at the chosen end.
  double cutPrerollSeconds = 0;
  // Sound packets read before the first key frame (times in their output stream's time base),
  // written once it comes.
  std::deque<ff::PacketPtr> heldSound;

  // ---- Direct join, whole job ----
  video::CopyJoinTimeline joinTimeline;
  bool joinInputStarted = false;  // the timeline knows the current input's start time
  // Where the current input's time starts, microseconds of its own time: its container start
  // time for the first input; for a later one the earliest first packet of a copied stream, so
  // sound priming that its container hid (an MP4 edit list) starts at the seam and its pictures
  // follow in step, instead of the priming pushing its sound late.
  int64_t joinInputOriginUs = 0;

  // Forgets the current input (the encoder, the pacing, the held picture and the join timeline
  // stay).
  void resetInput() {
    scaler.reset();
    heldSeconds = NAN;
    frameSeconds = 0.04;
    rangeFull = false;
    cutClock = video::CopyCutClock{};
    cutPrerollSeconds = 0;
    heldSound.clear();
    joinInputStarted = false;
    joinInputOriginUs = 0;
  }
};

}  // namespace quandle
