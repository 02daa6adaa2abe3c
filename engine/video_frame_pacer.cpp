#include "engine/video_frame_pacer.h"

#include <cmath>

namespace quandle::video {

namespace {

// A jump in the source's timestamps longer than this is a broken clock (a wrap, a splice), not a
// still picture: the held picture gets one slot and the new one follows it.
constexpr double kLongestGapSeconds = 60;

}  // namespace

FramePacer::FramePacer(AVRational encoderTimeBase)
    : rate_(encoderTimeBase.num > 0 && encoderTimeBase.den > 0 ? av_q2d(av_inv_q(encoderTimeBase))
                                                               : 25.0) {}

int FramePacer::SlotsBefore(double seconds) const {
  // Slots k from next_ whose middle (k + 0.5) / rate lies before `seconds`. A picture that
  // starts exactly at a slot's middle shows in that slot: the tolerance keeps rounding in the
  // subtraction (3.08 - 2.5 is 0.5800000000000001) from giving the slot to the picture before.
  constexpr double kTieSlots = 1e-6;
  double edge = std::ceil((seconds - origin_) * rate_ - 0.5 - kTieSlots);
  return edge > static_cast<double>(next_) ? static_cast<int>(edge - static_cast<double>(next_)) : 0;
}

int FramePacer::Advance(double seconds) {
  if (!started_) {
    started_ = true;
    origin_ = std::isnan(seconds) ? 0 : seconds;
    return 0;
  }
  double held = (seconds - origin_) * rate_ - static_cast<double>(next_);
  if (std::isnan(seconds) || held > kLongestGapSeconds * rate_ || held < -kLongestGapSeconds * rate_) {
    if (!std::isnan(seconds)) origin_ = seconds - static_cast<double>(next_ + 1) / rate_;
    return 1;
  }
  return SlotsBefore(seconds);
}

void FramePacer::StartInput(double inputSeconds, double outputSeconds) {
  started_ = true;
  origin_ = inputSeconds - outputSeconds;
}

int FramePacer::SlotsUntil(double seconds) const {
  return started_ ? SlotsBefore(seconds) : 0;
}

int FramePacer::SlotsUntilOutput(double outputSeconds) const {
  if (!started_) return 0;
  int64_t frames = std::llround(outputSeconds * rate_);
  return frames > next_ ? static_cast<int>(frames - next_) : 0;
}

}  // namespace quandle::video
