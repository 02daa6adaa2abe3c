/*
 * Checks CBitmapSlider under a RecordingParent, with channel and thumb bitmaps served by Picture.
 * The Slider fixture creates the control, loads both bitmap pairs, and sets range 0..1000 at
 * position 0. Tests then drive it with QTest mouse and key events, read notifications through
 * Posted, and inspect grabbed pictures. With a 200-pixel channel and a 10-pixel thumb, the thumb
 * centre travels from x 5 to 195, so value v sits at 5 + v * 190 / 1000.
 */
#include "controls/bitmap_slider.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "controls/control_messages.h"
#include "platform/test_answers.h"
#include "tests/controls/control_test_window.h"

namespace quandle::test {
namespace {

constexpr UINT kSliderId = 1140;
const QColor kNormal(100, 100, 100);
const QColor kActive(0, 200, 0);
const QColor kThumb(200, 0, 0);
const QColor kThumbActive(0, 0, 200);

// Channel 200 x 10 in two looks; thumb 10 x 10: a coloured 6 x 6 core on white (see-through).
QImage Picture(UINT id) {
  // 306 and 307 are the channel's normal and active looks, and 308 and 309 the thumb's. Any other
  // id gets a null image, which is how a missing bitmap is simulated.
  if (id == 306 || id == 307) {
    QImage channel(200, 10, QImage::Format_RGB32);
    channel.fill(id == 306 ? kNormal : kActive);
    return channel;
  }
  if (id == 308 || id == 309) {
    QImage thumb(10, 10, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    for (int y = 2; y < 8; ++y)
      for (int x = 2; x < 8; ++x) thumb.setPixelColor(x, y, id == 308 ? kThumb : kThumbActive);
    return thumb;
  }
  return {};
}

struct Slider {
  RecordingParent parent;
  CBitmapSlider slider;
  BitmapResourceAnswers bitmaps{Picture};

  Slider() {
    EXPECT_TRUE(slider.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 50, 400, 80), &parent,
                              kSliderId));
    EXPECT_TRUE(slider.SetBitmapChannel(306, 307));
    // The thumb's white border is meant to be see-through, as the last check of
    // PaintsTheSelectionAndTheThumb confirms.
    EXPECT_TRUE(slider.SetBitmapThumb(308, 309, TRUE, CBitmapSlider::kColourFromPixel, 0, 0));
    slider.DrawFocusRect(FALSE, FALSE);
    slider.SetRange(0, 1000);
    slider.SetPos(0);
  }

