// Opening a file for preview (demuxer, decoders, resampler, scaler), the sound device, and
// closing everything again at the end of a run. Run thread only.
#include <string>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include "engine/local_file.h"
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
  if (ctx->codec_type == AVMEDIA_TYPE_VIDEO && ctx->pix_fmt < 0) ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  ctx->pkt_timebase = stream->time_base;
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
  return ctx;
}

bool OpenVideo(PlayerContext& p, int index) {
  const AVStream* stream = p.formatCtx->streams[index];
  ff::CodecContextPtr decoder = OpenDecoder(stream);
  if (!decoder) return false;
  uint8_t* data[4] = {};
  int linesize[4] = {};
  if (av_image_alloc(data, linesize, kPictureWidth, kPictureHeight, AV_PIX_FMT_YUV420P, 2) < 0)
    return false;
  p.pictureBuffer.reset(data[0]);
  for (int i = 0; i < 4; ++i) {
    p.scaledData[i] = data[i];
    p.scaledLinesize[i] = linesize[i];
  }
  p.videoWidth = decoder->width;
  p.videoHeight = decoder->height;
  // The picture loop makes it again whenever a picture's own size or format differs.
  p.scaler.reset(sws_getContext(decoder->width, decoder->height, decoder->pix_fmt, kPictureWidth,
                                kPictureHeight, AV_PIX_FMT_YUV420P, kScalerFlags, nullptr, nullptr,
                                nullptr));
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

bool OpenSoundDevice(PlayerContext& p) {
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = kOutputChannels;
  want.silence = 0;
  want.samples = kDeviceSamples;
  want.callback = AudioCallback;
  want.userdata = nullptr;

  if (p.audioSubsystem.Init(SDL_INIT_AUDIO) && p.audioDevice.Open(want, &p.audioSpec)) return true;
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
  p.pictureBuffer.reset();
  for (int i = 0; i < 4; ++i) {
    p.scaledData[i] = nullptr;
    p.scaledLinesize[i] = 0;
  }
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
