// Opening the video encoder of one re-encoding input: size, pixel format, bit rate and time base
// from the decoder and the job's chosen settings, and a plain reason when the encoder cannot
// take them. Runs on the conversion thread; the caller owns the returned context.
#pragma once

#include "engine/ffmpeg_ptr.h"
#include "engine/video_frame_rate.h"

#include <cstdint>
#include <string>

namespace quandle::video {

struct VideoEncoderSettings {
  AVCodecID codec = AV_CODEC_ID_NONE;
  int width = 0;             // pixels; 0 (with height 0) keeps the decoder's size
  int height = 0;
  int64_t bitRate = 0;       // bits per second; 0 takes the decoder's (the encoder's default if none)
  double frameRate = 0;      // frames per second asked for; 0 keeps the source's
  bool join = false;
  bool firstInput = true;
  bool globalHeader = false; // the output format wants codec headers out of band
};

struct OpenedVideoEncoder {
  ff::CodecContextPtr context;     // open encoder, or null when set-up failed
  int width = 0;               // the size encoded (written back into the job's outWidth/outHeight)
  int height = 0;
  double storedFrameRate = 0;  // written back into the job's outFrameRate
  int error = 0;               // AVERROR code when set-up failed
  bool noEncoder = false;      // no encoder exists for the codec (the job goes on to other streams)
  std::string reason;          // when set-up failed: a sentence a user can act on
};

// What an encoder refuses among a frame size and time base, as a sentence ("The H.263 encoder
// takes only the frame sizes ..."); empty when the encoder can take them.
std::string VideoEncoderLimitProblem(AVCodecID codec, int width, int height, AVRational timeBase);

// Looks up the encoder for `settings.codec`, fills it from the open decoder of `input` and the
// settings (encoder's first pixel format, decoder's sample aspect ratio, no B-frames for H.264,
// 4 threads, preset "veryfast") and opens it.
OpenedVideoEncoder OpenVideoEncoder(const AVCodecContext& decoder, const AVStream& input,
                                    const VideoEncoderSettings& settings);

}  // namespace quandle::video
