// Re-encoding of the input's audio stream: decoder -> (resampler) -> FIFO -> encoder frames of
// the encoder's size -> output. At the end of each input the decoder, resampler, FIFO and encoder
// are all drained, the last frame padded with silence for encoders that need whole frames.
#include <algorithm>
#include <cmath>

#include "engine/engine_internal.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace quandle::engine {

namespace {

AVSampleFormat ChooseSampleFormat(const AVCodec* codec) {
  const AVSampleFormat* formats = codec->sample_fmts;
  if (!formats || *formats == AV_SAMPLE_FMT_NONE) return AV_SAMPLE_FMT_FLTP;
  if (codec->id == AV_CODEC_ID_AAC || codec->id == AV_CODEC_ID_MP3) {
    for (const AVSampleFormat* f = formats; *f != AV_SAMPLE_FMT_NONE; ++f) {
      if (*f == AV_SAMPLE_FMT_FLTP) return AV_SAMPLE_FMT_FLTP;
    }
  }
  return formats[0];
}

// Samples per encoder frame; encoders that take any size get frames of this many.
constexpr int kAnyFrameSize = 1024;

int EncoderFrameSize(const AVCodecContext* encoder) {
  return encoder->frame_size > 0 ? encoder->frame_size : kAnyFrameSize;
}

bool TakesShortFrames(const AVCodecContext* encoder) {
  return encoder->frame_size <= 0 ||
         (encoder->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE));
}

// ---- FIFO input ----

// Writes `count` samples in the encoder's format to the FIFO, no more than a cut still needs.
Status WriteToFifo(StreamSlot& slot, uint8_t** planes, int count, bool& full) {
  if (slot.samplesLeft >= 0) {
    count = static_cast<int>(std::min<int64_t>(count, slot.samplesLeft));
    slot.samplesLeft -= count;
    full = slot.samplesLeft == 0;
  }
  if (count <= 0) return Ok();
  const int written = av_audio_fifo_write(slot.fifo.get(), reinterpret_cast<void**>(planes), count);
  if (written < count) return Fail(FailureStep::Encode, written < 0 ? written : AVERROR(ENOMEM));
  return Ok();
}

// Makes convertBuffer hold at least `samples` samples in the encoder's layout and format.
Status ReserveConvertBuffer(EngineState& state, const AVCodecContext* encoder, int samples) {
  if (samples <= state.convertCapacity) return Ok();
  std::array<uint8_t*, kMaxAudioPlanes> planes{};
  const int result = av_samples_alloc(planes.data(), nullptr, encoder->ch_layout.nb_channels, samples,
                                      encoder->sample_fmt, 0);
  if (result < 0) return Fail(FailureStep::Resample, result);
  state.convertBuffer.reset(planes[0]);  // the first plane owns the block
  state.convertPlanes = planes;
  state.convertCapacity = samples;
  return Ok();
}

Status FlushResampler(EngineState& state, StreamSlot& slot, bool& full) {
  if (!state.resampler) return Ok();
  constexpr int kFlushChunk = 4096;
  Status status = ReserveConvertBuffer(state, slot.encoder.get(), kFlushChunk);
  if (!status.ok()) return status;
  for (;;) {
    const int got = swr_convert(state.resampler.get(), state.convertPlanes.data(), state.convertCapacity, nullptr, 0);
    if (got < 0) return Fail(FailureStep::Resample, got);
    if (got == 0) return Ok();
    status = WriteToFifo(slot, state.convertPlanes.data(), got, full);
    if (!status.ok()) return status;
  }
}

