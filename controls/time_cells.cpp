/*
 * Holds the time as nine digits, each worth kWeightsMs milliseconds. Value sums the digits, and
 * SetCells rewrites them greedily from a value in seconds. Every edit changes digits directly and
 * then calls Clamp, which rewrites all cells only when the sum lies outside [min, max]. The
 * selected cell, the remembered cell and the count of digits typed in a row decide where TypeDigit
 * and Step act.
 */
#include "controls/time_cells.h"

#include <algorithm>
#include <cmath>

namespace quandle {

namespace {

// Tens and units of an hours, minutes or seconds value, each reduced by its cell's modulus.
void SplitTwo(int value, int tensModulus, int& tens, int& units) {
  if (value < 10) {
    tens = 0;
    units = value;
  } else {
    // The tens wrap by the cell's modulus: minutes 75 give tens 7 % 6 = 1 and units 5, which reads
    // as 15.
    tens = (value / 10) % tensModulus;
    units = (value % 10) % 10;
  }
}

// Hundreds, tens and units of a milliseconds value.
void SplitThree(int value, int& hundreds, int& tens, int& units) {
  if (value >= 100) {
    // Values above 999 keep only their last three digits: 1234 gives 2, 3, 4.
    hundreds = (value / 100) % 10;
    tens = ((value % 100) / 10) % 10;
    units = (value % 10) % 10;
  } else if (value < 10) {
    hundreds = 0;
    tens = 0;
    units = value % 10;
  } else {
    hundreds = 0;
    tens = (value / 10) % 10;
    units = (value % 10) % 10;
  }
}

}  // namespace

TimeCells::TimeCells() = default;

long long TimeCells::ValueMs() const {
  long long ms = 0;
  for (int i = 0; i < kCellCount; ++i) ms += digits_[i] * kWeightsMs[i];
  return ms;
}

double TimeCells::Value() const { return static_cast<double>(ValueMs()) / 1000.0; }

bool TimeCells::Clamp() {
  const double value = Value();
  double target;
  if (value < minValue_) {
    target = minValue_;
  } else if (value > maxValue_) {
    target = maxValue_;
  } else {
    return false;
  }
  // SetCells limits the target to kLargestShown, so a maximum above 29:59:59.999 leaves the cells
  // below that maximum.
  SetCells(target);
  return true;
}

void TimeCells::SetCells(double seconds) {
  if (!(seconds > 0)) seconds = 0;  // also NaN
  seconds = std::min(seconds, kLargestShown);
  // Rounds to whole milliseconds before splitting. For example, 65.5 s gives 65500 ms, which
  // becomes digits 00:01:05.500.
  long long rest = static_cast<long long>(std::floor(seconds * 1000.0 + 0.5));
  for (int i = 0; i < kCellCount; ++i) {
    const long long digit = rest / kWeightsMs[i];
    rest -= digit * kWeightsMs[i];
    // Once the value is limited to kLargestShown, every digit already fits its modulus; 107999999
    // ms splits into 2,9,5,9,5,9,9,9,9.
    digits_[i] = static_cast<int>(digit % kModuli[i]);
  }
}

void TimeCells::SetValue(double seconds) {
  SetCells(seconds);
  Clamp();
}

bool TimeCells::SetRange(double minSeconds, double maxSeconds) {
  minValue_ = minSeconds;
  maxValue_ = maxSeconds;
  return Clamp();
}

bool TimeCells::SetMaxTime(int hours, int minutes, int seconds, int milliseconds) {
  std::array<int, kCellCount> d{};
  // The bound takes the parts as they are: no modulus applies to a bound.
  auto splitTwo = [](int v, int& tens, int& units) {
    if (v < 10) {
      tens = 0;
      units = v;
    } else {
      tens = v / 10;
      units = v % 10;
    }
  };
  // Parts are not wrapped here: hours 30 give tens 3, worth 30 hours, which is beyond what the
  // cells can show.
  splitTwo(hours, d[0], d[1]);
  splitTwo(minutes, d[2], d[3]);
  splitTwo(seconds, d[4], d[5]);
  if (milliseconds < 10) {
    d[6] = 0;
    d[7] = 0;
    d[8] = milliseconds;
  } else if (milliseconds < 100) {
    d[6] = 0;
    d[7] = milliseconds / 10;
    d[8] = milliseconds % 10;
  } else {
    d[6] = milliseconds / 100;
    d[7] = (milliseconds % 100) / 10;
    d[8] = milliseconds % 10;
  }
  long long ms = 0;
  for (int i = 0; i < kCellCount; ++i) ms += d[i] * kWeightsMs[i];
  maxValue_ = static_cast<double>(ms) / 1000.0;
  return Clamp();
}

bool TimeCells::SetMinTimeZero() {
  minValue_ = 0;
  return Clamp();
}

bool TimeCells::SetPart(int part, int value) {
  if (part < 0 || part >= kCellCount || value < 0) return false;
  switch (part) {
    case kHoursCell:
    case kMinutesCell:
    case kSecondsCell:
      // Hours, minutes and seconds write their own cell and the next one. The tens modulus is that
      // of the first cell: 3, 6 or 6.
      SplitTwo(value, kModuli[part], digits_[part], digits_[part + 1]);
      break;
    case kMillisecondsCell:
      SplitThree(value, digits_[6], digits_[7], digits_[8]);
      break;
    default:
      break;
  }
  return Clamp();
}

int TimeCells::GetPart(int part) const {
  switch (part) {
    case 0:
      return 10 * digits_[0] + digits_[1];
    case 1:
      return 10 * digits_[2] + digits_[3];
    case 2:
      return 10 * digits_[4] + digits_[5];
    default:
      // GetPart numbers parts 0..3 rather than cells, so parts 3 to 8 all read the milliseconds.
      if (part >= 3 && part < kCellCount) return 100 * digits_[6] + 10 * digits_[7] + digits_[8];
      return 0;
  }
}

void TimeCells::SelectRememberedIfNone(int fallback) {
  if (selected_ < 0) selected_ = lastSelected_ >= 0 ? lastSelected_ : fallback;
}

void TimeCells::TypeDigit(int d) {
  if (d < 0 || d > 9) return;
  if (typedInARow_ < kCellCount) typed_[static_cast<size_t>(typedInARow_)] = d;
  // The ninth digit of a run replaces every cell, each capped at its cell's largest digit; a 9
  // typed into the tens of minutes becomes 5.
  if (++typedInARow_ == kCellCount) {
    // A whole time: its digits from the first cell, each kept within its cell's range.
    for (int c = 0; c < kCellCount; ++c) {
      digits_[static_cast<size_t>(c)] = std::min(typed_[static_cast<size_t>(c)], kModuli[static_cast<size_t>(c)] - 1);
    }
    Clamp();
    selected_ = -1;
    lastSelected_ = -1;
    typedInARow_ = 0;
    return;
  }
  SelectRememberedIfNone(0);
  const int c = selected_;
  if (c == 0) {
    // In the hours tens cell, an hours units digit above 4 forces the tens to 1 whatever d is.
    // Otherwise only 0..2 are accepted, and other digits are ignored while the selection still
    // moves on.
    if (digits_[1] > 4) {
      digits_[0] = 1;
    } else if (d < 3) {
      digits_[0] = d;
    }
  } else if (c == 2 || c == 4) {
    // The tens of minutes and of seconds accept only 0..5.
    if (d < 6) digits_[c] = d;
  } else {
    digits_[c] = d;
  }
  Clamp();
  // After the last cell nothing is selected, so the next digit goes back to the remembered cell or
  // to cell 0.
  selected_ = c + 1 < kCellCount ? c + 1 : -1;
}

void TimeCells::Step(int k) {
  typedInARow_ = 0;
  SelectRememberedIfNone(kSecondsCell + 1);
  const int c = selected_;
  const int m = kModuli[c];
  // The double modulus keeps a step of -1 in range: 0 in a seconds tens cell gives (-1 % 6 + 6) %
  // 6 = 5.
  digits_[c] = ((digits_[c] + k) % m + m) % m;
  Clamp();
}

void TimeCells::SelectLeft() {
  typedInARow_ = 0;
  // With none selected (-1), this gives (-1 + 8 + 9) % 9 = 7, the tens of milliseconds.
  selected_ = (selected_ + 8 + kCellCount) % kCellCount;
}

void TimeCells::SelectRight() {
  typedInARow_ = 0;
  selected_ = (selected_ + 1) % kCellCount;
}

void TimeCells::Select(int cell) {
  typedInARow_ = 0;
  selected_ = (cell >= 0 && cell < kCellCount) ? cell : -1;
}

void TimeCells::ForgetSelection() {
  typedInARow_ = 0;
  // Only a real selection is remembered, so losing focus twice does not forget the cell.
  if (selected_ >= 0) lastSelected_ = selected_;
  selected_ = -1;
}

}  // namespace quandle
