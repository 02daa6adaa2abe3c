// The waveform's view model without a display: zoom around the pointer down to single samples,
// scrolling and its bar, the mapping of columns to times, grabbing the range's edges, and what each
// mouse gesture asks of the window.
#include "controls/waveform_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quandle {
namespace {

using Action = WaveformModel::Action;
using Hit = WaveformModel::Hit;

// Ten seconds at 44100 Hz in 800 x 100 pixels: 551.25 samples (12.5 ms) a column when it all shows.
WaveformModel TenSeconds() {
  WaveformModel m;
  m.SetSize(800, 100);
  m.SetSound(441000, 44100);
  return m;
}

TEST(WaveformModel, ShowsAllOfANewSound) {
  WaveformModel m = TenSeconds();
  EXPECT_FALSE(m.Zoomed());
  EXPECT_DOUBLE_EQ(m.FirstSample(), 0);
  EXPECT_DOUBLE_EQ(m.SamplesPerColumn(), 551.25);
  EXPECT_EQ(m.MsAt(0), 0);
  EXPECT_EQ(m.MsAt(400), 5000);
  EXPECT_EQ(m.MsAt(800), 10000);
  EXPECT_EQ(m.MsAt(5000), 10000) << "clamped to the sound";
  EXPECT_EQ(m.XOfMs(2500), 200);
  EXPECT_EQ(m.WaveHeight(), 100) << "no scroll bar while everything shows";
  // The window resized: still everything.
  m.SetSize(400, 100);
  EXPECT_DOUBLE_EQ(m.SamplesPerColumn(), 1102.5);
  // The scan found the sound longer than the probe said: still everything.
  m.SetLength(882000);
  EXPECT_FALSE(m.Zoomed());
  EXPECT_DOUBLE_EQ(m.SamplesPerColumn(), 2205);
}

TEST(WaveformModel, ZoomKeepsTheSoundUnderThePointerDownToSingleSamples) {
  WaveformModel m = TenSeconds();
  const double under = m.SampleAt(200);
  EXPECT_TRUE(m.Zoom(200, 1));
  EXPECT_DOUBLE_EQ(m.SamplesPerColumn(), 441);
  EXPECT_NEAR(m.SampleAt(200), under, 1e-6);
  EXPECT_TRUE(m.Zoomed());
  EXPECT_EQ(m.ScrollBarHeight(), 8);
  EXPECT_EQ(m.WaveHeight(), 92);
  // A thin strip (the Clip Trimmer's) keeps most of its height for the wave.
  WaveformModel strip;
  strip.SetSize(800, 21);
  EXPECT_EQ(strip.ScrollBarHeight(), 4);

  // As far in as it goes: a sample spreads over 16 columns, the same sample still under x = 200.
  EXPECT_TRUE(m.Zoom(200, 100));
  EXPECT_DOUBLE_EQ(m.SamplesPerColumn(), 1.0 / 16);
  EXPECT_NEAR(m.SampleAt(200), under, 1e-6);
  EXPECT_FALSE(m.Zoom(200, 1)) << "no closer than that";

  // Out again past everything: the whole sound, from its start.
  EXPECT_TRUE(m.Zoom(700, -100));
  EXPECT_FALSE(m.Zoomed());
  EXPECT_DOUBLE_EQ(m.FirstSample(), 0);

  // Near the end, zooming in keeps the view inside the sound.
  m.Zoom(799, 3);
  EXPECT_LE(m.FirstSample() + 800 * m.SamplesPerColumn(), 441000 + 1e-6);
  EXPECT_NEAR(m.SampleAt(799), 440448.75, 1e-6);
}

TEST(WaveformModel, ScrollingStopsAtBothEnds) {
  WaveformModel m = TenSeconds();
  EXPECT_FALSE(m.ScrollBy(100)) << "nothing to scroll while everything shows";
  m.Zoom(0, 4);  // 551.25 / 1.25^4 = 225.792 samples a column
  EXPECT_TRUE(m.ScrollBy(100));
  EXPECT_NEAR(m.FirstSample(), 100 * m.SamplesPerColumn(), 1e-6);
  EXPECT_TRUE(m.ScrollBy(-1e9));
  EXPECT_DOUBLE_EQ(m.FirstSample(), 0);
  EXPECT_TRUE(m.ScrollBy(1e9));
  EXPECT_NEAR(m.FirstSample() + 800 * m.SamplesPerColumn(), 441000, 1e-6);
}

TEST(WaveformModel, EdgesAreGrabbedWithinAFewPixels) {
  WaveformModel m = TenSeconds();
  m.SetSelection(2000, 6000);  // columns 160 and 480
  const struct {
    int x;
    Hit hit;
  } cases[] = {
      {160, Hit::StartEdge}, {155, Hit::StartEdge}, {165, Hit::StartEdge}, {154, Hit::Wave},
      {166, Hit::Wave},      {300, Hit::Wave},      {480, Hit::EndEdge},   {476, Hit::EndEdge},
      {-1, Hit::None},       {800, Hit::None},
  };
  for (const auto& c : cases) EXPECT_EQ(m.HitTest(c.x, 50), c.hit) << "x = " << c.x;
  EXPECT_EQ(m.HitTest(300, 100), Hit::None) << "below the control";

  // An end past the sound's end (the probe's length exceeds the decoded one) sits on the last
  // column, where it can be grabbed.
  m.SetSelection(2000, 10040);
  EXPECT_EQ(m.EdgeX(10040), 799);
  EXPECT_EQ(m.HitTest(797, 50), Hit::EndEdge);

  // Both edges on one column: the press's side picks.
  m.SetSelection(4000, 4000);
  EXPECT_EQ(m.HitTest(318, 50), Hit::StartEdge);
  EXPECT_EQ(m.HitTest(322, 50), Hit::EndEdge);

  // Zoomed in, the bottom strip is the scroll bar.
  m.Zoom(400, 2);
  EXPECT_EQ(m.HitTest(10, 100 - m.ScrollBarHeight()), Hit::ScrollBar);
  EXPECT_NE(m.HitTest(10, 100 - m.ScrollBarHeight() - 1), Hit::ScrollBar);

  WaveformModel empty;
  empty.SetSize(800, 100);
  EXPECT_EQ(empty.HitTest(300, 50), Hit::None) << "no sound, nothing to grab";
}

// A gesture: a press, moves, and a release, with what the last step asks and the range after it.
struct Step {
  enum Kind { Press, Move, Release } kind;
  int x;
  Action action;
  int64_t startMs, endMs;  // the range after the step
};

TEST(WaveformModel, GesturesAskForSeeksAndRanges) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    int64_t seekMs;  // -1: none asked
  } gestures[] = {
      {"a click seeks", {{Step::Press, 300, Action::None, 2000, 6000}, {Step::Release, 300, Action::Seek, 2000, 6000}}, 3750},
      {"a shaky click is a click",
       {{Step::Press, 300, Action::None, 2000, 6000},
        {Step::Move, 303, Action::None, 2000, 6000},
        {Step::Release, 302, Action::Seek, 2000, 6000}},
       3775},
      {"the start edge moves the start",
       {{Step::Press, 162, Action::None, 2000, 6000},
        {Step::Move, 100, Action::SetStart, 1250, 6000},
        {Step::Release, 100, Action::SetStart, 1250, 6000}},
       -1},
      {"the end edge moves the end",
       {{Step::Press, 478, Action::None, 2000, 6000}, {Step::Move, 600, Action::SetEnd, 2000, 7500}},
       -1},
      {"a start dragged past the end becomes the end, and back",
       {{Step::Press, 160, Action::None, 2000, 6000},
        {Step::Move, 500, Action::SetRange, 6000, 6250},
        {Step::Move, 520, Action::SetEnd, 6000, 6500},
        {Step::Move, 470, Action::SetRange, 5875, 6000}},
       -1},
      {"dragging elsewhere draws a new range, either way",
       {{Step::Press, 600, Action::None, 2000, 6000},
        {Step::Move, 700, Action::SetRange, 7500, 8750},
        {Step::Move, 550, Action::SetRange, 6875, 7500},
        {Step::Release, 550, Action::SetRange, 6875, 7500}},
       -1},
      {"a range may start inside the old one",
       {{Step::Press, 300, Action::None, 2000, 6000}, {Step::Move, 320, Action::SetRange, 3750, 4000}},
       -1},
  };
  for (const auto& g : gestures) {
    SCOPED_TRACE(g.name);
    WaveformModel m = TenSeconds();
    m.SetSelection(2000, 6000);
    for (const Step& s : g.steps) {
      const Action got = s.kind == Step::Press ? m.Press(s.x, 50)
                         : s.kind == Step::Move ? m.Move(s.x, 50)
                                                : m.Release(s.x, 50);
      EXPECT_EQ(got, s.action) << "at x = " << s.x;
      EXPECT_EQ(m.SelectionStartMs(), s.startMs) << "at x = " << s.x;
      EXPECT_EQ(m.SelectionEndMs(), s.endMs) << "at x = " << s.x;
    }
    if (g.seekMs >= 0) {
      EXPECT_EQ(m.SeekMs(), g.seekMs);
    }
  }
}

