/*
 * Implements the PlaybackModel transitions: each public call updates state_ and the position
 * fields, then returns the PlayerAction the window must carry out. Seek and PlaySelection on a
 * running file go through SeekRun, which arms landingTicks_. Tick then ignores player positions
 * until one lands near seekTargetMs_ or the count runs out.
 */
#include "shared_ui/playback_model.h"

#include <algorithm>

namespace quandle {

namespace {
using Kind = PlayerAction::Kind;
constexpr int kPermille = 1000;
}  // namespace

// A negative length would make the range empty; lengthMs_ is kept at 0 or more, so the range is
// [0, length].
int64_t PlaybackModel::Clamp(int64_t ms) const { return std::clamp<int64_t>(ms, 0, std::max<int64_t>(lengthMs_, 0)); }

int PlaybackModel::PositionPermille() const {
  if (lengthMs_ <= 0) return 0;
  // The position is clamped to the length, so the result stays within 0 to 1000: position 30000 of
  // length 120000 gives 250.
  return static_cast<int>(positionMs_ * kPermille / lengthMs_);
}

PlayerAction PlaybackModel::Load(int64_t lengthMs) {
  // Only a run that is playing or paused needs the player told to stop.
  const bool running = state_ == PlayState::Playing || state_ == PlayState::Paused;
  state_ = PlayState::Stopped;
  lengthMs_ = std::max<int64_t>(lengthMs, 0);
  positionMs_ = 0;
  startMs_ = 0;
  endMs_ = lengthMs_;
  selection_ = false;
  landingTicks_ = 0;
  return running ? PlayerAction{Kind::Stop} : PlayerAction{};
}

PlayerAction PlaybackModel::Play() {
  switch (state_) {
    case PlayState::NoFile: return {};
    case PlayState::Stopped:
      state_ = PlayState::Playing;
      selection_ = false;
      landingTicks_ = 0;
      return {Kind::Start, static_cast<double>(positionMs_)};
    case PlayState::Playing:
      state_ = PlayState::Paused;
      return {Kind::Pause};
    case PlayState::Paused:
      state_ = PlayState::Playing;
      return {Kind::Resume};
  }
  return {};
}

PlayerAction PlaybackModel::Stop() {
  if (state_ == PlayState::NoFile) return {};
  const bool running = state_ != PlayState::Stopped;
  state_ = PlayState::Stopped;
  positionMs_ = 0;
  selection_ = false;
  landingTicks_ = 0;
  return running ? PlayerAction{Kind::Stop} : PlayerAction{};
}

PlayerAction PlaybackModel::SeekRun(int64_t ms) {
  positionMs_ = Clamp(ms);
  seekTargetMs_ = positionMs_;
  landingTicks_ = kSeekLandingTicks;
  // The run resumes only if it was playing, so a paused run stays paused at the new place.
  return {Kind::Seek, static_cast<double>(positionMs_), state_ == PlayState::Playing};
}

PlayerAction PlaybackModel::Seek(int64_t ms) {
  if (state_ == PlayState::NoFile) return {};
  selection_ = false;
  if (state_ == PlayState::Stopped) {
    positionMs_ = Clamp(ms);
    return {};
  }
  return SeekRun(ms);
}

PlayerAction PlaybackModel::PlaySelection() {
  if (state_ == PlayState::NoFile) return {};
  const PlayState before = state_;
  state_ = PlayState::Playing;
  selection_ = true;
  // From Stopped there is no run to seek, so a new one starts at the range start. Otherwise state_
  // is already Playing when SeekRun reads it, so even a paused run resumes.
  if (before == PlayState::Stopped) {
    positionMs_ = startMs_;
    landingTicks_ = 0;
    return {Kind::Start, static_cast<double>(startMs_)};
  }
  return SeekRun(startMs_);
}

PlayerAction PlaybackModel::Tick(double playerMs) {
  if (state_ != PlayState::Playing) return {};
  const int64_t ms = Clamp(static_cast<int64_t>(playerMs));
  if (landingTicks_ > 0) {
    // For target 60000, ticks from 58500 to 61000 count as landed.
    const bool landed = ms >= seekTargetMs_ - kLandedBeforeMs && ms <= seekTargetMs_ + kLandedAfterMs;
    // Only a miss counts down. At the tenth miss in a row the count reaches 0, the code falls
    // through, and that position is taken anyway.
    if (!landed && --landingTicks_ > 0) return {};
    landingTicks_ = 0;
  }
  positionMs_ = ms;
  // Stop also sends the position back to 0.
  if (selection_ && positionMs_ >= endMs_) return Stop();
  return {};
}

PlayerAction PlaybackModel::Ended() {
  if (state_ != PlayState::Playing && state_ != PlayState::Paused) return {};
  return Stop();
}

void PlaybackModel::SetRange(int64_t startMs, int64_t endMs) {
  startMs = Clamp(startMs);
  endMs = Clamp(endMs);
  // The range 9000..4000 becomes 4000..9000.
  if (startMs > endMs) std::swap(startMs, endMs);
  startMs_ = startMs;
  endMs_ = endMs;
}

}  // namespace quandle
