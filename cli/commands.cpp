#include "cli/commands.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/time_text.h"
#include "app/unique_name.h"
#include "cli/job_runner.h"
#include "engine/media_probe.h"
#include "engine/mislabel.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/error.h>
}

namespace quandle::cli {

namespace {

namespace fs = std::filesystem;

int Failure(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "quandle-trim: %s: %s\n", file.c_str(), reason.c_str());
  return kExitFailure;
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// ---- Probing ----

struct Probed {
  bool accepted = false;
  Program program = Program::Sound;
  std::string reason;  // why no program takes the file
};

// Probes `path` as the Sound program and, for a file with video, as the Clip program; `job`
// keeps the findings of the program that accepts it.
Probed ProbeFile(ConversionJob& job, const std::string& path) {
  Probed probed;
  job.probePath = path;
  for (Program program : {Program::Sound, Program::Clip}) {
    job.program = program;
    const int32_t result = MediaProbe(job);
    if (result == kProbeAccepted && job.sourceDurationUs > 0) {
      probed.accepted = true;
      probed.program = program;
      return probed;
    }
    if (result == kProbeAccepted) {
      probed.reason = "not playable media (it has no length)";
      return probed;
    }
    if (result == kProbeNoStreamInfo) {
      probed.reason = "cannot read its streams: " + ErrorText(job.lastError);
      return probed;
    }
    if (result != kProbeRefused) {
      probed.reason = "cannot prepare a decoder: " + ErrorText(result);
      return probed;
    }
    if (job.lastError < 0) {
      probed.reason = "cannot open it as media: " + ErrorText(job.lastError);
      return probed;
    }
    // Refused by the Sound program for its video: try the Clip program.
    probed.reason = "not media either program takes";
  }
  job.program = Program::Sound;
  return probed;
}

// ---- Names ----

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file name before its last '.', and from it on ("" when it has none).
void SplitName(const std::string& path, std::string& base, std::string& extension) {
  const std::string name = FileName(path);
  const size_t dot = name.find_last_of('.');
  base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
}

std::string OutputIn(const std::string& folder, const std::string& name) {
  return UniqueOutputPath((fs::path(folder) / name).string());
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// ---- Running ----

void SetMp3Settings(ConversionJob& job, const TrimOptions& options) {
  job.audioCodecId = AV_CODEC_ID_MP3;
  job.audioBitRate = options.audioBitRate;
  job.sampleRate = options.sampleRate;
  job.channels = options.channels;
}

void FillCut(ConversionJob& job, const std::string& input, const std::string& demuxer, double start, double end,
             const std::string& output, const std::string& muxer, bool reencode) {
  job.inputCount = 1;
  job.fileCount = 1;
  job.inputPaths = {input};
  job.inputFormats = {demuxer};
  job.startSeconds = {start};
  job.endSeconds = {end};
  job.durationSeconds = {end - start};
  job.totalSeconds = 0;
  job.outputPaths = {output};
  job.outputFormat = muxer;
  job.joinMode = false;
  job.reencode = reencode;
}

// Runs the filled job; reports a failure or a cancel. Returns -1 when it succeeded.
int RunAndReport(ConversionJob& job, const char* label, bool quietFailure) {
  const JobOutcome outcome = RunJob(job, label);
  if (outcome == JobOutcome::Done) return -1;
  const std::string& output = job.outputPaths[0];
  if (outcome == JobOutcome::Cancelled) {
    std::error_code ec;
    if (fs::exists(output, ec)) {
      std::fprintf(stderr, "quandle-trim: cancelled; the partial output is %s\n", output.c_str());
    } else {
      std::fprintf(stderr, "quandle-trim: cancelled\n");
    }
    return kExitCancelled;
  }
  if (quietFailure) return kExitFailure;
  const FailureStep step = job.failureStep.load();
  if (step == FailureStep::None) return Failure(output, "cannot start the conversion");
  std::string reason = FailureStepText(step);
  const int code = job.failureCode.load();
  if (code < 0) reason += ": " + ErrorText(code);
  const int index = job.currentIndex.load();
  const std::string& file = FailureConcernsOutput(step) || index < 0 || index >= job.inputCount
                                ? output
                                : job.inputPaths[static_cast<size_t>(index)];
  return Failure(file, reason);
}

int Succeeded(const ConversionJob& job) {
  std::printf("%s\n", job.outputPaths[0].c_str());
  return 0;
}

}  // namespace

int RunProbe(const TrimOptions& options) {
  const std::string& file = options.files[0];
  ConversionJob job;
  const Probed probed = ProbeFile(job, file);
  if (!probed.accepted && job.lastError < 0) return Failure(file, probed.reason);

  const char* acceptedBy = !probed.accepted ? "none" : probed.program == Program::Sound ? "sound" : "clip";
  std::printf("file=%s\n", file.c_str());
  std::printf("accepted_by=%s\n", acceptedBy);
  if (!probed.accepted) std::printf("reason=%s\n", probed.reason.c_str());
  std::printf("duration_us=%" PRId64 "\n", job.sourceDurationUs);
  std::printf("duration=%s\n", FormatTimeMs(job.sourceDurationUs / 1000).c_str());
  std::printf("start_us=%" PRId64 "\n", job.sourceStartUs);
  std::printf("length_us=%" PRId64 "\n", job.sourceLengthUs);
  std::printf("channels=%d\n", job.channels);
  std::printf("sample_rate=%d\n", job.sampleRate);
  std::printf("audio_bit_rate=%d\n", job.audioBitRate);
  if (probed.program == Program::Clip) {
    std::printf("width=%d\n", job.sourceWidth);
    std::printf("height=%d\n", job.sourceHeight);
    std::printf("frame_rate=%d/%d\n", job.sourceFrameRateNum, job.sourceFrameRateDen);
    std::printf("video_bit_rate=%d\n", job.videoBitRate);
    std::printf("video_profile=%d\n", job.sourceVideoProfile);
    std::printf("pcm_in_mp4=%d\n", job.pcmInMp4 ? 1 : 0);
  } else {
    std::printf("aac_in_mp3=%d\n", job.aacInMp3 ? 1 : 0);
    std::printf("mp2_in_mp3=%d\n", job.mp2InMp3 ? 1 : 0);
    std::printf("pcm_in_mp3=%d\n", job.pcmInMp3 ? 1 : 0);
    std::printf("flac_in_mp3=%d\n", job.flacInMp3 ? 1 : 0);
  }
  return 0;
}

int RunCut(const TrimOptions& options) {
  const std::string& file = options.files[0];
  if (!IsFolder(options.outDir)) return Failure(options.outDir, "no such folder");
  ConversionJob job;
  const Probed probed = ProbeFile(job, file);
  if (!probed.accepted) return Failure(file, probed.reason);

  const double length = job.sourceDurationUs / 1e6;
  const double start = *options.startSeconds;
  const double end = std::min(*options.endSeconds, length);
  if (start >= length) {
    return Failure(file, "the start lies beyond the end (" + FormatTimeMs(job.sourceDurationUs / 1000) + ")");
  }
  std::string base, extension;
  SplitName(file, base, extension);

  if (probed.program == Program::Clip) {
    // Files with video: a direct cut (the video program's re-encoding is not part of this build).
    if (options.reencode) return Failure(file, "re-encoding video is not available yet");
    if (extension.empty()) return Failure(file, "no extension to name the output after");
    FillCut(job, file, "", start, end, OutputIn(options.outDir, base + extension), "", false);
    const int status = RunAndReport(job, "cut", false);
    return status >= 0 ? status : Succeeded(job);
  }

  // Audio: copy the range; when that fails, re-encode it to MP3.
  const FormatOverride formats = MislabelledMp3Formats(job);
  if (!options.reencode && !extension.empty()) {
    FillCut(job, file, formats.demuxer, start, end, OutputIn(options.outDir, base + extension), formats.muxer,
            false);
    const int status = RunAndReport(job, "cut", true);
    if (status < 0) return Succeeded(job);
    if (status == kExitCancelled) return status;
  }
  FillCut(job, file, formats.demuxer, start, end, OutputIn(options.outDir, base + ".mp3"), "", true);
  SetMp3Settings(job, options);
  const int status = RunAndReport(job, "cut", false);
  return status >= 0 ? status : Succeeded(job);
}

int RunJoin(const TrimOptions& options) {
  if (!IsFolder(options.outDir)) return Failure(options.outDir, "no such folder");
  if (options.files.size() > static_cast<size_t>(kMaxInputs)) {
    return Failure(options.files[kMaxInputs], "a join takes at most 9999 files");
  }
  ConversionJob job;
  job.program = Program::Sound;
  job.inputCount = job.fileCount = static_cast<int32_t>(options.files.size());
  job.inputPaths = options.files;
  job.inputFormats.clear();
  job.startSeconds.clear();
  job.endSeconds.clear();
  job.durationSeconds.clear();
  job.totalSeconds = 0;
  for (const std::string& file : options.files) {
    const Probed probed = ProbeFile(job, file);
    if (!probed.accepted) return Failure(file, probed.reason);
    if (probed.program != Program::Sound) return Failure(file, "has a video stream; only audio files are joined");
    // As the join list holds them: whole milliseconds from the probe.
    const double start = static_cast<double>(job.sourceStartUs / 1000) / 1000.0;
    const double end = static_cast<double>(job.sourceDurationUs / 1000) / 1000.0;
    job.inputFormats.push_back(MislabelledMp3Formats(job).demuxer);
    job.startSeconds.push_back(start);
    job.endSeconds.push_back(end);
    job.durationSeconds.push_back(end - start);
    job.totalSeconds = static_cast<int32_t>(end - start + job.totalSeconds);
  }
  job.program = Program::Sound;
  std::string base, extension;
  SplitName(options.files[0], base, extension);
  job.outputPaths = {OutputIn(options.outDir, base + ".mp3")};
  job.outputFormat.clear();
  job.joinMode = true;
  job.reencode = true;
  SetMp3Settings(job, options);
  const int status = RunAndReport(job, "join", false);
  return status >= 0 ? status : Succeeded(job);
}

}  // namespace quandle::cli