TEST(WaveformModel, TheScrollBarPagesAndDragsAndADoubleClickShowsAll) {
  WaveformModel m = TenSeconds();
  EXPECT_EQ(m.DoubleClick(), Action::None) << "everything shows already";
  m.Zoom(0, 10);  // about a tenth of the sound
  const int bar = 100 - m.ScrollBarHeight() / 2;
  const WaveformModel::Span thumb = m.ScrollThumb();
  EXPECT_EQ(thumb.x0, 0);
  EXPECT_NEAR(thumb.x1, 800 / std::pow(1.25, 10), 1.5);

  // A press beside the thumb pages by most of a view.
  const double view = 800 * m.SamplesPerColumn();
  EXPECT_EQ(m.Press(400, bar), Action::View);
  EXPECT_NEAR(m.FirstSample(), 0.9 * view, 1e-6);
  m.Release(400, bar);

  // Dragging the thumb by 100 columns moves the view by an eighth of the sound.
  const WaveformModel::Span before = m.ScrollThumb();
  const double first = m.FirstSample();
  EXPECT_EQ(m.Press(before.x0 + 2, bar), Action::None);
  EXPECT_EQ(m.Move(before.x0 + 102, bar), Action::View);
  EXPECT_NEAR(m.FirstSample(), first + 441000 / 8.0, 552);
  EXPECT_EQ(m.Release(before.x0 + 102, bar), Action::None);

  EXPECT_EQ(m.DoubleClick(), Action::View);
  EXPECT_FALSE(m.Zoomed());
}

