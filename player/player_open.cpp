// Opening a file for preview (demuxer, decoders, resampler, scaler), the sound device, and
// closing everything again at the end of a run. Run thread only.
#include <cstring>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include "engine/local_file.h"
#include "engine/stream_rules.h"
#include "engine/video_rotation.h"
#include "player/player_context.h"

namespace quandle {

namespace {

// A container duration above this many seconds is taken as implausible; a permille seek then
// refers to the stream's own duration.
constexpr double kImplausibleDurationSec = 20000;

std::string ErrorText(int err) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, text, sizeof text);
  return text;
}

ff::CodecContextPtr OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  ff::CodecContextPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return nullptr;
  if (ctx->codec_type == AVMEDIA_TYPE_VIDEO) {
    if (ctx->pix_fmt < 0) ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // As many decoding threads as the machine has: a picture must be ready by its time.
    ctx->thread_count = 0;
  }
  ctx->pkt_timebase = stream->time_base;
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
  return ctx;
}

bool OpenVideo(PlayerContext& p, int index) {
  const AVStream* stream = p.formatCtx->streams[index];
  ff::CodecContextPtr decoder = OpenDecoder(stream);
  if (!decoder) return false;
  p.videoSar = stream->sample_aspect_ratio.num > 0 && stream->sample_aspect_ratio.den > 0
                   ? stream->sample_aspect_ratio
                   : AVRational{0, 1};
  p.rotation = video::QuarterTurns(StreamRotation(stream));
  const AVRational sar = p.videoSar.num > 0 ? p.videoSar : decoder->sample_aspect_ratio;
  const int width = sar.num > 0 && sar.den > 0 ? static_cast<int>(av_rescale(decoder->width, sar.num, sar.den))
                                               : decoder->width;
  const bool across = p.rotation == 90 || p.rotation == 270;
  p.videoWidth = across ? decoder->height : width;
  p.videoHeight = across ? width : decoder->height;
  const AVRational rate = av_guess_frame_rate(p.formatCtx.get(), const_cast<AVStream*>(stream), nullptr);
  if (rate.num > 0 && rate.den > 0) p.frameDurationMs = 1000.0 * rate.den / rate.num;
  p.videoDecoder = std::move(decoder);
  p.videoTimeBase = stream->time_base;
  p.videoStream = index;
  return true;
}

bool OpenAudio(PlayerContext& p, int index) {
  const AVStream* stream = p.formatCtx->streams[index];
  if (stream->codecpar->ch_layout.nb_channels <= 0) return false;
  ff::CodecContextPtr decoder = OpenDecoder(stream);
  if (!decoder || decoder->ch_layout.nb_channels <= 0) return false;

  ff::ChannelLayout in;
  if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&in.value, decoder->ch_layout.nb_channels);
  else if (av_channel_layout_copy(&in.value, &decoder->ch_layout) < 0)
    return false;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* swr = nullptr;
  // Not initialised here: the first swr_convert_frame configures it from the frames themselves.
  if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kOutputRate, &in.value,
                          decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0)
    return false;
  p.resampler.reset(swr);
  p.audioDecoder = std::move(decoder);
  p.audioTimeBase = stream->time_base;
  p.audioStream = index;
  return true;
}

// The length a permille seek refers to, in seconds: the container's duration, or the stream's
// own when the container gives none or an implausible one.
double SeekBasisSec(const PlayerContext& p) {
  const AVFormatContext* fmt = p.formatCtx.get();
  const double containerSec =
      fmt->duration > 0 ? static_cast<double>(fmt->duration) / AV_TIME_BASE : 0;
  if (containerSec > 0 && containerSec <= kImplausibleDurationSec) return containerSec;
  const int index = p.videoStream >= 0 ? p.videoStream : p.audioStream;
  const AVStream* stream = fmt->streams[index];
  if (stream->duration > 0) return stream->duration * av_q2d(stream->time_base);
  return containerSec;
}

// How far ahead of the sound heard the callback hands over (SoundClock's model): SDL's dummy and
// disk drivers play each buffer from its callback on; a sound card's driver holds one more.
void SetSoundLatency(PlayerContext& p) {
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool paced = driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
  p.heardClock.SetBuffersAhead(paced ? 1 : 2);
}

