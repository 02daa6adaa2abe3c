// The pictures of the video program: the SDL output on the preview control's native window, and
// the picture loop on the run thread that decodes each frame, waits until the play clock reaches
// its time and shows it, lands seeks and takes over the clock when the sound runs out. Every SDL
// call of the picture output is made on the run thread.
//
// Timing, as a good player does it: a picture waits exactly until its time (in slices, so stop,
// pause, seeks and resizes are seen meanwhile); one that comes late is shown at once; one is
// dropped only when the time of the picture after it has already come too. No picture is shown
// twice.
#include <algorithm>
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
// A picture waiting for its time looks up this often (ms) for a stop, a pause, a seek or a resize.
constexpr double kWaitSliceMs = 10;
// A picture further ahead of the clock than this means the sound has run out.
constexpr double kWallClockSwitchMs = 1000;
// Files that the picture loop times report their end this close to their duration.
constexpr double kEndMarginMs = 300;
// However late the pictures come (a decoder slower than the file), one is shown at least this
// often (ms), so the preview never stands still while playing.
constexpr double kLongestWithoutPictureMs = 100;

// What the picture loop keeps between passes.
struct LoopState {
  int serial = -1;  // of the last flush marker taken; pictures from other serials are stale
  bool drainSent = false;  // the end of the file was sent to the decoder
  bool paused = false;
  int64_t pauseBeganMs = 0;
  ff::PacketPtr packet{av_packet_alloc()};
  // The next picture, decoded and waiting for its time when `waiting`.
  bool waiting = false;
  double pictureMs = 0;  // its time on the file's time line
  double lastShownWallMs = -1e18;
};

enum class Next { kPicture, kNoPacket, kDrained };

SDL_YUV_CONVERSION_MODE ConversionMode(const AVFrame& frame) {
  if (frame.color_range == AVCOL_RANGE_JPEG) return SDL_YUV_CONVERSION_JPEG;
  switch (frame.colorspace) {
    case AVCOL_SPC_BT709:
      return SDL_YUV_CONVERSION_BT709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
      return SDL_YUV_CONVERSION_BT601;
    default:
      return frame.height > 576 ? SDL_YUV_CONVERSION_BT709 : SDL_YUV_CONVERSION_BT601;
  }
}

// The SDL texture format that takes `format` as it is; SDL_PIXELFORMAT_UNKNOWN for the formats
// that are converted first.
Uint32 TextureFormatOf(int format) {
  switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
      return SDL_PIXELFORMAT_IYUV;
    case AV_PIX_FMT_NV12:
      return SDL_PIXELFORMAT_NV12;
    case AV_PIX_FMT_NV21:
      return SDL_PIXELFORMAT_NV21;
    case AV_PIX_FMT_YUYV422:
      return SDL_PIXELFORMAT_YUY2;
    case AV_PIX_FMT_UYVY422:
      return SDL_PIXELFORMAT_UYVY;
    default:
      return SDL_PIXELFORMAT_UNKNOWN;
  }
}

