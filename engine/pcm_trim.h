// Exact edges for copied sound whose packets are rows of independent blocks: plain PCM (a block
// is one sample of every channel) and block ADPCM in WAV files (a block of block_align bytes holds
// a fixed number of samples and decodes on its own). Such a packet can be cut at any block by
// moving its data pointer and size inside its own buffer: PCM at the exact sample, ADPCM within
// one block (about 50 ms) instead of one packet (often 200 ms and more). Pure functions on one
// packet; conversion thread.
#pragma once

#include "engine/ffmpeg_ptr.h"

namespace quandle::engine {

struct SampleBlocks {
  int bytes = 0;    // bytes of one block; 0: the codec's packets are not cut
  int samples = 0;  // samples (per channel) one block holds
};

// The blocks of the codec's packets, or {0, 0} for a codec whose packets stay whole.
SampleBlocks CopiedSampleBlocks(const AVCodecParameters* parameters);

// Keeps the blocks of `packet` that hold samples of [from, to): `packet` holds `blocks` at
// `sampleRate` Hz, its pts and `from`, `to` are in `timeBase`. Sets pts, dts and duration of
// what is left. False when nothing is left (the packet is then unchanged) or it has no pts.
bool TrimBlockPacket(AVPacket* packet, AVRational timeBase, int sampleRate, SampleBlocks blocks, int64_t from,
                     int64_t to);

}  // namespace quandle::engine
