// The media probe: opens one file, reads its streams and writes what the windows show into the
// probe fields of the job record, and decides whether the job's program takes the file.
//
// Called on the caller's thread (user-interface thread, quandle-trim) whenever a file is opened,
// dropped or added to a join list; never while a conversion thread works on the same record.
// Releases everything it opened before returning.
#pragma once

#include <cstdint>

#include "engine/conversion_job.h"

namespace quandle {

// Result codes of MediaProbe besides FFmpeg's own negative codes.
inline constexpr int32_t kProbeAccepted = 0;
inline constexpr int32_t kProbeRefused = -1;        // cannot open, or wrong kind for the program
inline constexpr int32_t kProbeNoStreamInfo = -2;   // the streams could not be read

// Probes `job.probePath` (UTF-8) under the rules of `job.program` and fills aacInMp3, mp2InMp3,
// pcmInMp3, flacInMp3, pcmInMp4, sourceStartUs (cleared to 0), sourceDurationUs, sourceLengthUs,
// the video fields (size, frame rate, profile, bit rate) and the audio fields (channels,
// sampleRate, audioBitRate; the last audio stream wins); lastError gets the FFmpeg results.
// Returns kProbeAccepted when the program takes the file: the Sound program refuses files with a
// video stream (cover pictures do not count), the Clip program files without one. Returns
// kProbeRefused also when the file cannot be opened, kProbeNoStreamInfo when its streams cannot
// be read, AVERROR(ENOMEM) or the FFmpeg error of a decoder that cannot be prepared. The caller
// additionally requires sourceDurationUs > 0.
int32_t MediaProbe(ConversionJob& job);

}  // namespace quandle