  QWidget* W() const { return slider.GetSafeHwnd(); }
  QImage Paint() const { return W()->grab().toImage(); }
  // Notifications are posted, not sent, so pending events must run first. Clearing afterwards
  // makes each call return only what arrived since the previous one.
  std::vector<ParentMessage> Posted() {
    RunPending();
    auto all = parent.Received();
    parent.Clear();
    return all;
  }
};

ParentMessage Moving(LPARAM pos) { return {UM_SLIDER_MOVING, kSliderId, pos, 0}; }
ParentMessage Moved(LPARAM pos) { return {UM_SLIDER_MOVED, kSliderId, pos, 0}; }

TEST(BitmapSlider, TakesTheChannelSizeAndClampsValues) {
  Slider s;
  // The widget takes the channel bitmap's 200 x 10 size instead of the 390 x 30 rectangle, and
  // keeps the rectangle's top-left corner.
  EXPECT_EQ(s.W()->size(), QSize(200, 10));
  EXPECT_EQ(s.W()->pos(), QPoint(10, 50));
  s.slider.SetPos(1500);
  EXPECT_EQ(s.slider.GetPos(), 1000);
  s.slider.SetSelEnd(-5);
  EXPECT_EQ(s.slider.GetSelEnd(), 0);
  // An out-of-range selection mode reads back as 0.
  s.slider.SetSelMode(3);
  EXPECT_EQ(s.slider.GetSelMode(), 0);
  EXPECT_FALSE(s.slider.SetBitmapThumb(999));  // a bitmap that does not exist
  EXPECT_TRUE(s.Posted().empty());
}

TEST(BitmapSlider, ClickFarFromTheThumbJumpsAndNotifies) {
  Slider s;
  // x = 100 is not on the thumb at 0..9, so the thumb jumps: (100 - 5) * 1000 / 190 = 500.
  QTest::mousePress(s.W(), Qt::LeftButton, {}, QPoint(100, 5));
  EXPECT_TRUE(s.slider.IsDragging());
  EXPECT_EQ(s.slider.GetPos(), 500);
  EXPECT_TRUE(s.parent.Received().empty());  // posted, not sent
  QTest::mouseRelease(s.W(), Qt::LeftButton, {}, QPoint(100, 5));
  EXPECT_FALSE(s.slider.IsDragging());
  EXPECT_EQ(s.Posted(), (std::vector<ParentMessage>{Moving(500), Moved(500)}));
}

TEST(BitmapSlider, DraggingPastTheEndStopsAtTheMaximum) {
  Slider s;
  // The thumb spans 0..9 with its centre at 5, so pressing at 6 grabs it 1 px right of the centre.
  QTest::mousePress(s.W(), Qt::LeftButton, {}, QPoint(6, 5));  // on the thumb: no jump
  EXPECT_EQ(s.slider.GetPos(), 0);
  QTest::mouseMove(s.W(), QPoint(60, 5));
  // 900 lies beyond the channel, and the value stops at 1000.
  QTest::mouseMove(s.W(), QPoint(900, 5));
  QTest::mouseMove(s.W(), QPoint(950, 5));  // no further change: nothing more posted
  QTest::mouseRelease(s.W(), Qt::LeftButton, {}, QPoint(950, 5));
  EXPECT_EQ(s.slider.GetPos(), 1000);
  // The grab point (1 px right of the centre) is kept: 59 → (59 - 5) / 190.
  EXPECT_EQ(s.Posted(), (std::vector<ParentMessage>{Moving(284), Moving(1000), Moved(1000)}));
}

TEST(BitmapSlider, KeysStepAndNotifyOnlyWhenEnabled) {
  Slider s;
  s.slider.SetPos(500);
  struct Step {
    Qt::Key key;
    LPARAM pos;
  };
  // Each key posts one Moved, even when the value cannot change (Down at 1000, Left at 0). Pages
  // move 20 and arrows move 1, with Up lowering and Down raising the value. Keys post no Moving.
  const Step steps[] = {{Qt::Key_PageUp, 480}, {Qt::Key_PageDown, 500}, {Qt::Key_Right, 501},
                        {Qt::Key_Up, 500},     {Qt::Key_End, 1000},     {Qt::Key_Down, 1000},
                        {Qt::Key_Home, 0},     {Qt::Key_Left, 0}};
  std::vector<ParentMessage> expected;
  for (const Step& step : steps) {
    QTest::keyClick(s.W(), step.key);
    expected.push_back(Moved(step.pos));
  }
  EXPECT_EQ(s.Posted(), expected);

  // Once disabled, both the key and the click are ignored: the position stays at 0 and nothing is
  // posted.
  s.slider.Enable(FALSE);
  QTest::keyClick(s.W(), Qt::Key_End);
  QTest::mouseClick(s.W(), Qt::LeftButton, {}, QPoint(150, 5));
  EXPECT_EQ(s.slider.GetPos(), 0);
  EXPECT_TRUE(s.Posted().empty());
}

TEST(BitmapSlider, DisablingWhileDraggingEndsTheDrag) {
  Slider s;
  QTest::mousePress(s.W(), Qt::LeftButton, {}, QPoint(100, 5));
  // Disabling ends the drag, so the later move and release change nothing. Only the press's Moving
  // remains.
  s.slider.Enable(FALSE);
  EXPECT_FALSE(s.slider.IsDragging());
  QTest::mouseMove(s.W(), QPoint(150, 5));
  QTest::mouseRelease(s.W(), Qt::LeftButton, {}, QPoint(150, 5));
  EXPECT_EQ(s.slider.GetPos(), 500);
  EXPECT_EQ(s.Posted(), (std::vector<ParentMessage>{Moving(500)}));
}

TEST(BitmapSlider, PaintsTheSelectionAndTheThumb) {
  // Pixels of values: 200 → 43, 800 → 157, 1000 → 195.
  struct Case {
    // Mode 0 makes the whole channel active. Mode 1 makes it active from selStart to the right
    // end. Mode 2 makes it active from selStart to selEnd, except that a selEnd at the maximum, or
    // a selStart of 0, extends the active part to the channel's edge.
    int mode, selStart, selEnd;
    std::vector<std::pair<int, QColor>> channel;  // x and the colour there (row 0)
  };
  const std::vector<Case> cases = {
      {0, 200, 800, {{20, kActive}, {199, kActive}}},
      {1, 200, 800, {{42, kNormal}, {43, kActive}, {199, kActive}}},
      {2, 200, 800, {{42, kNormal}, {43, kActive}, {156, kActive}, {157, kNormal}, {199, kNormal}}},
      {2, 200, 1000, {{42, kNormal}, {43, kActive}, {199, kActive}}},
      {2, 0, 800, {{0, kActive}, {157, kNormal}}},
  };
  for (const Case& c : cases) {
    Slider s;
    // Value 500 puts the thumb at 95..104, so its 6 x 6 core sits at 97..102.
    s.slider.SetPos(500);  // thumb centre at 100: the core covers 97..102
    s.slider.SetSelStart(c.selStart);
    s.slider.SetSelEnd(c.selEnd);
    s.slider.SetSelMode(c.mode);
    const QImage picture = s.Paint();
    for (const auto& [x, colour] : c.channel) {
      EXPECT_EQ(picture.pixelColor(x, 0), colour) << "mode " << c.mode << " x " << x;
    }
    // Without a drag, the thumb is painted in its normal look.
    EXPECT_EQ(picture.pixelColor(100, 5), kThumb);
    // The thumb's white corners are see-through: the channel shows there.
    EXPECT_EQ(picture.pixelColor(95, 5), picture.pixelColor(80, 5));
  }
}

TEST(BitmapSlider, ActiveThumbWhileDraggingAndNoThumbWhenDisabled) {
  Slider s;
  QTest::mousePress(s.W(), Qt::LeftButton, {}, QPoint(100, 5));
  // While dragging, the thumb uses the active picture 309.
  EXPECT_EQ(s.Paint().pixelColor(100, 5), kThumbActive);
  QTest::mouseRelease(s.W(), Qt::LeftButton, {}, QPoint(100, 5));
  EXPECT_EQ(s.Paint().pixelColor(100, 5), kThumb);
  s.slider.EnableWindow(FALSE);
  EXPECT_FALSE(s.slider.IsEnabled());
  // A disabled slider paints no thumb, so the channel's normal colour shows at the thumb's place.
  EXPECT_EQ(s.Paint().pixelColor(100, 5), kNormal);  // no thumb, channel in its normal look
}

}  // namespace
}  // namespace quandle::test
