// Re-encoding of the input's audio stream: decoder -> (resampler) -> FIFO -> encoder frames of
// the encoder's size -> output. The job has one encoder and one FIFO, fed from every input in
// turn; at the end of each input its decoder and resampler are drained into the FIFO, and only
// at the end of the job the FIFO (its last frame padded with silence for encoders that need
// whole frames) and the encoder.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio_channel_layout.h"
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
Status WriteToFifo(AudioEncoding& audio, uint8_t** planes, int count, bool& full) {
  if (audio.samplesLeft >= 0) {
    count = static_cast<int>(std::min<int64_t>(count, audio.samplesLeft));
    audio.samplesLeft -= count;
    full = audio.samplesLeft == 0;
  }
  if (count <= 0) return Ok();
  const int written = av_audio_fifo_write(audio.fifo.get(), reinterpret_cast<void**>(planes), count);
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

Status FlushResampler(EngineState& state, bool& full) {
  if (!state.resampler) return Ok();
  constexpr int kFlushChunk = 4096;  // samples per swr_convert call while draining
  Status status = ReserveConvertBuffer(state, state.audio.encoder.get(), kFlushChunk);
  if (!status.ok()) return status;
  for (;;) {
    const int got = swr_convert(state.resampler.get(), state.convertPlanes.data(), state.convertCapacity, nullptr, 0);
    if (got < 0) return Fail(FailureStep::Resample, got);
    if (got == 0) return Ok();
    status = WriteToFifo(state.audio, state.convertPlanes.data(), got, full);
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

// Puts the samples of `frame` from sample `skip` up to sample `end` into the FIFO, converted to the encoder's
// rate, layout and format when they differ (the resampler follows format changes mid-stream).
Status PushSamples(EngineState& state, const AVFrame* frame, int skip, int end, bool& full) {
  const AVCodecContext* encoder = state.audio.encoder.get();
  const int channels = frame->ch_layout.nb_channels;
  const int count = end - skip;
  if (channels <= 0 || channels > kMaxAudioPlanes || frame->sample_rate <= 0) {
    return Fail(FailureStep::Resample, AVERROR(EINVAL));
  }
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const bool planar = av_sample_fmt_is_planar(format);
  const int offset = skip * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
  std::array<uint8_t*, kMaxAudioPlanes> planes{};
  for (int c = 0; c < (planar ? channels : 1); ++c) planes[c] = frame->extended_data[c] + offset;

  const bool matches = frame->format == encoder->sample_fmt && frame->sample_rate == encoder->sample_rate &&
                       SameLayout(frame->ch_layout, encoder->ch_layout);
  const bool resamplerFits = state.resampler && state.resamplerFormat == frame->format &&
                             state.resamplerRate == frame->sample_rate && state.resamplerChannels == channels;
  if (state.resampler && !resamplerFits) {
    const Status flushed = FlushResampler(state, full);
    if (!flushed.ok()) return flushed;
    state.resampler.reset();
  }
  if (matches && !state.resampler) return WriteToFifo(state.audio, planes.data(), count, full);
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
  return WriteToFifo(state.audio, state.convertPlanes.data(), got, full);
}

// ---- Encoder output ----

Status WriteEncodedAudio(EngineState& state, AVPacket* packet) {
  const AVCodecContext* encoder = state.audio.encoder.get();
  AVStream* out = state.output.get()->streams[state.outputAudioStream];
  if (packet->duration <= 0) packet->duration = EncoderFrameSize(encoder);
  av_packet_rescale_ts(packet, encoder->time_base, out->time_base);
  packet->stream_index = out->index;
  state.audioTimeBase = out->time_base;
  if (TimestampInRange(packet->pts)) state.audioPosSeconds[0] = packet->pts * av_q2d(out->time_base);
  return WriteOutputPacket(state, packet);
}

Status ReceiveEncodedAudio(EngineState& state) {
  AVPacket* packet = state.encodedPacket.get();
  for (;;) {
    const int result = avcodec_receive_packet(state.audio.encoder.get(), packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return Ok();
    if (result < 0) return Fail(FailureStep::Encode, result);
    ff::PacketRef ref(packet);
    const Status written = WriteEncodedAudio(state, packet);
    if (!written.ok()) return written;
  }
}

// Sends whole encoder frames from the FIFO; with `flush` also the remainder, as a short last
// frame or, for encoders that take only whole frames, padded with silence.
Status EncodeFromFifo(EngineState& state, bool flush) {
  AudioEncoding& audio = state.audio;
  AVCodecContext* encoder = audio.encoder.get();
  const int frameSize = EncoderFrameSize(encoder);
  AVFrame* frame = state.encoderFrame.get();
  for (;;) {
    const int available = av_audio_fifo_size(audio.fifo.get());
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
    const int read = av_audio_fifo_read(audio.fifo.get(), reinterpret_cast<void**>(frame->extended_data), take);
    if (read < take) return Fail(FailureStep::Encode, read < 0 ? read : AVERROR(EIO));
    if (samples > take) {
      av_samples_set_silence(frame->extended_data, take, samples - take, encoder->ch_layout.nb_channels,
                             encoder->sample_fmt);
    }
    frame->pts = audio.sampleCounter;  // encoder time base: 1 / sample rate
    audio.sampleCounter += samples;
    // A frame the encoder refuses is dropped; the FIFO has moved on either way.
    if (avcodec_send_frame(encoder, frame) < 0) continue;
    const Status received = ReceiveEncodedAudio(state);
    if (!received.ok()) return received;
  }
}

// ---- Decoder output ----

Status HandleDecodedAudio(ConversionJob& job, EngineState& state, const AVFrame* frame, bool& full) {
  int skip = 0;
  int end = frame->nb_samples;
  if (frame->best_effort_timestamp != AV_NOPTS_VALUE && frame->sample_rate > 0) {
    // In the input's own time. Sound before a cut's start is dropped, whatever the sign of its
    // time (a seek may land on the file's first frame, or on priming before time 0).
    const double time =
        frame->best_effort_timestamp * av_q2d(state.slots[state.inputAudioStream].decoder->pkt_timebase);
    const double start = job.joinMode ? -INFINITY : state.cutStartSeconds;
    if (time < start) {
      const double before = (start - time) * frame->sample_rate;
      if (before >= frame->nb_samples) return Ok();
      skip = static_cast<int>(before);
    }
    // The encoder's padding at the end of the source, which its decoder does not drop.
    const double after = (state.audioEndSeconds - time) * frame->sample_rate;
    if (after < end) end = std::max(skip, static_cast<int>(std::lround(after)));
  }
  if (end <= skip) return Ok();
  const Status pushed = PushSamples(state, frame, skip, end, full);
  if (!pushed.ok()) return pushed;
  return EncodeFromFifo(state, false);
}

Status ReceiveDecodedAudio(ConversionJob& job, EngineState& state, bool& full) {
  AVCodecContext* decoder = state.slots[state.inputAudioStream].decoder.get();
  AVFrame* frame = state.decodedFrame.get();
  while (!full) {
    // EAGAIN and EOF end the packet; so does a decoding error (the next packet may decode).
    if (avcodec_receive_frame(decoder, frame) < 0) return Ok();
    const Status handled = HandleDecodedAudio(job, state, frame, full);
    av_frame_unref(frame);
    if (!handled.ok()) return handled;
  }
  return Ok();
}

// The AVI muxer declares an MP3 stream's block as 1152 bytes whatever its frames hold, and
// readers count a chunk larger than that as two frames: the sound reads back twice as long. So
// an MP3 frame in an AVI must fit 1152 bytes. Returns the highest bit rate that keeps it so at
// `sampleRate`, or 0 when the output is not an AVI file with MP3 sound.
int MostMp3BitRateInAvi(const EngineState& state, AVCodecID codec, int sampleRate) {
  if (codec != AV_CODEC_ID_MP3 || sampleRate <= 0 || std::strcmp(state.output.get()->oformat->name, "avi") != 0) {
    return 0;
  }
  constexpr int kAviMp3Block = 1152;
  // Bytes of a frame: 144 * bit rate / rate for MPEG-1 (32000 Hz and up), 72 * ... below, plus
  // one byte of padding.
  const int64_t perByte = sampleRate >= 32000 ? 144 : 72;
  return static_cast<int>((kAviMp3Block - 1) * static_cast<int64_t>(sampleRate) / perByte);
}

// Opens `codec` for the job's rate and bit rate with `layout`.
int OpenEncoder(const ConversionJob& job, const EngineState& state, const AVCodec* codec,
                const AVChannelLayout& layout, ff::CodecContextPtr& opened) {
  ff::CodecContextPtr encoder(avcodec_alloc_context3(codec));
  if (!encoder) return AVERROR(ENOMEM);
  encoder->sample_rate = job.sampleRate;
  int result = av_channel_layout_copy(&encoder->ch_layout, &layout);
  if (result < 0) return result;
  encoder->sample_fmt = ChooseSampleFormat(codec);
  encoder->time_base = AVRational{1, job.sampleRate > 0 ? job.sampleRate : 1};
  encoder->bit_rate = job.audioBitRate;
  if (state.output.get()->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  encoder->thread_count = 4;
  ff::Dictionary options;
  av_dict_set(&options.value, "preset", "veryfast", 0);
  result = avcodec_open2(encoder.get(), codec, &options.value);
  if (result < 0) return result;
  opened = std::move(encoder);
  return 0;
}

}  // namespace

Status SetUpAudioEncoder(ConversionJob& job, EngineState& state, int index, int stream,
                         AVStream* output, bool firstInput) {
  if (!firstInput) return Ok();  // the job's encoder takes every input's sound
  return OpenJobAudioEncoder(job, state, index, state.slots[stream].decoder->ch_layout, output);
}

Status OpenJobAudioEncoder(ConversionJob& job, EngineState& state, int index, const AVChannelLayout& source,
                           AVStream* output) {
  const AVCodec* codec = avcodec_find_encoder(static_cast<AVCodecID>(job.audioCodecId));
  if (!codec) return Fail(FailureStep::OpenEncoder, AVERROR_ENCODER_NOT_FOUND);
  if (const int most = MostMp3BitRateInAvi(state, codec->id, job.sampleRate); most > 0 && job.audioBitRate > most) {
    job.failureDetail = "MP3 sound in an AVI file takes at most " + std::to_string(most / 1000) + " kbit/s at " +
                        std::to_string(job.sampleRate) + " Hz.";
    return Fail(FailureStep::OpenEncoder, AVERROR(EINVAL));
  }
  ff::ChannelLayout layout;
  ChooseEncoderLayout(codec, source, job.channels, &layout.value);
  ff::CodecContextPtr encoder;
  int result = OpenEncoder(job, state, codec, layout.value, encoder);
  if (result < 0 && job.channels <= 0 && layout.value.nb_channels != kDownmixChannels) {
    // The encoder refused the source's layout after all: the usual downmix then.
    av_channel_layout_uninit(&layout.value);
    av_channel_layout_default(&layout.value, kDownmixChannels);
    result = OpenEncoder(job, state, codec, layout.value, encoder);
  }
  if (result < 0) return Fail(FailureStep::OpenEncoder, result);
  result = avcodec_parameters_from_context(output->codecpar, encoder.get());
  if (result < 0) return Fail(FailureStep::OpenEncoder, result);
  output->time_base = encoder->time_base;

  AudioEncoding& audio = state.audio;
  audio.fifo.reset(av_audio_fifo_alloc(encoder->sample_fmt, encoder->ch_layout.nb_channels,
                                       EncoderFrameSize(encoder.get())));
  if (!audio.fifo) return Fail(FailureStep::Encode, AVERROR(ENOMEM));
  audio.sampleCounter = 0;
  audio.samplesLeft = -1;
  audio.drained = false;
  if (!job.joinMode) {
    // A cut takes exactly its range's length at the output rate.
    const double samples = std::max(0.0, job.durationSeconds[index]) * encoder->sample_rate;
    if (samples < 1e15) audio.samplesLeft = std::llround(samples);
  }
  audio.encoder = std::move(encoder);
  return Ok();
}

Status DecodeAudioPacket(ConversionJob& job, EngineState& state, int /*index*/, const AVPacket* packet,
                         bool& rangeFull) {
  if (!state.audio.encoder) return Ok();
  const int sent = avcodec_send_packet(state.slots[state.inputAudioStream].decoder.get(), packet);
  if (sent < 0 && sent != AVERROR(EAGAIN)) return Ok();  // a damaged packet is skipped
  return ReceiveDecodedAudio(job, state, rangeFull);
}

Status EndAudioInput(ConversionJob& job, EngineState& state, int /*index*/, bool drainDecoder) {
  if (!state.audio.encoder || state.inputAudioStream < 0) return Ok();
  AVCodecContext* decoder = state.slots[state.inputAudioStream].decoder.get();
  if (!decoder) return Ok();
  bool full = state.audio.samplesLeft == 0;
  if (drainDecoder && !full && avcodec_send_packet(decoder, nullptr) >= 0) {
    const Status drained = ReceiveDecodedAudio(job, state, full);
    if (!drained.ok()) return drained;
  }
  const Status flushed = FlushResampler(state, full);
  if (!flushed.ok()) return flushed;
  state.resampler.reset();
  return EncodeFromFifo(state, false);
}

Status PadAudioWithSilence(EngineState& state, double untilSeconds) {
  AudioEncoding& audio = state.audio;
  if (!audio.encoder) return Ok();
  const AVCodecContext* encoder = audio.encoder.get();
  const int64_t target = std::llround(untilSeconds * encoder->sample_rate);
  int64_t missing = target - audio.sampleCounter - av_audio_fifo_size(audio.fifo.get());
  if (missing <= 0) return Ok();
  constexpr int kSilenceChunk = 4096;  // samples written to the FIFO at a time
  Status status = ReserveConvertBuffer(state, encoder, kSilenceChunk);
  if (!status.ok()) return status;
  bool full = false;
  while (missing > 0 && !full) {
    const int count = static_cast<int>(std::min<int64_t>(missing, state.convertCapacity));
    av_samples_set_silence(state.convertPlanes.data(), 0, count, encoder->ch_layout.nb_channels,
                           encoder->sample_fmt);
    status = WriteToFifo(audio, state.convertPlanes.data(), count, full);
    if (!status.ok()) return status;
    missing -= count;
  }
  return EncodeFromFifo(state, false);
}

Status DrainAudioEncoder(EngineState& state) {
  AudioEncoding& audio = state.audio;
  if (!audio.encoder || audio.drained) return Ok();
  audio.drained = true;
  const Status status = EncodeFromFifo(state, true);
  if (!status.ok()) return status;
  const int result = avcodec_send_frame(audio.encoder.get(), nullptr);
  if (result < 0 && result != AVERROR_EOF) return Fail(FailureStep::Encode, result);
  return ReceiveEncodedAudio(state);
}

}  // namespace quandle::engine
