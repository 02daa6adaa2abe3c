// What the player tests share: a window that records what the player reports, a run on a worker
// thread as the main windows start it, and a look at what the disk sound driver received.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "player/player.h"

namespace quandle::test {

class RecordingWindow : public PlayerWindow {
 public:
  void SetPlayPosition(double ms) override;
  void SetPlayEnded() override { ended = true; }

  // Every position reported so far, in order.
  std::vector<double> Positions() const;
  double LastPosition() const;

  std::atomic<bool> ended{false};

 private:
  mutable std::mutex mutex_;
  std::vector<double> positions_;
};

// PlayerRun on its own thread; the result arrives in the future.
std::future<int> StartRun(RecordingWindow& window, const PlayerRunOptions& options);

// Polls `done` every 10 ms until it holds or `timeout` passes; returns its last answer.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Makes the next runs play through SDL's disk driver into `rawPath` (s16 stereo 44100 Hz).
void UseDiskSound(const std::string& rawPath);

// What reached the sound device: interleaved stereo int16 at 44100 Hz.
struct DeviceOutput {
  std::vector<int16_t> left, right;

  static DeviceOutput Read(const std::string& rawPath);
  // Sample frames whose level is above the noise floor, counted over the whole output.
  int AudibleFrames() const;
  // [first, last] audible frame, or {-1, -1}.
  std::pair<int, int> AudibleSpan() const;
  // Silent stretches (no audible frame for at least `minFrames`) inside the audible span.
  std::vector<std::pair<int, int>> Gaps(int minFrames) const;
  // Frequency in Hz of the left channel over [from, to), from its rising zero crossings.
  double FrequencyHz(int from, int to) const;
  bool ChannelsEqual() const { return left == right; }
};

}  // namespace quandle::test