Status CreateResampler(EngineState& state, const AVCodecContext* encoder, const AVFrame* frame) {
  ff::ChannelLayout inLayout;
  const int channels = frame->ch_layout.nb_channels;
  const int copied = frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
                         ? (av_channel_layout_default(&inLayout.value, channels), 0)
                         : av_channel_layout_copy(&inLayout.value, &frame->ch_layout);
  if (copied < 0) return Fail(FailureStep::Resample, copied);
  ff::ChannelLayout outLayout;
  const int outCopied = av_channel_layout_copy(&outLayout.value, &encoder->ch_layout);
  if (outCopied < 0) return Fail(FailureStep::Resample, outCopied);
  SwrContext* raw = nullptr;
  int result = swr_alloc_set_opts2(&raw, &outLayout.value, encoder->sample_fmt, encoder->sample_rate,
                                   &inLayout.value, static_cast<AVSampleFormat>(frame->format),
                                   frame->sample_rate, 0, nullptr);
  state.resampler.reset(raw);
  if (result >= 0) result = swr_init(raw);
  if (result < 0) {
    state.resampler.reset();
    return Fail(FailureStep::Resample, result);
  }
  state.resamplerFormat = frame->format;
  state.resamplerRate = frame->sample_rate;
  state.resamplerChannels = channels;
  return Ok();
}

// Puts the samples of `frame` from sample `skip` on into the FIFO, converted to the encoder's
// rate, layout and format when they differ (the resampler follows format changes mid-stream).
Status PushSamples(EngineState& state, StreamSlot& slot, const AVFrame* frame, int skip, bool& full) {
  const AVCodecContext* encoder = slot.encoder.get();
  const int channels = frame->ch_layout.nb_channels;
  const int count = frame->nb_samples - skip;
  if (channels <= 0 || channels > kMaxAudioPlanes || frame->sample_rate <= 0) {
    return Fail(FailureStep::Resample, AVERROR(EINVAL));
  }
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const bool planar = av_sample_fmt_is_planar(format);
  const int offset = skip * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
  std::array<uint8_t*, kMaxAudioPlanes> planes{};
  for (int c = 0; c < (planar ? channels : 1); ++c) planes[c] = frame->extended_data[c] + offset;

  const bool matches = frame->format == encoder->sample_fmt && frame->sample_rate == encoder->sample_rate &&
                       channels == encoder->ch_layout.nb_channels;
  const bool resamplerFits = state.resampler && state.resamplerFormat == frame->format &&
                             state.resamplerRate == frame->sample_rate && state.resamplerChannels == channels;
  if (state.resampler && !resamplerFits) {
    const Status flushed = FlushResampler(state, slot, full);
    if (!flushed.ok()) return flushed;
    state.resampler.reset();
  }
  if (matches && !state.resampler) return WriteToFifo(slot, planes.data(), count, full);
  if (!state.resampler) {
    const Status created = CreateResampler(state, encoder, frame);
    if (!created.ok()) return created;
  }

  const int64_t capacity = av_rescale_rnd(swr_get_delay(state.resampler.get(), frame->sample_rate) + count,
                                          encoder->sample_rate, frame->sample_rate, AV_ROUND_UP);
  if (capacity > INT32_MAX / 8) return Fail(FailureStep::Resample, AVERROR(EINVAL));
  const Status reserved = ReserveConvertBuffer(state, encoder, static_cast<int>(capacity));
  if (!reserved.ok()) return reserved;
  const int got = swr_convert(state.resampler.get(), state.convertPlanes.data(), state.convertCapacity,
                              const_cast<const uint8_t**>(planes.data()), count);
  if (got < 0) return Fail(FailureStep::Resample, got);
  return WriteToFifo(slot, state.convertPlanes.data(), got, full);
}

// ---- Encoder output ----

Status WriteEncodedAudio(ConversionJob& job, EngineState& state, StreamSlot& slot, AVPacket* packet) {
  const AVCodecContext* encoder = slot.encoder.get();
  AVStream* out = state.output.get()->streams[state.outputAudioStream];
  if (packet->duration <= 0) packet->duration = EncoderFrameSize(encoder);
  if (job.joinMode) {
    JoinAudioPacket(state, packet, encoder->time_base, out->time_base);
  } else {
    av_packet_rescale_ts(packet, encoder->time_base, out->time_base);
  }
  packet->stream_index = out->index;
  state.audioTimeBase = out->time_base;
  if (TimestampInRange(packet->pts)) state.audioPosSeconds[0] = packet->pts * av_q2d(out->time_base);
  return WriteOutputPacket(state, packet);
}

