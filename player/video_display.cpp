// The pictures of the video program: the SDL output on the preview control's native window, and
// the picture loop on the run thread that decodes, times and shows each frame, lands seeks and
// takes over the clock when the sound runs out. Every SDL call of the picture output is made on
// the run thread.
#include <chrono>
#include <optional>
#include <thread>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
}

#include "player/player_context.h"

namespace quandle {

namespace {

using std::chrono::milliseconds;
using std::this_thread::sleep_for;

constexpr milliseconds kPausedWait{40};
constexpr milliseconds kNoPacketWait{30};
// A picture further ahead of the clock than this means the sound has run out.
constexpr int64_t kWallClockSwitchMs = 1000;
// Files that the picture loop times report their end this close to their duration.
constexpr double kEndMarginMs = 300;

// What the picture loop keeps between passes.
struct LoopState {
  int serial = -1;  // of the last flush marker taken; pictures from other serials are stale
  bool drained = false;
  bool paused = false;
  int64_t pauseBeganMs = 0;
};

SDL_YUV_CONVERSION_MODE ConversionMode(const AVCodecContext& decoder) {
  switch (decoder.colorspace) {
    case AVCOL_SPC_BT709:
      return SDL_YUV_CONVERSION_BT709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
      return SDL_YUV_CONVERSION_BT601;
    default:
      return decoder.height > 576 ? SDL_YUV_CONVERSION_BT709 : SDL_YUV_CONVERSION_BT601;
  }
}

void Present(PlayerContext& p) {
  SDL_Renderer* renderer = p.renderer.get();
  SDL_RenderClear(renderer);
  if (p.pictureShown) SDL_RenderCopy(renderer, p.texture.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// Takes the window's size change, and drops the SDL events that gather meanwhile.
void ServePreview(PlayerContext& p) {
  if (!p.renderer) return;
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (!p.previewResized.exchange(false)) return;
  const int w = p.previewWidth.load();
  const int h = p.previewHeight.load();
  if (w > 0 && h > 0) SDL_SetWindowSize(p.sdlWindow.get(), w, h);
  Present(p);
}

void ShowPicture(PlayerContext& p, const AVFrame* frame) {
  if (!p.renderer || !p.texture) return;
  p.scaler.reset(sws_getCachedContext(
      p.scaler.release(), frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
      kPictureWidth, kPictureHeight, AV_PIX_FMT_YUV420P, kScalerFlags, nullptr, nullptr, nullptr));
  if (!p.scaler) return;
  sws_scale(p.scaler.get(), frame->data, frame->linesize, 0, frame->height, p.scaledData,
            p.scaledLinesize);
  SDL_UpdateYUVTexture(p.texture.get(), nullptr, p.scaledData[0], p.scaledLinesize[0],
                       p.scaledData[1], p.scaledLinesize[1], p.scaledData[2], p.scaledLinesize[2]);
  p.pictureShown = true;
  Present(p);
}

void ReportEnd(PlayerContext& p) {
  if (!p.ended.exchange(true)) p.window->SetPlayEnded();
}

// Throws away queued sound up to `untilMs` (file time line) so that the reader can go on while
// the pictures catch up with a seek target. Stops after the first packet at or after it. Returns
// the end of the last packet dropped, if any was.
std::optional<double> DiscardAudioUntil(PlayerContext& p, double untilMs) {
  ff::PacketPtr packet(av_packet_alloc());
  if (!packet) return std::nullopt;
  std::optional<double> clockMs;
  while (p.audioQueue.Bytes() > PacketQueue::kEntryBytes) {
    bool marker = false;
    int serial = 0;
    if (p.audioQueue.Get(packet.get(), false, &marker, &serial) <= 0) break;
    if (marker) {
      p.audioFlushSerial = serial;
      continue;
    }
    const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (ts == AV_NOPTS_VALUE) continue;
    const double tb = av_q2d(p.audioTimeBase) * 1000;
    const double startMs = static_cast<double>(ts) * tb;
    clockMs = startMs + static_cast<double>(packet->duration) * tb;
    p.audioClockMs = startMs;
    AnchorWallClock(p, startMs);
    if (startMs >= untilMs) break;
  }
  return clockMs;
}

// While a seek waits for its first picture, the reader stopped on a full sound queue and left
// no picture to decode: the sound before the target must go so that reading can go on.
bool SeekLandingStalled(const PlayerContext& p) {
  return p.audioStream >= 0 && p.seekPending.load() && p.seekTargetSec.load() >= 0 &&
         static_cast<double>(p.audioQueue.Duration()) * av_q2d(p.audioTimeBase) >=
             kAudioReadAheadSec;
}

// Lands a pending seek on this picture. False when the picture comes before the target and must
// not be shown.
bool LandSeek(PlayerContext& p, double frameMs, bool hasTime) {
  if (!p.seekPending.load() || p.seekTargetSec.load() < 0) return true;
  const bool withSound = p.audioStream >= 0;
  if (hasTime && frameMs < p.seekTargetSec.load() * 1000 + static_cast<double>(p.startMs)) {
    // Keep the reader going while the pictures decode their way up to the target.
    if (withSound && p.videoQueue.Count() == 0 &&
        static_cast<double>(p.audioQueue.Duration()) * av_q2d(p.audioTimeBase) >=
            kAudioReadAheadSec)
      DiscardAudioUntil(p, frameMs);
    return false;
  }
  double clockMs = frameMs;
  if (withSound && !p.useWallClock.load() && hasTime) {
    // The sound resumes right after the last packet dropped.
    clockMs = DiscardAudioUntil(p, frameMs).value_or(frameMs);
  }
  p.audioClockMs = clockMs;
  AnchorWallClock(p, clockMs);
  p.seekPending = false;
  p.seekTargetSec = -1;
  return true;
}

void HandleFrame(PlayerContext& p, const LoopState& s, const AVFrame* frame) {
  if (s.serial != p.seekSerial.load()) return;  // decoded before the latest seek
  const int64_t ts = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
  const bool hasTime = ts != AV_NOPTS_VALUE;
  const double frameMs = hasTime ? static_cast<double>(ts) * av_q2d(p.videoTimeBase) * 1000
                                 : static_cast<double>(p.lastVideoMs.load());
  p.lastVideoMs = static_cast<int64_t>(frameMs);
  if (!LandSeek(p, frameMs, hasTime)) return;

  const double relativeMs = frameMs - static_cast<double>(p.startMs);
  const int64_t diff = static_cast<int64_t>(relativeMs) - PlayerClockMs(p);
  if (diff > kWallClockSwitchMs && p.videoQueue.Count() > 0 && p.audioQueue.Count() == 0)
    p.useWallClock = true;
  // Coarse pacing: an early picture waits one step, a picture on time or late is shown at once;
  // none is dropped for lateness.
  if (diff > 160)
    sleep_for(milliseconds(160));
  else if (diff > 80)
    sleep_for(milliseconds(80));
  else if (diff > 40)
    sleep_for(milliseconds(40));

  ShowPicture(p, frame);
  if (p.audioStream < 0 || p.useWallClock.load()) {
    p.positionMs = relativeMs;
    p.window->SetPlayPosition(relativeMs);
    if (p.durationMs > 0 && static_cast<double>(p.durationMs) - kEndMarginMs <= relativeMs)
      ReportEnd(p);
  }
}

// Decodes one packet and shows its pictures; with null drains the decoder at the end of the file.
void Decode(PlayerContext& p, const LoopState& s, const AVPacket* packet) {
  AVCodecContext* decoder = p.videoDecoder.get();
  if (avcodec_send_packet(decoder, packet) == AVERROR_EOF && packet) {
    avcodec_flush_buffers(decoder);  // more data after a drain: start over
    avcodec_send_packet(decoder, packet);
  }
  AVFrame* frame = p.videoFrame.get();
  while (!p.quit.load() && avcodec_receive_frame(decoder, frame) >= 0) {
    HandleFrame(p, s, frame);
    av_frame_unref(frame);
  }
  av_frame_unref(frame);
}

}  // namespace

bool OpenPictureOutput(PlayerContext& p) {
  if (!p.videoSubsystem.Init(SDL_INIT_VIDEO)) {
    av_log(nullptr, AV_LOG_WARNING, "No picture output: %s\n", SDL_GetError());
    return false;
  }
  p.sdlWindow.reset(SDL_CreateWindowFrom(reinterpret_cast<const void*>(p.previewWindow)));
  if (!p.sdlWindow) {
    av_log(nullptr, AV_LOG_WARNING, "No picture output: %s\n", SDL_GetError());
    p.videoSubsystem.Reset();
    return false;
  }
  // SDL does not follow the native window's size by itself; see PlayerResizePreview.
  SDL_SetWindowResizable(p.sdlWindow.get(), SDL_TRUE);
  p.renderer.reset(SDL_CreateRenderer(p.sdlWindow.get(), -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  if (!p.renderer)
    p.renderer.reset(SDL_CreateRenderer(p.sdlWindow.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!p.renderer) {
    av_log(nullptr, AV_LOG_WARNING, "SDL_CreateRenderer(): %s\n", SDL_GetError());
    return false;
  }
  if (p.videoWidth > 0 && p.videoHeight > 0)
    SDL_RenderSetLogicalSize(p.renderer.get(), p.videoWidth, p.videoHeight);
  SDL_SetYUVConversionMode(ConversionMode(*p.videoDecoder));
  p.texture.reset(SDL_CreateTexture(p.renderer.get(), SDL_PIXELFORMAT_YV12,
                                    SDL_TEXTUREACCESS_STREAMING, kPictureWidth, kPictureHeight));
  if (!p.texture) av_log(nullptr, AV_LOG_WARNING, "SDL_CreateTexture(): %s\n", SDL_GetError());
  SDL_SetRenderDrawColor(p.renderer.get(), 0, 0, 0, 255);
  Present(p);
  return true;
}

int VideoDisplayLoop(PlayerContext& p) {
  ff::PacketPtr packet(av_packet_alloc());
  if (!packet) {
    p.quit = true;
    return AVERROR(ENOMEM);
  }
  LoopState s;
  while (!p.quit.load()) {
    ServePreview(p);
    if (p.pauseState.load() == kPaused) {
      if (!s.paused) s.pauseBeganMs = WallMs();
      s.paused = true;
      sleep_for(kPausedWait);
      continue;
    }
    if (s.paused) {  // the wall clock stands still while paused
      s.paused = false;
      p.wallOffsetMs -= WallMs() - s.pauseBeganMs;
    }

    bool marker = false;
    int serial = 0;
    const int got = p.videoQueue.Get(packet.get(), false, &marker, &serial);
    if (got <= 0) {
      if (got == 0 && SeekLandingStalled(p))
        DiscardAudioUntil(p, p.seekTargetSec.load() * 1000 + static_cast<double>(p.startMs));
      if (got == 0 && p.eof.load() && !s.drained) {
        Decode(p, s, nullptr);
        s.drained = true;
        p.videoDrained = true;
        // Everything has been shown: a file that the pictures time has ended.
        if (p.audioStream < 0 || p.useWallClock.load()) ReportEnd(p);
      }
      sleep_for(kNoPacketWait);
      continue;
    }
    s.drained = false;
    p.videoDrained = false;
    if (marker) {
      avcodec_flush_buffers(p.videoDecoder.get());
      s.serial = serial;
      continue;
    }
    Decode(p, s, packet.get());
    av_packet_unref(packet.get());
  }
  return 0;
}

}  // namespace quandle
