/*
 * Opens a file's first sound stream and turns what it decodes into positions on the sample time
 * line and into peak buckets. OpenSound fills the SoundInput (stream, start offset, estimated
 * PeakFormat) that the other functions read, and OpenSoundDecoder builds a decoder for it. For
 * each decoded frame, FramePlacer gives its first sample and FramePlanes its samples as one or two
 * float planes. BucketAccumulator::Add gathers those samples into buckets, which Flush stores into
 * the PeakTable by runs. FramePlacer and BucketAccumulator keep state from frame to frame, so each
 * should see one decoder's frames in order.
 */
#include "waveform/sound_input.h"

#include <algorithm>
#include <limits>

#include "engine/local_file.h"

namespace quandle::waveform {

int OpenSound(const std::string& path, const std::atomic<bool>* stop, SoundInput* input) {
  int ret = OpenLocalInput(path, nullptr, input->format, stop);
  if (ret < 0) return ret;
  AVFormatContext* fmt = input->format.get();
  // Stream information fills in the sample rate and channel count that the choice below and the
  // format depend on.
  ret = avformat_find_stream_info(fmt, nullptr);
  if (ret < 0) return ret;
  input->stream = nullptr;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    AVStream* st = fmt->streams[i];
    // Only the first sound stream with a known rate is taken; every other stream, later sound
    // streams included, is discarded.
    if (input->stream == nullptr && st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
        st->codecpar->sample_rate > 0) {
      input->stream = st;
    } else {
      // The demuxer skips what nobody reads (an MP4's pictures are never loaded).
      st->discard = AVDISCARD_ALL;
    }
  }
  if (input->stream == nullptr) return AVERROR_STREAM_NOT_FOUND;
  // A file without a start time counts from timestamp 0.
  input->zeroUs = fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time : 0;
  const AVStream* st = input->stream;
  const int rate = st->codecpar->sample_rate;
  int64_t length = 0;
  // The length is only an estimate: the stream's duration, else the container's (in microseconds),
  // else 0. Example: a container duration of 2,500,000 at 48000 Hz gives 120000 samples.
  if (st->duration > 0 && st->duration != AV_NOPTS_VALUE) {
    length = av_rescale_q(st->duration, st->time_base, AVRational{1, rate});
  } else if (fmt->duration > 0) {
    length = av_rescale(fmt->duration, rate, AV_TIME_BASE);
  }
  // MakePeakFormat keeps two channels as two and shows any other count as one.
  input->peakFormat = MakePeakFormat(rate, st->codecpar->ch_layout.nb_channels, length);
  return 0;
}

ff::CodecContextPtr OpenSoundDecoder(const SoundInput& input) {
  const AVCodec* codec = avcodec_find_decoder(input.stream->codecpar->codec_id);
  if (codec == nullptr) return nullptr;
  ff::CodecContextPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx || avcodec_parameters_to_context(ctx.get(), input.stream->codecpar) < 0) return nullptr;
  // Frames keep the packets' timestamps in the stream's time base (also after the decoder drops
  // a file's leading padding).
  ctx->pkt_timebase = input.stream->time_base;
  // The scan runs several decoders side by side; each one keeps to its own thread.
  ctx->thread_count = 1;
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
  return ctx;
}

int64_t SampleOfTimestamp(const SoundInput& input, int64_t timestamp) {
  const int rate = input.peakFormat.sampleRate;
  // Example: time base 1/90000, rate 48000, start time 1 s: timestamp 180000 is 96000 samples,
  // minus 48000 for the start, so sample 48000. Rounding is to the nearest sample, and PASS_MINMAX
  // makes the rescale pass INT64_MIN and INT64_MAX unchanged.
  return av_rescale_q_rnd(timestamp, input.stream->time_base, AVRational{1, rate},
                          static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX)) -
         av_rescale(input.zeroUs, rate, AV_TIME_BASE);
}

int64_t TimestampOfSample(const SoundInput& input, int64_t sample) {
  const int rate = input.peakFormat.sampleRate;
  // The inverse of SampleOfTimestamp: the start offset is added back before rescaling, so sample
  // 48000 in the example above gives 180000.
  return av_rescale_q(sample + av_rescale(input.zeroUs, rate, AV_TIME_BASE), AVRational{1, rate},
                      input.stream->time_base);
}

