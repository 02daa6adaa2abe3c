#include "engine/engine_state.h"

namespace quandle {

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
  encodedPacket.reset();
  decodedFrame.reset();
  encoderFrame.reset();
  slots.clear();
  input.reset();
}

}  // namespace quandle
