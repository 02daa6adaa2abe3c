#include "controls/slider_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace quandle {
namespace {

using Seg = SliderModel::Segment;

// Channel 200 px, thumb 10 px, range 0..1000: thumb centres run from 5 to 195.
SliderModel Model(int thumbWidth = 10) {
  SliderModel m;
  m.SetChannelWidth(200);
  m.SetThumbWidth(thumbWidth);
  m.SetRange(0, 1000);
  return m;
}

TEST(SliderModel, ValuesAreClamped) {
  SliderModel m = Model();
  m.SetPos(1500);
  EXPECT_EQ(m.Pos(), 1000);
  m.SetPos(-1);
  EXPECT_EQ(m.Pos(), 0);
  m.SetSelEnd(-5);
  EXPECT_EQ(m.SelEnd(), 0);
  m.SetSelStart(2000);
  EXPECT_EQ(m.SelStart(), 1000);
  for (auto [mode, expected] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
    m.SetSelMode(mode);
    EXPECT_EQ(m.SelMode(), expected) << mode;
  }
  EXPECT_EQ(m.SetPageSize(50), 20);
  EXPECT_EQ(m.SetPageSize(10), 50);
  // A narrower range pulls the position into it.
  m.SetPos(900);
  m.SetRange(0, 100);
  EXPECT_EQ(m.Pos(), 100);
}

TEST(SliderModel, MapsValuesToPixelsAndBack) {
  struct Case {
    int marginLeft, marginRight, value, pixel;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 5},     {0, 0, 1000, 195}, {0, 0, 500, 100},
      {-1, 0, 0, 4},    {-1, 0, 1000, 195},  // the audio program's margins
      {10, 20, 0, 15},  {10, 20, 1000, 175},
  };
  for (const Case& c : cases) {
    SliderModel m = Model();
    m.SetMargin(c.marginLeft, 0, c.marginRight, 0);
    EXPECT_EQ(m.PixelOf(c.value), c.pixel) << c.value;
    EXPECT_EQ(m.ValueAt(c.pixel), c.value) << c.pixel;
  }
}

// Key-frame marks: one tick per pixel however close the key frames lie, none outside the range.
TEST(SliderModel, MarksBecomeOneTickPerPixelWithinTheRange) {
  SliderModel m = Model();
  EXPECT_TRUE(m.MarkPixels().empty());
  m.SetMarks({1000, 500, 0, 501, 502, -1, 1001});
  EXPECT_EQ(m.MarkPixels(), (std::vector<int>{5, 100, 195}));
  m.SetRange(0, 2000);  // a longer file: the same values sit further left
  EXPECT_EQ(m.MarkPixels(), (std::vector<int>{5, 52, 100}));
}

TEST(SliderModel, DegenerateGeometryDoesNotDivideByZero) {
  SliderModel empty = Model();
  empty.SetRange(7, 7);
  EXPECT_EQ(empty.PixelOf(7), 5);
  EXPECT_EQ(empty.ValueAt(100), 7);

  SliderModel narrow;  // no channel at all: travel below zero
  narrow.SetThumbWidth(10);
  narrow.SetRange(0, 1000);
  EXPECT_EQ(narrow.ValueAt(50), 0);
  EXPECT_FALSE(narrow.Press(50));
  EXPECT_EQ(narrow.Pos(), 0);
}

TEST(SliderModel, DraggingMovesTheThumbWithinTheChannel) {
  struct Case {
    int thumbWidth;
    int press;       // x of the press with the thumb at 0
    int drag;        // x the mouse moves to
    int afterPress;  // value after the press
    int afterDrag;
  };
  const std::vector<Case> cases = {
      {10, 100, 100, 500, 500},  // far from the thumb: it jumps under the mouse
      {10, 7, 107, 0, 526},      // on the thumb, 2 px right of its centre: the grab point is kept
      {10, 100, 5000, 500, 1000},
      {11, 100, 5000, 502, 1000},  // odd thumb: the last pixel lies past the travel, still max
      {10, 100, -300, 500, 0},
  };
  for (const Case& c : cases) {
    SliderModel m = Model(c.thumbWidth);
    EXPECT_EQ(m.Press(c.press), c.afterPress != 0);
    EXPECT_TRUE(m.Dragging());
    EXPECT_EQ(m.Pos(), c.afterPress) << c.press;
    m.Drag(c.drag);
    EXPECT_EQ(m.Pos(), c.afterDrag) << c.drag;
    m.Release();
    EXPECT_FALSE(m.Dragging());
    EXPECT_FALSE(m.Drag(c.press));  // no drag without the button
  }
}

TEST(SliderModel, KeysStepThePosition) {
  using K = SliderModel::Key;
  struct Case {
    K key;
    int from, to;
  };
  const std::vector<Case> cases = {
      {K::PageUp, 500, 480}, {K::PageDown, 500, 520}, {K::PageUp, 10, 0}, {K::PageDown, 990, 1000},
      {K::End, 500, 1000},   {K::Home, 500, 0},       {K::Right, 500, 501}, {K::Down, 500, 501},
      {K::Left, 500, 499},   {K::Up, 500, 499},       {K::Left, 0, 0},      {K::Right, 1000, 1000},
  };
  for (const Case& c : cases) {
    SliderModel m = Model();
    m.SetPos(c.from);
    EXPECT_TRUE(m.KeyStep(c.key));
    EXPECT_EQ(m.Pos(), c.to) << c.from;
  }
}

TEST(SliderModel, DisabledIgnoresKeysAndMouse) {
  SliderModel m = Model();
  m.SetPos(500);
  m.SetEnabled(false);
  EXPECT_FALSE(m.KeyStep(SliderModel::Key::End));
  EXPECT_FALSE(m.Press(20));
  EXPECT_FALSE(m.Dragging());
  EXPECT_EQ(m.Pos(), 500);
}

TEST(SliderModel, ChannelPlanShowsTheSelection) {
  struct Case {
    int mode, selStart, selEnd;
    bool hasActive, enabled;
    std::vector<Seg> plan;
  };
  // Pixels: 200 → 43, 500 → 100, 800 → 157.
  const std::vector<Case> cases = {
      {1, 200, 0, false, true, {{0, 200, false}}},
      {1, 200, 0, true, false, {{0, 200, false}}},
      {0, 200, 800, true, true, {{0, 200, true}}},
      {1, 200, 0, true, true, {{0, 43, false}, {43, 200, true}}},
      {1, 0, 0, true, true, {{0, 200, true}}},
      {2, 200, 800, true, true, {{0, 43, false}, {157, 200, false}, {43, 157, true}}},
      {2, 0, 800, true, true, {{157, 200, false}, {0, 157, true}}},
      {2, 200, 1000, true, true, {{0, 43, false}, {43, 200, true}}},
      {2, 0, 1000, true, true, {{0, 200, true}}},
      // Swapped points (the end before the start): the same range shows.
      {2, 800, 200, true, true, {{0, 43, false}, {157, 200, false}, {43, 157, true}}},
      {2, 1000, 200, true, true, {{0, 43, false}, {43, 200, true}}},
  };
  for (const Case& c : cases) {
    SliderModel m = Model();
    m.SetSelStart(c.selStart);
    m.SetSelEnd(c.selEnd);
    m.SetSelMode(c.mode);
    m.SetEnabled(c.enabled);
    EXPECT_EQ(m.ChannelPlan(c.hasActive), c.plan) << c.mode << " " << c.selStart << " " << c.selEnd;
  }
}

}  // namespace
}  // namespace quandle
