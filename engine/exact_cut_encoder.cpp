#include "engine/exact_cut_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/video_enc_params.h>
}

#include "engine/video_codec_names.h"

namespace quandle::exact {

namespace {

// H.264 profiles x264 codes, by profile_idc (constraint flags aside).
const char* X264Profile(int profile) {
  switch (profile & ~FF_PROFILE_H264_CONSTRAINED) {
    case FF_PROFILE_H264_BASELINE: return "baseline";
    case FF_PROFILE_H264_MAIN: return "main";
    case FF_PROFILE_H264_HIGH: return "high";
    case FF_PROFILE_H264_HIGH_10: return "high10";
    case FF_PROFILE_H264_HIGH_422: return "high422";
    case FF_PROFILE_H264_HIGH_444_PREDICTIVE: return "high444";
    default: return nullptr;
  }
}

// HEVC profiles x265 codes.
const char* X265Profile(int profile) {
  switch (profile) {
    case FF_PROFILE_HEVC_MAIN: return "main";
    case FF_PROFILE_HEVC_MAIN_10: return "main10";
    default: return nullptr;
  }
}

// The encoder that codes `codec` the way the exact cut needs.
const AVCodec* MatchingEncoder(AVCodecID codec) {
  if (codec == AV_CODEC_ID_H264) return avcodec_find_encoder_by_name("libx264");
  if (codec == AV_CODEC_ID_HEVC) return avcodec_find_encoder_by_name("libx265");
  if (codec == AV_CODEC_ID_VP9) return avcodec_find_encoder_by_name("libvpx-vp9");
  if (codec == AV_CODEC_ID_VP8) return avcodec_find_encoder_by_name("libvpx");
  return avcodec_find_encoder(codec);
}

// The decoder reports QP on the scale of the source's bit depth; x264's CRF is on the 8-bit scale
// at every depth.
double DepthOffset(AVPixelFormat pixelFormat) {
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(pixelFormat);
  return format != nullptr ? 6 * std::max(0, format->comp[0].depth - 8) : 0;
}

bool TakesPixelFormat(const AVCodec* encoder, int format) {
  if (encoder->pix_fmts == nullptr) return true;
  for (const AVPixelFormat* f = encoder->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
    if (*f == format) return true;
  }
  return false;
}

bool Interlaced(const AVCodecParameters& parameters) {
  return parameters.field_order != AV_FIELD_UNKNOWN && parameters.field_order != AV_FIELD_PROGRESSIVE;
}

// MPEG and H.263 pictures: one frame, the only time base their headers can express.
AVRational FrameTimeBase(const AVStream& stream) {
  AVRational rate = stream.r_frame_rate.num > 0 ? stream.r_frame_rate : stream.avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return stream.time_base;
  return av_inv_q(rate);
}

// The quality each encoder codes at when the source's is unknown (their own defaults; MPEG and
// H.263 take x264's, as a quantiser scale of 12).
constexpr double kX264UsualCrf = 23;
constexpr double kX265UsualCrf = 28;
constexpr int kVp9UsualCrf = 32;
constexpr double kVp8UsualQuantiser = 20;
// VP8 at a fixed quantiser still takes a bit rate: one no picture reaches (bits per second).
constexpr int64_t kVp8RateCeiling = 200'000'000;
// A VP9 frame's quantiser index (0-255) is about four times libvpx's quality scale (0-63).
constexpr double kVp9IndexPerStep = 4;
// How much finer x265 and similar encoders code an IDR picture than the pictures that refer to it
// (their I/P quantiser ratio of 1.4: 6 * log2(1.4)).
constexpr double kIdrQuantiserStep = 3;

// libvpx's VP8 quantiser (0-63) for a frame's quantiser index (0-127): the indices libvpx codes
// at a few fixed quantisers (measured), joined by straight lines.
double Vp8Quantiser(double index) {
  constexpr std::pair<double, double> kMeasured[] = {{0, 0}, {4, 4}, {25, 20}, {45, 33}, {73, 45}, {118, 60}, {127, 63}};
  for (size_t i = 1; i < std::size(kMeasured); ++i) {
    const auto [lowIndex, lowQuantiser] = kMeasured[i - 1];
    const auto [highIndex, highQuantiser] = kMeasured[i];
    if (index <= highIndex) {
      return lowQuantiser + (std::max(index, lowIndex) - lowIndex) * (highQuantiser - lowQuantiser) / (highIndex - lowIndex);
    }
  }
  return 63;
}

std::string Text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

std::string UnsupportedPictures(const AVStream& stream) {
  const AVCodecParameters& parameters = *stream.codecpar;
  const std::string name = video::CodecDisplayName(parameters.codec_id);
  switch (parameters.codec_id) {
    case AV_CODEC_ID_H264:
      if (X264Profile(parameters.profile) == nullptr) return "the H.264 profile of the pictures has no matching encoder";
      break;
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_FLV1:
    case AV_CODEC_ID_VP8:
    case AV_CODEC_ID_VP9:
      break;
    case AV_CODEC_ID_MPEG4:
      return "MPEG-4 Part 2 pictures cannot be matched: a re-encoded part would need the source's own VOL "
             "header, and a mismatch decodes without any error but wrong";
    case AV_CODEC_ID_HEVC:
      if (X265Profile(parameters.profile) == nullptr) return "the HEVC profile of the pictures has no matching encoder";
      break;
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2:
    case AV_CODEC_ID_WMV3:
    case AV_CODEC_ID_VC1:
      return "WMV pictures depend on headers a re-encoded part cannot share";
    default:
      return name + " pictures cannot be cut exactly";
  }
  if (Interlaced(parameters)) return "interlaced pictures cannot be cut exactly";
  const AVCodec* encoder = MatchingEncoder(parameters.codec_id);
  if (encoder == nullptr) return "no encoder matches the " + name + " pictures";
  if (!TakesPixelFormat(encoder, parameters.format)) {
    const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(parameters.format));
    return std::string("the encoder cannot code the pictures' pixel format ") + (format ? format : "(unknown)");
  }
  return {};
}

ff::CodecContextPtr OpenPictureDecoder(const AVStream& stream, int* error) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (codec == nullptr) {
    *error = AVERROR_DECODER_NOT_FOUND;
    return nullptr;
  }
  ff::CodecContextPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder) {
    *error = AVERROR(ENOMEM);
    return nullptr;
  }
  *error = avcodec_parameters_to_context(decoder.get(), stream.codecpar);
  if (*error < 0) return nullptr;
  decoder->pkt_timebase = stream.time_base;
  decoder->thread_count = 0;
  decoder->export_side_data |= AV_CODEC_EXPORT_DATA_VIDEO_ENC_PARAMS;
  *error = avcodec_open2(decoder.get(), codec, nullptr);
  if (*error < 0) return nullptr;
  return decoder;
}

