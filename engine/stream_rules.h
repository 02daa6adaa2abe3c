// Which streams of a file the engine, the probe and the snapshot treat as media, and how the
// video's rotation is read. Pure functions over an open input; any thread.
#pragma once

#include "app/program.h"
#include "engine/ffmpeg_ptr.h"

namespace quandle {

// Cover pictures and navigation data: PNG and DVD-navigation streams, streams the container
// marks as an attached picture, and Motion JPEG when `program` takes it for a cover (always in
// the Sound program; in the Clip program only when the file has more than two streams).
bool IsCoverOrNavigation(const AVFormatContext* input, const AVStream* stream, Program program);

// Rotation of a video stream in degrees clockwise: its "rotate" tag when present, otherwise its
// display matrix; 0 when it has neither.
int StreamRotation(const AVStream* stream);

}  // namespace quandle
