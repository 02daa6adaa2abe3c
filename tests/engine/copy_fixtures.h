// Media for the direct (copy) path whose fault lies in how packets are stored, which the ffmpeg
// command line does not write: these are written packet by packet through libavformat.
#pragma once

#include <string>

namespace quandle::test {

// H264AacBFrames (4 s) rewritten as MP4 with the first 0.9 s of sound stored before the first
// picture, as some phones store it: the demuxer reads those sound packets first.
std::string AudioAheadMp4();

}  // namespace quandle::test
