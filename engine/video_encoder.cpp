/*
 * Checks the fixed limits some encoders set on frame size and frame rate, and opens a video
 * encoder whose size, pixel format, bit rate and time base come from the decoder, the input stream
 * and the job's settings. OpenVideoEncoder gets the time base from ChooseFrameRate, runs
 * VideoEncoderLimitProblem on the final size and rate, and only then calls avcodec_open2. Each
 * failure returns an FFmpeg error code with an English reason; on success the opened context moves
 * into the result.
 */
#include "engine/video_encoder.h"

#include "engine/video_codec_names.h"

#include <cstdio>

namespace quandle::video {

namespace {

// Encoder threads, as every re-encoding job uses them.
constexpr int kEncoderThreads = 4;

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Shows frames per second as the inverse of the time base with three significant digits: 1/25
// gives "25" and 1001/30000 gives "30"; a zero numerator shows 0 instead of inverting to a
// division by zero.
std::string RateText(AVRational timeBase) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", timeBase.num ? av_q2d(av_inv_q(timeBase)) : 0.0);
  return text;
}

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// Only exact width and height pairs pass: 176x144 does, 176x120 does not.
bool IsH263Size(int w, int h) {
  static constexpr int kSizes[][2] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
  for (const auto& s : kSizes) {
    if (s[0] == w && s[1] == h) return true;
  }
  return false;
}

// MPEG-1 streams can carry only these rates.
bool IsMpeg1Rate(AVRational timeBase) {
  static constexpr AVRational kRates[] = {{24000, 1001}, {24, 1}, {25, 1},    {30000, 1001},
                                          {30, 1},       {50, 1}, {60000, 1001}, {60, 1}};
  // av_cmp_q compares by value, so a time base of 1001/30000 matches 30000/1001, and 2/50 matches
  // 25/1.
  AVRational rate = av_inv_q(timeBase);
  for (AVRational r : kRates) {
    if (av_cmp_q(r, rate) == 0) return true;
  }
  return false;
}

}  // namespace

std::string VideoEncoderLimitProblem(AVCodecID codec, int width, int height, AVRational timeBase) {
  const std::string name = CodecDisplayName(codec);
  // Sizes of zero or less are refused before any codec's rule, for every codec.
  if (width <= 0 || height <= 0) return "The frame size " + SizeText(width, height) + " is not valid.";
  switch (codec) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2:
      // Any odd dimension fails: 1281x720 is refused and 1280x720 passes.
      if (width % 2 || height % 2) {
        return "The " + name + " encoder needs an even frame width and height; " +
               SizeText(width, height) + " is odd. Choose another frame size.";
      }
      break;
    case AV_CODEC_ID_H263:
      if (!IsH263Size(width, height)) {
        return "The H.263 encoder takes only the frame sizes 128x96, 176x144, 352x288, 704x576 and "
               "1408x1152, not " + SizeText(width, height) + ".";
      }
      break;
    case AV_CODEC_ID_MPEG4:
      // Only the denominator is checked: 1/30 passes, while 1001/120000 (about 119.88 frames per
      // second) is refused because 120000 exceeds 65535.
      if (timeBase.den > 65535) {
        return "The MPEG4 encoder cannot encode at " + RateText(timeBase) +
               " frames per second (time base " + std::to_string(timeBase.num) + "/" +
               std::to_string(timeBase.den) + "). Choose another frame rate.";
      }
      break;
    case AV_CODEC_ID_MPEG1VIDEO:
      if (!IsMpeg1Rate(timeBase)) {
        return "The MPEG1VIDEO encoder takes only 23.976, 24, 25, 29.97, 30, 50, 59.94 and 60 frames "
               "per second, not " + RateText(timeBase) + ". Choose another frame rate.";
      }
      break;
    // Other codecs get no check here; avcodec_open2 still judges their settings.
    default:
      break;
  }
  return {};
}

