#include "waveform/peak_table.h"

#include <algorithm>
#include <cmath>

namespace quandle::waveform {

int8_t PeakValue(float sample) {
  const float scaled = std::nearbyint(sample * 127.0f);
  // NaN compares false both ways and lands on 0.
  if (scaled >= 127.0f) return 127;
  if (scaled <= -127.0f) return -127;
  if (!(scaled == scaled)) return 0;
  return static_cast<int8_t>(scaled);
}

PeakFormat MakePeakFormat(int sampleRate, int channels, int64_t lengthSamples) {
  PeakFormat format;
  format.sampleRate = std::max(sampleRate, 1);
  format.channels = channels == 2 ? 2 : 1;
  // 10 ms: fine enough that a click or the start of a word sits in its own bucket at any zoom
  // that shows more than a few seconds, coarse enough that an hour of stereo takes 1.4 MB.
  format.samplesPerBucket = std::max(format.sampleRate / 100, 1);
  format.lengthSamples = std::max<int64_t>(lengthSamples, 0);
  return format;
}

PeakTable::PeakTable(PeakFormat format) : format_(format), lengthSamples_(format.lengthSamples) {
  const int64_t buckets = (lengthSamples_ + format_.samplesPerBucket - 1) / format_.samplesPerBucket;
  // Room for a sound somewhat longer than the estimate (a container's duration is often short by
  // a frame or two), so the last stores do not move the whole table; untouched room costs no
  // memory.
  const int64_t room = buckets + buckets / 50 + 1000;
  peaks_.reserve(static_cast<size_t>(room * format_.channels));
  peaks_.assign(static_cast<size_t>(buckets * format_.channels), kNoPeak);
}

PeakTable::PeakTable(PeakFormat format, std::vector<Peak> peaks)
    : format_(format), lengthSamples_(format.lengthSamples), complete_(true), peaks_(std::move(peaks)) {
  const int64_t buckets = (lengthSamples_ + format_.samplesPerBucket - 1) / format_.samplesPerBucket;
  peaks_.resize(static_cast<size_t>(buckets * format_.channels), kNoPeak);
}

void PeakTable::Store(int64_t firstBucket, const std::vector<Peak>& peaks) {
  if (firstBucket < 0 || peaks.empty()) return;
  const size_t begin = static_cast<size_t>(firstBucket) * static_cast<size_t>(format_.channels);
  std::lock_guard<std::mutex> lock(mutex_);
  if (begin + peaks.size() > peaks_.size()) peaks_.resize(begin + peaks.size(), kNoPeak);
  for (size_t i = 0; i < peaks.size(); ++i) peaks_[begin + i].Merge(peaks[i]);
  const int64_t storedEnd = (firstBucket + static_cast<int64_t>(peaks.size() / format_.channels)) *
                            format_.samplesPerBucket;
  if (!complete_ && storedEnd > lengthSamples_) lengthSamples_ = storedEnd;
}

void PeakTable::Finish(int64_t lengthSamples) {
  std::lock_guard<std::mutex> lock(mutex_);
  lengthSamples_ = std::max<int64_t>(lengthSamples, 0);
  const int64_t buckets = (lengthSamples_ + format_.samplesPerBucket - 1) / format_.samplesPerBucket;
  peaks_.resize(static_cast<size_t>(buckets * format_.channels), kNoPeak);
  complete_ = true;
}

bool PeakTable::Complete() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return complete_;
}

int64_t PeakTable::LengthSamples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lengthSamples_;
}

int64_t PeakTable::BucketCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int64_t>(peaks_.size()) / format_.channels;
}

void PeakTable::Columns(double first, double perColumn, int columns, std::vector<Peak>* out) const {
  const int channels = format_.channels;
  out->assign(static_cast<size_t>(std::max(columns, 0) * channels), kNoPeak);
  std::lock_guard<std::mutex> lock(mutex_);
  const int64_t buckets = static_cast<int64_t>(peaks_.size()) / channels;
  for (int column = 0; column < columns; ++column) {
    const int64_t s0 = static_cast<int64_t>(std::floor(first + column * perColumn));
    int64_t s1 = static_cast<int64_t>(std::floor(first + (column + 1) * perColumn));
    if (s1 <= s0) s1 = s0 + 1;  // a column narrower than a sample shows the sample it is on
    if (s1 <= 0) continue;
    const int64_t b0 = std::max<int64_t>(s0, 0) / format_.samplesPerBucket;
    const int64_t b1 = std::min((s1 - 1) / format_.samplesPerBucket, buckets - 1);
    Peak* target = &(*out)[static_cast<size_t>(column * channels)];
    for (int64_t b = b0; b <= b1; ++b) {
      const Peak* source = &peaks_[static_cast<size_t>(b * channels)];
      for (int c = 0; c < channels; ++c) target[c].Merge(source[c]);
    }
  }
}

std::vector<Peak> PeakTable::Buckets(int64_t firstBucket, int64_t count) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const int64_t buckets = static_cast<int64_t>(peaks_.size()) / format_.channels;
  const int64_t begin = std::clamp<int64_t>(firstBucket, 0, buckets);
  const int64_t end = std::clamp<int64_t>(firstBucket + count, begin, buckets);
  return std::vector<Peak>(peaks_.begin() + begin * format_.channels, peaks_.begin() + end * format_.channels);
}

}  // namespace quandle::waveform
