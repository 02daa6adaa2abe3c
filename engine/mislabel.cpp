#include "engine/mislabel.h"

namespace quandle {

FormatOverride MislabelledMp3Formats(const MediaProbeResult& probe) {
  if (probe.aacInMp3) return {"aac", "adts"};
  if (probe.mp2InMp3) return {"mp3", "mp2"};  // the MPEG audio demuxer reads every layer
  if (probe.pcmInMp3) return {"wav", "wav"};
  if (probe.flacInMp3) return {"flac", "flac"};
  return {};
}

}  // namespace quandle
