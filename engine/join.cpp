// The seams of a re-encoding join. The job's encoders run on from input to input, so a seam is
// only a matter of where each input's time starts in the output: sound and pictures of an input
// both start where the longer of the previous input's sound and pictures ended.
#include <algorithm>
#include <cmath>

#include "engine/engine_internal.h"

namespace quandle::engine {

namespace {

// Sound that starts up to this much after the pictures (container time rounding, a fraction of
// an audio frame) is taken as starting with them: no silence is put before it.
constexpr double kAudioLeadToleranceSeconds = 0.005;

// Start time of input stream `stream` in seconds; NaN when the stream is not taken or has none.
double StreamStartSeconds(const EngineState& state, int stream, bool encoded) {
  if (!encoded || stream < 0 || !state.slots[stream].decoder) return NAN;
  const AVStream* s = state.input.get()->streams[stream];
  if (s->start_time == AV_NOPTS_VALUE || !TimestampInRange(s->start_time)) return NAN;
  return static_cast<double>(s->start_time) * av_q2d(s->time_base);
}

}  // namespace

Status StartJoinInput(EngineState& state) {
  const double start = state.joinInputStartSeconds;
  const double audioStart = StreamStartSeconds(state, state.inputAudioStream, state.audio.encoder != nullptr);
  const double videoStart = StreamStartSeconds(state, state.inputVideoStream, state.video.encoder != nullptr);
  // The input's own time that is shown at `start`: the earlier of its streams' starts.
  double origin = std::fmin(audioStart, videoStart);  // fmin skips a NaN
  if (std::isnan(origin)) origin = 0;
  if (state.video.pacer) state.video.pacer->StartInput(origin, start);
  const double lead = audioStart - origin;  // NaN without sound: no lead
  if (lead > kAudioLeadToleranceSeconds) return PadAudioWithSilence(state, start + lead);
  return Ok();
}

Status EndJoinInput(ConversionJob&, EngineState& state) {
  const double end = std::max(state.audio.queuedSeconds(), VideoCoveredSeconds(state));
  Status status = PadAudioWithSilence(state, end);
  if (status.ok()) status = HoldPictureUntil(state, end);
  if (!status.ok()) return status;
  state.joinInputStartSeconds = end;
  return Ok();
}

}  // namespace quandle::engine
