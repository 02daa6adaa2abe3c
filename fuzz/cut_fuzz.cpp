// Fuzz target: a cut of a mutated file, as the windows and quandle-trim make it. The bytes are
// probed first (as "input.mp3" by the sound program, then as "input.mp4" by the clip program);
// a file neither program takes, or one without a length, is refused there as the callers refuse
// it. An accepted file is cut from a quarter of its length for up to kCutSeconds on the calling
// thread, into a fresh output. Built twice: QUANDLE_FUZZ_REENCODE=0 copies packets (the direct
// cut, output under the input's own extension and mislabel muxer), =1 decodes and re-encodes
// (MP3 for sound, H.264 + AAC in MP4 for video).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/conversion.h"
#include "engine/conversion_job.h"
#include "engine/job_request.h"
#include "engine/media_probe.h"
#include "engine/mislabel.h"
#include "fuzz/scratch_file.h"

#ifndef QUANDLE_FUZZ_REENCODE
#error "build with QUANDLE_FUZZ_REENCODE=0 (copy) or 1 (re-encode)"
#endif

namespace {

using namespace quandle;

// Longest range cut, seconds: enough for several packets of every stream, short enough that one
// run stays well under the fuzzer's time limit.
constexpr double kCutSeconds = 1.0;
// Largest picture the re-encoding target encodes, pixels. Bigger frames (a mutated header easily
// claims 16384 x 16384) only make a run slow; the copy target takes any size.
constexpr int64_t kMaxReencodePixels = 1280 * 720;
// Output settings of the re-encoding cut, those the programs offer by default.
constexpr int32_t kAudioBitRate = 128000;  // bits per second
constexpr int32_t kSampleRate = 44100;     // Hz
constexpr int32_t kChannels = 2;
constexpr int32_t kVideoBitRate = 500000;  // bits per second

// Probes `input` as `program`; true when the program takes it with a length.
bool Accepts(const std::string& input, Program program, MediaProbeResult& probe) {
  probe = MediaProbe(input, program);
  return probe.Accepted();
}

JobRequest CutRequest(const std::string& input, const MediaProbeResult& probe, bool video) {
  const double length = probe.sourceDurationUs / 1e6;
  const double start = length / 4;
  const double end = std::min(length, start + kCutSeconds);
  const bool reencode = QUANDLE_FUZZ_REENCODE;
  const FormatOverride formats = video ? FormatOverride{} : MislabelledMp3Formats(probe);
  JobRequest request;
  request.program = video ? Program::Clip : Program::Sound;
  request.inputs = {JobInput{input, formats.demuxer, start, end}};
  EncodeSettings settings;
  settings.audioBitRate = kAudioBitRate;
  settings.sampleRate = kSampleRate;
  settings.channels = kChannels;
  if (video) {
    request.outputPath = fuzz::FreshOutput("output.mp4");
    request.muxer = !reencode && probe.pcmInMp4 ? "mov" : "";
    settings.videoCodec = "H.264";
    settings.audioCodec = "AAC";
    settings.videoBitRate = kVideoBitRate;
  } else {
    request.outputPath = fuzz::FreshOutput("output.mp3");
    request.muxer = reencode ? "" : formats.muxer;
    settings.audioCodec = "MP3";
  }
  if (reencode) request.reencode = settings;
  return request;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietFfmpegLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ConversionJob job;  // one record for the life of the process, as the windows keep it
  std::string input = fuzz::WriteInput("input.mp3", data, size);
  MediaProbeResult probe;
  bool video = false;
  if (!Accepts(input, Program::Sound, probe)) {
    input = fuzz::WriteInput("input.mp4", data, size);
    if (!Accepts(input, Program::Clip, probe)) return 0;
    video = true;
    if (QUANDLE_FUZZ_REENCODE &&
        static_cast<int64_t>(probe.sourceWidth) * probe.sourceHeight > kMaxReencodePixels) {
      return 0;
    }
  }
  if (!FillJob(CutRequest(input, probe, video), job).empty()) return 0;
  runConversion(job);
  return 0;
}