double PictureQuantiser(const AVFrame* frame) {
  const AVFrameSideData* side = av_frame_get_side_data(frame, AV_FRAME_DATA_VIDEO_ENC_PARAMS);
  if (side == nullptr) return NAN;
  auto* parameters = reinterpret_cast<AVVideoEncParams*>(side->data);
  if (parameters->nb_blocks == 0) return parameters->qp;
  double sum = 0;
  for (unsigned i = 0; i < parameters->nb_blocks; ++i) sum += av_video_enc_params_block(parameters, i)->delta_qp;
  return parameters->qp + sum / parameters->nb_blocks;
}

ff::CodecContextPtr OpenMatchingEncoder(const AVStream& stream, const MatchingEncoderSettings& settings,
                                        std::string* reason) {
  const AVCodecParameters& source = *stream.codecpar;
  const AVCodec* codec = MatchingEncoder(source.codec_id);
  if (codec == nullptr) {
    *reason = "no encoder matches the pictures";
    return nullptr;
  }
  ff::CodecContextPtr encoder(avcodec_alloc_context3(codec));
  if (!encoder) {
    *reason = "out of memory";
    return nullptr;
  }
  encoder->width = source.width;
  encoder->height = source.height;
  encoder->pix_fmt = static_cast<AVPixelFormat>(source.format);
  if (source.sample_aspect_ratio.num > 0) encoder->sample_aspect_ratio = source.sample_aspect_ratio;
  encoder->color_range = source.color_range;
  encoder->color_primaries = source.color_primaries;
  encoder->color_trc = source.color_trc;
  encoder->colorspace = source.color_space;
  encoder->chroma_sample_location = source.chroma_location;
  encoder->max_b_frames = 0;  // pictures in presentation order: the seams' decoding times stay simple
  encoder->thread_count = 0;
  if (source.level > 0) encoder->level = source.level;
  AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;

  ff::Dictionary options;
  const double sourceQuantiser = std::isnan(settings.quantiser) ? kX264UsualCrf : settings.quantiser;
  if (source.codec_id == AV_CODEC_ID_H264) {
    encoder->time_base = stream.time_base;
    if (rate.num > 0 && rate.den > 0) encoder->framerate = rate;
    // Only the first picture is a key picture: a re-encoded part never lasts longer than a group
    // of the source's.
    encoder->gop_size = 1 << 30;
    if (settings.globalHeader) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_dict_set(&options.value, "preset", "veryfast", 0);
    av_dict_set(&options.value, "profile", X264Profile(source.profile), 0);
    const double crf = std::clamp(sourceQuantiser - DepthOffset(encoder->pix_fmt), 0.0, 51.0);
    av_dict_set(&options.value, "crf", Text(crf).c_str(), 0);
    // stitchable: the same parameter sets whatever the quality, so head and tail share them.
    const std::string x264 = "sps-id=" + std::to_string(settings.parameterSetId) + ":stitchable=1:scenecut=0";
    av_dict_set(&options.value, "x264-params", x264.c_str(), 0);
  } else if (source.codec_id == AV_CODEC_ID_HEVC) {
    encoder->time_base = stream.time_base;
    if (rate.num > 0 && rate.den > 0) encoder->framerate = rate;
    av_dict_set(&options.value, "preset", "veryfast", 0);
    av_dict_set(&options.value, "profile", X265Profile(source.profile), 0);
    // An IDR picture is coded a few steps finer than the pictures around it: its quantiser less
    // that is the quality of the whole. Slice quantisers are on the 8-bit scale at every depth,
    // like x265's CRF.
    const double crf = std::isnan(settings.quantiser) ? kX265UsualCrf
                                                      : std::clamp(settings.quantiser - kIdrQuantiserStep, 0.0, 51.0);
    av_dict_set(&options.value, "crf", Text(crf).c_str(), 0);
    av_dict_set(&options.value, "forced-idr", "1", 0);
    // One IDR picture, then pictures in presentation order; its VPS, SPS and PPS in band (the
    // output's record keeps the source's); no encoder banner in the pictures.
    std::string x265 = "keyint=-1:scenecut=0:bframes=0:open-gop=0:repeat-headers=1:info=0:log-level=error";
    // general_level_idc is thirty times the level; x265 takes ten times it.
    if (source.level > 0) x265 += ":level-idc=" + std::to_string(source.level / 3);
    av_dict_set(&options.value, "x265-params", x265.c_str(), 0);
  } else if (source.codec_id == AV_CODEC_ID_VP9) {
    encoder->time_base = stream.time_base;
    if (rate.num > 0 && rate.den > 0) encoder->framerate = rate;
    // Only the first frame is a key frame; no hidden frames (every packet shows its frame).
    encoder->gop_size = 1 << 30;
    encoder->bit_rate = 0;  // constant quality
    const int crf = std::isnan(settings.quantiser)
                        ? kVp9UsualCrf
                        : static_cast<int>(std::clamp(std::round(settings.quantiser / kVp9IndexPerStep), 0.0, 63.0));
    av_dict_set(&options.value, "crf", std::to_string(crf).c_str(), 0);
    av_dict_set(&options.value, "deadline", "good", 0);
    av_dict_set(&options.value, "cpu-used", "4", 0);
    av_dict_set(&options.value, "row-mt", "1", 0);
    av_dict_set(&options.value, "lag-in-frames", "0", 0);
    av_dict_set(&options.value, "auto-alt-ref", "0", 0);
  } else if (source.codec_id == AV_CODEC_ID_VP8) {
    encoder->time_base = stream.time_base;
    if (rate.num > 0 && rate.den > 0) encoder->framerate = rate;
    encoder->gop_size = 1 << 30;
    // The source's quantiser, fixed: the rate may not pull it either way.
    const double quantiser = std::isnan(settings.quantiser) ? kVp8UsualQuantiser : Vp8Quantiser(settings.quantiser);
    encoder->qmin = encoder->qmax = static_cast<int>(std::clamp(std::round(quantiser), 0.0, 63.0));
    encoder->bit_rate = kVp8RateCeiling;
    av_dict_set(&options.value, "deadline", "good", 0);
    av_dict_set(&options.value, "cpu-used", "4", 0);
    av_dict_set(&options.value, "lag-in-frames", "0", 0);
    av_dict_set(&options.value, "auto-alt-ref", "0", 0);
  } else {
    encoder->time_base = source.codec_id == AV_CODEC_ID_FLV1 && stream.time_base.den <= 65535 ? stream.time_base
                                                                                               : FrameTimeBase(stream);
    if (rate.num > 0 && rate.den > 0) encoder->framerate = rate;
    encoder->gop_size = 300;
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    if (source.codec_id != AV_CODEC_ID_FLV1) {
      // Closed groups take no scene-cut key pictures.
      encoder->flags |= AV_CODEC_FLAG_CLOSED_GOP;
      av_dict_set(&options.value, "sc_threshold", "1000000000", 0);
    }
    // The decoders report MPEG and H.263 quantisers doubled (the quantiser scale).
    const double scale = std::clamp(std::round(sourceQuantiser / 2), 1.0, 31.0);
    encoder->global_quality = static_cast<int>(scale * FF_QP2LAMBDA);
    if (source.profile >= 0) encoder->profile = source.profile;
    if (source.bit_rate > 0) encoder->bit_rate = source.bit_rate;
  }
  const int opened = avcodec_open2(encoder.get(), codec, &options.value);
  if (opened < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(opened, text, sizeof text);
    *reason = std::string("the matching encoder does not open (") + text + ")";
    return nullptr;
  }
  return encoder;
}

}  // namespace quandle::exact
