/*
 * Computes how long the queued sound lasts, and tears down each input's working objects while the
 * output file and the job's encoders stay open.
 */
#include "engine/engine_state.h"

namespace quandle {

double AudioEncoding::queuedSeconds() const {
  if (!encoder || encoder->sample_rate <= 0) return 0;
  // Samples still waiting in the FIFO count as queued. For example, 44100 sent plus 22050 waiting
  // at 44100 Hz gives 1.5 seconds.
  const int64_t waiting = fifo ? av_audio_fifo_size(fifo.get()) : 0;
  return static_cast<double>(sampleCounter + waiting) / encoder->sample_rate;
}

void EngineState::releaseInput() {
  resampler.reset();
  resamplerRate = 0;
  resamplerFormat = -1;
  resamplerChannels = 0;
  convertBuffer.reset();
  convertCapacity = 0;
  convertPlanes.fill(nullptr);
  video.resetInput();
  packet.reset();
  decodedFrame.reset();
  slots.clear();
  input.reset();
}

}  // namespace quandle
