// Brings decoded pictures to the size and pixel format the video encoder was opened with,
// keeping their shape: a picture of another shape than the encoder's frame is scaled to fit it
// (by its display shape, its pixel aspect ratio counted) and the rest of the frame is black, as
// a television letterboxes a film. One per re-encoding input, on the conversion thread. Pictures
// that already match pass through untouched; the others are scaled (fast bilinear) into one
// reused frame. A source whose frame size or format changes midway gets a new conversion.
#pragma once

#include "engine/ffmpeg_ptr.h"

namespace quandle::video {

// Where a picture lands in the encoder's frame: offset and size, pixels.
struct FittedRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest rectangle of `frameWidth` x `frameHeight` (pixels of aspect `frameAspect`) that
// shows a `width` x `height` picture of pixel aspect `pictureAspect` at its own display shape,
// centred; edges rounded to steps of `alignX`/`alignY` pixels (the chroma subsampling). An
// unknown aspect (0/1) counts as square.
FittedRect FitPicture(int width, int height, AVRational pictureAspect, int frameWidth, int frameHeight,
                      AVRational frameAspect, int alignX = 2, int alignY = 2);

class VideoScaler {
 public:
  // The encoder's picture: width, height (pixels), pixel format and pixel aspect ratio.
  VideoScaler(int width, int height, AVPixelFormat format, AVRational aspect = {1, 1});

  // The picture to encode for `decoded`: `decoded` itself when it matches, otherwise the scaled
  // copy (owned by the scaler, valid until the next call), carrying the decoded frame's
  // properties (pts among them). Null on failure, with the AVERROR code in *error.
  AVFrame* Convert(AVFrame* decoded, int* error);

  // True once a picture has needed converting.
  bool converting() const { return sws_.get() != nullptr; }

 private:
  // Makes scaled_ (black) and fitted_ for pictures of `decoded`'s shape.
  int Prepare(const AVFrame* decoded);

  int width_;
  int height_;
  AVPixelFormat format_;
  AVRational aspect_;
  ff::SwsPtr sws_;  // built at the first picture that needs converting, rebuilt when the shape changes
  ff::FramePtr scaled_;
  FittedRect fitted_;
  // The source shape scaled_ was blackened and fitted_ computed for.
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  AVRational sourceAspect_{0, 1};
};

}  // namespace quandle::video
