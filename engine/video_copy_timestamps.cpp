#include "engine/video_copy_timestamps.h"

#include <algorithm>

namespace quandle::video {

namespace {

constexpr int64_t kLowest = -9'000'000'000'000;
constexpr int64_t kHighest = 1'000'000'000'000;

// Gives a packet without a usable decoding time one right after `lastDts` (at its pts when that
// lies later), and a packet without a presentation time its decoding time. Keeps decoding times
// strictly increasing.
void Settle(bool haveLast, int64_t lastDts, int64_t* pts, int64_t* dts, int64_t duration) {
  if (!TimeInRange(*dts)) {
    int64_t next = haveLast ? lastDts + std::max<int64_t>(1, duration) : 0;
    if (TimeInRange(*pts)) next = haveLast ? std::min(next, std::max(*pts, lastDts + 1)) : *pts;
    *dts = next;
  } else if (haveLast && *dts <= lastDts) {
    *dts = lastDts + 1;
  }
  if (!TimeInRange(*pts) || *pts < *dts) *pts = *dts;
}

}  // namespace

bool TimeInRange(int64_t t) { return t >= kLowest && t <= kHighest; }

bool SeparateSlots(const AVFormatContext& input, AVMediaType type) {
  auto is = [&](unsigned i) {
    return i < input.nb_streams && input.streams[i]->codecpar->codec_type == type;
  };
  return (is(0) && is(1)) || (is(1) && is(2));
}

int SlotOf(int index, bool separate) { return separate && index >= 0 && index < 3 ? index : 0; }

CopyCutClock::Stream& CopyCutClock::StreamOf(Kind kind, int slot) {
  if (kind == Kind::kVideo) return video_[static_cast<size_t>(std::clamp(slot, 0, 2))];
  return audio_[static_cast<size_t>(std::clamp(slot, 0, 7))];
}

bool CopyCutClock::Admit(Kind kind, int slot, AVRational timeBase, bool keyFrame, int64_t* pts,
                         int64_t* dts, int64_t duration) {
  Stream& s = StreamOf(kind, slot);
  if (kind == Kind::kVideo && !s.open) {
    if (!keyFrame) return false;
    // The key frame's presentation time; its decoding time when it has none.
    const int64_t t = TimeInRange(*pts) ? *pts : *dts;
    if (!started_ && TimeInRange(t) && av_rescale_q(t, timeBase, AV_TIME_BASE_Q) < earliestUs_) return false;
    s.open = true;
    if (!started_) {
      started_ = true;
      baseUs_ = TimeInRange(t) && t > 0 ? av_rescale_q(t, timeBase, AV_TIME_BASE_Q) : 0;
    }
  }
  if (kind == Kind::kAudio) {
    if (!started_) return false;  // sound before the first picture
    // Sound that ends before the first picture is left out; a packet across it is kept.
    if (TimeInRange(*pts) &&
        av_rescale_q(*pts + std::max<int64_t>(0, duration), timeBase, AV_TIME_BASE_Q) <= baseUs_) {
      return false;
    }
  }
  const int64_t base = av_rescale_q(baseUs_, AV_TIME_BASE_Q, timeBase);
  if (TimeInRange(*pts)) *pts -= base;
  if (TimeInRange(*dts)) *dts -= base;
  Settle(s.haveLast, s.lastDts, pts, dts, duration);
  s.haveLast = true;
  s.lastDts = *dts;
  return true;
}

void CopyJoinTimeline::StartInput(int64_t inputStartUs) {
  inputStartUs_ = inputStartUs == AV_NOPTS_VALUE ? 0 : inputStartUs;
  joinUs_ = endUs_;
}

void CopyJoinTimeline::Place(Kind kind, int slot, AVRational timeBase, int64_t* pts, int64_t* dts,
                             int64_t duration) {
  Slot& s = (kind == Kind::kAudio ? audio_ : video_)[static_cast<size_t>(std::clamp(slot, 0, 2))];
  const int64_t shift = av_rescale_q(joinUs_ - inputStartUs_, AV_TIME_BASE_Q, timeBase);
  if (TimeInRange(*pts)) *pts += shift;
  if (TimeInRange(*dts)) *dts += shift;
  Settle(s.haveLast, s.lastDts, pts, dts, duration);
  s.haveLast = true;
  s.lastDts = *dts;
  int64_t endUs = av_rescale_q(*pts + std::max<int64_t>(0, duration), timeBase, AV_TIME_BASE_Q);
  endUs_ = std::max(endUs_, endUs);
}

}  // namespace quandle::video
