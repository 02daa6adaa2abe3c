// What the peak scan and the stretch decoder share: the first sound stream of a local file opened
// for reading, its decoder, the time line in samples, and decoded frames turned into the one or
// two channels a waveform shows. Engine-side header (FFmpeg types); the window never includes it.
//
// Time line: sample 0 is the file's start (the container's start time, the time 0 of the player
// and the time editors); a timestamp of the stream becomes a sample count at the stream's rate.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ffmpeg_ptr.h"
#include "waveform/peak_table.h"

namespace quandle::waveform {

struct SoundInput {
  ff::InputFormatPtr format;
  AVStream* stream = nullptr;  // the first sound stream; every other stream is discarded
  int64_t zeroUs = 0;          // the file's start, AV_TIME_BASE units
  PeakFormat peakFormat;       // channels shown, bucket size, estimated length
};

// Opens `path` (a local file only; `stop` ends the open and every later read) and picks its first
// sound stream. Returns FFmpeg's result: negative when the file does not open, has no stream
// information or no sound stream (AVERROR_STREAM_NOT_FOUND).
int OpenSound(const std::string& path, const std::atomic<bool>* stop, SoundInput* input);

// A single-threaded decoder for the input's sound stream; nullptr when it cannot be opened.
ff::CodecContextPtr OpenSoundDecoder(const SoundInput& input);

// The sample a timestamp of the sound stream falls on.
int64_t SampleOfTimestamp(const SoundInput& input, int64_t timestamp);
// The stream timestamp of `sample`.
int64_t TimestampOfSample(const SoundInput& input, int64_t sample);
// How many samples a stream duration covers.
int64_t SamplesOfDuration(const SoundInput& input, int64_t duration);

// Where decoded frames go on the time line. A decoder's frames follow each other without gaps, so
// each frame goes right after the one before; timestamps only anchor the count. Some demuxers give
// timestamps that are estimates between their sync points (Ogg's first frame of a page can lie
// half a Vorbis block off), so a timestamp that disagrees with the count is believed only when
// the next frame's agrees with it too (then the count was anchored on a bad one), or at once when
// it lies farther off than a resync distance (the stream really jumps: lost packets, a damaged
// stretch).
class FramePlacer {
 public:
  static constexpr int64_t kUnknown = INT64_MIN;
  explicit FramePlacer(const SoundInput& input);
  // The next frame is placed anew: by its timestamp, or at `hint` when it has none.
  void Restart(int64_t hint = kUnknown) {
    next_ = hint;
    doubt_ = 0;
  }
  // The first sample of `frame` (kUnknown when it has no timestamp and nothing came before).
  int64_t Place(const AVFrame& frame);

 private:
  const SoundInput& input_;
  const int64_t resync_;  // samples
  int64_t next_ = kUnknown;
  int64_t doubt_ = 0;  // the last frame's timestamp minus the count (0: they agreed)
};

// The samples of `frame` as float planes (full scale +-1) for `channels` shown channels: two keep
// left and right, one takes the frame's only channel or the mean of all of them. Float planes
// that need nothing done are used where they are; other samples are converted into `buffers`.
// Sets `planes` and returns the number of samples (0 for a format it cannot read).
struct FloatPlanes {
  const float* plane[2] = {nullptr, nullptr};
  std::vector<float> buffer[2];
};
int FramePlanes(const AVFrame& frame, int channels, FloatPlanes* planes);

// Gathers the samples of decoded frames into bucket peaks and stores them into `table` by runs
// of buckets (the table merges a bucket that two runs share).
class BucketAccumulator {
 public:
  explicit BucketAccumulator(PeakTable& table);
  // Adds `count` samples of `planes` that start at sample `start`, keeping only those in
  // [from, to). Samples that do not follow the ones added before store the run so far first.
  void Add(int64_t start, const FloatPlanes& planes, int count, int64_t from, int64_t to);
  // Stores the run gathered so far (with its unfinished last bucket) and starts afresh.
  void Flush();

 private:
  void CloseBucket();
  PeakTable& table_;
  const int channels_;
  const int samplesPerBucket_;
  int64_t openBucket_ = 0;
  int64_t runFirstBucket_ = -1;  // first bucket of the run, -1 none
  int64_t nextSample_ = -1;      // sample the run expects next
  std::vector<Peak> run_;        // finished buckets of the run
  float min_[2] = {0, 0}, max_[2] = {0, 0};  // the open bucket
  bool open_ = false;
};

}  // namespace quandle::waveform
