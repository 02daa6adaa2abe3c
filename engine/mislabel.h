// Files named ".mp3" whose content is something else (the probe's aacInMp3, mp2InMp3, pcmInMp3
// and flacInMp3). Instead of renaming the user's file for the length of a job, a caller names the
// demuxer that reads it and, for a direct cut, the muxer that writes the output under its ".mp3"
// name. Pure functions; any thread.
#pragma once

#include <string>

#include "engine/media_probe.h"

namespace quandle {

struct FormatOverride {
  std::string demuxer;  // for JobInput::demuxer; "" = detect
  std::string muxer;    // for JobRequest::muxer of a direct cut; "" = from the extension
};

// The formats for the probe flags of `probe`; both empty when no flag is set.
FormatOverride MislabelledMp3Formats(const MediaProbeResult& probe);

}  // namespace quandle
