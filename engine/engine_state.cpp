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
  scaler.reset();
  pictureBuffer.reset();
  packet.reset();
  encodedPacket.reset();
  decodedFrame.reset();
  scaledFrame.reset();
  encoderFrame.reset();
  slots.clear();
  input.reset();
}

}  // namespace quandle
