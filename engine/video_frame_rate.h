// Frame rates and time bases of the re-encoded video: the fixed table of chosen rates, the
// normalisation of rates whose fractions some encoders refuse, and the choice of the encoder's
// time base for one input. Pure functions; any thread.
//
// One unit of the encoder time base is one output frame: the engine numbers the pictures it
// sends 0, 1, 2, ... in that time base, so 1 / time base is the output frame rate.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

#include <optional>

namespace quandle::video {

// The time base the frame-rate table gives for a rate in frames per second (8, 10, 12, 14.985, 15,
// 18, 20, 23.975, 24, 25, 29.97, 30, 50, 60); nothing for any other rate.
std::optional<AVRational> TableTimeBase(double framesPerSecond);

// A rate whose numerator exceeds 65535 becomes its two-decimal value over 100
// (30000/1001 -> 2997/100); other rates are returned unchanged.
AVRational NormaliseRate(AVRational rate);
// A time base whose denominator exceeds 65535 becomes 100 over the truncated hundredfold rate
// (1001/30000 stays; 1001/120000 -> 100/11988); others are returned unchanged.
AVRational NormaliseTimeBase(AVRational timeBase);

struct FrameRateInputs {
  AVRational decoderFrameRate{0, 1};     // the decoder's frame rate (av_guess_frame_rate)
  AVRational streamAverageRate{0, 1};    // the input stream's avg_frame_rate ({0,0} or {0,1} unknown)
  double chosenFrameRate = 0;            // frames per second asked for; 0 keeps the source's
  bool join = false;                     // joins always keep each input's own rate
  bool firstInput = true;
};

struct FrameRateChoice {
  AVRational timeBase{0, 1};   // the encoder's time base (and the output stream's at the first input)
  double storedFrameRate = 0;  // what the job's outFrameRate holds afterwards
};

// The encoder time base for one input:
//  - rate kept (0): the inverse of the stream's average rate (normalised), or of the decoder's
//    rate when the stream gives none; the whole-number rate is stored;
//  - the stored or chosen rate then goes through the table; a chosen rate outside the table
//    gets the exact inverse of that rate;
//  - a join takes the source's time base whatever was chosen;
//  - at the first input, a source whose decoder rate is above 100 fps takes the inverse of its
//    average rate.
FrameRateChoice ChooseFrameRate(const FrameRateInputs& in);

}  // namespace quandle::video
