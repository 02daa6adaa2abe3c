#include "engine/mislabel.h"

namespace quandle {

FormatOverride MislabelledMp3Formats(const ConversionJob& job) {
  if (job.aacInMp3) return {"aac", "adts"};
  if (job.mp2InMp3) return {"mp3", "mp2"};  // the MPEG audio demuxer reads every layer
  if (job.pcmInMp3) return {"wav", "wav"};
  if (job.flacInMp3) return {"flac", "flac"};
  return {};
}

}  // namespace quandle