OpenedVideoEncoder OpenVideoEncoder(const AVCodecContext& decoder, const AVStream& input,
                                    const VideoEncoderSettings& settings) {
  OpenedVideoEncoder out;
  const std::string name = CodecDisplayName(settings.codec);
  const AVCodec* codec = avcodec_find_encoder(settings.codec);
  if (!codec) {
    out.error = AVERROR_ENCODER_NOT_FOUND;
    out.noEncoder = true;
    out.reason = "No " + name + " encoder is available.";
    return out;
  }
  ff::CodecContextPtr enc(avcodec_alloc_context3(codec));
  if (!enc) {
    out.error = AVERROR(ENOMEM);
    out.noEncoder = true;
    out.reason = "Out of memory while preparing the " + name + " encoder.";
    return out;
  }

  // A zero in either dimension keeps both of the source's dimensions: a setting of 640x0 gives the
  // decoder's size, not a width of 640.
  const bool keepSize = settings.width == 0 || settings.height == 0;
  enc->width = keepSize ? decoder.width : settings.width;
  enc->height = keepSize ? decoder.height : settings.height;
  // The first pixel format the encoder lists, when it lists any; otherwise the decoder's format.
  enc->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : decoder.pix_fmt;
  // The source's size keeps its pixel shape; a chosen size has square pixels, the picture fitted
  // into it at its own display shape (video_scaler.h).
  enc->sample_aspect_ratio = keepSize ? decoder.sample_aspect_ratio : AVRational{1, 1};
  // Bit rate order: the setting, then the decoder's rate, then the context's default.
  if (settings.bitRate > 0) {
    enc->bit_rate = settings.bitRate;
  } else if (decoder.bit_rate > 0) {
    enc->bit_rate = decoder.bit_rate;
  }  // else the encoder's own default
  // Without B-frames the H.264 encoder puts out frames in presentation order.
  if (settings.codec == AV_CODEC_ID_H264) enc->max_b_frames = 0;
  // Puts the codec headers into extradata instead of into the stream.
  if (settings.globalHeader) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  enc->thread_count = kEncoderThreads;

  FrameRateInputs rates;
  rates.decoderFrameRate = decoder.framerate;
  rates.streamAverageRate = input.avg_frame_rate;
  rates.chosenFrameRate = settings.frameRate;
  rates.join = settings.join;
  rates.firstInput = settings.firstInput;
  FrameRateChoice choice = ChooseFrameRate(rates);
  // Time base and frame rate are exact inverses of each other, both taken from ChooseFrameRate's
  // choice.
  enc->time_base = choice.timeBase;
  enc->framerate = av_inv_q(choice.timeBase);

  // Size and stored rate are filled in before the limit check, so a refused result still reports
  // them.
  out.width = enc->width;
  out.height = enc->height;
  out.storedFrameRate = choice.storedFrameRate;

  // Judged on the final size and time base, after keepSize and the rate choice, so a source with
  // an odd size is refused here for H.264 too.
  out.reason = VideoEncoderLimitProblem(settings.codec, enc->width, enc->height, enc->time_base);
  if (!out.reason.empty()) {
    out.error = AVERROR(EINVAL);
    return out;
  }

  AVDictionary* options = nullptr;
  // The preset option goes to every codec; avcodec_open2 leaves the options it does not use in the
  // dictionary, which is freed right after.
  av_dict_set(&options, "preset", "veryfast", 0);
  int rc = avcodec_open2(enc.get(), codec, &options);
  av_dict_free(&options);
  // On failure out.context stays empty, and the reason gives the size, the rate and FFmpeg's error
  // text.
  if (rc < 0) {
    out.error = rc;
    out.reason = "The " + name + " encoder refused " + SizeText(enc->width, enc->height) + " at " +
                 RateText(enc->time_base) + " frames per second (" + ErrorText(rc) + ").";
    return out;
  }
  // Only here does the result take over the context.
  out.context = std::move(enc);
  return out;
}

}  // namespace quandle::video
