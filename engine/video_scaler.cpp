/*
 * Converts decoded pictures to the encoder's size and pixel format while keeping their display
 * shape. FitPicture finds the rectangle the picture fills inside the output frame; the rest of the
 * frame is painted black. VideoScaler keeps one output frame, a scaling context and the last
 * fitted rectangle, and Prepare refits only when the source's size or sample aspect ratio changes.
 * Convert returns either the decoded picture itself, when it already matches, or the scaler's own
 * frame, which the next call overwrites.
 */
#include "engine/video_scaler.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace quandle::video {

namespace {

// An unknown or invalid sample aspect ratio counts as square pixels.
double AspectOf(AVRational aspect) { return aspect.num > 0 && aspect.den > 0 ? av_q2d(aspect) : 1.0; }

// Rounds down to a multiple of step, so offsets and sizes fall on whole chroma samples.
int AlignDown(int value, int step) { return value / step * step; }

}  // namespace

FittedRect FitPicture(int width, int height, AVRational pictureAspect, int frameWidth, int frameHeight,
                      AVRational frameAspect, int alignX, int alignY) {
  FittedRect rect{0, 0, frameWidth, frameHeight};
  if (width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0) return rect;
  // Display shapes: width / height of what is seen.
  const double picture = width * AspectOf(pictureAspect) / height;
  const double frame = frameWidth * AspectOf(frameAspect) / frameHeight;
  // Shapes within half a pixel of each other fill the frame: no black line of one pixel.
  if (std::fabs(picture - frame) * std::max(frameWidth, frameHeight) < frame) return rect;
  // A wider picture keeps the frame's width with bars above and below; a narrower one keeps the
  // height with bars at the sides. E.g. 1920x1080 square pixels in a 640x480 square frame with
  // 2-pixel alignment: height lround(480 * 1.333 / 1.778) = 360, y = 60, giving {0, 60, 640, 360}.
  if (picture > frame) {
    rect.height = std::max(alignY, AlignDown(static_cast<int>(std::lround(frameHeight * frame / picture)), alignY));
    rect.y = AlignDown((frameHeight - rect.height) / 2, alignY);
  } else {
    rect.width = std::max(alignX, AlignDown(static_cast<int>(std::lround(frameWidth * picture / frame)), alignX));
    rect.x = AlignDown((frameWidth - rect.width) / 2, alignX);
  }
  return rect;
}

VideoScaler::VideoScaler(int width, int height, AVPixelFormat format, AVRational aspect)
    : width_(width), height_(height), format_(format), aspect_(aspect) {}

int VideoScaler::Prepare(const AVFrame* decoded) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format_);
  if (!descriptor) return AVERROR(EINVAL);
  // The output frame is allocated once at the target size and format and reused for every picture.
  if (!scaled_) {
    scaled_.reset(av_frame_alloc());
    if (!scaled_) return AVERROR(ENOMEM);
    scaled_->width = width_;
    scaled_->height = height_;
    scaled_->format = format_;
    const int made = av_frame_get_buffer(scaled_.get(), 0);
    if (made < 0) {
      scaled_.reset();
      return made;
    }
  }
  // The encoder may still hold the previous picture; writing gets a fresh buffer then.
  const int writable = av_frame_make_writable(scaled_.get());
  if (writable < 0) return writable;
  // The fit depends only on the source's size and aspect, so it is recomputed only when either
  // changes or no fit with a width has been stored.
  const bool sameShape = decoded->width == sourceWidth_ && decoded->height == sourceHeight_ &&
                         av_cmp_q(decoded->sample_aspect_ratio, sourceAspect_) == 0;
  if (sameShape && fitted_.width > 0) return 0;
  sourceWidth_ = decoded->width;
  sourceHeight_ = decoded->height;
  sourceAspect_ = decoded->sample_aspect_ratio;
  // Alignment follows the chroma subsampling, e.g. 2 by 2 for 4:2:0, so chroma plane offsets are
  // whole samples.
  fitted_ = FitPicture(decoded->width, decoded->height, decoded->sample_aspect_ratio, width_, height_, aspect_,
                       1 << descriptor->log2_chroma_w, 1 << descriptor->log2_chroma_h);
  return 0;
}

AVFrame* VideoScaler::Convert(AVFrame* decoded, int* error) {
  *error = 0;
  const auto sourceFormat = static_cast<AVPixelFormat>(decoded->format);
  // Unaligned fit, used only to tell whether the picture fills the whole frame.
  const FittedRect whole = FitPicture(decoded->width, decoded->height, decoded->sample_aspect_ratio, width_,
                                      height_, aspect_);
  const bool fills = whole.width == width_ && whole.height == height_;
  // No conversion needed: the caller gets the decoded frame itself.
  if (fills && decoded->width == width_ && decoded->height == height_ && sourceFormat == format_) {
    return decoded;
  }
  if ((*error = Prepare(decoded)) < 0) return nullptr;
  // The cached context is kept when the shape is the same and replaced when it changes.
  SwsContext* sws = sws_getCachedContext(sws_.release(), decoded->width, decoded->height, sourceFormat,
                                         fitted_.width, fitted_.height, format_, SWS_FAST_BILINEAR, nullptr,
                                         nullptr, nullptr);
  sws_.reset(sws);
  if (!sws) {
    *error = AVERROR(EINVAL);
    return nullptr;
  }
  if ((*error = av_frame_copy_props(scaled_.get(), decoded)) < 0) return nullptr;
  // Copying properties brings the source's sample aspect ratio; the output carries the frame's
  // own.
  scaled_->sample_aspect_ratio = aspect_;
  // Black around the picture (a fresh buffer may hold anything), then the picture in its place.
  uint8_t* planes[4] = {};
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format_);
  // Only needed when bars remain; a picture that fills the frame overwrites every pixel.
  if (fitted_.width != width_ || fitted_.height != height_) {
    const ptrdiff_t linesizes[4] = {scaled_->linesize[0], scaled_->linesize[1], scaled_->linesize[2],
                                    scaled_->linesize[3]};
    if ((*error = av_image_fill_black(scaled_->data, linesizes, format_, decoded->color_range, width_, height_)) < 0) {
      return nullptr;
    }
  }
  // Each plane's write pointer starts at the fitted rectangle's corner: chroma planes shift the
  // offsets by the subsampling, and the byte step per pixel is the largest component step on that
  // plane.
  for (int plane = 0; plane < 4 && scaled_->data[plane]; ++plane) {
    const bool chroma = plane == 1 || plane == 2;
    const int x = chroma ? fitted_.x >> descriptor->log2_chroma_w : fitted_.x;
    const int y = chroma ? fitted_.y >> descriptor->log2_chroma_h : fitted_.y;
    int step = 0;
    for (int c = 0; c < descriptor->nb_components; ++c) {
      if (descriptor->comp[c].plane == plane) step = std::max(step, descriptor->comp[c].step);
    }
    planes[plane] = scaled_->data[plane] + y * scaled_->linesize[plane] + x * step;
  }
  // The frame's full line sizes are passed, so each scaled row of fitted width lands inside the
  // wider output row.
  const int rows = sws_scale(sws, decoded->data, decoded->linesize, 0, decoded->height, planes, scaled_->linesize);
  if (rows <= 0) {
    *error = AVERROR(EINVAL);
    return nullptr;
  }
  return scaled_.get();
}

}  // namespace quandle::video
