#include "cli/commands.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/time_text.h"
#include "app/unique_name.h"
#include "cli/audio_settings.h"
#include "cli/job_runner.h"
#include "cli/probe_report.h"
#include "engine/job_request.h"
#include "engine/local_file.h"
#include "engine/media_probe.h"
#include "engine/mislabel.h"
#include "engine/output_leftovers.h"
#include "engine/video_codec_names.h"
#include "engine/video_direct_join_rule.h"
#include "engine/video_snapshot.h"

extern "C" {
#include <libavutil/error.h>
}

namespace quandle::cli {

namespace {

namespace fs = std::filesystem;

int Failure(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "quandle-trim: %s: %s\n", file.c_str(), reason.c_str());
  return kExitFailure;
}

// After SIGINT or SIGTERM: one line on standard error, the signal's exit status.
int Cancelled(const std::string& detail = "") {
  std::fprintf(stderr, "quandle-trim: cancelled%s\n", detail.c_str());
  return InterruptExitStatus();
}

std::string ErrorText(int code) {
  if (const char* reason = NotRegularFileText(code)) return reason;
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// ---- Probing ----

struct Probed {
  bool accepted = false;
  Program program = Program::Sound;
  std::string reason;  // why no program takes the file
  MediaProbeResult facts;  // of the program that accepts it (else of the last probe)
};

// Probes `path` as the Clip program (a decodable video), then as the Sound program and, for a
// file with video, as the Clip program again.
Probed ProbeFile(const std::string& path) {
  Probed probed;
  MediaProbeResult& facts = probed.facts;
  // A video the Clip program decodes is a video, also when the Sound program would take its
  // Motion JPEG pictures for a cover (old cameras write Motion JPEG AVIs with one sound stream).
  facts = MediaProbe(path, Program::Clip, &InterruptFlag());
  if (facts.code == kProbeAccepted && facts.sourceWidth > 0 && facts.sourceDurationUs > 0) {
    probed.accepted = true;
    probed.program = Program::Clip;
    return probed;
  }
  for (Program program : {Program::Sound, Program::Clip}) {
    facts = MediaProbe(path, program, &InterruptFlag());
    const int32_t result = facts.code;
    if (result == kProbeAccepted && facts.sourceDurationUs > 0) {
      probed.accepted = true;
      probed.program = program;
      return probed;
    }
    if (result == kProbeAccepted) {
      probed.reason = "not playable media (it has no length)";
      return probed;
    }
    if (result == kProbeNoStreamInfo) {
      probed.reason = "cannot read its streams: " + ErrorText(facts.lastError);
      return probed;
    }
    if (result != kProbeRefused) {
      probed.reason = "cannot prepare a decoder: " + ErrorText(result);
      return probed;
    }
    if (facts.lastError < 0) {
      probed.reason = "cannot open it as media: " + ErrorText(facts.lastError);
      return probed;
    }
    // Refused by the Sound program for its video: try the Clip program.
    probed.reason = "not media either program takes";
  }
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

// Why `folder` cannot take outputs ("" when it can): missing, or something else than a folder.
std::string FolderRefusal(const std::string& folder) {
  std::error_code ec;
  if (IsFolder(folder)) return "";
  return fs::exists(fs::symlink_status(folder, ec)) ? "is not a folder" : "no such folder";
}

// ---- Running ----

// Channels of the audio program's re-encoded MP3 when --channels is not given, as its windows.
constexpr int kSoundChannels = 2;

EncodeSettings Mp3Settings(const TrimOptions& options) {
  EncodeSettings settings;
  settings.audioCodec = "MP3";
  settings.audioBitRate = options.audioBitRate;
  settings.sampleRate = options.sampleRate;
  settings.channels = options.channels > 0 ? options.channels : kSoundChannels;
  return settings;
}

JobRequest CutRequest(Program program, const std::string& input, const std::string& demuxer, double start,
                      double end, const std::string& output, const std::string& muxer) {
  JobRequest request;
  request.program = program;
  request.inputs = {JobInput{input, demuxer, start, end}};
  request.outputPath = output;
  request.muxer = muxer;
  return request;
}

// Why the job failed, as one line.
std::string FailureReason(const ConversionJob& job) {
  const FailureStep step = job.failureStep.load();
  if (step == FailureStep::None) return "cannot start the conversion";
  std::string reason = FailureStepText(step);
  if (!job.failureDetail.empty()) return reason + ": " + job.failureDetail;
  const int code = job.failureCode.load();
  if (code < 0 && step != FailureStep::NothingToCut && step != FailureStep::NothingToJoin) {
    reason += ": " + ErrorText(code);
  }
  return reason;
}

// Runs the job `request` describes; reports a failure or a cancel. Returns -1 when it succeeded.
int RunAndReport(ConversionJob& job, const JobRequest& request, const char* label, bool quietFailure) {
  if (const std::string refusal = FillJob(request, job); !refusal.empty()) {
    return Failure(request.inputs.empty() ? request.outputPath : request.inputs[0].path, refusal);
  }
  const JobOutcome outcome = RunJob(job, label);
  if (outcome == JobOutcome::Done) return -1;
  const std::string& output = job.outputPaths[0];
  if (outcome == JobOutcome::Cancelled) {
    if (job.partialOutputKept.load()) return Cancelled("; the partial output is " + output);
    return Cancelled("; nothing was written, no output file is left");
  }
  if (quietFailure) return kExitFailure;
  const FailureStep step = job.failureStep.load();
  const int index = job.currentIndex.load();
  const std::string& file = FailureConcernsOutput(step) || index < 0 || index >= job.inputCount
                                ? output
                                : job.inputPaths[static_cast<size_t>(index)];
  return Failure(file, FailureReason(job));
}

int Succeeded(const ConversionJob& job) {
  std::printf("%s\n", job.outputPaths[0].c_str());
  return 0;
}

// ---- Files with video ----

constexpr const char* kNoVideo =
    "has no video stream (--direct, --indirect and the video options are for files with video)";

constexpr const char* kDefaultVideoCodec = "H.264";
constexpr const char* kDefaultAudioCodec = "AAC";

std::string VideoCodecOf(const TrimOptions& options) {
  return options.videoCodec.empty() ? kDefaultVideoCodec : options.videoCodec;
}
std::string AudioCodecOf(const TrimOptions& options) {
  return options.audioCodec.empty() ? kDefaultAudioCodec : options.audioCodec;
}

EncodeSettings VideoSettings(const TrimOptions& options) {
  EncodeSettings settings;
  settings.videoCodec = VideoCodecOf(options);
  settings.audioCodec = AudioCodecOf(options);
  settings.videoBitRate = options.videoBitRate;
  settings.width = options.width;
  settings.height = options.height;
  settings.frameRate = options.frameRate;
  settings.audioBitRate = options.audioBitRate;
  settings.sampleRate = options.sampleRate;
  settings.channels = options.channels;  // 0: the source's, downmixed only for a codec that cannot carry them
  return settings;
}

std::string ReencodedExtension(const TrimOptions& options) {
  return video::VideoOutputExtension(VideoCodecOf(options), AudioCodecOf(options));
}

// A cut of a file with video: direct (packets copied) unless re-encoding was asked for, and
// re-encoded when the direct cut fails. PCM sound in an MP4 is copied into a MOV container under
// the .mp4 name (MP4 cannot carry it).
int CutVideo(ConversionJob& job, const TrimOptions& options, const std::string& file, const MediaProbeResult& facts,
             double start, double end) {
  std::string base, extension;
  SplitName(file, base, extension);
  if (options.videoMode == VideoMode::Exact) {
    // The source's container, as a direct cut keeps it; the engine says when it had to re-encode.
    JobRequest exact = CutRequest(Program::Clip, file, "", start, end,
                                  OutputIn(options.outDir, base + (extension.empty() ? ReencodedExtension(options) : extension)),
                                  facts.pcmInMp4 ? "mov" : "");
    exact.exact = true;
    const int status = RunAndReport(job, exact, "cut", false);
    if (!job.exactFallback.empty()) {
      std::fprintf(stderr, "quandle-trim: %s: the cut could not be made exact (%s); re-encoded instead\n", file.c_str(),
                   job.exactFallback.c_str());
    }
    return status >= 0 ? status : Succeeded(job);
  }
  const bool indirect = options.reencode || options.videoMode == VideoMode::Indirect;
  if (!indirect && !extension.empty()) {
    const JobRequest direct = CutRequest(Program::Clip, file, "", start, end, OutputIn(options.outDir, base + extension),
                                         facts.pcmInMp4 ? "mov" : "");
    const int status = RunAndReport(job, direct, "cut", true);
    if (status < 0) return Succeeded(job);
    if (Interrupted()) return status;
    // Re-encoding finds no more packets in an empty range than copying did.
    if (job.failureStep.load() == FailureStep::NothingToCut) return Failure(file, FailureReason(job));
    std::fprintf(stderr, "quandle-trim: %s: the direct cut failed (%s); re-encoding\n", file.c_str(),
                 FailureReason(job).c_str());
  }
  JobRequest reencoded =
      CutRequest(Program::Clip, file, "", start, end, OutputIn(options.outDir, base + ReencodedExtension(options)), "");
  reencoded.reencode = VideoSettings(options);
  const int status = RunAndReport(job, reencoded, "cut", false);
  return status >= 0 ? status : Succeeded(job);
}

// A join of files with video: direct when asked for (refused, with the reason, for files whose
// streams cannot follow each other in one stream) or by default when the files allow it;
// otherwise re-encoded, said on standard error when it was not asked for.
int JoinVideo(ConversionJob& job, JobRequest& request, const TrimOptions& options,
              const std::vector<video::JoinCandidate>& files, bool allPcmInMp4) {
  std::string base, extension;
  SplitName(options.files[0], base, extension);
  std::string refusal = video::DirectJoinRefusal(files);
  if (refusal.empty() && extension.empty()) refusal = "no extension to name the output after";
  bool direct = false;
  switch (options.videoMode) {
    case VideoMode::Direct:
      if (!refusal.empty()) return Failure(options.files[0], refusal);
      direct = true;
      break;
    case VideoMode::Indirect:
    case VideoMode::Exact:  // the options refuse --exact for a join; re-encoded were it let through
      break;
    case VideoMode::Default:
      direct = refusal.empty();
      if (!direct) std::fprintf(stderr, "quandle-trim: %s Re-encoding instead.\n", refusal.c_str());
      break;
  }
  request.program = Program::Clip;
  request.outputPath = OutputIn(options.outDir, base + (direct ? extension : ReencodedExtension(options)));
  request.muxer = direct && allPcmInMp4 ? "mov" : "";
  if (!direct) request.reencode = VideoSettings(options);
  const int status = RunAndReport(job, request, "join", false);
  return status >= 0 ? status : Succeeded(job);
}

// The re-encoding settings checked against the audio encoder the output would get: MP3 for
// sound alone, the chosen audio codec (AAC by default) for files with video.
std::string SettingsRefusal(const TrimOptions& options, Program program) {
  const std::string codec = program == Program::Sound ? std::string("MP3") : AudioCodecOf(options);
  const int channels = program == Program::Sound && options.channels == 0 ? kSoundChannels : options.channels;
  return AudioSettingsRefusal(codec, options.audioBitRate, options.sampleRate, channels);
}

// The picture type a snapshot's file name asks for; false for a name that asks for none the
// program writes.
bool PictureTypeOf(const std::string& path, video::PictureType& type) {
  std::string extension = fs::u8path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".jpg" || extension == ".jpeg") {
    type = video::PictureType::kJpeg;
    return true;
  }
  if (extension == ".png") {
    type = video::PictureType::kPng;
    return true;
  }
  return false;
}

}  // namespace

int RunProbe(const TrimOptions& options) {
  const std::string& file = options.files[0];
  const Probed probed = ProbeFile(file);
  const MediaProbeResult& facts = probed.facts;
  if (Interrupted()) return Cancelled();
  if (!probed.accepted && facts.lastError < 0) return Failure(file, probed.reason);

  if (options.json) {
    ProbeReport report;
    int error = 0;
    const std::optional<Program> program = probed.accepted ? std::optional<Program>(probed.program) : std::nullopt;
    if (!BuildProbeReport(file, facts, &InterruptFlag(), program, probed.reason, report, &error)) {
      if (Interrupted()) return Cancelled();
      return Failure(file, "cannot open it as media: " + ErrorText(error));
    }
    std::fputs(ProbeJson(report).c_str(), stdout);
    return 0;
  }
  const char* acceptedBy = !probed.accepted ? "none" : probed.program == Program::Sound ? "sound" : "clip";
  std::printf("file=%s\n", file.c_str());
  std::printf("accepted_by=%s\n", acceptedBy);
  if (!probed.accepted) std::printf("reason=%s\n", probed.reason.c_str());
  std::printf("duration_us=%" PRId64 "\n", facts.sourceDurationUs);
  std::printf("duration=%s\n", FormatTimeMs(facts.sourceDurationUs / 1000).c_str());
  std::printf("start_us=%" PRId64 "\n", facts.sourceStartUs);
  std::printf("length_us=%" PRId64 "\n", facts.sourceLengthUs);
  std::printf("channels=%d\n", facts.channels);
  std::printf("sample_rate=%d\n", facts.sampleRate);
  std::printf("audio_bit_rate=%d\n", facts.audioBitRate);
  if (probed.program == Program::Clip) {
    std::printf("width=%d\n", facts.sourceWidth);
    std::printf("height=%d\n", facts.sourceHeight);
    std::printf("frame_rate=%d/%d\n", facts.sourceFrameRateNum, facts.sourceFrameRateDen);
    std::printf("video_bit_rate=%d\n", facts.videoBitRate);
    std::printf("video_profile=%d\n", facts.sourceVideoProfile);
    std::printf("pcm_in_mp4=%d\n", facts.pcmInMp4 ? 1 : 0);
  } else {
    std::printf("aac_in_mp3=%d\n", facts.aacInMp3 ? 1 : 0);
    std::printf("mp2_in_mp3=%d\n", facts.mp2InMp3 ? 1 : 0);
    std::printf("pcm_in_mp3=%d\n", facts.pcmInMp3 ? 1 : 0);
    std::printf("flac_in_mp3=%d\n", facts.flacInMp3 ? 1 : 0);
  }
  return 0;
}

int RunCut(const TrimOptions& options) {
  const std::string& file = options.files[0];
  if (const std::string refusal = FolderRefusal(options.outDir); !refusal.empty()) {
    return Failure(options.outDir, refusal);
  }
  RemoveOutputLeftovers(options.outDir);
  const Probed probed = ProbeFile(file);
  if (Interrupted()) return Cancelled();
  if (!probed.accepted) return Failure(file, probed.reason);
  if (const std::string refusal = SettingsRefusal(options, probed.program); !refusal.empty()) {
    return Failure(file, refusal);
  }

  const MediaProbeResult& facts = probed.facts;
  const double length = facts.sourceDurationUs / 1e6;
  const double start = *options.startSeconds;
  const double end = std::min(*options.endSeconds, length);
  if (start >= length) {
    return Failure(file, "the start lies beyond the end (" + FormatTimeMs(facts.sourceDurationUs / 1000) + ")");
  }
  std::string base, extension;
  SplitName(file, base, extension);

  ConversionJob job;
  if (probed.program == Program::Clip) return CutVideo(job, options, file, facts, start, end);
  if (options.videoOptionGiven) return Failure(file, kNoVideo);

  // Audio: copy the range; when that fails, re-encode it to MP3.
  const FormatOverride formats = MislabelledMp3Formats(facts);
  if (!options.reencode && !extension.empty()) {
    // A mislabelled file's copy is named by what it holds.
    const std::string copyExtension = formats.extension.empty() ? extension : formats.extension;
    const JobRequest direct = CutRequest(Program::Sound, file, formats.demuxer, start, end,
                                         OutputIn(options.outDir, base + copyExtension), formats.muxer);
    const int status = RunAndReport(job, direct, "cut", true);
    if (status < 0) return Succeeded(job);
    if (Interrupted()) return status;
    if (job.failureStep.load() == FailureStep::NothingToCut) return Failure(file, FailureReason(job));
  }
  JobRequest reencoded =
      CutRequest(Program::Sound, file, formats.demuxer, start, end, OutputIn(options.outDir, base + ".mp3"), "");
  reencoded.reencode = Mp3Settings(options);
  const int status = RunAndReport(job, reencoded, "cut", false);
  return status >= 0 ? status : Succeeded(job);
}

int RunJoin(const TrimOptions& options) {
  if (const std::string refusal = FolderRefusal(options.outDir); !refusal.empty()) {
    return Failure(options.outDir, refusal);
  }
  RemoveOutputLeftovers(options.outDir);
  if (options.files.size() > static_cast<size_t>(kMaxInputs)) {
    return Failure(options.files[kMaxInputs], "a join takes at most 9999 files");
  }
  JobRequest request;
  request.join = true;
  std::vector<video::JoinCandidate> videos;
  bool allPcmInMp4 = true;
  for (size_t n = 0; n < options.files.size(); ++n) {
    const std::string& file = options.files[n];
    const Probed probed = ProbeFile(file);
    const MediaProbeResult& facts = probed.facts;
    if (Interrupted()) return Cancelled();
    if (!probed.accepted) return Failure(file, probed.reason);
    const bool hasVideo = probed.program == Program::Clip;
    if (n > 0 && hasVideo != !videos.empty()) {
      return Failure(file, hasVideo ? "has a video stream, the files before it have none"
                                    : "has no video stream, the files before it have one");
    }
    // As the join list holds them: whole milliseconds from the probe.
    const double start = static_cast<double>(facts.sourceStartUs / 1000) / 1000.0;
    const double end = static_cast<double>(facts.sourceDurationUs / 1000) / 1000.0;
    request.inputs.push_back({file, hasVideo ? "" : MislabelledMp3Formats(facts).demuxer, start, end});
    if (hasVideo) {
      videos.push_back({file, facts.sourceWidth, facts.sourceHeight, facts.sourceVideoProfile, facts.streams});
      allPcmInMp4 = allPcmInMp4 && facts.pcmInMp4;
    }
  }
  const Program program = videos.empty() ? Program::Sound : Program::Clip;
  if (const std::string refusal = SettingsRefusal(options, program); !refusal.empty()) {
    return Failure(options.files[0], refusal);
  }
  ConversionJob job;
  if (!videos.empty()) return JoinVideo(job, request, options, videos, allPcmInMp4);
  if (options.videoOptionGiven) return Failure(options.files[0], kNoVideo);
  request.program = Program::Sound;
  std::string base, extension;
  SplitName(options.files[0], base, extension);
  request.outputPath = OutputIn(options.outDir, base + ".mp3");
  request.reencode = Mp3Settings(options);
  const int status = RunAndReport(job, request, "join", false);
  return status >= 0 ? status : Succeeded(job);
}

int RunSnapshot(const TrimOptions& options) {
  const std::string& file = options.files[0];
  const std::string& outFile = options.outFile;
  const fs::path out = fs::u8path(outFile);
  if (IsFolder(outFile)) return Failure(outFile, "is a folder; name the picture file");
  const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
  if (const std::string refusal = FolderRefusal(folder.string()); !refusal.empty()) {
    return Failure(folder.string(), refusal);
  }
  video::PictureType type = video::PictureType::kJpeg;
  if (!PictureTypeOf(outFile, type)) {
    return Failure(outFile, "names no picture type quandle-trim writes (.jpg, .jpeg or .png)");
  }
  std::error_code ec;
  if (fs::exists(fs::symlink_status(out, ec))) {
    return Failure(outFile, "already exists; quandle-trim never writes over a file");
  }
  const Probed probed = ProbeFile(file);
  const MediaProbeResult& facts = probed.facts;
  if (Interrupted()) return Cancelled();
  if (!probed.accepted) return Failure(file, probed.reason);
  if (probed.program != Program::Clip) return Failure(file, "has no video stream to take a picture of");
  if (*options.atSeconds * 1e6 > static_cast<double>(facts.sourceDurationUs)) {
    return Failure(file, "the time lies beyond the end (" + FormatTimeMs(facts.sourceDurationUs / 1000) + ")");
  }
  const video::SnapshotOutcome outcome =
      video::TakeSnapshotAt(file, *options.atSeconds, video::PictureFile{outFile, type, false}, &InterruptFlag());
  if (Interrupted()) return Cancelled();
  if (!outcome.written) {
    if (outcome.lastError == AVERROR(EEXIST)) {
      return Failure(outFile, "already exists; quandle-trim never writes over a file");
    }
    if (outcome.lastError < 0) return Failure(file, "no picture: " + ErrorText(outcome.lastError));
    return Failure(file, "has no video stream to take a picture of");
  }
  std::printf("%s\n", outFile.c_str());
  return 0;
}

}  // namespace quandle::cli