Status ReceiveEncodedAudio(ConversionJob& job, EngineState& state, StreamSlot& slot) {
  AVPacket* packet = state.encodedPacket.get();
  for (;;) {
    const int result = avcodec_receive_packet(slot.encoder.get(), packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return Ok();
    if (result < 0) return Fail(FailureStep::Encode, result);
    ff::PacketRef ref(packet);
    const Status written = WriteEncodedAudio(job, state, slot, packet);
    if (!written.ok()) return written;
  }
}

// Sends whole encoder frames from the FIFO; with `flush` also the remainder, as a short last
// frame or, for encoders that take only whole frames, padded with silence.
Status EncodeFromFifo(ConversionJob& job, EngineState& state, StreamSlot& slot, bool flush) {
  AVCodecContext* encoder = slot.encoder.get();
  const int frameSize = EncoderFrameSize(encoder);
  AVFrame* frame = state.encoderFrame.get();
  for (;;) {
    const int available = av_audio_fifo_size(slot.fifo.get());
    if (available <= 0 || (available < frameSize && !flush)) return Ok();
    const int take = std::min(available, frameSize);
    const int samples = take < frameSize && !TakesShortFrames(encoder) ? frameSize : take;

    // The encoder may still hold the previous frame's buffer: take a fresh one then.
    if (frame->nb_samples != samples || !av_frame_is_writable(frame)) {
      av_frame_unref(frame);
      frame->nb_samples = samples;
      frame->format = encoder->sample_fmt;
      frame->sample_rate = encoder->sample_rate;
      int result = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
      if (result >= 0) result = av_frame_get_buffer(frame, 0);
      if (result < 0) return Fail(FailureStep::Encode, result);
    }
    const int read = av_audio_fifo_read(slot.fifo.get(), reinterpret_cast<void**>(frame->extended_data), take);
    if (read < take) return Fail(FailureStep::Encode, read < 0 ? read : AVERROR(EIO));
    if (samples > take) {
      av_samples_set_silence(frame->extended_data, take, samples - take, encoder->ch_layout.nb_channels,
                             encoder->sample_fmt);
    }
    frame->pts = slot.sampleCounter;  // encoder time base: 1 / sample rate
    slot.sampleCounter += samples;
    // A frame the encoder refuses is dropped; the FIFO has moved on either way.
    if (avcodec_send_frame(encoder, frame) < 0) continue;
    const Status received = ReceiveEncodedAudio(job, state, slot);
    if (!received.ok()) return received;
  }
}

// ---- Decoder output ----

Status HandleDecodedAudio(ConversionJob& job, EngineState& state, int index, StreamSlot& slot,
                          const AVFrame* frame, bool& full) {
  int skip = 0;
  if (!job.joinMode && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
    // Cut start, in the input's own time (startSeconds includes its start time by now).
    const double time = frame->best_effort_timestamp * av_q2d(slot.decoder->pkt_timebase);
    const double start = job.startSeconds[index];
    if (time > 0 && time < start) {
      const double before = (start - time) * frame->sample_rate;
      if (before >= frame->nb_samples) return Ok();
      skip = static_cast<int>(before);
    }
  }
  const Status pushed = PushSamples(state, slot, frame, skip, full);
  if (!pushed.ok()) return pushed;
  return EncodeFromFifo(job, state, slot, false);
}

Status ReceiveDecodedAudio(ConversionJob& job, EngineState& state, int index, StreamSlot& slot, bool& full) {
  AVFrame* frame = state.decodedFrame.get();
  while (!full) {
    // EAGAIN and EOF end the packet; so does a decoding error (the next packet may decode).
    if (avcodec_receive_frame(slot.decoder.get(), frame) < 0) return Ok();
    const Status handled = HandleDecodedAudio(job, state, index, slot, frame, full);
    av_frame_unref(frame);
    if (!handled.ok()) return handled;
  }
  return Ok();
}

}  // namespace

