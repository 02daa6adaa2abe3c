// The value model of the time editor (CTimeWnd): a time shown as hh:mm:ss.mmm in nine digit
// cells, a lower and an upper bound, and the selected cell the keyboard acts on.
//
// Plain data owned by one CTimeWnd on the user-interface thread; it paints nothing and notifies
// no one. Every operation leaves the value within [min, max] (the clamp runs after each change);
// the window redraws and notifies its parent from what the operations return.
#pragma once

#include <array>

namespace quandle {

class TimeCells {
 public:
  static constexpr int kCellCount = 9;
  // Indices of the first cell of each part, as SetPart takes them.
  static constexpr int kHoursCell = 0;
  static constexpr int kMinutesCell = 2;
  static constexpr int kSecondsCell = 4;
  static constexpr int kMillisecondsCell = 6;
  // Largest value the cells can show: 29:59:59.999, in seconds.
  static constexpr double kLargestShown = 107999.999;

  TimeCells();

  // Value: the weighted sum of the cells, in seconds (exact to the millisecond).
  double Value() const;
  // Value in whole milliseconds.
  long long ValueMs() const;

  // Sets both bounds (seconds), then clamps. Returns true when the clamp rewrote the cells.
  bool SetRange(double minSeconds, double maxSeconds);
  // Sets the cells from `seconds` rounded to the nearest millisecond, then clamps. A value below 0
  // shows as 0 and one above kLargestShown as kLargestShown before the clamp.
  void SetValue(double seconds);
  // Upper bound from parts (hours may exceed 23), then clamps.
  bool SetMaxTime(int hours, int minutes, int seconds, int milliseconds);
  // Lower bound 0, then clamps.
  bool SetMinTimeZero();
  // part 0 hours, 2 minutes, 4 seconds, 6 milliseconds: sets that part's cells, then clamps. Other
  // parts of 0..8 only clamp; parts outside 0..8 and negative values do nothing.
  bool SetPart(int part, int value);
  // part 0 hours, 1 minutes, 2 seconds, 3..8 milliseconds; 0 for parts outside 0..8.
  int GetPart(int part) const;

  // Keeps the value within the bounds; rewrites the cells only when a bound applied.
  // Returns true when it did.
  bool Clamp();

  // Types digit `d` (0..9) into the selected cell (re-selecting the remembered cell when none is
  // selected, the first cell when none is remembered), clamps and moves the selection on; after the last cell none is selected. Nine digits
  // typed in a row (a whole time such as "00:01:05.500", whose separators the control never
  // receives) fill the cells from the first one, whichever cell was selected when they began.
  void TypeDigit(int d);
  // Steps the selected cell (re-selecting the remembered cell when none is selected, the units of
  // seconds when none is remembered, so that an arrow never jumps by hours) by +1 or -1, wrapping
  // within the cell without carrying, then clamps.
  void Step(int k);
  // Arrow keys: the selection moves to (c + 8) mod 9 or (c + 1) mod 9, c = -1 with none selected.
  void SelectLeft();
  void SelectRight();
  // Selects `cell` (-1 for none).
  void Select(int cell);
  // The focus left the control: remember the selection and clear it.
  void ForgetSelection();

  int Selected() const { return selected_; }
  int LastSelected() const { return lastSelected_; }  // -1: none remembered
  int Digit(int cell) const { return digits_[cell]; }
  double MinValue() const { return minValue_; }
  double MaxValue() const { return maxValue_; }

  static constexpr std::array<int, kCellCount> kModuli{3, 10, 6, 10, 6, 10, 10, 10, 10};
  // Worth of one unit of each cell, in milliseconds.
  static constexpr std::array<long long, kCellCount> kWeightsMs{36000000, 3600000, 600000, 60000,
                                                                10000,    1000,    100,    10,
                                                                1};

 private:
  // Selects the remembered cell, or `fallback` when none is remembered, unless a cell is selected.
  void SelectRememberedIfNone(int fallback);
  // Cells from `seconds`, rounded to the nearest millisecond, within [0, kLargestShown].
  void SetCells(double seconds);

  std::array<int, kCellCount> digits_{};
  int typedInARow_ = 0;  // digits typed since the selection was last set, moved or left
  std::array<int, kCellCount> typed_{};
  double minValue_ = 0;      // seconds
  double maxValue_ = 90000;  // seconds (25 hours)
  int selected_ = -1;        // -1: none
  int lastSelected_ = -1;    // selected again when a key arrives with none selected; -1: none
};

}  // namespace quandle
