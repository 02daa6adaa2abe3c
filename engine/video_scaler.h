// Brings decoded pictures to the size and pixel format the video encoder was opened with.
// One per re-encoding input, on the conversion thread. Pictures that already match pass through
// untouched; the others are scaled (fast bilinear) into one reused frame. A source whose frame
// size or format changes midway gets a new conversion for the new shape.
#pragma once

#include "engine/ffmpeg_ptr.h"

namespace quandle::video {

class VideoScaler {
 public:
  // The encoder's picture: width, height (pixels) and pixel format.
  VideoScaler(int width, int height, AVPixelFormat format);

  // The picture to encode for `decoded`: `decoded` itself when it matches, otherwise the scaled
  // copy (owned by the scaler, valid until the next call), carrying the decoded frame's
  // properties (pts among them). Null on failure, with the AVERROR code in *error.
  AVFrame* Convert(AVFrame* decoded, int* error);

  // True once a picture has needed converting.
  bool converting() const { return sws_.get() != nullptr; }

 private:
  int width_;
  int height_;
  AVPixelFormat format_;
  ff::SwsPtr sws_;  // built at the first picture that needs converting, rebuilt when the shape changes
  ff::FramePtr scaled_;
};

}  // namespace quandle::video
