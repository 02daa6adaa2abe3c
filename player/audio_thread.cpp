// The audio decode thread: takes packets from the audio queue, decodes them, resamples to the
// device format and keeps up to kFifoAheadSec of sound waiting in the sample FIFO.
#include <chrono>
#include <thread>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "player/player_context.h"

namespace quandle {

namespace {

using std::chrono::milliseconds;
using std::this_thread::sleep_for;

constexpr milliseconds kPausedWait{10};
constexpr milliseconds kSeekLandingWait{10};
constexpr milliseconds kIdleWait{30};
// After a seek in a file with pictures, the sound waits for the pictures to reach the target;
// it gives up once this much sound past the target has been read without a picture.
constexpr double kGiveUpAheadMs = 2000;

int FifoSamples(PlayerContext& p) {
  std::lock_guard lock(p.fifoMutex);
  return av_audio_fifo_size(p.sampleFifo.get());
}

// After a seek, the pictures cannot land on the target: nothing is left for them in the queue
// and either the file has ended and they are drained, or the sound has been read well past the
// target without any picture.
bool PicturesCannotLand(const PlayerContext& p) {
  if (p.videoQueue.Bytes() > 0) return false;
  if (p.eof.load() && p.videoDrained.load()) return true;
  const double queuedSec = static_cast<double>(p.audioQueue.Duration()) * av_q2d(p.audioTimeBase);
  const double targetMs = p.seekTargetSec.load() * 1000 + static_cast<double>(p.startMs);
  return p.audioQueue.Bytes() > 0 && queuedSec >= 2 &&
         p.newestAudioMs.load() >= targetMs + kGiveUpAheadMs;
}

// Resamples `frame` (null: what the resampler still holds) and queues it for the device, unless
// a seek has made it stale.
void ConvertToFifo(PlayerContext& p, AVFrame* frame, int serial) {
  ff::FramePtr out = MakeOutputFrame(0);
  if (!out) return;
  if (frame && frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC &&
      frame->ch_layout.nb_channels > 0) {
    const int channels = frame->ch_layout.nb_channels;
    av_channel_layout_uninit(&frame->ch_layout);
    av_channel_layout_default(&frame->ch_layout, channels);
  }
  int ret = swr_convert_frame(p.resampler.get(), out.get(), frame);
  if (ret == AVERROR_INPUT_CHANGED) {  // the decoder changed format, rate or layout mid-stream
    swr_close(p.resampler.get());
    ret = swr_convert_frame(p.resampler.get(), out.get(), frame);
  }
  if (ret < 0 || out->nb_samples <= 0) return;
  std::lock_guard lock(p.fifoMutex);
  if (serial == p.seekSerial.load())
    av_audio_fifo_write(p.sampleFifo.get(), reinterpret_cast<void**>(out->data), out->nb_samples);
}

// Decodes one packet, or with null drains the decoder and the resampler at the end of the file.
void Decode(PlayerContext& p, const AVPacket* packet, int serial) {
  AVCodecContext* decoder = p.audioDecoder.get();
  if (avcodec_send_packet(decoder, packet) == AVERROR_EOF && packet) {
    avcodec_flush_buffers(decoder);  // more data after a drain: start over
    avcodec_send_packet(decoder, packet);
  }
  AVFrame* frame = p.audioFrame.get();
  while (avcodec_receive_frame(decoder, frame) >= 0) {
    ConvertToFifo(p, frame, serial);
    av_frame_unref(frame);
  }
  if (!packet) ConvertToFifo(p, nullptr, serial);
}

}  // namespace

int AudioThreadMain(void* data) {
  PlayerContext& p = *static_cast<PlayerContext*>(data);
  ff::PacketPtr packet(av_packet_alloc());
  if (!packet) return AVERROR(ENOMEM);
  const int fifoLimit = static_cast<int>(kFifoAheadSec * kOutputRate);
  int serial = -1;  // of the last flush marker taken
  bool drained = false;
  // After a seek that the pictures could not land: sound before skipBeforeMs (file time line) is
  // skipped and the first packet played re-anchors the clock.
  bool skipping = false;
  double skipBeforeMs = 0;
  int skipSerial = 0;  // the seek it belongs to; a later seek ends the skipping

  while (!p.quit.load()) {
    if (p.pauseState.load() == kPaused) {
      sleep_for(kPausedWait);
      continue;
    }
    if (p.videoStream >= 0 && p.seekTargetSec.load() >= 0) {
      if (PicturesCannotLand(p)) {
        // Play the sound from the target without them; the clock follows the sound.
        skipping = true;
        skipSerial = p.seekSerial.load();
        skipBeforeMs = p.seekTargetSec.load() * 1000 + static_cast<double>(p.startMs);
        p.seekTargetSec = -1;
        EndSeekLanding(p, skipBeforeMs);
      } else {
        sleep_for(kSeekLandingWait);
      }
      continue;
    }
    if (FifoSamples(p) >= fifoLimit) {
      sleep_for(kIdleWait);
      continue;
    }
    const int discarded = p.audioFlushSerial.exchange(-1);
    if (discarded >= 0) {
      avcodec_flush_buffers(p.audioDecoder.get());
      serial = discarded;
    }

    p.audioDrained = false;
    bool marker = false;
    int markerSerial = 0;
    const int got = p.audioQueue.Get(packet.get(), false, &marker, &markerSerial);
    if (got <= 0) {
      if (got == 0 && p.eof.load() && !drained) {
        Decode(p, nullptr, serial);
        drained = true;
      }
      p.audioDrained = drained && p.eof.load();
      sleep_for(kIdleWait);
      continue;
    }
    drained = false;
    if (marker) {
      avcodec_flush_buffers(p.audioDecoder.get());
      serial = markerSerial;
      continue;
    }
    if (skipping && p.seekSerial.load() != skipSerial) skipping = false;
    if (skipping) {
      const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
      if (ts == AV_NOPTS_VALUE) continue;
      const double tb = av_q2d(p.audioTimeBase) * 1000;
      const double startMs = static_cast<double>(ts) * tb;
      if (startMs + static_cast<double>(packet->duration) * tb <= skipBeforeMs) continue;
      std::lock_guard lock(p.fifoMutex);
      RestartSoundClock(p, startMs);
      skipping = false;
    }
    Decode(p, packet.get(), serial);
    av_packet_unref(packet.get());
  }
  return 0;
}

}  // namespace quandle
