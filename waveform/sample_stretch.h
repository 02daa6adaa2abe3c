// The decoded samples of a short stretch of a sound, for zooms at which a column covers less than
// a bucket of the peak table (down to single samples): SampleStretch holds them, StretchReader
// decodes them on demand.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "waveform/peak_table.h"

namespace quandle::waveform {

struct SampleStretch {
  // A sample that did not decode.
  static constexpr int8_t kNoSample = -128;

  int64_t first = 0;  // position of the first sample (samples from the file's start)
  int channels = 1;   // as the peak table: 1 or 2
  std::vector<int8_t> values;  // peak values (PeakValue), `channels` a sample, sample after sample

  int64_t Count() const { return static_cast<int64_t>(values.size()) / channels; }
  int64_t End() const { return first + Count(); }
  // Whether samples [from, to) lie inside the stretch.
  bool Covers(int64_t from, int64_t to) const { return from >= first && to <= End(); }
  // As PeakTable::Columns, from the samples themselves. A column narrower than a sample shows the
  // sample it is on and, where the next sample begins inside it, that one too, so neighbouring
  // samples join up. Columns outside the stretch are empty.
  void Columns(double firstSample, double perColumn, int columns, std::vector<Peak>* out) const;
};

// Decodes stretches of one file at a time, keeping it open between calls. One thread at a time.
// `stop` (read before every packet, and ending an open or a read under way) must outlive it.
class StretchReader {
 public:
  explicit StretchReader(const std::atomic<bool>& stop);
  ~StretchReader();
  StretchReader(const StretchReader&) = delete;
  StretchReader& operator=(const StretchReader&) = delete;

  // Decodes samples [from, to) of the first sound stream of `path` into `out` (`channels` as the
  // file's peak table), opening the file when it is not the one open. Samples that do not decode
  // stay kNoSample. Returns FFmpeg's result (negative: nothing decoded; the file is closed).
  // A stop ends it early: the stretch holds what was decoded by then.
  int Read(const std::string& path, int64_t from, int64_t to, SampleStretch* out);

 private:
  struct Open;
  int Reopen(const std::string& path);
  const std::atomic<bool>& stop_;
  std::unique_ptr<Open> open_;
};

}  // namespace quandle::waveform
