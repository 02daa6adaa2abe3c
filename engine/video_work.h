// The video side of the engine's working state (one in EngineState): what the conversion thread
// keeps between packets of the current input, and across inputs for a direct join. Conversion
// thread only.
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
  // ---- Re-encoding, current input ----
  std::unique_ptr<video::VideoScaler> scaler;  // to the encoder's size and pixel format
  std::optional<video::FramePacer> pacer;      // output frame slots of the pictures
  ff::FramePtr held;                           // the latest picture, waiting for its slots
  double heldSeconds = NAN;                    // its time, input seconds (NaN: none)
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

  // Forgets the current input (the join timeline stays).
  void resetInput() {
    scaler.reset();
    pacer.reset();
    held.reset();
    heldSeconds = NAN;
    frameSeconds = 0.04;
    rangeFull = false;
    cutClock = video::CopyCutClock{};
    cutPrerollSeconds = 0;
    heldSound.clear();
    joinInputStarted = false;
  }
};

}  // namespace quandle
