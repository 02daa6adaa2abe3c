// The decoders and encoders of an exact cut: pictures decoded with the quantisers their encoder
// used, and an encoder whose pictures a decoder takes for the source's own (same codec, profile,
// level, pixel format, frame size, pixel shape and colour description) at the source's quality.
// Conversion thread; the caller owns what is returned.
#pragma once

#include <cmath>
#include <string>

#include "engine/ffmpeg_ptr.h"

namespace quandle::exact {

// Why the pictures of `stream` cannot be cut exactly ("" when they can): the codec, its profile,
// interlacing, a missing encoder.
std::string UnsupportedPictures(const AVStream& stream);

// A decoder for `stream` that exports each picture's quantisers (PictureQuantiser); null when it
// does not open (`error` says why).
ff::CodecContextPtr OpenPictureDecoder(const AVStream& stream, int* error);

// The mean quantiser a decoded picture was coded with, in the codec's own scale (H.264 QP; MPEG
// and H.263 quantiser scale); NaN when the decoder exported none.
double PictureQuantiser(const AVFrame* frame);

struct MatchingEncoderSettings {
  // PictureQuantiser's scale (HEVC: the quantiser of the source's IDR pictures; VP9: the quantiser
  // index); the encoder codes
  // at this quality. NaN: unknown, the encoder's usual quality.
  double quantiser = NAN;
  int parameterSetId = 0;     // H.264: the SPS and PPS id of the new pictures
  bool globalHeader = false;  // H.264: parameter sets out of band (extradata), not in the pictures
};

// Opens an encoder for pictures of `stream` (its codec parameters as read; time base: the
// stream's for H.264, HEVC and VP9, one frame for the others) that starts with a key picture
// (HEVC: an IDR picture with its VPS, SPS and PPS in band) and codes no picture out of order (VP9:
// no hidden frames either). Null with a
// sentence in `reason` when it does not open.
ff::CodecContextPtr OpenMatchingEncoder(const AVStream& stream, const MatchingEncoderSettings& settings,
                                        std::string* reason);

}  // namespace quandle::exact