// Draws the texture, turned and fitted to the logical area (the renderer letterboxes that into
// the window), and presents it.
void Present(PlayerContext& p) {
  SDL_Renderer* renderer = p.renderer.get();
  SDL_RenderClear(renderer);
  if (p.pictureShown) {
    int areaW = 0;
    int areaH = 0;
    SDL_RenderGetLogicalSize(renderer, &areaW, &areaH);
    // The picture's own rectangle, centred: turning it by a quarter turn about its centre makes
    // it fill the (turned) logical area.
    const SDL_Rect target{(areaW - p.pictureWidth) / 2, (areaH - p.pictureHeight) / 2, p.pictureWidth,
                          p.pictureHeight};
    SDL_RenderCopyEx(renderer, p.texture.get(), nullptr, &target, p.rotation, nullptr, SDL_FLIP_NONE);
  }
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

// The logical area follows the picture's display shape: its sample aspect ratio applied to the
// width, turned.
void FitPicture(PlayerContext& p, const AVFrame& frame) {
  const AVRational sar = p.videoSar.num > 0 ? p.videoSar : frame.sample_aspect_ratio;
  const int width = sar.num > 0 && sar.den > 0 ? static_cast<int>(av_rescale(frame.width, sar.num, sar.den))
                                               : frame.width;
  if (width == p.pictureWidth && frame.height == p.pictureHeight) return;
  p.pictureWidth = std::max(width, 1);
  p.pictureHeight = frame.height;
  const bool across = p.rotation == 90 || p.rotation == 270;
  SDL_RenderSetLogicalSize(p.renderer.get(), across ? p.pictureHeight : p.pictureWidth,
                           across ? p.pictureWidth : p.pictureHeight);
}

// `frame` in a format the texture takes: itself, or converted to yuv420p at its own size.
const AVFrame* Displayable(PlayerContext& p, const AVFrame* frame) {
  if (TextureFormatOf(frame->format) != SDL_PIXELFORMAT_UNKNOWN && frame->linesize[0] > 0 &&
      frame->linesize[1] >= 0 && frame->linesize[2] >= 0)
    return frame;
  p.scaler.reset(sws_getCachedContext(p.scaler.release(), frame->width, frame->height,
                                      static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                      AV_PIX_FMT_YUV420P, kScalerFlags, nullptr, nullptr, nullptr));
  if (!p.scaler) return nullptr;
  AVFrame* out = p.convertedFrame.get();
  if (!out || out->width != frame->width || out->height != frame->height) {
    p.convertedFrame.reset(av_frame_alloc());
    out = p.convertedFrame.get();
    if (!out) return nullptr;
    out->width = frame->width;
    out->height = frame->height;
    out->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(out, 0) < 0) {
      p.convertedFrame.reset();
      return nullptr;
    }
  }
  sws_scale(p.scaler.get(), frame->data, frame->linesize, 0, frame->height, out->data, out->linesize);
  out->colorspace = frame->colorspace;
  out->color_range = AVCOL_RANGE_MPEG;
  out->sample_aspect_ratio = frame->sample_aspect_ratio;
  return out;
}

// Puts `source` into the texture, made anew when its size or format changes.
bool Upload(PlayerContext& p, const AVFrame* source) {
  const AVFrame* frame = Displayable(p, source);
  if (!frame) return false;
  const Uint32 format = TextureFormatOf(frame->format);
  if (!p.texture || p.textureWidth != frame->width || p.textureHeight != frame->height ||
      p.textureFormat != format) {
    p.texture.reset(
        SDL_CreateTexture(p.renderer.get(), format, SDL_TEXTUREACCESS_STREAMING, frame->width, frame->height));
    if (!p.texture) {
      av_log(nullptr, AV_LOG_WARNING, "SDL_CreateTexture(): %s\n", SDL_GetError());
      return false;
    }
    p.textureWidth = frame->width;
    p.textureHeight = frame->height;
    p.textureFormat = format;
  }
  SDL_SetYUVConversionMode(ConversionMode(*frame));
  switch (format) {
    case SDL_PIXELFORMAT_IYUV:
      return SDL_UpdateYUVTexture(p.texture.get(), nullptr, frame->data[0], frame->linesize[0], frame->data[1],
                                  frame->linesize[1], frame->data[2], frame->linesize[2]) == 0;
    case SDL_PIXELFORMAT_NV12:
    case SDL_PIXELFORMAT_NV21:
      return SDL_UpdateNVTexture(p.texture.get(), nullptr, frame->data[0], frame->linesize[0], frame->data[1],
                                 frame->linesize[1]) == 0;
    default:
      return SDL_UpdateTexture(p.texture.get(), nullptr, frame->data[0], frame->linesize[0]) == 0;
  }
}

