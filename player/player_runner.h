// PlayerRunner: the owner of the worker thread that runs PlayerRun for a window. One per window;
// Start runs one playback run on a new thread, Stop ends it and joins the thread, and the
// destructor does the same, so the window can never be freed under a player thread.
//
// Threads: every member is called on the window's thread. The run reports to the PlayerWindow
// from the player's threads (player.h).
#pragma once

#include <atomic>
#include <thread>

#include "player/player.h"

namespace quandle {

class PlayerRunner {
 public:
  PlayerRunner() = default;
  ~PlayerRunner() { Stop(); }
  PlayerRunner(const PlayerRunner&) = delete;
  PlayerRunner& operator=(const PlayerRunner&) = delete;

  // Ends a run still going on (as Stop), then starts PlayerRun(window, options) on a new thread.
  // `window` must outlive the run (Stop or the destructor end it). False when no thread can be
  // made; the window's ended flag is then set.
  bool Start(PlayerWindow& window, PlayerRunOptions options);
  // Asks the run to end and waits until PlayerRun has returned and the thread is joined. A stop
  // asked for before the run has set itself up is repeated until the run sees it.
  void Stop();
  // True from Start until PlayerRun has returned (end of file, Stop, or a file that cannot play).
  bool Active() const { return active_.load(std::memory_order_acquire); }

 private:
  std::thread thread_;
  // Written by the worker (false when PlayerRun returned) and by Start (true).
  std::atomic<bool> active_{false};
};

}  // namespace quandle
