// Timestamps of copied (not re-encoded) packets: the video side of a direct cut, and the
// timeline of a direct join. Plain arithmetic on packet times that are already in the output
// stream's time base; one object per job, used by the conversion thread only.
#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

#include <array>
#include <cstdint>

namespace quandle::video {

// A packet time outside -9,000,000,000,000 .. 1,000,000,000,000 is not a time (FFmpeg's
// "no timestamp" value among them).
bool TimeInRange(int64_t t);

// True when input streams 0 and 1, or 1 and 2, are both of `type`: each such stream then keeps
// its own timestamp slot (0, 1, 2) instead of sharing slot 0.
bool SeparateSlots(const AVFormatContext& input, AVMediaType type);

// The slot of input stream `index`: with separate slots the index itself for streams 0..2;
// otherwise 0.
int SlotOf(int index, bool separate);

// The clock of a direct cut of one input with video (the demuxer has been sought backwards to
// the cut's start). The cut starts at the first video key frame: video packets before it cannot
// be decoded and are dropped, and so is sound that ends before it; then every stream is moved back
// by that key frame's time, so picture and sound start together at 0. Each video slot waits for
// its own key frame. A packet without a decoding time gets one right after the previous packet
// of its stream (never after its own pts), and one without a presentation time shows at its
// decoding time: the muxer accepts both.
class CopyCutClock {
 public:
  enum class Kind { kAudio, kVideo };

  // Whether to write the packet; when so, rewrites its times (in `timeBase`, the output
  // stream's) relative to the cut's start. `slot`: 0..2 for video (see SlotOf), the output
  // stream index for audio. `duration` in `timeBase`, 0 when unknown.
  bool Admit(Kind kind, int slot, AVRational timeBase, bool keyFrame, int64_t* pts, int64_t* dts,
             int64_t duration);

  // Key frames before `us` (microseconds of input time) do not start the cut: the input is read
  // from its beginning (its seek failed) and the key frame at or before the start lies there.
  void StartNoEarlierThan(int64_t us) { earliestUs_ = us; }

  // Input seconds where the output starts; false before the first key frame.
  bool started() const { return started_; }
  double startSeconds() const { return static_cast<double>(baseUs_) / 1e6; }

 private:
  struct Stream {
    bool open = false;  // video: its key frame has come
    bool haveLast = false;
    int64_t lastDts = 0;
  };
  Stream& StreamOf(Kind kind, int slot);

  bool started_ = false;
  int64_t baseUs_ = 0;  // microseconds of input time at output time 0
  int64_t earliestUs_ = INT64_MIN;
  std::array<Stream, 3> video_{};
  std::array<Stream, 8> audio_{};
};

// The timeline of a direct join. Each input's packets keep their distances from the input's
// start time, moved to the join point: the end of the longer of what was written before (pts
// plus duration). So inputs follow each other without gap or overlap, an input whose audio
// starts later than its video keeps that delay, and inputs that start at a non-zero time (MPEG-TS)
// leave no hole. Decoding times stay strictly increasing on each slot.
class CopyJoinTimeline {
 public:
  enum class Kind { kAudio, kVideo };

  // Before the first packet of every input: the input's start time in microseconds
  // (AVFormatContext::start_time; AV_NOPTS_VALUE counts as 0).
  void StartInput(int64_t inputStartUs);

  // Places one packet of `kind`, slot 0..2, whose times are in `timeBase`; `duration` in that
  // time base (0 when unknown).
  void Place(Kind kind, int slot, AVRational timeBase, int64_t* pts, int64_t* dts,
             int64_t duration);

  // Output seconds where the current input started (0 for the first).
  double joinSeconds() const { return static_cast<double>(joinUs_) / 1e6; }
  // Output seconds of the end of everything written so far.
  double endSeconds() const { return static_cast<double>(endUs_) / 1e6; }

 private:
  struct Slot {
    bool haveLast = false;
    int64_t lastDts = 0;  // in the slot's time base
  };
  int64_t inputStartUs_ = 0;
  int64_t joinUs_ = 0;  // microseconds: where the current input's start time lands
  int64_t endUs_ = 0;   // microseconds: largest pts + duration written
  std::array<Slot, 3> audio_{};
  std::array<Slot, 3> video_{};
};

}  // namespace quandle::video
