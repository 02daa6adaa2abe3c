#include "engine/video_scaler.h"

namespace quandle::video {

VideoScaler::VideoScaler(int width, int height, AVPixelFormat format)
    : width_(width), height_(height), format_(format) {}

AVFrame* VideoScaler::Convert(AVFrame* decoded, int* error) {
  *error = 0;
  const auto sourceFormat = static_cast<AVPixelFormat>(decoded->format);
  if (decoded->width == width_ && decoded->height == height_ && sourceFormat == format_) {
    return decoded;
  }
  // The cached context is kept when the shape is the same and replaced when it changes.
  SwsContext* sws = sws_getCachedContext(sws_.release(), decoded->width, decoded->height,
                                         sourceFormat, width_, height_, format_,
                                         SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
  sws_.reset(sws);
  if (!sws) {
    *error = AVERROR(EINVAL);
    return nullptr;
  }
  if (!scaled_) {
    scaled_.reset(av_frame_alloc());
    if (!scaled_) {
      *error = AVERROR(ENOMEM);
      return nullptr;
    }
    scaled_->width = width_;
    scaled_->height = height_;
    scaled_->format = format_;
    if ((*error = av_frame_get_buffer(scaled_.get(), 0)) < 0) {
      scaled_.reset();
      return nullptr;
    }
  }
  // The encoder may still hold the previous picture; writing gets a fresh buffer then.
  if ((*error = av_frame_make_writable(scaled_.get())) < 0) return nullptr;
  if ((*error = av_frame_copy_props(scaled_.get(), decoded)) < 0) return nullptr;
  int rows = sws_scale(sws, decoded->data, decoded->linesize, 0, decoded->height, scaled_->data,
                       scaled_->linesize);
  if (rows <= 0) {
    *error = AVERROR(EINVAL);
    return nullptr;
  }
  return scaled_.get();
}

}  // namespace quandle::video
