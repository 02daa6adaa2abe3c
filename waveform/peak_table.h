// PeakTable: the shape of one file's sound, kept as the minimum and maximum of the samples of each
// bucket of about 10 ms, for one channel (a mono file, or the mix of more than two channels) or two
// (left and right of a stereo file). It serves every zoom whose columns cover a bucket or more;
// finer zooms use the decoded samples of the stretch on screen (waveform_stretch.h).
//
// Sample positions count decoded samples from the file's start (the time 0 of the player and the
// time editors), at the sound's own sample rate.
//
// Threads: the scan's decoder threads store into it while the window reads it; every member locks.
// The format is fixed at creation. Shared (shared_ptr) between the worker that fills it and the
// window that shows it; a job that is cancelled or fails leaves what it had stored.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace quandle::waveform {

// The samples of a bucket (or a column) of one channel: minimum and maximum, scaled so that full
// scale is +-127. A bucket without samples (not computed yet, or a stretch that did not decode)
// has min > max.
struct Peak {
  int8_t min = 127;
  int8_t max = -128;
  bool Empty() const { return min > max; }
  void Merge(Peak other) {
    if (other.min < min) min = other.min;
    if (other.max > max) max = other.max;
  }
  bool operator==(const Peak&) const = default;
};
inline constexpr Peak kNoPeak{};

// A sample value (full scale +-1.0) as a peak value, rounded and clamped to +-127.
int8_t PeakValue(float sample);

struct PeakFormat {
  int sampleRate = 0;        // Hz
  int channels = 0;          // 1 or 2
  int samplesPerBucket = 0;  // sampleRate / 100: buckets of about 10 ms
  int64_t lengthSamples = 0; // the sound's length as far as known
  bool operator==(const PeakFormat&) const = default;
};

// The format of the table for a sound of `sampleRate` Hz with `channels` channels (two stay two,
// any other count becomes one) and `lengthSamples` samples.
PeakFormat MakePeakFormat(int sampleRate, int channels, int64_t lengthSamples);

class PeakTable {
 public:
  explicit PeakTable(PeakFormat format);
  // A complete table of `format.lengthSamples` samples holding `peaks` (as Buckets gives them).
  PeakTable(PeakFormat format, std::vector<Peak> peaks);
  PeakTable(const PeakTable&) = delete;
  PeakTable& operator=(const PeakTable&) = delete;

  // The format given at creation (its length may grow: see LengthSamples).
  int SampleRate() const { return format_.sampleRate; }
  int Channels() const { return format_.channels; }
  int SamplesPerBucket() const { return format_.samplesPerBucket; }

  // Merges `peaks` (channels() values a bucket, bucket after bucket) into the buckets from
  // `firstBucket` on, growing the table when they lie past its end. Any thread.
  void Store(int64_t firstBucket, const std::vector<Peak>& peaks);
  // The whole scan has ended: the sound holds `lengthSamples` samples (what was decoded; the
  // probe's length is only an estimate). The table is cut or grown to it and marked complete.
  void Finish(int64_t lengthSamples);
  bool Complete() const;
  // The sound's length in samples: the decoded one once complete, the estimate before.
  int64_t LengthSamples() const;
  int64_t BucketCount() const;

  // For each of `columns` columns, the peak of channel 0, then channel 1 (when two), over the
  // samples [first + i * perColumn, first + (i + 1) * perColumn) of column i (each rounded down),
  // from the buckets those samples fall in. `out` gets columns * channels() values.
  void Columns(double first, double perColumn, int columns, std::vector<Peak>* out) const;
  // Buckets [firstBucket, firstBucket + count) as stored.
  std::vector<Peak> Buckets(int64_t firstBucket, int64_t count) const;
  // Runs `read` on every bucket as stored (channels() values a bucket), under the table's lock,
  // without a copy (the cache writes a table this way).
  template <typename Read>
  auto ReadAll(Read&& read) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return read(static_cast<const std::vector<Peak>&>(peaks_));
  }

 private:
  const PeakFormat format_;
  mutable std::mutex mutex_;  // guards everything below
  int64_t lengthSamples_;
  bool complete_ = false;
  std::vector<Peak> peaks_;  // channels() a bucket
};

}  // namespace quandle::waveform
