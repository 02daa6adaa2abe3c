// Fuzz target: the media probe of both programs on mutated files. The probe runs whenever a
// user opens or drops a file, so any input must give an answer without a crash, a leak or
// undefined behaviour. The same bytes are probed as "input.mp3" (the sound program's mislabel
// checks look at that name) and as "input.mp4" (the clip program's PCM-in-MP4 check).
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/conversion_job.h"
#include "engine/media_probe.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quandle::fuzz::QuietFfmpegLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quandle;
  for (const auto& [program, name] : {std::pair{Program::Sound, "input.mp3"}, std::pair{Program::Clip, "input.mp4"}}) {
    MediaProbe(fuzz::WriteInput(name, data, size), program);
  }
  return 0;
}
