/*
 * Keeps the waveform's view, range and gestures in plain numbers with no window: length_ and rate_
 * describe the sound, first_ and perColumn_ the view in samples, selStartMs_, selEndMs_ and
 * positionMs_ the times. Columns, samples and ms convert through first_ and perColumn_, and
 * ClampView keeps perColumn_ between MinPerColumn and MaxPerColumn and the view from running past
 * the sound's end. Mouse input comes as Press, then Move and Release, with gesture_ carrying the
 * gesture between them; each returns an Action saying what changed. Move does nothing until a
 * Press has started a gesture.
 */
#include "controls/waveform_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quandle {

namespace {
// Thumb of the scroll bar: never narrower than this, so it can be grabbed at any zoom.
constexpr int kThumbMinWidth = 12;
// A page of the scroll bar: this share of the view.
constexpr double kPageShare = 0.9;
// Where a followed position lands after a page: this share of the view from the left.
constexpr double kFollowLead = 0.05;
}  // namespace

// A new sound clears the range, position and gesture and shows all of it; negative lengths count
// as 0.
void WaveformModel::SetSound(int64_t lengthSamples, int sampleRate) {
  length_ = std::max<int64_t>(lengthSamples, 0);
  rate_ = std::max(sampleRate, 1);
  selStartMs_ = selEndMs_ = positionMs_ = 0;
  gesture_ = Gesture::None;
  ShowAll();
}

void WaveformModel::SetLength(int64_t lengthSamples) {
  // Zoomed depends on the length, so it is read before the length changes: a view that showed all
  // keeps showing all.
  const bool all = !Zoomed();
  length_ = std::max<int64_t>(lengthSamples, 0);
  if (all) {
    ShowAll();
  } else {
    ClampView();
  }
}

void WaveformModel::SetSize(int width, int height) {
  const bool all = !Zoomed();
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (all) {
    ShowAll();
  } else {
    ClampView();
  }
}

double WaveformModel::MinPerColumn() const { return 1.0 / kColumnsPerSampleMax; }

double WaveformModel::MaxPerColumn() const {
  // Zero width returns 1 to avoid dividing by it. Example: 48000 samples over 800 columns gives 60
  // per column.
  if (width_ <= 0) return 1;
  return std::max(static_cast<double>(length_) / width_, MinPerColumn());
}

void WaveformModel::ShowAll() {
  perColumn_ = MaxPerColumn();
  first_ = 0;
}

int WaveformModel::ScrollBarHeight() const {
  return std::clamp(height_ / 5, kScrollBarMinHeight, kScrollBarMaxHeight);
}

// The tolerance keeps a view zoomed back out to its limit, with rounding error, counting as
// showing all.
bool WaveformModel::Zoomed() const { return length_ > 0 && perColumn_ < MaxPerColumn() * (1 - 1e-9); }

void WaveformModel::ClampView() {
  perColumn_ = std::clamp(perColumn_, MinPerColumn(), MaxPerColumn());
  // last is the first sample at which the view ends at the sound's end. Example: length 10000,
  // width 800, 5 per column gives 6000; a sound shorter than the view gives 0.
  const double last = std::max(0.0, static_cast<double>(length_) - width_ * perColumn_);
  first_ = std::clamp(first_, 0.0, last);
}

bool WaveformModel::Zoom(int x, double steps) {
  if (length_ <= 0 || width_ <= 0) return false;
  const double oldFirst = first_, oldPer = perColumn_;
  const double anchor = SampleAt(x);
  // Positive steps zoom in; first_ is then set so the sample under x stays under x, unless
  // clamping moves it.
  perColumn_ = std::clamp(perColumn_ / std::pow(kZoomStep, steps), MinPerColumn(), MaxPerColumn());
  first_ = anchor - x * perColumn_;
  ClampView();
  return first_ != oldFirst || perColumn_ != oldPer;
}

bool WaveformModel::ScrollBy(double columns) {
  const double oldFirst = first_;
  first_ += columns * perColumn_;
  ClampView();
  return first_ != oldFirst;
}

double WaveformModel::XOfSample(double sample) const { return (sample - first_) / perColumn_; }

