/*
 * Picks the channel layout an audio encoder is opened with, and tells whether two layouts match
 * without conversion. ChooseEncoderLayout takes a forced count first, then the source's layout
 * when the codec lists it or lists none, then stereo, then the codec's first listed layout.
 */
#include "engine/audio_channel_layout.h"

namespace quandle::engine {

namespace {

// Walks the codec's list up to its terminating entry with no channels; `codec->ch_layouts` must be
// non-null.
bool CodecLists(const AVCodec* codec, const AVChannelLayout& layout) {
  for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels > 0; ++l) {
    if (av_channel_layout_compare(l, &layout) == 0) return true;
  }
  return false;
}

}  // namespace

void ChooseEncoderLayout(const AVCodec* codec, const AVChannelLayout& source, int forcedChannels,
                         AVChannelLayout* out) {
  if (forcedChannels > 0) {
    av_channel_layout_default(out, forcedChannels);
    return;
  }
  AVChannelLayout wanted{};
  if (source.nb_channels <= 0) {
    av_channel_layout_default(&wanted, kDownmixChannels);
  } else if (source.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&wanted, &source) < 0) {
    av_channel_layout_default(&wanted, source.nb_channels);
  }
  if (!codec->ch_layouts || CodecLists(codec, wanted)) {
    *out = wanted;  // takes over what `wanted` holds (a custom layout's map)
    return;
  }
  // `wanted` is freed here because `out` gets a fresh default layout instead.
  av_channel_layout_uninit(&wanted);
  av_channel_layout_default(out, kDownmixChannels);
  if (!CodecLists(codec, *out)) av_channel_layout_copy(out, &codec->ch_layouts[0]);  // e.g. mono only
}

bool SameLayout(const AVChannelLayout& a, const AVChannelLayout& b) {
  if (a.nb_channels != b.nb_channels) return false;
  // A layout without channel order matches any layout of its count, e.g. two unspecified channels
  // match stereo.
  if (a.order == AV_CHANNEL_ORDER_UNSPEC || b.order == AV_CHANNEL_ORDER_UNSPEC) return true;
  return av_channel_layout_compare(&a, &b) == 0;
}

}  // namespace quandle::engine
