// Contracts between the engine's source files. Everything here runs on the conversion thread
// and works on the job and the EngineState that runConversion owns.
//
// The video pipeline (video_pipeline.cpp): reencode.cpp calls SetUpVideoEncoder,
// DecodeVideoPacket and FinishVideo for the input's video stream; copy_path.cpp calls
// CarryCopyJoinBoundary and JoinCopyPacket for a direct join.
#pragma once

#include "engine/conversion_job.h"
#include "engine/engine_state.h"

namespace quandle::engine {

// Outcome of a step: ok, or the failing step with FFmpeg's error code.
struct Status {
  FailureStep step = FailureStep::None;
  int code = 0;
  bool ok() const { return step == FailureStep::None; }
};
inline Status Ok() { return {}; }
inline Status Fail(FailureStep step, int code) { return {step, code}; }

// Why the read loop of an input ended.
enum class ReadEnd { EndOfInput, RangeEnd, Cancelled };

// Reads the next packet of the input into `packet` for a read loop. False when the loop ends,
// with `end` saying why: the job was cancelled (also while a read was under way), or the input ended (at its end, or at a read
// error that ends it where it is). EAGAIN is read again.
inline bool ReadNextPacket(const ConversionJob& job, AVFormatContext* input, AVPacket* packet, ReadEnd& end) {
  for (;;) {
    if (job.cancelRequested.load(std::memory_order_relaxed)) {
      end = ReadEnd::Cancelled;
      return false;
    }
    const int read = av_read_frame(input, packet);
    if (read == AVERROR(EAGAIN)) continue;
    if (read < 0) {
      // AVERROR_EXIT: the input's interrupt callback saw the cancel flag during the read.
      end = read == AVERROR_EXIT ? ReadEnd::Cancelled : ReadEnd::EndOfInput;
      return false;
    }
    return true;
  }
}

// ---- input.cpp ----
// Opens input `index` (its demuxer when the job names one), reads its streams, fills the slots
// with opened decoders, the audio/video stream choice and the rotation.
Status OpenInput(const ConversionJob& job, EngineState& state, int index);

// ---- progress.cpp ----
// Cut: true once the output has reached the range's duration (checked before each packet).
bool RangeEndReached(const ConversionJob& job, const EngineState& state, int index);
// Publishes `percent` from the positions (cut: share of the range; join: of totalSeconds).
void PublishProgress(ConversionJob& job, const EngineState& state, int index);
// av_interleaved_write_frame; a packet the muxer refuses (EINVAL: e.g. timestamps out of order)
// is skipped, any other error fails the input (disk full, I/O error).
Status WriteOutputPacket(EngineState& state, AVPacket* packet);

// ---- copy_path.cpp (direct mode) ----
Status SetUpCopyStreams(const ConversionJob& job, EngineState& state, bool firstInput);
Status CopyPackets(ConversionJob& job, EngineState& state, int index, ReadEnd& end);

// ---- reencode.cpp (indirect mode) ----
Status SetUpReencodeStreams(ConversionJob& job, EngineState& state, int index);
Status ReencodePackets(ConversionJob& job, EngineState& state, int index, ReadEnd& end);
// After the read loop: drains the decoders (when the input was read to its end), the
// resampler, the FIFO and the encoders, so nothing is lost at the end of an input.
Status FinishReencodedInput(ConversionJob& job, EngineState& state, int index, ReadEnd end);

// ---- audio_encode.cpp ----
Status SetUpAudioEncoder(const ConversionJob& job, EngineState& state, int index, int stream,
                         AVStream* output, bool firstInput);
// Sends one packet of the input's audio stream through decoder, resampler, FIFO and encoder.
// `rangeFull` turns true when a cut has all the samples of its range.
Status DecodeAudioPacket(ConversionJob& job, EngineState& state, int index, const AVPacket* packet,
                         bool& rangeFull);
Status FinishAudio(ConversionJob& job, EngineState& state, int index, bool drainDecoder);

// ---- join.cpp (re-encoding join) ----
// Start of each input after the first: both streams of the new input start at the later end.
void CarryJoinBoundary(EngineState& state);
// An encoded audio packet, still in the encoder's time base `from`, gets the next continuous
// timestamp in the output stream's time base `to`.
void JoinAudioPacket(EngineState& state, AVPacket* packet, AVRational from, AVRational to);
// The same for an encoded video packet (one picture each).
void JoinVideoPacket(EngineState& state, AVPacket* packet, AVRational from, AVRational to);

// ---- video_pipeline.cpp ----
// Opens the video encoder of input stream `stream` (a failure the user can act on leaves its
// reason in job.failureDetail) and, at the first input, fills the output stream from it.
Status SetUpVideoEncoder(ConversionJob& job, EngineState& state, int index, int stream,
                         AVStream* output, bool firstInput);
// Sends one packet of the input's video stream through decoder, pacing, scaler and encoder.
// `rangeFull` turns true when a cut has all the pictures of its range.
Status DecodeVideoPacket(ConversionJob& job, EngineState& state, int index, const AVPacket* packet,
                         bool& rangeFull);
// After the read loop: drains the decoder (when the input was read to its end), gives the last
// picture its slots (to the cut's end, and as long as the input's sound) and drains the encoder.
Status FinishVideo(ConversionJob& job, EngineState& state, int index, bool drainDecoder);
// Direct join: start of each input (the first has nothing to carry over), and the timestamps of
// each copied packet.
Status CarryCopyJoinBoundary(EngineState& state, bool firstInput);
Status JoinCopyPacket(EngineState& state, AVPacket* packet, AVMediaType type, int inputStream);

}  // namespace quandle::engine