void ShowPicture(PlayerContext& p, const AVFrame* frame) {
  if (!p.renderer) return;
  FitPicture(p, *frame);
  if (!Upload(p, frame)) return;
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
    RestartSoundClock(p, startMs);
    AnchorWallClock(p, startMs);
    if (startMs >= untilMs) break;
  }
  return clockMs;
}

// The seek target on the file's time line (ms), while a seek waits for its first picture.
std::optional<double> LandingTargetMs(const PlayerContext& p) {
  if (!p.seekPending.load() || p.seekTargetSec.load() < 0) return std::nullopt;
  return p.seekTargetSec.load() * 1000 + static_cast<double>(p.startMs);
}

// While a seek waits for its first picture, the reader stopped on a full sound queue and left
// no picture to decode: the sound before the target must go so that reading can go on.
bool SeekLandingStalled(const PlayerContext& p) {
  return p.audioStream >= 0 && LandingTargetMs(p).has_value() &&
         static_cast<double>(p.audioQueue.Duration()) * av_q2d(p.audioTimeBase) >= kAudioReadAheadSec;
}

// Lands a pending seek on this picture. False when the picture comes before the target and must
// not be shown.
bool LandSeek(PlayerContext& p, double frameMs, bool hasTime) {
  const std::optional<double> targetMs = LandingTargetMs(p);
  if (!targetMs) return true;
  const bool withSound = p.audioStream >= 0;
  if (hasTime && frameMs < *targetMs) {
    // Keep the reader going while the pictures decode their way up to the target.
    if (withSound && p.videoQueue.Count() == 0 &&
        static_cast<double>(p.audioQueue.Duration()) * av_q2d(p.audioTimeBase) >= kAudioReadAheadSec)
      DiscardAudioUntil(p, frameMs);
    return false;
  }
  double clockMs = frameMs;
  if (withSound && !p.useWallClock.load() && hasTime) {
    // The sound resumes right after the last packet dropped.
    clockMs = DiscardAudioUntil(p, frameMs).value_or(frameMs);
  }
  RestartSoundClock(p, clockMs);
  AnchorWallClock(p, clockMs);
  p.seekTargetSec = -1;
  EndSeekLanding(p, clockMs);
  return true;
}

// Takes the frame just decoded into videoFrame as the next picture: true when it is to be shown,
// false when it was dropped (from before the latest seek, or before a seek's target).
bool TakeFrame(PlayerContext& p, LoopState& s) {
  AVFrame* frame = p.videoFrame.get();
  const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
  const bool hasTime = ts != AV_NOPTS_VALUE;
  const double frameMs = hasTime ? static_cast<double>(ts) * av_q2d(p.videoTimeBase) * 1000
                                 : static_cast<double>(p.lastVideoMs.load()) + p.frameDurationMs;
  if (s.serial != p.seekSerial.load() || !LandSeek(p, frameMs, hasTime)) {
    av_frame_unref(frame);
    return false;
  }
  p.lastVideoMs = static_cast<int64_t>(frameMs);
  s.pictureMs = frameMs;
  s.waiting = true;
  return true;
}

