// Indirect mode: the input's chosen audio stream (and, in the Clip program, its video stream)
// is decoded and encoded with the job's settings into the output streams of the first input.
#include "engine/engine_internal.h"
#include "engine/tag_copy.h"

namespace quandle::engine {

Status SetUpReencodeStreams(ConversionJob& job, EngineState& state, int index) {
  const bool firstInput = index == 0;
  state.decodedFrame.reset(av_frame_alloc());
  state.encoderFrame.reset(av_frame_alloc());
  state.encodedPacket.reset(av_packet_alloc());
  if (!state.decodedFrame || !state.encoderFrame || !state.encodedPacket) {
    return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
  }

  AVFormatContext* output = state.output.get();
  // Output streams follow the input's stream order. Further audio streams are not carried.
  const int count = static_cast<int>(state.slots.size());
  for (int stream = 0; stream < count; ++stream) {
    const bool audio = stream == state.inputAudioStream;
    const bool video = stream == state.inputVideoStream;
    if (!audio && !video) continue;
    int& outputIndex = audio ? state.outputAudioStream : state.outputVideoStream;
    AVStream* out = nullptr;
    if (firstInput) {
      out = avformat_new_stream(output, nullptr);
      if (!out) return Fail(FailureStep::AddOutputStream, AVERROR(ENOMEM));
      outputIndex = out->index;
    } else if (outputIndex >= 0) {
      out = output->streams[outputIndex];
    } else {
      continue;  // the first input had no such stream: nowhere to put this one
    }
    const Status status = audio ? SetUpAudioEncoder(job, state, index, stream, out, firstInput)
                                : SetUpVideoEncoder(job, state, index, stream, out, firstInput);
    if (!status.ok()) return status;
  }
  return firstInput ? CopyTagsForReencode(state) : Ok();
}

Status ReencodePackets(ConversionJob& job, EngineState& state, int index, ReadEnd& end) {
  AVFormatContext* input = state.input.get();
  AVPacket* packet = state.packet.get();
  // A cut ends when every encoded stream has its whole range.
  auto encodes = [&](int stream) { return stream >= 0 && state.slots[stream].encoder != nullptr; };
  bool audioFull = !encodes(state.inputAudioStream);
  bool videoFull = !encodes(state.inputVideoStream);

  while (ReadNextPacket(job, input, packet, end)) {
    ff::PacketRef ref(packet);

    if (!job.joinMode) {
      if (RangeEndReached(job, state, index)) {
        end = ReadEnd::RangeEnd;
        return Ok();
      }
    } else {
      job.durationSeconds[index] = job.totalSeconds;
    }
    PublishProgress(job, state, index);

    const int stream = packet->stream_index;
    if (stream != state.inputAudioStream && stream != state.inputVideoStream) continue;
    if (!state.slots[stream].decoder) continue;
    state.currentStream = stream;
    const bool video = stream == state.inputVideoStream;
    bool rangeFull = false;
    const Status status = video ? DecodeVideoPacket(job, state, index, packet, rangeFull)
                                : DecodeAudioPacket(job, state, index, packet, rangeFull);
    if (!status.ok()) return status;
    (video ? videoFull : audioFull) |= rangeFull;
    if (!job.joinMode && audioFull && videoFull) {
      end = ReadEnd::RangeEnd;
      return Ok();
    }
  }
  return Ok();
}

Status FinishReencodedInput(ConversionJob& job, EngineState& state, int index, ReadEnd end) {
  const bool drainDecoders = end == ReadEnd::EndOfInput;
  const Status audio = FinishAudio(job, state, index, drainDecoders);
  if (!audio.ok()) return audio;
  if (state.inputVideoStream >= 0 && state.slots[state.inputVideoStream].encoder) {
    return FinishVideo(job, state, index, drainDecoders);
  }
  return Ok();
}

}  // namespace quandle::engine
