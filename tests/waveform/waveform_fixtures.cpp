/*
 * Builds the ffmpeg inputs of the test sounds and the references that scans are checked against.
 * DecodedSamples pipes one ffmpeg decode of the first sound stream out as raw little-endian
 * floats. BucketsOf folds those floats into per-bucket, per-channel peaks. ScanFile runs ScanPeaks
 * on the calling thread, with a stop flag that is never set, and keeps the table it hands over.
 */
#include "tests/waveform/waveform_fixtures.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quandle::test {

Args ToneSilenceClick() {
  return {"-f", "lavfi", "-i",
          "aevalsrc='if(lt(t,1),0.5*sin(2*PI*440*t),0)+if(between(t,2.25,2.252),0.9,0)':s=44100:d=3"};
}

Args ChangingStereo(double seconds) {
  return {"-f", "lavfi", "-i",
          "aevalsrc='0.8*sin(2*PI*440*t)*(0.5+0.5*sin(2*PI*0.7*t))+if(between(t,4.5,4.503),0.9,0)|"
          "0.6*sin(2*PI*660*t)*mod(t,1)':s=44100:d=" +
              std::to_string(seconds)};
}

std::vector<float> DecodedSamples(const std::string& path, int channels) {
  std::string raw;
  const int status = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac",
                                 std::to_string(channels), "-f", "f32le", "-c:a", "pcm_f32le", "-"},
                                &raw);
  if (status != 0) return {};
  // The integer division drops a trailing partial float, should the output end mid-value.
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  return samples;
}

std::vector<waveform::Peak> BucketsOf(const std::vector<float>& samples, int channels, int samplesPerBucket) {
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  // Rounds up so a short last bucket still counts: 1000 frames at 441 per bucket give 3 buckets,
  // the third holding 118 frames.
  const size_t buckets = (frames + samplesPerBucket - 1) / samplesPerBucket;
  std::vector<waveform::Peak> peaks;
  for (size_t b = 0; b < buckets; ++b) {
    for (int c = 0; c < channels; ++c) {
      // Starting from +infinity and -infinity lets the first sample set both ends of the bucket.
      float lo = std::numeric_limits<float>::infinity(), hi = -lo;
      for (size_t s = b * samplesPerBucket; s < std::min(frames, (b + 1) * samplesPerBucket); ++s) {
        lo = std::min(lo, samples[s * channels + c]);
        hi = std::max(hi, samples[s * channels + c]);
      }
      // Peaks are pushed bucket by bucket, with channels inside each, so entry i is bucket i /
      // channels, channel i % channels.
      peaks.push_back({waveform::PeakValue(lo), waveform::PeakValue(hi)});
    }
  }
  return peaks;
}

Scanned ScanFile(const std::string& path, int decoders) {
  Scanned scanned;
  const std::atomic<bool> stop{false};
  waveform::ScanOptions options;
  options.decoders = decoders;
  scanned.result = waveform::ScanPeaks(
      path, stop, [&](std::shared_ptr<waveform::PeakTable> table) { scanned.table = std::move(table); }, [] {},
      options);
  return scanned;
}

}  // namespace quandle::test
