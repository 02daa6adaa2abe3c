// Contracts between the engine's source files. Everything here runs on the conversion thread
// and works on the job and the EngineState that runConversion owns.
//
// The re-encoding path: conversion.cpp calls SetUpReencodeStreams, ReencodePackets and
// FinishReencodedInput for every input and DrainReencoders once before the trailer; reencode.cpp
// drives the audio (audio_encode.cpp) and video (video_pipeline.cpp) encoders and, for a join,
// the seams (join.cpp). copy_path.cpp calls CarryCopyJoinBoundary and JoinCopyPacket for a direct
// join.
#pragma once

#include <algorithm>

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
    // A cancel during the read may have cut the packet short (the demuxer hands over what it
    // got, marked corrupt): it is not written.
    if (job.cancelRequested.load(std::memory_order_relaxed)) {
      av_packet_unref(packet);
      end = ReadEnd::Cancelled;
      return false;
    }
    return true;
  }
}

// A packet of a stream the job takes was read: moves inputReachedSeconds on to its end.
inline void NoteInputReached(EngineState& state, const AVPacket* packet) {
  if (!TimestampInRange(packet->pts)) return;
  const AVRational timeBase = state.input->streams[packet->stream_index]->time_base;
  const double end = static_cast<double>(packet->pts + std::max<int64_t>(0, packet->duration)) * av_q2d(timeBase);
  if (end > state.inputReachedSeconds) state.inputReachedSeconds = end;
}

// ---- input.cpp ----
// Opens input `index` (its demuxer when the job names one), reads its streams, fills the slots
// with opened decoders, the audio/video stream choice and the rotation.
Status OpenInput(const ConversionJob& job, EngineState& state, int index);
// Opens input `index` again, its demuxer only, and reads it from its start: what a cut does when
// the seek to its start fails (a broken or missing index leaves the demuxer anywhere, often at
// the end). The slots' decoders stay.
Status ReopenInputAtStart(const ConversionJob& job, EngineState& state, int index);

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
// A copy of block ADPCM: the WAV reader's seek turns the time into a byte offset with the
// header's average rate, so the packet it lands on carries a time that can be off by several
// blocks, and the cut would start at the wrong sound. Such files are small: read from the start.
bool CopiedSoundNeedsNoSeek(const EngineState& state);
// A direct cut with pictures whose input is read from its beginning (its seek failed): finds the
// last key frame at or before the start by reading the packets up to it, then opens the input
// again, so the cut starts there as it would after a seek.
Status FindCopyCutKeyFrame(ConversionJob& job, EngineState& state, int index);

// ---- exact_cut.cpp (a cut re-encoded only around its cut points) ----
// The output streams of the copy, the picture stream's parameter sets for both the source's and
// the re-encoded pictures, the source decoder. Fails with FailureStep::ExactCutRefused (the
// reason in job.failureDetail) when the pictures cannot be cut exactly; the fallback encoding is
// chosen first (ExactCutFallback), whatever stops the exact cut.
Status SetUpExactCutStreams(ConversionJob& job, EngineState& state);
// The read loop of an exact cut, once the input is at its start. Also fails with
// ExactCutRefused when it meets what it cannot match (an open group of pictures, say).
Status ExactCutPackets(ConversionJob& job, EngineState& state, int index, ReadEnd& end);
// After a finished exact cut: its seams into state.seamSeconds (the head's stays in state.exact)
// and the copied pictures the read-back must find into state.exact.expected.
void NoteExactCutForReadBack(EngineState& state);
// The indirect cut's encoding, chosen by SetUpExactCutStreams.
ExactFallback ExactCutFallback(const EngineState& state);
// For tests of the read-back's verdict, never set by a job request: while `spoil` holds, every
// exact cut writes its first copied picture with a byte of its coded data inverted, so that the
// output no longer shows the source's picture there and the cut must be made again as an
// indirect cut. Any thread; takes effect at the next copied picture.
void SpoilExactCopiesForTests(bool spoil);

