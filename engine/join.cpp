// Timestamps of a re-encoding join: every input's encoder starts again at 0, so the output
// timestamps are made to run on from input to input without gap or overlap.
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
    // Audio that starts after the input's video keeps that delay.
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

}  // namespace quandle::engine
