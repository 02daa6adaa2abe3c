/*
 * Drives a CTimeWnd time editor through real Qt key and mouse events, with a RecordingParent that
 * records the messages it receives. The Editor fixture builds the control, paints it once so its
 * cells get their rectangles, and offers clicks by cell and key presses. Notified runs the event
 * queue before reading UM_TIME_CHANGED, because those notifications are posted rather than sent.
 * Each test checks the shown text, the selected cell and the list of whole-second values the
 * parent received.
 */
#include "controls/time_wnd.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "controls/control_messages.h"
#include "tests/controls/control_test_window.h"

namespace quandle::test {
namespace {

// The id given to Create; every notification must carry it in wParam, which Notified checks.
constexpr UINT kEditorId = 1981;

struct Editor {
  RecordingParent parent;
  CTimeWnd time;

  Editor() {
    // The control is 125 by 25 pixels inside the parent; the spin test's expected geometry depends
    // on that width and height.
    EXPECT_TRUE(time.Create("Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 135, 35),
                            &parent, kEditorId));
    time.SetColors(RGB(220, 221, 222), RGB(64, 74, 87), RGB(51, 58, 67));
    // Cell rectangles exist only after a paint, so ClickCell would miss its cell without this.
    Paint();
  }
  QWidget* W() const { return time.GetSafeHwnd(); }
  // Paints the control (which also lays out the cells) and returns the picture.
  QImage Paint() const { return W()->grab().toImage(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(W(), key, mods);
  }
  void ClickCell(int cell) {
    const CRect r = time.GetCellRect(cell);
    // Clicks at the cell's horizontal middle and at y = 12, about halfway down the 25-pixel
    // control.
    QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, 12));
  }
  // lParam of each UM_TIME_CHANGED that reached the parent (after running the queue).
  std::vector<LPARAM> Notified() {
    RunPending();
    std::vector<LPARAM> seconds;
    for (const ParentMessage& m : parent.Received(UM_TIME_CHANGED)) {
      EXPECT_EQ(m.wParam, kEditorId);
      seconds.push_back(m.lParam);
    }
    // Clearing makes each call report only what arrived since the previous call, which lets
    // SpinStepsTheRememberedCell discard the notifications from before the spin clicks.
    parent.Clear();
    return seconds;
  }
};

TEST(TimeWnd, TypedDigitsAreNotifiedWithTheValueInWholeSeconds) {
  Editor e;
  e.ClickCell(4);
  EXPECT_TRUE(e.time.WasClicked());
  EXPECT_EQ(e.time.GetSelectedCell(), 4);
  e.Key(Qt::Key_3);
  // Posted, not sent: nothing arrives before the event queue runs.
  EXPECT_TRUE(e.parent.Received(UM_TIME_CHANGED).empty());
  e.Key(Qt::Key_7);
  e.Key(Qt::Key_9);  // into hundreds of milliseconds
  EXPECT_EQ(e.time.GetTimeText(), "00:00:37.900");
  // Cell 4 is tens of seconds: 3 gives 30 s, 7 in the units gives 37 s, and 9 in hundreds of
  // milliseconds gives 37.9 s, reported truncated to 37.
  EXPECT_EQ(e.Notified(), (std::vector<LPARAM>{30, 37, 37}));
  EXPECT_EQ(e.time.GetSelectedCell(), 7);
}

TEST(TimeWnd, RefusedDigitStillMovesOnAndNotifies) {
  Editor e;
  e.ClickCell(2);
  e.Key(Qt::Key_7);  // tens of minutes take 0..5 only
  EXPECT_EQ(e.time.GetTimeText(), "00:00:00.000");
  EXPECT_EQ(e.time.GetSelectedCell(), 3);
  EXPECT_EQ(e.Notified(), (std::vector<LPARAM>{0}));
}

TEST(TimeWnd, UserChangesAreClampedToTheBounds) {
  Editor e;
  e.time.SetMinTimeZero();
  // The maximum is 1 min 5 s 500 ms = 65.5 s; typing 2 into tens of minutes asks for 20 min, which
  // clamps to that bound.
  e.time.SetMaxTime(0, 1, 5, 500);
  e.ClickCell(2);
  e.Key(Qt::Key_2);
  EXPECT_EQ(e.time.GetTimeText(), "00:01:05.500");
  EXPECT_DOUBLE_EQ(e.time.GetValue(), 65.5);
  EXPECT_EQ(e.Notified(), (std::vector<LPARAM>{65}));
}

TEST(TimeWnd, SettersAreNotNotified) {
  Editor e;
  e.time.SetRange(0, 100);
  e.time.SetValue(3725.1234);  // clamped to 100
  e.time.SetPart(6, 250);
  EXPECT_EQ(e.time.GetTimeText(), "00:01:40.000");
  e.time.SetRange(0, 90000);
  e.time.SetValue(3725.1234);
  EXPECT_EQ(e.time.GetTimeText(), "01:02:05.123");
  EXPECT_EQ(e.time.GetPart(0), 1);
  EXPECT_EQ(e.time.GetPart(3), 123);
  EXPECT_TRUE(e.Notified().empty());
}

TEST(TimeWnd, ArrowKeysStepAndMoveTheSelection) {
  Editor e;
  e.time.SetValue(19);
  e.ClickCell(5);
  e.Key(Qt::Key_Up);  // 9 → 0 without carrying
  EXPECT_EQ(e.time.GetTimeText(), "00:00:10.000");
  e.Key(Qt::Key_Left);
  EXPECT_EQ(e.time.GetSelectedCell(), 4);
  e.Key(Qt::Key_Down);  // tens of seconds 1 → 0
  EXPECT_EQ(e.time.GetTimeText(), "00:00:00.000");
  e.Key(Qt::Key_Right);
  e.Key(Qt::Key_Right);
  EXPECT_EQ(e.time.GetSelectedCell(), 6);
  EXPECT_EQ(e.Notified(), (std::vector<LPARAM>{10, 0}));
}

TEST(TimeWnd, AfterTheLastCellTheNextKeyActsOnTheRememberedCell) {
  Editor e;
  e.ClickCell(8);
  e.Key(Qt::Key_4);
  // A digit typed into the last cell leaves no cell selected.
  EXPECT_EQ(e.time.GetSelectedCell(), -1);
  e.Key(Qt::Key_Up);  // nothing was remembered yet: the seconds, not the tens of hours
  EXPECT_EQ(e.time.GetTimeText(), "00:00:01.004");
  EXPECT_EQ(e.Notified(), (std::vector<LPARAM>{0, 1}));
}

TEST(TimeWnd, KeypadDigitsArriveAsCharacters) {
  Editor e;
  e.ClickCell(1);
  e.Key(Qt::Key_5, Qt::KeypadModifier);
  EXPECT_EQ(e.time.GetTimeText(), "05:00:00.000");
  EXPECT_EQ(e.time.GetSelectedCell(), 2);
  // A 5 in units of hours is 5 × 3600 = 18000 s.
  EXPECT_EQ(e.Notified(), (std::vector<LPARAM>{18000}));
}

TEST(TimeWnd, SpinStepsTheRememberedCell) {
  Editor e;
  e.time.SetValue(60);
  e.ClickCell(3);
  e.time.SendMessage(WM_KILLFOCUS, 0, 0);  // the focus left: cell 3 is remembered
  EXPECT_EQ(e.time.GetSelectedCell(), -1);
  EXPECT_FALSE(e.time.WasClicked());
  e.Notified();

  QWidget* spin = e.time.Spin().GetSafeHwnd();
  ASSERT_NE(spin, nullptr);
  // 125 − 19 = 106 puts the 18-pixel-wide spin one pixel in from the control's right edge; y = 1
  // with height 23 leaves one pixel above and below in the 25-pixel height.
  EXPECT_EQ(spin->geometry(), QRect(125 - 19, 1, 18, 23));
  QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(9, 3));  // upper half: up
  // Cell 3 is units of minutes, so each step is 60 s: up turns 60 into 120, and the two downs give
  // 60 and then 0.
  EXPECT_EQ(e.time.GetTimeText(), "00:02:00.000");
  EXPECT_EQ(e.time.Spin().HalfState(0), CColorSpin::kHot);
  QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(9, 20));  // lower half: down
  QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(9, 20));
  EXPECT_EQ(e.time.GetTimeText(), "00:00:00.000");
  EXPECT_EQ(e.Notified(), (std::vector<LPARAM>{120, 60, 0}));
}

TEST(TimeWnd, SelectedCellIsHighlightedOnlyWhenEnabled) {
  Editor e;
  e.ClickCell(0);
  const CRect r = e.time.GetCellRect(0);
  const QPoint corner(r.left, r.top);
  // When disabled, the corner takes the second colour passed to SetColors instead of the
  // highlight.
  EXPECT_EQ(e.Paint().pixelColor(corner), QColor(49, 106, 197));
  e.time.EnableWindow(FALSE);
  EXPECT_FALSE(e.time.Spin().IsWindowEnabled());
  EXPECT_EQ(e.Paint().pixelColor(corner), QColor(64, 74, 87));
}

}  // namespace
}  // namespace quandle::test
