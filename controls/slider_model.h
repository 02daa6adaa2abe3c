// The value model and geometry of the bitmap slider (CBitmapSlider): range, position, selected
// stretch, the mapping between values and thumb-centre pixels, dragging and keyboard steps, and the
// plan of which part of the channel is drawn from which bitmap.
//
// Plain data owned by one CBitmapSlider on the user-interface thread. It paints nothing and
// notifies no one: the window posts the notifications from what the operations return.
// The slider is always horizontal; pixels are x coordinates in the control's client area.
#pragma once

#include <utility>
#include <vector>

namespace quandle {

class SliderModel {
 public:
  enum class Key { PageUp, PageDown, End, Home, Left, Up, Right, Down };

  // One stretch of the channel and the bitmap it is drawn from (the bitmap's own columns x0..x1).
  struct Segment {
    int x0;
    int x1;
    bool active;
    bool operator==(const Segment&) const = default;
  };

  // Sets the minimum, then the maximum; the position and the selection are kept within them.
  void SetRange(int min, int max);
  // Clamps to [min, max]. Returns true when the position changed.
  bool SetPos(int value);
  void SetSelStart(int value);
  void SetSelEnd(int value);
  // 0, 1 or 2; anything else gives 0.
  void SetSelMode(int mode);
  // Returns the old page size.
  int SetPageSize(int size);
  void SetMargin(int left, int top, int right, int bottom);
  void SetChannelWidth(int width) { channelWidth_ = width; }
  void SetThumbWidth(int width) { thumbWidth_ = width; }

  // Centre of the thumb for `value`.
  int PixelOf(int value) const;
  // Value whose thumb centre is at `pixel` (not clamped).
  int ValueAt(int pixel) const;
  // Leftmost and rightmost allowed thumb-centre pixels.
  int LowestPixel() const { return thumbWidth_ / 2 + marginLeft_; }
  int HighestPixel() const;

  // Mouse, in client x. Press starts a drag (the thumb jumps under the mouse when the press is more
  // than half a thumb away from its centre) and moves as Drag does. Drag and Press return true when
  // the position changed. Release ends the drag. All do nothing when disabled.
  bool Press(int x);
  bool Drag(int x);
  void Release();
  // Ends a drag without a release (the control was disabled while dragging).
  void CancelDrag() { dragging_ = false; }

  // A navigation key when enabled: the new position, clamped. Returns false when disabled.
  bool KeyStep(Key key);

  // Marks along the channel (the key frames of the loaded file), values in the slider's range;
  // those outside it are left out.
  void SetMarks(std::vector<int> values) { marks_ = std::move(values); }
  // The thumb-centre pixels of the marks, ascending, each pixel once.
  std::vector<int> MarkPixels() const;

  // Which part of the channel comes from which bitmap. `hasActive` is false when no active channel
  // bitmap was given. Segments may be empty (x1 <= x0); they cover [0, channel width].
  std::vector<Segment> ChannelPlan(bool hasActive) const;
  // Left edge of the thumb bitmap.
  int ThumbLeft() const { return PixelOf(pos_) - thumbWidth_ / 2; }

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }
  bool Dragging() const { return dragging_; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Pos() const { return pos_; }
  int Page() const { return page_; }
  int SelStart() const { return selStart_; }
  int SelEnd() const { return selEnd_; }
  int SelMode() const { return selMode_; }
  int MarginTop() const { return marginTop_; }
  int DragOffset() const { return dragOffset_; }
  int ChannelWidth() const { return channelWidth_; }
  int ThumbWidth() const { return thumbWidth_; }

 private:
  int Clamped(int value) const;
  // Room the thumb's centre travels in, pixels; 0 or less when the channel is too small.
  int Travel() const { return channelWidth_ - marginLeft_ - marginRight_ - thumbWidth_; }

  int max_ = 100;
  int min_ = 0;
  int pos_ = 0;
  int page_ = 20;
  int channelWidth_ = 0;  // pixels
  int thumbWidth_ = 0;    // pixels
  int marginLeft_ = 0;
  int marginRight_ = 0;
  int marginTop_ = 0;
  int marginBottom_ = 0;
  int dragOffset_ = 0;  // pixels from the thumb's centre where it was grabbed
  int selStart_ = 0;
  int selEnd_ = 0;
  int selMode_ = 0;
  bool dragging_ = false;
  bool enabled_ = true;
  std::vector<int> marks_;
};

}  // namespace quandle
