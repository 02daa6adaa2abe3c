/*
 * Helps the player tests watch a run. A window stores every reported position under a mutex, and
 * StartRun runs PlayerRun on an async thread. WaitFor polls a condition until it holds or times
 * out. UseDiskSound sends SDL's output to a raw file, which DeviceOutput::Read splits into left
 * and right 16-bit sample vectors. AudibleSpan, Gaps, AudibleFrames and FrequencyHz then measure
 * those vectors; AudibleFrames is built on the first two.
 */
#include "tests/player/player_harness.h"

#include <cstdlib>
#include <thread>

#include "tests/support/temp_dir.h"

namespace quandle::test {

namespace {
// A frame counts as audible when either channel is above this level (the fixtures' tones peak
// near 4000; decoders' dithering and rounding stay far below it).
constexpr int kAudibleLevel = 200;
}  // namespace

void RecordingWindow::SetPlayPosition(double ms) {
  std::lock_guard lock(mutex_);
  positions_.push_back(ms);
}

std::vector<double> RecordingWindow::Positions() const {
  std::lock_guard lock(mutex_);
  return positions_;
}

double RecordingWindow::LastPosition() const {
  std::lock_guard lock(mutex_);
  return positions_.empty() ? -1 : positions_.back();
}

std::future<int> StartRun(RecordingWindow& window, const PlayerRunOptions& options) {
  // The options are copied into the task, but the window is captured by reference, so it must
  // outlive the returned future.
  return std::async(std::launch::async, [&window, options] { return PlayerRun(window, options); });
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // One last check after the deadline, so a condition that became true during the final sleep
    // still counts.
    if (std::chrono::steady_clock::now() > until) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void UseDiskSound(const std::string& rawPath) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", rawPath.c_str(), 1);
}

DeviceOutput DeviceOutput::Read(const std::string& rawPath) {
  const std::string bytes = ReadFile(rawPath);
  DeviceOutput out;
  // Each frame takes 4 bytes, left then right, each little-endian. A trailing partial frame is
  // dropped.
  const size_t frames = bytes.size() / 4;
  out.left.resize(frames);
  out.right.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + i * 4);
    // For example, the bytes 0x18 0xFC give 0xFC18, which as int16 is -1000.
    out.left[i] = static_cast<int16_t>(b[0] | (b[1] << 8));
    out.right[i] = static_cast<int16_t>(b[2] | (b[3] << 8));
  }
  return out;
}

static bool Audible(const DeviceOutput& o, size_t i) {
  return std::abs(o.left[i]) > kAudibleLevel || std::abs(o.right[i]) > kAudibleLevel;
}

int DeviceOutput::AudibleFrames() const {
  // A sine passes near zero twice per period; count whole stretches between the first and the
  // last audible frame, minus the silent gaps of at least 1 ms.
  const auto [first, last] = AudibleSpan();
  if (first < 0) return 0;
  int frames = last - first + 1;
  // 44 frames is about 1 ms at 44100 Hz. Each gap is half-open, so `to - from` is its exact length
  // in frames.
  for (const auto& [from, to] : Gaps(44)) frames -= to - from;
  return frames;
}

std::pair<int, int> DeviceOutput::AudibleSpan() const {
  int first = -1;
  int last = -1;
  for (size_t i = 0; i < left.size(); ++i) {
    if (!Audible(*this, i)) continue;
    if (first < 0) first = static_cast<int>(i);
    last = static_cast<int>(i);
  }
  return {first, last};
}

std::vector<std::pair<int, int>> DeviceOutput::Gaps(int minFrames) const {
  std::vector<std::pair<int, int>> gaps;
  const auto [first, last] = AudibleSpan();
  int quietFrom = -1;
  // On all-silent output, first is -1 and the loop never runs, so no gaps are found.
  for (int i = first; first >= 0 && i <= last; ++i) {
    if (!Audible(*this, static_cast<size_t>(i))) {
      if (quietFrom < 0) quietFrom = i;
      continue;
    }
    // A quiet run always ends at an audible frame, because the span ends on one. It is kept only
    // if it is long enough.
    if (quietFrom >= 0 && i - quietFrom >= minFrames) gaps.emplace_back(quietFrom, i);
    quietFrom = -1;
  }
  return gaps;
}

double DeviceOutput::FrequencyHz(int from, int to) const {
  int crossings = 0;
  int firstCrossing = -1;
  int lastCrossing = -1;
  for (int i = from + 1; i < to; ++i) {
    if (left[static_cast<size_t>(i) - 1] < 0 && left[static_cast<size_t>(i)] >= 0) {
      if (firstCrossing < 0) firstCrossing = i;
      lastCrossing = i;
      ++crossings;
    }
  }
  // With fewer than two crossings there is no whole period to measure.
  if (crossings < 2) return 0;
  // For example, 3 rising crossings from frame 100 to frame 300 span 2 periods: 2 * 44100 / 200 =
  // 441 Hz.
  return (crossings - 1) * 44100.0 / (lastCrossing - firstCrossing);
}

}  // namespace quandle::test