int64_t WaveformModel::MsOfSample(double sample) const { return std::llround(sample * 1000.0 / rate_); }

double WaveformModel::SampleOfMs(int64_t ms) const { return static_cast<double>(ms) * rate_ / 1000.0; }

int64_t WaveformModel::MsAt(int x) const {
  const double sample = SampleAt(std::clamp(x, 0, width_));
  // x is clamped into the columns and the result into the sound's ms.
  return std::clamp<int64_t>(MsOfSample(sample), 0, MsOfSample(static_cast<double>(length_)));
}

int WaveformModel::XOfMs(int64_t ms) const {
  // Far-off columns are kept within int (they only ever lie outside the control).
  const double x = std::floor(XOfSample(SampleOfMs(ms)));
  return static_cast<int>(std::clamp(x, -1e7, 1e7));
}

int WaveformModel::EdgeX(int64_t ms) const {
  const int64_t endMs = MsOfSample(static_cast<double>(length_));
  if (ms < endMs) return XOfMs(ms);
  // At or past the sound's end the edge is the last column the sound covers. Example: first 0, 10
  // per column, 8000 samples gives column 799, not 800.
  return static_cast<int>(std::clamp(std::ceil(XOfSample(static_cast<double>(length_))) - 1, -1e7, 1e7));
}

void WaveformModel::SetSelection(int64_t startMs, int64_t endMs) {
  selStartMs_ = std::min(startMs, endMs);
  selEndMs_ = std::max(startMs, endMs);
}

bool WaveformModel::SetPosition(int64_t ms) {
  // The position is stored in every case; the view follows only while zoomed, with no gesture, and
  // when the position moves from inside the view past its right edge.
  const int oldX = XOfMs(positionMs_);
  positionMs_ = ms;
  if (!Zoomed() || gesture_ != Gesture::None) return false;
  const int newX = XOfMs(ms);
  if (oldX < 0 || oldX >= width_ || newX < width_) return false;
  const double oldFirst = first_;
  // The followed position lands a twentieth of the view from the left.
  first_ = SampleOfMs(ms) - kFollowLead * width_ * perColumn_;
  ClampView();
  return first_ != oldFirst;
}

WaveformModel::Span WaveformModel::ScrollThumb() const {
  if (length_ <= 0 || width_ <= 0) return {0, width_};
  // scale maps the sound onto the bar's width, and the thumb spans the visible samples.
  const double scale = static_cast<double>(width_) / static_cast<double>(length_);
  int x0 = static_cast<int>(std::floor(first_ * scale));
  int x1 = static_cast<int>(std::ceil((first_ + width_ * perColumn_) * scale));
  if (x1 - x0 < kThumbMinWidth) {
    // A thin thumb is widened around its centre and kept inside the bar. Example: an 8-pixel thumb
    // at 400 becomes 12 pixels from 398.
    x0 = std::clamp(x0 - (kThumbMinWidth - (x1 - x0)) / 2, 0, std::max(width_ - kThumbMinWidth, 0));
    x1 = std::min(x0 + kThumbMinWidth, width_);
  }
  return {x0, x1};
}

WaveformModel::SampleRange WaveformModel::SamplesWanted(int samplesPerBucket) const {
  // One view on each side of the visible samples. Example: first 1000, a 500-sample view asks for
  // 500 to 2000.
  if (length_ <= 0 || perColumn_ >= samplesPerBucket) return {};
  const double view = width_ * perColumn_;
  SampleRange range;
  range.from = std::clamp<int64_t>(static_cast<int64_t>(std::floor(first_ - view)), 0, length_);
  range.to = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(first_ + 2 * view)), range.from, length_);
  return range;
}

WaveformModel::Hit WaveformModel::HitTest(int x, int y) const {
  if (length_ <= 0 || width_ <= 0 || x < 0 || x >= width_ || y < 0 || y >= height_) return Hit::None;
  // The bar at the bottom, present only while zoomed, takes precedence over the edges.
  if (Zoomed() && y >= height_ - ScrollBarHeight()) return Hit::ScrollBar;
  const int startX = EdgeX(selStartMs_);
  const int endX = EdgeX(selEndMs_);
  const int toStart = std::abs(x - startX);
  const int toEnd = std::abs(x - endX);
  // The nearer edge within kEdgeGrip wins; farther than that is the wave.
  if (std::min(toStart, toEnd) > kEdgeGrip) return Hit::Wave;
  if (toStart != toEnd) return toStart < toEnd ? Hit::StartEdge : Hit::EndEdge;
  // Both edges on one column: the side of the press decides.
  return x < startX ? Hit::StartEdge : Hit::EndEdge;
}

