// A job as its caller means it: which stretches of which files, into which file, copied or
// re-encoded with which settings. Both windows, quandle-trim and the tests describe every job
// this way and let FillJob write the job record (conversion_job.h) the engine reads; nothing
// outside the engine writes the record's description fields or knows FFmpeg's codec numbers.
//
// Plain data and one function; no FFmpeg types here (user-interface code includes this header).
// FillJob runs on the caller's thread while no conversion thread works on the record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "engine/conversion_job.h"

namespace quandle {

// One input: a file, how to read it, and the stretch to take.
struct JobInput {
  std::string path;     // UTF-8
  // FFmpeg demuxer short name ("aac", "flac", "wav", "mov", ...) for a file whose content does
  // not match its name (mislabel.h); "" detects the format from the content.
  std::string demuxer;
  // Range in seconds from the file's own start (the engine adds the container's start time).
  double startSeconds = 0;
  double endSeconds = 0;
};

// How a re-encoding job encodes. Codec names are the engine's (video_codec_names.h: "MP3", "AAC",
// "H.264", "WMV2", ... in any letter case), or else an FFmpeg encoder name ("flac",
// "pcm_s16le").
struct EncodeSettings {
  std::string audioCodec = "MP3";
  int32_t audioBitRate = 0;  // bits per second
  int32_t sampleRate = 0;    // Hz
  // 0 keeps the source's layout (a join: the first input's), downmixed to stereo only when the
  // encoder cannot carry it (MP3: mono and stereo).
  int32_t channels = 0;
  // Files with video only; "" for sound.
  std::string videoCodec;
  int32_t videoBitRate = 0;  // bits per second; 0 keeps the source's
  int32_t width = 0;         // 0 x 0 keeps the source's size
  int32_t height = 0;
  double frameRate = 0;      // frames per second; 0 keeps the source's rate
};

struct JobRequest {
  Program program = Program::Sound;  // whose rules apply (covers, tags, acceptance)
  bool join = false;                 // all inputs into one file; otherwise a cut of inputs[0]
  std::vector<JobInput> inputs;
  std::string outputPath;  // UTF-8; the container comes from its extension unless `muxer` names one
  std::string muxer;       // FFmpeg muxer short name ("adts", "mov", ...); "" from the extension
  // Settings of a re-encoding job; nothing copies the packets.
  std::optional<EncodeSettings> reencode;
  // A cut (not re-encoded) made exact at both ends: only the pictures from the start to the next
  // key picture, and those before the end that need a picture past it, are re-encoded to match
  // the source; the rest is copied. Where the pictures cannot be matched the engine makes the
  // indirect cut with the source's codecs (those the output's container takes) and says why in
  // the record's exactFallback.
  bool exact = false;
};

// Writes the job description of `job` from `request` and readies its progress fields for a start
// (percent 0, currentIndex -1, cancelRequested false). Returns "" on success, or a sentence why the
// request cannot run, leaving `job` as it was: a conversion thread still works on the record, no
// input or more than kMaxInputs, a codec name the engine does not know, an exact join or an exact
// cut with re-encoding settings.
//
// A join's totalSeconds is the running sum of the ranges with each addition truncated to whole
// seconds, as the progress of the join counts it.
std::string FillJob(const JobRequest& request, ConversionJob& job);

}  // namespace quandle