int64_t SamplesOfDuration(const SoundInput& input, int64_t duration) {
  // A duration is a difference of timestamps, so the start offset does not enter.
  return av_rescale_q(duration, input.stream->time_base, AVRational{1, input.peakFormat.sampleRate});
}

// Example: 44100 Hz gives a resync distance of 4410 samples; 8000 Hz gives 4096.
FramePlacer::FramePlacer(const SoundInput& input)
    // A tenth of a second, and never less than the drift of Ogg's estimates (half of the longest
    // Vorbis block).
    : input_(input), resync_(std::max<int64_t>(input.peakFormat.sampleRate / 10, 4096)) {}

int64_t FramePlacer::Place(const AVFrame& frame) {
  const int64_t ts = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
  // By default the frame follows right after the frames counted before it.
  int64_t start = next_;
  if (ts != AV_NOPTS_VALUE) {
    const int64_t stamped = SampleOfTimestamp(input_, ts);
    const int64_t off = next_ == kUnknown ? 0 : stamped - next_;
    // The timestamp wins when nothing came before, when it lies beyond the resync distance, or
    // when this frame disagrees by the same amount as the last one. Example with resync 4410:
    // count 1000 and timestamp 1512 place the frame at 1000 and remember 512. A following
    // 1024-sample frame counted at 2024 but stamped 2536 is off by 512 again, so it goes to 2536.
    if (next_ == kUnknown || off > resync_ || off < -resync_ || (off != 0 && off == doubt_)) start = stamped;
    doubt_ = start == stamped ? 0 : off;
  }
  // A frame that cannot be placed leaves the count unknown, so the frames after it wait for a
  // timestamp.
  if (start != kUnknown) next_ = start + frame.nb_samples;
  return start;
}

namespace {

// Integers are scaled by half their range, so full scale maps to [-1, 1); unsigned 8-bit samples
// are centred on 128 first. Floats pass as they are, values beyond +-1 included, which PeakValue
// clamps.
inline float Scaled(uint8_t v) { return (static_cast<int>(v) - 128) * (1.0f / 128); }
inline float Scaled(int16_t v) { return v * (1.0f / 32768); }
inline float Scaled(int32_t v) { return static_cast<float>(v) * (1.0f / 2147483648.0f); }
inline float Scaled(int64_t v) { return static_cast<float>(static_cast<double>(v) / 9223372036854775808.0); }
inline float Scaled(float v) { return v; }
inline float Scaled(double v) { return static_cast<float>(v); }

template <typename T>
void ReadPlanes(const AVFrame& frame, bool planar, int channels, float* out[2]) {
  const int in = frame.ch_layout.nb_channels;
  const int n = frame.nb_samples;
  // Planar frames keep each channel in its own plane; packed frames interleave all `in` channels
  // in the first.
  auto at = [&](int c, int i) {
    return Scaled(planar ? reinterpret_cast<const T*>(frame.extended_data[c])[i]
                         : reinterpret_cast<const T*>(frame.data[0])[static_cast<size_t>(i) * in + c]);
  };
  float* left = out[0];
  if (channels == 2) {
    float* right = out[1];
    // A one-channel frame shown as two gives both sides the same samples; with more than two
    // inputs only the first two are shown.
    const int second = in >= 2 ? 1 : 0;
    for (int i = 0; i < n; ++i) {
      left[i] = at(0, i);
      right[i] = at(second, i);
    }
  } else if (in == 1) {
    for (int i = 0; i < n; ++i) left[i] = at(0, i);
  } else {
    // One shown channel from several inputs takes their mean.
    const float share = 1.0f / static_cast<float>(in);
    for (int i = 0; i < n; ++i) {
      float sum = 0;
      for (int c = 0; c < in; ++c) sum += at(c, i);
      left[i] = sum * share;
    }
  }
}

}  // namespace

