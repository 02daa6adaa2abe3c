#include "player/player_runner.h"

#include <chrono>
#include <system_error>

namespace quandle {

namespace {
// How often a pending stop is repeated while the run is still setting itself up (it clears the
// stop request when it starts).
constexpr auto kStopRepeat = std::chrono::milliseconds(5);
}  // namespace

bool PlayerRunner::Start(PlayerWindow& window, PlayerRunOptions options) {
  Stop();
  active_.store(true, std::memory_order_release);
  try {
    thread_ = std::thread([this, &window, options = std::move(options)] {
      PlayerRun(window, options);
      active_.store(false, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    active_.store(false, std::memory_order_release);
    window.SetPlayEnded();
    return false;
  }
  return true;
}

void PlayerRunner::Stop() {
  if (!thread_.joinable()) return;
  while (Active()) {
    PlayerStop();
    std::this_thread::sleep_for(kStopRepeat);
  }
  thread_.join();
}

}  // namespace quandle
