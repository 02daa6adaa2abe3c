// The frame header of a FLAC frame carries the frame's position in its stream (the frame number
// with a fixed block size, the first sample's number with a variable one), guarded by the header's
// CRC-8 and the frame's CRC-16. A copy that starts mid-stream renumbers its frames from 0 so
// players see the file start at 0. Pure functions on one packet; conversion thread.
#pragma once

#include <cstdint>

#include "engine/ffmpeg_ptr.h"

namespace quandle::engine {

// Rewrites the position in the header of the one FLAC frame `packet` holds: `frameNumber` when
// the stream has a fixed block size, `sampleNumber` when it has a variable one; then both CRCs.
// The packet gets a buffer of its own (the header may change length). False when the packet is
// not one frame whose header and CRCs check out: it is then left as it was.
bool RenumberFlacFrame(AVPacket* packet, uint64_t frameNumber, uint64_t sampleNumber);

}  // namespace quandle::engine