int FramePlanes(const AVFrame& frame, int channels, FloatPlanes* planes) {
  const int n = frame.nb_samples;
  const int in = frame.ch_layout.nb_channels;
  if (n <= 0 || in <= 0) return 0;
  const AVSampleFormat format = static_cast<AVSampleFormat>(frame.format);
  // Most decoders give float planes: shown as they are when no mixing is needed.
  if (format == AV_SAMPLE_FMT_FLTP && (in == channels || (channels == 2 && in > 2))) {
    for (int c = 0; c < channels; ++c) planes->plane[c] = reinterpret_cast<const float*>(frame.extended_data[c]);
    return n;
  }
  float* out[2] = {nullptr, nullptr};
  for (int c = 0; c < channels; ++c) {
    // Buffers only grow, so later frames of the same size reuse them.
    if (planes->buffer[c].size() < static_cast<size_t>(n)) planes->buffer[c].resize(static_cast<size_t>(n));
    out[c] = planes->buffer[c].data();
    planes->plane[c] = out[c];
  }
  const bool planar = av_sample_fmt_is_planar(format) != 0;
  // The planar flag is kept apart from the sample type, so one ReadPlanes per type reads both
  // layouts.
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: ReadPlanes<uint8_t>(frame, planar, channels, out); break;
    case AV_SAMPLE_FMT_S16: ReadPlanes<int16_t>(frame, planar, channels, out); break;
    case AV_SAMPLE_FMT_S32: ReadPlanes<int32_t>(frame, planar, channels, out); break;
    case AV_SAMPLE_FMT_S64: ReadPlanes<int64_t>(frame, planar, channels, out); break;
    case AV_SAMPLE_FMT_FLT: ReadPlanes<float>(frame, planar, channels, out); break;
    case AV_SAMPLE_FMT_DBL: ReadPlanes<double>(frame, planar, channels, out); break;
    // An unknown format returns 0; the planes then point at buffers holding nothing of this frame.
    default: return 0;
  }
  return n;
}

BucketAccumulator::BucketAccumulator(PeakTable& table)
    : table_(table), channels_(table.Channels()), samplesPerBucket_(table.SamplesPerBucket()) {}

void BucketAccumulator::Add(int64_t start, const FloatPlanes& planes, int count, int64_t from,
                            int64_t to) {
  const int64_t lo = std::max(start, from);
  const int64_t hi = std::min(start + count, to);
  if (lo >= hi) return;
  // A gap or an overlap with the samples before stores the run so far, so a run always holds
  // consecutive buckets.
  if (nextSample_ >= 0 && lo != nextSample_) Flush();
  int64_t s = lo;
  while (s < hi) {
    // Samples are taken a bucket at a time. Example with 441 samples a bucket: sample 1000 lies in
    // bucket 2, which ends before sample 1323.
    const int64_t bucket = s / samplesPerBucket_;
    const int64_t bucketEnd = (bucket + 1) * samplesPerBucket_;
    const int64_t end = std::min(hi, bucketEnd);
    // Samples that move on to another bucket finish the open one first.
    if (open_ && bucket != openBucket_) CloseBucket();
    if (!open_) {
      open_ = true;
      openBucket_ = bucket;
      for (int c = 0; c < channels_; ++c) {
        min_[c] = std::numeric_limits<float>::infinity();
        max_[c] = -std::numeric_limits<float>::infinity();
      }
    }
    for (int c = 0; c < channels_; ++c) {
      const float* v = planes.plane[c] + (s - start);
      float lowest = min_[c], highest = max_[c];
      for (int64_t i = 0, n = end - s; i < n; ++i) {
        lowest = std::min(lowest, v[i]);
        highest = std::max(highest, v[i]);
      }
      min_[c] = lowest;
      max_[c] = highest;
    }
    // A bucket whose last sample was reached is closed; an unfinished one stays open for the next
    // Add.
    if (end == bucketEnd) CloseBucket();
    s = end;
  }
  nextSample_ = hi;
}

void BucketAccumulator::CloseBucket() {
  if (!open_) return;
  if (run_.empty()) runFirstBucket_ = openBucket_;
  // Minimum and maximum are kept as floats and rounded only once, when the bucket closes.
  for (int c = 0; c < channels_; ++c) run_.push_back(Peak{PeakValue(min_[c]), PeakValue(max_[c])});
  open_ = false;
}

void BucketAccumulator::Flush() {
  CloseBucket();
  // The unfinished last bucket is stored too; a later run that continues it is merged into the
  // same bucket by the table.
  if (!run_.empty()) table_.Store(runFirstBucket_, run_);
  run_.clear();
  runFirstBucket_ = -1;
  // With no expected sample, the next Add starts a new run without storing anything first.
  nextSample_ = -1;
}

}  // namespace quandle::waveform