bool OpenSoundDevice(PlayerContext& p) {
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = kOutputChannels;
  want.silence = 0;
  want.samples = kDeviceSamples;
  want.callback = AudioCallback;
  want.userdata = nullptr;

  if (p.audioSubsystem.Init(SDL_INIT_AUDIO) && p.audioDevice.Open(want, &p.audioSpec)) {
    SetSoundLatency(p);
    return true;
  }
  // No usable sound device (no sound card, no sound server): play on SDL's dummy driver, so the
  // clock still advances and the run still ends by itself.
  av_log(nullptr, AV_LOG_WARNING, "Sound device unavailable (%s); playing without sound\n",
         SDL_GetError());
  p.audioSubsystem.Reset();
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool opened =
      p.audioSubsystem.Init(SDL_INIT_AUDIO) && p.audioDevice.Open(want, &p.audioSpec);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!opened) av_log(nullptr, AV_LOG_ERROR, "SDL_OpenAudioDevice (dummy): %s\n", SDL_GetError());
  if (opened) SetSoundLatency(p);
  return opened;
}

}  // namespace

int PlayerOpen(PlayerContext& p) {
  if (p.path.empty()) return -1;
  const int ret = PlayerOpenInput(p);
  if (ret < 0) return ret;
  return PlayerOpenOutput(p);
}

int PlayerOpenInput(PlayerContext& p) {
  p.eof = false;
  p.videoQueue.Init();
  p.audioQueue.Init();
  p.videoStream = -1;
  p.audioStream = -1;

  // A stop ends the open and every later read (a file on a stalled mount holds up no stop).
  int ret = OpenLocalInput(p.path, nullptr, p.formatCtx, &p.quit);
  if (ret < 0) {
    const char* reason = NotRegularFileText(ret);
    av_log(nullptr, AV_LOG_ERROR, "Cannot open %s for preview: %s\n", p.path.c_str(),
           reason != nullptr ? reason : ErrorText(ret).c_str());
    return ret;
  }
  AVFormatContext* fmt = p.formatCtx.get();
  ret = avformat_find_stream_info(fmt, nullptr);
  av_dump_format(fmt, 0, p.path.c_str(), 0);
  if (ret < 0) {
    av_log(nullptr, AV_LOG_ERROR, "No stream information in %s: %s\n", p.path.c_str(),
           ErrorText(ret).c_str());
    return ret;
  }
  p.startMs = fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time / 1000 : 0;
  p.durationMs = fmt->duration > 0 ? fmt->duration / 1000 : 0;

  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVMediaType type = fmt->streams[i]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO && p.withVideo && p.videoStream < 0)
      OpenVideo(p, static_cast<int>(i));
    else if (type == AVMEDIA_TYPE_AUDIO && p.audioStream < 0)
      OpenAudio(p, static_cast<int>(i));
  }
  if (p.audioStream < 0 && p.videoStream < 0) {
    av_log(nullptr, AV_LOG_ERROR, "Nothing to play in %s\n", p.path.c_str());
    return AVERROR_STREAM_NOT_FOUND;
  }

  p.readPacket.reset(av_packet_alloc());
  if (p.audioStream >= 0) p.audioFrame.reset(av_frame_alloc());
  if (p.videoStream >= 0) p.videoFrame.reset(av_frame_alloc());
  p.sampleFifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, kOutputChannels, kFifoInitialSamples));
  if (!p.readPacket || (p.audioStream >= 0 && !p.audioFrame) ||
      (p.videoStream >= 0 && !p.videoFrame) || !p.sampleFifo)
    return AVERROR(ENOMEM);
  p.seekBasisSec = SeekBasisSec(p);
  p.inputOpen = true;
  return 0;
}

int PlayerOpenOutput(PlayerContext& p) {
  // SDL must not take over SIGINT/SIGTERM from the program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (p.audioStream >= 0 && OpenSoundDevice(p)) {
    // The callback runs at once and plays silence until samples arrive.
    SDL_PauseAudioDevice(p.audioDevice.id(), 0);
  }
  if (p.videoStream >= 0 && p.previewWindow != 0) OpenPictureOutput(p);
  return 0;
}

int PlayerClose(PlayerContext& p) {
  p.texture.reset();
  p.renderer.reset();
  p.sdlWindow.reset();
  p.videoSubsystem.Reset();
  p.pictureShown = false;
  p.textureWidth = 0;
  p.textureHeight = 0;
  p.textureFormat = 0;
  p.pictureWidth = 0;
  p.pictureHeight = 0;

  p.audioDevice.Close();  // after this the callback no longer runs
  p.audioSubsystem.Reset();

  p.inputOpen = false;
  p.scaler.reset();
  p.resampler.reset();
  p.videoFrame.reset();
  p.audioFrame.reset();
  {
    std::lock_guard lock(p.fifoMutex);
    p.sampleFifo.reset();
  }
  p.convertedFrame.reset();
  p.videoDecoder.reset();
  p.audioDecoder.reset();
  p.readPacket.reset();
  p.formatCtx.reset();
  p.videoStream = -1;
  p.audioStream = -1;

  p.audioClockMs = 0;
  p.seekPending = false;
  p.videoQueue.Destroy();
  p.audioQueue.Destroy();
  return 0;
}

}  // namespace quandle
