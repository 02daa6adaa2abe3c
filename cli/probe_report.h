// What `quandle-trim probe --json` prints: the container, every stream, and whether a cut can
// copy the file's packets or has to re-encode. Main thread (opens the file on the caller's
// thread, as the media probe does).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "engine/media_probe.h"

struct AVFormatContext;

namespace quandle::cli {

struct StreamReport {
  int index = 0;
  std::string type;   // "audio", "video", "subtitle", "data", "attachment", "unknown"
  std::string codec;  // FFmpeg's codec name ("mp3", "h264"); "none" when unknown
  bool cover = false;  // a cover picture or navigation data, not media the programs use
  int64_t bitRate = 0;
  int sampleRate = 0;  // sound
  int channels = 0;
  int width = 0;  // pictures
  int height = 0;
  double frameRate = 0;  // frames per second; 0 when unknown
  int rotation = 0;      // clockwise degrees: 0, 90, 180, 270
};

struct ProbeReport {
  std::string file;
  std::string format;  // the demuxer's name
  std::string formatLongName;
  std::optional<Program> program;  // the program that takes the file
  std::string reason;              // why none does
  double durationSeconds = 0;      // as the programs measure it
  double startSeconds = 0;         // the container's start time
  int64_t bitRate = 0;
  std::optional<bool> copyCut;  // a direct cut works (no re-encoding); unset when no program takes it
  std::vector<StreamReport> streams;
};

// Opens `file` again (with the demuxer the probe chose for it) and fills the report from it and
// from the probe's findings. `probe` is that of the accepting program (or of the last program
// tried when none accepts); `stop` ends the open and reads as for MediaProbe. False, with an
// FFmpeg error in *error, when the file cannot be opened.
bool BuildProbeReport(const std::string& file, const MediaProbeResult& probe, const std::atomic<bool>* stop,
                      std::optional<Program> program, const std::string& reason, ProbeReport& report, int* error);

// Whether a direct cut of `input` into a file named with `extension` (".mp3") can start: the
// output format takes every stream the copy would write. `muxer` names the output format when
// it is not the one of the extension.
bool DirectCutPossible(AVFormatContext* input, Program program, const std::string& extension,
                       const std::string& muxer);

// The report as one JSON object (UTF-8; bytes that are not UTF-8 become U+FFFD), ending in a
// newline.
std::string ProbeJson(const ProbeReport& report);

}  // namespace quandle::cli
