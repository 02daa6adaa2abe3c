/*
 * Keeps position and selection within [min, max] and maps values linearly onto thumb-centre
 * pixels, leaving the margins and half a thumb at each end. Press, Drag and KeyStep all move the
 * position through SetPos. ChannelPlan and MarkPixels use the same mapping for drawing.
 */
#include "controls/slider_model.h"

#include <algorithm>
#include <cstdlib>

namespace quandle {

int SliderModel::Clamped(int value) const {
  if (value < min_) return min_;
  if (value > max_) return max_;
  return value;
}

void SliderModel::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  // Shrinking the range pulls the existing values in: a position of 80 becomes 50 when the range
  // becomes 0..50.
  pos_ = Clamped(pos_);
  selStart_ = Clamped(selStart_);
  selEnd_ = Clamped(selEnd_);
}

bool SliderModel::SetPos(int value) {
  const int old = pos_;
  pos_ = Clamped(value);
  return pos_ != old;
}

void SliderModel::SetSelStart(int value) { selStart_ = Clamped(value); }

void SliderModel::SetSelEnd(int value) { selEnd_ = Clamped(value); }

void SliderModel::SetSelMode(int mode) { selMode_ = (mode >= 0 && mode <= 2) ? mode : 0; }

int SliderModel::SetPageSize(int size) {
  const int old = page_;
  page_ = size;
  return old;
}

void SliderModel::SetMargin(int left, int top, int right, int bottom) {
  marginLeft_ = left;
  marginTop_ = top;
  marginRight_ = right;
  marginBottom_ = bottom;
}

// Computed in long long so that a wide range cannot overflow. Example with margins 0, thumb 10,
// channel 110 and range 0..100: travel is 100, so value 30 gives 5 + 30 = 35.
int SliderModel::PixelOf(int value) const {
  const int base = marginLeft_ + thumbWidth_ / 2;
  const long long range = static_cast<long long>(max_) - min_;
  if (range <= 0 || Travel() <= 0) return base;
  return base + static_cast<int>(static_cast<long long>(Travel()) * (value - min_) / range);
}

int SliderModel::ValueAt(int pixel) const {
  const long long range = static_cast<long long>(max_) - min_;
  // This is the inverse of PixelOf, truncated toward zero, so pixel 35 gives 30 with the numbers
  // above. The result is not clamped here; SetPos clamps it.
  if (range <= 0 || Travel() <= 0) return min_;
  const double fraction =
      static_cast<double>(pixel - marginLeft_ - thumbWidth_ / 2) / static_cast<double>(Travel());
  return min_ + static_cast<int>(fraction * static_cast<double>(range));
}

std::vector<int> SliderModel::MarkPixels() const {
  std::vector<int> pixels;
  for (int value : marks_) {
    if (value >= min_ && value <= max_) pixels.push_back(PixelOf(value));
  }
  std::sort(pixels.begin(), pixels.end());
  // Nearby marks can fall on the same pixel; sorting and unique keep each pixel once.
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  return pixels;
}

int SliderModel::HighestPixel() const {
  // The max with LowestPixel keeps the drag range non-empty when the margins and thumb are wider
  // than the channel.
  return std::max(LowestPixel(), channelWidth_ - marginRight_ - thumbWidth_ / 2);
}

bool SliderModel::Press(int x) {
  if (!enabled_) return false;
  dragging_ = true;
  const int centre = PixelOf(pos_);
  // A grab within half a thumb of the centre keeps its offset, so the thumb does not jump. A press
  // farther away uses offset 0, which centres the thumb under the mouse.
  dragOffset_ = std::abs(x - centre) > thumbWidth_ / 2 ? 0 : x - centre;
  return Drag(x);
}

bool SliderModel::Drag(int x) {
  if (!dragging_ || !enabled_) return false;
  const int pixel = std::clamp(x - dragOffset_, LowestPixel(), HighestPixel());
  // Movement that stays on the thumb's current pixel returns false without converting back to a
  // value.
  if (pixel == PixelOf(pos_)) return false;
  return SetPos(ValueAt(pixel));
}

void SliderModel::Release() {
  // While disabled, the drag flag stays set; CancelDrag clears it in that case.
  if (!enabled_) return;
  dragging_ = false;
}

bool SliderModel::KeyStep(Key key) {
  if (!enabled_) return false;
  int target = pos_;
  switch (key) {
    case Key::PageUp:
      target = pos_ - page_;
      break;
    case Key::PageDown:
      target = pos_ + page_;
      break;
    case Key::End:
      target = max_;
      break;
    case Key::Home:
      target = min_;
      break;
    case Key::Right:
    case Key::Down:
      target = pos_ + 1;
      break;
    case Key::Left:
    case Key::Up:
      target = pos_ - 1;
      break;
  }
  SetPos(target);
  // Returns true whenever enabled, even when the clamp leaves the position unchanged, such as Home
  // pressed at min.
  return true;
}

std::vector<SliderModel::Segment> SliderModel::ChannelPlan(bool hasActive) const {
  const int right = channelWidth_;
  if (!hasActive || !enabled_) return {{0, right, false}};
  switch (selMode_) {
    case 1:
      // Mode 1 is active from the selection start to the right end. A start equal to 0 makes the
      // whole channel active.
      if (selStart_ == 0) return {{0, right, true}};
      return {{0, PixelOf(selStart_), false}, {PixelOf(selStart_), right, true}};
    case 2: {
      // The marked range between the two points, whichever comes first (an end typed before the
      // start still shows its range).
      const int low = std::min(selStart_, selEnd_);
      const int high = std::max(selStart_, selEnd_);
      std::vector<Segment> plan;
      int from = 0;
      if (low != 0) {
        from = PixelOf(low);
        plan.push_back({0, from, false});
      }
      // When high equals max, the active stretch runs to the right end. Otherwise the inactive
      // tail is listed before the active middle.
      if (high == max_) {
        plan.push_back({from, right, true});
      } else {
        const int end = PixelOf(high);
        plan.push_back({end, right, false});
        plan.push_back({from, end, true});
      }
      return plan;
    }
    default:
      return {{0, right, true}};
  }
}

}  // namespace quandle
