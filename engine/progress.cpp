// Range end, progress and packet writing, shared by the copy and the re-encoding paths.
#include <algorithm>
#include <cmath>

#include "engine/engine_internal.h"
#include "engine/tag_copy.h"

namespace quandle::engine {

// The range's length, widened by the pre-roll decoded before a cut's start, is compared with the
// furthest video position and with the first audio position. Either one reaching it ends the
// range.
bool RangeEndReached(const ConversionJob& job, const EngineState& state, int index) {
  const double duration = job.durationSeconds[index] + state.video.cutPrerollSeconds;
  const double video = *std::max_element(state.videoPosSeconds.begin(), state.videoPosSeconds.end());
  return duration <= video || duration <= state.audioPosSeconds[0];
}

void PublishProgress(ConversionJob& job, const EngineState& state, int index) {
  const double duration = job.durationSeconds[index];
  // The pre-roll is taken off so that a cut does not count decoding ahead of its start as
  // progress; a position of 0 or less reports 0%.
  const double position =
      std::max(state.audioPosSeconds[0], state.videoPosSeconds[0]) - state.video.cutPrerollSeconds;
  int percent = 0;
  if (duration > 0 && std::isfinite(position) && position > 0) {
    percent = static_cast<int>(std::min(position * 100.0 / duration, 100.0));
  }
  job.percent.store(percent, std::memory_order_relaxed);
}

Status WriteOutputPacket(EngineState& state, AVPacket* packet) {
  const Status cover = WritePendingCover(state);
  if (!cover.ok()) return cover;
  const int result = state.output.writePacket(packet);
  // AVERROR(EINVAL) is passed over as success, so only that packet is lost. Any other error fails
  // the job at WriteOutput.
  if (result < 0 && result != AVERROR(EINVAL)) return Fail(FailureStep::WriteOutput, result);
  return Ok();
}

}  // namespace quandle::engine
