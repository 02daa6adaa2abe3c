// Sound fixtures of the waveform tests and what the ffmpeg command line makes of them: the decoded
// samples of a whole file (one long decode from its start, the reference every peak is checked
// against) and their bucket peaks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/media_fixtures.h"
#include "waveform/peak_scan.h"
#include "waveform/peak_table.h"

namespace quandle::test {

// Three seconds of mono sound at 44100 Hz: a 440 Hz tone at half scale for the first second,
// silence for the second, and a 2 ms click at 0.9 from 2.25 s (samples 99225 to 99313) in the
// third, the rest silent.
Args ToneSilenceClick();

// Six seconds at 44100 Hz whose loudness changes all the time (so a peak placed a bucket off
// shows), left and right different, with a click at 4.5 s on the left.
Args ChangingStereo(double seconds = 6);

// The samples of the first sound stream of `path` as ffmpeg decodes it from the start, as
// floats, `channels` interleaved (the file's own count); empty when ffmpeg fails.
std::vector<float> DecodedSamples(const std::string& path, int channels);

// The bucket peaks of `samples` (`channels` interleaved), as PeakTable stores them.
std::vector<waveform::Peak> BucketsOf(const std::vector<float>& samples, int channels, int samplesPerBucket);

// Scans `path` on this thread with `decoders` decoder threads.
struct Scanned {
  waveform::ScanResult result;
  std::shared_ptr<waveform::PeakTable> table;
};
Scanned ScanFile(const std::string& path, int decoders = 2);

}  // namespace quandle::test
