// The rotation a video stream asks the player to apply, written to an output stream (reading it
// is StreamRotation of stream_rules.h). Rotations are clockwise degrees, as a "rotate" tag of 90
// means a picture to be turned 90 degrees clockwise. Any thread.
#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace quandle::video {

// The rotation as a quarter turn: 0, 90, 180 or 270 (nearest; 45 rounds to 90).
int QuarterTurns(int rotation);

// Marks an output stream with a rotation: the display matrix, which players and the MP4 muxer
// read, and the "rotate" tag. Nothing for 0. Returns 0 or an AVERROR code.
int WriteRotation(AVStream& output, int rotation);

}  // namespace quandle::video