// ---- reencode.cpp (indirect mode) ----
// Output streams and encoders at the first input (from its streams and the job's settings); at
// every input the way from its decoders to the job's encoders, and for a join where it starts.
Status SetUpReencodeStreams(ConversionJob& job, EngineState& state, int index);
Status ReencodePackets(ConversionJob& job, EngineState& state, int index, ReadEnd& end);
// After the read loop: drains the input's decoders (when it was read to its end) and resampler
// into the job's encoders; in a join, sound and pictures then both reach the later of their ends.
// The encoders keep going for the next input.
Status FinishReencodedInput(ConversionJob& job, EngineState& state, int index, ReadEnd end);
// Once, before the trailer (after the last input, a cancel, or a failure that keeps what was
// written): the FIFO, the held picture's last slot and both encoders are drained into the output.
Status DrainReencoders(EngineState& state);
// A re-encoding cut, once the input is at its start: the picture clock's output time 0 is the
// cut's start (cutStartSeconds), not the first picture decoded, which may lie well before it.
void AnchorReencodedCut(EngineState& state);

// ---- audio_encode.cpp ----
// First input: opens the job's audio encoder for input stream `stream` (channel layout: the job's
// forced count, else the source's when the encoder takes it) and fills `output` from it. Later
// inputs use that encoder.
Status SetUpAudioEncoder(ConversionJob& job, EngineState& state, int index, int stream,
                         AVStream* output, bool firstInput);
// Opens the job's audio encoder for sound of `source`'s layout (the same choice of layout) and
// fills `output` from it: a join whose first input has no sound, for the sound of later ones.
Status OpenJobAudioEncoder(ConversionJob& job, EngineState& state, int index, const AVChannelLayout& source,
                           AVStream* output);
// Sends one packet of the input's audio stream through decoder, resampler, FIFO and encoder.
// `rangeFull` turns true when a cut has all the samples of its range.
Status DecodeAudioPacket(ConversionJob& job, EngineState& state, int index, const AVPacket* packet,
                         bool& rangeFull);
// End of an input: its decoder (when `drainDecoder`) and resampler are drained into the FIFO.
Status EndAudioInput(ConversionJob& job, EngineState& state, int index, bool drainDecoder);
// Silence into the FIFO until the sound queued lasts `untilSeconds` of output time.
Status PadAudioWithSilence(EngineState& state, double untilSeconds);
// End of the job: the FIFO's remainder and the encoder are drained (once).
Status DrainAudioEncoder(EngineState& state);

// ---- join.cpp (re-encoding join) ----
// Start of every input of a join: where its time starts in the output (sound and pictures of
// the inputs before it end there), and silence when its sound starts after its pictures.
Status StartJoinInput(EngineState& state);
// End of every input of a join: the shorter of sound and pictures is made as long as the other
// (silence, or the last picture held), so the next input starts in step.
Status EndJoinInput(ConversionJob& job, EngineState& state);

// ---- video_pipeline.cpp ----
// First input: opens the job's video encoder for input stream `stream` (a failure the user can
// act on leaves its reason in job.failureDetail) and fills `output` from it. Every input: the
// scaler from its pictures to the encoder's.
Status SetUpVideoEncoder(ConversionJob& job, EngineState& state, int index, int stream,
                         AVStream* output, bool firstInput);
// Sends one packet of the input's video stream through decoder, pacing, scaler and encoder.
// `rangeFull` turns true when a cut has all the pictures of its range.
Status DecodeVideoPacket(ConversionJob& job, EngineState& state, int index, const AVPacket* packet,
                         bool& rangeFull);
// End of an input: drains its decoder (when `drainDecoder`) and gives the last picture its
// slots: to the cut's end or one source frame, and to `soundSeconds` of output time (NaN: none).
Status EndVideoInput(ConversionJob& job, EngineState& state, int index, bool drainDecoder, double soundSeconds);
// The held picture fills the slots until `outputSeconds` of output time.
Status HoldPictureUntil(EngineState& state, double outputSeconds);
// Output seconds the pictures sent so far cover; 0 without a video encoder.
double VideoCoveredSeconds(const EngineState& state);
// End of the job: the encoder is drained (once).
Status DrainVideoEncoder(EngineState& state);
// Direct join: start of each input (the first has nothing to carry over), and the timestamps of
// each copied packet.
Status CarryCopyJoinBoundary(EngineState& state, bool firstInput);
Status JoinCopyPacket(EngineState& state, AVPacket* packet, AVMediaType type, int inputStream);

}  // namespace quandle::engine
