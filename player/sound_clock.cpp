/*
 * Turns the sound callback's hand-overs into the time of the sound being heard: HandedOver shifts
 * the newest buffer length into a short window and sets the heard point; HeardMs advances it with
 * the wall clock; Restart and SetBuffersAhead clear the window.
 */
#include "player/sound_clock.h"

#include <algorithm>

namespace quandle {

void SoundClock::SetBuffersAhead(int buffers) {
  std::lock_guard lock(mutex_);
  buffersAhead_ = std::clamp(buffers, 1, kMaxBuffersAhead);
  recentMs_.fill(0);
}

void SoundClock::HandedOver(double endMs, double handedMs, double wallMs) {
  std::lock_guard lock(mutex_);
  for (size_t i = recentMs_.size() - 1; i > 0; --i) recentMs_[i] = recentMs_[i - 1];
  recentMs_[0] = handedMs;
  double queuedMs = 0;
  for (int i = 0; i < buffersAhead_; ++i) queuedMs += recentMs_[static_cast<size_t>(i)];
  handedEndMs_ = endMs;
  // With two buffers ahead, handed lengths 20 and 20 and endMs 1000, the heard point is 960.
  heardMs_ = endMs - queuedMs;
  wallMs_ = wallMs;
}

void SoundClock::Restart(double soundMs, double wallMs) {
  std::lock_guard lock(mutex_);
  recentMs_.fill(0);
  handedEndMs_ = soundMs;
  heardMs_ = soundMs;
  wallMs_ = wallMs;
}

double SoundClock::HeardMs(double wallMs) const {
  std::lock_guard lock(mutex_);
  // Heard 960 at wall 0, asked at wall 50: 1010 is capped to the handed end, 1000.
  return std::min(heardMs_ + std::max(wallMs - wallMs_, 0.0), handedEndMs_);
}

}  // namespace quandle
