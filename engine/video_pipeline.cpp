// The video stream of an indirect job: decoder -> picture pacing (output frame rate) -> scaler
// -> encoder -> output; and the timestamps of a direct join. The job has one encoder, fed from
// every input in turn through that input's decoder and scaler; at the end of each input its
// decoder is drained and its last picture gets its slots, the encoder only at the end of the job.
#include <algorithm>
#include <cmath>

#include "engine/engine_internal.h"
#include "engine/video_encoder.h"
#include "engine/video_rotation.h"

namespace quandle::engine {

namespace {

StreamSlot& VideoSlot(EngineState& state) { return state.slots[state.inputVideoStream]; }

// Input seconds of a decoded picture; NaN when it has no time.
double PictureSeconds(const AVFrame* frame, AVRational timeBase) {
  if (frame->best_effort_timestamp == AV_NOPTS_VALUE) return NAN;
  return static_cast<double>(frame->best_effort_timestamp) * av_q2d(timeBase);
}

Status WriteEncodedVideo(EngineState& state, AVPacket* packet) {
  VideoWork& video = state.video;
  AVStream* out = state.output.get()->streams[state.outputVideoStream];
  // A packet without a usable decoding time is numbered on from the previous one.
  if (!TimestampInRange(packet->dts)) {
    ++video.packetCounter;
    packet->pts = packet->dts = video.packetCounter;
  } else {
    video.packetCounter = packet->dts;
  }
  if (packet->duration <= 0) packet->duration = 1;  // one picture
  av_packet_rescale_ts(packet, video.encoder->time_base, out->time_base);
  packet->stream_index = out->index;
  state.videoTimeBase = out->time_base;
  if (TimestampInRange(packet->pts)) state.videoPosSeconds[0] = packet->pts * av_q2d(out->time_base);
  return WriteOutputPacket(state, packet);
}

Status ReceiveEncodedVideo(EngineState& state) {
  AVPacket* packet = state.encodedPacket.get();
  for (;;) {
    const int result = avcodec_receive_packet(state.video.encoder.get(), packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return Ok();
    if (result < 0) return Fail(FailureStep::Encode, result);
    ff::PacketRef ref(packet);
    const Status written = WriteEncodedVideo(state, packet);
    if (!written.ok()) return written;
  }
}

// Sends the held picture to the encoder `copies` times, each as the next output frame.
Status SendHeld(EngineState& state, int copies) {
  VideoWork& video = state.video;
  AVFrame* picture = video.held.get();
  if (!picture) return Ok();
  for (int i = 0; i < copies; ++i) {
    picture->pts = video.pacer->nextFrame();
    picture->pkt_duration = 1;
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    const int sent = avcodec_send_frame(video.encoder.get(), picture);
    if (sent < 0) return Fail(FailureStep::Encode, sent);
    video.pacer->Sent(1);
    const Status received = ReceiveEncodedVideo(state);
    if (!received.ok()) return received;
  }
  return Ok();
}

Status HandleDecodedPicture(ConversionJob& job, EngineState& state, int index, AVFrame* frame) {
  VideoWork& video = state.video;
  if (video.rangeFull) return Ok();
  const AVRational timeBase = VideoSlot(state).decoder->pkt_timebase;
  const double seconds = PictureSeconds(frame, timeBase);
  if (!job.joinMode) {
    // A picture that ends before the cut's start (in the input's own time, whatever its sign):
    // dropped unscaled. One across the start is shown from output time 0.
    const double duration = frame->pkt_duration > 0 ? frame->pkt_duration * av_q2d(timeBase) : video.frameSeconds;
    if (seconds + duration <= state.cutStartSeconds) return Ok();
    // The cut has all its pictures once one starts at its end.
    const double end = video.pacer->originSeconds() + job.durationSeconds[index];
    if (video.pacer->started() && seconds >= end) {
      video.rangeFull = true;
      return Ok();
    }
  }
  if (video.held) {
    const Status sent = SendHeld(state, video.pacer->Advance(seconds));
    if (!sent.ok()) return sent;
  } else {
    video.pacer->Advance(seconds);
  }
  int error = 0;
  AVFrame* picture = video.scaler->Convert(frame, &error);
  if (!picture) return Fail(FailureStep::Encode, error);
  video.held.reset(av_frame_clone(picture));
  if (!video.held) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
  video.heldSeconds = seconds;
  return Ok();
}

Status ReceiveDecodedPictures(ConversionJob& job, EngineState& state, int index) {
  AVFrame* frame = state.decodedFrame.get();
  for (;;) {
    // EAGAIN and EOF end the packet; so does a damaged picture (the next packet may decode).
    if (avcodec_receive_frame(VideoSlot(state).decoder.get(), frame) < 0) return Ok();
    const Status handled = HandleDecodedPicture(job, state, index, frame);
    av_frame_unref(frame);
    if (!handled.ok()) return handled;
  }
}

// Opens the job's encoder from the first input's video stream and fills the output stream.
Status OpenJobVideoEncoder(ConversionJob& job, EngineState& state, int stream, AVStream* output) {
  state.videoCodecId = job.videoCodecId;
  video::VideoEncoderSettings settings;
  settings.codec = static_cast<AVCodecID>(state.videoCodecId);
  settings.width = job.outWidth;
  settings.height = job.outHeight;
  settings.bitRate = job.videoBitRate;
  settings.frameRate = job.outFrameRate;
  settings.join = job.joinMode;
  settings.firstInput = true;
  settings.globalHeader = state.output.get()->oformat->flags & AVFMT_GLOBALHEADER;
  video::OpenedVideoEncoder opened =
      video::OpenVideoEncoder(*state.slots[stream].decoder, *state.input.get()->streams[stream], settings);
  if (!opened.context) {
    job.failureDetail = opened.reason;
    return Fail(FailureStep::OpenEncoder, opened.error);
  }
  job.outWidth = opened.width;
  job.outHeight = opened.height;
  job.outFrameRate = opened.storedFrameRate;

  AVCodecContext* encoder = opened.context.get();
  int result = avcodec_parameters_from_context(output->codecpar, encoder);
  if (result < 0) return Fail(FailureStep::OpenEncoder, result);
  output->time_base = encoder->time_base;
  output->avg_frame_rate = encoder->framerate;
  result = video::WriteRotation(*output, state.rotation);
  if (result < 0) return Fail(FailureStep::AddOutputStream, result);

  VideoWork& video = state.video;
  video.pacer.emplace(encoder->time_base);
  video.held.reset();
  video.packetCounter = 0;
  video.drained = false;
  video.encoder = std::move(opened.context);
  return Ok();
}

}  // namespace

Status SetUpVideoEncoder(ConversionJob& job, EngineState& state, int /*index*/, int stream,
                         AVStream* output, bool firstInput) {
  if (firstInput) {
    const Status opened = OpenJobVideoEncoder(job, state, stream, output);
    if (!opened.ok()) return opened;
  }
  VideoWork& video = state.video;
  if (!video.encoder) return Ok();
  const AVCodecContext* encoder = video.encoder.get();
  video.scaler = std::make_unique<video::VideoScaler>(encoder->width, encoder->height, encoder->pix_fmt);
  const AVRational rate = state.slots[stream].decoder->framerate;
  video.frameSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : av_q2d(encoder->time_base);
  return Ok();
}

Status DecodeVideoPacket(ConversionJob& job, EngineState& state, int index, const AVPacket* packet,
                         bool& rangeFull) {
  rangeFull = state.video.rangeFull;
  if (!state.video.encoder || rangeFull) return Ok();
  const int sent = avcodec_send_packet(VideoSlot(state).decoder.get(), packet);
  if (sent < 0 && sent != AVERROR(EAGAIN)) return Ok();  // a damaged packet is skipped
  const Status status = ReceiveDecodedPictures(job, state, index);
  rangeFull = state.video.rangeFull;
  return status;
}

Status EndVideoInput(ConversionJob& job, EngineState& state, int index, bool drainDecoder, double soundSeconds) {
  VideoWork& video = state.video;
  if (!video.encoder || state.inputVideoStream < 0 || !VideoSlot(state).decoder) return Ok();
  if (drainDecoder && !video.rangeFull && avcodec_send_packet(VideoSlot(state).decoder.get(), nullptr) >= 0) {
    const Status drained = ReceiveDecodedPictures(job, state, index);
    if (!drained.ok()) return drained;
  }
  if (!video.held) return Ok();
  // The last picture lasts to the cut's end, or one source frame; and at least as long as the
  // sound.
  int copies = 1;
  if (!std::isnan(video.heldSeconds)) {
    const double end = video.rangeFull ? video.pacer->originSeconds() + job.durationSeconds[index]
                                       : video.heldSeconds + video.frameSeconds;
    copies = video.pacer->SlotsUntil(end);
  }
  if (!std::isnan(soundSeconds)) copies = std::max(copies, video.pacer->SlotsUntilOutput(soundSeconds));
  if (video.pacer->nextFrame() == 0) copies = std::max(copies, 1);  // never an empty stream
  return SendHeld(state, copies);
}

Status HoldPictureUntil(EngineState& state, double outputSeconds) {
  VideoWork& video = state.video;
  if (!video.encoder || !video.held) return Ok();
  return SendHeld(state, video.pacer->SlotsUntilOutput(outputSeconds));
}

double VideoCoveredSeconds(const EngineState& state) {
  return state.video.encoder && state.video.pacer ? state.video.pacer->coveredSeconds() : 0;
}

Status DrainVideoEncoder(EngineState& state) {
  VideoWork& video = state.video;
  if (!video.encoder || video.drained) return Ok();
  video.drained = true;
  const int flushed = avcodec_send_frame(video.encoder.get(), nullptr);
  if (flushed < 0 && flushed != AVERROR_EOF) return Fail(FailureStep::Encode, flushed);
  return ReceiveEncodedVideo(state);
}

Status CarryCopyJoinBoundary(EngineState& state, bool) {
  state.video.joinInputStarted = false;  // the timeline learns the input's start at its first packet
  return Ok();
}

Status JoinCopyPacket(EngineState& state, AVPacket* packet, AVMediaType type, int inputStream) {
  VideoWork& video = state.video;
  const AVFormatContext* input = state.input.get();
  if (!video.joinInputStarted) {
    video.joinInputStarted = true;
    video.joinTimeline.StartInput(video.joinInputOriginUs);
  }
  const bool audio = type == AVMEDIA_TYPE_AUDIO;
  const int slot = video::SlotOf(inputStream, video::SeparateSlots(*input, type));
  const AVRational timeBase = state.output.get()->streams[packet->stream_index]->time_base;
  video.joinTimeline.Place(audio ? video::CopyJoinTimeline::Kind::kAudio : video::CopyJoinTimeline::Kind::kVideo,
                           audio ? slot : 0, timeBase, &packet->pts, &packet->dts, packet->duration);
  const double seconds = TimestampInRange(packet->pts) ? packet->pts * av_q2d(timeBase) : kUnsetSeconds;
  if (audio) {
    state.audioTimeBase = timeBase;
    if (state.firstAudioSeconds == kUnsetSeconds) state.firstAudioSeconds = seconds;
    if (seconds != kUnsetSeconds) state.audioPosSeconds[slot] = seconds;
  } else {
    state.videoTimeBase = timeBase;
    if (state.firstVideoSeconds == kUnsetSeconds) state.firstVideoSeconds = seconds;
    if (seconds != kUnsetSeconds) state.videoPosSeconds[0] = seconds;
  }
  return Ok();
}

}  // namespace quandle::engine
