// SoundClock: the time of the sound being heard, worked out from what the sound callback hands
// the device. The pictures are timed against it, so a picture appears when the sound of its time
// is heard, not when that sound is handed over (up to two callbacks' worth earlier).
//
// Model: each callback hands over a buffer that the device plays after what it still holds, and
// the device asks again as it starts on that buffer. So, right after a callback, the sound heard
// is the start of the last `buffersAhead` buffers handed over, and from then on it advances with
// the wall clock up to the end of what was handed over (where it stands while nothing more comes:
// a pause, a starved FIFO). SDL's dummy and disk drivers play each buffer from the callback on
// (1 buffer ahead); a sound card's driver holds one more buffer (2).
//
// Times are milliseconds: sound times on the file's own time line, wall times on one monotonic
// clock. Thread-safe: the sound callback hands over, the threads that land a seek restart it, the
// picture loop reads it.
#pragma once

#include <array>
#include <mutex>

namespace quandle {

class SoundClock {
 public:
  static constexpr int kMaxBuffersAhead = 2;

  // 1 or 2 (clamped); see the model above. Also forgets what was handed over.
  void SetBuffersAhead(int buffers);
  // The callback handed over `handedMs` of sound ending at `endMs`, at wall time `wallMs`.
  // `handedMs` may be 0 (nothing to play).
  void HandedOver(double endMs, double handedMs, double wallMs);
  // The sound heard from now on starts at `soundMs` (the start of a run, a landed seek): the
  // clock stands there until sound is handed over again. What the device still plays of the
  // sound from before is not counted.
  void Restart(double soundMs, double wallMs);
  // The sound heard at wall time `wallMs`.
  double HeardMs(double wallMs) const;

 private:
  mutable std::mutex mutex_;
  int buffersAhead_ = 1;  // guarded by mutex_, as everything below
  // What the last kMaxBuffersAhead callbacks handed over, newest first.
  std::array<double, kMaxBuffersAhead> recentMs_{};
  double heardMs_ = 0;    // heard at wallMs_
  double wallMs_ = 0;
  double handedEndMs_ = 0;  // end of the sound handed over: the clock never passes it
};

}  // namespace quandle