WaveformModel::Action WaveformModel::Press(int x, int y) {
  // Every press starts from no gesture.
  gesture_ = Gesture::None;
  switch (HitTest(x, y)) {
    case Hit::StartEdge: gesture_ = Gesture::StartEdge; return Action::None;
    case Hit::EndEdge: gesture_ = Gesture::EndEdge; return Action::None;
    case Hit::Wave:
      gesture_ = Gesture::Click;
      // A wave press stays a click until it moves beyond kClickSlop.
      pressX_ = x;
      return Action::None;
    case Hit::ScrollBar: {
      const Span thumb = ScrollThumb();
      if (x >= thumb.x0 && x < thumb.x1) {
        gesture_ = Gesture::Thumb;
        thumbGrab_ = x - thumb.x0;
        return Action::None;
      }
      // A press on the track pages by 90% of the width in columns toward the press and starts no
      // gesture.
      const double page = kPageShare * width_;
      return ScrollBy(x < thumb.x0 ? -page : page) ? Action::View : Action::None;
    }
    case Hit::None: break;
  }
  return Action::None;
}

WaveformModel::Action WaveformModel::DragEdge(int x) {
  const int64_t ms = MsAt(x);
  if (gesture_ == Gesture::StartEdge) {
    // Dragging an edge past the other swaps them, and the gesture follows the moved edge. Example:
    // range 1000 to 2000, start dragged to 2500 gives 2000 to 2500 while dragging the end.
    if (ms <= selEndMs_) {
      selStartMs_ = ms;
      return Action::SetStart;
    }
    selStartMs_ = selEndMs_;
    selEndMs_ = ms;
    gesture_ = Gesture::EndEdge;
    return Action::SetRange;
  }
  if (ms >= selStartMs_) {
    selEndMs_ = ms;
    return Action::SetEnd;
  }
  selEndMs_ = selStartMs_;
  selStartMs_ = ms;
  gesture_ = Gesture::StartEdge;
  return Action::SetRange;
}

WaveformModel::Action WaveformModel::Move(int x, int /*y*/) {
  switch (gesture_) {
    case Gesture::None: return Action::None;
    case Gesture::Click:
      if (std::abs(x - pressX_) <= kClickSlop) return Action::None;
      gesture_ = Gesture::Range;
      // The range is anchored at the press point, and falling through lets the first move beyond
      // the slop already select.
      anchorMs_ = MsAt(pressX_);
      [[fallthrough]];
    case Gesture::Range: SetSelection(anchorMs_, MsAt(x)); return Action::SetRange;
    case Gesture::StartEdge:
    case Gesture::EndEdge: return DragEdge(x);
    case Gesture::Thumb: {
      // Zero width returns before the division by it.
      if (width_ <= 0) return Action::None;
      const double oldFirst = first_;
      first_ = (x - thumbGrab_) / width_ * static_cast<double>(length_);
      ClampView();
      return first_ != oldFirst ? Action::View : Action::None;
    }
  }
  return Action::None;
}

WaveformModel::Action WaveformModel::Release(int x, int y) {
  const Gesture ended = gesture_;
  // The last Move applies the release point; gesture_ is cleared after it, so Dragging ends.
  Action action = Move(x, y);
  gesture_ = Gesture::None;
  // A click that never became a range seeks to the release point.
  if (ended == Gesture::Click && action == Action::None) {
    seekMs_ = MsAt(x);
    return Action::Seek;
  }
  return action;
}

WaveformModel::Action WaveformModel::DoubleClick() {
  gesture_ = Gesture::None;
  // Ends any gesture; only a zoomed view changes.
  if (!Zoomed()) return Action::None;
  ShowAll();
  return Action::View;
}

}  // namespace quandle