TEST(WaveformModel, APlayedPositionRunningOffTheViewTakesItAlong) {
  WaveformModel m = TenSeconds();
  m.Zoom(0, 10);  // the first 1.07 s
  EXPECT_FALSE(m.SetPosition(500));
  EXPECT_DOUBLE_EQ(m.FirstSample(), 0);
  EXPECT_TRUE(m.SetPosition(1100)) << "ran off the right edge";
  EXPECT_NEAR(m.XOfMs(1100), 40, 1) << "a twentieth of the view in";
  EXPECT_TRUE(m.SetPosition(8000)) << "a seek ahead from inside the view is followed too";
  EXPECT_NEAR(m.XOfMs(8000), 40, 1);
  EXPECT_FALSE(m.SetPosition(100)) << "a jump back leaves the view where it is";
  EXPECT_FALSE(m.SetPosition(150)) << "outside the view, nothing to follow";

  // Not while a gesture is under way.
  WaveformModel g = TenSeconds();
  g.Zoom(0, 10);
  g.SetPosition(500);
  g.Press(300, 50);
  EXPECT_FALSE(g.SetPosition(1100));
}

TEST(WaveformModel, FineViewsAskForTheirSamplesAndTheirNeighbours) {
  WaveformModel m = TenSeconds();
  EXPECT_EQ(m.SamplesWanted(441).to, 0) << "the buckets serve a view of everything";
  m.Zoom(0, 10);  // 59.2 samples a column: finer than 441
  m.ScrollBy(2000);
  const double view = 800 * m.SamplesPerColumn();
  const WaveformModel::SampleRange r = m.SamplesWanted(441);
  EXPECT_NEAR(r.from, m.FirstSample() - view, 1);
  EXPECT_NEAR(r.to, m.FirstSample() + 2 * view, 1);
  m.ScrollBy(1e9);
  EXPECT_EQ(m.SamplesWanted(441).to, 441000) << "never past the end";
}

}  // namespace
}  // namespace quandle
