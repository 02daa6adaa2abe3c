// The sound side of a run: SDL's callback that hands the decoded samples to the device, and the
// pause toggle. The device is never paused while a run plays: pausing makes the callback output
// silence and the player's threads idle.
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "player/player_context.h"

namespace quandle {

void AudioCallback(void* /*userData*/, Uint8* buffer, int len) {
  PlayerContext& p = ThePlayer();
  std::memset(buffer, 0, static_cast<size_t>(len));
  if (p.pauseState.load() == kPaused) return;

  int got = 0;
  int left = 0;
  {
    std::lock_guard lock(p.fifoMutex);
    if (!p.sampleFifo) return;
    // The device plays at full volume, so mixing into the silent buffer is a plain copy.
    void* planes[1] = {buffer};
    got = av_audio_fifo_read(p.sampleFifo.get(), planes, len / kOutputFrameBytes);
    const double handedMs = got > 0 ? got * 1000.0 / kOutputRate : 0;
    const double endMs = p.audioClockMs.fetch_add(handedMs) + handedMs;
    p.heardClock.HandedOver(endMs, handedMs, PreciseWallMs());
    left = av_audio_fifo_size(p.sampleFifo.get());
  }
  if (got > 0) {
    const double position = p.audioClockMs.load() - static_cast<double>(p.startMs);
    p.positionMs = position;
    p.window->SetPlayPosition(position);
  }
  // End of a file with sound: everything read, decoded and played, and no picture waiting.
  if (left == 0 && p.eof.load() && p.audioQueue.Count() == 0 && p.audioDrained.load() &&
      (p.videoStream < 0 || p.videoQueue.Bytes() <= 0) && !p.ended.exchange(true)) {
    p.quit = true;
    p.window->SetPlayEnded();
  }
}

ff::FramePtr MakeOutputFrame(int count) {
  ff::FramePtr frame(av_frame_alloc());
  if (!frame) return frame;
  const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&frame->ch_layout, &stereo);
  frame->format = AV_SAMPLE_FMT_S16;
  frame->sample_rate = kOutputRate;
  if (count > 0) {
    frame->nb_samples = count;
    if (av_frame_get_buffer(frame.get(), 0) < 0) frame.reset();
  }
  return frame;
}

int PlayerTogglePause() {
  PlayerContext& p = ThePlayer();
  int state = p.pauseState.load();
  SDL_Log("# on_pause status=%d", state);
  while (!p.pauseState.compare_exchange_weak(state, state == kPlaying ? kPaused : kPlaying)) {
  }
  return 0;
}

}  // namespace quandle
