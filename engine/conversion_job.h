// The job record: the one place where a main window (or quandle-trim) hands work to the
// conversion engine and where the engine reports back.
//
// Model. The caller owns one ConversionJob for the life of its process and reuses it for every
// job. It describes the job as a JobRequest (job_request.h) and has FillJob write the job
// description while no conversion thread runs, calls startConversionThread (conversion.h) and
// from then on only reads the progress fields, apart from setting `cancelRequested`. A record
// must outlive the thread that works on it: before destroying it (or filling the next job) the
// caller waits until `running` reads false.
//
// No FFmpeg types here: user-interface code includes this header.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"

namespace quandle {

// Largest number of inputs one job takes; a join of more files must be refused by the caller
// (the engine fails such a job at once).
inline constexpr int kMaxInputs = 9999;

// Per-input outcome published by the engine.
enum class FileState : std::uint8_t {
  Done = 1,       // finished, not cancelled, not failed
  Failed = 2,     // any failure of this input; the job ends there
  Pending = 255,  // not processed yet, being processed, or cancelled
};

// Which step failed, so a caller that shows reasons (quandle-trim) can name it.
enum class FailureStep : std::uint8_t {
  None = 0,
  TooManyInputs,    // inputCount above kMaxInputs or above the filled entries
  OpenInput,        // input file missing, unreadable or not media
  ReadStreamInfo,   // container opened but its streams could not be read
  PrepareDecoder,   // no memory or a decoder that does not open
  CreateOutput,     // no muxer for the output name (or the named muxer does not exist)
  AddOutputStream,  // the muxer refused a stream
  OpenEncoder,      // the chosen encoder is missing or refused the settings
  OpenOutputFile,   // the output file could not be created
  WriteHeader,      // the muxer refused the streams (e.g. AAC into an MP3 file)
  Resample,         // sample conversion failed
  Encode,           // the encoder failed or the sample buffer could not grow
  WriteOutput,      // writing to the output file failed (disk full, I/O error)
  OutOfMemory,
  NothingToCut,     // the cut's range of the input held no packet (a truncated file, a failed seek)
  NothingToJoin,    // no input of the join held a packet (files whose header promises what is not there)
  InputEndedEarly,  // the input ended more than a second before its range's end (endedEarlyAtSeconds)
  OutputCheck,      // the finished file does not read back as written (failureDetail says how)
  // An exact cut cannot match the source's pictures (failureDetail says why); the engine then
  // makes the indirect cut, so a finished job never reports it.
  ExactCutRefused,
};

// A short English reason for `step` ("cannot open the input").
const char* FailureStepText(FailureStep step);
// True when the failure concerns the output file rather than the input.
bool FailureConcernsOutput(FailureStep step);
// True when a re-encoding job of the same inputs may succeed where a copying one failed with
// `step` (the output format refused the copied streams, the copy does not read back); false where
// it would meet the same wall (the input cannot be read or ended early, the folder cannot be
// written, the range is empty).
bool ReencodingMayMend(FailureStep step);

struct ConversionJob {
  ConversionJob();
  ConversionJob(const ConversionJob&) = delete;
  ConversionJob& operator=(const ConversionJob&) = delete;

  // Which program's rules apply (streams taken for cover art, acceptance, tag copying).
  Program program = Program::Sound;

  // ---- Job description: written by FillJob (job_request.h) while no thread runs; the engine
  // reads it, and writes back into a few entries as said ----

  int32_t inputCount = 0;  // inputs the engine processes (at most kMaxInputs)
  int32_t fileCount = 0;   // inputs the progress display counts (1 for a cut)
  bool joinMode = false;   // all inputs into one output; otherwise a cut of input 0
  bool reencode = false;   // decode and re-encode; otherwise copy packets
  // A cut (reencode false) made exact at both ends: pictures re-encoded only from the start to
  // the next key picture and before the end where the end splits a group, the rest copied. When
  // that cannot be done the engine makes the indirect cut instead (exactFallback says why): it
  // then sets reencode and the encoding fields from the source and the output's container.
  bool exactCut = false;

