// Indirect mode: the input's chosen audio stream (and, in the Clip program, its video stream)
// is decoded and encoded with the job's settings into the output streams of the first input,
// by one encoder per output stream for the whole job.
#include <cmath>
#include <cstring>

#include "engine/engine_internal.h"
#include "engine/tag_copy.h"

namespace quandle::engine {

namespace {

// Where the audio stream's sound ends by the container. Only an MP4 (QuickTime family) states
// this exactly, in its edit list: other containers' durations may be estimates, and cutting
// sound short at a wrong estimate would lose it.
double ContainerAudioEnd(const EngineState& state) {
  const AVFormatContext* input = state.input.get();
  if (state.inputAudioStream < 0 || !input->iformat || std::strncmp(input->iformat->name, "mov,", 4) != 0) {
    return INFINITY;
  }
  const AVStream* stream = input->streams[state.inputAudioStream];
  if (stream->start_time == AV_NOPTS_VALUE || stream->duration <= 0) return INFINITY;
  return static_cast<double>(stream->start_time + stream->duration) * av_q2d(stream->time_base);
}

}  // namespace

Status SetUpReencodeStreams(ConversionJob& job, EngineState& state, int index) {
  const bool firstInput = index == 0;
  state.decodedFrame.reset(av_frame_alloc());
  // Job-wide: the encoders still use them when the job is completed after its last input.
  if (!state.encoderFrame) state.encoderFrame.reset(av_frame_alloc());
  if (!state.encodedPacket) state.encodedPacket.reset(av_packet_alloc());
  if (!state.decodedFrame || !state.encoderFrame || !state.encodedPacket) {
    return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
  }

  state.audioEndSeconds = ContainerAudioEnd(state);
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
  if (firstInput) {
    const Status tags = CopyTagsForReencode(state);
    if (!tags.ok()) return tags;
  }
  return job.joinMode ? StartJoinInput(state) : Ok();
}

Status ReencodePackets(ConversionJob& job, EngineState& state, int index, ReadEnd& end) {
  AVFormatContext* input = state.input.get();
  AVPacket* packet = state.packet.get();
  // A cut ends when every encoded stream has its whole range.
  auto decodes = [&](int stream) { return stream >= 0 && state.slots[stream].decoder != nullptr; };
  bool audioFull = !state.audio.encoder || !decodes(state.inputAudioStream);
  bool videoFull = !state.video.encoder || !decodes(state.inputVideoStream);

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
    NoteInputReached(state, packet);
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
  Status status = EndAudioInput(job, state, index, drainDecoders);
  if (!status.ok()) return status;
  // A cut's last picture lasts as long as its sound; a join lines both up at the seam.
  const double sound = !job.joinMode && state.audio.encoder ? state.audio.queuedSeconds() : NAN;
  status = EndVideoInput(job, state, index, drainDecoders, sound);
  if (!status.ok()) return status;
  return job.joinMode ? EndJoinInput(job, state) : Ok();
}

void AnchorReencodedCut(EngineState& state) {
  if (state.video.pacer) state.video.pacer->StartInput(state.cutStartSeconds, 0);
}

Status DrainReencoders(EngineState& state) {
  // Both are tried: what one of them still holds is worth writing even when the other fails.
  const Status audio = DrainAudioEncoder(state);
  const Status video = DrainVideoEncoder(state);
  return audio.ok() ? video : audio;
}

}  // namespace quandle::engine
