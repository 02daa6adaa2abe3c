// Sample-exact edges for copied PCM: a packet of plain interleaved samples can be cut at any
// sample by moving its data pointer and size inside its own buffer. Pure functions on one packet;
// conversion thread.
#pragma once

#include "engine/ffmpeg_ptr.h"

namespace quandle::engine {

// Bytes of one sample of every channel when the codec's packets are plain interleaved samples
// (PCM of 8 to 64 bits, A-law, mu-law); 0 for any other codec.
int PcmFrameBytes(const AVCodecParameters* parameters);

// Keeps the part of `packet` that lies in [from, to): `packet` holds samples of `frameBytes` bytes
// at `sampleRate` Hz, its pts and `from`, `to` are in `timeBase`. Sets pts, dts and duration of
// what is left. False when nothing is left (the packet is then unchanged) or it has no pts.
bool TrimPcmPacket(AVPacket* packet, AVRational timeBase, int sampleRate, int frameBytes, int64_t from,
                   int64_t to);

}  // namespace quandle::engine
