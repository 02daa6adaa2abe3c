// The view model of the waveform control (CWaveformCtrl): which samples its columns show (zoom and
// scroll), where the played position and the selected range lie on it, the horizontal scroll bar
// it shows when zoomed in, and what a mouse gesture asks of the window.
//
// Plain data owned by one CWaveformCtrl on the user-interface thread. It paints nothing and
// notifies no one: the control posts its messages from what the operations return.
//
// Units: x and y are pixels in the control's client area (column x shows the samples
// [FirstSample() + x * SamplesPerColumn(), FirstSample() + (x + 1) * SamplesPerColumn())); sound
// positions are samples from the file's start at the sound's rate; the played position and the
// range are milliseconds from the file's start, as the window's time editors hold them.
#pragma once

#include <cstdint>

namespace quandle {

class WaveformModel {
 public:
  // What lies under a point.
  enum class Hit { None, StartEdge, EndEdge, Wave, ScrollBar };
  // What a mouse operation asks of the window (or the control).
  enum class Action {
    None,
    Seek,      // play from SeekMs()
    SetStart,  // the range's start moved (SelectionStartMs())
    SetEnd,    // the range's end moved (SelectionEndMs())
    SetRange,  // both moved
    View,      // only the view changed: repaint
  };

  // Pixels on either side of a range edge that grab it.
  static constexpr int kEdgeGrip = 5;
  // A press that moves no farther than this is a click.
  static constexpr int kClickSlop = 3;
  // Height of the scroll bar strip along the bottom, shown while zoomed in: a fifth of the
  // control's height, between these.
  static constexpr int kScrollBarMinHeight = 3;
  static constexpr int kScrollBarMaxHeight = 8;
  // The closest zoom: one sample spreads over this many columns.
  static constexpr int kColumnsPerSampleMax = 16;
  // Each wheel step zooms by this factor.
  static constexpr double kZoomStep = 1.25;

  // A new sound of `lengthSamples` samples at `sampleRate` Hz: shows all of it; no range, played
  // position 0, no gesture.
  void SetSound(int64_t lengthSamples, int sampleRate);
  // The sound's length became known more exactly; the view stays where it was when it can.
  void SetLength(int64_t lengthSamples);
  void SetSize(int width, int height);
  void ShowAll();
  // Zooms in (`steps` > 0) or out, keeping the sound under column `x` where it is. True when the
  // view changed.
  bool Zoom(int x, double steps);
  // Moves the view by `columns` (positive: later). True when it moved.
  bool ScrollBy(double columns);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int SampleRate() const { return rate_; }
  int64_t LengthSamples() const { return length_; }
  double FirstSample() const { return first_; }
  double SamplesPerColumn() const { return perColumn_; }
  // Less than the whole sound is shown.
  bool Zoomed() const;
  // The rows the wave is drawn in: the height without the scroll bar strip.
  int WaveHeight() const { return Zoomed() ? height_ - ScrollBarHeight() : height_; }
  int ScrollBarHeight() const;

  double SampleAt(double x) const { return first_ + x * perColumn_; }
  double XOfSample(double sample) const;
  int64_t MsOfSample(double sample) const;
  double SampleOfMs(int64_t ms) const;
  // The time under column x (clamped to the sound).
  int64_t MsAt(int x) const;
  // The column of a time (may lie outside the control).
  int XOfMs(int64_t ms) const;
  // The column a range edge at `ms` is drawn and grabbed at: an edge at or past the sound's end
  // (the window's idea of the length can exceed the decoded one) sits on its last column.
  int EdgeX(int64_t ms) const;

  // The played position and the range, as the window holds them.
  void SetSelection(int64_t startMs, int64_t endMs);
  int64_t SelectionStartMs() const { return selStartMs_; }
  int64_t SelectionEndMs() const { return selEndMs_; }
  // Sets the played position; while zoomed in, a position that runs off the right edge from
  // inside the view takes the view along (a page on). True when the view moved.
  bool SetPosition(int64_t ms);
  int64_t PositionMs() const { return positionMs_; }

  // The scroll bar's thumb, columns [x0, x1); meaningful while Zoomed().
  struct Span {
    int x0;
    int x1;
  };
  Span ScrollThumb() const;

  // Samples the columns need when the view is finer than `samplesPerBucket` (0 otherwise): the
  // view and a view's width on each side, so a scroll finds them decoded.
  struct SampleRange {
    int64_t from = 0;
    int64_t to = 0;
  };
  SampleRange SamplesWanted(int samplesPerBucket) const;

  Hit HitTest(int x, int y) const;
  // A gesture: Press starts it, Move continues it while the button is held, Release ends it.
  Action Press(int x, int y);
  Action Move(int x, int y);
  Action Release(int x, int y);
  // A double click shows the whole sound.
  Action DoubleClick();
  bool Dragging() const { return gesture_ != Gesture::None; }
  // The time a Seek asks for.
  int64_t SeekMs() const { return seekMs_; }

 private:
  enum class Gesture { None, Click, Range, StartEdge, EndEdge, Thumb };
  double MaxPerColumn() const;
  double MinPerColumn() const;
  void ClampView();
  // Moves the edge being dragged to column x; swaps the edges' roles when it passes the other.
  Action DragEdge(int x);

  int64_t length_ = 0;  // samples
  int rate_ = 1;        // Hz
  int width_ = 0;       // pixels
  int height_ = 0;
  double first_ = 0;      // first sample shown
  double perColumn_ = 1;  // samples per column
  int64_t selStartMs_ = 0;
  int64_t selEndMs_ = 0;
  int64_t positionMs_ = 0;
  Gesture gesture_ = Gesture::None;
  int pressX_ = 0;
  int64_t anchorMs_ = 0;      // a range drag's fixed end
  double thumbGrab_ = 0;      // columns from the thumb's left edge where it was grabbed
  int64_t seekMs_ = 0;
};

}  // namespace quandle
