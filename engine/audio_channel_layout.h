// The channel layout a re-encoding job's audio encoder is opened with: the count the user forced,
// else the source's own layout (5.1 stays 5.1) when the encoder can carry it, else a stereo
// downmix. Conversion thread (pure functions).
#pragma once

extern "C" {
#include <libavcodec/codec.h>
#include <libavutil/channel_layout.h>
}

namespace quandle::engine {

// Channels of the downmix for a source layout the encoder cannot carry.
inline constexpr int kDownmixChannels = 2;

// Writes into `out` (uninitialised or empty) the layout for `codec`:
//   forcedChannels > 0   that many channels in their default layout;
//   otherwise            `source` when the codec lists it among its layouts or lists none (a
//                        source without channel order gets the default layout of its count;
//                        one without channels counts as stereo), else stereo (or, for a
//                        codec without stereo, the first layout it lists).
// The caller still opens the encoder and falls back to stereo when it refuses the layout.
void ChooseEncoderLayout(const AVCodec* codec, const AVChannelLayout& source, int forcedChannels,
                         AVChannelLayout* out);

// True when samples of layout `a` can go to an encoder of layout `b` unchanged: the same count
// and, when both name their channels, the same channels in the same order.
bool SameLayout(const AVChannelLayout& a, const AVChannelLayout& b);

}  // namespace quandle::engine
