#include "controls/time_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quandle {
namespace {

std::string Shown(const TimeCells& t) {
  std::string s;
  for (int i = 0; i < TimeCells::kCellCount; ++i) {
    s += static_cast<char>('0' + t.Digit(i));
    if (i == 1 || i == 3) s += ':';
    if (i == 5) s += '.';
  }
  return s;
}

TEST(TimeCells, SetValueRoundsToTheMillisecondAndKeepsWithinBounds) {
  struct Case {
    double min, max, value;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {0, 90000, 3725.1234, "01:02:05.123"},
      {0, 90000, 59.9996, "00:01:00.000"},  // rounds up across every cell
      {0, 90000, 0.0004, "00:00:00.000"},
      {0, 90000, 90000, "25:00:00.000"},
      {0, 65.5, 100, "00:01:05.500"},
      {10, 65.5, 3, "00:00:10.000"},
      {0, 90000, -5, "00:00:00.000"},
      {0, 200000, 200000, "29:59:59.999"},  // more than the cells can show
      {0, 90000, 1e300, "25:00:00.000"},
  };
  for (const Case& c : cases) {
    TimeCells t;
    t.SetRange(c.min, c.max);
    t.SetValue(c.value);
    EXPECT_EQ(Shown(t), c.shown) << c.value;
    EXPECT_GE(t.Value(), c.min);
    EXPECT_LE(t.Value(), std::max(c.max, c.min));
  }
}

TEST(TimeCells, PartsReadAndWrite) {
  struct Case {
    int part, value;
    std::string shown;  // after SetPart on 00:00:00.000 with the default bounds
  };
  const std::vector<Case> cases = {
      {0, 5, "05:00:00.000"},  {0, 25, "25:00:00.000"},  {0, 31, "01:00:00.000"},  // tens wrap within their cell
      {2, 45, "00:45:00.000"}, {2, 75, "00:15:00.000"},  // tens 7 wrap within their cell
      {4, 9, "00:00:09.000"},  {6, 7, "00:00:00.007"},   {6, 45, "00:00:00.045"},
      {6, 123, "00:00:00.123"}, {1, 5, "00:00:00.000"},  {9, 5, "00:00:00.000"},
      {-1, 5, "00:00:00.000"}, {0, -3, "00:00:00.000"},
  };
  for (const Case& c : cases) {
    TimeCells t;
    t.SetPart(c.part, c.value);
    EXPECT_EQ(Shown(t), c.shown) << c.part << " " << c.value;
  }

  TimeCells t;
  t.SetValue(3725.123);
  EXPECT_EQ(t.GetPart(0), 1);
  EXPECT_EQ(t.GetPart(1), 2);
  EXPECT_EQ(t.GetPart(2), 5);
  EXPECT_EQ(t.GetPart(3), 123);
  EXPECT_EQ(t.GetPart(8), 123);
  EXPECT_EQ(t.GetPart(9), 0);
  EXPECT_EQ(t.GetPart(-1), 0);
}

TEST(TimeCells, MaxTimeFromPartsClampsTheValue) {
  TimeCells t;
  t.SetValue(5000);
  EXPECT_TRUE(t.SetMaxTime(1, 5, 30, 250));
  EXPECT_DOUBLE_EQ(t.MaxValue(), 3930.25);
  EXPECT_EQ(Shown(t), "01:05:30.250");
  EXPECT_TRUE(t.SetMaxTime(0, 0, 2, 5));
  EXPECT_EQ(Shown(t), "00:00:02.005");
  EXPECT_FALSE(t.SetMaxTime(99, 0, 0, 0));  // a bound above the value does not touch it
  EXPECT_EQ(Shown(t), "00:00:02.005");
}

TEST(TimeCells, TypingFollowsTheCellRules) {
  struct Case {
    std::string start;  // value set first, as seconds text
    int cell;
    int digit;
    std::string shown;
    int selectedAfter;
  };
  const std::vector<Case> cases = {
      {"0", 2, 2, "00:20:00.000", 3},
      {"0", 2, 7, "00:00:00.000", 3},      // tens of minutes take only 0..5
      {"0", 4, 6, "00:00:00.000", 5},      // tens of seconds likewise
      {"0", 0, 3, "00:00:00.000", 1},      // tens of hours take only 0..2
      {"0", 0, 2, "20:00:00.000", 1},
      {"18000", 0, 2, "15:00:00.000", 1},  // units of hours above 4: tens become 1
      {"0", 1, 9, "09:00:00.000", 2},
      {"0", 8, 7, "00:00:00.007", -1},     // the last cell clears the selection
  };
  for (const Case& c : cases) {
    TimeCells t;
    t.SetValue(std::stod(c.start));
    t.Select(c.cell);
    t.TypeDigit(c.digit);
    EXPECT_EQ(Shown(t), c.shown) << c.cell << " " << c.digit;
    EXPECT_EQ(t.Selected(), c.selectedAfter);
  }
}

// A whole time typed ("00:01:05.500"; the separators never reach the control) gives that time,
// whichever cell was selected when the typing began.
TEST(TimeCells, AWholeTypedTimeFillsFromTheFirstCell) {
  for (int cell : {0, 3, 4, 8}) {
    TimeCells t;
    t.SetValue(30);
    t.Select(cell);
    for (char c : std::string("000105500")) t.TypeDigit(c - '0');
    EXPECT_EQ(Shown(t), "00:01:05.500") << cell;
    EXPECT_EQ(t.Selected(), -1) << cell;
  }
  // Fewer digits stay in the cells they were typed into; moving the selection starts anew.
  TimeCells t;
  t.Select(4);
  for (int d : {0, 5}) t.TypeDigit(d);
  t.Select(0);
  for (char c : std::string("000107250")) t.TypeDigit(c - '0');
  EXPECT_EQ(Shown(t), "00:01:07.250");
}

TEST(TimeCells, TypingBeyondTheUpperBoundClamps) {
  TimeCells t;
  t.SetRange(0, 65.5);
  t.Select(2);
  t.TypeDigit(2);
  EXPECT_EQ(Shown(t), "00:01:05.500");
  EXPECT_EQ(t.Selected(), 3);
}

TEST(TimeCells, SteppingWrapsWithinTheCell) {
  struct Case {
    double start;
    int cell, k;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {19, 5, +1, "00:00:10.000"},   // units of seconds 9 → 0, tens untouched
      {0, 2, -1, "00:50:00.000"},    // tens of minutes 0 → 5
      {0, 0, -1, "20:00:00.000"},    // tens of hours 0 → 2
      {50, 4, +1, "00:00:00.000"},   // tens of seconds 5 → 0
      {0.9, 6, +1, "00:00:00.000"},  // hundreds of ms 9 → 0
  };
  for (const Case& c : cases) {
    TimeCells t;
    t.SetValue(c.start);
    t.Select(c.cell);
    t.Step(c.k);
    EXPECT_EQ(Shown(t), c.shown) << c.start << " cell " << c.cell;
    EXPECT_EQ(t.Selected(), c.cell);
  }
}

TEST(TimeCells, KeysWithoutSelectionUseTheRememberedCell) {
  TimeCells t;
  t.Select(2);
  t.ForgetSelection();
  EXPECT_EQ(t.Selected(), -1);
  EXPECT_EQ(t.LastSelected(), 2);
  t.Step(+1);
  EXPECT_EQ(Shown(t), "00:10:00.000");

  // Losing the focus with nothing selected keeps the remembered cell.
  t.ForgetSelection();
  t.ForgetSelection();
  EXPECT_EQ(t.LastSelected(), 2);
}

// With no cell selected and none remembered (a fresh editor, or a whole time just typed), the
// spin arrows step the seconds, not the tens of hours; typing starts at the first cell.
TEST(TimeCells, ArrowsWithoutAnyCellStepTheSeconds) {
  TimeCells t;
  t.SetRange(0, 600);
  t.SetValue(65);
  t.Step(+1);
  EXPECT_EQ(Shown(t), "00:01:06.000");
  t.Step(-1);
  t.Step(-1);
  EXPECT_EQ(Shown(t), "00:01:04.000");

  TimeCells u;
  for (int d : {0, 1, 2, 3, 4, 5, 6, 7, 8}) u.TypeDigit(d);
  EXPECT_EQ(Shown(u), "01:23:45.678");
  EXPECT_EQ(u.Selected(), -1);
  u.Step(+1);
  EXPECT_EQ(Shown(u), "01:23:46.678");
  u.Select(-1);
  u.TypeDigit(1);  // the first cell again
  EXPECT_EQ(Shown(u), "11:23:46.678");
}

TEST(TimeCells, ArrowsMoveTheSelectionAround) {
  struct Case {
    int from;
    bool left;
    int to;
  };
  const std::vector<Case> cases = {{-1, true, 7}, {-1, false, 0}, {0, true, 8},
                                   {8, false, 0}, {4, true, 3},   {4, false, 5}};
  for (const Case& c : cases) {
    TimeCells t;
    t.Select(c.from);
    c.left ? t.SelectLeft() : t.SelectRight();
    EXPECT_EQ(t.Selected(), c.to) << c.from << (c.left ? " left" : " right");
  }
}

}  // namespace
}  // namespace quandle
