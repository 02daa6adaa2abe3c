// Timestamps of a re-encoding join: every input's encoder starts again at 0, so the output
// timestamps are made to run on from input to input without gap or overlap.
#include <algorithm>

#include "engine/engine_internal.h"

namespace quandle::engine {

void CarryJoinBoundary(EngineState& state) {
  JoinCounters& join = state.join;
  const double audioEnd = state.audioPosSeconds[0];
  const double videoEnd = state.videoPosSeconds[0];
  if (audioEnd < videoEnd) {
    const AVRational tb = join.audioCountBase;
    if (tb.num > 0 && tb.den > 0) {
      const auto end = static_cast<int64_t>(videoEnd * tb.den / tb.num);
      if (end > join.nextAudioTs) join.nextAudioTs = end;
    }
  } else {
    const AVRational tb = state.videoTimeBase;
    if (tb.num > 0 && tb.den > 0) {
      const auto end = static_cast<int64_t>(audioEnd * tb.den / tb.num);
      if (end > join.nextVideoTs) join.nextVideoTs = end;
    }
  }
}

void JoinAudioPacket(EngineState& state, AVPacket* packet, AVRational from, AVRational to) {
  JoinCounters& join = state.join;
  join.audioCountBase = from;
  if (join.firstAudioPacket) {
    join.firstAudioPacket = false;
    state.firstAudioSeconds = TimestampInRange(packet->pts) ? packet->pts * av_q2d(from) : 0.0;
    // Audio that starts after the input's video keeps that delay; each input has its own.
    join.audioOffset = 0;
    if (state.firstVideoSeconds < state.firstAudioSeconds) {
      join.audioOffset = static_cast<int64_t>((state.firstAudioSeconds - state.firstVideoSeconds) * to.den / to.num);
    }
  }
  const int64_t start = av_rescale_q(join.nextAudioTs, from, to);
  join.nextAudioTs += packet->duration;
  packet->pts = start + join.audioOffset;
  packet->dts = packet->pts;
  packet->duration = av_rescale_q(join.nextAudioTs, from, to) - start;
}


void JoinVideoPacket(EngineState& state, AVPacket* packet, AVRational from, AVRational to) {
  JoinCounters& join = state.join;
  if (join.firstVideoPacket) {
    join.firstVideoPacket = false;
    state.firstVideoSeconds = TimestampInRange(packet->pts) ? packet->pts * av_q2d(from) : 0.0;
    // Video that starts after the input's audio keeps that delay.
    join.videoOffset = 0;
    if (state.firstAudioSeconds < state.firstVideoSeconds) {
      join.videoOffset = std::max<int64_t>(
          0, static_cast<int64_t>((state.firstVideoSeconds - state.firstAudioSeconds) * to.den / to.num));
    }
  }
  const int64_t duration = av_rescale_q(packet->duration > 0 ? packet->duration : 1, from, to);
  packet->pts = join.nextVideoTs + join.videoOffset;  // the counter runs in the output time base
  packet->dts = packet->pts;
  packet->duration = duration;
  join.nextVideoTs += duration;
}

}  // namespace quandle::engine