Status SetUpAudioEncoder(const ConversionJob& job, EngineState& state, int index, int stream,
                         AVStream* output, bool firstInput) {
  const AVCodec* codec = avcodec_find_encoder(static_cast<AVCodecID>(job.audioCodecId));
  if (!codec) return Fail(FailureStep::OpenEncoder, AVERROR_ENCODER_NOT_FOUND);
  ff::CodecContextPtr encoder(avcodec_alloc_context3(codec));
  if (!encoder) return Fail(FailureStep::OpenEncoder, AVERROR(ENOMEM));
  encoder->sample_rate = job.sampleRate;
  if (job.channels > 0) av_channel_layout_default(&encoder->ch_layout, job.channels);
  encoder->sample_fmt = ChooseSampleFormat(codec);
  encoder->time_base = AVRational{1, job.sampleRate > 0 ? job.sampleRate : 1};
  encoder->bit_rate = job.audioBitRate;
  if (state.output.get()->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  encoder->thread_count = 4;
  ff::Dictionary options;
  av_dict_set(&options.value, "preset", "veryfast", 0);
  int result = avcodec_open2(encoder.get(), codec, &options.value);
  if (result < 0) return Fail(FailureStep::OpenEncoder, result);
  if (firstInput) {
    result = avcodec_parameters_from_context(output->codecpar, encoder.get());
    if (result < 0) return Fail(FailureStep::OpenEncoder, result);
    output->time_base = encoder->time_base;
  }

  StreamSlot& slot = state.slots[stream];
  slot.fifo.reset(av_audio_fifo_alloc(encoder->sample_fmt, encoder->ch_layout.nb_channels,
                                      EncoderFrameSize(encoder.get())));
  if (!slot.fifo) return Fail(FailureStep::Encode, AVERROR(ENOMEM));
  slot.sampleCounter = 0;
  slot.samplesLeft = -1;
  if (!job.joinMode) {
    // A cut takes exactly its range's length at the output rate.
    const double samples = std::max(0.0, job.durationSeconds[index]) * encoder->sample_rate;
    if (samples < 1e15) slot.samplesLeft = std::llround(samples);
  }
  slot.encoder = std::move(encoder);
  return Ok();
}

Status DecodeAudioPacket(ConversionJob& job, EngineState& state, int index, const AVPacket* packet,
                         bool& rangeFull) {
  StreamSlot& slot = state.slots[state.inputAudioStream];
  if (!slot.encoder) return Ok();
  const int sent = avcodec_send_packet(slot.decoder.get(), packet);
  if (sent < 0 && sent != AVERROR(EAGAIN)) return Ok();  // a damaged packet is skipped
  return ReceiveDecodedAudio(job, state, index, slot, rangeFull);
}

Status FinishAudio(ConversionJob& job, EngineState& state, int index, bool drainDecoder) {
  if (state.inputAudioStream < 0) return Ok();
  StreamSlot& slot = state.slots[state.inputAudioStream];
  if (!slot.encoder) return Ok();
  bool full = slot.samplesLeft == 0;
  if (drainDecoder && !full && avcodec_send_packet(slot.decoder.get(), nullptr) >= 0) {
    const Status drained = ReceiveDecodedAudio(job, state, index, slot, full);
    if (!drained.ok()) return drained;
  }
  Status status = FlushResampler(state, slot, full);
  if (status.ok()) status = EncodeFromFifo(job, state, slot, true);
  if (!status.ok()) return status;
  const int result = avcodec_send_frame(slot.encoder.get(), nullptr);
  if (result < 0 && result != AVERROR_EOF) return Fail(FailureStep::Encode, result);
  return ReceiveEncodedAudio(job, state, slot);
}

}  // namespace quandle::engine