// While a seek lands, the pictures before its target that no other picture refers to are not
// decoded at all.
void SkipBeforeTarget(PlayerContext& p, const AVPacket& packet) {
  const std::optional<double> targetMs = LandingTargetMs(p);
  const bool before = targetMs && packet.pts != AV_NOPTS_VALUE &&
                      static_cast<double>(packet.pts) * av_q2d(p.videoTimeBase) * 1000 < *targetMs;
  p.videoDecoder->skip_frame = before ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

// Decodes up to the next picture to show (into videoFrame).
Next DecodeNext(PlayerContext& p, LoopState& s) {
  AVCodecContext* decoder = p.videoDecoder.get();
  while (!p.quit.load()) {
    const int received = avcodec_receive_frame(decoder, p.videoFrame.get());
    if (received >= 0) {
      if (TakeFrame(p, s)) return Next::kPicture;
      continue;
    }
    // The decoder wants more, has given all after the end of the file, or failed on what it had
    // (it goes on with the next packet).
    const bool drained = received == AVERROR_EOF;
    bool marker = false;
    int serial = 0;
    const int got = p.videoQueue.Get(s.packet.get(), false, &marker, &serial);
    if (got <= 0) {
      if (drained) return Next::kDrained;
      if (got == 0 && p.eof.load() && !s.drainSent) {
        avcodec_send_packet(decoder, nullptr);  // the end: what the decoder holds comes out
        s.drainSent = true;
        continue;
      }
      return Next::kNoPacket;
    }
    p.videoDrained = false;
    if (marker || drained) {  // a seek, or more data after the end: start over
      avcodec_flush_buffers(decoder);
      s.drainSent = false;
    }
    if (marker) {
      s.serial = serial;
      continue;
    }
    SkipBeforeTarget(p, *s.packet);
    avcodec_send_packet(decoder, s.packet.get());
    av_packet_unref(s.packet.get());
  }
  return Next::kNoPacket;
}

// Shows the waiting picture, or drops it when the picture after it is already due too.
void ShowOrDrop(PlayerContext& p, LoopState& s, double lateMs) {
  const double now = PreciseWallMs();
  const bool drop = lateMs > p.frameDurationMs && now - s.lastShownWallMs < kLongestWithoutPictureMs;
  if (!drop) {
    ShowPicture(p, p.videoFrame.get());
    s.lastShownWallMs = now;
    p.picturesShown.fetch_add(1);
    const double relativeMs = s.pictureMs - static_cast<double>(p.startMs);
    if (p.audioStream < 0 || p.useWallClock.load()) {
      p.positionMs = relativeMs;
      p.window->SetPlayPosition(relativeMs);
      if (p.durationMs > 0 && static_cast<double>(p.durationMs) - kEndMarginMs <= relativeMs) ReportEnd(p);
    }
  }
  av_frame_unref(p.videoFrame.get());
  s.waiting = false;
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
  SDL_SetRenderDrawColor(p.renderer.get(), 0, 0, 0, 255);
  Present(p);
  return true;
}

int VideoDisplayLoop(PlayerContext& p) {
  LoopState s;
  if (!s.packet) {
    p.quit = true;
    return AVERROR(ENOMEM);
  }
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

    if (!s.waiting) {
      const Next next = DecodeNext(p, s);
      if (next == Next::kPicture) continue;
      if (next == Next::kDrained) {
        p.videoDrained = true;
        // Everything has been shown: a file that the pictures time has ended.
        if (p.audioStream < 0 || p.useWallClock.load()) ReportEnd(p);
      } else if (SeekLandingStalled(p)) {
        DiscardAudioUntil(p, *LandingTargetMs(p));
      }
      sleep_for(kNoPacketWait);
      continue;
    }
    if (s.serial != p.seekSerial.load()) {  // a seek came while the picture waited
      av_frame_unref(p.videoFrame.get());
      s.waiting = false;
      continue;
    }

    const double dueMs = s.pictureMs - static_cast<double>(p.startMs);
    double aheadMs = dueMs - PlayerClockMs(p);
    if (aheadMs > kWallClockSwitchMs && p.audioStream >= 0 && !p.useWallClock.load() &&
        p.videoQueue.Count() > 0 && p.audioQueue.Count() == 0) {
      // The sound has run out: from now on the wall clock, going on from the sound heard.
      AnchorWallClock(p, PlayerClockMs(p) + static_cast<double>(p.startMs));
      p.useWallClock = true;
      aheadMs = dueMs - PlayerClockMs(p);
    }
    if (aheadMs > 0) {
      sleep_for(std::chrono::duration<double, std::milli>(std::min(aheadMs, kWaitSliceMs)));
      continue;
    }
    ShowOrDrop(p, s, -aheadMs);
  }
  return 0;
}

}  // namespace quandle