  // Per input, at least `inputCount` entries each.
  std::vector<std::string> inputPaths;    // UTF-8
  // Demuxer short name per input ("aac", "flac", "wav", ...); empty or missing entry: detect from
  // the content. Lets a caller read a mislabelled file without renaming it (mislabel.h).
  std::vector<std::string> inputFormats;
  // Range to take from each input, seconds. In a cut the engine adds the input's own container
  // start time to startSeconds in place before seeking, so the caller refills it for every job.
  std::vector<double> startSeconds;
  std::vector<double> endSeconds;
  // endSeconds - startSeconds; a cut stops when the output reaches it. In a join the engine
  // overwrites the current input's entry with totalSeconds.
  std::vector<double> durationSeconds;
  // Whole seconds of a join (the caller accumulates the truncated running sum); 0 otherwise.
  int32_t totalSeconds = 0;

  // Output file: only entry 0 is opened; the container comes from its extension unless
  // `outputFormat` names a muxer ("adts", "flac", "wav", "mov", ...).
  std::vector<std::string> outputPaths;
  std::string outputFormat;

  // Output settings of a re-encoding job.
  int32_t audioCodecId = 0;  // AVCodecID
  int32_t audioBitRate = 0;  // bits per second
  int32_t sampleRate = 0;    // Hz
  // Channels of the re-encoded sound; 0 keeps the source's layout (a join: the first input's),
  // downmixed to stereo only when the audio encoder cannot carry it (MP3: mono and stereo).
  int32_t channels = 0;
  // Video program. The video pipeline writes back the values it used (read them after the
  // thread has ended).
  int32_t videoCodecId = 0;  // AVCodecID
  int32_t videoBitRate = 0;  // bits per second
  int32_t outWidth = 0;      // 0 keeps the source's size
  int32_t outHeight = 0;
  double outFrameRate = 0;   // frames per second; 0 keeps the source's rate

  // ---- Shared with the conversion thread ----

  // Written by the caller (any time); read by the engine before each packet and each input.
  std::atomic<bool> cancelRequested{false};
  // Written by the engine. Cut: share of the range written; join: share of the whole join.
  // 0..100 while running; the caller sets -1 for "not started".
  std::atomic<int32_t> percent{0};
  // Written by the engine: input being processed; inputCount once all are done; -1 while idle
  // (the caller sets it before starting).
  std::atomic<int32_t> currentIndex{-1};
  // Written by the engine: 255 for every input when the job starts, then 1 or 2 as each ends.
  std::array<std::atomic<FileState>, kMaxInputs + 1> fileState;
  // Written by the engine before it marks an input Failed: what failed and FFmpeg's error code.
  std::atomic<FailureStep> failureStep{FailureStep::None};
  std::atomic<int32_t> failureCode{0};
  // Written by the engine before it marks an input Failed, when it knows more than the step: a
  // sentence for the user ("The H.263 encoder takes only the frame sizes ..."); empty otherwise.
  // Read it once the failed state is seen.
  std::string failureDetail;
  // Written by the engine before it makes an exact cut's indirect cut instead: why the exact cut
  // could not be made ("the key picture at 4.000 s does not start a closed group of pictures ...");
  // empty when it was made, or was not asked for. Read it once `running` is false.
  std::string exactFallback;
  // Written by the engine before it marks an input Failed with InputEndedEarly: the input's own
  // seconds where its sound and pictures ended (its range ends at endSeconds).
  double endedEarlyAtSeconds = 0;
  // Written by the engine before `running` turns false: true when the job ended unfinished
  // (cancelled, a join failed after finishing inputs, or an input ended early) and left its output
  // file with what was written, under its final name; false when the job finished, or ended leaving no output file (a cancel before any
  // packet was written removes the file it had begun).
  std::atomic<bool> partialOutputKept{false};
  // True from startConversionThread until the thread has released everything (output file
  // closed). Written by startConversionThread and the conversion thread.
  std::atomic<bool> running{false};
};

}  // namespace quandle
